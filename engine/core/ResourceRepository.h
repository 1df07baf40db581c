#pragma once
// The resource repository: every data file is taken from here by name
// ("file" or "package file"), loaded on demand, counted and garbage collected.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pugi {
class xml_document;
}

struct VS_TEXTUREINFO;  // defined by the render device
class VCSound;          // defined by the sound device

// Creates textures for the repository; implemented by the render layer.
class VITextureFactory {
public:
    virtual ~VITextureFactory() = default;
    // A texture from encoded image bytes, or null (or the default texture) when it cannot be made.
    virtual VS_TEXTUREINFO* CreateTextureFromMemory(const std::uint8_t* bytes, std::size_t size) = 0;
    // Gives a texture made by CreateTextureFromMemory back.
    virtual void ReleaseTexture(VS_TEXTUREINFO* texture) = 0;
    // The stand-in for every missing texture; never released by the repository.
    virtual VS_TEXTUREINFO* GetDefaultTexture() = 0;
    // The file a texture was made from, for reporting a picture that turns out not to decode.
    virtual void SetTextureSource(VS_TEXTUREINFO* /*texture*/, const std::string& /*path*/) {}
};

// Creates sounds for the repository; implemented by the audio layer.
class VISoundFactory {
public:
    virtual ~VISoundFactory() = default;
    // A sound over the encoded bytes (the sound keeps them), or null.
    virtual VCSound* CreateSoundFromMemory(std::vector<std::uint8_t> bytes, int bufferCount, bool streamed) = 0;
    // Destroys the sound and the bytes it kept.
    virtual void DestroySound(VCSound* sound) = 0;
};

// Process-wide factories, used by every repository that has none of its own.
// The render and sound devices register themselves here and clear the slot (null) when they go.
void SetDefaultTextureFactory(VITextureFactory* factory);
void SetDefaultSoundFactory(VISoundFactory* factory);

// What an entry's data holds.
enum VE_RESOURCE_KIND : std::int32_t {
    RESOURCE_KIND_NONE = 0,
    RESOURCE_KIND_BYTES = 1,    // raw bytes straight from the loader (intermediate)
    RESOURCE_KIND_TEXTURE = 2,  // VS_TEXTUREINFO*
    RESOURCE_KIND_SOUND = 3,    // VCSound*
    RESOURCE_KIND_XML = 4,      // pugi::xml_document*
    RESOURCE_KIND_DATA = 5,     // raw bytes kept for the caller
};

class VCResourceRepository;

// One known file of the main folder or of a package.
class VCResourceEntry {
public:
    VCResourceEntry(std::string fileName, std::string packagePath, bool encrypted);
    ~VCResourceEntry();
    VCResourceEntry(const VCResourceEntry&) = delete;
    VCResourceEntry& operator=(const VCResourceEntry&) = delete;

    // False while in use; otherwise frees the data by kind and empties the entry.
    bool Unload();
    // Sets the removal mark; true when the entry is not loaded.
    bool MarkForRemoval();
    // One use less (never below 0); true when no use is left.
    bool Release();

    const std::string& GetFileName() const { return fileName; }
    const std::string& GetPackagePath() const { return packagePath; }
    // Byte count of the data (bytes kinds); the buffer always holds one extra NUL after it.
    std::int32_t GetSize() const { return size; }
    void* GetData() const { return data; }
    std::int32_t GetUseCount() const { return useCount; }
    std::int32_t GetKind() const { return kind; }
    bool IsLoaded() const { return loaded; }
    bool IsMarkedForRemoval() const { return markedForRemoval; }

    std::string fileName;       // name inside the folder, or the stored name inside the zip
    std::string packagePath;    // package name below the data folder; empty for the main folder
    bool usesPassword = false;  // package entries are read with the archive password
    std::int32_t size = 0;
    void* data = nullptr;
    std::int32_t useCount = 0;
    std::int32_t kind = RESOURCE_KIND_NONE;
    bool loaded = false;
    bool markedForRemoval = false;
    // Storage of raw bytes (kinds 1 and 5): size bytes and a NUL; data points into it.
    std::vector<std::uint8_t> bytes;
    // Position of the stored file inside its zip (from the listing), so a load seeks directly.
    bool hasZipPosition = false;
    std::uint64_t zipPosInCentralDir = 0;
    std::uint64_t zipFileIndex = 0;

    // The repository whose factories free textures and sounds.
    VCResourceRepository* owner = nullptr;
};

// One mounted package (a folder or zip below the data folder).
class VCResourceGroup {
public:
    explicit VCResourceGroup(std::string name) : name(std::move(name)) {}
    ~VCResourceGroup();
    VCResourceGroup(const VCResourceGroup&) = delete;
    VCResourceGroup& operator=(const VCResourceGroup&) = delete;

    VCResourceEntry* Find(std::string_view fileName) const;

