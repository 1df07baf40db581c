// Linked into every test binary: whatever runs the binary (ctest, scripts/test or a developer by
// hand), it runs headless and never touches the real per-user folders.
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct TestEnvironment {
    std::filesystem::path scratch;

    TestEnvironment() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        ShareShaderCaches();

        std::string pattern = std::string(SOLITAIRE_BUILD_DIR) + "/test-scratch/run-XXXXXX";
        std::filesystem::create_directories(std::string(SOLITAIRE_BUILD_DIR) + "/test-scratch");
        if (char* dir = mkdtemp(pattern.data())) {
            scratch = dir;
            std::filesystem::create_directories(scratch / "data");
            std::filesystem::create_directories(scratch / "run");
            std::filesystem::permissions(scratch / "run", std::filesystem::perms::owner_all);
            setenv("XDG_DATA_HOME", (scratch / "data").c_str(), 1);
            setenv("XDG_RUNTIME_DIR", (scratch / "run").c_str(), 1);
            // A session bus that is not there: without an address and with DISPLAY set, D-Bus
            // starts a bus from a fork of the process, and under AddressSanitizer that child can
            // hang on an allocator lock another thread held at the fork, and the game with it.
            setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (scratch / "run/no-bus").string()).c_str(), 1);
        }
    }

    // The shader caches (ours and the GL driver's) are shared by the test processes: the one
    // scripts/test gives the whole run (SOLITAIRE_TEST_CACHE), else one in the build folder;
    // never the user's.
    static void ShareShaderCaches() {
        const char* run = std::getenv("SOLITAIRE_TEST_CACHE");
        const std::string cache =
            run && *run == '/' ? std::string(run) : std::string(SOLITAIRE_BUILD_DIR) + "/test-scratch/cache";
        std::error_code ec;
        std::filesystem::create_directories(cache, ec);
        setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    }

    ~TestEnvironment() {
        std::error_code ec;
        if (!scratch.empty()) std::filesystem::remove_all(scratch, ec);
    }
};

TestEnvironment environment;

}  // namespace
