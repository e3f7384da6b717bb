/*
 * Fills the fields of a record from a JSON object by letting the record drive: it lists its
 * members to a visitor, which looks up each name and writes the value if the type fits. A value
 * that does not fit leaves its field alone and adds a line to a shared list of mismatches, and
 * nested records use a further visitor with a longer name prefix. Failures of the whole input,
 * such as bad text or a wrong root type, are returned as an error instead. The visitors point into
 * the parsed tree, so the tree has to stay alive until the visit is over.
 */
#include "platform/json/json_reader.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <exception>
#include <limits>

namespace engine {

using Json = nlohmann::json;

namespace {

/// Writes the members of one JSON object onto the fields visited, by name.
class JsonFieldReader final : public FieldVisitor {
  public:
    // The object and the mismatch list are held by reference and must outlive the reader. The
    // prefix is put before member names in messages and is empty at the top level.
    JsonFieldReader(const Json& object, std::string prefix, std::vector<std::string>& wrongType)
        : m_object(object), m_prefix(std::move(prefix)), m_wrongType(wrongType) {}

    void field(std::string_view name, bool& value) override {
        if (const Json* m = find(name)) {
            if (m->is_boolean()) {
                value = m->get<bool>();
            } else {
                mismatch(name, "true or false");
            }
        }
    }
    // A whole number outside the range of int is reported with the same message as a fraction or a
    // string.
    void field(std::string_view name, int& value) override {
        if (const Json* m = find(name)) {
            if (!readInt(*m, value)) {
                mismatch(name, "a whole number");
            }
        }
    }
    void field(std::string_view name, float& value) override {
        if (const Json* m = find(name)) {
            if (!readFloat(*m, value)) {
                mismatch(name, "a number");
            }
        }
    }
    // Unlike the float overload this needs no range check, since the parsed number is read as a
    // double anyway.
    void field(std::string_view name, double& value) override {
        if (const Json* m = find(name)) {
            if (m->is_number()) {
                value = m->get<double>();
            } else {
                mismatch(name, "a number");
            }
        }
    }
    void field(std::string_view name, std::string& value) override {
        if (const Json* m = find(name)) {
            if (m->is_string()) {
                value = m->get<std::string>();
            } else {
                mismatch(name, "a string");
            }
        }
    }
    void field(std::string_view name, Vector2& value) override {
        if (const Json* m = find(name)) {
            // May stay uninitialised: with equal minimum and maximum counts, readFloats either
            // writes both entries or fails.
            float v[2];
            if (readFloats(*m, "xy", 2, 2, v)) {
                value = {v[0], v[1]};
            } else {
                mismatch(name, "[x, y]");
            }
        }
    }
    void field(std::string_view name, Vector3& value) override {
        if (const Json* m = find(name)) {
            float v[3];
            if (readFloats(*m, "xyz", 3, 3, v)) {
                value = {v[0], v[1], v[2]};
            } else {
                mismatch(name, "[x, y, z]");
            }
        }
    }
    void field(std::string_view name, Quaternion& value) override {
        if (const Json* m = find(name)) {
            float v[4];
            if (readFloats(*m, "xyzw", 4, 4, v)) {
                value = {v[0], v[1], v[2], v[3]};
            } else {
                mismatch(name, "[x, y, z, w]");
            }
        }
    }
    void field(std::string_view name, Color& value) override {
        if (const Json* m = find(name)) {
            // Alpha is optional and starts at 1, so [0.2, 0.4, 0.6] gives an opaque colour. A
            // missing alpha therefore replaces the field's earlier alpha instead of keeping it.
            float v[4] = {0.0f, 0.0f, 0.0f, 1.0f};
            if (readFloats(*m, "rgba", 3, 4, v)) {
                value = {v[0], v[1], v[2], v[3]};
            } else {
                mismatch(name, "[r, g, b, a]");
            }
        }
    }
    // Takes a name or an index. Names must match exactly, including case, and the position of the
    // match becomes the value.
    void field(std::string_view name, EnumField& value) override {
        const Json* m = find(name);
        if (m == nullptr) {
            return;
        }
        if (m->is_string()) {
            const auto& text = m->get_ref<const std::string&>();
            for (std::size_t i = 0; i < value.names.size(); ++i) {
                if (value.names[i] == text) {
                    value.value = static_cast<int>(i);
                    return;
                }
            }
            mismatch(name, "one of the enumeration's names");
            return;
        }
        int index = 0;
        // With names listed, the index must fall inside the list: three names accept 0 to 2. With
        // no names there is nothing to check against, so whatever fits an int is taken.
        if (readInt(*m, index) &&
            (value.names.empty() || (index >= 0 && static_cast<std::size_t>(index) < value.names.size()))) {
            value.value = index;
            return;
        }
        mismatch(name, "an enumeration name or index");
    }
    void field(std::string_view name, std::vector<float>& value) override {
        const Json* m = find(name);
        if (m == nullptr) {
            return;
        }
        // Collected on the side so that a bad element halfway through leaves the field as it was.
        // An empty array is valid and empties the field.
        std::vector<float> out;
        bool good = m->is_array();
        if (good) {
            out.reserve(m->size());
            for (const Json& e : *m) {
                float f = 0.0f;
                if (!readFloat(e, f)) {
                    good = false;
                    break;
                }
                out.push_back(f);
            }
        }
        if (good) {
            value = std::move(out);
        } else {
            mismatch(name, "an array of numbers");
        }
    }
    void field(std::string_view name, std::vector<std::string>& value) override {
        if (const Json* m = find(name)) {
            if (!readTexts(*m, value)) {
                mismatch(name, "an array of strings");
            }
        }
    }
    void field(std::string_view name, NodeReference& value) override {
        if (const Json* m = find(name)) {
            if (m->is_string()) {
                value.setPath(m->get<std::string>());
            } else {
                mismatch(name, "a path string");
            }
        }
    }
    // The paths are read as plain strings first, so the references are built and the old ones
    // replaced only once the whole array has proved valid.
    void field(std::string_view name, std::vector<NodeReference>& value) override {
        if (const Json* m = find(name)) {
            std::vector<std::string> paths;
            if (!readTexts(*m, paths)) {
                mismatch(name, "an array of path strings");
                return;
            }
            std::vector<NodeReference> refs;
            refs.reserve(paths.size());
            for (std::string& path : paths) {
                refs.emplace_back(std::move(path));
            }
            value = std::move(refs);
        }
    }
    void record(std::string_view name, const std::function<void(FieldVisitor&)>& members) override {
        const Json* m = find(name);
        if (m == nullptr) {
            return;
        }
        if (!m->is_object()) {
            mismatch(name, "an object");
            return;
        }
        // The nested reader shares the mismatch list and extends the prefix: member "x" of record
        // "pos" is reported as "pos.x: expected a number".
        JsonFieldReader nested(*m, m_prefix + std::string(name) + ".", m_wrongType);
        members(nested);
    }

