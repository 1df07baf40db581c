#pragma once
// A background job: one job function run once on a thread of its own, with its progress.

#include <atomic>
#include <cstdint>

class VCThread;

namespace VNT {

class VC_LOADER {
public:
    using JobFunction = int32_t (*)(VC_LOADER* job);

    explicit VC_LOADER(JobFunction job);
    // Asks a running job to stop and waits for it (the job polls IsStopRequested).
    virtual ~VC_LOADER();
    VC_LOADER(const VC_LOADER&) = delete;
    VC_LOADER& operator=(const VC_LOADER&) = delete;

    // Starts the job thread; nothing when it already started.
    virtual void Start();
    // Progress reached 100.
    virtual bool IsFinished();
    virtual void Draw() = 0;
    virtual void Update() = 0;

    // 0 before Start, 259 while the job runs, then the job's result.
    int32_t GetExitCode() const;
    void SetProgress(int32_t progress) { m_progress.store(progress); }
    int32_t GetProgress() const { return m_progress.load(); }
    // True once the owner wants the job to end early.
    bool IsStopRequested() const;

protected:
    // Stops and joins the job thread (for derived destructors that must wait before tearing
    // down what the job uses).
    void StopJob();

private:
    static uint32_t ThreadEntry(void* self);

    std::atomic<int32_t> m_progress{0};
    std::atomic<bool> m_stop{false};
    JobFunction m_job = nullptr;
    VCThread* m_thread = nullptr;
};

}  // namespace VNT