    std::string name;
    std::map<std::string, VCResourceEntry*, std::less<>> entries;  // owned
    bool unmountPending = false;
};

class VCResourceRepository {
public:
    // The archive password when none is configured: the repository's historical name.
    static constexpr const char* kDefaultArchivePassword = "CardHallKeeperMorn";
    // Command-line key ("-archive_password VALUE") that replaces the password; the repository
    // name (which the game sets to the default above) serves when it is absent.
    static constexpr const char* kArchivePasswordKey = "archive_password";

    VCResourceRepository();
    ~VCResourceRepository();
    VCResourceRepository(const VCResourceRepository&) = delete;
    VCResourceRepository& operator=(const VCResourceRepository&) = delete;

    // The name also serves as the archive password unless SetArchivePassword or the
    // command line gave one.
    void SetName(std::string_view name);
    const std::string& GetName() const { return m_name; }
    // Password for encrypted zip entries; never logged or shown.
    void SetArchivePassword(std::string_view password);

    // Folder holding the packages; the process's data folder when empty.
    void SetDataFolder(std::string folder);
    std::string GetDataFolder() const;

    // Per-repository factories (tests); fall back to the process-wide ones when null.
    void SetTextureFactory(VITextureFactory* factory);
    void SetSoundFactory(VISoundFactory* factory);

    // null: -1; "": MountMain (1 or 0); else MountPackage (1, -1, -110).
    int Mount(const char* name);
    int MountMain();
    int MountPackage(std::string_view name);
    // null: 1; "": UnmountMain; else UnmountPackage.
    bool Unmount(const char* name);
    bool UnmountMain();
    bool UnmountPackage(std::string_view name);

    VCResourceEntry* GetEntry(std::string_view name);
    // The path of the file a resource name stands for (data folder, package, '/', file name),
    // also when there is no such file.
    std::string GetFilePath(std::string_view name);

    // Raw bytes followed by one NUL (not counted in size); null when missing or unreadable.
    const std::uint8_t* GetData(std::string_view name, std::size_t* size = nullptr);
    // The texture, or the default texture (no use added) when there is none.
    VS_TEXTUREINFO* GetTexture(std::string_view name);
    VCSound* GetSound(std::string_view name, int bufferCount, bool streamed);
    // Null when missing, unreadable or malformed; then the reason goes to error when given (for
    // malformed XML the parser's description and byte offset).
    pugi::xml_document* GetXml(std::string_view name, std::string* error = nullptr);

    void Release(std::string_view name);
    bool ReleaseTexture(VS_TEXTUREINFO* texture);
    bool ReleaseData(const void* object);
    int CollectGarbage();

    VCResourceEntry* FindEntryByFileName(std::string_view fileName);
    VCResourceEntry* FindEntryByData(const void* data);
    VCResourceGroup* FindPackage(std::string_view name);

    // The lock every operation takes; hold it to keep an entry pointer valid across calls.
    std::recursive_mutex& GetMutex() const { return m_mutex; }

private:
    friend class VCResourceEntry;
    VITextureFactory* TextureFactory() const;
    VISoundFactory* SoundFactory() const;
    // Loads raw bytes into the entry (kind 1); 1 on success, else a result code of the loader.
    int LoadBytes(VCResourceEntry& entry, std::string* reason = nullptr);
    std::string ArchivePassword() const;
    void SetLoadError(const VCResourceEntry& entry, const std::string& reason);
    // Makes room for a getter of kind: true when the entry is empty or could be unloaded.
    bool ClaimKind(VCResourceEntry& entry, std::int32_t kind);
    VCResourceEntry* NewEntry(const std::string& fileName, const std::string& packagePath, bool encrypted);

    mutable std::recursive_mutex m_mutex;
    std::string m_name;
    std::string m_password;
    bool m_passwordSet = false;
    std::string m_dataFolder;
    VITextureFactory* m_textureFactory = nullptr;
    VISoundFactory* m_soundFactory = nullptr;
    std::map<std::string, VCResourceEntry*, std::less<>> m_main;  // owned
    std::vector<VCResourceGroup*> m_packages;                     // owned, mount order
    // Folders asked for as packages that held no file (nothing mounted): where a folder in place
    // of a file may be.
    std::vector<std::string> m_emptyFolders;
};

// The text of the last resource error; it names the resource and the reason, never a password.
std::string GetLastErrorText();
void SetLastErrorText(std::string text);

// Ends the process (exit code -1) after an error message when the document is null. The message
// names the file of the resource name by its path (AppRepository's GetFilePath) and the reason:
// the one given, else why the repository cannot give the document.
void CheckXmlLoaded(const pugi::xml_document* document, std::string_view name, std::string_view reason = {});
// Says once per path, in the log, that the picture in the file cannot be decoded (any thread).
void ReportUndecodablePicture(const std::string& path);

// The language of that message: "ru" Russian, any other English (also before it is set).
void SetLoadFailureLanguage(std::string_view language);
