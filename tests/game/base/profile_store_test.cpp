/*
 * Runs ProfileStore against real SQLite files in a temporary folder, covering typed values,
 * batches, damaged and unusable files, a writer killed in mid-run and the process-wide instance.
 * Where a value must have reached the disk, a second store is opened on the same file, so one held
 * only in memory would not pass. Plain SQLite connections stand beside the store to build odd
 * files, hold the write lock and count rows. The outcome of opening is judged by its status, the
 * captured log and the bytes left on disk.
 */
#include "game/base/profile_store.hpp"
#include "platform/log.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <bit>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kex {
namespace {

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;

constexpr std::int32_t kIntFallback = -7;
constexpr float kFloatFallback = 2.5f;
constexpr const char* kStringFallback = "fallback";

// Binary mode and stream iterators copy the file byte for byte. A file that cannot be opened gives
// an empty string, so a caller that compares contents has to make sure that it read something.
std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    // Truncating leaves no tail of a longer earlier file. The stream is closed on return, so the
    // next reader sees all the bytes.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

/// Runs SQL on a plain connection: builds foreign or odd files the store must cope with.
void runSql(const fs::path& path, const std::string& sql, bool keepJournal = false) {
    sqlite3* db = nullptr;
    // A failed ASSERT returns from this helper alone; the calling test carries on with whatever
    // file is there.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // When the last connection closes, SQLite normally copies the -wal file into the database and
    // deletes it.
    if (keepJournal) {
        // Leaves committed rows only in the -wal file, as a killed process would.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // error is null when the SQL succeeded, and sqlite3_free accepts that.
    sqlite3_free(error);
    sqlite3_close(db);
}

// Returns the first column of the first row. The connection is read-only, so a query cannot create
// a missing file. The result -1 covers a failed open, bad SQL and an empty result alike, and no
// caller expects a negative number.
std::int64_t queryInt(const fs::path& path, const char* sql) {
    sqlite3* db = nullptr;
    std::int64_t result = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            result = sqlite3_column_int64(stmt, 0);
        }
        sqlite3_finalize(stmt);
    }
    // Closed even when opening failed, because SQLite usually hands back a connection in that case
    // too.
    sqlite3_close(db);
    return result;
}

/// Reads key as type with a fallback no case writes, so a fallback is told apart from a stored value.
ProfileValue readAs(ProfileStore& store, const std::string& key, ProfileValueType type) {
    switch (type) {
    case ProfileValueType::Int:
        return store.readInt(key, kIntFallback);
    case ProfileValueType::Float:
        return store.readFloat(key, kFloatFallback);
    case ProfileValueType::String:
        return store.readString(key, kStringFallback);
    }
    // Reached only when type holds a value outside the enumeration.
    return {};
}

/// Files in dir whose name marks a set-aside profile.
std::vector<fs::path> setAsideFiles(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        // The -wal, -shm and -journal companions carry the same marker in their names. Leaving
        // them out makes the count one for each profile set aside.
        if (name.find(".damaged-") != std::string::npos && !name.ends_with("-wal") &&
            !name.ends_with("-shm") && !name.ends_with("-journal")) {
            out.push_back(entry.path());
        }
    }
    return out;
}

class ProfileStoreTest : public ::testing::Test {
  protected:
    test::TempDir dir{"kex-profile"};
    // Built from dir, so it has to be declared after it: members are initialised in the order of
    // their declaration.
    fs::path file = dir / "profile.db";
};

// --- Typed values -------------------------------------------------------------------------------------

struct TypeCase {
    // Also serves as the key in the store, so it must differ from case to case or a later case
    // would overwrite an earlier one.
    const char* reason;
    ProfileValue written;
    ProfileValueType readAs;
    ProfileValue expected;
};

// A stored value answers only to its own type. The int 3 read as a float gives the fallback 2.5,
// and the string "5" read as an int gives -7.
const std::array<TypeCase, 11> kTypeCases{{
    {"an int reads back as written", std::int32_t{42}, ProfileValueType::Int, std::int32_t{42}},
    {"zero is a value, not an absent key", std::int32_t{0}, ProfileValueType::Int, std::int32_t{0}},
    {"an int is not converted to a float", std::int32_t{3}, ProfileValueType::Float, kFloatFallback},
    {"an int is not converted to a string", std::int32_t{3}, ProfileValueType::String, kStringFallback},
    {"a float reads back as written", 1.25f, ProfileValueType::Float, 1.25f},
    {"a whole float is not an int", 3.0f, ProfileValueType::Int, kIntFallback},
    {"a float is not converted to a string", 3.0f, ProfileValueType::String, kStringFallback},
    {"a string reads back as written", std::string("Purchased"), ProfileValueType::String,
     std::string("Purchased")},
    {"the empty string is a value", std::string(), ProfileValueType::String, std::string()},
    {"a numeric string is not parsed as an int", std::string("5"), ProfileValueType::Int, kIntFallback},
    {"a numeric string is not parsed as a float", std::string("1.5"), ProfileValueType::Float,
     kFloatFallback},
}};

