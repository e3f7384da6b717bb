#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A named way of drawing, found by name as game code asks for it. The drawing host maps each name
/// to its own program; headless a shader is only its name.
class Shader {
  public:
    explicit Shader(std::string name) : m_name(std::move(name)) {}

    [[nodiscard]] const std::string& name() const { return m_name; }

    /// The shader of that name (the same object on every call); nullptr with a warning when no
    /// shader of that name exists.
    [[nodiscard]] static std::shared_ptr<Shader> find(std::string_view name);
    /// Makes a name findable (content may bring its own shaders).
    static void add(std::string_view name);
    /// Every findable name, built-in ones first.
    [[nodiscard]] static std::vector<std::string> names();

  private:
    std::string m_name;
};

} // namespace engine
