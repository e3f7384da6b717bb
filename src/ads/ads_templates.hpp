#pragma once

#include "platform/prefab.hpp"

#include <memory>

namespace kex {

/// The dialog every pop-up is made from: a heading, an instruction, a bottom line, a picture and two
/// labelled buttons, laid out around the dialog's centre. Ui data only; nothing is drawn here.
[[nodiscard]] std::shared_ptr<engine::Prefab> makeDialogBoxTemplate(bool autoDestroy = false);

} // namespace kex