TEST_F(ProfileStoreTest, ReadOfAnotherTypeYieldsTheFallbackBeforeAndAfterReopen) {
    {
        // This store is gone at the end of the block, so the one opened below has to take its
        // values from the file.
        ProfileStore store(file);
        for (const TypeCase& c : kTypeCases) {
            store.write(c.reason, c.written);
            EXPECT_EQ(readAs(store, c.reason, c.readAs), c.expected) << c.reason;
            EXPECT_TRUE(store.hasKey(c.reason)) << c.reason;
        }
    }
    ProfileStore reopened(file);
    // Opened and not Created: the second store found the profile that the first one left.
    EXPECT_EQ(reopened.openResult()->status, ProfileOpenStatus::Opened);
    for (const TypeCase& c : kTypeCases) {
        EXPECT_EQ(readAs(reopened, c.reason, c.readAs), c.expected) << c.reason << " (after reopen)";
    }
}

TEST_F(ProfileStoreTest, AbsentKeyYieldsEachFallback) {
    ProfileStore store(file);
    EXPECT_EQ(store.readInt("TotalCash"), 0);
    EXPECT_EQ(store.readInt("DailyLoginDay", 1), 1);
    EXPECT_EQ(store.readFloat("GameTime"), 0.0f);
    EXPECT_EQ(store.readFloat("MouseSensitivity", 1.5f), 1.5f);
    EXPECT_EQ(store.readString("SelectedPlayer"), "");
    EXPECT_EQ(store.readString("VehicleControl", "buttons"), "buttons");
    // A read that gives a fallback does not store it, so the key is still absent after all the
    // reads above.
    EXPECT_FALSE(store.hasKey("TotalCash"));
    EXPECT_FALSE(store.value("TotalCash").has_value());
}

TEST_F(ProfileStoreTest, KeyHoldsTheTypeItWasLastWrittenWith) {
    ProfileStore store(file);
    store.writeInt("charSelected", 2);
    store.writeString("charSelected", "two");
    // The later write replaced the type along with the value: the int 2 is gone and the read gives
    // -7.
    EXPECT_EQ(store.readInt("charSelected", kIntFallback), kIntFallback);
    EXPECT_EQ(store.readString("charSelected"), "two");
    store.writeFloat("charSelected", 0.5f);
    EXPECT_EQ(store.readString("charSelected", "null"), "null");
    EXPECT_EQ(store.readFloat("charSelected"), 0.5f);

    const std::vector<ProfileEntry> entries = store.list();
    // Three writes to one key leave a single entry, which has the type of the last one.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(typeOf(entries[0].value), ProfileValueType::Float);
}

TEST_F(ProfileStoreTest, KeysAreCaseSensitiveAndListedInByteOrder) {
    ProfileStore store(file);
    // The length 3 keeps the NUL inside the key. Built from the literal alone, the string would
    // end at the NUL and be the same key as "a".
    const std::string withNul("a\0b", 3);
    store.writeInt("cash", 1);
    store.writeInt("Cash", 2);
    store.writeInt("kex_cash", 3);
    store.writeInt("b", 4);
    store.writeInt("a", 5);
    store.writeInt(withNul, 6);
    store.writeInt("", 7);
    EXPECT_EQ(store.readInt("cash"), 1);
    EXPECT_EQ(store.readInt("Cash"), 2);
    EXPECT_FALSE(store.hasKey("CASH"));

    ProfileStore reopened(file);
    std::vector<std::string> keys;
    for (const ProfileEntry& e : reopened.list()) {
        keys.push_back(e.key);
    }
    // Bytes compare as numbers, so "Cash" (0x43) comes before "a" (0x61). A prefix comes before
    // the longer key: the empty key is first, and "a" stands before the key with the NUL.
    EXPECT_EQ(keys, (std::vector<std::string>{"", "Cash", "a", withNul, "b", "cash", "kex_cash"}));
    EXPECT_EQ(reopened.readInt(withNul), 6);
    EXPECT_EQ(reopened.readInt("a"), 5);
}

TEST_F(ProfileStoreTest, DeleteAndClearLastAcrossReopen) {
    {
        ProfileStore store(file);
        store.writeInt("firstt", 1);
        store.writeInt("kex_cash", 300);
        store.writeString("SelectedPlayer", "Max");
        EXPECT_EQ(store.deleteKey("firstt").status, ProfileWriteStatus::Done);
        EXPECT_FALSE(store.hasKey("firstt"));
        // Absent tells a delete that found nothing from one that failed, so deleting a key twice
        // is no error.
        EXPECT_EQ(store.deleteKey("firstt").status, ProfileWriteStatus::Absent);
        EXPECT_EQ(store.deleteKey("never").status, ProfileWriteStatus::Absent);
    }
    {
        ProfileStore store(file);
        EXPECT_FALSE(store.hasKey("firstt"));
        EXPECT_EQ(store.readInt("kex_cash"), 300);
        EXPECT_EQ(store.clearAll().status, ProfileWriteStatus::Done);
        EXPECT_TRUE(store.list().empty());
        EXPECT_EQ(store.readString("SelectedPlayer", "none"), "none");
    }
    ProfileStore store(file);
    EXPECT_TRUE(store.list().empty());
    store.writeInt("firstt", 1); // a cleared profile is still a working one
    EXPECT_EQ(store.readInt("firstt"), 1);
}

