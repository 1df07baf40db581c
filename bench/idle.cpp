// bench_idle: what the real game costs while nobody touches it (shipped data, a fresh user folder,
// offscreen video, null audio), one process per case: the engine-only window, the interactive
// title, and a level (its tutorial passed) with no input. After a settling time it reads the
// process's own CPU time (/proc/<pid>/stat: user + system of every thread) over the window and
// the frames the game drew and the frames it skipped because they would have shown the same
// picture again.
//   bench_idle [seconds] [settle seconds]
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/GameEntry.h"
#include "audio/SoundDevice.h"
#include "core/Application.h"
#include "core/Callback.h"
#include "core/PropertyMap.h"
#include "render/RenderDevice.h"
#include "render/RenderDeviceSlot.h"
#include "headless_child.h"


namespace {

namespace fs = std::filesystem;

// ---- in the sample process ----

std::atomic<bool> gReportWanted{false};
// Counts frames seen by the hook. It is the drawn figure only when no render device is present.
long gFramesSeen = 0;
bool gReady = false;

// The handler only sets the flag. The printing happens later in AfterFrame on the frame thread.
void OnReportSignal(int) { gReportWanted = true; }

// Frames the device drew and skipped so far (all frames count as drawn without a skipping device).
void ReportFrames() {
    long drawn = gFramesSeen, skipped = 0;
    if (AppRenderDevice) {
        drawn = AppRenderDevice->GetFramesPresented();
        skipped = AppRenderDevice->GetFramesSkipped();
    }
    std::printf("frames %ld %ld\n", drawn, skipped);
    std::fflush(stdout);
}

// Prints "ready" once, on the first ready frame; the measuring process waits for that line.
// exchange(false) clears the flag, so each SIGUSR1 produces one "frames" line.
void AfterFrame(bool ready) {
    ++gFramesSeen;
    if (ready && !gReady) {
        gReady = true;
        std::printf("ready\n");
        std::fflush(stdout);
    }
    if (gReportWanted.exchange(false)) ReportFrames();
}

// Holds the draw function that was installed before the swap, so MeasuredFrame can still call it.
VCCallback::Function gGameFrame = nullptr;

int32_t MeasuredFrame(void* argument) {
    const int32_t result = gGameFrame(argument);
    // A frame counts as ready only when GameStage is 1.
    AfterFrame(GameStage == 1);
    return result;
}

// Replaces HookDraw's function with MeasuredFrame and keeps the previous one in gGameFrame. It is
// installed on HookBeforeLoop, so the swap happens just before the loop.
int32_t WrapFrameHook(void*) {
    gGameFrame = HookDraw->function;
    HookDraw->function = &MeasuredFrame;
    return 1;
}

// A null level leaves the "level" entry unset, which is the title case.
int SampleGame(const char* level) {
    ::signal(SIGUSR1, &OnReportSignal);
    CommandLineMap = new VCPropertyMap;
    if (level) CommandLineMap->SetStringValue("level", level);
    VCCallback::Replace(HookBeforeLoop, &WrapFrameHook);
    return VCCallback::Invoke(HookMain);
}

// Fixes the engine's update and draw rates at 60.
int32_t EngineInit(void*) {
    ApplicationInstance->updateRate = 60;
    ApplicationInstance->drawRate = 60;
    return 1;
}
int32_t EngineFrame(void*) {
    AfterFrame(true);
    return 1;
}
// A close request stops the run loop by clearing running.
int32_t EngineClose(void*) {
    ApplicationInstance->running = false;
    return 1;
}

// Runs the bare application with the frame hook replaced, and no game, so it serves as the
// engine-only baseline.
int SampleEngine() {
    ::signal(SIGUSR1, &OnReportSignal);
    VCApplication& app = VCApplication::Instance();
    ApplicationInstance = &app;
    app.SetRenderDeviceSlot(MakeRenderDeviceSlot());
    app.SetSoundDeviceSlot(VCSoundDevice::MakeApplicationSlot());
    VCCallback::Replace(HookInit, &EngineInit);
    VCCallback::Replace(HookDraw, &EngineFrame);
    VCCallback::Replace(HookCloseRequested, &EngineClose);
    if (app.Init("engine") < 0) return 1;
    app.Run();
    app.Shutdown();
    return 0;
}

// ---- in the measuring process ----

// A profile that has passed the tutorial, so the level shows no tutorial step.
constexpr const char* kPassedPlayer =
    "<Players current=\"bench\"><player name=\"bench\" passed_tutorial=\"true\" game_cursor=\"true\" "
    "sound_volume=\"0.8\" music_volume=\"0.6\" difficulty=\"0\"/></Players>\n";

// One child process: its pid, the read end of its output pipe, any partial line read so far, and
// its scratch folder.
struct Child {
    pid_t pid = 0;
    int out = -1;
    std::string buffer;
    std::string scratch;

