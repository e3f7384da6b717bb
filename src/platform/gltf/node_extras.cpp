/*
 * Turns the JSON text of a node's extras into a tag, layer, components and active state on its
 * game object. applyNodeExtras parses the text and creates each listed component the registry
 * knows, then hands it a JsonFieldApplier. The component's fields() drives that visitor, which
 * looks up each setting it is asked for by name and writes it when the JSON value fits. A value
 * that does not fit leaves its setting alone and adds a line to the shared warnings list, so one
 * bad member does not stop the rest. Once fields() returns, reportUnused() names the members that
 * were never asked for.
 */
#include "platform/gltf/node_extras.hpp"

#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/registry.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace engine {

namespace {

using Json = nlohmann::json;

// The component's own applier has depth 0 and record() refuses at depth 16, so at most 16 records
// can sit inside one another.
constexpr int kMaxRecordDepth = 16;

// Writes out only on success, so a caller may pass a live setting directly.
bool toFloat(const Json& v, float& out) {
    if (!v.is_number()) {
        return false;
    }
    // 1e39 fits a double but lies above float's maximum of about 3.4e38, so the check has to see
    // the double.
    const double d = v.get<double>();
    // Out-of-range doubles have no float value; they are refused rather than converted.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

// When this fails, elements before the bad one are already in out, so callers pass a scratch array
// and copy it only on true. out needs room for maxCount floats; slots past v.size() keep what the
// caller put there.
bool toFloats(const Json& v, float* out, std::size_t minCount, std::size_t maxCount) {
    if (!v.is_array() || v.size() < minCount || v.size() > maxCount) {
        return false;
    }
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (!toFloat(v[i], out[i])) {
            return false;
        }
    }
    return true;
}

/// Every element a text, or nothing is written.
bool toTexts(const Json& v, std::vector<std::string>& out) {
    if (!v.is_array()) {
        return false;
    }
    std::vector<std::string> texts;
    texts.reserve(v.size());
    for (const Json& e : v) {
        if (!e.is_string()) {
            return false;
        }
        texts.push_back(e.get<std::string>());
    }
    out = std::move(texts);
    return true;
}

/// Writes the members of a JSON object into a component's settings, by setting name.
class JsonFieldApplier final : public FieldVisitor {
  public:
    // Keeps references to the JSON object and the warnings list, so both must outlive the applier.
    JsonFieldApplier(const Json& object, std::string context, std::vector<std::string>& warnings, int depth)
        : m_object(object), m_context(std::move(context)), m_warnings(warnings), m_depth(depth) {}