TEST_F(ProfileStoreTest, ExtremeValuesSurviveReopen) {
    const std::string longText(100000, 'x');
    // The length is given because the text begins with a NUL. The byte 0xff does not occur in
    // valid UTF-8, so the store must keep the bytes as they are and not treat them as text to be
    // checked or cut.
    const std::string binary("\0\x01\xff\t\n", 5);
    const std::vector<std::pair<std::string, ProfileValue>> values{
        {"int.min", std::numeric_limits<std::int32_t>::min()},
        {"int.max", std::numeric_limits<std::int32_t>::max()},
        {"int.negative", std::int32_t{-1000}},
        {"string.long", longText},
        {"string.bytes", binary},
        {"string.utf8", std::string("Gr\xc3\xbc\xc3\x9f dich \xe2\x82\xac")},
    };
    {
        ProfileStore store(file);
        for (const auto& [key, value] : values) {
            EXPECT_EQ(store.write(key, value).status, ProfileWriteStatus::Done) << key;
        }
    }
    ProfileStore store(file);
    for (const auto& [key, value] : values) {
        // value returns an optional that holds the typed value, so this comparison also catches a
        // changed type or a missing key, with no fallback to hide it.
        EXPECT_EQ(store.value(key), value) << key;
    }
}

TEST_F(ProfileStoreTest, FloatsRoundTripBitExact) {
    struct Bits {
        const char* reason;
        // Bit patterns are compared because == on floats holds between 0.0 and -0.0 and fails
        // between a NaN and itself.
        std::uint32_t bits;
    };
    // 0x7f800001 is a signalling NaN because the top bit of its fraction, 0x00400000, is clear.
    // Converting it to double and back would normally set that bit, so the store has to carry the
    // 32 bits through unchanged.
    const std::array<Bits, 11> cases{{
        {"positive zero", 0x00000000},
        {"negative zero keeps its sign", 0x80000000},
        {"smallest subnormal", 0x00000001},
        {"largest finite", 0x7f7fffff},
        {"0.1 is not widened to a double's 0.1", 0x3dcccccd},
        {"1.5 (the sensitivity default)", 0x3fc00000},
        {"infinity", 0x7f800000},
        {"negative infinity", 0xff800000},
        {"quiet NaN", 0x7fc00000},
        {"negative NaN with a payload", 0xffc00123},
        {"signalling NaN is not quietened", 0x7f800001},
    }};
    {
        ProfileStore store(file);
        for (const Bits& c : cases) {
            store.writeFloat(c.reason, std::bit_cast<float>(c.bits));
            EXPECT_EQ(std::bit_cast<std::uint32_t>(store.readFloat(c.reason)), c.bits) << c.reason;
        }
    }
    ProfileStore store(file);
    for (const Bits& c : cases) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(store.readFloat(c.reason)), c.bits)
            << c.reason << " (reopened)";
    }
}

TEST_F(ProfileStoreTest, ChangesByAnotherProcessAreSeen) {
    // The profile tool may edit the file while the game runs.
    ProfileStore game(file);
    game.writeInt("TotalCash", 600);
    EXPECT_EQ(game.readInt("TotalCash"), 600);
    {
        // A second store edits the same file while game stays open, and its block closes it before
        // game reads again.
        ProfileStore tool(file);
        tool.writeInt("TotalCash", 5000);
        tool.writeString("SelectedPlayer", "Max");
    }
    // game wrote 600 itself and has read it once, so a remembered value would still be 600. It has
    // to notice the change in the file.
    EXPECT_EQ(game.readInt("TotalCash"), 5000);
    EXPECT_EQ(game.readString("SelectedPlayer"), "Max");
    {
        ProfileStore tool(file);
        tool.deleteKey("SelectedPlayer");
    }
    EXPECT_FALSE(game.hasKey("SelectedPlayer"));
    // TotalCash is all that is left, so list must follow the other store's delete just as hasKey
    // does.
    EXPECT_EQ(game.list().size(), 1u);
}

TEST_F(ProfileStoreTest, FailedWriteIsReportedAndNotReadBack) {
    ProfileOpenOptions options;
    // A store that meets a lock waits this long before it gives up. 20 ms keeps the three refused
    // operations below short.
    options.busyTimeoutMs = 20;
    ProfileStore store(file, options);
    store.writeInt("kex_cash", 300);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once without changing anything, so the store can
    // still read but cannot write until the ROLLBACK.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        LogCapture log;
        const ProfileWriteResult result = store.write("kex_cash", std::int32_t{400});
        EXPECT_EQ(result.status, ProfileWriteStatus::Failed);
        EXPECT_FALSE(result.error.empty());
        // Exactly one message, and it names the key, so the log tells which value was lost.
        EXPECT_EQ(log.countContaining("could not save \"kex_cash\""), 1);
        EXPECT_EQ(store.readInt("kex_cash"), 300) << "a value that was not saved must not be read back";
        EXPECT_EQ(store.deleteKey("kex_cash").status, ProfileWriteStatus::Failed);
        EXPECT_EQ(store.clearAll().status, ProfileWriteStatus::Failed);
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // The same store writes again once the lock is released, so a failed write must not leave it
    // stuck.
    EXPECT_EQ(store.write("kex_cash", std::int32_t{400}).status, ProfileWriteStatus::Done);
    EXPECT_EQ(ProfileStore(file).readInt("kex_cash"), 400);
}

