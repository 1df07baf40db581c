#include "core/Loader.h"

#include "core/Thread.h"

namespace VNT {

VC_LOADER::VC_LOADER(JobFunction job) : m_job(job) {}

VC_LOADER::~VC_LOADER() { StopJob(); }

void VC_LOADER::StopJob() {
    m_stop.store(true);
    VCThread::Terminate(m_thread);
}

void VC_LOADER::Start() {
    // The slot is filled before the job runs: a job may delete its own loader.
    if (!m_thread) VCThread::Start(&VC_LOADER::ThreadEntry, this, &m_thread);
}

bool VC_LOADER::IsFinished() { return m_progress.load() >= 100; }

int32_t VC_LOADER::GetExitCode() const {
    if (!m_thread) return 0;
    return static_cast<int32_t>(static_cast<uint32_t>(m_thread->GetExitCode()));
}

bool VC_LOADER::IsStopRequested() const { return m_stop.load(); }

uint32_t VC_LOADER::ThreadEntry(void* self) {
    auto* loader = static_cast<VC_LOADER*>(self);
    return static_cast<uint32_t>(loader->m_job ? loader->m_job(loader) : 0);
}

}  // namespace VNT
