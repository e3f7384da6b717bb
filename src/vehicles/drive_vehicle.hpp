#pragma once

#include "platform/component.hpp"
#include "platform/math.hpp"
#include "platform/object.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class Collider;
class GameObject;
class Rigidbody;
class Transform;
} // namespace engine

namespace kit {
class AIVehicle;
class BikeController;
class CarController;
class NavMeshObstacle;
class ThirdPersonController;
class ThirdPersonInput;
} // namespace kit

namespace kex {

class BikeComponents;
class CarComponents;
struct CameraViewSetting;
namespace TarnHeli {
class HelicopterController;
}

/// Step of the car, helicopter and tank sequences (one counter shared by the three).
enum class PlayerCarStatus : std::int32_t {
    Idle = 0,
    OpenDoor = 1,
    inCar = 2,
    RollDoor = 3,
    Sit = 4,
    OutCar = 5,
    CloseDoor = 6,
};

/// Step of the bike sequence.
enum class PlayerBikeStatus : std::int32_t { Idle = 0, GettingOn = 1, Sit = 2, GettingOff = 3 };

/// The character's own physics and controller parts, switched off while it sits in a vehicle.
struct CharacterComponents {
    engine::Ref<engine::Rigidbody> myRigidbody;
    engine::Ref<engine::Collider> myCollider;
    engine::Ref<kit::NavMeshObstacle> myNavMeshObstacle; ///< held, never used
    engine::Ref<kit::ThirdPersonInput> myThirdPerson_Controller;
    engine::Ref<kit::ThirdPersonController> myThirdPerson_vController;
};

/// Moves the player character into and out of cars, bikes and helicopters. Inside a vehicle's
/// "HandleTrigger" an entry request starts a sequence stepped once a frame and timed by the normalized
/// time of the character's current animation state: walk to the handle, open the door, climb in, close
/// it, hand control and camera to the vehicle; an exit request runs it on through the exit steps.
class DriveVehicle : public engine::Behaviour {
    ENGINE_COMPONENT(DriveVehicle)
  public:
    static constexpr std::string_view kHandleTriggerTag = "HandleTrigger";
    static constexpr float kWalkSpeed = 3.0f;   ///< units per second of the approach
    static constexpr float kTurnSpeed = 250.0f; ///< degrees per second of the approach

    CharacterComponents characterComponents;
    PlayerCarStatus playerCarStatus{PlayerCarStatus::Idle};
    PlayerBikeStatus playerBikeStatus{PlayerBikeStatus::Idle};
    bool gettingOnCar{false};
    bool gettingOnBike{false};
    /// Never set: every root with a CarComponents is taken by the car branch, tanks included.
    bool gettingOnTank{false};
    bool gettingOnHeli{false};
    engine::Ref<engine::AudioSource> myAudiosource;
    engine::Ref<engine::Animator> m_Animator;
    std::shared_ptr<engine::AudioClip> drivingMusic;
    std::shared_ptr<engine::AudioClip> WalkingMusic;
    engine::Ref<CarComponents> carComponents;
    engine::Ref<BikeComponents> bikeComponents;
    engine::Ref<kit::AIVehicle> m_AIVehicle;
    engine::Ref<TarnHeli::HelicopterController> HeliController;
    engine::Ref<kit::CarController> m_VehicleControl;
    engine::Ref<kit::BikeController> m_BikeControl;
    engine::Ref<engine::Transform> handleTrigger;
    engine::Ref<engine::Transform> door;
    engine::Ref<engine::Transform> sitPoint;

    void start() override;
    void update() override;
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

    /// On foot (true) or seated (false): body dynamic, collider, input and controller on.
    void ComponentsStatus(bool active);

    /// The handle-trigger test of one physics step in contact with other.
    void handleTriggerStep(engine::Collider& other);
    void GetinCar();
    void GetinBike();
    /// The tanks' own sequence; the handle test never chooses it (see gettingOnTank).
    void GetinTank();
    void GetinHeli();

    /// The player asks to get in: F held in simple mode, the driving flag in touch mode.
    [[nodiscard]] static bool entryRequest();
    /// The player asks to get out: F held in simple mode, the driving flag cleared in touch mode.
    [[nodiscard]] static bool exitRequest();

    /// Why the vehicle under root cannot be entered (a missing part), or empty when it can.
    [[nodiscard]] static std::string missingPart(engine::GameObject& root);

  private:
    /// What differs between the car, helicopter and tank runs of the shared counter.
    struct CarKind {
        const char* statusParameter;
        const char* driveParameter;
        const char* state;
        int viewKind;
        float openAngle, openSpeed, rollSpeed, outSpeed, closeSpeed; ///< degrees, degrees per second
        bool doorSounds;
        bool writesStatus;
        bool helicopter;
    };
    static const CarKind kCar;
    static const CarKind kHeli;
    static const CarKind kTank;

    void carSequence(const CarKind& kind, bool& flag);
    /// Moves and turns the character towards target; true once it stands exactly on it.
    bool approach(const engine::Transform& target, float dt);
    static void swing(engine::Transform* door, float angle, float speed, float dt);
    [[nodiscard]] float stateTime();
    /// Sets the float parameter to step, restarts the current state; the caller moves the counter.
    void advanceTo(const char* parameter, int step);
    void restartState();
    void seatCameras(const CameraViewSetting& setting, int viewKind);
    void footCameras();
    void leaveVehicle(bool& flag);
    void showPrompt(bool show);
    void playMusic(const std::shared_ptr<engine::AudioClip>& clip);
    void warnOnce(engine::GameObject& vehicle, const std::string& text);

    /// Set when the last approach landed on its target (the equality test reads it).
    bool m_arrived{false};
    std::vector<engine::Ref<engine::GameObject>> m_warnedVehicles;
    bool m_warnedNoCameras{false};
};

} // namespace kex
