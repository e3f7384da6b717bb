#pragma once

#include "platform/fwd.hpp"
#include "platform/object.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

/// Per-scene service stepped with the fixed step (the physics world is one).
class SceneExtension {
  public:
    virtual ~SceneExtension() = default;
    /// Runs after every behaviour's fixedUpdate in a fixed step.
    virtual void fixedStep(float /*dt*/) {}
    /// The scene became active (its objects were activated).
    virtual void activated() {}
};

/// A loaded scene: the objects it owns, in creation order, and its extensions.
class Scene {
  public:
    Scene(std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    [[nodiscard]] const std::string& name() const { return m_name; }
    /// Index in the build list; -1 for the surviving-objects scene.
    [[nodiscard]] int buildIndex() const { return m_buildIndex; }
    /// False while an asynchronous load holds it back: its objects are not yet awake.
    [[nodiscard]] bool isLoaded() const { return m_loaded; }

    /// Every object of the scene (roots and children) in creation order.
    [[nodiscard]] std::vector<GameObject*> objects() const;
    [[nodiscard]] std::vector<GameObject*> rootObjects() const;

    template <class T> T& extension() {
        const std::type_index key(typeid(T));
        for (auto& [k, e] : m_extensions) {
            if (k == key) {
                return static_cast<T&>(*e);
            }
        }
        auto owned = std::make_unique<T>(*this);
        T& ref = *owned;
        m_extensions.emplace_back(key, std::move(owned));
        return ref;
    }
    template <class T> T* findExtension() {
        const std::type_index key(typeid(T));
        for (auto& [k, e] : m_extensions) {
            if (k == key) {
                return static_cast<T*>(e.get());
            }
        }
        return nullptr;
    }
    void stepExtensions(float dt);

    /// Moves an object (and its subtree) into this scene.
    void adopt(GameObject& go);

  private:
    friend class GameObject;
    friend class SceneManager;
    friend class Runtime;
    GameObject& createObject(std::string name);
    std::unique_ptr<GameObject> release(GameObject& go);
    void compact();
    void destroyAll();

    std::string m_name;
    int m_buildIndex;
    bool m_loaded{true};
    bool m_holes{false};
    std::vector<std::unique_ptr<GameObject>> m_objects;
    std::vector<std::pair<std::type_index, std::unique_ptr<SceneExtension>>> m_extensions;
};

/// Handle of a scene load in progress.
struct AsyncOperation {
    /// 0 to 0.9 while loading or held; exactly 0.9 when ready; 1 once activated.
    float progress{0};
    bool isDone{false};
    /// Activation waits until this is true.
    bool allowSceneActivation{true};
};

/// The build list and the loaded scenes.
class SceneManager {
  public:
    using Builder = std::function<void(Scene&)>;

    explicit SceneManager(Runtime& runtime);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    /// Adds a scene to the build list; returns its index (0 is the boot scene).
    int addToBuild(std::string name, Builder builder);
    void clearBuild();
    [[nodiscard]] int sceneCountInBuildSettings() const { return static_cast<int>(m_build.size()); }
    /// Build index of a name, matched without regard to case; -1 when absent.
    [[nodiscard]] int buildIndexOf(std::string_view name) const;

    /// Replaces the loaded scenes at the start of the next frame.
    void loadScene(std::string_view name);
    void loadScene(int buildIndex);
    /// Builds the scene in the background; it replaces the loaded scenes when ready and allowed.
    std::shared_ptr<AsyncOperation> loadSceneAsync(std::string_view name);
    std::shared_ptr<AsyncOperation> loadSceneAsync(int buildIndex);
    /// Loads and activates a scene now (hosts and tests starting a game).
    void loadSceneImmediate(int buildIndex);

    /// Host seconds an asynchronous load takes to reach 0.9.
    void setAsyncLoadSeconds(float seconds) { m_asyncLoadSeconds = seconds; }
    [[nodiscard]] float asyncLoadSeconds() const { return m_asyncLoadSeconds; }

    [[nodiscard]] Scene& activeScene();
    /// Where new objects go: the scene being built, else the active scene.
    [[nodiscard]] Scene* creationTarget();
    /// True while a scene's builder runs.
    [[nodiscard]] bool building() const { return m_building != nullptr; }
    /// The scene holding objects that survive scene changes.
    [[nodiscard]] Scene& survivingScene() { return *m_surviving; }
    /// Loaded scenes: the active one, then the surviving-objects scene.
    [[nodiscard]] std::vector<Scene*> loadedScenes();
    void dontDestroyOnLoad(GameObject& go);

    /// Called with the scene each time one is activated.
    int addSceneLoadedListener(std::function<void(Scene&)> listener);
    void removeSceneLoadedListener(int id);

    /// Runs due loads; called by the runtime at the start of each frame.
    void update(float realDelta);

    // Static access through the live runtime.
    static void LoadScene(std::string_view name);
    static void LoadScene(int buildIndex);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    [[nodiscard]] static Scene* GetActiveScene();

  private:
    struct Entry {
        std::string name;
        Builder builder;
    };
    struct PendingAsync {
        int index;
        std::shared_ptr<AsyncOperation> op;
        std::unique_ptr<Scene> scene;
        float elapsed{0};
    };
    std::unique_ptr<Scene> build(int index);
    void activate(std::unique_ptr<Scene> scene);

    Runtime& m_runtime;
    std::vector<Entry> m_build;
    Scene* m_building{nullptr};
    std::unique_ptr<Scene> m_active;
    std::unique_ptr<Scene> m_surviving;
    int m_pendingSync{-1};
    std::vector<PendingAsync> m_async;
    float m_asyncLoadSeconds{0.5f};
    std::vector<std::pair<int, std::function<void(Scene&)>>> m_loadedListeners;
    int m_nextListener{1};
};

/// Marks an object (a root) to survive scene changes. Its bodies and colliders stay in the surviving
/// scene's physics world and never meet the colliders of the scenes loaded after it (one world per
/// scene): nothing that must collide with a level may survive a scene change.
void dontDestroyOnLoad(GameObject& go);

} // namespace engine
