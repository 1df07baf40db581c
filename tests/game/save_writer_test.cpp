/*
 * Checks the writing and reading of save files. gcSaveWriter::WriteFileNow replaces a file and
 * keeps its previous content as ".bak"; it removes temp leftovers, refuses data over
 * kMaxFileBytes, and leaves the files untouched when the folder or file size limit blocks it. The
 * writer thread keeps only the newest queued save for a path, counts every failure but logs it
 * once, and refuses paths marked by Refuse. LoadSavedFile falls back from the file to its backup,
 * moves anything unreadable aside as ".unreadable.N" with a warning in the chosen language, and
 * makes the writer refuse a path whose bad file could not be moved.
 */
#include "app/SaveWriter.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include "core/ResourceRepository.h"
#include "game_fixture.h"

namespace {

using gametest::Names;
using gametest::ReadText;
using gametest::ScratchFolder;
using gametest::WriteText;

// ---- one write ----

struct WriteCase {
    const char* what;
    // Runs in the empty scratch folder before the write, to lay out the files the case starts
    // from.
    std::function<void(const gametest::fs::path& folder)> before;  // sets the folder up
    std::function<std::string()> data;  // made when the case runs: one case is 16 MB
    bool ok;
    std::string target;  // expected target text afterwards
    // "-" means the test checks that no backup exists at all.
    std::string backup;  // expected backup text ("-" for none)
    // Every entry left in the folder, compared as a whole, so a leftover temp file fails the case.
    std::vector<std::string> names;
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.what; }

class SaveWrite : public ::testing::TestWithParam<WriteCase> {};

// Each case prepares a fresh folder, writes players.xml once, then checks the result, the target
// text, the backup and the full folder listing.
TEST_P(SaveWrite, Table) {
    const WriteCase& c = GetParam();
    ScratchFolder dir;
    c.before(dir.Path());
    const std::string target = (dir.Path() / "players.xml").string();
    std::string reason;
    // On failure the writer's reason is printed, and a failed write must supply one.
    EXPECT_EQ(gcSaveWriter::WriteFileNow(target, c.data(), &reason), c.ok) << reason;
    if (!c.ok) {
        EXPECT_FALSE(reason.empty());
    }
    // Owner rights are given back before reading, so the checks and cleanup work whatever the
    // setup did.
    gametest::fs::permissions(dir.Path(), gametest::fs::perms::owner_all);
    EXPECT_EQ(ReadText(target), c.target);
    if (c.backup == "-") {
        EXPECT_FALSE(gametest::fs::exists(target + ".bak"));
    } else {
        EXPECT_EQ(ReadText(target + ".bak"), c.backup);
    }
    EXPECT_EQ(Names(dir.Path()), c.names);
}

void Nothing(const gametest::fs::path&) {}
std::string New() { return "new"; }
void OldFile(const gametest::fs::path& d) { WriteText(d / "players.xml", "old"); }

// A symlink in place of the file is replaced by a regular file, and the text it pointed to becomes
// the backup. Temp files of players.xml go, while another file's temp is kept. Oversized data
// fails and leaves the old file without a backup.
INSTANTIATE_TEST_SUITE_P(Cases, SaveWrite,
                         ::testing::Values(WriteCase{"new file", Nothing, New, true, "new", "-", {"players.xml"}},
                                           WriteCase{"replace keeps the old one as backup",
                                                     OldFile,
                                                     New,
                                                     true,
                                                     "new",
                                                     "old",
                                                     {"players.xml", "players.xml.bak"}},
                                           WriteCase{"second replace moves the backup on",
                                                     [](const gametest::fs::path& d) {
                                                         WriteText(d / "players.xml", "old");
                                                         WriteText(d / "players.xml.bak", "older");
                                                     },
                                                     New,
                                                     true,
                                                     "new",
                                                     "old",
                                                     {"players.xml", "players.xml.bak"}},
                                           WriteCase{"a link in place of the file: its content is the backup",
                                                     [](const gametest::fs::path& d) {
                                                         WriteText(d / "elsewhere.xml", "old");
                                                         gametest::fs::create_symlink("elsewhere.xml",
                                                                                      d / "players.xml");
                                                     },
                                                     New,
                                                     true,
                                                     "new",
                                                     "old",
                                                     {"elsewhere.xml", "players.xml", "players.xml.bak"}},
                                           WriteCase{"leftovers of an interrupted write go",
                                                     [](const gametest::fs::path& d) {
                                                         OldFile(d);
                                                         WriteText(d / "players.xml.tmp.Ab12Cd", "half");
                                                         WriteText(d / "players.xml.tmp.Ab12Cd.bak", "old");
                                                         WriteText(d / "game.plist.tmp.Zz", "other file's");
                                                     },
                                                     New,
                                                     true,
                                                     "new",
                                                     "old",
                                                     {"game.plist.tmp.Zz", "players.xml", "players.xml.bak"}},
                                           WriteCase{"too large for the writer",
                                                     OldFile,
                                                     [] { return std::string(gcSaveWriter::kMaxFileBytes + 1, 'x'); },
                                                     false,
                                                     "old",
                                                     "-",
                                                     {"players.xml"}}));

// Permissions do not bind root: as root the write runs in a child that gives up its rights.
void WriteAsUnprivileged(const std::string& target, bool& ok) {
    // Without root the folder's permissions already bind, so the write runs directly.
    if (!gametest::RunningAsRoot()) {
        ok = gcSaveWriter::WriteFileNow(target, "new");
        return;
    }
    // As root the write runs in a forked child. Exit code 1 means it succeeded, 0 that it failed,
    // and 2 that the child could not drop its rights.
    const pid_t child = ::fork();
    if (child == 0) {
        // The group is changed first, since after setuid the process no longer has the right to
        // change it.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) std::_Exit(2);
        // _Exit ends the child without running exit handlers, so the state copied from the parent
        // is not torn down twice.
        std::_Exit(gcSaveWriter::WriteFileNow(target, "new") ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    // Exit 2 means the write never ran unprivileged, so its result would say nothing.
    ASSERT_NE(WEXITSTATUS(status), 2);
    ok = WEXITSTATUS(status) == 1;
}

TEST(SaveWrite, ReadOnlyFolderFailsAndTouchesNothing) {
    // The folder gets read and search rights for others, so the child running as another user can
    // still reach the old file; no one can write.
    ScratchFolder dir("/tmp");
    OldFile(dir.Path());
    WriteText(dir.Path() / "players.xml.bak", "older");
    gametest::fs::permissions(dir.Path(), gametest::fs::perms::owner_read | gametest::fs::perms::owner_exec |
                                              gametest::fs::perms::others_read | gametest::fs::perms::others_exec);
    bool ok = true;
    WriteAsUnprivileged((dir.Path() / "players.xml").string(), ok);
    EXPECT_FALSE(ok);
    gametest::fs::permissions(dir.Path(), gametest::fs::perms::owner_all);
    EXPECT_EQ(ReadText(dir.Path() / "players.xml"), "old");
    EXPECT_EQ(ReadText(dir.Path() / "players.xml.bak"), "older");
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"players.xml", "players.xml.bak"}));
}

