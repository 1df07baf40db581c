/*
 * Tracks resource files by name: loose files of the data folder go in a main map, and packages
 * (zip archives or subfolders) go in groups. Each entry's bytes are loaded on demand as raw data,
 * a texture, a sound or an XML document. The Get calls look up the entry, claim its kind, load
 * through VCPaths and the texture or sound factory when needed, and raise a use count. Release
 * calls lower the count, and CollectGarbage unloads entries no one holds. Error text is stored
 * under a mutex, picture failures are logged once per path, and CheckXmlLoaded turns a failed XML
 * load into a message and the end of the run.
 */
#include "core/ResourceRepository.h"

#include "core/Application.h"
#include "core/Callback.h"
#include "core/ExitStatus.h"
#include "core/FailureText.h"
#include "core/FileSystem.h"
#include "core/Paths.h"
#include "core/PropertyMap.h"
#include "core/StringUtils.h"
#include "core/ZipPackage.h"
#include "platform/MessageSink.h"

#include <pugixml.hpp>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace {

// These are process-wide fallbacks for any repository without a factory of its own; being atomic,
// they are set and read without a lock.
std::atomic<VITextureFactory*> g_textureFactory{nullptr};
std::atomic<VISoundFactory*> g_soundFactory{nullptr};

// One mutex guards the error text, the load-failure language and the set of pictures already
// reported.
std::mutex g_errorMutex;
std::string g_lastErrorText;
std::string g_loadFailureLanguage;
std::set<std::string> g_undecodablePictures;

// Stores the text without firing the error hook; ReportRepositoryError does both.
void SetRepositoryErrorText(std::string text) { SetLastErrorText(std::move(text)); }

void FireRepositoryErrorHook() { VCCallback::Invoke(HookError); }

void ReportRepositoryError(std::string text) {
    SetLastErrorText(std::move(text));
    FireRepositoryErrorHook();
}

}  // namespace

std::string GetLastErrorText() {
    std::lock_guard lock(g_errorMutex);
    return g_lastErrorText;
}

void SetLastErrorText(std::string text) {
    std::lock_guard lock(g_errorMutex);
    g_lastErrorText = std::move(text);
}

namespace {

// Once per path: the language, or "" when the path was named before.
std::string FirstReportOf(const std::string& path) {
    std::lock_guard lock(g_errorMutex);
    // insert gives false when the path is already in the set, and the set is never cleared, so
    // each path is reported at most once.
    if (!g_undecodablePictures.insert(path).second) return {};
    // Any language other than "ru" reports in English.
    return g_loadFailureLanguage == "ru" ? "ru" : "en";
}

void ReportPicture(const std::string& path, const std::string& english, const std::string& russian) {
    const std::string language = FirstReportOf(path);
    if (language.empty()) return;
    if (language == "ru")
        LogMessage("Предупреждение", "Картинка \"" + path + "\" " + russian);
    else
        LogMessage("Warning", "The picture \"" + path + "\" " + english);
}

}  // namespace

void ReportUndecodablePicture(const std::string& path) {
    ReportPicture(path, "cannot be decoded; it is not shown.", "не декодируется; она не показана.");
}

void ReportUnreadablePicture(const std::string& path, std::string_view reason) {
    // Both language versions are built, and ReportPicture picks one.
    ReportPicture(path, "cannot be read; it is not shown. " + DescribeFailure(reason, "en"),
                  "не читается; она не показана. " + DescribeFailure(reason, "ru"));
}

void SetLoadFailureLanguage(std::string_view language) {
    std::lock_guard lock(g_errorMutex);
    g_loadFailureLanguage = language;
}

std::string GetLoadFailureLanguage() {
    std::lock_guard lock(g_errorMutex);
    return g_loadFailureLanguage;
}

