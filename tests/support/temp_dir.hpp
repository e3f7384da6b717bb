#pragma once

#include <filesystem>
#include <string_view>

namespace kex::test {

/// A new, uniquely named folder under the system temporary folder; removed with its contents.
class TempDir {
  public:
    explicit TempDir(std::string_view tag = "kex");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return m_path; }
    [[nodiscard]] std::filesystem::path operator/(std::string_view name) const { return m_path / name; }

  private:
    std::filesystem::path m_path;
};

/// Points the process-wide profile store at a throwaway file so that no test reads or writes the
/// player's own profile. The test main calls it before any test runs.
void isolateProfileStore();

} // namespace kex::test