// With the file size limit at 64 bytes, writing 4096 bytes must fail. SIGXFSZ is ignored so the
// oversized write returns an error instead of killing the process.
TEST(SaveWrite, FileSizeLimitFailsAndTouchesNothing) {
    ScratchFolder dir;
    OldFile(dir.Path());
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string reason;
    const bool ok = gcSaveWriter::WriteFileNow((dir.Path() / "players.xml").string(), std::string(4096, 'x'), &reason);
    // The limit and the handler are restored before the checks, so a failed expectation does not
    // leave the rest of the run limited.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ReadText(dir.Path() / "players.xml"), "old");
    // No temp file may be left behind by the failed write.
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"players.xml"}));
}

// ---- the writer thread ----

TEST(SaveWriterThread, NewestSaveWinsAndFailuresAreReportedOnce) {
    // 201 saves are queued to one path; only the last content must end up on disk.
    ScratchFolder dir;
    gametest::MessageLog log;
    const std::string a = (dir.Path() / "a.xml").string();
    {
        gcSaveWriter writer;
        for (int i = 0; i <= 200; ++i) writer.Save(a, "save " + std::to_string(i));
        writer.Wait();
        EXPECT_EQ(ReadText(a), "save 200");
        // A folder that is gone fails every write but reports once.
        const std::string lost = (dir.Path() / "gone" / "b.xml").string();
        writer.Save(lost, "1");
        writer.Wait();
        writer.Save(lost, "2");
        writer.Wait();
        // Both writes to the missing folder count as failures, yet the log below holds one
        // message.
        EXPECT_EQ(writer.GetFailureCount(), 2);
        writer.Save(a, "last");
    }  // the destructor waits for the last write
    EXPECT_EQ(ReadText(a), "last");
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Messages()[0].first, "Error");
    EXPECT_NE(log.Messages()[0].second.find("b.xml"), std::string::npos);
}

