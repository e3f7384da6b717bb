#pragma once

#include "platform/component_index.hpp"
#include "platform/coroutine.hpp"
#include "platform/fwd.hpp"
#include "platform/object.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

/// The clocks of the running game. Game time is scaled by timeScale; "real" time is the sum of
/// the unscaled frame times the host passed in, so headless runs are deterministic.
struct TimeState {
    double time{0};     ///< game time since start (fixed time inside a fixed step)
    float deltaTime{0}; ///< this frame's scaled time (the fixed step inside one)
    float fixedDeltaTime{0.02f};
    float timeScale{1};
    float maximumDeltaTime{1.0f / 3.0f}; ///< longest host frame counted, s (before the time scale)
    /// Most fixed steps one frame runs, counted after the time scale (at least 1). Game time a frame
    /// would need beyond them is dropped, from the fixed clock and the frame clock alike, so a slow
    /// frame under fast-forward cannot make the next one slower still.
    int maximumFixedStepsPerFrame{8};
    double unscaledTime{0};
    float unscaledDeltaTime{0};
    double realtimeSinceStartup{0};
    double levelLoadTime{0}; ///< game time when the active scene was activated
    double fixedTime{0};
    std::uint64_t frameCount{0};
    bool inFixedTimeStep{false};
    double frameTime{0}; ///< game time of the current frame (outside fixed steps)
    float frameDeltaTime{0};

    [[nodiscard]] double timeSinceLevelLoad() const { return time - levelLoadTime; }
};

/// A runtime-wide service hooked into the frame (input, interface, tweens, audio, downloads).
class RuntimeSystem {
  public:
    virtual ~RuntimeSystem() = default;
    virtual void frameBegin() {}
    virtual void beforeFixedStep() {}
    virtual void afterFixedStep() {}
    virtual void inputPhase() {}
    /// After update, delayed calls and step sequences, before any lateUpdate (movers of the frame's
    /// scripts run here, so late scripts read what they computed).
    virtual void beforeLateUpdate() {}
    /// After every lateUpdate.
    virtual void lateUpdatePhase() {}
    virtual void drawPhase() {}
    virtual void endOfFramePhase() {}
    virtual void applicationPause(bool /*paused*/) {}
    /// After every behaviour has seen the pause or resume (flushes go here).
    virtual void afterApplicationPause(bool /*paused*/) {}
    virtual void applicationQuit() {}
};

namespace detail {
struct CoroutineTask {
    std::uint64_t id{0};
    Ref<Behaviour> owner;
    std::coroutine_handle<Coroutine::promise_type> root;
    std::coroutine_handle<Coroutine::promise_type> leaf;
    Wait wait;
    bool finished{false};
    bool failed{false};
    bool stopped{false};
    bool running{false};
};
} // namespace detail

/// The engine: owns scenes, clocks, the behaviour lists, delayed calls, step sequences and the
/// runtime systems, and runs frames. One exists at a time; tests make their own.
class Runtime {
  public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    /// The live runtime, or nullptr.
    [[nodiscard]] static Runtime* current();

    /// Runs one frame of realSeconds of host time.
    void step(float realSeconds);
    /// Runs frames of frameSeconds until at least seconds of host time have passed.
    void runFor(float seconds, float frameSeconds = 1.0f / 60.0f);
    void runFrames(int frames, float frameSeconds = 1.0f / 60.0f);

    [[nodiscard]] TimeState& time() { return m_time; }
    [[nodiscard]] const TimeState& time() const { return m_time; }
    [[nodiscard]] SceneManager& scenes() { return *m_scenes; }
    /// The type lists behind findObjectsOfType.
    [[nodiscard]] ComponentIndex& componentIndex() { return m_componentIndex; }

    /// A runtime-wide system, created on first use and kept until the runtime ends.
    template <class T> T& system() {
        const std::type_index key(typeid(T));
        for (auto& [k, s] : m_systems) {
            if (k == key) {
                return static_cast<T&>(*s);
            }
        }
        auto owned = std::make_unique<T>();
        T& ref = *owned;
        m_systems.emplace_back(key, std::move(owned));
        return ref;
    }
    template <class T> T* findSystem() {
        const std::type_index key(typeid(T));
        for (auto& [k, s] : m_systems) {
            if (k == key) {
                return static_cast<T*>(s.get());
            }
        }
        return nullptr;
    }

    /// Sends application pause/resume and quit to every behaviour and system.
    void applicationPause(bool paused);
    void applicationQuit();
    [[nodiscard]] bool quitRequested() const { return m_quitRequested; }
    void requestQuit() { m_quitRequested = true; }

