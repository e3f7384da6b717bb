#include "platform/platform_components.hpp"

#include "platform/app/service_components.hpp"

namespace engine {

void registerPlatformComponents() { registerServiceComponents(); }

} // namespace engine
