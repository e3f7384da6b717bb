/*
 * Keeps game objects in scenes and swaps the active scene for another. Load requests are normally
 * only recorded; the per-frame update runs the chosen builder into a sleeping scene, resolves
 * references between its objects, then destroys the old active scene and wakes the new one. A
 * second, surviving scene stays out of that swap, so objects adopted into it outlive loads. Scenes
 * own their objects through lists in which a released object leaves a null slot until compact()
 * closes it. One order counter spans all scenes, so an object that changes scene gets a new, later
 * place.
 */
#include "platform/scene.hpp"

#include "platform/assert.hpp"
#include "platform/component_index.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/node_reference.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"

#include <algorithm>
#include <cctype>

namespace engine {

Scene::Scene(std::string name, int buildIndex) : m_name(std::move(name)), m_buildIndex(buildIndex) {}

Scene::~Scene() {
    // Objects before extensions: colliders leave the physics world before it goes.
    for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it) {
        // Reset in place, newest first, so the list keeps its size while destructors run; one that
        // asks for the scene's objects meets null slots, which objects() skips.
        it->reset();
    }
    m_objects.clear();
    m_extensions.clear();
}

std::vector<GameObject*> Scene::objects() const {
    std::vector<GameObject*> out;
    out.reserve(m_objects.size());
    for (const auto& o : m_objects) {
        if (o) {
            out.push_back(o.get());
        }
    }
    return out;
}

// Returns a snapshot, so callers such as destroyAll() can change the object list while walking the
// result.
std::vector<GameObject*> Scene::rootObjects() const {
    std::vector<GameObject*> out;
    for (const auto& o : m_objects) {
        if (o && o->parentObject() == nullptr) {
            out.push_back(o.get());
        }
    }
    return out;
}

// Indexing and rereading the size keep the loop valid if a step appends an extension, which is
// then stepped in the same pass.
void Scene::stepExtensions(float dt) {
    for (std::size_t i = 0; i < m_extensions.size(); ++i) {
        m_extensions[i].second->fixedStep(dt);
    }
}

namespace {
// One count for every scene, so an object's place in its scene is also a place among all objects.
std::uint64_t g_sceneOrder = 0;
} // namespace

GameObject& Scene::createObject(std::string name) {
    m_objects.push_back(std::unique_ptr<GameObject>(new GameObject(std::move(name), this)));
    m_objects.back()->m_sceneOrder = ++g_sceneOrder;
    return *m_objects.back();
}

// Hands ownership to the caller and leaves a null slot, so the other objects keep their positions
// until compact() runs. Returns null if this scene does not own the object.
std::unique_ptr<GameObject> Scene::release(GameObject& go) {
    for (auto& o : m_objects) {
        if (o.get() == &go) {
            std::unique_ptr<GameObject> out = std::move(o);
            m_holes = true;
            return out;
        }
    }
    return nullptr;
}

// The flag makes the call cheap enough for every frame; the order of the remaining objects is
// kept.
void Scene::compact() {
    if (!m_holes) {
        return;
    }
    m_holes = false;
    m_objects.erase(std::remove(m_objects.begin(), m_objects.end(), nullptr), m_objects.end());
}

// Collects the subtree breadth first, with the list growing as it is read: a root with children 1
// and 2, where 1 has child 3, gives root, 1, 2, 3. Parents therefore get lower order numbers than
// their children.
void Scene::adopt(GameObject& go) {
    std::vector<GameObject*> subtree{&go};
    for (std::size_t i = 0; i < subtree.size(); ++i) {
        for (int c = 0; c < subtree[i]->childCount(); ++c) {
            subtree.push_back(subtree[i]->child(c));
        }
    }
    bool moved = false;
    for (GameObject* g : subtree) {
        // Objects already here keep their order number, so adopting the same object twice changes
        // nothing.
        if (g->m_scene == this || g->m_scene == nullptr) {
            continue;
        }
        std::unique_ptr<GameObject> owned = g->m_scene->release(*g);
        g->m_scene->compact();
        g->m_scene = this;
        // Null means the old scene's list no longer owned the object; then only its scene pointer
        // changes and no ownership is taken.
        if (owned) {
            g->m_sceneOrder = ++g_sceneOrder;
            m_objects.push_back(std::move(owned));
            moved = true;
        }
    }
    if (moved) {
        // The type lists are told once, after the whole subtree has its new order numbers.
        if (Runtime* rt = Runtime::current()) {
            rt->componentIndex().reordered();
        }
    }
}

// With no live runtime nothing is destroyed here, and the objects are left to the scene's
// destructor.
void Scene::destroyAll() {
    Runtime* rt = Runtime::current();
    for (GameObject* root : rootObjects()) {
        if (rt != nullptr) {
            rt->destroyNow(*root);
        }
    }
    compact();
}

