#include "game/base/profile_store.hpp"

#include "platform/log.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <map>
#include <pwd.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace kex {
namespace fs = std::filesystem;

namespace {

/// Marks the file as ours in the SQLite header ("KEXC"), so a foreign database is told apart from a profile.
constexpr int kApplicationId = 0x4B455843;
/// Bump when the layout changes and append the step that upgrades the previous version to kMigrations.
constexpr int kSchemaVersion = 1;
/// Step i upgrades a file of schema version i to version i + 1; step 0 creates the profile.
constexpr std::array<const char*, kSchemaVersion> kMigrations{
    // Floats are kept as their 32 bits in an integer: a REAL column would turn NaN into NULL and round-trip
    // through a double, and the bits are exact by construction.
    "CREATE TABLE IF NOT EXISTS entries ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL,"
    " value NOT NULL,"
    " CHECK ((type = 0 AND typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647)"
    " OR (type = 1 AND typeof(value) = 'integer' AND value BETWEEN 0 AND 4294967295)"
    " OR (type = 2 AND typeof(value) = 'text'))"
    ") WITHOUT ROWID;",
};
/// SQLite's own length limit; larger texts are refused before their size is narrowed to int.
constexpr std::size_t kMaxTextBytes = 1'000'000'000;
/// Companion files SQLite keeps beside the database; they belong to it and move with it.
constexpr std::array<const char*, 3> kCompanionSuffixes{"-wal", "-journal", "-shm"};

struct StatementDeleter {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

struct DatabaseDeleter {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Database = std::unique_ptr<sqlite3, DatabaseDeleter>;

std::string quoted(const fs::path& path) {
    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on "literal" + std::string.
    std::string out = "\"";
    out += path.string();
    out += '"';
    return out;
}

std::string sqliteError(sqlite3* db) {
    return db != nullptr ? sqlite3_errmsg(db) : "out of memory";
}

/// What the probe of an existing file found.
enum class Verdict : std::uint8_t {
    Fresh,    ///< new, zero-length or an empty SQLite database: create the schema
    Profile,  ///< one of our profiles, at schema version `version`
    Damaged,  ///< not a usable profile file: set aside
    Unusable, ///< the file may be fine but cannot be used now (locked, newer version, I/O error)
};

struct Probe {
    Verdict verdict{Verdict::Fresh};
    int version{0};
    std::string reason;
};

Probe fromError(sqlite3* db, int rc) {
    switch (rc & 0xff) {
    case SQLITE_NOTADB:
        return {Verdict::Damaged, 0, "the file is not a database"};
    case SQLITE_CORRUPT:
        return {Verdict::Damaged, 0, "the database is corrupt: " + sqliteError(db)};
    default:
        return {Verdict::Unusable, 0, sqliteError(db)};
    }
}

/// Runs a query whose first column of the first row is an integer.
int queryInt(sqlite3* db, const char* sql, std::int64_t& out) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    const Statement stmt(raw);
    if (rc != SQLITE_OK) {
        return rc;
    }
    rc = sqlite3_step(raw);
    if (rc == SQLITE_ROW) {
        out = sqlite3_column_int64(raw, 0);
        return SQLITE_OK;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

/// Decides, reading only, whether the open file is a profile; nothing is written to it.
Probe probe(sqlite3* db) {
    std::int64_t pages = 0;
    if (const int rc = queryInt(db, "PRAGMA page_count", pages); rc != SQLITE_OK) {
        return fromError(db, rc);
    }
    if (pages == 0) {
        return {Verdict::Fresh, 0, {}};
    }
    std::int64_t appId = 0;
    std::int64_t version = 0;
    std::int64_t objects = 0;
    for (auto [sql, out] :
         {std::pair{"PRAGMA application_id", &appId}, std::pair{"PRAGMA user_version", &version},
          std::pair{"SELECT count(*) FROM sqlite_schema", &objects}}) {
        if (const int rc = queryInt(db, sql, *out); rc != SQLITE_OK) {
            return fromError(db, rc);
        }
    }
    if (appId == 0 && version == 0 && objects == 0) {
        return {Verdict::Fresh, 0, {}}; // an empty database: nothing to lose by adopting it
    }
    if (appId != kApplicationId) {
        return {Verdict::Damaged, 0, "the file is a database but not a game profile"};
    }
    if (version > kSchemaVersion) {
        return {Verdict::Unusable, 0,
                "the profile was written by a newer version of the game (schema " + std::to_string(version) +
                    ")"};
    }
    if (version < 1) {
        return {Verdict::Damaged, 0, "the profile has no schema version"};
    }

    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info('entries') ORDER BY cid", -1, &raw,
                                nullptr);
    Statement columns(raw);
    if (rc != SQLITE_OK) {
        return fromError(db, rc);
    }
    std::string layout;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        layout += reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
        layout += ' ';
    }
    if (rc != SQLITE_DONE) {
        return fromError(db, rc);
    }
    if (layout != "key type value ") {
        return {Verdict::Damaged, 0, "the profile table is missing or has the wrong layout"};
    }

    rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &raw, nullptr);
    Statement check(raw);
    if (rc != SQLITE_OK) {
        return fromError(db, rc);
    }
    rc = sqlite3_step(raw);
    if (rc != SQLITE_ROW) {
        return fromError(db, rc);
    }
    std::string verdict = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
    if (verdict != "ok") {
        // The report spans lines; the log line must not.
        std::replace(verdict.begin(), verdict.end(), '\n', ' ');
        return {Verdict::Damaged, 0, "the integrity check failed: " + verdict};
    }
    return {Verdict::Profile, static_cast<int>(version), {}};
}

/// Brings the schema from version `from` to kSchemaVersion in one transaction.
std::string migrate(sqlite3* db, int from) {
    if (exec(db, "BEGIN IMMEDIATE") != SQLITE_OK) {
        return sqliteError(db);
    }
    // Another process may have upgraded the file between the probe and the lock.
    std::int64_t current = from;
    if (queryInt(db, "PRAGMA user_version", current) != SQLITE_OK) {
        current = from;
    }
    std::string error;
    for (auto step = static_cast<std::size_t>(current); step < kMigrations.size() && error.empty(); ++step) {
        if (exec(db, kMigrations[step]) != SQLITE_OK) {
            error = sqliteError(db);
        }
    }
    const std::string stamp = "PRAGMA application_id = " + std::to_string(kApplicationId) +
                              "; PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";";
    if (error.empty() && exec(db, stamp.c_str()) != SQLITE_OK) {
        error = sqliteError(db);
    }
    if (error.empty() && exec(db, "COMMIT") != SQLITE_OK) {
        error = sqliteError(db);
    }
    if (!error.empty()) {
        exec(db, "ROLLBACK");
    }
    return error;
}

/// Reads one (type, value) row pair; false for a row that does not hold a valid value.
bool decode(sqlite3_stmt* stmt, int typeColumn, ProfileValue& out) {
    const int valueColumn = typeColumn + 1;
    const std::int64_t type = sqlite3_column_int64(stmt, typeColumn);
    const int storage = sqlite3_column_type(stmt, valueColumn);
    if (type == 2 && storage == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, valueColumn));
        out = std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, valueColumn)));
        return true;
    }
    if (storage != SQLITE_INTEGER) {
        return false;
    }
    const std::int64_t raw = sqlite3_column_int64(stmt, valueColumn);
    if (type == 0 && raw >= std::numeric_limits<std::int32_t>::min() &&
        raw <= std::numeric_limits<std::int32_t>::max()) {
        out = static_cast<std::int32_t>(raw);
        return true;
    }
    if (type == 1 && raw >= 0 && raw <= std::numeric_limits<std::uint32_t>::max()) {
        out = std::bit_cast<float>(static_cast<std::uint32_t>(raw));
        return true;
    }
    return false;
}