TEST_F(ProfileStoreTest, BatchWritesAllOrNothing) {
    ProfileOpenOptions options;
    options.busyTimeoutMs = 20;
    ProfileStore store(file, options);
    store.writeInt("kept", 1);

    // kex_cash is given twice on purpose: the entries apply in order, so 350 replaces 300.
    const std::vector<ProfileEntry> batch{
        {"firstt", std::int32_t{1}},
        {"kex_cash", std::int32_t{300}},
        {"weaponType", std::string("SideArms")},
        {"kex_cash", std::int32_t{350}},
    };
    ASSERT_EQ(store.writeBatch(batch).status, ProfileWriteStatus::Done);
    {
        ProfileStore reopened(file);
        EXPECT_EQ(reopened.readInt("firstt"), 1);
        EXPECT_EQ(reopened.readInt("kex_cash"), 350) << "a key given twice keeps its last value";
        EXPECT_EQ(reopened.readString("weaponType"), "SideArms");
        EXPECT_EQ(reopened.readInt("kept"), 1);
    }

    // A row the file refuses halfway through: nothing of the batch stays, in the file or in the reads.
    runSql(file, "CREATE TRIGGER refuse BEFORE INSERT ON entries WHEN NEW.key = 'poison' "
                 "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    {
        LogCapture log;
        // RAISE(ABORT) undoes only the refused statement and keeps the earlier changes of an open
        // transaction. "early" comes first, so it disappears only if the store rolls the batch
        // back.
        const std::vector<ProfileEntry> refused{{"early", std::int32_t{5}}, {"poison", std::int32_t{6}}};
        const ProfileWriteResult result = store.writeBatch(refused);
        EXPECT_EQ(result.status, ProfileWriteStatus::Failed);
        EXPECT_FALSE(result.error.empty());
        EXPECT_EQ(log.countContaining("could not save a batch"), 1);
        EXPECT_FALSE(store.hasKey("early")) << "the row before the refused one was rolled back";
    }
    runSql(file, "DROP TRIGGER refuse;");
    // Asked of a new store as well, so the answer comes from the file and not from what the first
    // store remembers.
    EXPECT_FALSE(ProfileStore(file).hasKey("early"));

    // Another process holding the write lock: the batch fails whole and leaves the store usable.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        LogCapture log;
        EXPECT_EQ(store.writeBatch(batch).status, ProfileWriteStatus::Failed);
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // A failed batch that left its transaction open, or the store closed, would make this single
    // write fail.
    EXPECT_EQ(store.write("after", std::int32_t{1}).status, ProfileWriteStatus::Done);

    // A store built without a path has no file behind it, so the batch must report failure and not
    // drop its entries silently.
    ProfileStore closed;
    EXPECT_EQ(closed.writeBatch(batch).status, ProfileWriteStatus::Failed);
}

TEST_F(ProfileStoreTest, ClosedStoreReadsFallbacksAndRefusesWrites) {
    ProfileStore store;
    EXPECT_FALSE(store.isOpen());
    // Reads on a closed store give the caller's fallback, so a caller that only reads needs no
    // check for an open profile.
    EXPECT_EQ(store.readInt("firstt", 3), 3);
    EXPECT_EQ(store.write("firstt", std::int32_t{1}).status, ProfileWriteStatus::Failed);
    EXPECT_TRUE(store.list().empty());

    ProfileOpenOptions noCreate;
    noCreate.createIfMissing = false;
    // The outcome is read through the result, so a missing file is reported as the status Closed
    // and not as an error.
    EXPECT_EQ(store.open(file, noCreate)->status, ProfileOpenStatus::Closed);
    EXPECT_FALSE(fs::exists(file)) << "looking at a missing profile must not create it";
}

TEST_F(ProfileStoreTest, CreatesMissingFoldersAndStampsTheSchema) {
    const fs::path nested = dir / "a" / "b" / "profile.db";
    ProfileStore store(nested);
    EXPECT_EQ(store.openResult()->status, ProfileOpenStatus::Created);
    EXPECT_TRUE(store.isPersistent());
    EXPECT_EQ(store.path(), nested);
    store.writeInt("firstt", 1);
    EXPECT_EQ(queryInt(nested, "PRAGMA user_version"), 1);
    EXPECT_EQ(queryInt(nested, "PRAGMA application_id"), 0x4B455843);
    EXPECT_EQ(queryInt(nested, "SELECT count(*) FROM entries"), 1);
}

// --- Damaged, foreign and unusable files ---------------------------------------------------------------

/// A valid profile with one page overwritten, as a failing flash cell would leave it.
void makeCorruptProfile(const fs::path& path) {
    {
        ProfileStore store(path);
        // 400 values of 200 characters make 80,000 characters, which spread the table over many
        // pages of 4096 bytes.
        for (int i = 0; i < 400; ++i) {
            store.writeString("item" + std::to_string(i) + "_Status", std::string(200, 'p'));
        }
    }
    std::string bytes = readBytes(path);
    // The overwritten page must lie well inside the file: with fewer pages, the loop below could
    // run past the end of the bytes.
    ASSERT_GT(bytes.size(), 4096u * 6);
    // Bytes 12288 to 16383 are the fourth page. The first page, with the header and the stamp,
    // stays whole, so the file still looks like a profile and the damage shows only when its pages
    // are examined.
    for (std::size_t i = 4096 * 3; i < 4096 * 4; ++i) {
        bytes[i] = static_cast<char>(0xA5);
    }
    writeBytes(path, bytes);
}

struct DamageCase {
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores and
    // must be unique.
    const char* name;
    const char* reason;
    std::function<void(const fs::path&)> make;
    // Matched as a substring, so the wording around it may change.
    const char* explanation; ///< part of the logged reason
};