// Save returns false for a refused path, and nothing is created there even after the queue drains.
TEST(SaveWriterThread, RefusedPathIsNotWritten) {
    ScratchFolder dir;
    const std::string a = (dir.Path() / "a.xml").string();
    gcSaveWriter writer;
    writer.Refuse(a);
    EXPECT_FALSE(writer.Save(a, "x"));
    writer.Wait();
    EXPECT_FALSE(gametest::fs::exists(a));
}

// ---- reading back ----

struct UnreadableCase {
    const char* what;
    std::string file;    // "" = none, else its bytes
    std::string backup;  // "" = none
    bool noPermission;
    VE_SAVE_SOURCE expected;
};

void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.what; }

class SavedFileRead : public ::testing::TestWithParam<UnreadableCase> {};

// Readable: exactly the text "good ..." with nothing after it.
bool Parse(const std::string& bytes) { return bytes.rfind("good", 0) == 0; }

// Lays out the file and backup for the case, loads through Parse, then checks which source was
// used, what was moved aside and the warnings logged.
TEST_P(SavedFileRead, Table) {
    const UnreadableCase& c = GetParam();
    // Root can read files whose permissions forbid reading, so the no-permission case is skipped.
    if (c.noPermission && gametest::RunningAsRoot()) GTEST_SKIP() << "permissions do not bind root";
    ScratchFolder dir;
    gametest::MessageLog log;
    const auto path = dir.Path() / "players.xml";
    // A no-permission case always creates the file, even when its text is empty, so there is
    // something to block.
    if (!c.file.empty() || c.noPermission) WriteText(path, c.file);
    if (c.noPermission) gametest::fs::permissions(path, gametest::fs::perms::none);
    if (!c.backup.empty()) WriteText(dir.Path() / "players.xml.bak", c.backup);
    gcSaveWriter writer;
    // The result names the source that parsed: the file, the backup, or none.
    EXPECT_EQ(LoadSavedFile(path.string(), Parse, &writer), c.expected);
    // Whatever could not be read is kept aside byte for byte, with a warning naming both paths.
    size_t warnings = 0;
    // Checks that a file went to "<name>.unreadable.1" with its exact bytes and left its old name,
    // and that the next warning, in order, names both paths.
    auto keptAside = [&](const std::string& name, const std::string& bytes) {
        const auto aside = dir.Path() / (name + ".unreadable.1");
        // The moved file keeps the rights it had, so owner rights are restored before its bytes
        // are read.
        gametest::fs::permissions(aside, gametest::fs::perms::owner_all);
        EXPECT_EQ(ReadText(aside), bytes) << name;
        EXPECT_FALSE(gametest::fs::exists(dir.Path() / name)) << name;
        const auto messages = log.Messages();
        ASSERT_LT(warnings, messages.size());
        const auto m = messages[warnings++];
        EXPECT_EQ(m.first, "Warning");
        EXPECT_NE(m.second.find(aside.string()), std::string::npos);
        EXPECT_NE(m.second.find((dir.Path() / name).string() + "\""), std::string::npos);
    };
    const bool fileBad = c.noPermission || (!c.file.empty() && !Parse(c.file));
    if (fileBad) keptAside("players.xml", c.file);
    // A bad backup is moved aside only when nothing loaded; a good file means the backup is never
    // read.
    if (!c.backup.empty() && !Parse(c.backup) && c.expected == VE_SAVE_SOURCE::NONE)
        keptAside("players.xml.bak", c.backup);
    EXPECT_EQ(log.Count(), warnings);
    // Every file that could be moved aside leaves the path writable.
    EXPECT_FALSE(writer.IsRefused(path.string()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SavedFileRead,
    ::testing::Values(
        UnreadableCase{"good file", "good 1", "good 0", false, VE_SAVE_SOURCE::FILE},
        UnreadableCase{"missing file, good backup", "", "good 0", false, VE_SAVE_SOURCE::BACKUP},
        UnreadableCase{"nothing at all", "", "", false, VE_SAVE_SOURCE::NONE},
        UnreadableCase{"empty file", std::string(1, '\0').substr(1), "good 0", false, VE_SAVE_SOURCE::BACKUP},
        UnreadableCase{"cut file", "goo", "good 0", false, VE_SAVE_SOURCE::BACKUP},
        UnreadableCase{"garbage", std::string("\x01\xff\x00zz", 5), "good 0", false, VE_SAVE_SOURCE::BACKUP},
        UnreadableCase{"no permission", "good 1", "good 0", true, VE_SAVE_SOURCE::BACKUP},
        UnreadableCase{"bad backup too", "bad", "worse", false, VE_SAVE_SOURCE::NONE}));

// What was kept aside is named with the reason it could not be read, in the player's language.
TEST(SavedFileRead, TheWarningGivesTheReasonInThePlayersLanguage) {
    const struct {
        const char* what;
        std::function<void(const gametest::fs::path& file)> make;
        const char* english;
        const char* russian;
    } cases[] = {
        {"over the size limit",
         [](const gametest::fs::path& file) {
             WriteText(file, "good");
             // The file is grown past kMaxFileBytes, so it is refused for its size before its
             // content is parsed.
             gametest::fs::resize_file(file, gcSaveWriter::kMaxFileBytes + 1);
         },
         "The file is too large.", "Файл слишком большой."},
        {"a FIFO", [](const gametest::fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
         "It is not a regular file (it is a pipe, a device or a socket).",
         "Это не обычный файл (а канал, устройство или сокет)."},
        {"a folder", [](const gametest::fs::path& file) { gametest::fs::create_directory(file); },
         "It is a folder, not a file.", "Это папка, а не файл."},
        {"a device", [](const gametest::fs::path& file) { gametest::fs::create_symlink("/dev/zero", file); },
         "It is not a regular file (it is a pipe, a device or a socket).",
         "Это не обычный файл (а канал, устройство или сокет)."},
        {"not what the reader takes", [](const gametest::fs::path& file) { WriteText(file, "junk"); },
         "Its content is damaged or not in the form expected.", "Его содержимое повреждено или имеет не тот вид."},
    };
    for (const auto& c : cases) {
        for (const char* language : {"en", "ru"}) {
            SCOPED_TRACE(std::string(c.what) + ", " + language);
            ScratchFolder dir;
            gametest::MessageLog log;
            const auto path = dir.Path() / "players.xml";
            c.make(path);
            // The language is reset after the load so later tests get the default messages.
            SetLoadFailureLanguage(language);
            EXPECT_EQ(LoadSavedFile(path.string(), Parse, nullptr), VE_SAVE_SOURCE::NONE);
            SetLoadFailureLanguage("");
            const std::string aside = (dir.Path() / "players.xml.unreadable.1").string();
            // The full warning text: the path in quotes, the localised reason, then the quoted
            // path the file was kept as.
            const std::string expected = std::string(language) == "ru"
                                             ? "Файл \"" + path.string() + "\" не удалось прочитать. " + c.russian +
                                                   " Он сохранён как \"" + aside + "\"."
                                             : "The file \"" + path.string() + "\" could not be read. " + c.english +
                                                   " It was kept as \"" + aside + "\".";
            ASSERT_EQ(log.Count(), 1u);
            // The level name is localised as well as the text.
            EXPECT_EQ(log.Messages()[0].first, std::string(language) == "ru" ? "Предупреждение" : "Warning");
            EXPECT_EQ(log.Messages()[0].second, expected);
        }
    }
}

// Each file moved aside takes the next free number: the empty file becomes ".1", and the later
// "junk" becomes ".2" instead of overwriting it.
TEST(SavedFileRead, EmptyFileIsKeptAside) {
    ScratchFolder dir;
    gametest::MessageLog log;
    const auto path = dir.Path() / "game.plist";
    WriteText(path, "");
    EXPECT_EQ(LoadSavedFile(path.string(), Parse, nullptr), VE_SAVE_SOURCE::NONE);
    EXPECT_TRUE(gametest::fs::exists(dir.Path() / "game.plist.unreadable.1"));
    // A second unreadable file of the same name never overwrites the first one kept.
    WriteText(path, "junk");
    EXPECT_EQ(LoadSavedFile(path.string(), Parse, nullptr), VE_SAVE_SOURCE::NONE);
    EXPECT_EQ(ReadText(dir.Path() / "game.plist.unreadable.1"), "");
    EXPECT_EQ(ReadText(dir.Path() / "game.plist.unreadable.2"), "junk");
}

// Opening a FIFO for reading can block until a writer appears; the load must return without one,
// fall back to the backup, and move the pipe itself aside.
TEST(SavedFileRead, PipeInPlaceOfTheFileIsKeptAsideWithoutWaiting) {
    ScratchFolder dir;
    gametest::MessageLog log;
    const auto path = dir.Path() / "players.xml";
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    WriteText(dir.Path() / "players.xml.bak", "good 0");
    EXPECT_EQ(LoadSavedFile(path.string(), Parse, nullptr), VE_SAVE_SOURCE::BACKUP);
    EXPECT_TRUE(gametest::fs::is_fifo(dir.Path() / "players.xml.unreadable.1"));
}

// A read-only folder stops the bad file from being renamed, so the writer refuses the path for
// this run. The bad file stays untouched, and a single warning is logged.
TEST(SavedFileRead, UnmovableFileIsNotWrittenThisRun) {
    if (gametest::RunningAsRoot()) GTEST_SKIP() << "permissions do not bind root";
    ScratchFolder dir;
    gametest::MessageLog log;
    const auto path = dir.Path() / "players.xml";
    WriteText(path, "junk");
    gametest::fs::permissions(dir.Path(), gametest::fs::perms::owner_read | gametest::fs::perms::owner_exec);
    gcSaveWriter writer;
    EXPECT_EQ(LoadSavedFile(path.string(), Parse, &writer), VE_SAVE_SOURCE::NONE);
    EXPECT_TRUE(writer.IsRefused(path.string()));
    EXPECT_FALSE(writer.Save(path.string(), "good"));
    gametest::fs::permissions(dir.Path(), gametest::fs::perms::owner_all);
    EXPECT_EQ(ReadText(path), "junk");
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Messages()[0].first, "Warning");
}

}  // namespace