  private:
    // Null means the member is absent, which callers pass over silently. A member that is present
    // with the JSON value null is found, fails the type checks and is reported.
    const Json* find(std::string_view name) const {
        auto it = m_object.find(name);
        return it != m_object.end() ? &*it : nullptr;
    }
    void mismatch(std::string_view name, const char* expected) {
        m_wrongType.push_back(m_prefix + std::string(name) + ": expected " + expected);
    }
    /// Every element a string, or nothing is written.
    static bool readTexts(const Json& j, std::vector<std::string>& out) {
        if (!j.is_array()) {
            return false;
        }
        std::vector<std::string> texts;
        texts.reserve(j.size());
        for (const Json& e : j) {
            if (!e.is_string()) {
                return false;
            }
            texts.push_back(e.get<std::string>());
        }
        out = std::move(texts);
        return true;
    }
    // Accepts integers and floats without a fraction, so 3 and 3.0 both give 3 while 3.5 is
    // refused. On failure out is not touched.
    static bool readInt(const Json& j, int& out) {
        if (j.is_number_integer()) {
            // Signed and unsigned alike: compare in the widest type before narrowing.
            if (j.is_number_unsigned()) {
                const auto u = j.get<std::uint64_t>();
                // An unsigned value can exceed even int64, so it is compared before any signed
                // conversion. 3000000000 is above the int maximum of 2147483647 and is refused.
                if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
                    return false;
                }
                out = static_cast<int>(u);
                return true;
            }
            const auto i = j.get<std::int64_t>();
            if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) {
                return false;
            }
            out = static_cast<int>(i);
            return true;
        }
        if (j.is_number_float()) {
            const double d = j.get<double>();
            // The range test has to come before the cast, because converting a double that does
            // not fit in an int is undefined.
            if (std::floor(d) == d && d >= std::numeric_limits<int>::min() &&
                d <= std::numeric_limits<int>::max()) {
                out = static_cast<int>(d);
                return true;
            }
        }
        return false;
    }
    static bool readFloat(const Json& j, float& out) {
        if (!j.is_number()) {
            return false;
        }
        const double d = j.get<double>();
        // Values such as 1e39 are valid doubles but too large for a float, and are refused rather
        // than converted. Precision beyond that of a float is lost silently.
        if (std::abs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
            return false;
        }
        out = static_cast<float>(d);
        return true;
    }
    /// [a, b, ...] with minCount..maxCount numbers, or {"x": .., ...} with the letters given.
    static bool readFloats(const Json& j, const char* letters, std::size_t minCount, std::size_t maxCount,
                           float* out) {
        // An array may stop early once it has minCount numbers. The entries of out beyond its
        // length keep what the caller put there.
        if (j.is_array()) {
            if (j.size() < minCount || j.size() > maxCount) {
                return false;
            }
            // Four slots are enough for the longest letter set, "xyzw" or "rgba"; a maxCount above
            // 4 would overrun this buffer.
            float tmp[4];
            for (std::size_t i = 0; i < j.size(); ++i) {
                if (!readFloat(j[i], tmp[i])) {
                    return false;
                }
            }
            for (std::size_t i = 0; i < j.size(); ++i) {
                out[i] = tmp[i];
            }
            return true;
        }
        if (j.is_object()) {
            float tmp[4];
            for (std::size_t i = 0; i < maxCount; ++i) {
                const std::string key(1, letters[i]);
                auto it = j.find(key);
                if (it == j.end()) {
                    if (i < minCount) {
                        return false;
                    }
                    // An optional letter that is absent takes the caller's preset, so out must be
                    // initialised from minCount onwards. For "rgba" with a minimum of 3, an object
                    // without "a" keeps the 1 set by the Color overload.
                    tmp[i] = out[i];
                    continue;
                }
                if (!readFloat(*it, tmp[i])) {
                    return false;
                }
            }
            // Copied only after all letters have been read, so a failure leaves out unchanged.
            // Keys other than the given letters are ignored.
            for (std::size_t i = 0; i < maxCount; ++i) {
                out[i] = tmp[i];
            }
            return true;
        }
        return false;
    }