namespace {

// The path of a folder that stands where a file of the name would be looked for (in the named
// package, else the main folder first, then the folder packages in mount order, then the folders
// that held no file to mount); "" when there is none. Listings take files only, so nothing else shows where such a file
// was looked for.
std::string FindFolderInPlace(VCResourceRepository& repository, std::string_view name,
                              const std::vector<VCResourceGroup*>& packages,
                              const std::vector<std::string>& emptyFolders) {
    // Yields the path only if it names an existing folder, so files and missing paths both give an
    // empty string.
    auto folderAt = [](const std::string& path) {
        return GetFileKind(path) == FILE_KIND_FOLDER ? path : std::string();
    };
    const std::string data = repository.GetDataFolder();
    const std::deque<std::string> pieces = SplitString(std::string(name), ' ', true);
    // No pieces, or more than two, give no folder.
    if (pieces.empty() || pieces.size() > 2) return {};
    // Two pieces whose first names a mounted package are looked up only inside that package.
    // Otherwise the whole name, blank included, is searched in the order below.
    if (pieces.size() == 2)
        if (const VCResourceGroup* named = repository.FindPackage(pieces[0]))
            return folderAt(data + named->name + "/" + pieces[1]);
    if (std::string found = folderAt(data + std::string(name)); !found.empty()) return found;
    for (const VCResourceGroup* g : packages)
        if (std::string found = folderAt(data + g->name + "/" + std::string(name)); !found.empty()) return found;
    for (const std::string& folder : emptyFolders)
        if (std::string found = folderAt(data + folder + "/" + std::string(name)); !found.empty()) return found;
    return {};
}

// The line under the opening: the one every missing or malformed file gets, else one that fits
// the reason.
std::string FailureHeadline(std::string_view reason, bool russian) {
    // REFUSED leaves the switch and gets the generic line below.
    switch (ClassifyFailure(reason)) {
        case VE_FAILURE_KIND::MISSING_OR_MALFORMED:
            return russian ? "Файл не найден или ошибка синтаксиса. Например: не закрыт какой-либо узел"
                           : "The file is missing or has a syntax error. For example: an element is not closed.";
        case VE_FAILURE_KIND::UNREADABLE:
            return russian ? "Файл не удаётся прочитать." : "The file cannot be read.";
        case VE_FAILURE_KIND::REFUSED:
            break;
    }
    return russian ? "Файл не удаётся использовать." : "The file cannot be used.";
}

}  // namespace

// A loaded document returns at once. For a null one, the shown path comes from the repository when
// there is one, and an empty reason is looked up again before the message.
void CheckXmlLoaded(const pugi::xml_document* document, std::string_view name, std::string_view reason) {
    if (document) return;
    std::string path(name);
    std::string why(reason);
    if (AppRepository) {
        path = AppRepository->GetFilePath(name);
        if (why.empty()) {
            // This second load serves only to learn the reason. If it succeeds, the use it took is
            // released at once so the document is not left held.
            if (AppRepository->GetXml(name, &why)) AppRepository->Release(name);
        }
    }
    // With no repository, or no reason found, the file counts as missing.
    if (why.empty()) why = kMissingReason;
    const bool russian = GetLoadFailureLanguage() == "ru";
    std::string text =
        (russian ? "Ошибка загрузки \"" : "Error loading \"") + path + "\".\n" + FailureHeadline(why, russian);
    if (const std::string sentence = DescribeFailure(why, russian ? "ru" : "en"); !sentence.empty())
        text += "\n" + sentence;
    // Recorded first: a quit while the message shows ends the run with this status.
    RecordExitFailure(EXIT_STATUS_FAILED);
    ShowMessage(path, text);
    EndRunNow(-1);
}

void SetDefaultTextureFactory(VITextureFactory* factory) { g_textureFactory = factory; }

void SetDefaultSoundFactory(VISoundFactory* factory) { g_soundFactory = factory; }

// ---------------------------------------------------------------- entry

VCResourceEntry::VCResourceEntry(std::string fileName_, std::string packagePath_, bool encrypted)
    : fileName(std::move(fileName_)), packagePath(std::move(packagePath_)), usesPassword(encrypted) {}

VCResourceEntry::~VCResourceEntry() {
    // The repository unloads its entries before deleting them; a stray document is still freed.
    if (kind == RESOURCE_KIND_XML) delete static_cast<pugi::xml_document*>(data);
    data = nullptr;
}

