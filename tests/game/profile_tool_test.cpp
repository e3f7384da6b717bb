/*
 * Tests the command-line profile tool by calling it with argument lists and comparing its exit
 * code, standard output and standard error. Exit code 0 means done, 1 an absent key, and 2 a bad
 * command line or a profile that cannot be used. The fixture seeds a profile in a temporary
 * folder; the tests run commands on it and open a fresh ProfileStore on the same path to see what
 * was really stored. The permission tests run the tool in a forked child instead, which sends its
 * result back through a pipe.
 */
#include "game/base/profile_store.hpp"
#include "game/profile_tool.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kex {
namespace {

namespace fs = std::filesystem;

struct ToolRun {
    // No case expects -1, so a run that never got a result cannot pass for a successful one.
    int exit{-1};
    std::string out;
    std::string err;
};

/// Runs the tool; "{profile}" in an argument stands for the profile path.
ToolRun runTool(const std::vector<std::string>& args, const fs::path& profile) {
    std::vector<std::string> expanded;
    for (std::string arg : args) {
        // Replaces the placeholder inside a longer argument as well, so "--profile={profile}"
        // works. Only its first occurrence in an argument is replaced.
        if (const auto at = arg.find("{profile}"); at != std::string::npos) {
            arg.replace(at, std::string("{profile}").size(), profile.string());
        }
        expanded.push_back(std::move(arg));
    }
    // The views point into the strings of expanded, so they are made once the vector is complete,
    // and it must stay alive and unchanged until the tool returns.
    const std::vector<std::string_view> views(expanded.begin(), expanded.end());
    std::ostringstream out;
    std::ostringstream err;
    ToolRun run;
    run.exit = runProfileTool(views, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

// Reads in binary mode, so that comparing two results compares the exact bytes. A file that cannot
// be opened reads as an empty string.
std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Runs the tool in a child process that the permission bits bind: run as root, the child drops to the
/// "nobody" user first, since root reads and writes past them.
ToolRun runToolBoundByPermissions(const std::vector<std::string>& args, const fs::path& profile) {
    std::array<int, 2> fds{};
    if (pipe(fds.data()) != 0) {
        ADD_FAILURE() << "no pipe";
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        constexpr uid_t kNobody = 65534;
        // The group is changed first: once setuid has given up root, the process may no longer
        // change its group.
        if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
            // _exit skips the exit handlers and the stream buffers copied from the parent by fork,
            // so the child prints no test output of its own. The codes 3 and 4 tell a failed
            // change of user from a failed write.
            _exit(3);
        }
        const ToolRun run = runTool(args, profile);
        // The result travels as one message: the exit code, a newline, standard output, the byte
        // 0x1f, then standard error. Digits hold no newline, so the first one ends the code;
        // standard output must not contain 0x1f itself.
        const std::string message = std::to_string(run.exit) + '\n' + run.out + '\x1f' + run.err;
        std::size_t sent = 0;
        // write may accept only part of the data, so the loop goes on from the bytes already sent.
        while (sent < message.size()) {
            const ssize_t n = write(fds[1], message.data() + sent, message.size() - sent);
            if (n <= 0) {
                _exit(4);
            }
            sent += static_cast<std::size_t>(n);
        }
        _exit(0);
    }
    // The parent must close its own copy of the write end, or read would wait forever for an end
    // of file that cannot come.
    close(fds[1]);
    std::string message;
    std::array<char, 4096> buffer{};
    ssize_t n = 0;
    // The pipe is emptied before waitpid. The other way round, a child with more output than the
    // pipe holds would block in write while the parent waited for it to exit.
    while ((n = read(fds[0], buffer.data(), buffer.size())) > 0) {
        message.append(buffer.data(), static_cast<std::size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ToolRun run;
    const auto line = message.find('\n');
    const auto split = message.find('\x1f');
    // Both separators and a clean exit are required before anything is parsed, because stoi and
    // substr below rely on a complete message.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || line == std::string::npos ||
        split == std::string::npos) {
        ADD_FAILURE() << "the child tool run failed (status " << status << ")";
        return run;
    }
    run.exit = std::stoi(message.substr(0, line));
    // For "0\n600\n\x1f" the newline is at 1 and the separator at 6, so the output is the 6 - 1 -
    // 1 = 4 characters "600\n" and the error text is empty.
    run.out = message.substr(line + 1, split - line - 1);
    run.err = message.substr(split + 1);
    return run;
}

// True for a single line ended by a newline. Empty text, text without the final newline and
// "a\nb\n" are all refused.
bool isOneLine(const std::string& text) {
    return !text.empty() && text.back() == '\n' && std::count(text.begin(), text.end(), '\n') == 1;
}

class ProfileToolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A local store, so it is destroyed before the test body runs the tool on the same file.
        ProfileStore store(file);
        store.writeInt("TotalCash", 600);
        store.writeFloat("MouseSensitivity", 1.5f);
        store.writeFloat("GameTime", 0.1f);
        store.writeString("SelectedPlayer", "Max");
        // A tab, a newline and a closing backslash: list must escape them to keep one row per key,
        // while get prints them raw.
        store.writeString("weird", "a\tb\nc\\");
    }

    // Must stay declared before file, whose initializer uses it; members are initialized in the
    // order of their declaration.
    test::TempDir dir{"kex-profile-tool"};
    fs::path file = dir / "profile.db";
};

// Rows are sorted by key with capitals before small letters, which puts "weird" last. Its value is
// shown escaped, so the single backslash at its end comes out as two.
constexpr const char* kSeededList = "GameTime\tfloat\t0.1\n"
                                    "MouseSensitivity\tfloat\t1.5\n"
                                    "SelectedPlayer\tstring\tMax\n"
                                    "TotalCash\tint\t600\n"
                                    "weird\tstring\ta\\tb\\nc\\\\\n";

// One command line and what it must give. A null out leaves standard output unchecked, as for
// help, whose text has a test of its own.
struct OutputCase {
    const char* reason;
    std::vector<std::string> args;
    int exit;
    const char* out;         ///< exact standard output
    const char* errContains; ///< nullptr: standard error must be empty
};

TEST_F(ProfileToolTest, CommandsPrintAndExitAsDocumented) {
    // All cases share one seeded profile, so none may change it; the set and delete cases here are
    // ones that must be refused. The numeric limits are crossed narrowly or widely: 2147483648 is
    // one more than the largest 32-bit int, and 1e60 is far above the largest float, about 3.4e38.
    const std::vector<OutputCase> cases{
        {"list prints key, type, value sorted by key",
         {"list", "--profile", "{profile}"},
         0,
         kSeededList,
         nullptr},
        {"--profile may come first", {"--profile", "{profile}", "list"}, 0, kSeededList, nullptr},
        {"--profile=PATH form", {"list", "--profile={profile}"}, 0, kSeededList, nullptr},
        {"get an int", {"get", "TotalCash", "--profile", "{profile}"}, 0, "600\n", nullptr},
        {"get a float in shortest form", {"get", "--profile", "{profile}", "GameTime"}, 0, "0.1\n", nullptr},
        {"get prints a string as stored",
         {"get", "weird", "--profile", "{profile}"},
         0,
         "a\tb\nc\\\n",
         nullptr},
        {"get of an absent key", {"get", "Dollars", "--profile", "{profile}"}, 1, "", "no key \"Dollars\""},
        {"keys are case-sensitive", {"get", "totalcash", "--profile", "{profile}"}, 1, "", "no key"},
        {"delete of an absent key", {"delete", "Dollars", "--profile", "{profile}"}, 1, "", "no key"},
        {"help", {"help"}, 0, nullptr, nullptr},
        {"no command", {"--profile", "{profile}"}, 2, "", "missing command"},
        {"unknown command", {"show", "--profile", "{profile}"}, 2, "", "unknown command \"show\""},
        {"unknown option", {"list", "--intt", "--profile", "{profile}"}, 2, "", "unknown option \"--intt\""},
        {"--profile without a path", {"list", "--profile"}, 2, "", "--profile needs a path"},
        {"get without a key", {"get", "--profile", "{profile}"}, 2, "", "too few arguments for get"},
        {"get with two keys",
         {"get", "a", "b", "--profile", "{profile}"},
         2,
         "",
         "too many arguments for get"},
        {"set without a type", {"set", "k", "1", "--profile", "{profile}"}, 2, "", "set needs one of"},
        {"set with two types",
         {"set", "k", "1", "--int", "--float", "--profile", "{profile}"},
         2,
         "",
         "only one"},
        {"a type with get", {"get", "TotalCash", "--int", "--profile", "{profile}"}, 2, "", "set only"},
        {"an int with trailing text",
         {"set", "k", "12x", "--int", "--profile", "{profile}"},
         2,
         "",
         "not an integer"},
        {"an int beyond 32 bits",
         {"set", "k", "2147483648", "--int", "--profile", "{profile}"},
         2,
         "",
         "out of range"},
        {"an empty int", {"set", "k", "", "--int", "--profile", "{profile}"}, 2, "", "not an integer"},
        {"a float that is not a number",
         {"set", "k", "fast", "--float", "--profile", "{profile}"},
         2,
         "",
         "not a number"},
        {"a float beyond 32 bits",
         {"set", "k", "1e60", "--float", "--profile", "{profile}"},
         2,
         "",
         "out of range"},
    };
    for (const OutputCase& c : cases) {
        const ToolRun run = runTool(c.args, file);
        EXPECT_EQ(run.exit, c.exit) << c.reason << "\n" << run.err;
        if (c.out != nullptr) {
            EXPECT_EQ(run.out, c.out) << c.reason;
        }
        if (c.errContains == nullptr) {
            EXPECT_EQ(run.err, "") << c.reason;
        } else {
            EXPECT_NE(run.err.find(c.errContains), std::string::npos) << c.reason << ": " << run.err;
            // An error must be a single line even for a bad command line, so a usage text printed
            // in its place would fail here.
            EXPECT_TRUE(isOneLine(run.err)) << c.reason << ": " << run.err;
        }
    }
    // None of the above changed the profile.
    EXPECT_EQ(runTool({"list", "--profile", "{profile}"}, file).out, kSeededList);
}

TEST_F(ProfileToolTest, HelpShowsUsage) {
    const ToolRun run = runTool({"--help"}, file);
    EXPECT_EQ(run.exit, 0);
    EXPECT_NE(run.out.find("Usage: kexcity profile"), std::string::npos);
    EXPECT_NE(run.out.find("set KEY VALUE --int|--float|--string"), std::string::npos);
}

// A set command and the int, float or string that the key must hold afterwards.
struct SetCase {
    const char* reason;
    std::vector<std::string> args;
    const char* key;
    ProfileValue expected;
};

TEST_F(ProfileToolTest, SetStoresTheTypedValue) {
    // The cases mark where a word stops being an option: "-5" is taken as a value, and after "--"
    // even "--int" is stored as text. The smallest int is written as -2147483647 - 1 because
    // 2147483648 does not fit a 32-bit int before the minus sign is applied.
    const std::vector<SetCase> cases{
        {"an int", {"set", "kex_cash", "300", "--int"}, "kex_cash", std::int32_t{300}},
        {"a negative int is a value, not an option",
         {"set", "kex_cash", "-5", "--int"},
         "kex_cash",
         std::int32_t{-5}},
        {"a plus sign is accepted", {"set", "kex_cash", "+7", "--int"}, "kex_cash", std::int32_t{7}},
        {"the smallest int", {"set", "m", "-2147483648", "--int"}, "m", std::int32_t{-2147483647 - 1}},
        {"a float", {"--float", "set", "MouseSensitivity", "2.25"}, "MouseSensitivity", 2.25f},
        {"0.1 parsed as the nearest float", {"set", "GameTime", "0.1", "--float"}, "GameTime", 0.1f},
        {"a string with spaces",
         {"set", "SelectedPlayer", "Big Max", "--string"},
         "SelectedPlayer",
         std::string("Big Max")},
        {"a type change", {"set", "TotalCash", "lots", "--string"}, "TotalCash", std::string("lots")},
        {"after -- an option-like word is a value",
         {"set", "--string", "--", "flag", "--int"},
         "flag",
         std::string("--int")},
        {"the empty string", {"set", "UserConsent", "", "--string"}, "UserConsent", std::string()},
    };
    for (const SetCase& c : cases) {
        std::vector<std::string> args = c.args;
        // The profile option goes in front because one case contains "--"; placed after that, it
        // would be read as plain words and not as an option.
        args.insert(args.begin(), {"--profile", "{profile}"});
        const ToolRun run = runTool(args, file);
        ASSERT_EQ(run.exit, 0) << c.reason << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.reason;
        // A new store is opened on the path, so the value comes from what the tool saved and not
        // from an object it worked with.
        EXPECT_EQ(ProfileStore(file).value(c.key), c.expected) << c.reason;
    }
}

TEST_F(ProfileToolTest, FloatsPrintInShortestRoundTripForm) {
    struct FloatCase {
        std::uint32_t bits;
        const char* text;
    };
    // Given as bit patterns, so that the exact float is fixed without relying on how a literal is
    // parsed. The smallest positive float is about 1.4e-45, yet "1e-45" is enough to lead back to
    // it, so the shortest form is that one digit.
    const std::array<FloatCase, 8> cases{{
        {0x3dcccccd, "0.1"},
        {0x00000001, "1e-45"},
        {0x7f7fffff, "3.4028235e+38"},
        {0x4b800000, "16777216"},
        {0x80000000, "-0"},
        {0x7f800000, "inf"},
        {0xff800000, "-inf"},
        {0x7fc00000, "nan"},
    }};
    for (const FloatCase& c : cases) {
        // The temporary store is gone at the end of this statement, before the tool opens the same
        // file.
        ProfileStore(file).writeFloat("f", std::bit_cast<float>(c.bits));
        const ToolRun printed = runTool({"get", "f", "--profile", "{profile}"}, file);
        EXPECT_EQ(printed.out, std::string(c.text) + "\n") << std::hex << c.bits;

        // What get prints, set reads back to the same bits.
        ASSERT_EQ(runTool({"set", "g", c.text, "--float", "--profile", "{profile}"}, file).exit, 0) << c.text;
        // Bits are compared because float equality would fail for nan, which is unequal to itself,
        // and would not tell -0 from 0.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(ProfileStore(file).readFloat("g")), c.bits) << c.text;
    }
}

TEST_F(ProfileToolTest, DeleteAndClearRemoveKeys) {
    EXPECT_EQ(runTool({"delete", "TotalCash", "--profile", "{profile}"}, file).exit, 0);
    EXPECT_FALSE(ProfileStore(file).hasKey("TotalCash"));
    // The same command again now finds no key, so its exit code turns from 0 to 1.
    EXPECT_EQ(runTool({"delete", "TotalCash", "--profile", "{profile}"}, file).exit, 1);

    const ToolRun cleared = runTool({"clear", "--profile", "{profile}"}, file);
    EXPECT_EQ(cleared.exit, 0);
    EXPECT_EQ(cleared.err, "");
    EXPECT_TRUE(ProfileStore(file).list().empty());
    // An emptied profile lists as nothing at all, without a heading or a message.
    EXPECT_EQ(runTool({"list", "--profile", "{profile}"}, file).out, "");
}

TEST_F(ProfileToolTest, ListEscapesControlCharactersInKeysToo) {
    // The escape \x01 ends before the k, which is no hex digit, so the key has eight characters:
    // "odd", the control byte, "key" and a newline. The newline has a short escape in the listing;
    // the control byte is shown by its hex value.
    ProfileStore(file).writeInt(std::string("odd\x01key\n", 8), 1);
    const ToolRun run = runTool({"list", "--profile", "{profile}"}, file);
    EXPECT_NE(run.out.find("odd\\x01key\\n\tint\t1\n"), std::string::npos) << run.out;
}

TEST(ProfileToolFileTest, MissingProfileReadsAsEmptyAndIsCreatedOnlyBySet) {
    test::TempDir dir("kex-profile-tool");
    // The parent folder does not exist either, so one check on "sub" shows that neither the folder
    // nor the file was made.
    const fs::path file = dir / "sub" / "profile.db";
    struct Case {
        std::vector<std::string> args;
        int exit;
    };
    const std::array<Case, 4> lookOnly{{
        {{"list", "--profile", "{profile}"}, 0},
        {{"get", "k", "--profile", "{profile}"}, 1},
        {{"delete", "k", "--profile", "{profile}"}, 1},
        {{"clear", "--profile", "{profile}"}, 0},
    }};
    // A missing profile behaves as an empty one: list and clear succeed, while get and delete
    // report an absent key.
    for (const Case& c : lookOnly) {
        const ToolRun run = runTool(c.args, file);
        EXPECT_EQ(run.exit, c.exit) << c.args[0] << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.args[0];
        EXPECT_FALSE(fs::exists(dir / "sub")) << c.args[0] << " must not create the profile";
    }
    // This is the one command expected to make the missing folder and the file, and the value is
    // then read back through a separate store.
    EXPECT_EQ(runTool({"set", "k", "1", "--int", "--profile", "{profile}"}, file).exit, 0);
    EXPECT_EQ(ProfileStore(file).readInt("k"), 1);
}

TEST(ProfileToolFileTest, UnusableProfileIsReportedAndLeftAsFound) {
    test::TempDir dir("kex-profile-tool");
    const fs::path damaged = dir / "profile.db";
    {
        // The inner block closes the stream, so all 3000 bytes are on disk before they are read
        // back for comparison.
        std::ofstream out(damaged, std::ios::binary);
        out << std::string(3000, '#');
    }
    // A folder standing where the profile file should be is the second kind of unusable path.
    const fs::path folder = dir / "folder.db";
    fs::create_directory(folder);
    const std::string before = readBytes(damaged);

    // Reading and writing commands are both included: even set and clear must refuse a damaged
    // file instead of replacing it.
    const std::array<std::vector<std::string>, 5> commands{{
        {"list"},
        {"get", "k"},
        {"set", "k", "1", "--int"},
        {"delete", "k"},
        {"clear"},
    }};
    for (const auto& command : commands) {
        std::vector<std::string> args = command;
        args.insert(args.end(), {"--profile", "{profile}"});

        const ToolRun onDamaged = runTool(args, damaged);
        EXPECT_EQ(onDamaged.exit, 2) << command[0];
        EXPECT_TRUE(isOneLine(onDamaged.err)) << onDamaged.err;
        // The message has to name the file and say that it was left untouched, so the user knows
        // which file is meant and that nothing was lost.
        EXPECT_NE(onDamaged.err.find(damaged.string()), std::string::npos) << onDamaged.err;
        EXPECT_NE(onDamaged.err.find("damaged"), std::string::npos) << onDamaged.err;
        EXPECT_NE(onDamaged.err.find("left untouched"), std::string::npos) << onDamaged.err;

        const ToolRun onFolder = runTool(args, folder);
        EXPECT_EQ(onFolder.exit, 2) << command[0];
        EXPECT_TRUE(isOneLine(onFolder.err)) << onFolder.err;
        EXPECT_NE(onFolder.err.find("folder"), std::string::npos) << onFolder.err;
    }
    // Compared once after all five commands, so a change made by any of them would show.
    EXPECT_EQ(readBytes(damaged), before);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        names.push_back(entry.path().filename().string());
    }
    // A directory iterator gives its entries in no fixed order, so they are sorted before the
    // comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"folder.db", "profile.db"})) << "nothing set aside or created";
}

