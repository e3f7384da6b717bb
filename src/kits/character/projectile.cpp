#include "kits/character/projectile.hpp"

#include "platform/registry.hpp"

namespace kit {

void Projectile::fields(engine::FieldVisitor& visitor) {
    visitor.field("ignoreTags", ignoreTags);
    visitor.field("hitLayers", hitLayers);
    visitor.field("minDamage", minDamage);
    visitor.field("maxDamage", maxDamage);
    visitor.field("dropOffStart", dropOffStart);
    visitor.field("dropOffEnd", dropOffEnd);
    visitor.field("startPosition", startPosition);
}

} // namespace kit
