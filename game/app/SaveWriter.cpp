/*
 * Writes save files so that the target changes only by a rename. The bytes go to a temporary file,
 * the current file gets a second name, the temporary is renamed over the target, the second name
 * becomes the backup and the folder is synced. gcSaveWriter queues (path, bytes) pairs for one
 * lazily started thread, keeping one entry per path and skipping bytes it last wrote there. Hold,
 * Resume, Discard and Refuse steer that queue under one mutex. LoadSavedFile reads a file or its
 * backup and moves unreadable ones aside.
 */
#include "app/SaveWriter.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/Application.h"
#include "core/FailureText.h"
#include "core/PlatformWindow.h"
#include "platform/MessageSink.h"
#include "platform/RegularFile.h"
#include "platform/UserFile.h"

namespace {

// ---- small POSIX helpers ----

std::string Reason(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

std::string FolderOf(const std::string& path) {
    // "a/b.xml" gives "a", "/b.xml" gives "/", and a bare "b.xml" gives ".".
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool SyncFolder(const std::string& folder) {
    // An fsync on the folder itself makes the renames in it durable, not only the file's bytes.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// A second name for the current target (a hard link, or a synced copy where links are not
// possible or the target is a symbolic link); "" when there is no target or no second name could
// be made.
std::string KeepCurrentVersion(const std::string& target, const std::string& temporary) {
    struct stat st {};
    // lstat sees a symbolic link as a link rather than its target; folders and other kinds get no
    // second name.
    if (::lstat(target.c_str(), &st) != 0) return {};
    const bool link = S_ISLNK(st.st_mode);
    if (!link && !S_ISREG(st.st_mode)) return {};
    const std::string keep = temporary + ".bak";
    // The new file replaces a link: what the link showed is kept as a copy.
    if (!link && ::link(target.c_str(), keep.c_str()) == 0) return keep;
    std::string bytes;
    if (!ReadWholeFile(target, bytes)) return {};
    // The copy goes through a temporary of its own and is then renamed to keep, so keep never
    // holds half a copy.
    std::string copy = WriteTemporaryFile(keep, bytes.data(), bytes.size(), nullptr);
    if (copy.empty()) return {};
    if (::rename(copy.c_str(), keep.c_str()) != 0) {
        ::unlink(copy.c_str());
        return {};
    }
    return keep;
}

// Renames without replacing anything; false when the new name is taken or the rename failed.
bool RenameNoReplace(const std::string& from, const std::string& to) {
    // RENAME_NOREPLACE fails with EEXIST when the name is taken; EINVAL or ENOSYS mean the flag is
    // not supported there.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // File systems without the flag: a link cannot replace either.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

// Moves an unreadable file to the first free "<path>.unreadable.<n>"; "" when it cannot.
std::string MoveAside(const std::string& path) {
    // Tries suffixes 1 to 999, so with ".unreadable.1" and ".2" taken the file becomes
    // ".unreadable.3". Any error but EEXIST stops the search.
    for (int n = 1; n < 1000; ++n) {
        const std::string aside = path + ".unreadable." + std::to_string(n);
        if (RenameNoReplace(path, aside)) {
            // Synced so the move is durable; the result is not checked.
            SyncFolder(FolderOf(path));
            return aside;
        }
        if (errno != EEXIST) break;
    }
    return {};
}

}  // namespace

// ---------------------------------------------------------------- writing

bool gcSaveWriter::WriteFileNow(const std::string& path, const std::string& bytes, std::string* error) {
    // The size is checked before anything touches the folder.
    if (bytes.size() > kMaxFileBytes) {
        if (error) *error = "the data is too large";
        return false;
    }
    // Removes "<name>.tmp." files left by earlier writes before making a new one.
    RemoveLeftovers(path);
    const std::string temporary = WriteTemporaryFile(path, bytes.data(), bytes.size(), error);
    if (temporary.empty()) return false;
    const std::string kept = KeepCurrentVersion(path, temporary);
    // On failure the target is untouched, and the temporary and the second name are removed.
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        if (error) *error = Reason("cannot replace the file");
        ::unlink(temporary.c_str());
        if (!kept.empty()) ::unlink(kept.c_str());
        return false;
    }
    // The old content becomes the backup; a failed rename is ignored and leaves the second name in
    // place.
    if (!kept.empty()) ::rename(kept.c_str(), BackupPath(path).c_str());
    // A false here comes after the file has already been replaced.
    if (!SyncFolder(FolderOf(path))) {
        if (error) *error = Reason("cannot sync the folder");
        return false;
    }
    return true;
}

void gcSaveWriter::RemoveLeftovers(const std::string& path) {
    const std::string folder = FolderOf(path);
    const std::string prefix = NameOf(path) + ".tmp.";
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    std::vector<std::string> stale;
    while (dirent* entry = ::readdir(dir))
        if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0) stale.push_back(entry->d_name);
    ::closedir(dir);
    // Names are gathered first and unlinked after closedir, so the listing is not read while
    // entries are being removed.
    for (const std::string& name : stale) ::unlink((folder + "/" + name).c_str());
}

// ---------------------------------------------------------------- the writer thread

gcSaveWriter::gcSaveWriter() = default;

gcSaveWriter::~gcSaveWriter() {
    // Wait comes first so queued saves are written, unless held, before the thread is told to stop
    // and is joined.
    Wait();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

bool gcSaveWriter::Save(const std::string& path, std::string bytes) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A refused path is not queued at all.
        if (m_refused.count(path)) return false;
        bool replaced = false;
        // A path already queued keeps its place and takes the newer bytes, so rapid saves write
        // only the latest.
        for (auto& queued : m_queue)
            if (queued.first == path) {
                queued.second = std::move(bytes);
                replaced = true;
                break;
            }
        if (!replaced) m_queue.emplace_back(path, std::move(bytes));
        // The thread starts on the first save and returns only once m_stop is set.
        if (!m_thread.joinable()) m_thread = std::thread(&gcSaveWriter::Run, this);
    }
    m_wake.notify_one();
    return true;
}

void gcSaveWriter::Wait() {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Returns once no write is running and the queue is either empty or held back.
    m_idle.wait(lock, [this] { return (m_queue.empty() || m_held) && !m_busy; });
}

void gcSaveWriter::Hold() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_held = true;
    }
    // Notified so that a Wait blocked on queued saves returns once the queue is held.
    m_idle.notify_all();
}