    // The next line the child prints; empty when it ended or timed out.
    std::string ReadLine(double timeoutSeconds) {
        // Complete lines already buffered come out first. Otherwise select waits at most 100 ms,
        // so the deadline is checked at least that often. For example, a buffer holding "frames 10
        // 2\nrea" returns "frames 10 2" and keeps "rea". A read that returns 0 (end of output) or
        // fails ends with an empty line.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
        for (;;) {
            const size_t at = buffer.find('\n');
            if (at != std::string::npos) {
                std::string line = buffer.substr(0, at);
                buffer.erase(0, at + 1);
                return line;
            }
            if (std::chrono::steady_clock::now() > deadline) return {};
            fd_set set;
            FD_ZERO(&set);
            FD_SET(out, &set);
            timeval tv{0, 100000};
            // On a timeout or an error the loop goes back to check the deadline.
            if (::select(out + 1, &set, nullptr, nullptr, &tv) <= 0) continue;
            char chunk[256];
            const ssize_t n = ::read(out, chunk, sizeof chunk);
            if (n <= 0) return {};
            buffer.append(chunk, size_t(n));
        }
    }
};

bool Spawn(const std::string& self, const char* mode, Child& child) {
    // mkdtemp replaces the XXXXXX to make a new, unique folder.
    char scratchPattern[] = "/tmp/bench_idle-XXXXXX";
    const char* scratch = ::mkdtemp(scratchPattern);
    if (!scratch) return false;
    child.scratch = scratch;
    // This folder lies under the scratch "data" folder, which SpawnHeadlessChild passes as
    // XDG_DATA_HOME. The profile written here is therefore the one the child reads, and only in
    // level mode.
    const fs::path userFolder = fs::path(scratch) / "data" / "Tarnwel" / "Solitaire";
    fs::create_directories(userFolder);
    fs::create_directories(fs::path(scratch) / "run");
    if (std::strcmp(mode, "--idle-level") == 0) std::ofstream(userFolder / "players.xml") << kPassedPlayer;
    return SpawnHeadlessChild(self, mode, child.scratch, child.pid, child.out);
}

// Sends SIGTERM, then polls up to 100 × 50 ms = 5 s. After that it sends SIGKILL and waits,
// blocking, to reap the child. A pid of 0 or an fd of -1 is skipped, so a child that was only half
// set up can be passed in.
void Stop(Child& child) {
    if (child.pid > 0) {
        ::kill(child.pid, SIGTERM);
        int status = 0;
        for (int i = 0; i < 100 && ::waitpid(child.pid, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (::waitpid(child.pid, &status, WNOHANG) == 0) {
            ::kill(child.pid, SIGKILL);
            ::waitpid(child.pid, &status, 0);
        }
    }
    if (child.out >= 0) ::close(child.out);
    if (!child.scratch.empty()) fs::remove_all(child.scratch);
}

// User plus system clock ticks of every thread of the process, living and ended.
long CpuTicks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The last ')' is used because the process name inside the parentheses may itself contain ')'
    // or spaces. The +2 skips ") ", so counting starts at the state, field 3.
    const size_t close = text.rfind(')');
    // Returns -1 when the stat text has no ')', for example when the process is gone; Measure
    // treats that as a failure.
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    // Fields after the name start at the state (field 3); utime is field 14, stime 15.
    for (int index = 3; index <= 15 && (fields >> field); ++index) {
        if (index == 14) utime = std::atol(field.c_str());
        if (index == 15) stime = std::atol(field.c_str());
    }
    return utime + stime;
}

bool ParseFrames(const std::string& line, long& drawn, long& skipped) {
    // Succeeds only when both numbers are read.
    return std::sscanf(line.c_str(), "frames %ld %ld", &drawn, &skipped) == 2;
}

// The order is: spawn, wait up to 60 s for "ready", settle, take a frame report and CPU ticks,
// sleep through the window, then take them again. Because ok is chained, a failed step skips the
// later signals but still runs Stop.
bool Measure(const std::string& self, const char* mode, const char* name, double seconds, double settle) {
    Child child;
    if (!Spawn(self, mode, child)) {
        Stop(child);
        return false;
    }
    bool ok = child.ReadLine(60.0) == "ready";
    std::this_thread::sleep_for(std::chrono::duration<double>(settle));
    long drawn0 = 0, skipped0 = 0, drawn1 = 0, skipped1 = 0;
    ok = ok && ::kill(child.pid, SIGUSR1) == 0 && ParseFrames(child.ReadLine(10.0), drawn0, skipped0);
    const long ticks0 = CpuTicks(child.pid);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    ok = ok && ::kill(child.pid, SIGUSR1) == 0 && ParseFrames(child.ReadLine(10.0), drawn1, skipped1);
    const long ticks1 = CpuTicks(child.pid);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Memory is read before Stop, because the /proc entry disappears once the child is reaped.
    const long anon = StatusKb(child.pid, "RssAnon:"), total = StatusKb(child.pid, "VmRSS:");
    Stop(child);
    if (!ok || ticks0 < 0 || ticks1 < 0) {
        std::fprintf(stderr, "bench_idle: %s failed\n", name);
        return false;
    }
    // Converts clock ticks to seconds. For example, 30 ticks at 100 per second over a 10 s window
    // is 0.3 s, or 3 % of one core.
    const double cpu = double(ticks1 - ticks0) / double(::sysconf(_SC_CLK_TCK));
    std::printf("%-12s cpu %6.2f s over %5.1f s = %5.1f %% of one core   frames drawn %5ld  skipped %5ld   "
                "anon %6.1f MB  rss %6.1f MB\n",
                name, cpu, wall, 100.0 * cpu / wall, drawn1 - drawn0, skipped1 - skipped0, anon / 1024.0,
                total / 1024.0);
    std::fflush(stdout);
    return true;
}

std::string LoadAverage() {
    std::ifstream file("/proc/loadavg");
    std::string text;
    std::getline(file, text);
    return text;
}

}  // namespace

// The child modes are chosen by argv[1]. Otherwise argv[1] is the window in seconds (default 10,
// at least 1, so non-numeric text gives 1) and argv[2] is the settle time (default 3, at least 0).
int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--idle-engine") == 0) return SampleEngine();
    if (argc > 1 && std::strcmp(argv[1], "--idle-title") == 0) return SampleGame(nullptr);
    if (argc > 1 && std::strcmp(argv[1], "--idle-level") == 0) return SampleGame("Pack01/level_01.xml");
    const double seconds = argc > 1 ? std::max(1.0, std::atof(argv[1])) : 10.0;
    const double settle = argc > 2 ? std::max(0.0, std::atof(argv[2])) : 3.0;
    // The child is started from the resolved path of this executable, so it runs the same binary
    // even after a relative start.
    const std::string self = fs::canonical("/proc/self/exe").string();
    std::printf("load average before: %s (%u cores)\n", LoadAverage().c_str(), std::thread::hardware_concurrency());
    bool ok = true;
    // Measure is on the left of && so every case runs even after an earlier one failed.
    ok = Measure(self, "--idle-engine", "engine only", seconds, settle) && ok;
    ok = Measure(self, "--idle-title", "title", seconds, settle) && ok;
    ok = Measure(self, "--idle-level", "level", seconds, settle) && ok;
    std::printf("load average after:  %s\n", LoadAverage().c_str());
    std::printf("targets: title and level <= 3 %% of one core\n");
    return ok ? 0 : 1;
}
