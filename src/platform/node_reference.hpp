#pragma once

#include "platform/fwd.hpp"
#include "platform/object.hpp"

#include <span>
#include <string>
#include <string_view>

namespace engine {

/// A setting that names another object by path, so scene and model files can point one part at another
/// (a landing gear at its wheel, a vehicle at its seat). The path is "/"-separated names: relative to the
/// object of the component holding the setting ("Wheel", "../Door/Seat"; "." is the object itself), or,
/// starting with "/", from the roots of that object's scene ("/Car/Seat"). The target is found when the
/// scene or model finishes building; until then, and when the path finds nothing, it reads as null.
/// Code may also point it straight at an object (set()); a destroyed target reads as null.
class NodeReference {
  public:
    NodeReference() = default;
    explicit NodeReference(std::string path) : m_path(std::move(path)) {}

    [[nodiscard]] const std::string& path() const { return m_path; }
    /// A new path: the target is found again at the next resolution.
    void setPath(std::string path);
    /// Points at target directly (no path is searched for it later).
    void set(GameObject* target);

    [[nodiscard]] GameObject* get() const { return m_target.get(); }
    [[nodiscard]] explicit operator bool() const { return m_target.alive(); }
    /// True once a resolution has searched the path (found or not).
    [[nodiscard]] bool searched() const { return m_searched; }

    /// Searches the path from component's object, once per path; true when the target is set. The first
    /// failed search of a path writes one warning naming it.
    bool resolve(const Component& component, std::string_view settingName);

    /// The object path names from `from` (see the class comment); nullptr when it finds nothing.
    [[nodiscard]] static GameObject* find(const GameObject& from, std::string_view path);

  private:
    std::string m_path;
    Ref<GameObject> m_target;
    bool m_searched{false};
};

/// Resolves every node reference (single ones and lists, also inside records) of every component of
/// objects; a reference already searched is left as it is. Scenes and model imports call it when they
/// finish building.
void resolveNodeReferences(std::span<GameObject* const> objects);

} // namespace engine
