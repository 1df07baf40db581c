/*
 * Covers the path and resource-loading helpers: file-kind queries, recursive folder creation, and
 * folder listing with mode and extension filters. It also covers the VCPaths singleton's first-use
 * move into the data folder, LoadEntryData reading an entry from the main folder, a package folder
 * or a zip, and MakeUserFolder building a per-user folder from environment variables. Each test
 * builds its own files under a TempDir. LoadEntryDataTest adds plain, packed and broken files,
 * plus a zip holding a password-protected entry and an entry with a wrong checksum. Failed loads
 * must return a code and a message and leave the entry empty. Named pipes placed where a file or
 * package is expected must be refused without ever being held open for reading.
 */
#include "core/Paths.h"

#include "core/ResourceRepository.h"
#include "core/ZipPackage.h"
#include "platform/UserFolder.h"
#include "support/fifo_file.h"

#include "file_fixtures.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>

#include "core/Callback.h"

namespace {

using fixtures::TempDir;
using fixtures::WriteFile;

TEST(Paths, FileKinds) {
    TempDir dir;
    WriteFile(dir / "file.txt", "x");
    fixtures::fs::create_directories(dir / "folder");
    const struct {
        std::string path;
        int kind;
    } cases[] = {
        {dir / "file.txt", FILE_KIND_FILE},
        {dir / "folder", FILE_KIND_FOLDER},
        {dir / "folder/", FILE_KIND_FOLDER},
        {dir / "missing", FILE_KIND_MISSING},
        {"", FILE_KIND_MISSING},
    };
    // The empty path counts as missing, not as the current folder.
    for (const auto& c : cases) EXPECT_EQ(VCPaths::GetFileKind(c.path), c.kind) << c.path;
}

TEST(Paths, CreateDirectoriesMakesEveryLevelAndReportsFailure) {
    TempDir dir;
    // Mixed separators and a trailing slash: the check on a/b/c shows the backslash also splits
    // levels.
    EXPECT_TRUE(VCPaths::CreateDirectories(dir / "a/b\\c/"));
    EXPECT_EQ(VCPaths::GetFileKind(dir / "a/b/c"), FILE_KIND_FOLDER);
    EXPECT_TRUE(VCPaths::CreateDirectories(dir / "a/b")) << "existing folders are fine";

    // A regular file where a folder is needed makes creation fail, and the error names that path.
    WriteFile(dir / "blocker", "file");
    std::string error;
    EXPECT_FALSE(VCPaths::CreateDirectories(dir / "blocker/inner", &error));
    EXPECT_NE(error.find("blocker"), std::string::npos) << error;
    // An empty path fails rather than succeeding with nothing to make.
    EXPECT_FALSE(VCPaths::CreateDirectories(""));
}

TEST(Paths, ListFolderModesAndExtensions) {
    TempDir dir;
    WriteFile(dir / "b.xml", "");
    WriteFile(dir / "a.XML", "");
    WriteFile(dir / "c.png", "");
    WriteFile(dir / "noext", "");
    fixtures::fs::create_directories(dir / "sub.xml");
    fixtures::fs::create_directories(dir / "zfolder");

    const struct {
        int mode;
        const char* ext;
        std::deque<std::string> expected;
    } cases[] = {
        {LIST_FILES, "*", {"a.XML", "b.xml", "c.png", "noext"}},
        {LIST_FILES, "xml", {"a.XML", "b.xml"}},
        {LIST_FOLDERS, "*", {"sub.xml", "zfolder"}},
        {LIST_FOLDERS, "xml", {"sub.xml"}},
        {7, "*", {}},
    };
    // Each call starts from a list holding "kept", which shows ListFolder appends rather than
    // clears. Results come in name order, and extensions match case-insensitively (a.XML matches
    // xml). Folders are filtered by extension too, and an unknown mode such as 7 adds nothing.
    for (const auto& c : cases) {
        std::deque<std::string> list{"kept"};
        ListFolder(dir.Str(), list, c.mode, c.ext);
        std::deque<std::string> expected = c.expected;
        expected.push_front("kept");
        EXPECT_EQ(list, expected) << "mode " << c.mode << " ext " << c.ext;
    }
    std::deque<std::string> none;
    // A missing folder adds nothing to the list.
    ListFolder(dir / "missing", none, LIST_FILES, "*");
    EXPECT_TRUE(none.empty());
}

// First use makes the data folder (reporting that it had to) and moves into it. It changes the
// process's current directory, so it runs in a child process.
// The data folder is entered when it exists; a missing one is reported and never made, so a start
// from the wrong folder leaves nothing behind.
TEST(PathsDeathTest, FirstUseEntersTheDataFolderAndReportsAMissingOne) {
    for (const bool present : {true, false}) {
        TempDir dir;
        if (present) fixtures::fs::create_directories(dir / "Resources");
        // Runs inside the death-test child and reports through its exit code: 0 for success, 1 for
        // a wrong result, and 2 when chdir fails.
        auto child = [&] {
            // Static, so the captureless lambda given to Replace can count HookError calls.
            static int fired = 0;
            VCCallback::Replace(HookError, [](void*) -> int32_t { return ++fired; });
            if (::chdir(dir.Str().c_str()) != 0) std::_Exit(2);
            VCPaths& paths = VCPaths::Instance();
            // canonical resolves any symlinks in the temporary path, so the comparisons use the
            // same resolved form.
            const std::string start = fixtures::fs::canonical(dir.Str()).string();
            // Present: the current folder becomes Resources and the hook never fired. Missing: it
            // stays at the start folder, the hook fired once, and Resources still does not exist.
            const bool entered = present ? paths.GetCurrentFolder() == start + "/Resources" && fired == 0
                                         : paths.GetCurrentFolder() == start && fired == 1 &&
                                               VCPaths::GetFileKind(start + "/Resources") == FILE_KIND_MISSING;
            // In both cases the app and resources folders are reported with trailing slashes,
            // whether or not Resources exists.
            const bool ok = paths.GetAppFolder() == start + "/" && paths.GetResourcesFolder() == start + "/Resources/";
            // _Exit skips destructors and atexit handlers in the child, so the child never deletes
            // the TempDir; the parent's TempDir removes it.
            std::_Exit(ok && entered ? 0 : 1);
        };
        EXPECT_EXIT(child(), testing::ExitedWithCode(0), "") << (present ? "present" : "missing");
    }
}

class LoadEntryDataTest : public testing::Test {
protected:
    void SetUp() override {
        // Four bytes, including an embedded zero, so the expected size cannot come from a string
        // length.
        WriteFile(dir / "pkg/data.bin", std::string("\x01\x02\x00\x03", 4));
        WriteFile(dir / "pkg/packed.txt", fixtures::Vntlzo(std::string(3000, 'q')));
        // Declares 10 bytes for a block that unpacks to 3000, so the file opens but reading it
        // fails.
        WriteFile(dir / "pkg/broken.txt",
                  fixtures::Vntlzo(std::string(3000, 'q'), 10, fixtures::LzoBlock(std::string(3000, 'q'))));
        WriteFile(dir / "top.txt", "top");
        fixtures::ZipItem bad{"bad.bin", "abcdef"};
        // A wrong declared checksum, so extracting bad.bin from the zip fails.
        bad.declaredCrc = 1;
        WriteFile(dir / "pack.zip",
                  fixtures::BuildZip({fixtures::ZipItem{"data.bin", std::string("\x01\x02\x00\x03", 4)},
                                      fixtures::ZipItem{"secret", "hidden", true, "pw"}, bad}));
    }

