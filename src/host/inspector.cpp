/*
 * Draws a debug overlay with ImGui on top of the frame and feeds edits straight into the live
 * engine objects. Events reach handleEvent() first, which passes them to ImGui while the overlay
 * is visible and tells the caller whether to keep them from the game. Each draw() rebuilds the
 * windows from the current engine state; the scene tree sets the selected id, and the component
 * window looks that id up again. Log lines arrive separately through a sink registered for the
 * inspector's lifetime. Construction needs a live SDL window and GL context, and destruction must
 * come before those go away.
 */
#include "host/inspector.hpp"

#include "host/gl.hpp"

#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/registry.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"
#include "platform/transform.hpp"

#include <SDL.h>

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <functional>
#include <imgui.h>
#include <imgui_stdlib.h>

namespace host {

namespace {

// Upper bound on the lines kept for the log window; the oldest one is dropped when a new line
// exceeds it.
constexpr std::size_t kLogLines = 400;

/// Shows a component's settings as ImGui widgets, writing edits straight back through fields().
class FieldEditor final : public engine::FieldVisitor {
  public:
    void field(std::string_view name, bool& v) override { ImGui::Checkbox(label(name), &v); }
    void field(std::string_view name, int& v) override { ImGui::DragInt(label(name), &v); }
    void field(std::string_view name, float& v) override { ImGui::DragFloat(label(name), &v, 0.01f); }
    void field(std::string_view name, double& v) override { ImGui::InputDouble(label(name), &v); }
    void field(std::string_view name, std::string& v) override { ImGui::InputText(label(name), &v); }
    void field(std::string_view name, engine::Vector2& v) override {
        // The widget edits consecutive floats starting at x, so this depends on the vector's
        // components lying next to each other in memory; the three-component and colour editors
        // rely on the same.
        ImGui::DragFloat2(label(name), &v.x, 0.01f);
    }
    void field(std::string_view name, engine::Vector3& v) override {
        ImGui::DragFloat3(label(name), &v.x, 0.01f);
    }
    void field(std::string_view name, engine::Quaternion& v) override {
        // A rotation is edited as Euler angles in a local copy. It is converted back only when the
        // drag reports a change, so merely displaying it does not put the quaternion through a
        // conversion.
        engine::Vector3 e = v.eulerAngles();
        if (ImGui::DragFloat3(label(name), &e.x, 0.5f)) {
            v = engine::Quaternion::euler(e);
        }
    }
    void field(std::string_view name, engine::Color& v) override { ImGui::ColorEdit4(label(name), &v.r); }
    void field(std::string_view name, engine::EnumField& v) override {
        // A value outside the list of names is shown as "?" and stays as it is until the user
        // picks an entry.
        const std::string current = v.value >= 0 && static_cast<std::size_t>(v.value) < v.names.size()
                                        ? std::string(v.names[static_cast<std::size_t>(v.value)])
                                        : std::string("?");
        if (ImGui::BeginCombo(label(name), current.c_str())) {
            for (std::size_t i = 0; i < v.names.size(); ++i) {
                const std::string item(v.names[i]);
                if (ImGui::Selectable(item.c_str(), static_cast<int>(i) == v.value)) {
                    v.value = static_cast<int>(i);
                }
            }
            // ImGui wants EndCombo only after a BeginCombo that returned true, and the same
            // pairing holds for TreeNode and TreePop below.
            ImGui::EndCombo();
        }
    }
    void field(std::string_view name, std::vector<float>& v) override {
        // Lists and object references are shown as text only, so these overloads leave the
        // component unchanged.
        ImGui::Text("%s: %zu numbers", std::string(name).c_str(), v.size());
    }
    void field(std::string_view name, std::vector<std::string>& v) override {
        std::string joined;
        for (const std::string& s : v) {
            // The separator goes in only once something has been joined, so "a" and "b" become "a,
            // b".
            joined += (joined.empty() ? "" : ", ") + s;
        }
        ImGui::Text("%s: [%s]", std::string(name).c_str(), joined.c_str());
    }
    void field(std::string_view name, engine::NodeReference&) override {
        ImGui::Text("%s: (object reference)", std::string(name).c_str());
    }
    void field(std::string_view name, std::vector<engine::NodeReference>& v) override {
        ImGui::Text("%s: %zu object references", std::string(name).c_str(), v.size());
    }
    void record(std::string_view name, const std::function<void(engine::FieldVisitor&)>& members) override {
        if (ImGui::TreeNode(label(name))) {
            // The nested members go through this same visitor, so records inside records unfold to
            // any depth.
            members(*this);
            ImGui::TreePop();
        }
    }

