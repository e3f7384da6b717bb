/*
 * Builds the touch controls, the dashboard, the big map, the helicopter's controls and the cars
 * for sale on the HUD canvas, and hands the parts to one GameUI component. That component sits on
 * a root kept inactive while the helpers fill its panels, and is switched on at the end. The
 * controls are split into five canvas groups by what the player is doing. Button callbacks outlive
 * the build, so those that call a script hold a Ref to it and test it at each press. The manager
 * must be set and the minimap already on the canvas beforehand.
 */
#include "vehicles/game_ui.hpp"

#include "kits/minimap/minimap.hpp"
#include "kits/vehicles/ai_vehicle.hpp"
#include "kits/vehicles/game_control.hpp"

#include "game/character_templates.hpp"
#include "game/city_map.hpp"
#include "game/city_marker.hpp"
#include "game/custom_game_manager.hpp"
#include "game/scenes/gameplay/hud_layout.hpp"
#include "game/scenes/gameplay_scene.hpp"
#include "game/scenes/scene_parts.hpp"
#include "platform/game_object.hpp"
#include "platform/input/virtual_input.hpp"
#include "platform/log.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/prefab.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/transform.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/event_trigger.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"
#include "vehicles/custom_touch_pad.hpp"
#include "vehicles/follow_target_camera.hpp"
#include "vehicles/helicopter_controller.hpp"
#include "vehicles/vehicle_templates.hpp"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace kex::scenes {

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

/// The two cars for sale by the road: their ids in the profile's car keys and their prices.
struct CarForSale {
    int id;
    int price;
    // Model name given to assembleVehicle for the real car that stays hidden until bought.
    const char* model;
};
// The order matters: entry 0 takes the nearest sale place, entry 1 the next. The id also goes into
// the object names, as in CarForSale1 and BoughtCar1, so ids must differ.
constexpr CarForSale kCarsForSale[] = {{1, 400, "saloon"}, {2, 1500, "saloon"}};

// A full-size layer with a CanvasGroup, so one alpha, one interactable flag and one raycast flag
// govern all the controls put under it, without switching objects on and off.
engine::CanvasGroup& group(GameObject& parent, const std::string& name) {
    GameObject& go = child(parent, name);
    hud::stretch(go);
    return go.addComponent<engine::CanvasGroup>();
}

/// A button that acts while held: down on press, up on release.
engine::Button& holdButton(GameObject& parent, const std::string& name, Vector2 point, Vector2 offset,
                           Vector2 size, const std::string& text, std::function<void(bool)> held) {
    engine::Button& b = button(parent, name);
    hud::caption(b, point, offset, size, text);
    auto& trigger = b.gameObject().addComponent<engine::EventTrigger>();
    // Both listeners copy the callback, because they run long after the parameter is gone.
    trigger.on(engine::EventTriggerType::PointerDown).addListener([held](const engine::PointerEventData&) {
        held(true);
    });
    trigger.on(engine::EventTriggerType::PointerUp).addListener([held](const engine::PointerEventData&) {
        held(false);
    });
    return b;
}

/// A held button that holds the named virtual button the player's input reads.
engine::Button& virtualButton(GameObject& parent, const std::string& name, Vector2 point, Vector2 offset,
                              Vector2 size, const std::string& text, const std::string& virtualName) {
    // Two buttons can share one virtual name: the attack and fire buttons both use Fire1, so the
    // second finds it registered and skips this.
    if (!engine::VirtualInput::buttonExists(virtualName)) {
        engine::VirtualInput::registerButton(virtualName);
    }
    // The name is captured by value, since the reference parameter may point at a temporary made
    // from a literal.
    return holdButton(parent, name, point, offset, size, text, [virtualName](bool down) {
        down ? engine::VirtualInput::pressButton(virtualName)
             : engine::VirtualInput::releaseButton(virtualName);
    });
}

/// The object of that name among parent's children, or nullptr.
GameObject* childNamed(GameObject& parent, const std::string& name) {
    // Looks at direct children, not deeper ones, and the first match wins, so a duplicate name
    // further on is not found.
    for (engine::Transform* c : parent.transform().children()) {
        if (c->gameObject().name() == name) {
            return &c->gameObject();
        }
    }
    return nullptr;
}

