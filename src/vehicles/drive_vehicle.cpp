/*
 * Takes the player character into and out of cars, tanks, helicopters and bikes as a chain of
 * steps timed by the animation. While the character touches a handle and asks to enter,
 * handleTriggerStep stores the vehicle's parts and sets one gettingOn flag; update then runs the
 * matching sequence each frame until leaveVehicle clears it. Cars, tanks and helicopters share
 * carSequence and differ by a CarKind row, while GetinBike has its own shorter chain. In the seat,
 * the cameras and control pass to the vehicle; they come back on the way out, or at once if the
 * vehicle vanishes midway.
 */
#include "vehicles/drive_vehicle.hpp"

#include "kits/character/third_person_camera.hpp"
#include "kits/character/third_person_controller.hpp"
#include "kits/character/third_person_input.hpp"
#include "kits/vehicles/ai_vehicle.hpp"
#include "kits/vehicles/bike_controller.hpp"
#include "kits/vehicles/car_controller.hpp"
#include "kits/vehicles/game_control.hpp"
#include "kits/vehicles/vehicle_camera.hpp"

#include "game/custom_game_manager.hpp"
#include "platform/animation/animator.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/game_object.hpp"
#include "platform/input/input.hpp"
#include "platform/log.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/render/camera.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"
#include "vehicles/ai_contoller.hpp"
#include "vehicles/bike_components.hpp"
#include "vehicles/camera_view_setting.hpp"
#include "vehicles/car_components.hpp"
#include "vehicles/helicopter_controller.hpp"

#include <algorithm>
#include <cmath>