bool VCResourceEntry::Unload() {
    // A held entry is never unloaded. The repository's destructor forces the count to zero first.
    if (useCount > 0) return false;
    // Textures and sounds go back through the owner's factory; without an owner or a factory only
    // the pointer is dropped.
    if (loaded || data) {
        switch (kind) {
            case RESOURCE_KIND_TEXTURE:
                if (owner)
                    if (VITextureFactory* f = owner->TextureFactory())
                        f->ReleaseTexture(static_cast<VS_TEXTUREINFO*>(data));
                break;
            case RESOURCE_KIND_SOUND:
                if (owner)
                    if (VISoundFactory* f = owner->SoundFactory()) f->DestroySound(static_cast<VCSound*>(data));
                break;
            case RESOURCE_KIND_XML:
                delete static_cast<pugi::xml_document*>(data);
                break;
            default:
                break;
        }
    }
    // Swapping with an empty vector also releases the capacity, which clear would keep.
    std::vector<std::uint8_t>().swap(bytes);
    kind = RESOURCE_KIND_NONE;
    size = 0;
    useCount = 0;
    data = nullptr;
    loaded = false;
    return true;
}

bool VCResourceEntry::MarkForRemoval() {
    markedForRemoval = true;
    // Returns whether the entry may be deleted now. A loaded entry stays, marked, until
    // CollectGarbage unloads it.
    return !loaded;
}

bool VCResourceEntry::Release() {
    // The count never drops below zero. True means no one holds the object, but it stays loaded
    // until CollectGarbage.
    if (useCount > 0) --useCount;
    return useCount <= 0;
}

// ---------------------------------------------------------------- group

VCResourceGroup::~VCResourceGroup() {
    // Entries are deleted without unloading. The repository deletes a group only after unloading
    // its entries, or when none is loaded or none is left.
    for (auto& [name, entry] : entries) delete entry;
}

VCResourceEntry* VCResourceGroup::Find(std::string_view fileName) const {
    auto it = entries.find(fileName);
    return it == entries.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------- repository

VCResourceRepository::VCResourceRepository() = default;

VCResourceRepository::~VCResourceRepository() {
    std::lock_guard lock(m_mutex);
    // Whatever is still loaded goes back through the factories that are still registered; a
    // device that has gone already freed its own objects and unregistered its factory.
    auto drop = [](VCResourceEntry* entry) {
        // Forcing the count to zero makes Unload proceed even for objects still held elsewhere.
        entry->useCount = 0;
        entry->Unload();
        delete entry;
    };
    for (auto& [name, entry] : m_main) drop(entry);
    m_main.clear();
    for (VCResourceGroup* g : m_packages) {
        for (auto& [name, entry] : g->entries) drop(entry);
        // The map is cleared before the group is deleted, so the group's destructor deletes
        // nothing a second time.
        g->entries.clear();
        delete g;
    }
    m_packages.clear();
}

void VCResourceRepository::SetName(std::string_view name) {
    std::lock_guard lock(m_mutex);
    m_name = name;
}

void VCResourceRepository::SetArchivePassword(std::string_view password) {
    std::lock_guard lock(m_mutex);
    m_password = password;
    m_passwordSet = true;
}

void VCResourceRepository::SetDataFolder(std::string folder) {
    std::lock_guard lock(m_mutex);
    // A trailing slash lets names be appended directly: "data" becomes "data/". An empty folder
    // stays empty, and GetDataFolder then uses the resources folder.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    m_dataFolder = std::move(folder);
}

std::string VCResourceRepository::GetDataFolder() const {
    std::lock_guard lock(m_mutex);
    return m_dataFolder.empty() ? VCPaths::Instance().GetResourcesFolder() : m_dataFolder;
}

void VCResourceRepository::SetTextureFactory(VITextureFactory* factory) {
    std::lock_guard lock(m_mutex);
    m_textureFactory = factory;
}

void VCResourceRepository::SetSoundFactory(VISoundFactory* factory) {
    std::lock_guard lock(m_mutex);
    m_soundFactory = factory;
}

VITextureFactory* VCResourceRepository::TextureFactory() const {
    // The repository's own factory wins over the process-wide one.
    return m_textureFactory ? m_textureFactory : g_textureFactory.load();
}

VISoundFactory* VCResourceRepository::SoundFactory() const {
    return m_soundFactory ? m_soundFactory : g_soundFactory.load();
}

VCResourceEntry* VCResourceRepository::NewEntry(const std::string& fileName, const std::string& packagePath,
                                                bool encrypted) {
    auto* e = new VCResourceEntry(fileName, packagePath, encrypted);
    e->owner = this;
    return e;
}

int VCResourceRepository::Mount(const char* name) {
    if (!name) return -1;
    // Null gives -1, an empty name mounts the main folder (1 or 0), and any other name is a
    // package with its own codes.
    if (!*name) return MountMain() ? 1 : 0;
    return MountPackage(name);
}

int VCResourceRepository::MountMain() {
    std::lock_guard lock(m_mutex);
    std::deque<std::string> list;
    // Only files are listed, so subfolders never become main entries.
    ListFolder(GetDataFolder(), list, LIST_FILES, "*");
    if (list.empty()) return 0;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        auto known = m_main.find(*it);
        if (known != m_main.end()) {
            // Mounted again before a pending removal happened: keep it.
            known->second->markedForRemoval = false;
            continue;
        }
        // A name already known in a package is not added, so that package entry keeps answering
        // the name.
        if (FindEntryByFileName(*it)) continue;
        m_main.emplace(*it, NewEntry(*it, std::string(), false));
    }
    // Reached only when every listed file was already known in a package; the call still returns
    // 1.
    if (m_main.empty()) ReportRepositoryError("Main repository is empty");
    return 1;
}

