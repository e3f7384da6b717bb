/*
 * Creates uniquely named temporary folders, deletes them on destruction, and keeps one for the
 * whole process to hold the profile store's file.
 */
#include "support/temp_dir.hpp"

#include "game/base/profile_store.hpp"

#include <random>
#include <string>
#include <system_error>
#include <unistd.h>

namespace kex::test {

TempDir::TempDir(std::string_view tag) {
    static unsigned counter = 0;
    std::random_device random;
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (;;) {
        const std::string name = std::string(tag) + "-" + std::to_string(getpid()) + "-" +
                                 std::to_string(++counter) + "-" + std::to_string(random());
        std::error_code ec;
        // Returns false when the folder already exists, so a folder is never shared; the next pass
        // tries a new name.
        if (std::filesystem::create_directory(base / name, ec)) {
            m_path = base / name;
            return;
        }
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload reports failure without throwing a filesystem error out of the
    // destructor.
    std::filesystem::remove_all(m_path, ec);
}

void isolateProfileStore() {
    // Outlives the process-wide store, which is created later and so destroyed first.
    static const TempDir dir("kex-test-profile");
    ProfileStore::setInstancePath(dir / "profile.db");
}

} // namespace kex::test