/// Renames without ever replacing an existing file; EEXIST when `to` is taken.
int renameNoReplace(const fs::path& from, const fs::path& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    // File systems without RENAME_NOREPLACE: link() refuses an existing target just the same.
    if (link(from.c_str(), to.c_str()) != 0) {
        return errno;
    }
    unlink(from.c_str());
    return 0;
}

bool pathTaken(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

fs::path withSuffix(const fs::path& path, const char* suffix) {
    fs::path out = path;
    out += suffix;
    return out;
}

/// Moves a damaged profile and its companion files to "<name>.damaged-<local time>[-n]", never replacing an
/// earlier copy. Returns the new path, or an empty path with error set.
fs::path setAside(const fs::path& path, std::string& error) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::array<char, 32> stamp{};
    std::strftime(stamp.data(), stamp.size(), "%Y%m%d-%H%M%S", &local);

    for (int n = 1; n < 10000; ++n) {
        fs::path target = path;
        target += ".damaged-";
        target += stamp.data();
        if (n > 1) {
            target += "-";
            target += std::to_string(n);
        }
        bool taken = pathTaken(target);
        for (const char* suffix : kCompanionSuffixes) {
            taken = taken || pathTaken(withSuffix(target, suffix));
        }
        if (taken) {
            continue;
        }
        if (const int err = renameNoReplace(path, target); err != 0) {
            if (err == EEXIST) {
                continue;
            }
            error = "cannot move it aside: " + std::generic_category().message(err);
            return {};
        }
        // A journal left beside the fresh profile would be replayed into it: it must go with its database.
        for (const char* suffix : kCompanionSuffixes) {
            const fs::path companion = withSuffix(path, suffix);
            if (!pathTaken(companion)) {
                continue;
            }
            if (const int err = renameNoReplace(companion, withSuffix(target, suffix)); err != 0) {
                error =
                    "cannot move " + quoted(companion) + " aside: " + std::generic_category().message(err);
                return {};
            }
        }
        return target;
    }
    error = "cannot find a free name to move it aside";
    return {};
}

/// path as an SQLite URI that opens it immutable; every byte outside the unreserved set is escaped, so no
/// name can add a parameter of its own.
std::string immutableUri(const fs::path& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const char c : path.string()) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += c;
        } else {
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 0xf];
        }
    }
    return uri + "?immutable=1";
}

} // namespace

struct ProfileStore::Impl {
    Database db;
    Statement upsert;
    Statement remove;
    Statement clear;
    Statement selectAll;
    Statement dataVersion;
    bool inMemory{false};
    std::int64_t lastDataVersion{0};
    /// Mirror of the committed rows, so reads cost no query; refreshed when another connection commits.
    std::map<std::string, ProfileValue, std::less<>> cache;

    std::string prepare() {
        const std::array<std::pair<Statement*, const char*>, 5> all{{
            {&upsert, "INSERT OR REPLACE INTO entries (key, type, value) VALUES (?1, ?2, ?3)"},
            {&remove, "DELETE FROM entries WHERE key = ?1"},
            {&clear, "DELETE FROM entries"},
            {&selectAll, "SELECT key, type, value FROM entries ORDER BY key"},
            {&dataVersion, "PRAGMA data_version"},
        }};
        for (const auto& [stmt, sql] : all) {
            sqlite3_stmt* raw = nullptr;
            if (sqlite3_prepare_v3(db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) !=
                SQLITE_OK) {
                return sqliteError(db.get());
            }
            stmt->reset(raw);
        }
        return {};
    }