/// On-foot look: dragging on the right of the screen turns the player camera's pivot.
void addLookPad(const GameplayBuild& game, engine::CanvasGroup& playerControl) {
    GameObject* rig = playerCameraRig(game);
    // Without a camera rig, or a Pivot directly under it, there is nothing to turn and no pad is
    // built.
    GameObject* pivot = rig != nullptr ? childNamed(*rig, "Pivot") : nullptr;
    if (pivot == nullptr) {
        return;
    }
    // The script sits on the pivot while the touch area sits on the canvas, so the two are joined
    // by the listeners below.
    auto& pad = pivot->addComponent<CustomTouchPad>();
    GameObject& area = child(playerControl.gameObject(), "LookPad");
    engine::RectTransform& rt = engine::RectTransform::of(area);
    // The anchors run from 45% of the width to the right edge at full height, and the zero size
    // delta adds nothing to that. On a parent 1000 wide, the pad covers x from 450 to 1000.
    rt.setAnchors({0.45f, 0.0f}, {1.0f, 1.0f});
    rt.setSizeDelta({0.0f, 0.0f});
    // Alpha 0 leaves the area invisible; it is there to take presses, not to be seen.
    hud::tint(area, {0.0f, 0.0f, 0.0f, 0.0f});
    // The pad and the touch area have different parents, so the pad can go first; the Ref lets the
    // listeners notice that.
    engine::Ref<CustomTouchPad> look = &pad;
    auto& trigger = area.addComponent<engine::EventTrigger>();
    trigger.on(engine::EventTriggerType::PointerDown).addListener([look](const engine::PointerEventData&) {
        if (look) {
            look->TouchStart(true);
        }
    });
    trigger.on(engine::EventTriggerType::PointerUp).addListener([look](const engine::PointerEventData&) {
        if (look) {
            look->TouchStart(false);
        }
    });
}