SceneManager::SceneManager(Runtime& runtime)
    : m_runtime(runtime), m_active(std::make_unique<Scene>("Untitled", -1)),
      m_surviving(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {}

SceneManager::~SceneManager() {
    m_async.clear();
    // Both scenes are emptied before either is freed, so code run by destruction in one can still
    // reach the other.
    if (m_active) {
        m_active->destroyAll();
    }
    if (m_surviving) {
        m_surviving->destroyAll();
    }
    m_active.reset();
    m_surviving.reset();
}

int SceneManager::addToBuild(std::string name, Builder builder) {
    m_build.push_back({std::move(name), std::move(builder)});
    return static_cast<int>(m_build.size()) - 1;
}

void SceneManager::clearBuild() {
    m_build.clear();
}

namespace {
void reportNotInBuild(std::string_view name) {
    Log::error("Scene '" + std::string(name) +
               "' couldn't be loaded because it has not been added to the build settings");
}
void reportNotInBuild(int index) {
    Log::error("Scene with build index " + std::to_string(index) +
               " couldn't be loaded because it has not been added to the build settings");
}
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    // The size test comes first because this form of std::equal does not check the end of b. The
    // casts matter because std::tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}
} // namespace

// Duplicate names are allowed in the build list; the first match wins.
int SceneManager::buildIndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < m_build.size(); ++i) {
        if (equalsIgnoreCase(m_build[i].name, name)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void SceneManager::loadScene(std::string_view name) {
    const int index = buildIndexOf(name);
    if (index < 0) {
        reportNotInBuild(name);
        return;
    }
    // Only the last request before the next update counts: asking for 2 and then 5 builds just 5.
    // A request that fails the lookup leaves an earlier one in place.
    m_pendingSync = index;
}

void SceneManager::loadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
        reportNotInBuild(buildIndex);
        return;
    }
    m_pendingSync = buildIndex;
}

std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(std::string_view name) {
    const int index = buildIndexOf(name);
    if (index < 0) {
        reportNotInBuild(name);
        return nullptr;
    }
    return loadSceneAsync(index);
}

std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
        reportNotInBuild(buildIndex);
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    // The queue and the caller share the operation, so the caller can follow progress or hold back
    // activation. Nothing is built until update() runs.
    m_async.push_back(PendingAsync{buildIndex, op, nullptr, 0.0f});
    return op;
}

// Replaces the active scene before returning, so pointers to objects of the old one must not be
// used afterwards.
void SceneManager::loadSceneImmediate(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
        reportNotInBuild(buildIndex);
        return;
    }
    activate(build(buildIndex));
}

Scene& SceneManager::activeScene() {
    return *m_active;
}

// While a builder runs, new objects go to the scene being built instead of the one still being
// played.
Scene* SceneManager::creationTarget() {
    return m_building != nullptr ? m_building : m_active.get();
}

std::vector<Scene*> SceneManager::loadedScenes() {
    return {m_active.get(), m_surviving.get()};
}

void SceneManager::dontDestroyOnLoad(GameObject& go) {
    // Adopting a child would move it to the surviving scene while its parent stayed in the old
    // one.
    if (go.parentObject() != nullptr) {
        Log::warning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
        return;
    }
    m_surviving->adopt(go);
}

int SceneManager::addSceneLoadedListener(std::function<void(Scene&)> listener) {
    const int id = m_nextListener++;
    m_loadedListeners.emplace_back(id, std::move(listener));
    return id;
}

void SceneManager::removeSceneLoadedListener(int id) {
    m_loadedListeners.erase(std::remove_if(m_loadedListeners.begin(), m_loadedListeners.end(),
                                           [id](const auto& l) { return l.first == id; }),
                            m_loadedListeners.end());
}

std::unique_ptr<Scene> SceneManager::build(int index) {
    // Callers check the index against the build list before they get here.
    if (!KEX_ASSERT(index >= 0 && index < sceneCountInBuildSettings(), "scene build index out of range")) {
        return std::make_unique<Scene>("Untitled", -1);
    }
    auto scene = std::make_unique<Scene>(m_build[static_cast<std::size_t>(index)].name, index);
    // Built but held: objects stay asleep until the scene is activated.
    scene->m_loaded = false;
    // Saved and restored so that a build started from inside a builder returns to the outer scene.
    Scene* previous = m_building;
    m_building = scene.get();
    // An entry without a builder gives an empty scene; calling an empty std::function would throw.
    if (m_build[static_cast<std::size_t>(index)].builder) {
        m_build[static_cast<std::size_t>(index)].builder(*scene);
    }
    m_building = previous;
    // Every object exists now, so references between them can be found before anything wakes.
    const std::vector<GameObject*> objects = scene->objects();
    resolveNodeReferences(objects);
    return scene;
}