    std::int64_t readDataVersion() {
        sqlite3_stmt* stmt = dataVersion.get();
        std::int64_t version = lastDataVersion;
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            version = sqlite3_column_int64(stmt, 0);
        }
        sqlite3_reset(stmt);
        return version;
    }

    std::string load() {
        std::map<std::string, ProfileValue, std::less<>> rows;
        sqlite3_stmt* stmt = selectAll.get();
        int rc = SQLITE_OK;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            ProfileValue value;
            // The table's CHECK keeps bad rows out; one that got in anyway reads as absent.
            if (decode(stmt, 1, value)) {
                const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
                rows.emplace(std::string(key, static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0))),
                             std::move(value));
            }
        }
        sqlite3_reset(stmt);
        if (rc != SQLITE_DONE) {
            return sqliteError(db.get());
        }
        cache = std::move(rows);
        return {};
    }

    /// Another process (the profile tool) may have changed the file since the cache was filled.
    void refresh() {
        if (inMemory) {
            return;
        }
        const std::int64_t version = readDataVersion();
        if (version != lastDataVersion) {
            // On failure the old mirror stays: still the last state this process saw committed.
            if (load().empty()) {
                lastDataVersion = version;
            }
        }
    }

    /// Runs a prepared write to completion; empty on success.
    std::string run(sqlite3_stmt* stmt) {
        const int rc = sqlite3_step(stmt);
        std::string error = rc == SQLITE_DONE ? std::string{} : sqliteError(db.get());
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return error;
    }
};

ProfileValueType typeOf(const ProfileValue& value) {
    return static_cast<ProfileValueType>(value.index());
}

const char* toString(ProfileValueType type) {
    switch (type) {
    case ProfileValueType::Int:
        return "int";
    case ProfileValueType::Float:
        return "float";
    case ProfileValueType::String:
        return "string";
    }
    return "int";
}

ProfileStore::ProfileStore() = default;

ProfileStore::ProfileStore(const fs::path& path, const ProfileOpenOptions& options) {
    open(path, options);
}

ProfileStore::~ProfileStore() {
    close();
}

bool ProfileStore::isOpen() const {
    return m_impl != nullptr;
}

bool ProfileStore::isPersistent() const {
    return m_impl != nullptr && !m_impl->inMemory;
}

void ProfileStore::close() {
    // Statements go before the connection (member order in Impl guarantees it).
    m_impl.reset();
    m_path.clear();
    m_openResult = ProfileOpening{};
    m_foundDamaged = false;
}

const ProfileOpenResult& ProfileStore::open(const fs::path& path, const ProfileOpenOptions& options) {
    close();
    m_logErrors = options.logErrors;
    const Outcome outcome = openFile(path, options, false);
    m_foundDamaged = outcome.damaged;
    if (outcome.failed) {
        m_openResult = engine::fail(outcome.reason);
    } else {
        m_openResult = ProfileOpening{outcome.status, outcome.reason, outcome.setAsidePath, outcome.damaged};
    }
    return m_openResult;
}

