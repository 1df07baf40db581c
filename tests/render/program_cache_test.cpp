// The OpenGL device keeps its linked shader program in the per-user cache folder: a later device
// takes it from there and draws the same picture; a file that does not fit is passed over,
// the program compiled again and the file replaced. Whatever is put at the cache's path, start-up
// neither waits nor reads without bound, and nothing is written through a link.
#include <gtest/gtest.h>

#include <epoxy/gl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "gl_device_access.h"
#include "platform/GlDevice.h"
#include "render/RenderDevice.h"
#include "render/TexturedQuad.h"
#include "render_fixture.h"
#include "support/file_watch.h"

namespace {

namespace fs = std::filesystem;

// XDG_CACHE_HOME pointed at a fresh folder for the test's length.
class ScopedCacheFolder {
public:
    // The old XDG_CACHE_HOME is saved before the variable is pointed at a scratch folder, for this
    // process only.
    explicit ScopedCacheFolder(const std::string& name = "program-cache") : folder_(rendertest::ScratchFolder(name)) {
        if (const char* old = std::getenv("XDG_CACHE_HOME")) previous_ = old;
        setenv("XDG_CACHE_HOME", folder_.c_str(), 1);
    }
    // Restores the old value, or unsets the variable if there was none. It then deletes the folder
    // through an error code, so a failure cannot throw from the destructor.
    ~ScopedCacheFolder() {
        if (previous_)
            setenv("XDG_CACHE_HOME", previous_->c_str(), 1);
        else
            unsetenv("XDG_CACHE_HOME");
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    fs::path Folder() const { return folder_; }
    // The path the GL device is expected to write: a fixed folder and file name beneath the cache
    // folder.
    fs::path File() const { return folder_ / "tarnwel-engine" / "gl-program.bin"; }

private:
    fs::path folder_;
    // Empty when XDG_CACHE_HOME was unset before, which tells the destructor to unset it again.
    std::optional<std::string> previous_;
};

// Reads the whole file as bytes. A file that cannot be opened gives an empty vector.
std::vector<char> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteAll(const fs::path& path, const std::vector<char>& bytes) {
    // Creates the file or truncates it, then writes exactly the given bytes.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string ReadText(const fs::path& path) {
    const std::vector<char> bytes = ReadAll(path);
    return {bytes.begin(), bytes.end()};
}

struct Drawn {
    // Read from the GL device right after it is created, before the render device takes it over.
    bool fromCache = false;
    std::vector<uint8_t> pixels;
};

// A fresh device draws a tinted, half-transparent quad over a textured one and reads them back.
Drawn DrawWithFreshDevice() {
    // A Drawn with no pixels means no device or a failed start-up. Callers report that as a
    // missing OpenGL 3.3 context.
    Drawn drawn;
    auto gl = VNT::VCGlDevice::CreateHidden(64, 64);
    if (!gl) return drawn;
    VNT::VCGlDevice* raw = gl.get();
    drawn.fromCache = VNT::VCGlDeviceTestAccess::ProgramFromCache(*raw);
    VCRenderDevice device;
    if (device.Init(std::move(gl), 0.1f, 0.0f) != 1 || device.BeginFrame() != 1) return drawn;
    device.SetClearColor(0xff000000u);
    device.ClearTarget();
    VS_TEXTUREINFO* stripes = device.CreateTexture(2, 1);
    // Two texels under a half-transparent tint exercise texturing, vertex colour and blending, so
    // the pixels also compare how the program draws.
    const uint32_t argb[] = {0xff20c040u, 0xffffffffu};
    stripes->UploadPixels(argb);
    VCTexturedQuad under(stripes, nullptr);
    under.SetSizeWH(40, 40);
    under.transform->SetPosition(4, 4, 0);
    under.DrawWorld();
    VCTexturedQuad over(stripes, nullptr);
    over.SetSizeWH(30, 30);
    over.SetColor(0x80ff8000u);
    over.transform->SetPosition(20, 20, 0);
    over.DrawWorld();
    device.Flush();
    // 64 x 64 pixels of four bytes each, compared byte for byte between devices.
    drawn.pixels = raw->ReadPixels(0, 0, 64, 64);
    return drawn;
}

TEST(GlProgramCache, LaterDevicesTakeTheProgramFromTheCacheAndDrawTheSame) {
    ScopedCacheFolder cache;
    // The first device finds no file, so it compiles and writes the cache. The second must load
    // that file and draw identical pixels.
    const Drawn compiled = DrawWithFreshDevice();
    ASSERT_FALSE(compiled.pixels.empty()) << "no OpenGL 3.3 context";
    EXPECT_FALSE(compiled.fromCache);
    ASSERT_TRUE(fs::exists(cache.File()));

    const Drawn cached = DrawWithFreshDevice();
    EXPECT_TRUE(cached.fromCache);
    EXPECT_EQ(cached.pixels, compiled.pixels);
}

TEST(GlProgramCache, AFileThatDoesNotFitIsPassedOverAndReplaced) {
    ScopedCacheFolder cache;
    const Drawn compiled = DrawWithFreshDevice();
    ASSERT_FALSE(compiled.pixels.empty()) << "no OpenGL 3.3 context";
    // The first 32 bytes are treated as a header. The cases below cut the file or change single
    // bytes in the header and past it.
    const std::vector<char> good = ReadAll(cache.File());
    constexpr size_t kHeader = 32;
    ASSERT_GT(good.size(), kHeader);

    struct Case {
        const char* name;
        std::vector<char> bytes;
    };
    // Returns a copy of the good file with one byte replaced.
    auto changed = [&good](size_t at, char value) {
        std::vector<char> bytes = good;
        bytes[at] = value;
        return bytes;
    };
    // Each case is written over the cache file before a fresh device starts. The device must
    // compile again and draw the same picture.
    std::vector<Case> cases = {
        {"empty", {}},
        {"header only", std::vector<char>(good.begin(), good.begin() + kHeader)},
        {"cut short", std::vector<char>(good.begin(), good.end() - 1)},
        {"foreign magic", changed(0, 'X')},
        {"another driver or source", changed(8, char(good[8] ^ 0x5a))},
        {"length past the end", changed(20, char(good[20] + 1))},
        {"digest changed", changed(24, char(good[24] ^ 0x5a))},
        {"binary damaged", changed(good.size() - 1, char(good.back() ^ 0x5a))},
        {"binary damaged early",
         changed(kHeader + (good.size() - kHeader) / 2, char(good[kHeader + (good.size() - kHeader) / 2] ^ 0x5a))},
    };
    for (const Case& c : cases) {
        WriteAll(cache.File(), c.bytes);
        const Drawn redone = DrawWithFreshDevice();
        EXPECT_FALSE(redone.fromCache) << c.name;
        EXPECT_EQ(redone.pixels, compiled.pixels) << c.name;
        // A third device proves the rejected file was overwritten with one it can load.
        EXPECT_TRUE(DrawWithFreshDevice().fromCache) << c.name << ": the file was not replaced";
    }
}

TEST(GlProgramCache, WithoutACacheFolderTheProgramIsCompiled) {
    ScopedCacheFolder cache;
    // The string is copied because setenv and unsetenv may invalidate the pointer getenv returned.
    const char* home = std::getenv("HOME");
    const std::string savedHome = home ? home : "";
    // With a relative XDG_CACHE_HOME and no HOME, no cache folder can be found. The device must
    // compile, and must not create the relative path under the working directory.
    setenv("XDG_CACHE_HOME", "relative/not/usable", 1);
    unsetenv("HOME");
    const Drawn drawn = DrawWithFreshDevice();
    // HOME is restored before any assertion can return early. XDG_CACHE_HOME is restored by
    // cache's destructor.
    if (home) setenv("HOME", savedHome.c_str(), 1);
    ASSERT_FALSE(drawn.pixels.empty()) << "no OpenGL 3.3 context";
    EXPECT_FALSE(drawn.fromCache);
    EXPECT_FALSE(fs::exists("relative"));
}

// ---- what may be found at the cache's path

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SANITIZED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// Clang reports the same sanitizers through __has_feature instead of the GCC macros.
#define SANITIZED_BUILD 1
#endif
#endif

// A child that starts a device is ended by a hang and, where no sanitizer reserves address
// space, by reading without bound.
void BoundThisProcess() {
    // SIGALRM ends the child after 120 seconds if something blocks, such as opening a pipe that
    // has no writer.
    alarm(120);
#ifndef SANITIZED_BUILD
    // 4 shifted left by 30 gives a 4 GiB address-space limit, so an unbounded read fails instead
    // of consuming memory.
    const rlim_t bytes = rlim_t(4) << 30;
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_AS, &limit);
#endif
}

[[noreturn]] void ExitNaming(const std::string& failed) {
    // _Exit skips destructors and atexit handlers, so stderr is flushed by hand first. The exit
    // code is 0 only when nothing failed.
    if (!failed.empty()) std::fprintf(stderr, "%s\n", failed.c_str());
    std::fflush(stderr);
    std::_Exit(failed.empty() ? 0 : 1);
}

// In a child: a device starting with something planted at the cache path compiles its program
// and draws, without reading what is planted unless it may; the next device takes its program
// from the file stored in the planted thing's place. Exits 0 when all of that holds, else
// names what failed.
[[noreturn]] void StartPastPlantedFileAndExit(const ScopedCacheFolder& cache, bool mayRead) {
    BoundThisProcess();
    Drawn first;
    // ReadWhile watches the cache file while the first device starts. The result is empty when the
    // file could not be watched, and otherwise tells whether it was read.
    const std::optional<bool> read = testsupport::ReadWhile(cache.File(), [&first] { first = DrawWithFreshDevice(); });
    std::string failed;
    if (first.pixels.empty()) failed += " no device;";
    if (first.fromCache) failed += " the program came from the planted file;";
    // For planted things that may be read, a failed watch is not counted as a failure.
    if (!mayRead && !read) failed += " the planted file could not be watched;";
    if (!mayRead && read.value_or(false)) failed += " the planted file was read;";
    struct stat st {};
    // lstat does not follow links, so a link left at the path does not pass as a regular file.
    if (lstat(cache.File().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) failed += " no cache file took its place;";
    const Drawn second = DrawWithFreshDevice();
    if (!second.fromCache) failed += " the next device compiled again;";
    if (second.pixels != first.pixels) failed += " the next device drew another picture;";
    std::error_code ec;
    // The child removes the folder itself, since _Exit skips the destructor that would do it.
    fs::remove_all(cache.Folder(), ec);
    ExitNaming(failed);
}

TEST(GlProgramCache, WhatIsPlantedAtTheCachePathIsNeitherWaitedOnNorReadWhole) {
    // In this style, each child re-runs the binary up to this death test instead of only forking
    // the current process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* name;
        std::function<void(const fs::path& file)> plant;
        bool mayRead;  // a link cannot be watched for reads of what it names
    };
    // Three things that would stall or exhaust a careless reader: a pipe with no writer, a link to
    // an endless source, and a 100 MB file.
    const Case cases[] = {
        {"a pipe", [](const fs::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }, false},
        {"a link to /dev/zero", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }, true},
        {"a 100 MB file",
         [](const fs::path& file) {
             // Eight bytes are written, then the file is extended with zeros to 100 shifted left
             // by 20 bytes.
             WriteAll(file, {'T', 'W', 'G', 'L', 'P', 'R', 'G', '2'});
             fs::resize_file(file, 100u << 20);
         },
         false},
    };
    int index = 0;
    for (const Case& c : cases) {
        // Each case gets its own folder name.
        ScopedCacheFolder cache("program-cache-planted-" + std::to_string(index++));
        fs::create_directories(cache.File().parent_path());
        c.plant(cache.File());
        // The empty pattern matches any stderr, so the exit code alone decides. The child's stderr
        // names whatever failed.
        EXPECT_EXIT(StartPastPlantedFileAndExit(cache, c.mayRead), ::testing::ExitedWithCode(0), "") << c.name;
    }
}

