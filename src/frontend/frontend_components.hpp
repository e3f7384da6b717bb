#pragma once

namespace kex {

/// Registers the menu, selection and store components by name.
void registerFrontendComponents();

} // namespace kex