  private:
    // ImGui needs zero-terminated text, which a string_view does not promise. The pointer refers
    // to one shared buffer and holds only until the next label() call, so it must be used at once.
    const char* label(std::string_view name) {
        m_label.assign(name);
        return m_label.c_str();
    }
    std::string m_label;
};

// Draws one object's row and calls itself for the children while the row is open. A click writes
// the id and name through the two references, which are the inspector's own selection.
void treeNode(engine::GameObject& go, std::uint64_t& selected, std::string& selectedName) {
    // Every row uses the same widget names "##active" and "node", so the instance id has to
    // separate them. The mask keeps the low 31 bits, which fit a non-negative int.
    ImGui::PushID(static_cast<int>(go.instanceId() & 0x7fffffff));
    bool active = go.activeSelf();
    if (ImGui::Checkbox("##active", &active)) {
        go.setActive(active);
    }
    ImGui::SameLine();
    // With OpenOnArrow a click on the text selects the object without unfolding it; only the arrow
    // opens the row.
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (go.childCount() == 0) {
        flags |= ImGuiTreeNodeFlags_Leaf;
    }
    if (go.instanceId() == selected) {
        flags |= ImGuiTreeNodeFlags_Selected;
    }
    const bool open = ImGui::TreeNodeEx("node", flags, "%s  [%s, layer %d]", go.name().c_str(),
                                        go.tag().c_str(), go.layer());
    if (ImGui::IsItemClicked()) {
        selected = go.instanceId();
        selectedName = go.name();
    }
    if (open) {
        for (int i = 0, n = go.childCount(); i < n; ++i) {
            if (engine::GameObject* child = go.child(i)) {
                treeNode(*child, selected, selectedName);
            }
        }
        ImGui::TreePop();
    }
    ImGui::PopID();
}

// Searches the loaded scenes in turn and skips objects being destroyed, so a selection whose
// object is gone gives nullptr rather than a stale pointer.
engine::GameObject* findById(engine::Runtime& runtime, std::uint64_t id) {
    for (engine::Scene* scene : runtime.scenes().loadedScenes()) {
        for (engine::GameObject* go : scene->objects()) {
            if (go->instanceId() == id && !go->isDestroying()) {
                return go;
            }
        }
    }
    return nullptr;
}

} // namespace

Inspector::Inspector(SDL_Window* window, void* glContext) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Nothing of the inspector's layout is written to disk.
    io.IniFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(window, glContext);
    ImGui_ImplOpenGL3_Init("#version 330 core");
    // The sink captures this, so it must be removed before the inspector dies; m_sink keeps the
    // handle for that.
    m_sink = engine::Log::addSink([this](const engine::LogEntry& e) {
        m_log.push_back(std::string("[") + engine::toString(e.level) + "] " + e.text);
        if (m_log.size() > kLogLines) {
            m_log.pop_front();
        }
    });
}

Inspector::~Inspector() {
    // The sink goes first, so no log entry can reach m_log once teardown has begun. Both backends
    // then shut down before the context they store their state in.
    engine::Log::removeSink(m_sink);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

void Inspector::select(const engine::GameObject& go) {
    m_selected = go.instanceId();
    m_selectedName = go.name();
}

bool Inspector::handleEvent(const SDL_Event& event) {
    // F1 works while the overlay is hidden too. Key repeats are swallowed but do not toggle, so
    // holding the key down does not make the overlay flicker.
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F1) {
        if (event.key.repeat == 0) {
            m_visible = !m_visible;
        }
        return true;
    }
    if (!m_visible) {
        return false;
    }
    ImGui_ImplSDL2_ProcessEvent(&event);
    // ImGui sees the event in any case, and its capture flags decide whether the game does. They
    // reflect the widgets as of the latest ImGui frame.
    const ImGuiIO& io = ImGui::GetIO();
    switch (event.type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
        return io.WantCaptureMouse;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
        return io.WantCaptureKeyboard;
    default:
        return false;
    }
}

