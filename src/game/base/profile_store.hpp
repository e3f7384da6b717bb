#pragma once

#include "platform/result.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kex {

/// Type a profile key holds: the type it was last written with.
enum class ProfileValueType : std::uint8_t { Int = 0, Float = 1, String = 2 };

/// One stored value; the variant index is the ProfileValueType.
using ProfileValue = std::variant<std::int32_t, float, std::string>;

[[nodiscard]] ProfileValueType typeOf(const ProfileValue& value);
/// "int", "float" or "string".
[[nodiscard]] const char* toString(ProfileValueType type);

/// One key with its value, as listed by ProfileStore::list().
struct ProfileEntry {
    std::string key;
    ProfileValue value;
};

/// How a profile file was opened.
enum class ProfileOpenStatus : std::uint8_t {
    Closed,    ///< nothing open (never opened, closed, or a missing file with createIfMissing off)
    Opened,    ///< an existing profile was opened
    Created,   ///< a new, empty profile file was created
    Recovered, ///< the file was damaged or foreign: it was set aside and a fresh profile was created
    InMemory,  ///< the file could not be used: an in-memory profile stands in; nothing will be saved
};

/// How the profile was opened, when the store can be used (or was asked to stay closed).
struct ProfileOpening {
    ProfileOpenStatus status{ProfileOpenStatus::Closed};
    /// Why the file was not used as it stood (Recovered, InMemory; Closed: why nothing was opened).
    std::string note;
    /// Where the damaged file was moved (Recovered only).
    std::filesystem::path setAsidePath;
    /// The file was found damaged or foreign (whether or not it was set aside).
    bool damaged{false};
};

/// What open() did: how the profile was opened, or why no profile could be used at all (the file could
/// not be used and no stand-in was allowed; the store stays closed).
using ProfileOpenResult = engine::Result<ProfileOpening>;

/// Choices for open(); the defaults are what the game needs, the profile tool turns them off.
struct ProfileOpenOptions {
    /// A damaged or foreign file is moved aside and a fresh profile begins.
    bool setAsideDamaged{true};
    /// When the file cannot be used at all, an in-memory profile stands in so the game still runs.
    bool fallbackToMemory{true};
    /// A missing file (and its folders) is created; when off, a missing file leaves the store Closed.
    bool createIfMissing{true};
    /// Problems go to engine::Log::error; a tool that reports them itself turns this off.
    bool logErrors{true};
    /// Opens for reading only (the profile tool's list and get): nothing is created, moved aside,
    /// upgraded or written, so a profile on a read-only file or folder can still be read; writes fail.
    bool readOnly{false};
    /// How long a write waits for another process (the profile tool) holding the file's write lock.
    int busyTimeoutMs{2000};
};

/// Outcome of a write, delete or clear.
enum class ProfileWriteStatus : std::uint8_t {
    Done,   ///< committed to the file (durable) or to the in-memory stand-in
    Absent, ///< deleteKey only: the key did not exist
    Failed, ///< nothing changed; error says why
};

struct ProfileWriteResult {
    ProfileWriteStatus status{ProfileWriteStatus::Done};
    std::string error;
};

/// The persistent key-value store that holds everything the game keeps between runs.
///
/// Each key (case-sensitive) holds one 32-bit int, 32-bit float or string: the type it was last written
/// with. A read of an absent key, or of a key of another type, yields the caller's fallback. Every write
/// is committed to the file before the call returns, so a process killed at any moment loses no write
/// that had returned. A damaged file is set aside and a fresh profile begins; if no file can be used at
/// all an in-memory profile stands in. Main thread only.
class ProfileStore {
  public:
    /// A closed store: reads yield fallbacks, writes fail until open() succeeds.
    ProfileStore();
    /// Opens path at once; see open().
    explicit ProfileStore(const std::filesystem::path& path, const ProfileOpenOptions& options = {});
    ~ProfileStore();
    ProfileStore(const ProfileStore&) = delete;
    ProfileStore& operator=(const ProfileStore&) = delete;
    ProfileStore(ProfileStore&&) = delete;
    ProfileStore& operator=(ProfileStore&&) = delete;