  private:
    // The object model's side of the frame: game code reaches these through Object, GameObject,
    // Behaviour and ConstructionScope, which keep their rules (deferred destruction, start order).
    friend class Object;
    friend class GameObject;
    friend class Behaviour;
    friend class Scene;
    friend class ConstructionScope;

    void requestDestroy(Object& object, float delaySeconds);
    void registerBehaviour(Behaviour& b);
    void unregisterBehaviour(Behaviour& b);
    void queueStart(Behaviour& b);
    void addInvoke(Behaviour& owner, std::function<void()> fn, float delay, float repeat, std::string name);
    void cancelInvokes(const Behaviour& owner, const std::string* name);
    [[nodiscard]] bool hasInvokes(const Behaviour& owner, const std::string* name) const;
    std::uint64_t startCoroutine(Behaviour& owner, Coroutine coroutine);
    void stopCoroutine(const Behaviour& owner, std::uint64_t id);
    void stopCoroutines(const Behaviour& owner);
    /// Objects built inside a construction scope are activated together when the outermost scope
    /// closes (awake and enable run after the whole tree exists, as for scene and prefab loads).
    void beginConstruction();
    void endConstruction();
    /// True inside a construction scope (objects created now wake when it closes).
    [[nodiscard]] bool constructing() const { return m_constructionDepth > 0; }
    void noteConstructed(GameObject& go);
    /// Destroys an object now (used by scene unloads and deferred destruction).
    void destroyNow(Object& object);
    /// Runs due starts (before fixed steps and update).
    void runPendingStarts();

    struct Invoke {
        Ref<Behaviour> owner;
        std::function<void()> fn;
        double due;
        float repeat;
        std::string name;
        std::uint64_t serial;
    };
    struct DelayedDestroy {
        Ref<Object> target;
        double due;
    };

    void fixedStep();
    void runBehaviours(int phase, void (Behaviour::*fn)());
    void runInvokes();
    void runCoroutines(bool endOfFrame);
    void resumeTask(detail::CoroutineTask& task);
    void compactTasks();
    void runDestroys();
    void insertListed(Behaviour& b);
    void compactBehaviours();

    Runtime* m_previous{nullptr};
    TimeState m_time;
    // Before the scenes, so it outlives every component they hold.
    ComponentIndex m_componentIndex;
    std::unique_ptr<SceneManager> m_scenes;
    std::vector<std::pair<std::type_index, std::unique_ptr<RuntimeSystem>>> m_systems;
    // Every behaviour, and one list per phase (fixed, update, late) from which types that do not
    // use the phase drop out after their first call.
    std::vector<Behaviour*> m_behaviours;
    std::vector<Behaviour*> m_phases[3];
    bool m_phaseDirty[3]{false, false, false};
    std::vector<Behaviour*> m_behavioursAdded;
    bool m_iterating{false};
    bool m_behavioursDirty{false};
    std::vector<Ref<Behaviour>> m_startQueue;
    std::vector<Invoke> m_invokes;
    std::uint64_t m_invokeSerial{0};
    double m_nextInvokeDue{0};
    std::vector<std::unique_ptr<detail::CoroutineTask>> m_tasks;
    std::uint64_t m_taskSerial{0};
    bool m_inCoroutinePass{false};
    std::vector<Ref<Object>> m_destroyQueue;
    std::vector<DelayedDestroy> m_delayedDestroys;
    int m_constructionDepth{0};
    std::vector<Ref<GameObject>> m_constructed;
    std::uint64_t m_behaviourSerial{0};
    double m_fixedAccumulator{0};
    bool m_quitRequested{false};
    bool m_quitSent{false};
};

/// Static access to the live runtime's clocks, as game code reads them.
namespace Time {
[[nodiscard]] float time();
[[nodiscard]] float deltaTime();
[[nodiscard]] float fixedDeltaTime();
void setFixedDeltaTime(float seconds);
[[nodiscard]] float timeScale();
void setTimeScale(float scale);
[[nodiscard]] float unscaledTime();
[[nodiscard]] float unscaledDeltaTime();
[[nodiscard]] float realtimeSinceStartup();
[[nodiscard]] float timeSinceLevelLoad();
[[nodiscard]] std::uint64_t frameCount();
[[nodiscard]] bool inFixedTimeStep();
} // namespace Time

/// RAII construction scope (see Runtime::beginConstruction).
class ConstructionScope {
  public:
    ConstructionScope();
    ~ConstructionScope();
    ConstructionScope(const ConstructionScope&) = delete;
    ConstructionScope& operator=(const ConstructionScope&) = delete;

  private:
    Runtime* m_runtime;
};

} // namespace engine