void gcSaveWriter::Resume() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_held) return;
        m_held = false;
        // Starts a thread only when none was ever started.
        if (!m_queue.empty() && !m_thread.joinable()) m_thread = std::thread(&gcSaveWriter::Run, this);
    }
    m_wake.notify_one();
}

void gcSaveWriter::Discard() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Works only while held: everything queued is dropped unwritten.
        if (!m_held) return;
        m_held = false;
        m_queue.clear();
    }
    m_idle.notify_all();
}

void gcSaveWriter::Refuse(const std::string& path) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_refused.insert(path);
    // Save keeps at most one entry per path, so removing the first match removes them all; a write
    // already under way still finishes.
    for (auto it = m_queue.begin(); it != m_queue.end(); ++it)
        if (it->first == path) {
            m_queue.erase(it);
            break;
        }
}

bool gcSaveWriter::IsRefused(const std::string& path) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_refused.count(path) != 0;
}

int gcSaveWriter::GetFailureCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_failures;
}

void gcSaveWriter::Run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // A stop with work queued and nothing held does not return here; the loop writes that work
        // first.
        m_wake.wait(lock, [this] { return m_stop || (!m_queue.empty() && !m_held); });
        if (m_queue.empty() || m_held) return;  // stopping; what is held back is dropped
        auto [path, bytes] = std::move(m_queue.front());
        m_queue.erase(m_queue.begin());
        // m_busy keeps Wait blocked while the popped entry is written, even though the queue may
        // already be empty.
        m_busy = true;
        // What this writer last wrote there needs no second write (nor its wait for the disk):
        // the game saves again at exit and after moves that changed nothing stored.
        const auto written = m_written.find(path);
        const bool unchanged = written != m_written.end() && written->second == bytes;
        // The lock is dropped for the disk work so Save can queue and replace entries meanwhile.
        lock.unlock();
        std::string reason;
        const bool ok = unchanged || WriteFileNow(path, bytes, &reason);
        if (!ok) ReportFailure(path, reason);
        lock.lock();
        if (ok && !unchanged) m_written[path] = std::move(bytes);
        // A failed path forgets its last bytes, so the same bytes saved again are written, not
        // skipped.
        if (!ok) m_written.erase(path);
        m_busy = false;
        if (m_queue.empty() || m_held) m_idle.notify_all();
    }
}