ProfileStore::Outcome ProfileStore::openFile(const fs::path& requested, const ProfileOpenOptions& options,
                                             bool afterSetAside) {
    const auto markDamaged = [](Outcome outcome) {
        outcome.damaged = true;
        return outcome;
    };
    std::error_code ec;
    // Absolute, so a name such as "file:x" can never be taken for an SQLite URI.
    const fs::path path = fs::absolute(requested, ec);
    if (ec) {
        return openMemory("cannot resolve " + quoted(requested) + ": " + ec.message(), options);
    }
    const fs::file_status status = fs::status(path, ec);
    if (status.type() != fs::file_type::not_found && status.type() != fs::file_type::regular) {
        const char* what = status.type() == fs::file_type::directory ? "a folder" : "not a regular file";
        return openMemory(quoted(path) + " is " + what, options);
    }
    if (status.type() == fs::file_type::not_found) {
        if (!options.createIfMissing) {
            return {ProfileOpenStatus::Closed, quoted(path) + " does not exist", {}};
        }
        fs::create_directories(path.parent_path(), ec);
        if (ec) {
            return openMemory("cannot create the folder " + quoted(path.parent_path()) + ": " + ec.message(),
                              options);
        }
    }

    const bool readOnly = options.readOnly;
    auto impl = std::make_unique<Impl>();
    // Opens the connection and decides what the file is; immutable is for a read-only folder, where
    // SQLite cannot create the shared-memory file its journal needs.
    auto connect = [&](bool immutable) {
        impl->db.reset();
        sqlite3* raw = nullptr;
        int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        flags |= SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
        const std::string name = immutable ? immutableUri(path) : path.string();
        const int rc =
            sqlite3_open_v2(name.c_str(), &raw, immutable ? flags | SQLITE_OPEN_URI : flags, nullptr);
        impl->db.reset(raw);
        Probe result;
        if (rc != SQLITE_OK) {
            const int sysErr = raw != nullptr ? sqlite3_system_errno(raw) : 0;
            result = fromError(raw, rc);
            if (status.type() == fs::file_type::regular && (sysErr == EACCES || sysErr == EPERM)) {
                result = {Verdict::Damaged, 0, "the file cannot be read or written (permission denied)"};
            }
            return result;
        }
        sqlite3_busy_timeout(raw, options.busyTimeoutMs);
        // Until the file is known to be ours, closing must not fold a foreign journal into it.
        sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        result = probe(raw);
        if (!readOnly && result.verdict != Verdict::Damaged && result.verdict != Verdict::Unusable &&
            sqlite3_db_readonly(raw, "main") == 1) {
            result = {Verdict::Damaged, 0, "the file cannot be written (permission denied)"};
        }
        return result;
    };
    Probe found = connect(false);
    if (readOnly && (found.verdict == Verdict::Damaged || found.verdict == Verdict::Unusable) &&
        status.type() == fs::file_type::regular && !fs::exists(fs::path(path.string() + "-wal"), ec)) {
        // With no journal beside it the file alone holds every committed row, so reading it as
        // immutable sees exactly what a normal reader would.
        if (Probe retry = connect(true);
            retry.verdict == Verdict::Profile || retry.verdict == Verdict::Fresh) {
            found = retry;
        }
    }
    if (afterSetAside && found.verdict != Verdict::Fresh) {
        // Something took the name between the move and the reopen: leave it alone.
        found = {Verdict::Unusable, 0,
                 found.reason.empty() ? "a new file appeared in its place" : found.reason};
    }

    if (found.verdict == Verdict::Damaged) {
        impl.reset();
        if (!options.setAsideDamaged || readOnly) {
            return markDamaged(openMemory(quoted(path) + " is damaged (" + found.reason + ")", options));
        }
        std::string moveError;
        const fs::path aside = setAside(path, moveError);
        if (aside.empty()) {
            return markDamaged(
                openMemory(quoted(path) + " is damaged (" + found.reason + ") and " + moveError, options));
        }
        const std::string reason = quoted(path) + " was damaged (" + found.reason + "); it was moved to " +
                                   quoted(aside) + " and a fresh profile was started";
        Outcome fresh = openFile(path, options, true);
        if (!fresh.failed && fresh.status == ProfileOpenStatus::Created) {
            logError("Profile store: " + reason);
            fresh = {ProfileOpenStatus::Recovered, reason, {}, false, false};
        }
        fresh.setAsidePath = aside;
        return markDamaged(std::move(fresh));
    }
    if (found.verdict == Verdict::Unusable) {
        impl.reset();
        return openMemory("cannot use " + quoted(path) + ": " + found.reason, options);
    }

    sqlite3* db = impl->db.get();
    if (readOnly) {
        return openForReading(std::move(impl), path, found.verdict == Verdict::Fresh, found.version, options);
    }
    // WAL: a commit is one append to the journal; FULL: that append is flushed to storage before the write
    // returns, so no acknowledged write is lost to a killed process, nor to a crash of the whole device.
    std::string journalError;
    {
        sqlite3_stmt* jraw = nullptr;
        const Statement journal(
            sqlite3_prepare_v2(db, "PRAGMA journal_mode = WAL", -1, &jraw, nullptr) == SQLITE_OK ? jraw
                                                                                                 : nullptr);
        if (!journal || sqlite3_step(jraw) != SQLITE_ROW) {
            journalError = sqliteError(db);
        } else if (std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(jraw, 0))) != "wal") {
            // Durability does not depend on it; the rollback journal with FULL syncs is as safe, only slower.
            journalError = "the write-ahead journal is not available here";
        }
    }
    if (!journalError.empty() && m_logErrors) {
        engine::Log::warning("Profile store: " + journalError + "; using the rollback journal");
    }
    std::string error;
    if (exec(db, "PRAGMA synchronous = FULL") != SQLITE_OK) {
        error = sqliteError(db);
    }
    if (error.empty() && found.version < kSchemaVersion) {
        error = migrate(db, found.version);
    }
    if (error.empty()) {
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        error = impl->prepare();
    }
    if (error.empty()) {
        impl->lastDataVersion = impl->readDataVersion();
        error = impl->load();
    }
    if (!error.empty()) {
        impl.reset();
        return openMemory("cannot use " + quoted(path) + ": " + error, options);
    }
    m_impl = std::move(impl);
    m_path = path;
    return {found.verdict == Verdict::Fresh ? ProfileOpenStatus::Created : ProfileOpenStatus::Opened, {}, {}};
}