void Inspector::draw(engine::Runtime* runtime, const DrawStats& stats, double frameMs) {
    // The first frame seeds the average and later ones count for 5 percent: an average of 10 ms
    // followed by a 30 ms frame gives 11. It runs before the visibility check, so the figure is
    // current when the overlay opens.
    m_frameMsAverage = m_frameMsAverage == 0.0 ? frameMs : m_frameMsAverage * 0.95 + frameMs * 0.05;
    if (!m_visible) {
        return;
    }
    // The backends must start their frames before ImGui::NewFrame(), which uses the display size
    // and input they provide. Without a runtime the log and frame windows still appear.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    if (runtime != nullptr) {
        sceneWindow(*runtime);
        componentsWindow(*runtime);
    }
    logWindow();
    frameWindow(stats, frameMs);
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void Inspector::sceneWindow(engine::Runtime& runtime) {
    // FirstUseEver makes this a starting position only, so a window the user has moved stays where
    // it was put.
    ImGui::SetNextWindowPos({10, 10}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize({340, 420}, ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Scene")) {
        for (engine::Scene* scene : runtime.scenes().loadedScenes()) {
            const std::string title =
                scene->name().empty() ? std::string("(surviving objects)") : scene->name();
            if (ImGui::CollapsingHeader(title.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
                for (engine::GameObject* go : scene->rootObjects()) {
                    if (!go->isDestroying()) {
                        treeNode(*go, m_selected, m_selectedName);
                    }
                }
            }
        }
    }
    // End() must follow Begin() even when Begin() returned false for a collapsed window, so it
    // stands outside the if.
    ImGui::End();
}

void Inspector::componentsWindow(engine::Runtime& runtime) {
    ImGui::SetNextWindowPos({360, 10}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize({380, 420}, ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Components")) {
        engine::GameObject* go = m_selected != 0 ? findById(runtime, m_selected) : nullptr;
        if (go == nullptr) {
            ImGui::TextUnformatted("Pick an object in the scene tree.");
        } else {
            ImGui::Text("%s", go->name().c_str());
            if (ImGui::CollapsingHeader("Transform", ImGuiTreeNodeFlags_DefaultOpen)) {
                engine::Transform& t = go->transform();
                // These are copies, so an edit takes effect only through the setters, unlike
                // component fields, which the editor changes in place.
                engine::Vector3 p = t.localPosition();
                engine::Vector3 r = t.localEulerAngles();
                engine::Vector3 s = t.localScale();
                if (ImGui::DragFloat3("localPosition", &p.x, 0.05f)) {
                    t.setLocalPosition(p);
                }
                if (ImGui::DragFloat3("localEulerAngles", &r.x, 0.5f)) {
                    t.setLocalEulerAngles(r);
                }
                if (ImGui::DragFloat3("localScale", &s.x, 0.01f)) {
                    t.setLocalScale(s);
                }
            }
            FieldEditor editor;
            for (const auto& component : go->components()) {
                // The component's address separates the widgets of two components that share a
                // type or field name.
                ImGui::PushID(component.get());
                const std::string type(component->typeName());
                if (ImGui::CollapsingHeader(type.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
                    if (auto* behaviour = dynamic_cast<engine::Behaviour*>(component.get())) {
                        bool enabled = behaviour->enabled();
                        if (ImGui::Checkbox("enabled", &enabled)) {
                            behaviour->setEnabled(enabled);
                        }
                    }
                    component->fields(editor);
                }
                ImGui::PopID();
            }
        }
    }
    ImGui::End();
}

void Inspector::logWindow() {
    ImGui::SetNextWindowPos({10, 440}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize({730, 200}, ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Log")) {
        for (const std::string& line : m_log) {
            ImGui::TextUnformatted(line.c_str());
        }
        // Scrolls to the newest line only if the view was already at the bottom, so a user reading
        // older lines is not pulled away.
        if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) {
            ImGui::SetScrollHereY(1.0f);
        }
    }
    ImGui::End();
}

void Inspector::frameWindow(const DrawStats& stats, double frameMs) {
    ImGui::SetNextWindowPos({750, 10}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize({250, 140}, ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Frame")) {
        ImGui::Text("frame %.2f ms (average %.2f)", frameMs, m_frameMsAverage);
        ImGui::Text("draw calls %d", stats.drawCalls);
        ImGui::Text("static batches %d", stats.batches);
        ImGui::Text("triangles %d", stats.triangles);
        ImGui::Text("culled %d", stats.culled);
        ImGui::Text("submit %.3f ms", stats.submitMs);
    }
    ImGui::End();
}

} // namespace host
