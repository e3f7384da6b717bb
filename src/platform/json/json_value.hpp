#pragma once

#include "platform/result.hpp"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A parsed JSON document or a part of one (read-only; copies share the document). Lets loaders
/// walk a document without seeing the parser's types.
class JsonValue {
  public:
    /// Deepest nesting of arrays and objects parse() accepts.
    static constexpr int kMaxDepth = 256;

    /// A null value.
    JsonValue();
    ~JsonValue();
    JsonValue(const JsonValue&);
    JsonValue& operator=(const JsonValue&);

    /// Parses a whole document; malformed text is an error carrying the parser's message.
    [[nodiscard]] static Result<JsonValue> parse(std::string_view text);

    [[nodiscard]] bool isNull() const;
    [[nodiscard]] bool isObject() const;
    [[nodiscard]] bool isArray() const;
    [[nodiscard]] bool isString() const;
    [[nodiscard]] bool isNumber() const;
    [[nodiscard]] bool isBool() const;

    /// Elements of an array or members of an object; 0 for anything else.
    [[nodiscard]] std::size_t size() const;
    /// An array element, or null when out of range or not an array.
    [[nodiscard]] JsonValue at(std::size_t index) const;
    /// An object member, or null when absent or not an object.
    [[nodiscard]] JsonValue member(std::string_view name) const;
    [[nodiscard]] bool hasMember(std::string_view name) const;
    /// Member names of an object, sorted.
    [[nodiscard]] std::vector<std::string> memberNames() const;

    [[nodiscard]] std::string asString(std::string fallback = {}) const;
    [[nodiscard]] double asNumber(double fallback = 0.0) const;
    [[nodiscard]] bool asBool(bool fallback = false) const;
    /// Compact JSON text of this value.
    [[nodiscard]] std::string dump() const;

    /// The parser's node (used by the JSON readers only).
    [[nodiscard]] const void* node() const { return m_node; }

  private:
    struct Document;
    JsonValue(std::shared_ptr<const Document> doc, const void* node) : m_doc(std::move(doc)), m_node(node) {}

    std::shared_ptr<const Document> m_doc;
    const void* m_node{nullptr};
};

} // namespace engine