/// The helicopter's controls: climb and descend, four direction buttons or a stick by scheme, and the
/// scheme chooser; a follow camera shows the scheme's controls.
void addHelicopterControls(GameObject& canvas, engine::CanvasGroup& heli) {
    GameObject& controls = heli.gameObject();
    // Climb and descend go straight to GameControl and do not depend on the follow camera, unlike
    // the four direction buttons.
    holdButton(controls, "ClimbButton", hud::kBottomRight, {-40.0f, 200.0f}, {110.0f, 110.0f}, "Up",
               [](bool held) { kit::GameControl::setClimb(held); });
    holdButton(controls, "DescendButton", hud::kBottomRight, {-40.0f, 60.0f}, {110.0f, 110.0f}, "Down",
               [](bool held) { kit::GameControl::setDescend(held); });

    GameObject& followObject = GameObject::create("FollowTargetCamera");
    // It only trails the helicopter; the vehicle camera is the one the window draws through.
    followObject.addComponent<engine::Camera>().setEnabled(false);
    auto& follow = followObject.addComponent<FollowTargetCamera>();
    engine::Ref<FollowTargetCamera> camera = &follow;
    // Makes one direction button and returns its object, which the camera keeps. The outer lambda
    // may capture by reference because it is used only within this function; the inner one lives
    // on in the button, so it copies the Ref and the two member pointers. Held true calls the down
    // method, false the up method.
    const auto direction = [&](const char* name, Vector2 offset, const char* text,
                               void (FollowTargetCamera::*down)(), void (FollowTargetCamera::*up)()) {
        return &holdButton(controls, name, hud::kBottomLeft, offset, {90.0f, 90.0f}, text,
                           [camera, down, up](bool held) {
                               if (FollowTargetCamera* c = camera.get()) {
                                   (c->*(held ? down : up))();
                               }
                           })
                    .gameObject();
    };
    // The four buttons form a cross centred on offset (130, 135): forward and back at y 230 and
    // 40, left and right at x 30 and 230. Moving one means moving its opposite by the same amount.
    follow.forward =
        direction("ForwardButton", {130.0f, 230.0f}, "Fwd", &FollowTargetCamera::Forward_move_pointerdown,
                  &FollowTargetCamera::Forward_move_pointerdoUp);
    follow.backward =
        direction("BackwardButton", {130.0f, 40.0f}, "Back", &FollowTargetCamera::Backward_move_pointerdown,
                  &FollowTargetCamera::Backward_move_pointerdoUp);
    follow.leftBtn =
        direction("LeftButton", {30.0f, 135.0f}, "Left", &FollowTargetCamera::Left_move_pointerdown,
                  &FollowTargetCamera::Left_move_pointerdoUp);
    follow.rightBtn =
        direction("RightButton", {230.0f, 135.0f}, "Right", &FollowTargetCamera::Right_move_pointerdown,
                  &FollowTargetCamera::Right_move_pointerdoUp);

    // The stick takes the same bottom-left corner as the direction buttons, so the two sets
    // overlap if both are shown.
    GameObject& stickBase = child(controls, "HeliJoystickBase");
    hud::anchor(stickBase, hud::kBottomLeft, {60.0f, 60.0f}, {240.0f, 240.0f});
    hud::tint(stickBase, hud::kChipColour);
    GameObject& knob = child(stickBase, "HeliJoystick");
    hud::anchor(knob, hud::kCentre, {0.0f, 0.0f}, {90.0f, 90.0f});
    hud::tint(knob, hud::kButtonColour);
    knob.addComponent<HeliInputJoystick>();
    // The camera gets the base, not the knob: the knob is its child and is shown or hidden along
    // with it.
    follow.joystick = &stickBase;

    // The scheme chooser: a settings button opens it (and pauses); each choice resumes.
    GameObject& chooser = child(canvas, "ControlSchemeChooser", false);
    hud::screen(chooser, {520.0f, 300.0f}, "Helicopter controls");
    // On the chooser itself: a choice puts away the object it sits on, and that must be the chooser,
    // not the helicopter's controls.
    auto& settings = chooser.addComponent<VehicleSettings>();
    settings.Switchcontrol = &chooser;
    engine::Ref<VehicleSettings> chooserScript = &settings;
    // These exact strings are passed to ControlSelection, so they must stay the ones it
    // understands; the captions and button names are derived from them.
    const char* schemes[] = {"buttons", "joystick", "tilt"};
    for (int i = 0; i < 3; ++i) {
        const std::string scheme = schemes[i];
        std::string caption = scheme;
        // Upper-cases the first letter by its offset in the alphabet, so 'b' becomes 'B' and the
        // caption reads Buttons. This holds for a lower-case ASCII first letter, which all three
        // schemes have.
        caption[0] = static_cast<char>(caption[0] - 'a' + 'A');
        engine::Button& choice = button(
            chooser, caption + "Button", settings,
            [chooserScript, scheme] {
                if (chooserScript) {
                    chooserScript->ControlSelection(scheme);
                }
            },
            "VehicleSettings.ControlSelection");
        // The x offsets come out as -160, 0 and 160, so three buttons 140 wide sit in a centred
        // row with gaps of 20.
        hud::caption(choice, hud::kBottom, {-160.0f + 160.0f * static_cast<float>(i), 50.0f}, {140.0f, 70.0f},
                     caption);
    }
    // This button belongs to the helicopter's controls and fades with their group, though the
    // script it calls is on the chooser.
    engine::Button& open = button(
        controls, "ControlSchemeButton", settings,
        [chooserScript] {
            if (chooserScript) {
                chooserScript->Switch_Control();
            }
        },
        "VehicleSettings.Switch_Control");
    hud::caption(open, hud::kTopLeft, {16.0f, -224.0f}, {140.0f, 56.0f}, "Controls");
}