    const Json& m_object;
    std::string m_prefix;
    std::vector<std::string>& m_wrongType;
};

} // namespace

// A wrong member type does not make the result fail: it is listed in wrongType while error stays
// empty. Callers that care about mismatches have to look at both.
JsonApplyResult applyJsonFields(const JsonValue& object, const FieldLister& members) {
    JsonApplyResult out;
    const auto* node = static_cast<const Json*>(object.node());
    if (node == nullptr || !node->is_object()) {
        out.error = "expected a JSON object";
        return out;
    }
    try {
        JsonFieldReader reader(*node, {}, out.wrongType);
        members(reader);
    } catch (const std::exception& e) {
        // Also catches standard exceptions thrown by the lister itself. Fields written before the
        // throw keep their new values, as nothing is rolled back.
        out.error = std::string("JSON read error: ") + e.what();
    }
    return out;
}

JsonApplyResult applyJsonFields(std::string_view objectText, const FieldLister& members) {
    const Result<JsonValue> parsed = JsonValue::parse(objectText);
    if (!parsed.ok()) {
        JsonApplyResult out;
        out.error = parsed.error();
        return out;
    }
    // The parsed value is a local that owns the tree, so it stays alive for the whole visit.
    return applyJsonFields(parsed.value(), members);
}

namespace detail {

Result<void> readJsonObjects(std::string_view text, const std::function<void(FieldVisitor&)>& each) {
    const Result<JsonValue> parsed = JsonValue::parse(text);
    if (!parsed.ok()) {
        return fail(parsed.error());
    }
    // Points into the tree owned by the local parse result and must not outlive this function.
    const auto* root = static_cast<const Json*>(parsed.value().node());
    if (root == nullptr || !root->is_array()) {
        return fail("expected a JSON array of objects");
    }
    // All elements are checked before the first callback, so a bad element at the end does not
    // leave the caller with half of the records delivered. An empty array passes and makes no
    // calls.
    for (std::size_t i = 0; i < root->size(); ++i) {
        if (!(*root)[i].is_object()) {
            return fail("element " + std::to_string(i) + " of the JSON array is not an object");
        }
    }
    try {
        // Mismatches are collected because the reader needs a list, then dropped: a member of the
        // wrong type keeps its value and the read still succeeds.
        std::vector<std::string> ignored;
        for (const Json& element : *root) {
            JsonFieldReader reader(element, {}, ignored);
            each(reader);
        }
    } catch (const std::exception& e) {
        // The callback may already have run for earlier elements by now, so the caller has to
        // discard what it gathered, as readJsonArray does.
        return fail(std::string("JSON read error: ") + e.what());
    }
    return {};
}

} // namespace detail
} // namespace engine