// Each case resembles a real profile more closely than the one before: plain bytes, a header, a
// working database, a database with the right stamp and last a profile with one bad page.
// Different checks therefore have to catch them, as the expected explanations show.
const std::array<DamageCase, 5> kDamageCases{{
    {"Garbage", "garbage bytes",
     [](const fs::path& p) { writeBytes(p, std::string(5000, '\x7f') + "not a database"); },
     "not a database"},
    {"HeaderThenGarbage", "an SQLite header followed by garbage",
     [](const fs::path& p) {
         // The header string of SQLite is 16 bytes long with its final NUL, and the explicit
         // length keeps that NUL in the file.
         writeBytes(p, std::string("SQLite format 3\0", 16) + std::string(8000, '\x13'));
     },
     "database"},
    {"ForeignDatabase", "another program's database",
     [](const fs::path& p) {
         runSql(p, "CREATE TABLE scores (name TEXT, points INT); INSERT INTO scores VALUES ('a', 1);");
     },
     "not a game profile"},
    {"WrongLayout", "our stamp on a table of the wrong layout",
     [](const fs::path& p) {
         runSql(p,
                "PRAGMA application_id = 1262835779; PRAGMA user_version = 1; CREATE TABLE entries (k, v);");
     },
     "wrong layout"},
    {"CorruptPage", "a profile with a corrupt page", makeCorruptProfile, "integrity check failed"},
}};

// GoogleTest finds this overload and prints the reason with a failed parameter. Without it the
// struct would be shown as raw bytes.
void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.reason;
}

class DamagedProfileTest : public ProfileStoreTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedProfileTest, IsSetAsideUntouchedAndAFreshProfileBegins) {
    GetParam().make(file);
    // Taken before the store opens the file, for the byte comparison with the set-aside copy
    // below.
    const std::string original = readBytes(file);
    ASSERT_FALSE(original.empty());

    LogCapture log;
    ProfileStore store(file);
    const ProfileOpenResult& result = store.openResult();
    ASSERT_TRUE(result.ok()) << result.error();
    // Asserted, because the checks that follow use setAsidePath, which matters only after a
    // recovery.
    ASSERT_EQ(result->status, ProfileOpenStatus::Recovered) << result->note;
    EXPECT_TRUE(result->damaged);
    EXPECT_TRUE(store.isPersistent());
    // Nothing is carried over from the damaged file, not even from the profile with a single bad
    // page.
    EXPECT_TRUE(store.list().empty());

    EXPECT_EQ(result->setAsidePath.parent_path(), file.parent_path());
    EXPECT_TRUE(result->setAsidePath.filename().string().starts_with("profile.db.damaged-"));
    EXPECT_EQ(readBytes(result->setAsidePath), original) << "the damaged file must be kept as it was";

    const std::vector<std::string> errors = log.texts(LogLevel::Error);
    // A single line has to tell the whole story: the damaged file, where it was put, the reason
    // and that a fresh profile begins.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].find('\n'), std::string::npos) << "one log line";
    EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(result->setAsidePath.string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(GetParam().explanation), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("fresh profile"), std::string::npos) << errors[0];

    store.writeInt("firstt", 1);
    store.close();
    ProfileStore reopened(file);
    // The second start finds a normal profile. Recovered here would mean that the fresh file was
    // itself taken for a damaged one.
    EXPECT_EQ(reopened.openResult()->status, ProfileOpenStatus::Opened);
    EXPECT_EQ(reopened.readInt("firstt"), 1);
}