/// The dashboard: speed, gear, rev needle and the shift bar, shown at the wheel.
void addTachometer(GameObject& canvas, GameUI& ui) {
    // Starts hidden; GameUI receives the object below as its tachometer panel.
    GameObject& tacho = child(canvas, "Tachometer", false);
    hud::anchor(tacho, hud::kBottomLeft, {40.0f, 280.0f}, {220.0f, 130.0f});
    hud::tint(tacho, hud::kChipColour);
    GameObject& needle = child(tacho, "Needle");
    hud::anchor(needle, hud::kCentre, {-50.0f, 0.0f}, {6.0f, 90.0f});
    // The pivot is the bottom middle, so the needle turns about its base and not its centre.
    engine::RectTransform::of(needle).setPivot({0.5f, 0.0f});
    hud::tint(needle, hud::kAlertColour);
    GameObject& shift = child(tacho, "ShiftBar");
    hud::anchor(shift, hud::kBottomLeft, {10.0f, 8.0f}, {200.0f, 10.0f});
    // The pivot is the left edge, so a change of width or scale extends the bar to the right.
    engine::RectTransform::of(shift).setPivot({0.0f, 0.5f});
    hud::tint(shift, hud::kGold);
    ui.panels.tachometer = &tacho;
    ui.vehicleUI.tachometerNeedle = needle.getComponent<engine::Image>();
    ui.vehicleUI.barShiftGUI = shift.getComponent<engine::Image>();
    ui.vehicleUI.speedText =
        &hud::text(tacho, "Speed", "0", hud::kTopRight, {-10.0f, -10.0f}, {100.0f, 50.0f}, 40);
    ui.vehicleUI.gearText =
        &hud::text(tacho, "Gear", "N", hud::kRight, {-10.0f, -10.0f}, {100.0f, 40.0f}, 30);
}

/// The big map over the screen, opened from a button beside the minimap.
void addBigMap(GameObject& canvas, GameUI& ui, const GameplayBuild& game) {
    // Found by name, so the minimap must already be a direct child of the canvas; otherwise this
    // panel is null.
    ui.panels.miniMap = childNamed(canvas, "Minimap");
    GameObject& big = child(canvas, "BigMap", false);
    hud::screen(big, {900.0f, 620.0f}, "Map");
    GameObject& area = child(big, "Map");
    hud::anchor(area, hud::kCentre, {0.0f, -20.0f}, {520.0f, 520.0f});
    auto& map = area.addComponent<kit::Minimap>();
    // Matches the side of the 520 by 520 area above; change the two together.
    map.sizePixels = 520.0f;
    map.worldRadius = 900.0f;
    // Without a player the map keeps its default centre.
    if (game.manager->Player) {
        map.centre = &game.manager->Player->transform();
    }
    ui.panels.bigMap = &big;
    engine::Ref<GameUI> self = &ui;
    // The opening button sits on the canvas, since one inside the hidden map could not be pressed;
    // the closing button sits inside the map and disappears with it.
    engine::Button& open = button(
        canvas, "MapButton", ui,
        [self] {
            if (self) {
                self->ShowBigMap(true);
            }
        },
        "GameUI.ShowBigMap");
    hud::caption(open, hud::kTopRight, {-160.0f, -236.0f}, {100.0f, 60.0f}, "Map");
    engine::Button& close = button(
        big, "CloseButton", ui,
        [self] {
            if (self) {
                self->ShowBigMap(false);
            }
        },
        "GameUI.ShowBigMap");
    hud::caption(close, hud::kTopRight, {-16.0f, -16.0f}, {120.0f, 52.0f}, "Close");
}

/// Where the cars for sale stand: the car parking spots nearest the first mission's spawn point.
std::vector<engine::Transform*> salePlaces(const GameplayBuild& game) {
    // Returns all the car spots in order of preference, not just as many as there are cars. An
    // empty list is a normal result, and the caller has positions of its own for it.
    std::vector<engine::Transform*> out;
    if (game.city == nullptr) {
        return out;
    }
    engine::Transform* spawn = game.city->spawnPoint(0);
    std::vector<CityMarker*> spots;
    for (CityMarker* m : game.city->markers("ParkingSpot")) {
        if (m->vehicle == "car") {
            spots.push_back(m);
        }
    }
    // Without a spawn point the spots keep the order the city gives them.
    if (spawn != nullptr) {
        const Vector3 from = spawn->position();
        // Squared distances sort the same way as distances, 9 before 16 as 3 before 4, without a
        // square root. The stable sort leaves equally distant spots in the city's order, so the
        // same car gets the same spot each time.
        std::stable_sort(spots.begin(), spots.end(), [&](const CityMarker* a, const CityMarker* b) {
            return (a->transform().position() - from).sqrMagnitude() <
                   (b->transform().position() - from).sqrMagnitude();
        });
    }
    for (CityMarker* m : spots) {
        out.push_back(&m->transform());
    }
    return out;
}