TEST(GlProgramCache, NothingIsWrittenThroughALinkOrIntoAFolderAtTheCachePath) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& file, const fs::path& outside)> plant;
        bool kept;  // the next device takes the program from the cache
    };
    // A link at the temporary name this process would use (the cache path plus the pid and .tmp),
    // a link at the cache file's own name, and a folder at that name.
    const Case cases[] = {
        {"a link at the temporary name of this process",
         [](const fs::path& file, const fs::path& outside) {
             fs::create_symlink(outside, file.string() + "." + std::to_string(getpid()) + ".tmp");
         },
         true},
        {"a link at the cache file's name",
         [](const fs::path& file, const fs::path& outside) { fs::create_symlink(outside, file); }, true},
        {"a folder at the cache file's name",
         [](const fs::path& file, const fs::path&) { fs::create_directories(file / "inside"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same folder name is reused; the destructor clears it at the end of each pass.
        ScopedCacheFolder cache("program-cache-links");
        const fs::path outside = cache.Folder() / "outside";
        // The file the links point at. Its four bytes must come through unchanged.
        WriteAll(outside, {'k', 'e', 'e', 'p'});
        fs::create_directories(cache.File().parent_path());
        c.plant(cache.File(), outside);

        const Drawn first = DrawWithFreshDevice();
        ASSERT_FALSE(first.pixels.empty()) << "no OpenGL 3.3 context";
        EXPECT_FALSE(first.fromCache);
        const Drawn second = DrawWithFreshDevice();
        // With a link in the way, the first device still leaves a cache the next device loads.
        // With a folder at the name, nothing is cached.
        EXPECT_EQ(second.fromCache, c.kept);
        EXPECT_EQ(second.pixels, first.pixels);

        // symlink_status does not follow links, so outside must still be a plain file, not
        // replaced by a link.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(outside)));
        EXPECT_TRUE(ReadText(outside) == "keep") << "the file the link names was written";
        if (!c.kept) {
            // The planted folder and its contents are left where they were.
            EXPECT_TRUE(fs::is_directory(cache.File() / "inside"));
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(cache.File().parent_path()))
            EXPECT_EQ(entry.path().filename().string().find(".tmp."), std::string::npos)
                << entry.path() << " was left behind";
    }
}

// In a child whose driver offers no program binaries: set-up succeeds and leaves no error, an
// untextured draw shows its vertex colour, and nothing is cached.
[[noreturn]] void StartWithoutProgramBinariesAndExit(const ScopedCacheFolder& cache) {
    BoundThisProcess();
    std::string failed;
    {
        // A hidden 16 x 16 GL device, used without a render device around it.
        auto gl = VNT::VCGlDevice::CreateHidden(16, 16);
        if (!gl) ExitNaming(" no device;");
        // Program binaries are core from GL 4.1, so both the version and the extension must be
        // absent for the overrides to have taken hold.
        if (epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_get_program_binary"))
            failed += " the driver still offers program binaries;";
        // Any GL error raised during set-up would still be pending here.
        if (glGetError() != GL_NO_ERROR) failed += " set-up left an error behind;";
        gl->BeginFrame();
        gl->Clear(0xff000000u);
        VS_VERTEX corners[4];
        // The four corners at plus or minus 1, drawn as the triangles 0-1-2 and 0-2-3.
        const float at[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int i = 0; i < 4; ++i) {
            corners[i].SetPosition(at[i][0], at[i][1], 0.5f);
            corners[i].color = 0xffffffffu;
        }
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        gl->WriteVertices(0, corners, 4);
        gl->WriteIndices(0, indices, 6);
        // Texture 0 draws untextured, so the pixel must show the white vertex colour.
        gl->BindTexture(0);
        gl->Draw(VNT::GpuPrimitive::Triangles, 4, 6, 2);
        const std::vector<uint8_t> pixel = gl->ReadPixels(8, 8, 1, 1);
        if (pixel != std::vector<uint8_t>{255, 255, 255, 255})
            failed += " an untextured white quad shows as " + std::to_string(pixel[0]) + "," +
                      std::to_string(pixel[1]) + "," + std::to_string(pixel[2]) + ";";
    }
    // symlink_status does not follow links, so even a dangling link at the path counts as
    // something cached.
    if (fs::exists(fs::symlink_status(cache.File()))) failed += " a program was cached;";
    std::error_code ec;
    fs::remove_all(cache.Folder(), ec);
    ExitNaming(failed);
}

// A GL 3.3 driver without the program binary extension (Mesa pretends to be one when told).
TEST(GlProgramCache, ADriverWithoutProgramBinariesDrawsAndCachesNothing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScopedCacheFolder cache("program-cache-unsupported");
    // The overrides must be in the environment before the child starts; the re-run child inherits
    // them.
    const std::pair<const char*, const char*> overrides[] = {{"MESA_GL_VERSION_OVERRIDE", "3.3"},
                                                             {"MESA_EXTENSION_OVERRIDE", "-GL_ARB_get_program_binary"}};
    std::vector<std::optional<std::string>> previous;
    for (const auto& [name, value] : overrides) {
        const char* old = std::getenv(name);
        previous.push_back(old ? std::optional<std::string>(old) : std::nullopt);
        setenv(name, value, 1);
    }
    EXPECT_EXIT(StartWithoutProgramBinariesAndExit(cache), ::testing::ExitedWithCode(0), "");
    // Each variable is put back as it was, and those that were absent are unset.
    for (size_t i = 0; i < previous.size(); ++i) {
        if (previous[i])
            setenv(overrides[i].first, previous[i]->c_str(), 1);
        else
            unsetenv(overrides[i].first);
    }
}

}  // namespace
