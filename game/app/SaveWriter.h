#pragma once
// The one way the game writes its files. The caller serializes; one writer thread writes each
// file to a temporary file beside its target, syncs it, keeps the previous version as the
// backup, renames the new one over the target and syncs the folder. The newest save of a file
// always wins. Reading falls back to the backup, and a file that cannot be read is moved aside,
// never overwritten.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class gcSaveWriter {
public:
    // Largest file the writer writes and the readers read.
    static constexpr std::size_t kMaxFileBytes = 16u * 1024u * 1024u;

    gcSaveWriter();
    // Waits for the queued saves, then stops the thread.
    ~gcSaveWriter();
    gcSaveWriter(const gcSaveWriter&) = delete;
    gcSaveWriter& operator=(const gcSaveWriter&) = delete;

    // Queues the bytes for the path and returns at once; a queued save of the same path that has
    // not started yet is replaced, and bytes equal to what this writer last wrote there are not
    // written again. False when the path is not written this run.
    bool Save(const std::string& path, std::string bytes);
    // Blocks until every save queued so far has been written or has failed (saves held back are
    // not waited for).
    void Wait();
    // Saves queued from now on are held back (the newest of each file) until Resume writes them
    // or Discard drops them; a writer deleted while holding drops them.
    void Hold();
    void Resume();
    void Discard();
    // The path is not written for the rest of the run.
    void Refuse(const std::string& path);
    bool IsRefused(const std::string& path) const;
    // Writes that failed since the writer was made.
    int GetFailureCount() const;

    // The whole write, on the calling thread. False (with the reason) when it failed; the target
    // and its backup are then as they were.
    static bool WriteFileNow(const std::string& path, const std::string& bytes, std::string* error = nullptr);
    // Removes temporary files of the target left by an interrupted write.
    static void RemoveLeftovers(const std::string& path);
    static std::string BackupPath(const std::string& path) { return path + ".bak"; }

private:
    void Run();
    void ReportFailure(const std::string& path, const std::string& reason);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::vector<std::pair<std::string, std::string>> m_queue;  // path, bytes; oldest first
    std::set<std::string> m_refused;
    std::map<std::string, std::string> m_written;  // path, bytes last written there
    bool m_busy = false;
    bool m_held = false;
    bool m_stop = false;
    bool m_reported = false;
    int m_failures = 0;
    std::thread m_thread;
};

// Where LoadSavedFile found readable data.
enum class VE_SAVE_SOURCE { NONE, FILE, BACKUP };

// Reads a file the game wrote. parse gets its bytes and answers whether they are readable (it
// must not throw). A missing or unreadable file falls back to the backup, then to nothing. An
// unreadable file is first moved aside under a new name with a "Warning" that names both paths;
// when it cannot be moved, the writer (when given) refuses the path for this run.
VE_SAVE_SOURCE LoadSavedFile(const std::string& path, const std::function<bool(const std::string& bytes)>& parse,
                             gcSaveWriter* writer);

// Reads a whole file of at most gcSaveWriter::kMaxFileBytes; false when it is missing, cannot be
// read or is larger. exists tells a missing file from an unreadable one.
bool ReadWholeFile(const std::string& path, std::string& bytes, bool* exists = nullptr);

// Shows a message to the player from any thread: through the window (queued for the main
// thread) while one exists, else through the message sink.
void ShowGameMessage(const std::string& caption, const std::string& text);