int VCResourceRepository::MountPackage(std::string_view name) {
    std::lock_guard lock(m_mutex);
    const std::string full = GetDataFolder() + std::string(name);
    const int kind = GetFileKind(full);
    // A missing path gives -1. A file is tried as a zip archive, and a folder is listed.
    if (kind == FILE_KIND_MISSING) return -1;

    std::vector<VS_ZIP_ENTRY_INFO> listing;
    bool zip = false;
    if (kind == FILE_KIND_FILE) {
        VCZipArchive archive;
        if (archive.Open(full)) {
            zip = true;
            // A zip that opens but can't be listed counts as empty. So does a file that is not a
            // zip, and both end with -1.
            if (!archive.List(listing)) listing.clear();
        }
    } else {
        std::deque<std::string> names;
        ListFolder(full, names, LIST_FILES, "*");
        for (auto& n : names) listing.push_back(VS_ZIP_ENTRY_INFO{std::move(n), 0, 0});
        // Empty folders are remembered so that folder lookups still search inside them later.
        if (listing.empty() && std::find(m_emptyFolders.begin(), m_emptyFolders.end(), name) == m_emptyFolders.end())
            m_emptyFolders.emplace_back(name);
    }
    if (listing.empty()) return -1;

    VCResourceGroup* group = FindPackage(name);
    if (group) {
        // A known package whose file count is unchanged returns -110 without any refresh, so a
        // pending unmount stays pending.
        if (listing.size() == group->entries.size()) return -110;
    } else {
        group = new VCResourceGroup(std::string(name));
        m_packages.push_back(group);
    }
    // Mounting again cancels a pending unmount.
    group->unmountPending = false;
    for (auto it = listing.rbegin(); it != listing.rend(); ++it) {
        VCResourceEntry* entry = group->Find(it->name);
        if (!entry) {
            // Entries already known stay as they are, so loaded objects in use remain valid.
            entry = NewEntry(it->name, group->name, true);
            group->entries.emplace(it->name, entry);
        }
        // The zip position is refreshed on every listed entry, new or kept, so reads locate it in
        // the current archive. Folder entries get no position.
        entry->hasZipPosition = zip;
        entry->zipPosInCentralDir = it->posInCentralDir;
        entry->zipFileIndex = it->fileIndex;
    }
    return 1;
}

bool VCResourceRepository::Unmount(const char* name) {
    if (!name) return true;
    if (!*name) return UnmountMain();
    return UnmountPackage(name);
}

bool VCResourceRepository::UnmountMain() {
    std::lock_guard lock(m_mutex);
    for (auto it = m_main.begin(); it != m_main.end();) {
        // Unloaded entries go at once. Loaded ones stay marked, so the call returns false until
        // CollectGarbage removes them.
        if (it->second->MarkForRemoval()) {
            delete it->second;
            it = m_main.erase(it);
        } else {
            ++it;
        }
    }
    return m_main.empty();
}