void gcSaveWriter::ReportFailure(const std::string& path, const std::string& reason) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_failures;
        // Every failure is counted, but only the first shows a message, and that message is shown
        // outside the lock, on the writer thread.
        if (m_reported) return;
        m_reported = true;
    }
    ShowGameMessage("Error", "Failed to save \"" + path + "\" (" + reason + "). Progress made now may be lost.");
}

// ---------------------------------------------------------------- reading

bool ReadWholeFile(const std::string& path, std::string& bytes, bool* exists) {
    // Uses the same size limit as writing.
    return ReadRegularFile(path, gcSaveWriter::kMaxFileBytes, bytes, nullptr, exists);
}

VE_SAVE_SOURCE LoadSavedFile(const std::string& path, const std::function<bool(const std::string& bytes)>& parse,
                             gcSaveWriter* writer) {
    // True when the file was read; unreadable tells a present but unusable file, and why.
    auto attempt = [&](const std::string& file, bool& unreadable, std::string& reason) {
        std::string bytes;
        bool exists = false;
        unreadable = false;
        if (!ReadRegularFile(file, gcSaveWriter::kMaxFileBytes, bytes, &reason, &exists)) {
            // Only a file that exists counts as unreadable; a missing one is passed over quietly.
            unreadable = exists;
            return false;
        }
        if (parse(bytes)) return true;
        unreadable = true;
        // The file was read but parse rejected it, so it is reported with kContentReason.
        reason = kContentReason;
        return false;
    };
    auto setAside = [&](const std::string& file, const std::string& reason) {
        // Messages are in Russian when GetLoadFailureLanguage gives "ru", and in English
        // otherwise.
        const bool russian = GetLoadFailureLanguage() == "ru";
        const std::string caption = russian ? "Предупреждение" : "Warning";
        std::string why = DescribeFailure(reason, russian ? "ru" : "en");
        if (!why.empty()) why = " " + why;
        const std::string aside = MoveAside(file);
        if (!aside.empty()) {
            ShowGameMessage(
                caption,
                russian ? "Файл \"" + file + "\" не удалось прочитать." + why + " Он сохранён как \"" + aside + "\"."
                        : "The file \"" + file + "\" could not be read." + why + " It was kept as \"" + aside + "\".");
            return;
        }
        // Refuses the main path even for a backup, because each write of the main path renames the
        // kept old file onto the backup path.
        if (writer) writer->Refuse(path);
        ShowGameMessage(caption, russian ? "Файл \"" + file + "\" не удалось прочитать и не удалось отложить." + why +
                                               " До следующего запуска он не будет записываться."
                                         : "The file \"" + file + "\" could not be read and could not be moved aside." +
                                               why + " It will not be written until the next start.");
    };
    bool unreadable = false;
    std::string reason;
    if (attempt(path, unreadable, reason)) return VE_SAVE_SOURCE::FILE;
    // An unreadable file is moved aside before the backup is tried; a missing one is not.
    if (unreadable) setAside(path, reason);
    const std::string backup = gcSaveWriter::BackupPath(path);
    if (attempt(backup, unreadable, reason)) return VE_SAVE_SOURCE::BACKUP;
    if (unreadable) setAside(backup, reason);
    return VE_SAVE_SOURCE::NONE;
}

void ShowGameMessage(const std::string& caption, const std::string& text) {
    // Shows a message box in the game window when one exists, and otherwise calls ShowMessage.
    if (AppWindow)
        AppWindow->ShowMessageBox(caption, text);
    else
        ShowMessage(caption, text);
}
