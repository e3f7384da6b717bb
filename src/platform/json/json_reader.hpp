#pragma once

#include "platform/json/json_value.hpp"
#include "platform/registry.hpp"
#include "platform/result.hpp"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// What applying an object to a record's fields did.
struct JsonApplyResult {
    std::string error;                  ///< the value is not an object (or the text not JSON)
    std::vector<std::string> wrongType; ///< "member: expected …" for each member left at its default
    [[nodiscard]] bool ok() const { return error.empty(); }
};

/// Something with `void fields(FieldVisitor&)` listing its members (components, plain records).
template <class T>
concept JsonRecord = requires(T& t, FieldVisitor& v) {
    t.fields(v);
};

/// Lists a record's members to a visitor (usually [&](FieldVisitor& v) { record.fields(v); }).
using FieldLister = std::function<void(FieldVisitor&)>;

/// Writes an object's members onto the fields a record lists, by name. Missing members keep their
/// values, unknown members are ignored, a member of the wrong type keeps its value and is listed.
/// Kinds: bool, int (whole numbers), float/double, string, Vector2/3 [x, y(, z)], Quaternion
/// [x, y, z, w], Color [r, g, b(, a)] (objects with those letters too), enumerations by name or
/// index, vector<float> [..], and records as nested objects.
JsonApplyResult applyJsonFields(const JsonValue& object, const FieldLister& members);
/// The same from JSON text holding one object.
JsonApplyResult applyJsonFields(std::string_view objectText, const FieldLister& members);

template <JsonRecord T> JsonApplyResult applyJsonFields(const JsonValue& object, T& record) {
    return applyJsonFields(object, FieldLister([&](FieldVisitor& v) { record.fields(v); }));
}
template <JsonRecord T> JsonApplyResult applyJsonFields(std::string_view objectText, T& record) {
    return applyJsonFields(objectText, FieldLister([&](FieldVisitor& v) { record.fields(v); }));
}

namespace detail {
/// Parses text as an array of objects and calls each with a visitor over one element, in order.
Result<void> readJsonObjects(std::string_view text, const std::function<void(FieldVisitor&)>& each);
} // namespace detail

/// Reads a JSON array of objects into records by member name (see applyJsonFields for the rules).
/// Malformed text, a document that is not an array, or an element that is not an object is an
/// error, and no record comes back.
template <JsonRecord T> Result<std::vector<T>> readJsonArray(std::string_view text) {
    std::vector<T> records;
    const Result<void> read = detail::readJsonObjects(text, [&](FieldVisitor& v) {
        T item{};
        item.fields(v);
        records.push_back(std::move(item));
    });
    if (!read) {
        return fail(read.error());
    }
    return records;
}

/// Reads one JSON object into a record by member name.
template <JsonRecord T> Result<T> readJsonObject(std::string_view text) {
    T record{};
    JsonApplyResult applied = applyJsonFields(text, record);
    if (!applied.ok()) {
        return fail(std::move(applied.error));
    }
    return record;
}

} // namespace engine