    // Every load uses dir as the data folder and "pw", the password set on the secret zip entry.
    int Load(VCResourceEntry& e, std::string* error = nullptr) {
        return VCPaths::LoadEntryData(e, dir.Str(), "pw", error);
    }

    TempDir dir;
};

TEST_F(LoadEntryDataTest, FolderAndZipGiveTheSameExactSizePlusNul) {
    for (const char* package : {"pkg", "pack.zip"}) {
        VCResourceEntry e("data.bin", package, true);
        ASSERT_EQ(Load(e), LOAD_OK) << package;
        EXPECT_EQ(e.size, 4) << package;
        EXPECT_EQ(e.kind, RESOURCE_KIND_BYTES);
        const auto* bytes = static_cast<const std::uint8_t*>(e.data);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 4), std::string("\x01\x02\x00\x03", 4));
        EXPECT_EQ(bytes[4], 0) << "one NUL after the data, not counted";
        // FreeEntryData also resets kind and data, so a freed entry reads as empty.
        VCPaths::FreeEntryData(e);
        EXPECT_EQ(e.kind, RESOURCE_KIND_NONE);
        EXPECT_EQ(e.data, nullptr);
    }
}

TEST_F(LoadEntryDataTest, MainFolderAndCompressedFiles) {
    VCResourceEntry top("top.txt", "", false);
    ASSERT_EQ(Load(top), LOAD_OK);
    EXPECT_EQ(top.size, 3);

    VCResourceEntry packed("packed.txt", "pkg", true);
    ASSERT_EQ(Load(packed), LOAD_OK);
    // The size is the unpacked length, not the length of the packed file.
    EXPECT_EQ(packed.size, 3000);

    VCResourceEntry secret("secret", "pack.zip", true);
    ASSERT_EQ(Load(secret), LOAD_OK);
    // Read as a C string, relying on the NUL placed after the data.
    EXPECT_EQ(std::string(static_cast<const char*>(secret.data)), "hidden");
}