TEST(ProfileToolFileTest, ReadingCommandsReadAProfileOnAReadOnlyFileOrFolder) {
    struct Case {
        const char* reason;
        fs::perms folder;
        fs::perms file;
    };
    // Mode 0444 lets nobody write the file, and 0555 lets the folder be entered and listed but no
    // file be created or removed in it. The mixed cases matter because a reader that needs a
    // helper file beside the profile, or write access to the profile itself, would fail in one of
    // them.
    const std::array<Case, 3> cases{{
        {"a read-only file in a folder the reader may write", fs::perms::all, fs::perms(0444)},
        {"a writable file in a read-only folder", fs::perms(0555), fs::perms(0666)},
        {"a read-only file in a read-only folder", fs::perms(0555), fs::perms(0444)},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        test::TempDir dir("kex-profile-tool");
        const fs::path folder = dir / "data";
        fs::create_directory(folder);
        const fs::path file = folder / "profile.db";
        {
            // The store is filled and destroyed inside this block, before the permissions are
            // tightened, as it could not write afterwards.
            ProfileStore store(file);
            store.writeInt("TotalCash", 600);
            store.writeString("SelectedPlayer", "Max");
        }
        const std::string before = readBytes(file);
        // A child that has dropped to another user must be able to pass through the temporary
        // folder to reach the file.
        fs::permissions(dir.path(), fs::perms(0755));
        fs::permissions(file, c.file);
        fs::permissions(folder, c.folder);

        const ToolRun listed = runToolBoundByPermissions({"list", "--profile", "{profile}"}, file);
        EXPECT_EQ(listed.exit, 0) << listed.err;
        EXPECT_EQ(listed.out, "SelectedPlayer\tstring\tMax\nTotalCash\tint\t600\n");
        EXPECT_EQ(listed.err, "");
        const ToolRun got = runToolBoundByPermissions({"get", "TotalCash", "--profile", "{profile}"}, file);
        EXPECT_EQ(got.exit, 0) << got.err;
        EXPECT_EQ(got.out, "600\n");
        const ToolRun missing = runToolBoundByPermissions({"get", "k", "--profile", "{profile}"}, file);
        // Exit code 1 and not 2: the profile could be read and simply lacks the key.
        EXPECT_EQ(missing.exit, 1) << "an absent key is still told apart: " << missing.err;

        const ToolRun set =
            runToolBoundByPermissions({"set", "k", "1", "--int", "--profile", "{profile}"}, file);
        // Expected in all three cases, so a folder that can be written does not let set replace a
        // read-only file.
        EXPECT_EQ(set.exit, 2) << "a write still reports that it cannot be made";
        EXPECT_TRUE(isOneLine(set.err)) << set.err;
        EXPECT_EQ(readBytes(file), before) << "reading left the file as it was";
        // Gives write permission on the folder back, since an ordinary user cannot remove files
        // from a folder without it.
        fs::permissions(folder, fs::perms::all);
    }
}

} // namespace
} // namespace kex
