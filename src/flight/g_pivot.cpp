/*
 * Keeps one process-wide table of named floats behind static calls. Setting a value creates the
 * table on demand, while reading and deleting leave a missing table missing and answer 0 or false.
 */
#include "flight/g_pivot.hpp"

namespace kex {

std::unique_ptr<AnyPivotTable> GPivot::anyPivots;

namespace {
AnyPivotTable& table() {
    if (!GPivot::anyPivots) {
        GPivot::anyPivots = std::make_unique<AnyPivotTable>();
    }
    return *GPivot::anyPivots;
}
} // namespace

bool GPivot::setAnyPivot(std::string_view pivotName, float pivotValue) {
    AnyPivotTable& t = table();
    // Searching with the string_view first means a std::string key is built just for a new name;
    // an existing entry keeps its key and takes the new value.
    if (auto it = t.find(pivotName); it != t.end()) {
        it->second = pivotValue;
    } else {
        t.emplace(std::string(pivotName), pivotValue);
    }
    return true;
}

float GPivot::getAnyPivot(std::string_view pivotName) {
    if (!anyPivots) {
        return 0.0f;
    }
    const auto it = anyPivots->find(pivotName);
    return it != anyPivots->end() ? it->second : 0.0f;
}

bool GPivot::delAnyPivot(std::string_view pivotName) {
    if (!anyPivots) {
        return false;
    }
    const auto it = anyPivots->find(pivotName);
    if (it == anyPivots->end()) {
        return false;
    }
    anyPivots->erase(it);
    return true;
}

GPivot::TAxisSource GPivot::toTAxisSource(std::string_view s) {
    const TAxisSource source = gpivot::toTAxisSourceText(s);
    if (source == TAxisSource::any) {
        (void)table();
    }
    return source;
}

} // namespace kex