namespace kex {

namespace {

constexpr float kSeatTurnSpeed = 500.0f; ///< degrees per second, levelling the character in inCar
// The engine's equality of poses: what the approach is done against.
constexpr float kSamePositionSqr = 1e-10f;
// Equal to about 0.16 degrees, since the dot of two unit quaternions is the cosine of half the
// angle between them.
constexpr float kSameRotationDot = 0.999999f;

/// The character stands on the handle's pose, as the engine compares poses.
bool onPose(const engine::Transform& self, const engine::Transform& handle) {
    // The squared limit of 1e-10 stands for 1e-5 m. The dot is taken without its sign because a
    // quaternion and its negative are the same rotation.
    return (self.position() - handle.position()).sqrMagnitude() < kSamePositionSqr &&
           std::abs(engine::Quaternion::dot(self.rotation(), handle.rotation())) > kSameRotationDot;
}

float frameTime() {
    return engine::Time::deltaTime();
}

engine::AudioSource* sourceOf(const engine::NodeReference& ref) {
    engine::GameObject* go = ref.get();
    return go != nullptr ? go->getComponent<engine::AudioSource>() : nullptr;
}

void playSound(const engine::NodeReference& ref) {
    if (engine::AudioSource* source = sourceOf(ref)) {
        source->play();
    }
}

engine::Transform* transformOf(const engine::NodeReference& ref) {
    engine::GameObject* go = ref.get();
    return go != nullptr ? &go->transform() : nullptr;
}

void showTankPad(bool show) {
    if (CustomGameManager* game = CustomGameManager::Instance.get()) {
        game->tankTouchPad(show);
    }
}

} // namespace

// Car and helicopter steps are the same; what differs is in these rows.
const DriveVehicle::CarKind DriveVehicle::kCar{"CarStatus", "DriveCar", "Drive Car", 0,    45.0f, 300.0f,
                                               250.0f,      250.0f,     250.0f,      true, true,  false};
const DriveVehicle::CarKind DriveVehicle::kHeli{
    "HeliStatus", "DriveHeli", "Drive Heli", 3, 150.0f, 300.0f, 500.0f, 500.0f, 500.0f, false, false, true};
const DriveVehicle::CarKind DriveVehicle::kTank{"TankStatus", "DriveTank", "Drive Tank", 2,    150.0f, 300.0f,
                                                500.0f,       500.0f,      500.0f,       true, true,   false};

void DriveVehicle::start() {
    m_Animator = gameObject().getComponent<engine::Animator>();
}

void DriveVehicle::update() {
    if (gettingOnCar) {
        GetinCar();
    } else if (gettingOnBike) {
        GetinBike();
    } else if (gettingOnTank) {
        GetinTank();
    } else if (gettingOnHeli) {
        GetinHeli();
    }
}

void DriveVehicle::onTriggerStay(engine::Collider& other) {
    handleTriggerStep(other);
}

void DriveVehicle::onTriggerExit(engine::Collider& other) {
    if (!other.compareTag(kHandleTriggerTag)) {
        return;
    }
    showPrompt(false);
    playMusic(WalkingMusic);
}

void DriveVehicle::ComponentsStatus(bool active) {
    // While a sequence runs, approach moves the character directly; a dynamic body or a live
    // collider would fight that against the vehicle it is parented to, and unlocked input would
    // steer it. A part that is not set is skipped.
    if (engine::Rigidbody* body = characterComponents.myRigidbody.get()) {
        body->setIsKinematic(!active);
    }
    if (engine::Collider* collider = characterComponents.myCollider.get()) {
        collider->setEnabled(active);
    }
    if (kit::ThirdPersonInput* input = characterComponents.myThirdPerson_Controller.get()) {
        input->inputLocked = !active;
    }
    if (kit::ThirdPersonController* controller = characterComponents.myThirdPerson_vController.get()) {
        controller->setEnabled(active);
    }
}

bool DriveVehicle::entryRequest() {
    const kit::GameControl* control = kit::GameControl::instance.get();
    // Without the controls' instance the keyboard still works.
    const auto mode = control != nullptr ? control->controlMode : kit::GameControl::ControlMode::simple;
    if (mode == kit::GameControl::ControlMode::touch) {
        return kit::GameControl::driving;
    }
    return engine::Input::getKey(engine::KeyCode::F);
}

// The touch controls use one driving flag for both ways, set to enter and cleared to leave. The
// keyboard uses the same key both times, so the sequences also wait for the sitting animation to
// finish before they listen.
bool DriveVehicle::exitRequest() {
    const kit::GameControl* control = kit::GameControl::instance.get();
    const auto mode = control != nullptr ? control->controlMode : kit::GameControl::ControlMode::simple;
    if (mode == kit::GameControl::ControlMode::touch) {
        return !kit::GameControl::driving;
    }
    return engine::Input::getKey(engine::KeyCode::F);
}

// An empty answer means entry may go ahead. It is also given for a root that is no vehicle at all,
// which handleTriggerStep then drops in its last branch.
std::string DriveVehicle::missingPart(engine::GameObject& root) {
    auto* car = root.getComponent<CarComponents>();
    // A helicopter also needs CarComponents, which holds its seat, handle and door, so it is
    // checked together with the cars.
    const bool helicopter = root.getComponentInChildren<TarnHeli::HelicopterController>(true) != nullptr;
    if (helicopter || car != nullptr) {
        if (car == nullptr) {
            return "CarComponents";
        }
        if (!car->sitPoint) {
            return "seat";
        }
        if (!car->handleTrigger) {
            return "handle";
        }
        if (!car->door) {
            return "door";
        }
        // handleTriggerStep reads neither AIVehicle nor CarController on a helicopter, so it can
        // do without them.
        if (helicopter) {
            return {};
        }
        if (root.getComponent<kit::AIVehicle>() == nullptr) {
            return "AIVehicle";
        }
        if (root.getComponent<kit::CarController>() == nullptr) {
            return "car controller";
        }
        return {};
    }
    if (auto* bike = root.getComponent<BikeComponents>()) {
        if (!bike->sitPoint) {
            return "seat";
        }
        if (!bike->handleTrigger) {
            return "handle";
        }
        if (root.getComponent<kit::AIVehicle>() == nullptr) {
            return "AIVehicle";
        }
    }
    return {};
}

void DriveVehicle::handleTriggerStep(engine::Collider& other) {
    if (!other.compareTag(kHandleTriggerTag)) {
        return;
    }
    engine::GameObject& root = other.transform().root().gameObject();
    // A vehicle that lacks a part the sequence needs offers no entry rather than stranding the character.
    if (const std::string missing = missingPart(root); !missing.empty()) {
        warnOnce(root, "DriveVehicle: \"" + root.name() + "\" cannot be entered: it has no " + missing);
        return;
    }
    showPrompt(true);
    if (!entryRequest()) {
        return;
    }
    playMusic(drivingMusic);

    // Points to the flag of the sequence to start. A car's handle is passed over while a bike is
    // being mounted, and a bike's while a car is being entered.
    bool* chosen = nullptr;
    auto* car = root.getComponent<CarComponents>();
    // Tested before the car because a helicopter has CarComponents too and would otherwise be
    // taken for one.
    if (auto* heli = root.getComponentInChildren<TarnHeli::HelicopterController>(true)) {
        carComponents = car;
        HeliController = heli;
        chosen = &gettingOnHeli;
    } else if (!gettingOnBike && car != nullptr) {
        showTankPad(car->isWeaponaryVehicle);
        carComponents = car;
        m_AIVehicle = root.getComponent<kit::AIVehicle>();
        m_VehicleControl = root.getComponent<kit::CarController>();
        chosen = &gettingOnCar;
    } else if (auto* bike = root.getComponent<BikeComponents>(); !gettingOnCar && bike != nullptr) {
        showTankPad(car != nullptr);
        bikeComponents = bike;
        m_AIVehicle = root.getComponent<kit::AIVehicle>();
        m_BikeControl = root.getComponent<kit::BikeController>();
        handleTrigger = transformOf(bike->handleTrigger);
        sitPoint = transformOf(bike->sitPoint);
        chosen = &gettingOnBike;
    } else {
        return;
    }
    // The bike has set its own handle and seat above. For the others carComponents is not null:
    // missingPart turned away a helicopter without it.
    if (chosen != &gettingOnBike) {
        door = transformOf(carComponents->door);
        handleTrigger = transformOf(carComponents->handleTrigger);
        sitPoint = transformOf(carComponents->sitPoint);
    }
    // The flags all come from the one choice, so at most one sequence is running when update looks
    // at them.
    gettingOnCar = chosen == &gettingOnCar;
    gettingOnBike = chosen == &gettingOnBike;
    gettingOnTank = false;
    gettingOnHeli = chosen == &gettingOnHeli;
    showPrompt(false);
}

void DriveVehicle::GetinCar() {
    carSequence(kCar, gettingOnCar);
}

void DriveVehicle::GetinTank() {
    carSequence(kTank, gettingOnTank);
}

void DriveVehicle::GetinHeli() {
    carSequence(kHeli, gettingOnHeli);
}

// Progress through the current state of layer 0, where 1 is one full play. The sequences take
// their timing from it; without an animator it stays 0 and the steps that wait for it do not move
// on.
float DriveVehicle::stateTime() {
    engine::Animator* animator = m_Animator.get();
    return animator != nullptr ? animator->getCurrentAnimatorStateInfo(0).normalizedTime : 0.0f;
}

void DriveVehicle::restartState() {
    if (engine::Animator* animator = m_Animator.get()) {
        // Rewinds the state now playing, so that the next step counts from 0. Left at 1 or more,
        // the old time would end that step on its first frame.
        animator->play(0, 0, 0.0f);
    }
}

// The numbers go with the steps: carSequence uses 1 for OpenDoor, 2 inCar, 3 RollDoor, 4 Sit, 5
// OutCar and 6 CloseDoor; GetinBike uses 1 for GettingOn, 2 Sit and 3 GettingOff.
void DriveVehicle::advanceTo(const char* parameter, int step) {
    if (engine::Animator* animator = m_Animator.get()) {
        animator->setFloat(parameter, static_cast<float>(step));
    }
    restartState();
}

bool DriveVehicle::approach(const engine::Transform& target, float dt) {
    engine::Transform& self = transform();
    const engine::Vector3 to = target.position();
    const engine::Vector3 here = self.position();
    const float reach = kWalkSpeed * dt;
    // Within reach the character is put on the target itself: read back through the seat's frame its
    // position may differ in the last bits, so arrival is decided here, not by comparing afterwards.
    const bool posLanded = (to - here).sqrMagnitude() <= reach * reach;
    self.setPosition(posLanded ? to : engine::Vector3::moveTowards(here, to, reach));
    const engine::Quaternion want = target.rotation();
    const float turn = kTurnSpeed * dt;
    const bool rotLanded = engine::Quaternion::angle(self.rotation(), want) <= turn;
    self.setRotation(rotLanded ? want : engine::Quaternion::rotateTowards(self.rotation(), want, turn));
    // Position and rotation land separately, and both must do so in one call. A half that has
    // landed is simply put on the target again while the other catches up.
    m_arrived = posLanded && rotLanded;
    return m_arrived;
}

void DriveVehicle::swing(engine::Transform* doorTransform, float angle, float speed, float dt) {
    if (doorTransform == nullptr) {
        return;
    }
    // Turns in the door's own frame towards a pure yaw, 0 being shut. One call covers only one
    // frame, so the steps call it until their time is up; rotateTowards stops at the angle.
    doorTransform->setLocalRotation(engine::Quaternion::rotateTowards(
        doorTransform->localRotation(), engine::Quaternion::euler(0.0f, angle, 0.0f), speed * dt));
}

// Runs on every frame of sitting, so the vehicle's settings win over a change made to the camera
// elsewhere in the meantime.
void DriveVehicle::seatCameras(const CameraViewSetting& setting, int viewKind) {
    AIContoller* traffic = AIContoller::manager.get();
    if (traffic == nullptr) {
        if (!m_warnedNoCameras) {
            m_warnedNoCameras = true;
            engine::Log::warning("DriveVehicle: no traffic manager; the cameras are left as they are");
        }
        return;
    }
    if (engine::GameObject* foot = traffic->playerCamera.get()) {
        if (auto* camera = foot->getComponent<kit::ThirdPersonCamera>()) {
            camera->setEnabled(false);
        }
    }
    engine::GameObject* vehicleObject = traffic->vehicleCamera.get();
    auto* camera = vehicleObject != nullptr ? vehicleObject->getComponent<kit::VehicleCamera>() : nullptr;
    if (camera == nullptr) {
        return;
    }
    camera->cameraViews = setting.cameraViews;
    camera->distance = setting.distance;
    camera->height = setting.height;
    camera->Angle = setting.Angle;
    // The CarKind rows hold this as a plain number, which has to be a value of ViewKind.
    camera->viewKind = static_cast<kit::VehicleCamera::ViewKind>(viewKind);
    engine::Transform* handle = handleTrigger.get();
    camera->target = handle != nullptr ? &handle->root() : nullptr;
    camera->setEnabled(true);
    if (auto* lens = vehicleObject->getComponent<engine::Camera>()) {
        lens->setEnabled(true);
    }
}

// Undoes seatCameras. It can be called repeatedly, as CloseDoor and GettingOff do on every frame.
void DriveVehicle::footCameras() {
    AIContoller* traffic = AIContoller::manager.get();
    if (traffic == nullptr) {
        return;
    }
    if (engine::GameObject* foot = traffic->playerCamera.get()) {
        if (auto* camera = foot->getComponent<kit::ThirdPersonCamera>()) {
            camera->setEnabled(true);
        }
    }
    if (engine::GameObject* vehicleObject = traffic->vehicleCamera.get()) {
        if (auto* camera = vehicleObject->getComponent<kit::VehicleCamera>()) {
            camera->setEnabled(false);
        }
        if (auto* lens = vehicleObject->getComponent<engine::Camera>()) {
            lens->setEnabled(false);
        }
    }
}

void DriveVehicle::leaveVehicle(bool& flag) {
    flag = false;
    engine::Transform& self = transform();
    // Detached first with its world pose kept, so the character stays beside the vehicle before
    // physics and input come back. Then pitch and roll taken from the vehicle are dropped: angles
    // of 12, 90, 5 become 0, 90, 0.
    self.setParent(nullptr, true);
    ComponentsStatus(true);
    const float yaw = self.eulerAngles().y;
    self.setEulerAngles({0.0f, yaw, 0.0f});
}

// One frame of the way in, the ride and the way out. The order is Idle, OpenDoor, inCar, RollDoor,
// Sit, OutCar, CloseDoor and back to Idle, with playerCarStatus shared by the kinds, so it must be
// Idle again before another vehicle is entered.
void DriveVehicle::carSequence(const CarKind& kind, bool& flag) {
    CarComponents* car = carComponents.get();
    engine::Transform* handle = handleTrigger.get();
    engine::Transform* seat = sitPoint.get();
    if (car == nullptr || handle == nullptr || seat == nullptr) {
        // The vehicle went while the character was on its way in or out: stand it on its feet again.
        engine::Log::warning("DriveVehicle: the vehicle being entered is gone; the character gets off");
        // Depends on the order of the enum: from Sit on, the vehicle's cameras may be in use and
        // must be handed back.
        if (playerCarStatus >= PlayerCarStatus::Sit) {
            footCameras();
        }
        if (kind.helicopter) {
            if (auto* heli = HeliController.get()) {
                heli->activeControl = false;
            }
        }
        if (engine::Animator* animator = m_Animator.get()) {
            animator->setBool(kind.driveParameter, false);
        }
        leaveVehicle(flag);
        playerCarStatus = PlayerCarStatus::Idle;
        return;
    }
    const float dt = frameTime();
    // Null for a kind that does not write the status, which turns off the later blocks that use
    // ai.
    kit::AIVehicle* ai = kind.writesStatus ? m_AIVehicle.get() : nullptr;
    kit::CarController* controller = m_VehicleControl.get();
    switch (playerCarStatus) {
    case PlayerCarStatus::Idle: {
        // Under the seat as parent, the character moves along with a vehicle that is not standing
        // still.
        transform().setParent(seat, true);
        ComponentsStatus(false);
        const bool landed = approach(*handle, dt);
        if (landed || onPose(transform(), *handle)) {
            restartState();
            if (engine::Animator* animator = m_Animator.get()) {
                animator->setFloat(kind.statusParameter, 1.0f);
                animator->setBool(kind.driveParameter, true);
                animator->play(kind.state, 0);
            }
            if (kind.doorSounds && controller != nullptr) {
                playSound(controller->openDoorSound);
            }
            playerCarStatus = PlayerCarStatus::OpenDoor;
        }
        break;
    }
    case PlayerCarStatus::OpenDoor:
        // The end is tested first, because a time of 1 also passes the later thresholds. Until 0.6
        // the door stays as it is, then it swings, and at 1 the next step starts.
        if (stateTime() >= 1.0f) {
            advanceTo(kind.statusParameter, 2);
            playerCarStatus = PlayerCarStatus::inCar;
        } else if (stateTime() > 0.6f) {
            swing(door.get(), kind.openAngle, kind.openSpeed, dt);
        }
        break;
    case PlayerCarStatus::inCar:
        // Called from the first frame, so the AI driver is off the seat before the character moves
        // towards it at 0.3.
        car->getOff_Die();
        if (stateTime() >= 1.0f) {
            advanceTo(kind.statusParameter, 3);
            playerCarStatus = PlayerCarStatus::RollDoor;
        } else if (stateTime() > 0.3f) {
            approach(*seat, dt);
        } else {
            // The character's parent is the seat, so identity means facing as the seat does; a
            // quarter turn takes 90 / 500 = 0.18 s.
            transform().setLocalRotation(engine::Quaternion::rotateTowards(
                transform().localRotation(), engine::Quaternion::identity(), kSeatTurnSpeed * dt));
        }
        break;
    case PlayerCarStatus::RollDoor:
        if (stateTime() >= 1.0f) {
            advanceTo(kind.statusParameter, 4);
            playerCarStatus = PlayerCarStatus::Sit;
            if (kind.doorSounds && controller != nullptr) {
                playSound(controller->closeDoorSound);
            }
        } else if (stateTime() > 0.5f) {
            swing(door.get(), 0.0f, kind.rollSpeed, dt);
        }
        break;
    case PlayerCarStatus::Sit:
        seatCameras(car->cameraViewSetting, kind.viewKind);
        if (kind.helicopter) {
            if (auto* heli = HeliController.get()) {
                heli->activeControl = true;
            }
        }
        if (ai != nullptr) {
            ai->status = kit::VehicleStatus::Player;
            if (kit::GameControl* control = kit::GameControl::instance.get()) {
                control->vehicle = ai;
            }
        }
        // The animation must have played through once, so a short press of the key to get in does
        // not count as a wish to leave.
        if (stateTime() >= 1.0f && exitRequest()) {
            advanceTo(kind.statusParameter, 5);
            playerCarStatus = PlayerCarStatus::OutCar;
            if (ai != nullptr) {
                // Written after Player above, so on the frame of leaving this value stands.
                ai->status = kit::VehicleStatus::EmptyOn;
            }
            if (kind.doorSounds && controller != nullptr) {
                playSound(controller->openDoorSound);
            }
        }
        break;
    case PlayerCarStatus::OutCar:
        // The thresholds go from high to low: at 0.05 nothing moves, at 0.2 the door opens, at 0.5
        // the character goes back to the handle.
        if (stateTime() >= 1.0f) {
            advanceTo(kind.statusParameter, 6);
            playerCarStatus = PlayerCarStatus::CloseDoor;
        } else if (stateTime() > 0.3f) {
            approach(*handle, dt);
        } else if (stateTime() > 0.1f) {
            swing(door.get(), kind.openAngle, kind.outSpeed, dt);
        }
        break;
    case PlayerCarStatus::CloseDoor: {
        footCameras();
        if (kind.helicopter) {
            if (auto* heli = HeliController.get()) {
                heli->activeControl = false;
            }
        }
        const float t = stateTime();
        if (t <= 0.5f && t > 0.2f) {
            if (auto* left = handle->root().gameObject().getComponent<CarComponents>()) {
                swing(transformOf(left->door), 0.0f, kind.closeSpeed, dt);
                // If the car is to go, this starts its 5 s; the character is still its child here
                // and has to be detached by leaveVehicle before they run out, or it would be
                // removed too.
                left->DestroyCarAfterUse();
            }
            if (engine::Animator* animator = m_Animator.get()) {
                animator->setBool(kind.driveParameter, false);
            }
        }
        if (stateTime() > 0.5f) {
            leaveVehicle(flag);
            if (kind.doorSounds && controller != nullptr) {
                playSound(controller->closeDoorSound);
            }
            if (kind.helicopter) {
                if (auto* heli = HeliController.get()) {
                    heli->activeControl = false;
                }
            }
            playerCarStatus = PlayerCarStatus::Idle;
        }
        break;
    }
    }
}

// The same pattern as carSequence without the door steps: Idle, GettingOn, Sit, GettingOff and
// back to Idle. It keeps its own status, and the rider is thrown off while the player climbs on.
void DriveVehicle::GetinBike() {
    BikeComponents* bike = bikeComponents.get();
    engine::Transform* handle = handleTrigger.get();
    engine::Transform* seat = sitPoint.get();
    if (bike == nullptr || handle == nullptr || seat == nullptr) {
        engine::Log::warning("DriveVehicle: the bike being mounted is gone; the character gets off");
        if (playerBikeStatus >= PlayerBikeStatus::Sit) {
            footCameras();
        }
        if (engine::Animator* animator = m_Animator.get()) {
            animator->setBool("DriveBike", false);
        }
        leaveVehicle(gettingOnBike);
        playerBikeStatus = PlayerBikeStatus::Idle;
        return;
    }
    const float dt = frameTime();
    kit::AIVehicle* ai = m_AIVehicle.get();
    switch (playerBikeStatus) {
    case PlayerBikeStatus::Idle: {
        transform().setParent(seat, true);
        ComponentsStatus(false);
        const bool landed = approach(*handle, dt);
        if (landed || onPose(transform(), *handle)) {
            restartState();
            if (engine::Animator* animator = m_Animator.get()) {
                animator->setFloat("BikeStatus", 1.0f);
                animator->setBool("DriveBike", true);
                animator->play("Drive Bike", 0);
            }
            playerBikeStatus = PlayerBikeStatus::GettingOn;
        }
        break;
    }
    case PlayerBikeStatus::GettingOn:
        bike->getOff_Die();
        // Up to 0.4 the character keeps its place at the handle while the rider is thrown off;
        // from there to 1 it moves to the seat.
        if (stateTime() >= 1.0f) {
            advanceTo("BikeStatus", 2);
            playerBikeStatus = PlayerBikeStatus::Sit;
        } else if (stateTime() > 0.4f) {
            approach(*seat, dt);
        }
        break;
    case PlayerBikeStatus::Sit:
        seatCameras(bike->cameraViewSetting, static_cast<int>(kit::VehicleCamera::ViewKind::car));
        if (ai != nullptr) {
            ai->status = kit::VehicleStatus::Player;
            if (kit::GameControl* control = kit::GameControl::instance.get()) {
                control->vehicle = ai;
            }
        }
        if (stateTime() >= 1.0f && exitRequest()) {
            advanceTo("BikeStatus", 3);
            if (ai != nullptr) {
                ai->status = kit::VehicleStatus::EmptyOn;
            }
            playerBikeStatus = PlayerBikeStatus::GettingOff;
        }
        break;
    case PlayerBikeStatus::GettingOff: {
        footCameras();
        const float t = stateTime();
        // Between 0.4 and 0.8 the character moves back to the handle; after that it is set on its
        // feet, so the last fifth of the animation is not waited for.
        if (t > 0.4f && t <= 0.8f) {
            approach(*handle, dt);
            bike->DestroyCarAfterUse();
            if (engine::Animator* animator = m_Animator.get()) {
                animator->setBool("DriveBike", false);
            }
        }
        if (stateTime() > 0.8f) {
            leaveVehicle(gettingOnBike);
            playerBikeStatus = PlayerBikeStatus::Idle;
        }
        break;
    }
    }
}

void DriveVehicle::showPrompt(bool show) {
    if (kit::GameControl* control = kit::GameControl::instance.get()) {
        control->showGetInPrompt(show);
    }
}

void DriveVehicle::playMusic(const std::shared_ptr<engine::AudioClip>& clip) {
    if (engine::AudioSource* source = myAudiosource.get()) {
        source->setClip(clip);
        source->play();
    }
}

void DriveVehicle::warnOnce(engine::GameObject& vehicle, const std::string& text) {
    // Handle triggers call this step after step, so the vehicles already named are remembered.
    // Dropping the dead ones first keeps the list from growing as vehicles come and go.
    std::erase_if(m_warnedVehicles, [](const engine::Ref<engine::GameObject>& r) { return !r.alive(); });
    for (const auto& r : m_warnedVehicles) {
        if (r.get() == &vehicle) {
            return;
        }
    }
    m_warnedVehicles.emplace_back(&vehicle);
    engine::Log::warning(text);
}

} // namespace kex