/// The buy prompt and the two roadside cars for sale at their spots, each with its real car hidden until
/// bought.
void addCarsForSale(GameObject& canvas, GameUI& ui, const GameplayBuild& game) {
    GameObject& prompt = child(canvas, "CarBuy", false);
    hud::anchor(prompt, hud::kBottom, {0.0f, 100.0f}, {420.0f, 150.0f});
    hud::tint(prompt, hud::kPanelColour);
    hud::text(prompt, "Title", "Buy this car?", hud::kTop, {0.0f, -10.0f}, {380.0f, 40.0f}, 26, hud::kGold);
    // The prompt is shared by both cars; its price text is a placeholder until GameUI has a car to
    // show.
    ui.price = &hud::text(prompt, "Price", "0", hud::kLeft, {30.0f, -20.0f}, {160.0f, 50.0f}, 30);
    engine::Button& buy = button(prompt, "BuyButton");
    hud::caption(buy, hud::kBottomRight, {-20.0f, 16.0f}, {160.0f, 64.0f}, "Buy");
    ui.carBuyParent = &prompt;
    ui.carBuy_btn = &buy;

    const std::vector<engine::Transform*> places = salePlaces(game);
    const auto bay = engine::Resources::load<engine::Mesh>(std::string(kUnitCubeMesh));
    GameObject& sale = GameObject::create("CarsForSale");
    for (std::size_t i = 0; i < std::size(kCarsForSale); ++i) {
        const CarForSale& car = kCarsForSale[i];
        // The fallback is chosen car by car. With one place found, the first car takes it and the
        // second stands at (8, 0, 14), since 6 + 8 * 1 is 14; the facing falls back in step.
        const Vector3 at = i < places.size() ? places[i]->position()
                                             : Vector3{8.0f, 0.0f, 6.0f + 8.0f * static_cast<float>(i)};
        const engine::Quaternion facing =
            i < places.size() ? places[i]->rotation() : engine::Quaternion::identity();
        GameObject& spot = child(sale, "CarForSale" + std::to_string(car.id));
        spot.transform().setPosition(at);
        spot.transform().setRotation(facing);
        // A trigger detects the player without blocking the way. It is larger than the painted
        // bay, 4 by 6.5 against 2.6 by 5, so it reaches past the paint on all sides.
        auto& zone = spot.addComponent<engine::BoxCollider>();
        zone.setIsTrigger(true);
        zone.setSize({4.0f, 2.5f, 6.5f});
        // A sibling of the spot, not its child, so the bought car can be shown while the spot is
        // put away.
        GameObject& real = child(sale, "BoughtCar" + std::to_string(car.id), false);
        // Raised by 0.6 above the spot's own position.
        real.transform().setPosition(at + Vector3{0.0f, 0.6f, 0.0f});
        real.transform().setRotation(facing);
        // A model that fails to assemble is logged and the setup goes on to the next step, so the
        // rest of the UI is still built.
        if (auto built = assembleVehicle(car.model, real); !built) {
            engine::Log::error(built.error());
        }
        // The component comes from the assembled model, so it may be absent and is checked first.
        // The status marks the car as empty and switched off.
        if (auto* vehicle = real.getComponent<kit::AIVehicle>()) {
            vehicle->status = kit::VehicleStatus::EmptyOff;
        }
        auto& selling = spot.addComponent<CarSelection>();
        selling.carID = car.id;
        selling.price = car.price;
        selling.carComponents = &real;
        // The spot is a gold bay painted on the ground, so the player sees where the car for sale stands.
        if (bay) {
            GameObject& mark = child(spot, "Bay");
            // Lifted slightly so the thin slab shows above the ground instead of coinciding with
            // it.
            mark.transform().setLocalPosition({0.0f, 0.03f, 0.0f});
            mark.transform().setLocalScale({2.6f, 0.04f, 5.0f});
            mark.addComponent<engine::MeshFilter>().setSharedMesh(bay);
            auto& paint = mark.addComponent<engine::MeshRenderer>();
            // Each bay gets a material of its own, so colouring it gold does not touch other
            // objects.
            auto material = engine::Material::create("Standard");
            material->setColor(hud::kGold);
            paint.setMaterial(std::move(material));
        }
    }
}

} // namespace