    void field(std::string_view name, bool& value) override {
        if (const Json* v = find(name)) {
            if (v->is_boolean()) {
                value = v->get<bool>();
            } else {
                mismatch(name, "true or false");
            }
        }
    }
    void field(std::string_view name, int& value) override {
        if (const Json* v = find(name)) {
            double d = 0;
            if (v->is_number()) {
                d = v->get<double>();
            }
            // The range is tested on the double because converting one that int cannot hold is
            // undefined. 3.0 is accepted as 3, while 2.5 is refused.
            if (v->is_number() && std::isfinite(d) && d == std::floor(d) &&
                d >= static_cast<double>(std::numeric_limits<int>::min()) &&
                d <= static_cast<double>(std::numeric_limits<int>::max())) {
                value = static_cast<int>(d);
            } else {
                mismatch(name, "a whole number");
            }
        }
    }
    void field(std::string_view name, float& value) override {
        if (const Json* v = find(name); v != nullptr && !toFloat(*v, value)) {
            mismatch(name, "a number");
        }
    }
    void field(std::string_view name, double& value) override {
        if (const Json* v = find(name)) {
            if (v->is_number() && std::isfinite(v->get<double>())) {
                value = v->get<double>();
            } else {
                mismatch(name, "a number");
            }
        }
    }
    void field(std::string_view name, std::string& value) override {
        if (const Json* v = find(name)) {
            if (v->is_string()) {
                value = v->get<std::string>();
            } else {
                mismatch(name, "a text");
            }
        }
    }
    void field(std::string_view name, Vector2& value) override {
        if (const Json* v = find(name)) {
            float f[2];
            if (toFloats(*v, f, 2, 2)) {
                value = {f[0], f[1]};
            } else {
                mismatch(name, "[x, y]");
            }
        }
    }
    void field(std::string_view name, Vector3& value) override {
        if (const Json* v = find(name)) {
            float f[3];
            if (toFloats(*v, f, 3, 3)) {
                value = {f[0], f[1], f[2]};
            } else {
                mismatch(name, "[x, y, z]");
            }
        }
    }
    void field(std::string_view name, Quaternion& value) override {
        if (const Json* v = find(name)) {
            float f[4];
            if (toFloats(*v, f, 4, 4)) {
                value = {f[0], f[1], f[2], f[3]};
            } else {
                mismatch(name, "[x, y, z, w]");
            }
        }
    }
    void field(std::string_view name, Color& value) override {
        if (const Json* v = find(name)) {
            // Alpha starts at 1 and toFloats leaves it alone for a three-element array, so [1, 0,
            // 0] becomes {1, 0, 0, 1}.
            float f[4] = {0, 0, 0, 1};
            if (toFloats(*v, f, 3, 4)) {
                value = {f[0], f[1], f[2], f[3]};
            } else {
                mismatch(name, "[r, g, b] or [r, g, b, a]");
            }
        }
    }
    void field(std::string_view name, EnumField& value) override {
        if (const Json* v = find(name)) {
            if (v->is_string()) {
                const auto& text = v->get_ref<const std::string&>();
                // The position in names is the stored value: the second name gives 1. A text that
                // matches none falls through to the mismatch at the end.
                for (std::size_t i = 0; i < value.names.size(); ++i) {
                    if (value.names[i] == text) {
                        value.value = static_cast<int>(i);
                        return;
                    }
                }
            } else if (v->is_number_integer()) {
                const auto i = v->get<long long>();
                // A whole number is taken as the index itself. Unlike the int overload, 2.0 is
                // refused, because the parser stores it as a floating-point number.
                if (i >= 0 && static_cast<std::size_t>(i) < value.names.size()) {
                    value.value = static_cast<int>(i);
                    return;
                }
            }
            mismatch(name, "one of its names");
        }
    }
    void field(std::string_view name, std::vector<float>& value) override {
        if (const Json* v = find(name)) {
            // A non-array gets an empty scratch list and is then refused by the is_array test; an
            // empty array passes and clears the setting.
            std::vector<float> out(v->is_array() ? v->size() : 0);
            if (v->is_array() && (out.empty() || toFloats(*v, out.data(), out.size(), out.size()))) {
                value = std::move(out);
            } else {
                mismatch(name, "a list of numbers");
            }
        }
    }
    void field(std::string_view name, std::vector<std::string>& value) override {
        if (const Json* v = find(name); v != nullptr && !toTexts(*v, value)) {
            mismatch(name, "a list of texts");
        }
    }
    void field(std::string_view name, NodeReference& value) override {
        if (const Json* v = find(name)) {
            if (v->is_string()) {
                value.setPath(v->get<std::string>());
            } else {
                mismatch(name, "a node path text");
            }
        }
    }
    void field(std::string_view name, std::vector<NodeReference>& value) override {
        if (const Json* v = find(name)) {
            std::vector<std::string> paths;
            if (toTexts(*v, paths)) {
                std::vector<NodeReference> refs;
                refs.reserve(paths.size());
                for (std::string& path : paths) {
                    refs.emplace_back(std::move(path));
                }
                // Replaces the whole list rather than adding to it.
                value = std::move(refs);
            } else {
                mismatch(name, "a list of node path texts");
            }
        }
    }
    void record(std::string_view name, const std::function<void(FieldVisitor&)>& members) override {
        if (const Json* v = find(name)) {
            if (!v->is_object() || m_depth >= kMaxRecordDepth) {
                mismatch(name, "an object");
                return;
            }
            // The nested object gets its own applier, so its names are matched apart from the
            // parent's. The context grows with a dot: a record "limits" in a component "Joint" is
            // reported as "Joint.limits".
            JsonFieldApplier nested(*v, m_context + "." + std::string(name), m_warnings, m_depth + 1);
            members(nested);
            // Has to follow members(): m_seen fills only as fields are asked for, so an earlier
            // call would report every member as unknown.
            nested.reportUnused();
        }
    }

