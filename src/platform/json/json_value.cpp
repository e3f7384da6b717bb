/*
 * Gives read-only access to a parsed JSON tree through small handles, each made of a shared owner
 * of the document and a pointer to one node in it. Parsing creates the root handle, and stepping
 * into an array or object yields further handles that share the same owner, so a child stays
 * usable after its parent is gone. Lookups that fail return an empty handle, which reads as JSON
 * null, so chains of lookups need no checks in between. Node addresses stay valid because nothing
 * here changes the tree after parsing.
 */
#include "platform/json/json_value.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <exception>

namespace engine {

using Json = nlohmann::json;

struct JsonValue::Document {
    Json root;
};

namespace {

// Maps an empty handle to one shared null node, which spares the accessors a null check of their
// own.
const Json& nodeOf(const void* node) {
    static const Json kNull;
    return node != nullptr ? *static_cast<const Json*>(node) : kNull;
}

/// Deepest nesting of [ and { outside strings; checked before parsing so a hostile document cannot
/// drive the parser or later walks into deep recursion.
int nestingDepth(std::string_view text) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and brackets inside text are not counted.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The depth counts from 1 at the outermost bracket: [[1], {}] gives 2.
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

} // namespace

JsonValue::JsonValue() = default;
JsonValue::~JsonValue() = default;
JsonValue::JsonValue(const JsonValue&) = default;
JsonValue& JsonValue::operator=(const JsonValue&) = default;

Result<JsonValue> JsonValue::parse(std::string_view text) {
    if (nestingDepth(text) > kMaxDepth) {
        return fail("JSON parse error: nesting deeper than " + std::to_string(kMaxDepth) + " levels");
    }
    try {
        auto doc = std::make_shared<Document>();
        doc->root = Json::parse(text.begin(), text.end());
        // Taken before the owner is moved. The address remains right because moving the pointer
        // does not move the document.
        const void* node = &doc->root;
        return JsonValue(std::move(doc), node);
    } catch (const std::exception& e) {
        return fail(std::string("JSON parse error: ") + e.what());
    }
}

bool JsonValue::isNull() const {
    return nodeOf(m_node).is_null();
}
bool JsonValue::isObject() const {
    return nodeOf(m_node).is_object();
}
bool JsonValue::isArray() const {
    return nodeOf(m_node).is_array();
}
bool JsonValue::isString() const {
    return nodeOf(m_node).is_string();
}
bool JsonValue::isNumber() const {
    return nodeOf(m_node).is_number();
}
bool JsonValue::isBool() const {
    return nodeOf(m_node).is_boolean();
}

std::size_t JsonValue::size() const {
    const Json& n = nodeOf(m_node);
    // The library reports 1 for a string or number, so the kind is tested to give scalars 0.
    return n.is_array() || n.is_object() ? n.size() : 0;
}

JsonValue JsonValue::at(std::size_t index) const {
    const Json& n = nodeOf(m_node);
    if (!n.is_array() || index >= n.size()) {
        // An index past the end gives the same null as an element that is null; compare with
        // size() to tell them apart.
        return {};
    }
    return {m_doc, &n[index]};
}

JsonValue JsonValue::member(std::string_view name) const {
    const Json& n = nodeOf(m_node);
    if (!n.is_object()) {
        return {};
    }
    auto it = n.find(name);
    if (it == n.end()) {
        return {};
    }
    return {m_doc, &*it};
}

// True also for a member whose value is null, which member() alone cannot distinguish from an
// absent one.
bool JsonValue::hasMember(std::string_view name) const {
    const Json& n = nodeOf(m_node);
    return n.is_object() && n.find(name) != n.end();
}

// The library's default object type sorts its keys, so names come in that order and not as written
// in the text.
std::vector<std::string> JsonValue::memberNames() const {
    std::vector<std::string> out;
    const Json& n = nodeOf(m_node);
    if (n.is_object()) {
        for (auto it = n.begin(); it != n.end(); ++it) {
            out.push_back(it.key());
        }
    }
    return out;
}

std::string JsonValue::asString(std::string fallback) const {
    const Json& n = nodeOf(m_node);
    return n.is_string() ? n.get_ref<const std::string&>() : fallback;
}

double JsonValue::asNumber(double fallback) const {
    const Json& n = nodeOf(m_node);
    return n.is_number() ? n.get<double>() : fallback;
}

bool JsonValue::asBool(bool fallback) const {
    const Json& n = nodeOf(m_node);
    return n.is_boolean() ? n.get<bool>() : fallback;
}

std::string JsonValue::dump() const {
    try {
        // Compact output on one line. The replace handler substitutes invalid UTF-8 in strings,
        // where the default handler would throw.
        return nodeOf(m_node).dump(-1, ' ', false, Json::error_handler_t::replace);
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace engine