TEST_F(LoadEntryDataTest, FailuresLeaveTheEntryEmpty) {
    const struct {
        const char* file;
        const char* package;
        int code;
    } cases[] = {
        {"x", "nopackage", LOAD_MISSING},         {"missing.txt", "pkg", LOAD_NOT_OPENED},
        {"broken.txt", "pkg", LOAD_READ_FAILED},  {"bad.bin", "pack.zip", LOAD_READ_FAILED},
        {"absent", "pack.zip", LOAD_READ_FAILED}, {"top.txt", "top.txt", LOAD_MISSING},  // a file that is no zip
    };
    // LOAD_MISSING means the package is missing or is not a zip. LOAD_NOT_OPENED means the file is
    // absent from a package folder. LOAD_READ_FAILED means the file was located but its contents
    // could not be produced, which includes a name absent from the zip.
    for (const auto& c : cases) {
        VCResourceEntry e(c.file, c.package, true);
        std::string error;
        EXPECT_EQ(Load(e, &error), c.code) << c.file;
        EXPECT_FALSE(error.empty()) << c.file;
        EXPECT_EQ(e.data, nullptr);
        EXPECT_EQ(e.size, 0);
        EXPECT_EQ(e.kind, RESOURCE_KIND_NONE);
    }
}

TEST_F(LoadEntryDataTest, AFifoInPlaceOfAFileOrAPackageIsRefusedWithoutWaiting) {
    const struct {
        const char* path;  // below the data folder
        const char* file;
        const char* package;
        int code;
        const char* reason;
    } cases[] = {
        {"pkg/pipe.xml", "pipe.xml", "pkg", LOAD_NOT_OPENED, "not a regular file"},
        {"pipe.txt", "pipe.txt", "", LOAD_NOT_OPENED, "not a regular file"},
        {"pipe.zip", "data.bin", "pipe.zip", LOAD_MISSING, "not a readable zip"},
    };
    for (const auto& c : cases) {
        // FifoFile makes a named pipe at the path; HeldAReader reports whether anything opened it
        // for reading, which would block with no writer.
        testsupport::FifoFile fifo(dir / c.path);
        ASSERT_TRUE(fifo.Made()) << c.path;
        VCResourceEntry e(c.file, c.package, true);
        std::string error;
        EXPECT_EQ(Load(e, &error), c.code) << c.path;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.path << ": " << error;
        EXPECT_EQ(e.data, nullptr);
        EXPECT_FALSE(fifo.HeldAReader()) << c.path;
    }
    // SniffArchiveMagic is checked on its own as well: it reports a pipe as unreadable without
    // opening it.
    testsupport::FifoFile fifo(dir / "pipe.zip");
    EXPECT_EQ(SniffArchiveMagic(dir / "pipe.zip"), ARCHIVE_UNREADABLE);
    EXPECT_FALSE(fifo.HeldAReader());
}

TEST(UserFolder, RefusesUnsafeNamesAndMissingBase) {
    TempDir dir;
    // The environment variables are saved here and restored at the end, so later tests see their
    // original values.
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", dir.Str().c_str(), 1);

    std::string folder, error;
    ASSERT_TRUE(MakeUserFolder("Tarnwel", "Solitaire", folder, &error)) << error;
    // The company and product names become two nested levels under the base, with a trailing
    // slash.
    EXPECT_EQ(folder, dir.Str() + "Tarnwel/Solitaire/");
    EXPECT_EQ(VCPaths::GetFileKind(folder), FILE_KIND_FOLDER);

    // Each pair contains a slash or backslash, a '..' anywhere in a name, or an empty name, and
    // must be refused with a message.
    for (const auto& [company, product] : std::vector<std::pair<std::string, std::string>>{
             {"a/b", "p"}, {"..", "p"}, {"c", "../../etc"}, {"c", ""}, {"c", "x..y"}, {"c", "back\\slash"}}) {
        error.clear();
        EXPECT_FALSE(MakeUserFolder(company, product, folder, &error)) << company << " " << product;
        EXPECT_FALSE(error.empty());
    }

    // Neither variable usable: an error, not a folder made from nothing.
    const char* home = std::getenv("HOME");
    const std::string savedHome = home ? home : "";
    // With both variables unset, GetUserAppDataFolder finds nothing, and the error states the
    // condition of each variable.
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    EXPECT_FALSE(GetUserAppDataFolder().has_value());
    EXPECT_FALSE(MakeUserFolder("c", "p", folder, &error));
    EXPECT_EQ(error, "no per-user data folder (XDG_DATA_HOME unset, HOME unset)");
    // A relative folder is named as such, not as missing.
    setenv("HOME", "home/me", 1);
    setenv("XDG_DATA_HOME", "", 1);
    EXPECT_FALSE(MakeUserFolder("c", "p", folder, &error));
    EXPECT_EQ(error, "no per-user data folder (XDG_DATA_HOME empty, HOME \"home/me\" not an absolute folder)");
    // Both are unset first, so a variable that was absent before the test stays absent.
    unsetenv("HOME");
    unsetenv("XDG_DATA_HOME");
    if (home) setenv("HOME", savedHome.c_str(), 1);
    if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1);
}

}  // namespace
