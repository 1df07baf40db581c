// Reading a file anyone running as the player may have replaced: only a regular file is read,
// never waiting on a pipe or device, and one past the limit is refused before any of it is read.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/RegularFile.h"
#include "platform/UserFile.h"
#include "support/file_watch.h"

namespace fs = std::filesystem;

namespace {

// A file of exactly this many bytes is read, and one byte more is refused.
constexpr size_t kLimit = 4096;

struct ReadCase {
    const char* name;
    // Builds the case's file at the given path; a null make leaves it missing.
    std::function<void(const fs::path& file, const fs::path& folder)> make;  // nothing: missing
    bool ok;
    // What ReadRegularFile should report through its exists output.
    bool exists;
};

TEST(ReadRegularFile, ReadsOnlyARegularFileWithinTheLimit) {
    const fs::path folder = fs::temp_directory_path() / ("user-file-" + std::to_string(getpid()));
    // Makes a case that writes size bytes of 'x'.
    auto withBytes = [](size_t size) {
        return [size](const fs::path& file, const fs::path&) { std::ofstream(file) << std::string(size, 'x'); };
    };
    const ReadCase cases[] = {
        {"missing", nullptr, false, false},
        {"empty", withBytes(0), true, true},
        {"at the limit", withBytes(kLimit), true, true},
        {"past the limit", withBytes(kLimit + 1), false, true},
        {"a sparse 100 MB file",
         [](const fs::path& file, const fs::path&) {
             std::ofstream{file};
             // 100 << 20 = 104857600 bytes without data written, so a size check refuses it
             // without reading.
             fs::resize_file(file, 100u << 20);
         },
         false, true},
        {"a folder", [](const fs::path& file, const fs::path&) { fs::create_directory(file); }, false, true},
        {"a pipe", [](const fs::path& file, const fs::path&) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, false,
         true},
        {"a link to /dev/zero", [](const fs::path& file, const fs::path&) { fs::create_symlink("/dev/zero", file); },
         false, true},
        {"a link to a regular file",
         [](const fs::path& file, const fs::path& folder) {
             std::ofstream(folder / "target") << std::string(10, 'x');
             // Following the link is allowed when its target is regular; the 10 bytes read are
             // compared through file_size, which follows the link too.
             fs::create_symlink(folder / "target", file);
         },
         true, true},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder, so a pipe or folder from an earlier case cannot
        // linger.
        fs::remove_all(folder);
        fs::create_directories(folder);
        const fs::path file = folder / "file";
        if (c.make) c.make(file, folder);
        // Preset values show whether the call wrote them: bytes must stay "before" on refusal, and
        // exists starts as the opposite of the expected answer.
        std::string bytes = "before";
        bool exists = !c.exists;
        bool ok = false;
        const std::optional<bool> read =
            testsupport::ReadWhile(file, [&] { ok = ReadRegularFile(file, kLimit, bytes, nullptr, &exists); });
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(exists, c.exists);
        if (ok) {
            EXPECT_EQ(bytes, std::string(fs::file_size(file), 'x'));
        }
        if (!ok) {
            EXPECT_EQ(bytes, "before");
        }
        if (!ok && read) {
            EXPECT_FALSE(*read) << "read though refused";
        }
    }
    fs::remove_all(folder);
}

}  // namespace