bool VCResourceRepository::UnmountPackage(std::string_view name) {
    std::lock_guard lock(m_mutex);
    VCResourceGroup* group = FindPackage(name);
    if (!group) return true;
    group->unmountPending = true;
    // If any entry is loaded, the group stays with its unmount pending, and the call still returns
    // true.
    for (auto& [fileName, entry] : group->entries)
        if (entry->loaded) return true;
    std::erase(m_packages, group);
    delete group;
    return true;
}

VCResourceEntry* VCResourceRepository::GetEntry(std::string_view name) {
    if (name.empty()) return nullptr;
    std::lock_guard lock(m_mutex);
    // A name with one blank is read as package, then file. If no such package is mounted, the
    // whole name, blank and all, is looked up as a file name.
    std::deque<std::string> pieces = SplitString(std::string(name), ' ', true);
    if (pieces.size() == 1) return FindEntryByFileName(name);
    if (pieces.size() == 2) {
        if (VCResourceGroup* group = FindPackage(pieces[0])) return group->Find(pieces[1]);
        return FindEntryByFileName(name);
    }
    // Any other count of pieces names nothing.
    return nullptr;
}

std::string VCResourceRepository::GetFilePath(std::string_view name) {
    std::lock_guard lock(m_mutex);
    std::string relative(name);
    // A known entry gives its package-relative path. Otherwise a folder in place is returned.
    // Otherwise a single blank becomes a slash, so "sfx boom.wav" becomes "sfx/boom.wav".
    if (const VCResourceEntry* entry = GetEntry(name))
        relative = entry->packagePath.empty() ? entry->fileName : entry->packagePath + "/" + entry->fileName;
    else if (std::string folder = FindFolderInPlace(*this, name, m_packages, m_emptyFolders); !folder.empty())
        return folder;
    else if (const std::size_t blank = relative.find(' ');
             blank != std::string::npos && relative.find(' ', blank + 1) == std::string::npos)
        relative[blank] = '/';
    return GetDataFolder() + relative;
}

VCResourceEntry* VCResourceRepository::FindEntryByFileName(std::string_view fileName) {
    std::lock_guard lock(m_mutex);
    // Main files shadow package files of the same name, and earlier packages shadow later ones.
    if (auto it = m_main.find(fileName); it != m_main.end()) return it->second;
    for (VCResourceGroup* g : m_packages)
        if (VCResourceEntry* e = g->Find(fileName)) return e;
    return nullptr;
}

VCResourceEntry* VCResourceRepository::FindEntryByData(const void* data) {
    // Null never matches, so entries without data cannot be found this way.
    if (!data) return nullptr;
    std::lock_guard lock(m_mutex);
    // A linear scan of every entry, because the object pointer is the only key.
    for (auto& [name, entry] : m_main)
        if (entry->data == data) return entry;
    for (VCResourceGroup* g : m_packages)
        for (auto& [name, entry] : g->entries)
            if (entry->data == data) return entry;
    return nullptr;
}

VCResourceGroup* VCResourceRepository::FindPackage(std::string_view name) {
    std::lock_guard lock(m_mutex);
    for (VCResourceGroup* g : m_packages)
        if (g->name == name) return g;
    return nullptr;
}

void VCResourceRepository::SetLoadError(const VCResourceEntry& entry, const std::string& reason) {
    // Package and file are joined by a blank, the form GetEntry accepts.
    std::string text = "Cant load res ";
    if (!entry.packagePath.empty()) text += entry.packagePath + " ";
    text += entry.fileName;
    if (!reason.empty()) text += ": " + reason;
    SetRepositoryErrorText(text);
}

int VCResourceRepository::LoadBytes(VCResourceEntry& entry, std::string* reason) {
    std::string why;
    const std::string password = ArchivePassword();
    const int rc = VCPaths::LoadEntryData(entry, GetDataFolder(), password, &why);
    if (rc != LOAD_OK) {
        SetLoadError(entry, why);
        // A caller asking for a reason always gets a non-empty one.
        if (reason) *reason = why.empty() ? "it cannot be read" : why;
    }
    return rc;
}

