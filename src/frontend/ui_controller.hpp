#pragma once

#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/object.hpp"
#include "platform/prefab.hpp"

#include <string>

namespace kex {

/// Shows the alert box and spawns the loading overlay.
class UIController : public engine::Behaviour {
    ENGINE_COMPONENT(UIController)
  public:
    engine::Ref<engine::GameObject> AlertBoxPrefab; ///< carries the AlertBox
    engine::Ref<engine::GameObject> MainCanvas;
    engine::Prefab _LoadingPrefab;

    /// Passes the four texts to the alert box's Setup.
    void setAlert(const std::string& title, const std::string& desc, const std::string& btnMsg,
                  const std::string& act);
    /// Builds the loading overlay under MainCanvas with its own local layout; the name is not used.
    void OpenScene(const std::string& SceneName);
};

} // namespace kex
