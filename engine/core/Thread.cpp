#include "core/Thread.h"

#include <algorithm>
#include <chrono>

std::vector<VCThread*> ThreadList;

namespace {
thread_local VCThread* tCurrent = nullptr;
std::atomic<uint64_t> gNextId{1};
}  // namespace

VCThread* VCThread::Start(Function function, void* argument) {
    VCThread* thread = new VCThread;
    thread->m_function = function;
    thread->m_argument = argument;
    thread->m_id = gNextId++;
    try {
        thread->m_thread = std::thread([thread] {
            tCurrent = thread;
            uint32_t result = thread->m_function ? thread->m_function(thread->m_argument) : 0;
            thread->m_exitCode.store(result);
        });
    } catch (...) {
        delete thread;
        return nullptr;
    }
    ThreadList.push_back(thread);
    return thread;
}

bool VCThread::Terminate(VCThread*& thread) {
    if (!thread) return false;
    VCThread* record = thread;
    thread = nullptr;
    record->RequestStop();
    record->Join();
    ThreadList.erase(std::remove(ThreadList.begin(), ThreadList.end(), record), ThreadList.end());
    delete record;
    return true;
}

void VCThread::RequestStop() {
    {
        std::lock_guard<std::mutex> lock(m_waitMutex);
        m_stop.store(true);
    }
    m_wake.notify_all();
}

bool VCThread::WaitForStop(uint32_t ms) {
    std::unique_lock<std::mutex> lock(m_waitMutex);
    return m_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stop.load(); });
}

bool VCThread::CurrentStopRequested() { return tCurrent && tCurrent->StopRequested(); }

bool VCThread::SleepOrStop(uint32_t ms) {
    if (tCurrent) return tCurrent->WaitForStop(ms);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return false;
}

void VCThread::Join() {
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
}

VCThread::~VCThread() {
    RequestStop();
    if (m_thread.joinable()) {
        if (m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach();
        else
            m_thread.join();
    }
}