// The generator puts the case name into the test name, such as Garbage, in place of a bare index.
INSTANTIATE_TEST_SUITE_P(Files, DamagedProfileTest, ::testing::ValuesIn(kDamageCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(ProfileStoreTest, ForeignJournalMovesWithItsDatabase) {
    // Rows that live only in a -wal file must not be replayed into the fresh profile.
    runSql(file,
           "PRAGMA journal_mode = WAL; CREATE TABLE scores (points INT); INSERT INTO scores VALUES (1), (2);",
           true);
    // Confirms the setup: if the rows had already been copied into the main file, the test would
    // say nothing about the journal.
    ASSERT_TRUE(fs::exists(fs::path(file.string() + "-wal")));

    LogCapture log;
    ProfileStore store(file);
    ASSERT_EQ(store.openResult()->status, ProfileOpenStatus::Recovered);
    const fs::path aside = store.openResult()->setAsidePath;
    // SQLite looks for the journal under the database's name plus -wal, so both files must be
    // renamed alike to stay together.
    EXPECT_TRUE(fs::exists(fs::path(aside.string() + "-wal")));
    store.writeInt("firstt", 1);
    store.close();

    // Both rows were left in the journal, so a count of 2 shows that SQLite found it beside the
    // renamed database.
    EXPECT_EQ(queryInt(aside, "SELECT count(*) FROM scores"), 2) << "the set-aside copy keeps its own rows";
    // Had the old journal stayed behind under the profile's name, its scores table could have
    // turned up in the fresh file.
    EXPECT_EQ(queryInt(file, "SELECT count(*) FROM sqlite_schema WHERE name = 'scores'"), 0);
    EXPECT_EQ(queryInt(file, "SELECT count(*) FROM entries"), 1);
}

TEST_F(ProfileStoreTest, NeverOverwritesAnEarlierSetAsideCopy) {
    // Decoys under every name the next few seconds could produce: none may be replaced.
    std::vector<std::pair<fs::path, std::string>> decoys;
    const std::time_t now = std::time(nullptr);
    // Covers four seconds, from now to now + 3, so the name the store would pick first is taken
    // even if the clock moves on during the test.
    for (std::time_t t = now; t <= now + 3; ++t) {
        std::tm local{};
        localtime_r(&t, &local);
        std::array<char, 32> stamp{};
        // The stamp has a resolution of one second, so two recoveries within the same second would
        // begin with the same name.
        std::strftime(stamp.data(), stamp.size(), "%Y%m%d-%H%M%S", &local);
        const fs::path decoy = file.string() + ".damaged-" + stamp.data();
        decoys.emplace_back(decoy, "decoy " + std::to_string(t));
        writeBytes(decoy, decoys.back().second);
    }

    std::set<fs::path> asides;
    // Two recoveries in quick succession also have to avoid each other's names and not just the
    // decoys.
    for (const std::string content : {"first damaged profile", "second damaged profile"}) {
        writeBytes(file, content);
        LogCapture log;
        ProfileStore store(file);
        ASSERT_EQ(store.openResult()->status, ProfileOpenStatus::Recovered);
        const fs::path aside = store.openResult()->setAsidePath;
        EXPECT_EQ(readBytes(aside), content);
        EXPECT_TRUE(asides.insert(aside).second) << "two set-aside copies share the name " << aside;
    }
    for (const auto& [decoy, content] : decoys) {
        EXPECT_EQ(readBytes(decoy), content) << decoy;
    }
    for (const fs::path& aside : asides) {
        EXPECT_FALSE(readBytes(aside).starts_with("decoy"));
    }
    // The four decoys and two new copies make six files, so nothing was replaced or merged.
    EXPECT_EQ(setAsideFiles(dir.path()).size(), decoys.size() + 2);
}

struct FreshCase {
    const char* reason;
    std::function<void(const fs::path&)> make;
};

// None of these holds any data that could be lost, so there is nothing to set aside and nothing to
// report. Creating and dropping a table leaves a valid database without tables and without the
// profile stamp.
const std::array<FreshCase, 3> kFreshCases{{
    {"no file", [](const fs::path&) {}},
    {"a zero-length file (a creation cut short)", [](const fs::path& p) { writeBytes(p, ""); }},
    {"an empty SQLite database", [](const fs::path& p) { runSql(p, "CREATE TABLE t (x); DROP TABLE t;"); }},
}};

TEST_F(ProfileStoreTest, EmptyFilesStartAFreshProfileWithoutComplaint) {
    for (const FreshCase& c : kFreshCases) {
        std::error_code ec;
        // Removes the profile that the case before created. In the first round there is none, and
        // the error_code overload reports trouble without throwing.
        fs::remove(file, ec);
        c.make(file);
        LogCapture log;
        {
            ProfileStore store(file);
            EXPECT_EQ(store.openResult()->status, ProfileOpenStatus::Created) << c.reason;
            store.writeInt("firstt", 1);
        }
        EXPECT_TRUE(log.texts(LogLevel::Error).empty()) << c.reason;
        EXPECT_TRUE(setAsideFiles(dir.path()).empty()) << c.reason;
        // Read through a new store after the block has closed the first, so the fresh profile is
        // known to be on disk.
        EXPECT_EQ(ProfileStore(file).readInt("firstt"), 1) << c.reason;
    }
}

struct UnusableCase {
    const char* reason;
    std::function<fs::path(const fs::path& dir)> make; ///< returns the profile path to open
    const char* explanation;
};

// None of these is a damaged profile, so nothing may be moved aside. The store keeps its values in
// memory instead and says that they will not be saved.
const std::array<UnusableCase, 3> kUnusableCases{{
    {"the path is a folder",
     [](const fs::path& d) {
         fs::create_directory(d / "profile.db");
         return d / "profile.db";
     },
     "folder"},
    {"the folder cannot be created (a file is in the way)",
     [](const fs::path& d) {
         writeBytes(d / "kexcity", "a file");
         return d / "kexcity" / "profile.db";
     },
     "cannot create the folder"},
    {"a profile from a newer version is kept for that version",
     [](const fs::path& d) {
         // The stamp is the right one, but user_version is 99 where the store writes 1. The
         // version has to be judged before the layout, or this table could be taken for a damaged
         // profile.
         runSql(d / "profile.db", "PRAGMA application_id = 1262835779; PRAGMA user_version = 99;"
                                  "CREATE TABLE entries (key, type, value);");
         return d / "profile.db";
     },
     "newer version"},
}};

TEST_F(ProfileStoreTest, UnusableFileFallsBackToMemoryAndIsLeftAlone) {
    for (const UnusableCase& c : kUnusableCases) {
        // Each case gets its own folder, because they put different things in the place of the
        // same profile.
        test::TempDir caseDir("kex-profile-unusable");
        const fs::path path = c.make(caseDir.path());
        // Only the profile from a newer version is a regular file at this path. For the other two
        // before stays empty and the comparison further down is skipped.
        const std::string before = fs::is_regular_file(path) ? readBytes(path) : std::string();

        LogCapture log;
        ProfileStore store(path);
        EXPECT_EQ(store.openResult()->status, ProfileOpenStatus::InMemory) << c.reason;
        EXPECT_FALSE(store.isPersistent()) << c.reason;
        EXPECT_NE(store.openResult()->note.find(c.explanation), std::string::npos)
            << store.openResult()->note;
        EXPECT_EQ(log.countContaining("will not be saved"), 1) << c.reason;

        // The game still runs on the stand-in.
        store.writeInt("firstt", 1);
        store.writeFloat("GameTime", 12.5f);
        EXPECT_EQ(store.readInt("firstt"), 1) << c.reason;
        EXPECT_EQ(store.readFloat("GameTime"), 12.5f) << c.reason;

        if (fs::is_regular_file(path)) {
            EXPECT_EQ(readBytes(path), before) << c.reason;
        }
        EXPECT_TRUE(setAsideFiles(caseDir.path()).empty()) << c.reason;
    }
}

TEST_F(ProfileStoreTest, ToolOptionsReportADamagedFileAndLeaveItAsFound) {
    writeBytes(file, "not a database at all, but long enough to look like one........................");
    const std::string before = readBytes(file);
    // With all three switches off the store only looks: it moves nothing, offers no memory profile
    // and logs nothing, leaving the caller to report the error.
    ProfileOpenOptions strict;
    strict.setAsideDamaged = false;
    strict.fallbackToMemory = false;
    strict.logErrors = false;

    LogCapture log;
    ProfileStore store(file, strict);
    EXPECT_FALSE(store.openResult().ok()) << "no profile and no stand-in";
    // The result is an error here and has no damaged field to read, so the store answers this
    // separately.
    EXPECT_TRUE(store.foundDamaged());
    EXPECT_NE(store.openResult().error().find(file.string()), std::string::npos);
    EXPECT_FALSE(store.isOpen());
    EXPECT_EQ(readBytes(file), before);
    EXPECT_TRUE(setAsideFiles(dir.path()).empty());
    // Looks at entries of every level, so even a harmless message would fail here.
    EXPECT_TRUE(log.entries().empty());
}

// --- Crash safety --------------------------------------------------------------------------------------

std::string numbered(const char* prefix, std::uint32_t n) {
    // Appended, not "literal" + std::string: GCC 12 at -O3 warns falsely (-Wrestrict) on the latter.
    std::string out = prefix;
    out += std::to_string(n);
    return out;
}

/// The value the burst writes at step i; keys rotate through types so the last type must survive too.
ProfileValue burstValue(std::uint32_t i) {
    // The type changes every 8 steps: 0 to 7 give ints, 8 to 15 floats, 16 to 23 strings, and 24
    // starts over. With 8 slots, each slot changes its type at each overwrite; slot 3 gets the int
    // 3, then the float 11, then the string "v19".
    switch ((i / 8) % 3) {
    case 0:
        return static_cast<std::int32_t>(i);
    case 1:
        return static_cast<float>(i);
    default:
        return numbered("v", i);
    }
}

// Eight keys are written over and over, which shows whether the newest of several values survives
// the kill.
std::string slotKey(std::uint32_t i) {
    return numbered("slot", i % 8);
}
// Written once and never again, so a lost step leaves a gap under its own key that no later step
// can cover.
std::string uniqueKey(std::uint32_t i) {
    return numbered("u", i);
}

/// Child: writes until killed, acknowledging step i on the pipe once both of its writes have returned.
[[noreturn]] void writeBurst(const fs::path& path, int ackFd) {
    ProfileStore store(path);
    if (!store.isPersistent()) {
        // _exit ends the child without running the exit handlers and stream buffers it inherited
        // from the test process. The codes 3, 4 and 5 tell a store that is not on disk, a failed
        // write and a failed acknowledgement apart.
        _exit(3);
    }
    // The limit lies far above the highest kill point, 300, and only makes sure that a child
    // nobody kills ends at last.
    for (std::uint32_t i = 0; i < 10'000'000; ++i) {
        if (store.write(slotKey(i), burstValue(i)).status != ProfileWriteStatus::Done ||
            store.write(uniqueKey(i), static_cast<std::int32_t>(i)).status != ProfileWriteStatus::Done) {
            _exit(4);
        }
        // The leading :: picks the system call. Four bytes are well below the size up to which a
        // pipe write is atomic, so the parent receives whole step numbers.
        if (::write(ackFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) {
            _exit(5);
        }
    }
    _exit(0);
}

class KilledWriterTest : public ProfileStoreTest, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(KilledWriterTest, EveryAcknowledgedWriteSurvivesSigkill) {
    const std::uint32_t killAfter = GetParam();
    std::array<int, 2> fds{};
    ASSERT_EQ(pipe(fds.data()), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        // writeBurst does not return, so the child never reaches the checks below.
        writeBurst(file, fds[1]);
    }
    // The parent has to give up its own copy of the write end. Otherwise read would not report the
    // end of the data after the child's death, and the loop below would wait for ever.
    close(fds[1]);

    // Acks arrive in order; the kill lands somewhere inside a later write.
    std::uint32_t acked = 0;
    std::uint32_t step = 0;
    bool killed = false;
    // Ends when read returns 0, once the child is dead and the pipe is drained. acked then counts
    // each acknowledgement the child managed to send, which may be more than killAfter.
    while (read(fds[0], &step, sizeof step) == static_cast<ssize_t>(sizeof step)) {
        ASSERT_EQ(step, acked) << "acknowledgements out of order";
        ++acked;
        if (!killed && acked >= killAfter) {
            kill(child, SIGKILL);
            killed = true; // keep reading: acks already in the pipe were acknowledged too
        }
    }
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child that stopped by itself with one of its exit codes would leave an orderly file and
    // make the test meaningless.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended before the kill";
    ASSERT_GE(acked, killAfter);

    LogCapture log;
    ProfileStore store(file);
    ASSERT_TRUE(store.openResult().ok()) << store.openResult().error();
    // A profile whose writer was killed must open as an ordinary one, without being set aside as
    // damaged and without a log entry.
    ASSERT_EQ(store.openResult()->status, ProfileOpenStatus::Opened);
    EXPECT_TRUE(log.entries().empty());
    for (std::uint32_t i = 0; i < acked; ++i) {
        // The fallback -1 equals no step number, so a lost write cannot pass for a stored one.
        ASSERT_EQ(store.readInt(uniqueKey(i), -1), static_cast<std::int32_t>(i))
            << "acknowledged write " << i;
    }
    // Step `acked` may have committed without being acknowledged; nothing later was ever attempted.
    for (std::uint32_t slot = 0; slot < 8 && slot < acked; ++slot) {
        // Finds the last acknowledged step that wrote this slot. With acked = 37 the last step is
        // 36: slot 4 gives 36 - 0 = 36 and slot 5 gives 36 - 31 % 8 = 29. The loop condition slot
        // < acked keeps the unsigned subtraction from wrapping and skips slots that may never have
        // been written.
        const std::uint32_t last = (acked - 1) - ((acked - 1 - slot) % 8);
        const std::optional<ProfileValue> found = store.value(slotKey(slot));
        ASSERT_TRUE(found.has_value()) << slotKey(slot);
        // The unacknowledged step writes slot acked % 8. With acked = 37 that is slot 5, which may
        // hold the int 29 or already the float 37.
        const bool inFlight = acked % 8 == slot && *found == burstValue(acked);
        EXPECT_TRUE(*found == burstValue(last) || inFlight)
            << slotKey(slot) << " lost its last acknowledged value";
    }
    EXPECT_FALSE(store.hasKey(uniqueKey(acked + 1)));
}

// 1 kills the writer almost at once. By 37 the slots have been overwritten several times and with
// other types, and 300 leaves a longer history to check.
INSTANTIATE_TEST_SUITE_P(KillPoints, KilledWriterTest, ::testing::Values(1u, 37u, 300u));

// --- The process-wide store ----------------------------------------------------------------------------

class ProfileInstanceTest : public ProfileStoreTest {
  protected:
    // The instance path is shared by the whole process, so the path saved when the fixture was
    // built is put back for the tests that follow.
    void TearDown() override { ProfileStore::setInstancePath(m_before); }

  private:
    fs::path m_before = ProfileStore::instancePath();
};

TEST_F(ProfileInstanceTest, TestsNeverUseThePlayersProfile) {
    // Tests that share this instance call clearAll on it, which would wipe a real save if the two
    // paths were the same.
    EXPECT_NE(ProfileStore::instancePath(), ProfileStore::defaultPath());
}

TEST_F(ProfileInstanceTest, RepointingKeepsTheSameStoreAndSwitchesFiles) {
    ProfileStore::setInstancePath(dir / "first.db");
    ProfileStore& store = ProfileStore::instance();
    store.writeInt("firstt", 1);
    EXPECT_EQ(store.path(), dir / "first.db");

    ProfileStore::setInstancePath(dir / "second.db");
    // The address stays the same, so references taken before the switch, such as the store member
    // of a test fixture, go on working with the new file.
    EXPECT_EQ(&ProfileStore::instance(), &store);
    EXPECT_EQ(store.path(), dir / "second.db");
    EXPECT_FALSE(ProfileStore::instance().hasKey("firstt"));

    // The first file keeps its value after the switch: repointing neither moves nor clears what
    // was saved there.
    EXPECT_EQ(ProfileStore(dir / "first.db").readInt("firstt"), 1);
}

struct PathCase {
    const char* reason;
    const char* xdg; ///< nullptr: unset
    const char* home;
    const char* expected;
};

TEST(ProfileDefaultPathTest, FollowsTheUsersDataFolder) {
    // HOME is the same in all four cases, so the outcome depends on XDG_DATA_HOME alone. Only an
    // absolute path counts; an unset, empty or relative one leads to the folder under HOME.
    const std::array<PathCase, 4> cases{{
        {"XDG_DATA_HOME wins", "/data/xdg", "/home/p", "/data/xdg/kexcity/profile.db"},
        {"unset falls back to ~/.local/share", nullptr, "/home/p", "/home/p/.local/share/kexcity/profile.db"},
        {"empty counts as unset", "", "/home/p", "/home/p/.local/share/kexcity/profile.db"},
        {"a relative XDG_DATA_HOME is ignored", "rel/data", "/home/p",
         "/home/p/.local/share/kexcity/profile.db"},
    }};
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied into strings, because setenv may invalidate the pointers that getenv returned. The
    // optional keeps a variable that was unset apart from one that was empty.
    const std::optional<std::string> savedXdg = oldXdg ? std::optional<std::string>(oldXdg) : std::nullopt;
    const std::optional<std::string> savedHome = oldHome ? std::optional<std::string>(oldHome) : std::nullopt;
    for (const PathCase& c : cases) {
        if (c.xdg != nullptr) {
            setenv("XDG_DATA_HOME", c.xdg, 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
        setenv("HOME", c.home, 1);
        EXPECT_EQ(ProfileStore::defaultPath(), fs::path(c.expected)) << c.reason;
    }
    // Puts both variables back and unsets one that did not exist before. The loop above uses only
    // EXPECT, so a failed case cannot return before this point and leave later tests with a false
    // home folder.
    for (const auto& [name, saved] : {std::pair{"XDG_DATA_HOME", savedXdg}, std::pair{"HOME", savedHome}}) {
        if (saved) {
            setenv(name, saved->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
}

} // namespace
} // namespace kex