ProfileStore::Outcome ProfileStore::openForReading(std::unique_ptr<Impl> impl, const fs::path& path,
                                                   bool empty, std::int64_t version,
                                                   const ProfileOpenOptions& options) {
    if (empty) {
        // Nothing stored yet; a reader sees an empty profile, as for a missing file.
        return {ProfileOpenStatus::Closed, quoted(path) + " holds no profile yet", {}};
    }
    std::string error;
    if (version < kSchemaVersion) {
        error = "the profile needs an upgrade, which reading alone cannot make";
    }
    if (error.empty()) {
        error = impl->prepare();
    }
    if (error.empty()) {
        impl->lastDataVersion = impl->readDataVersion();
        error = impl->load();
    }
    if (!error.empty()) {
        return openMemory("cannot read " + quoted(path) + ": " + error, options);
    }
    m_impl = std::move(impl);
    m_path = path;
    return {ProfileOpenStatus::Opened, {}, {}};
}

ProfileStore::Outcome ProfileStore::openMemory(std::string reason, const ProfileOpenOptions& options) {
    if (!options.fallbackToMemory) {
        return {ProfileOpenStatus::Closed, std::move(reason), {}, false, true};
    }
    auto impl = std::make_unique<Impl>();
    impl->inMemory = true;
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    impl->db.reset(raw);
    std::string error = rc == SQLITE_OK ? migrate(raw, 0) : sqliteError(raw);
    if (error.empty()) {
        error = impl->prepare();
    }
    if (!error.empty()) {
        logError("Profile store: " + reason + "; no stand-in profile either: " + error);
        return {
            ProfileOpenStatus::Closed, reason + "; no stand-in profile either: " + error, {}, false, true};
    }
    m_impl = std::move(impl);
    logError("Profile store: " + reason + "; progress made in this run will not be saved");
    return {ProfileOpenStatus::InMemory, std::move(reason), {}};
}

fs::path ProfileStore::defaultPath() {
    fs::path base;
    // XDG: a relative XDG_DATA_HOME is invalid and must be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && fs::path(xdg).is_absolute()) {
        base = xdg;
    } else {
        fs::path home;
        if (const char* env = std::getenv("HOME"); env != nullptr && *env != '\0') {
            home = env;
        } else {
            std::array<char, 4096> buffer{};
            passwd entry{};
            passwd* found = nullptr;
            if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
                found->pw_dir != nullptr) {
                home = found->pw_dir;
            }
        }
        std::error_code ec;
        base = (home.empty() ? fs::current_path(ec) : home) / ".local" / "share";
    }
    return base / "kexcity" / "profile.db";
}