std::string VCResourceRepository::ArchivePassword() const {
    // The password comes from an explicit SetArchivePassword, even an empty one; then a non-empty
    // command-line value; then the repository name.
    if (m_passwordSet) return m_password;
    if (CommandLineMap)
        if (const VCPropertyValue* v = CommandLineMap->Find(kArchivePasswordKey); v && !v->GetText().empty())
            return v->GetText();
    return m_name;
}

bool VCResourceRepository::ClaimKind(VCResourceEntry& entry, std::int32_t kind) {
    // An unloaded entry can take any kind, and a loaded one of the same kind is shared.
    if (!entry.loaded) return true;
    if (entry.kind == kind) return true;
    // Loaded as something else: only an object nobody holds may be swapped out.
    return entry.Unload();
}

const std::uint8_t* VCResourceRepository::GetData(std::string_view name, std::size_t* size) {
    std::lock_guard lock(m_mutex);
    VCResourceEntry* entry = GetEntry(name);
    if (!entry) return nullptr;
    if (!ClaimKind(*entry, RESOURCE_KIND_DATA)) return nullptr;
    if (!entry->loaded) {
        // Raw data has no error output, so a failure fires the error hook instead.
        if (LoadBytes(*entry) != LOAD_OK) {
            FireRepositoryErrorHook();
            return nullptr;
        }
        entry->kind = RESOURCE_KIND_DATA;
        entry->loaded = true;
    }
    // A load that produced no data gives null and takes no use.
    if (!entry->data) return nullptr;
    ++entry->useCount;
    if (size) *size = static_cast<std::size_t>(entry->size);
    return static_cast<const std::uint8_t*>(entry->data);
}

VS_TEXTUREINFO* VCResourceRepository::GetTexture(std::string_view name) {
    std::lock_guard lock(m_mutex);
    VITextureFactory* factory = TextureFactory();
    // Every failure returns the factory's default texture, which is never counted and which
    // ReleaseTexture ignores.
    VS_TEXTUREINFO* fallback = factory ? factory->GetDefaultTexture() : nullptr;
    VCResourceEntry* entry = GetEntry(name);
    if (!entry) {
        if (std::string folder = FindFolderInPlace(*this, name, m_packages, m_emptyFolders); !folder.empty())
            ReportUnreadablePicture(folder, kFolderReason);
        return fallback;
    }
    if (!factory || !ClaimKind(*entry, RESOURCE_KIND_TEXTURE)) return fallback;
    if (!entry->loaded) {
        if (std::string reason; LoadBytes(*entry, &reason) != LOAD_OK) {
            ReportUnreadablePicture(GetFilePath(name), reason);
            return fallback;
        }
        VS_TEXTUREINFO* texture =
            factory->CreateTextureFromMemory(entry->bytes.data(), static_cast<std::size_t>(entry->size));
        // The encoded bytes are freed whether decoding worked or not; only the decoded object
        // stays.
        VCPaths::FreeEntryData(*entry);
        entry->size = 0;
        // A factory that answers with its default counts as a decoding failure, so the default
        // never becomes an entry's data.
        if (!texture || texture == fallback) {
            ReportUndecodablePicture(GetFilePath(name));
            return fallback;
        }
        factory->SetTextureSource(texture, GetFilePath(name));
        entry->data = texture;
        entry->kind = RESOURCE_KIND_TEXTURE;
        entry->loaded = true;
    }
    // The count rises only for a real texture; fallbacks are never counted.
    ++entry->useCount;
    return static_cast<VS_TEXTUREINFO*>(entry->data);
}

