/*
 * Runs plain functions on std::thread with a cooperative stop. Start creates a record, registers
 * it in ThreadList, then releases the body through State::Launch. The body then sets its State as
 * the calling thread's s_current, so the static helpers can see stop requests. Record and body
 * each hold a share of one State, whose mutex and condition variable carry both the launch gate
 * and stop wake-ups. Terminate asks for a stop, joins, unregisters and frees.
 */
#include "core/Thread.h"

#include <algorithm>
#include <chrono>

std::vector<VCThread*> ThreadList;
std::mutex ThreadListMutex;
thread_local VCThread::State* VCThread::s_current = nullptr;

namespace {
std::atomic<uint64_t> gNextId{1};
}  // namespace

VCThread* VCThread::Start(Function function, void* argument, VCThread** slot) {
    VCThread* thread = new VCThread;
    thread->m_id = gNextId++;
    {
        std::lock_guard<std::mutex> lock(ThreadListMutex);
        ThreadList.push_back(thread);
    }
    if (slot) *slot = thread;
    try {
        // The body owns a share of the state and never touches the record, which may be freed
        // (even from inside function) while the body runs.
        thread->m_thread = std::thread([state = thread->m_state, function, argument] {
            // Blocks until Start has stored m_thread and filled the slot, so the function never
            // sees a half-made record.
            state->WaitUntilLaunched();
            s_current = state.get();
            const uint32_t result = function ? function(argument) : 0;
            state->exitCode.store(result);
            s_current = nullptr;
        });
    } catch (...) {
        if (slot) *slot = nullptr;
        std::lock_guard<std::mutex> lock(ThreadListMutex);
        ThreadList.erase(std::remove(ThreadList.begin(), ThreadList.end(), thread), ThreadList.end());
        delete thread;
        return nullptr;
    }
    // Only now may the function run (and perhaps free the record, and the body its share of
    // the state): launch through a share of our own, which outlives both.
    const std::shared_ptr<State> state = thread->m_state;
    state->Launch();
    return thread;
}

bool VCThread::Terminate(VCThread*& thread) {
    if (!thread) return false;
    VCThread* record = thread;
    thread = nullptr;
    record->RequestStop();
    record->Join();
    {
        std::lock_guard<std::mutex> lock(ThreadListMutex);
        ThreadList.erase(std::remove(ThreadList.begin(), ThreadList.end(), record), ThreadList.end());
    }
    delete record;
    return true;
}

void VCThread::State::RequestStop() {
    {
        std::lock_guard<std::mutex> lock(waitMutex);
        // Setting the flag under waitMutex means a waiter that has just tested the predicate
        // cannot miss the notify that follows.
        stop.store(true);
    }
    wake.notify_all();
}

void VCThread::State::Launch() {
    {
        std::lock_guard<std::mutex> lock(waitMutex);
        launched = true;
    }
    wake.notify_all();
}

void VCThread::State::WaitUntilLaunched() {
    std::unique_lock<std::mutex> lock(waitMutex);
    wake.wait(lock, [this] { return launched; });
}

bool VCThread::State::WaitForStop(uint32_t ms) {
    std::unique_lock<std::mutex> lock(waitMutex);
    return wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stop.load(); });
}

bool VCThread::CurrentStopRequested() { return s_current && s_current->stop.load(); }

bool VCThread::SleepOrStop(uint32_t ms) {
    // Only a thread started by Start has s_current; any other thread sleeps the full time and
    // reports false.
    if (s_current) return s_current->WaitForStop(ms);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return false;
}

void VCThread::Join() {
    // A thread cannot join itself; called from its own thread this leaves m_thread joinable, and
    // the destructor detaches it.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
}

VCThread::~VCThread() {
    // The stop comes first, so a body waiting in SleepOrStop or WaitForStop wakes and the join can
    // finish.
    RequestStop();
    if (m_thread.joinable()) {
        if (m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach();
        else
            m_thread.join();
    }
}