    /// One warning per member that names no setting.
    void reportUnused() {
        for (const auto& [key, value] : m_object.items()) {
            // A setting whose value was refused is in m_seen too, so it gets its mismatch warning
            // but no second one here.
            if (m_seen.find(key) == m_seen.end()) {
                m_warnings.push_back(m_context + " has no setting \"" + key + "\"");
            }
        }
    }

  private:
    // Returns nullptr for a missing member, and the callers then keep the setting's current value
    // without a warning. A member that exists is marked as seen before its type is checked.
    const Json* find(std::string_view name) {
        const auto it = m_object.find(name);
        if (it == m_object.end()) {
            return nullptr;
        }
        m_seen.emplace(name);
        return &*it;
    }
    // A full line reads: glTF node "Car" Rigidbody setting "mass" must be a number; left
    // unchanged.
    void mismatch(std::string_view name, std::string_view expected) {
        m_warnings.push_back(m_context + " setting \"" + std::string(name) + "\" must be " +
                             std::string(expected) + "; left unchanged");
    }

    const Json& m_object;
    std::string m_context;
    std::vector<std::string>& m_warnings;
    int m_depth;
    std::set<std::string, std::less<>> m_seen;
};

} // namespace

// Handles tag, layer, components and active in that order, then warns about members beyond those
// four. Each part is checked by itself, so a bad "layer" does not stop "components". Empty text
// counts as no extras and gives no warning. The caller must pass the same warnedTypes for all
// nodes of an import, or unknown types are reported again.
void applyNodeExtras(GameObject& go, std::string_view extrasJson, std::vector<std::string>& warnings,
                     std::set<std::string, std::less<>>& warnedTypes) {
    if (extrasJson.empty()) {
        return;
    }
    // With exceptions turned off, malformed text gives a discarded value, which becomes one
    // warning below instead of a throw.
    const Json extras = Json::parse(extrasJson, nullptr, false);
    const std::string where = "glTF node \"" + go.name() + "\"";
    if (extras.is_discarded() || !extras.is_object()) {
        warnings.push_back(where + ": extras are not an object; ignored");
        return;
    }
    if (const auto it = extras.find("tag"); it != extras.end()) {
        if (it->is_string()) {
            go.setTag(it->get<std::string>());
        } else {
            warnings.push_back(where + ": \"tag\" must be a text");
        }
    }
    if (const auto it = extras.find("layer"); it != extras.end()) {
        // The type test has to come first: get<long long>() would throw on a text and cut 2.7 down
        // to 2.
        if (it->is_number_integer() && it->get<long long>() >= 0 && it->get<long long>() <= 31) {
            go.setLayer(static_cast<int>(it->get<long long>()));
        } else {
            warnings.push_back(where + ": \"layer\" must be a whole number from 0 to 31");
        }
    }
    if (const auto it = extras.find("components"); it != extras.end()) {
        if (!it->is_object()) {
            warnings.push_back(where + ": \"components\" must be an object");
        } else {
            ComponentRegistry& registry = ComponentRegistry::instance();
            // nlohmann::json keeps members sorted by key, so components are created in order of
            // type name, whatever order the file lists them in.
            for (const auto& [type, settings] : it->items()) {
                if (!registry.has(type)) {
                    // insert().second is true only when the type is new to the set, so fifty nodes
                    // with the same unknown type add one warning.
                    if (warnedTypes.insert(type).second) {
                        warnings.push_back("glTF: component type \"" + type +
                                           "\" is not known to the game; skipped");
                    }
                    continue;
                }
                if (!settings.is_object()) {
                    warnings.push_back(where + ": settings of " + type + " must be an object");
                    continue;
                }
                Component* component = registry.create(type, go);
                // A null result is skipped without adding a warning here.
                if (component == nullptr) {
                    continue;
                }
                JsonFieldApplier applier(settings, where + " " + type, warnings, 0);
                component->fields(applier);
                applier.reportUnused();
            }
        }
    }
    // Last, so components are added to the object before it is hidden.
    if (const auto it = extras.find("active"); it != extras.end()) {
        if (it->is_boolean()) {
            go.setActive(it->get<bool>());
        } else {
            warnings.push_back(where + ": \"active\" must be true or false");
        }
    }
    for (const auto& [key, value] : extras.items()) {
        if (key != "active" && key != "tag" && key != "layer" && key != "components") {
            warnings.push_back(where + ": extras member \"" + key + "\" is not read");
        }
    }
}

} // namespace engine