VCSound* VCResourceRepository::GetSound(std::string_view name, int bufferCount, bool streamed) {
    std::lock_guard lock(m_mutex);
    VCResourceEntry* entry = GetEntry(name);
    VISoundFactory* factory = SoundFactory();
    // A sound has no default, so any missing piece gives null.
    if (!entry || !factory || !ClaimKind(*entry, RESOURCE_KIND_SOUND)) return nullptr;
    if (!entry->loaded) {
        if (LoadBytes(*entry) != LOAD_OK) return nullptr;
        // The buffer is moved out before FreeEntryData so that the sound can own the bytes,
        // trimmed to the loaded size.
        std::vector<std::uint8_t> bytes = std::move(entry->bytes);
        bytes.resize(static_cast<std::size_t>(entry->size));  // the sound takes the exact bytes
        VCPaths::FreeEntryData(*entry);
        entry->size = 0;
        VCSound* sound = factory->CreateSoundFromMemory(std::move(bytes), bufferCount, streamed);
        if (!sound) return nullptr;
        entry->data = sound;
        entry->kind = RESOURCE_KIND_SOUND;
        entry->loaded = true;
    }
    ++entry->useCount;
    return static_cast<VCSound*>(entry->data);
}

pugi::xml_document* VCResourceRepository::GetXml(std::string_view name, std::string* error) {
    std::lock_guard lock(m_mutex);
    VCResourceEntry* entry = GetEntry(name);
    if (!entry) {
        if (error)
            *error =
                FindFolderInPlace(*this, name, m_packages, m_emptyFolders).empty() ? kMissingReason : kFolderReason;
        return nullptr;
    }
    if (!ClaimKind(*entry, RESOURCE_KIND_XML)) {
        if (error) *error = "it is held as another kind of resource";
        return nullptr;
    }
    if (!entry->loaded) {
        if (LoadBytes(*entry, error) != LOAD_OK) return nullptr;
        auto* doc = new pugi::xml_document;
        const pugi::xml_parse_result result =
            doc->load_buffer(entry->bytes.data(), static_cast<std::size_t>(entry->size));
        VCPaths::FreeEntryData(*entry);
        entry->size = 0;
        if (!result) {
            delete doc;
            const std::string reason =
                std::string(result.description()) + " at byte offset " + std::to_string(result.offset);
            SetRepositoryErrorText("Cant parse res " + std::string(name) + ": " + reason);
            if (error) *error = "malformed XML: " + reason;
            return nullptr;
        }
        entry->data = doc;
        entry->kind = RESOURCE_KIND_XML;
        entry->loaded = true;
        // A fresh document starts at zero, so the increment below gives exactly one use.
        entry->useCount = 0;
    }
    ++entry->useCount;
    return static_cast<pugi::xml_document*>(entry->data);
}

void VCResourceRepository::Release(std::string_view name) {
    std::lock_guard lock(m_mutex);
    // The object stays loaded even at zero uses until CollectGarbage runs.
    if (VCResourceEntry* entry = GetEntry(name)) entry->Release();
}

bool VCResourceRepository::ReleaseTexture(VS_TEXTUREINFO* texture) {
    if (!texture) return false;
    std::lock_guard lock(m_mutex);
    VITextureFactory* factory = TextureFactory();
    // The default texture belongs to no entry, so it is never released.
    if (factory && texture == factory->GetDefaultTexture()) return false;
    VCResourceEntry* entry = FindEntryByData(texture);
    // True only when the texture was found and its last use was released.
    return entry && entry->kind == RESOURCE_KIND_TEXTURE && entry->Release();
}

bool VCResourceRepository::ReleaseData(const void* object) {
    std::lock_guard lock(m_mutex);
    VCResourceEntry* entry = FindEntryByData(object);
    return entry && entry->Release();
}

int VCResourceRepository::CollectGarbage() {
    std::lock_guard lock(m_mutex);
    int count = 0;
    for (auto it = m_packages.begin(); it != m_packages.end();) {
        VCResourceGroup* g = *it;
        // Every unheld entry is unloaded and counted, including entries that held nothing.
        for (auto& [name, entry] : g->entries) {
            if (entry->useCount <= 0) {
                entry->Unload();
                ++count;
            }
        }
        // A group is freed here only when its unmount is pending and it has no entries.
        if (g->unmountPending && g->entries.empty()) {
            delete g;
            it = m_packages.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m_main.begin(); it != m_main.end();) {
        VCResourceEntry* entry = it->second;
        if (entry->useCount <= 0) {
            entry->Unload();
            ++count;
            // Main entries marked by UnmountMain are deleted once unloaded.
            if (entry->markedForRemoval) {
                delete entry;
                it = m_main.erase(it);
                continue;
            }
        }
        ++it;
    }
    return count;
}