namespace {

struct InstanceState {
    std::optional<fs::path> path;
    bool opened{false};
};

InstanceState& instanceState() {
    static InstanceState state;
    return state;
}

ProfileStore& instanceStorage() {
    static ProfileStore store;
    return store;
}

} // namespace

ProfileStore& ProfileStore::instance() {
    ProfileStore& store = instanceStorage();
    InstanceState& state = instanceState();
    if (!state.opened) {
        // Opened once: a failure has already fallen back to memory and been logged.
        state.opened = true;
        // How it went stays in openResult(); a file that cannot be used leaves an in-memory stand-in.
        store.open(instancePath());
    }
    return store;
}

void ProfileStore::setInstancePath(const fs::path& path) {
    InstanceState& state = instanceState();
    state.path = path;
    if (state.opened) {
        instanceStorage().open(path);
    }
}

fs::path ProfileStore::instancePath() {
    const InstanceState& state = instanceState();
    return state.path ? *state.path : defaultPath();
}

void ProfileStore::logError(const std::string& text) const {
    if (m_logErrors) {
        engine::Log::error(text);
    }
}

const ProfileValue* ProfileStore::find(std::string_view key) {
    if (!m_impl) {
        return nullptr;
    }
    m_impl->refresh();
    const auto it = m_impl->cache.find(key);
    return it != m_impl->cache.end() ? &it->second : nullptr;
}

std::int32_t ProfileStore::readInt(std::string_view key, std::int32_t fallback) {
    const ProfileValue* v = find(key);
    return v != nullptr && std::holds_alternative<std::int32_t>(*v) ? std::get<std::int32_t>(*v) : fallback;
}

float ProfileStore::readFloat(std::string_view key, float fallback) {
    const ProfileValue* v = find(key);
    return v != nullptr && std::holds_alternative<float>(*v) ? std::get<float>(*v) : fallback;
}

std::string ProfileStore::readString(std::string_view key, std::string_view fallback) {
    const ProfileValue* v = find(key);
    return v != nullptr && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v)
                                                                   : std::string(fallback);
}

bool ProfileStore::hasKey(std::string_view key) {
    return find(key) != nullptr;
}

std::optional<ProfileValue> ProfileStore::value(std::string_view key) {
    const ProfileValue* v = find(key);
    return v != nullptr ? std::optional<ProfileValue>(*v) : std::nullopt;
}

void ProfileStore::writeInt(std::string_view key, std::int32_t value) {
    write(key, ProfileValue(value));
}

void ProfileStore::writeFloat(std::string_view key, float value) {
    write(key, ProfileValue(value));
}

void ProfileStore::writeString(std::string_view key, std::string_view value) {
    write(key, ProfileValue(std::string(value)));
}