void SceneManager::activate(std::unique_ptr<Scene> scene) {
    if (m_active) {
        m_active->destroyAll();
    }
    m_active = std::move(scene);
    m_active->m_loaded = true;
    // Set before anything wakes, so awake code already sees a time since level load of zero.
    m_runtime.time().levelLoadTime = m_runtime.time().time;
    std::vector<GameObject*> objects = m_active->objects();
    // Held as Refs because waking one object can destroy others further down the list.
    std::vector<Ref<GameObject>> refs(objects.begin(), objects.end());
    // A separate pass clears every hold before the first object wakes, so awake code never meets a
    // neighbour still marked as pending.
    for (const Ref<GameObject>& r : refs) {
        if (GameObject* g = r.get()) {
            g->m_pendingActivation = false;
        }
    }
    for (const Ref<GameObject>& r : refs) {
        if (GameObject* g = r.get()) {
            g->refreshActiveInHierarchy(true);
        }
    }
    m_active->compact();
    for (auto& [k, e] : m_active->m_extensions) {
        e->activated();
    }
    // Iterates a copy, so listeners may add or remove listeners; such changes take effect from the
    // next load.
    const auto listeners = m_loadedListeners;
    for (const auto& [id, fn] : listeners) {
        fn(*m_active);
    }
}

void SceneManager::update(float realDelta) {
    m_active->compact();
    m_surviving->compact();
    if (m_pendingSync >= 0) {
        // Cleared before building, so a load requested by the builder or by waking objects stays
        // pending for the next frame.
        const int index = std::exchange(m_pendingSync, -1);
        activate(build(index));
    }
    // Loads asked for during this pass (a builder chaining a load) start next frame, so a chain
    // advances one build a frame and never spins inside one.
    const std::size_t requested = m_async.size();
    for (std::size_t i = 0; i < requested && i < m_async.size();) {
        if (!m_async[i].scene) {
            // The builder may request loads and grow the list: hold no reference into it across the
            // build, and find the entry again by index afterwards (the list only grows at its end).
            std::unique_ptr<Scene> built = build(m_async[i].index);
            m_async[i].scene = std::move(built);
        } else {
            // The frame that builds the scene adds no time; counting starts with the following
            // update.
            m_async[i].elapsed += realDelta;
        }
        PendingAsync& p = m_async[i];
        if (m_asyncLoadSeconds <= 0.0f || p.elapsed >= m_asyncLoadSeconds) {
            p.op->progress = 0.9f;
        } else {
            // Progress climbs to 0.9 and waits there for activation. With a load time of 2 s and
            // 0.5 s elapsed it is 0.9 * 0.25 = 0.225; a load time of zero or less reaches 0.9 in
            // the frame of the build.
            p.op->progress = 0.9f * (p.elapsed / m_asyncLoadSeconds);
        }
        if (p.op->progress >= 0.9f && p.op->allowSceneActivation) {
            // The scene and operation are taken out before the erase, which invalidates p, and the
            // entry is gone before activation runs game code that may queue more loads.
            std::unique_ptr<Scene> ready = std::move(p.scene);
            std::shared_ptr<AsyncOperation> op = p.op;
            m_async.erase(m_async.begin() + static_cast<std::ptrdiff_t>(i));
            activate(std::move(ready));
            // Completion is reported last, so whoever sees isDone finds the new scene awake and
            // its listeners already called.
            op->progress = 1.0f;
            op->isDone = true;
            // Activation replaced the scene; later loads continue next frame.
            break;
        }
        ++i;
    }
}

namespace {
/// The live runtime's scenes for the static entry points; nullptr (after an assert) without one.
SceneManager* liveScenes() {
    Runtime* rt = Runtime::current();
    if (!KEX_ASSERT(rt != nullptr, "scene call with no running engine")) {
        return nullptr;
    }
    return &rt->scenes();
}
} // namespace

void SceneManager::LoadScene(std::string_view name) {
    if (SceneManager* scenes = liveScenes()) {
        scenes->loadScene(name);
    }
}
void SceneManager::LoadScene(int buildIndex) {
    if (SceneManager* scenes = liveScenes()) {
        scenes->loadScene(buildIndex);
    }
}
// Null means either no running engine or a scene missing from the build list, so callers must
// check the result.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    SceneManager* scenes = liveScenes();
    return scenes != nullptr ? scenes->loadSceneAsync(name) : nullptr;
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    SceneManager* scenes = liveScenes();
    return scenes != nullptr ? scenes->loadSceneAsync(buildIndex) : nullptr;
}
Scene* SceneManager::GetActiveScene() {
    // Asks the runtime directly, so having no engine gives null without the assert that
    // liveScenes() raises.
    Runtime* rt = Runtime::current();
    return rt != nullptr ? &rt->scenes().activeScene() : nullptr;
}

void dontDestroyOnLoad(GameObject& go) {
    if (SceneManager* scenes = liveScenes()) {
        scenes->dontDestroyOnLoad(go);
    }
}

} // namespace engine
