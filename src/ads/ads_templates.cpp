/*
 * Packs the construction of a pop-up into a prefab: a function that takes a root object, adds the
 * child parts and stores their addresses in the root's DialogBox. That component later fills,
 * moves or hides the parts through those pointers, so a part left unassigned here would be skipped
 * there.
 */
#include "ads/ads_templates.hpp"

#include "ads/dialog_box.hpp"
#include "platform/game_object.hpp"
#include "platform/transform.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"

#include <string>

namespace kex {

namespace {

engine::GameObject& part(engine::GameObject& parent, const std::string& name, engine::Vector2 at,
                         engine::Vector2 size) {
    engine::GameObject& go = engine::GameObject::create(name);
    go.transform().setParent(&parent.transform(), false);
    engine::RectTransform& rt = engine::RectTransform::of(go);
    rt.setSizeDelta(size);
    rt.setAnchoredPosition(at);
    return go;
}

// The label is a child object with its own Text, which is where DialogBox looks when it sets a
// button's caption.
engine::Button& button(engine::GameObject& parent, const std::string& name, engine::Vector2 at) {
    engine::GameObject& go = part(parent, name, at, {220.0f, 70.0f});
    go.addComponent<engine::Image>();
    auto& b = go.addComponent<engine::Button>();
    part(go, "Text", {0.0f, 0.0f}, {220.0f, 70.0f}).addComponent<engine::Text>();
    return b;
}

} // namespace

std::shared_ptr<engine::Prefab> makeDialogBoxTemplate(bool autoDestroy) {
    return std::make_shared<engine::Prefab>(engine::Prefab{
        "DialogBox", [autoDestroy](engine::GameObject& root) {
            engine::RectTransform::of(root).setSizeDelta({700.0f, 450.0f});
            root.addComponent<engine::Image>();
            auto& box = root.addComponent<DialogBox>();
            box.autoDestroy = autoDestroy;
            box.headingText =
                &part(root, "Heading", {120.0f, 170.0f}, {420.0f, 60.0f}).addComponent<engine::Text>();
            box.instructionText =
                &part(root, "Instruction", {120.0f, 40.0f}, {420.0f, 160.0f}).addComponent<engine::Text>();
            box.bottomLineText =
                &part(root, "BottomLine", {0.0f, -200.0f}, {640.0f, 40.0f}).addComponent<engine::Text>();
            // The picture is 180 wide around x = -230, so it ends at -140, clear of the heading
            // and instruction, which start at 120 - 210 = -90. DialogBox recentres those two when
            // there is no picture.
            box.displayImage =
                &part(root, "Picture", {-230.0f, 60.0f}, {180.0f, 180.0f}).addComponent<engine::Image>();
            box.positiveButton = &button(root, "Yes", {40.0f, -130.0f});
            box.negativeButton = &button(root, "No", {260.0f, -130.0f});
        }});
}

} // namespace kex