namespace {

bool tooLong(std::string_view key, const ProfileValue& value) {
    const auto* text = std::get_if<std::string>(&value);
    return key.size() > kMaxTextBytes || (text != nullptr && text->size() > kMaxTextBytes);
}

/// Binds key and value to the upsert; SQLITE_STATIC: both outlive the step, nothing is copied.
void bindEntry(sqlite3_stmt* stmt, std::string_view key, const ProfileValue& value) {
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(stmt, 2, static_cast<int>(value.index()));
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        sqlite3_bind_int64(stmt, 3, *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
        sqlite3_bind_int64(stmt, 3, std::bit_cast<std::uint32_t>(*f));
    } else {
        const auto& text = std::get<std::string>(value);
        sqlite3_bind_text(stmt, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
}

} // namespace

void ProfileStore::remember(std::string_view key, const ProfileValue& value) {
    if (const auto it = m_impl->cache.find(key); it != m_impl->cache.end()) {
        it->second = value;
    } else {
        m_impl->cache.emplace(std::string(key), value);
    }
}

ProfileWriteResult ProfileStore::write(std::string_view key, const ProfileValue& value) {
    if (!m_impl) {
        return {ProfileWriteStatus::Failed, "the profile is not open"};
    }
    if (tooLong(key, value)) {
        logError("Profile store: could not save a key: key or value too long");
        return {ProfileWriteStatus::Failed, "key or value too long"};
    }
    sqlite3_stmt* stmt = m_impl->upsert.get();
    bindEntry(stmt, key, value);
    if (std::string error = m_impl->run(stmt); !error.empty()) {
        logError("Profile store: could not save \"" + std::string(key) + "\": " + error);
        return {ProfileWriteStatus::Failed, std::move(error)};
    }
    remember(key, value);
    return {};
}

ProfileWriteResult ProfileStore::writeBatch(std::span<const ProfileEntry> entries) {
    if (!m_impl) {
        return {ProfileWriteStatus::Failed, "the profile is not open"};
    }
    for (const ProfileEntry& e : entries) {
        if (tooLong(e.key, e.value)) {
            logError("Profile store: could not save a batch: key or value too long");
            return {ProfileWriteStatus::Failed, "key or value too long"};
        }
    }
    sqlite3* db = m_impl->db.get();
    // IMMEDIATE takes the write lock up front, so the batch waits for the profile tool as one write does
    // instead of failing halfway with the lock held by someone else.
    if (exec(db, "BEGIN IMMEDIATE") != SQLITE_OK) {
        std::string error = sqliteError(db);
        logError("Profile store: could not save a batch: " + error);
        return {ProfileWriteStatus::Failed, std::move(error)};
    }
    std::string error;
    for (const ProfileEntry& e : entries) {
        bindEntry(m_impl->upsert.get(), e.key, e.value);
        error = m_impl->run(m_impl->upsert.get());
        if (!error.empty()) {
            break;
        }
    }
    if (error.empty() && exec(db, "COMMIT") != SQLITE_OK) {
        error = sqliteError(db);
    }
    if (!error.empty()) {
        // Nothing of the batch stays: the file and the mirror both keep what they held before.
        exec(db, "ROLLBACK");
        logError("Profile store: could not save a batch: " + error);
        return {ProfileWriteStatus::Failed, std::move(error)};
    }
    for (const ProfileEntry& e : entries) {
        remember(e.key, e.value);
    }
    return {};
}

ProfileWriteResult ProfileStore::deleteKey(std::string_view key) {
    if (!m_impl) {
        return {ProfileWriteStatus::Failed, "the profile is not open"};
    }
    if (key.size() > kMaxTextBytes) {
        return {ProfileWriteStatus::Absent, {}};
    }
    sqlite3_stmt* stmt = m_impl->remove.get();
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (std::string error = m_impl->run(stmt); !error.empty()) {
        logError("Profile store: could not delete \"" + std::string(key) + "\": " + error);
        return {ProfileWriteStatus::Failed, std::move(error)};
    }
    const bool existed = sqlite3_changes(m_impl->db.get()) > 0;
    if (const auto it = m_impl->cache.find(key); it != m_impl->cache.end()) {
        m_impl->cache.erase(it);
    }
    return {existed ? ProfileWriteStatus::Done : ProfileWriteStatus::Absent, {}};
}

ProfileWriteResult ProfileStore::clearAll() {
    if (!m_impl) {
        return {ProfileWriteStatus::Failed, "the profile is not open"};
    }
    if (std::string error = m_impl->run(m_impl->clear.get()); !error.empty()) {
        logError("Profile store: could not clear the profile: " + error);
        return {ProfileWriteStatus::Failed, std::move(error)};
    }
    m_impl->cache.clear();
    return {};
}

std::vector<ProfileEntry> ProfileStore::list() {
    std::vector<ProfileEntry> out;
    if (!m_impl) {
        return out;
    }
    m_impl->refresh();
    out.reserve(m_impl->cache.size());
    for (const auto& [key, value] : m_impl->cache) {
        out.push_back({key, value});
    }
    return out;
}

} // namespace kex