/// The controls that follow what the player is doing, the dashboard, the big map, the helicopter's
/// controls and the roadside cars for sale.
void addGameUi(GameplayBuild& game) {
    // Without a canvas nothing is built and game.ui keeps its earlier value.
    if (game.canvas == nullptr) {
        return;
    }
    GameObject& canvas = *game.canvas;
    GameObject& root = GameObject::create("GameUI");
    // Inactive while the panels are still empty, so GameUI does not start work on null pointers;
    // the last line of this function switches it on.
    root.setActive(false);
    auto& ui = root.addComponent<GameUI>();
    game.ui = &ui;

    GameObject& controllers = child(canvas, "ControllerUI");
    hud::stretch(controllers);
    // Under every other HUD element, so the look pad never takes a click meant for a button.
    controllers.transform().setAsFirstSibling();
    // Creation order is also stacking order: the look pad goes into this first group, so the
    // attack, jump, fire and aim buttons of the later groups lie above it where they overlap.
    engine::CanvasGroup& player = group(controllers, "PlayerControl");
    engine::CanvasGroup& normal = group(controllers, "NormalController");
    engine::CanvasGroup& shooter = group(controllers, "ShooterController");
    engine::CanvasGroup& vehicle = group(controllers, "VehicleControl");
    engine::CanvasGroup& heli = group(controllers, "HeliController");
    ui.panels.playerControl = &player;
    ui.panels.normalController = &normal;
    ui.panels.shooterController = &shooter;
    ui.panels.vehicleControl = &vehicle;
    ui.panels.heliController = &heli;
    // The same five groups as in the named panels, as a list for handling them together. A new
    // group has to be added in both places.
    ui.ControllerUI = {&player, &normal, &shooter, &vehicle, &heli};
    addLookPad(game, player);
    virtualButton(normal.gameObject(), "AttackButton", hud::kBottomRight, {-40.0f, 200.0f}, {110.0f, 110.0f},
                  "Hit", "Fire1");
    virtualButton(normal.gameObject(), "JumpButton", hud::kBottomRight, {-200.0f, 60.0f}, {100.0f, 100.0f},
                  "Jump", "Jump");
    // Fire takes the attack button's place and its virtual button, and aim takes the place of
    // jump. The normal and shooter groups are therefore alternatives that cover each other if both
    // are shown.
    virtualButton(shooter.gameObject(), "FireButton", hud::kBottomRight, {-40.0f, 200.0f}, {110.0f, 110.0f},
                  "Fire", "Fire1");
    virtualButton(shooter.gameObject(), "AimButton", hud::kBottomRight, {-200.0f, 60.0f}, {100.0f, 100.0f},
                  "Aim", "Fire2");
    addHelicopterControls(canvas, heli);
    // Nothing of the helicopter shows until the player is in one.
    heli.setAlpha(0.0f);
    // Alpha 0 alone would leave unseen buttons that still catch touches in the corners the on-foot
    // controls use, so input and raycasts are turned off too.
    heli.setInteractable(false);
    heli.setBlocksRaycasts(false);

    addTachometer(canvas, ui);
    addBigMap(canvas, ui, game);
    addCarsForSale(canvas, ui, game);
    // Must stay after all the helpers, which fill the panels, the dashboard parts and the buy
    // prompt that GameUI works with.
    root.setActive(true);
}

} // namespace kex::scenes
