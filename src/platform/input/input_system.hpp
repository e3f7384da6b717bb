#pragma once

#include "platform/input/input_axis.hpp"
#include "platform/input/input_script.hpp"
#include "platform/input/key_code.hpp"
#include "platform/input/touch.hpp"
#include "platform/math.hpp"
#include "platform/runtime.hpp"

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// How the host should hold the pointer.
enum class CursorLockMode : std::uint8_t { None, Locked, Confined };

/// The input state of the running game, fed by the host (the window, or a script in tests and
/// headless runs) and read by game code through Input and VirtualInput.
///
/// Frame semantics: what the host feeds between two frames is taken in when the next frame begins
/// (frameBegin) and holds for that whole frame: a key pressed then reads "went down" in exactly that
/// frame, "held" from then on. Code in the fixed step sees its own view: a press or release is seen
/// by exactly one fixed step, the first one to run after it was fed, whether the frame runs several
/// steps (only the first sees it) or none (the next frame's first step sees it).
class InputSystem final : public RuntimeSystem {
  public:
    InputSystem();

    // --- Host feeding ------------------------------------------------------------------------------
    void pressKey(KeyCode key);
    void releaseKey(KeyCode key);
    void setKey(KeyCode key, bool held) { held ? pressKey(key) : releaseKey(key); }
    /// Pointer position in screen pixels, y up from the bottom.
    void setMousePosition(Vector2 position);
    /// Position and held buttons at once (bit i = button i: 1 left, 2 right, 4 middle).
    void setMouse(Vector2 position, unsigned buttons);
    void pressMouseButton(int button);
    void releaseMouseButton(int button);
    /// Wheel movement (y: positive away from the user); adds up until the next frame.
    void scroll(Vector2 delta);
    void beginTouch(int fingerId, Vector2 position);
    void moveTouch(int fingerId, Vector2 position);
    void endTouch(int fingerId, Vector2 position);
    void endTouch(int fingerId);
    void cancelTouch(int fingerId);
    /// A value for a named axis from a device the host reads itself (a gamepad stick), -1..1; it
    /// stays until changed or cleared.
    void setAxis(const std::string& name, float value);
    void clearAxis(std::string_view name);
    /// Feeds one event now (as the window would).
    void feed(const InputEvent& event);
    /// Plays a script: its times count from the current host time.
    void play(const InputScript& script);
    [[nodiscard]] bool scriptFinished() const { return m_scriptNext >= m_script.size(); }
    /// Lets go of every key, button and finger (focus loss, pause).
    void releaseAll();

    /// The axis table ("Horizontal", "Vertical", ... by default).
    void setAxes(std::vector<InputAxis> axes);
    [[nodiscard]] const std::vector<InputAxis>& axes() const { return m_axes; }

    // --- Reading (through Input) ---------------------------------------------------------------
    [[nodiscard]] bool key(KeyCode key) const;
    [[nodiscard]] bool keyDown(KeyCode key) const;
    [[nodiscard]] bool keyUp(KeyCode key) const;
    [[nodiscard]] bool anyKey() const;
    [[nodiscard]] bool anyKeyDown() const;
    /// Largest magnitude among the table's entries of that name, the host's value and the virtual
    /// axis of that name. found is false when none of them exists.
    [[nodiscard]] float axis(std::string_view name, bool raw, bool& found) const;
    /// A table entry's positive keys, or the virtual button of that name.
    [[nodiscard]] bool button(std::string_view name, bool& found) const;
    [[nodiscard]] bool buttonDown(std::string_view name, bool& found) const;
    [[nodiscard]] bool buttonUp(std::string_view name, bool& found) const;
    [[nodiscard]] Vector2 mousePosition() const { return m_frameMouse; }
    [[nodiscard]] Vector2 mouseDelta() const { return m_frameMouseDelta; }
    [[nodiscard]] Vector2 mouseScrollDelta() const { return m_frameScroll; }
    [[nodiscard]] const std::vector<Touch>& touches() const { return m_touches; }
    /// Logs that game code asked for an axis or button nobody set up, once per name.
    void reportUnknown(std::string_view kind, std::string_view name);

    bool cursorVisible{true};
    CursorLockMode cursorLockState{CursorLockMode::None};

    // --- Virtual input (through VirtualInput) ----------------------------------------------------
    [[nodiscard]] bool virtualAxisExists(std::string_view name) const;
    bool registerVirtualAxis(const std::string& name);
    void unregisterVirtualAxis(std::string_view name);
    bool setVirtualAxis(std::string_view name, float value);
    [[nodiscard]] float virtualAxis(std::string_view name) const;
    [[nodiscard]] bool virtualButtonExists(std::string_view name) const;
    bool registerVirtualButton(const std::string& name);
    void unregisterVirtualButton(std::string_view name);
    void pressVirtualButton(const std::string& name);
    void releaseVirtualButton(const std::string& name);
    [[nodiscard]] bool virtualButton(std::string_view name) const;
    [[nodiscard]] bool virtualButtonDown(std::string_view name) const;
    [[nodiscard]] bool virtualButtonUp(std::string_view name) const;

    // --- Frame hooks -----------------------------------------------------------------------------
    void frameBegin() override;
    void beforeFixedStep() override;
    void afterFixedStep() override;
    void applicationPause(bool paused) override;

  private:
    using KeySet = std::bitset<kKeyCodeCount>;

    /// A press/release pair seen by the frame and by the fixed step, the same way for keys and
    /// virtual buttons.
    struct Edges {
        bool pendingDown{false}, pendingUp{false};
        bool frameDown{false}, frameUp{false};
        bool fixedPendingDown{false}, fixedPendingUp{false};
        bool fixedDown{false}, fixedUp{false};
    };
    struct VirtualAxisState {
        std::string name;
        float value{0};
    };
    struct VirtualButtonState {
        std::string name;
        bool held{false};
        Edges edges;
    };
    struct TouchEvent {
        InputEvent::Kind kind;
        int fingerId;
        Vector2 position;
        bool hasPosition;
    };

    void latchTouches(float dt);
    void latchAxes(float dt);
    [[nodiscard]] float entryValue(std::size_t i, bool raw) const;
    [[nodiscard]] bool inFixedStep() const;
    VirtualButtonState* findButton(std::string_view name);
    [[nodiscard]] const VirtualButtonState* findButton(std::string_view name) const;
    static void latch(Edges& e);
    static void fixedBegin(Edges& e);
    static void fixedEnd(Edges& e);

    // Keys: live state as fed, and the latched views.
    KeySet m_live, m_pendingDown, m_pendingUp;
    KeySet m_held, m_down, m_up;
    KeySet m_fixedPendingDown, m_fixedPendingUp, m_fixedDown, m_fixedUp;

    bool m_mouseKnown{false};
    Vector2 m_liveMouse{};
    Vector2 m_frameMouse{};
    Vector2 m_frameMouseDelta{};
    Vector2 m_pendingScroll{};
    Vector2 m_frameScroll{};

    std::vector<TouchEvent> m_touchEvents;
    std::vector<Touch> m_touches;

    std::vector<InputAxis> m_axes;
    std::vector<float> m_axisValue;
    std::vector<float> m_axisRaw;
    std::vector<std::pair<std::string, float>> m_hostAxes;

    std::vector<VirtualAxisState> m_virtualAxes;
    std::vector<VirtualButtonState> m_virtualButtons;

    std::vector<std::string> m_reported;

    std::vector<InputScript::Timed> m_script;
    std::size_t m_scriptNext{0};
};

} // namespace engine