    /// Closes what is open and opens the profile at path, creating folders as needed.
    /// The result stays readable through openResult() until the next open or close.
    const ProfileOpenResult& open(const std::filesystem::path& path, const ProfileOpenOptions& options = {});
    void close();

    /// "$XDG_DATA_HOME/kexcity/profile.db", or "~/.local/share/kexcity/profile.db" when that is unset.
    [[nodiscard]] static std::filesystem::path defaultPath();
    /// The process-wide store the game uses; opened on first use at the instance path.
    [[nodiscard]] static ProfileStore& instance();
    /// Points the process-wide store at path (tests, tools); reopens it there if it is already open.
    static void setInstancePath(const std::filesystem::path& path);
    /// Where the process-wide store lives: the path set above, else defaultPath().
    [[nodiscard]] static std::filesystem::path instancePath();

    [[nodiscard]] std::int32_t readInt(std::string_view key, std::int32_t fallback = 0);
    void writeInt(std::string_view key, std::int32_t value);
    [[nodiscard]] float readFloat(std::string_view key, float fallback = 0.0f);
    void writeFloat(std::string_view key, float value);
    [[nodiscard]] std::string readString(std::string_view key, std::string_view fallback = "");
    void writeString(std::string_view key, std::string_view value);
    /// True when the key exists with any type.
    [[nodiscard]] bool hasKey(std::string_view key);
    /// Deletes every key.
    ProfileWriteResult clearAll();

    /// The key's value with its type, or nothing when absent.
    [[nodiscard]] std::optional<ProfileValue> value(std::string_view key);
    /// Writes value under key (the typed writers go through here).
    ProfileWriteResult write(std::string_view key, const ProfileValue& value);
    /// Writes every entry in one transaction: all of them are committed (durably) or none is. A key
    /// given twice keeps its last value.
    ProfileWriteResult writeBatch(std::span<const ProfileEntry> entries);
    /// Removes the key; Absent when it did not exist.
    ProfileWriteResult deleteKey(std::string_view key);
    /// Every entry, sorted by key (byte order).
    [[nodiscard]] std::vector<ProfileEntry> list();

    [[nodiscard]] bool isOpen() const;
    /// True when writes go to a file (not to the in-memory stand-in, not closed).
    [[nodiscard]] bool isPersistent() const;
    [[nodiscard]] const ProfileOpenResult& openResult() const { return m_openResult; }
    /// The last open found the file damaged or foreign (whether or not it was set aside).
    [[nodiscard]] bool foundDamaged() const { return m_foundDamaged; }
    /// The file in use (empty when closed or in memory).
    [[nodiscard]] const std::filesystem::path& path() const { return m_path; }

  private:
    struct Impl;
    /// What an attempt to open did, failure included.
    struct Outcome {
        ProfileOpenStatus status{ProfileOpenStatus::Closed};
        std::string reason;
        std::filesystem::path setAsidePath;
        bool damaged{false};
        bool failed{false};
    };

    Outcome openFile(const std::filesystem::path& path, const ProfileOpenOptions& options,
                     bool afterSetAside);
    Outcome openMemory(std::string reason, const ProfileOpenOptions& options);
    Outcome openForReading(std::unique_ptr<Impl> impl, const std::filesystem::path& path, bool empty,
                           std::int64_t version, const ProfileOpenOptions& options);
    const ProfileValue* find(std::string_view key);
    void remember(std::string_view key, const ProfileValue& value);
    void logError(const std::string& text) const;

    std::unique_ptr<Impl> m_impl;
    std::filesystem::path m_path;
    ProfileOpenResult m_openResult{ProfileOpening{}};
    bool m_foundDamaged{false};
    bool m_logErrors{true};
};

} // namespace kex
