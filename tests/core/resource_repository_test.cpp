/*
 * Exercises the resource repository against a temporary data folder. The folder holds loose files,
 * a folder package, a password-protected zip and a zip with one corrupt entry. Two fake factories
 * turn accepted bytes into owned cells whose addresses serve as handles, and they count what comes
 * back. Most tests follow one life cycle: mount, get by name (a bare file or "package file"),
 * release down to a use count of zero, then CollectGarbage to free. Other tests cover mount and
 * unmount results, load-failure reports, where the archive password comes from, use from two
 * threads, and the fatal XML check.
 */
#include "core/ResourceRepository.h"

#include "core/Application.h"
#include "core/Callback.h"
#include "core/ExitStatus.h"
#include "core/Paths.h"
#include "core/PropertyMap.h"
#include "platform/MessageSink.h"

#include "file_fixtures.h"
#include "support/fifo_file.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <map>
#include <set>
#include <thread>

namespace {

using fixtures::TempDir;
using fixtures::WriteFile;

// Used in SetUp both as the repository's name and as the zip's password.
constexpr const char* kPassword = "CardHallKeeperMorn";

// Textures are opaque to the repository: hand out addresses of owned cells.
class FakeTextures : public VITextureFactory {
public:
    // Accepts only bytes starting with "IMG". The copy is kept in cells so the handle stays valid
    // as long as the fake, and live tracks handles not yet released.
    VS_TEXTUREINFO* CreateTextureFromMemory(const std::uint8_t* bytes, std::size_t size) override {
        const std::string data(reinterpret_cast<const char*>(bytes), size);
        if (data.rfind("IMG", 0) != 0) return nullptr;  // not an image
        cells.push_back(std::make_unique<std::string>(data));
        auto* t = reinterpret_cast<VS_TEXTUREINFO*>(cells.back().get());
        live.insert(t);
        return t;
    }
    void ReleaseTexture(VS_TEXTUREINFO* texture) override {
        // Fails the test if the repository releases a handle twice or releases one it never got.
        EXPECT_EQ(live.erase(texture), 1u) << "released a texture that is not alive";
        ++released;
    }
    // The address of an int member, so it never equals any cell handle.
    VS_TEXTUREINFO* GetDefaultTexture() override { return reinterpret_cast<VS_TEXTUREINFO*>(&defaultCell); }

    std::vector<std::unique_ptr<std::string>> cells;
    std::set<VS_TEXTUREINFO*> live;
    int released = 0;
    int defaultCell = 0;
};

class FakeSounds : public VISoundFactory {
public:
    // Records the arguments before rejecting, so tests can check what was handed over even when
    // the load fails. Only bytes starting with "OggS" give a handle.
    VCSound* CreateSoundFromMemory(std::vector<std::uint8_t> bytes, int bufferCount, bool streamed) override {
        lastBytes = std::string(bytes.begin(), bytes.end());
        lastBuffers = bufferCount;
        lastStreamed = streamed;
        if (lastBytes.rfind("OggS", 0) != 0) return nullptr;
        cells.push_back(std::make_unique<std::string>(lastBytes));
        return reinterpret_cast<VCSound*>(cells.back().get());
    }
    void DestroySound(VCSound*) override { ++destroyed; }

    std::vector<std::unique_ptr<std::string>> cells;
    std::string lastBytes;
    int lastBuffers = 0;
    bool lastStreamed = false;
    int destroyed = 0;
};

// Data folder: main files, a folder package, an encrypted zip package (Debian's zip) and a zip
// with one corrupt entry.
class RepositoryTest : public testing::Test {
protected:
    void SetUp() override {
        WriteFile(dir / "main.xml", "<root a=\"1\"/>");
        WriteFile(dir / "top.bin", "0123456789");
        WriteFile(dir / "nopack a.xml", "<blank/>");
        WriteFile(dir / "shared.txt", "from main");
        WriteFile(dir / "bad.xml", "<root><unclosed></root>");
        WriteFile(dir / "pack/b.txt", "package b");
        WriteFile(dir / "pack/pic.png", "IMG-pixels");
        WriteFile(dir / "pack/notimage.png", "garbage");
        WriteFile(dir / "pack/shared.txt", "from pack");
        // Stored through fixtures::Vntlzo, while the reads below expect the original 517 bytes
        // back.
        WriteFile(dir / "pack/packed.xml", fixtures::Vntlzo("<packed>" + std::string(500, 'x') + "</packed>"));
        WriteFile(dir / "pack/tune.ogg", "OggS-sound-bytes");
        // An empty sub-folder, which the package listing must skip.
        fixtures::fs::create_directories(dir / "pack/subfolder");
        WriteFile(dir / "zsrc/z.txt", "zipped text");
        WriteFile(dir / "zsrc/zpic.png", "IMG-zip");
        ASSERT_TRUE(fixtures::RunZip(dir / "zsrc", dir / "zpack.zip", "z.txt zpic.png", kPassword));
        // A declared checksum that cannot match the content makes this entry fail on read, while
        // ok.txt beside it still loads.
        fixtures::ZipItem bad("broken.txt", "checksum will not match");
        bad.declaredCrc = 7;
        WriteFile(dir / "broken.zip", fixtures::BuildZip({fixtures::ZipItem("ok.txt", "fine"), bad}));
        // An empty folder for the mount-result tests.
        fixtures::fs::create_directories(dir / "empty");

        repo.SetName(kPassword);
        repo.SetDataFolder(dir.Str());
        repo.SetTextureFactory(&textures);
        repo.SetSoundFactory(&sounds);
        // Each mount of a new listing reports 1.
        ASSERT_EQ(repo.Mount(""), 1);
        ASSERT_EQ(repo.Mount("pack"), 1);
        ASSERT_EQ(repo.Mount("zpack.zip"), 1);
        ASSERT_EQ(repo.Mount("broken.zip"), 1);
    }

    VS_TEXTUREINFO* DefaultTexture() { return textures.GetDefaultTexture(); }

    TempDir dir;
    FakeTextures textures;
    FakeSounds sounds;
    VCResourceRepository repo;
};

TEST_F(RepositoryTest, GetEntryNameTable) {
    // A first word that names a package limits the search to that package. A first word that names
    // no package leaves the whole name, blank included, as the file name.
    const struct {
        const char* name;
        const char* file;     // expected file name, null for no entry
        const char* package;  // expected package path
    } cases[] = {
        {"", nullptr, ""},
        {"main.xml", "main.xml", ""},
        {"b.txt", "b.txt", "pack"},
        {"pack b.txt", "b.txt", "pack"},
        {"pack main.xml", nullptr, ""},        // the package exists, the file is not in it
        {"nopack a.xml", "nopack a.xml", ""},  // no such package: the whole name, blank included
        {"zpack.zip z.txt", "z.txt", "zpack.zip"},
        {"shared.txt", "shared.txt", ""},  // main folder first
        {"pack shared.txt", "shared.txt", "pack"},
        {"a b c", nullptr, ""},
        {"missing", nullptr, ""},
        {"Main.xml", nullptr, ""},  // case-sensitive
    };
    for (const auto& c : cases) {
        VCResourceEntry* e = repo.GetEntry(c.name);
        if (!c.file) {
            EXPECT_EQ(e, nullptr) << '"' << c.name << '"';
            continue;
        }
        // ASSERT stops this test before it dereferences a missing entry.
        ASSERT_NE(e, nullptr) << c.name;
        EXPECT_EQ(e->GetFileName(), c.file);
        EXPECT_EQ(e->GetPackagePath(), c.package);
    }
    EXPECT_EQ(repo.GetEntry("pack subfolder"), nullptr) << "sub-folders are not entered";
}

TEST_F(RepositoryTest, MountResults) {
    EXPECT_EQ(repo.Mount(nullptr), -1);
    // Mounting an unchanged listing again gives -110, not 1.
    EXPECT_EQ(repo.Mount("pack"), -110) << "unchanged listing";
    EXPECT_EQ(repo.Mount("zpack.zip"), -110);
    EXPECT_EQ(repo.Mount("nothing"), -1);
    EXPECT_EQ(repo.Mount("empty"), -1);
    EXPECT_EQ(repo.Mount("top.bin"), -1) << "a file that is no zip lists nothing";
    // Six entries: b.txt, pic.png, notimage.png, shared.txt, packed.xml and tune.ogg.
    EXPECT_EQ(repo.FindPackage("pack")->entries.size(), 6u);

    VCResourceRepository emptyRepo;
    emptyRepo.SetDataFolder(dir / "empty");
    // An empty main data folder mounts with 0, while an empty package folder gives -1.
    EXPECT_EQ(emptyRepo.Mount(""), 0);
}

TEST_F(RepositoryTest, DataIsExactBytesWithATrailingNul) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"top.bin", "0123456789"},
        {"pack b.txt", "package b"},
        {"zpack.zip z.txt", "zipped text"},  // encrypted with the archive password
        {"packed.xml", "<packed>" + std::string(500, 'x') + "</packed>"},
    };
    for (const auto& c : cases) {
        std::size_t size = 0;
        // size receives the byte count without the extra terminator.
        const std::uint8_t* data = repo.GetData(c.name, &size);
        ASSERT_NE(data, nullptr) << c.name << ": " << GetLastErrorText();
        EXPECT_EQ(size, c.bytes.size());
        EXPECT_EQ(repo.GetEntry(c.name)->GetSize(), static_cast<std::int32_t>(c.bytes.size()));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), c.bytes);
        // The byte just past the reported size is readable and 0, so text data can be used as a C
        // string.
        EXPECT_EQ(data[size], 0);
        EXPECT_EQ(repo.GetEntry(c.name)->GetKind(), RESOURCE_KIND_DATA);
    }
}

TEST_F(RepositoryTest, XmlIsParsedOnceAndCollectedAfterRelease) {
    pugi::xml_document* first = repo.GetXml("main.xml");
    pugi::xml_document* second = repo.GetXml("main.xml");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second) << "one parse";
    EXPECT_EQ(first->child("root").attribute("a").as_int(), 1);
    VCResourceEntry* e = repo.GetEntry("main.xml");
    // Each GetXml counts one use, even when it returns the cached document.
    EXPECT_EQ(e->GetUseCount(), 2);

    // ReleaseData returns true only for the release that brings the count to zero.
    EXPECT_FALSE(repo.ReleaseData(first));
    EXPECT_TRUE(repo.ReleaseData(first));
    EXPECT_EQ(e->GetUseCount(), 0);
    EXPECT_TRUE(e->IsLoaded()) << "nothing is freed before garbage collection";
    // CollectGarbage frees loaded entries that have no uses and returns a positive count here.
    EXPECT_GT(repo.CollectGarbage(), 0);
    EXPECT_FALSE(e->IsLoaded());
    EXPECT_EQ(e->GetData(), nullptr);

    // A parse failure leaves the entry unloaded instead of caching a failed document.
    EXPECT_EQ(repo.GetXml("bad.xml"), nullptr);
    EXPECT_FALSE(repo.GetEntry("bad.xml")->IsLoaded());
    // The packed file is unpacked before parsing.
    EXPECT_EQ(repo.GetXml("packed.xml")->first_child().name(), std::string("packed"));
}

TEST_F(RepositoryTest, TexturesAndTheDefaultTexture) {
    const struct {
        const char* name;
        bool real;
    } cases[] = {{"pic.png", true}, {"zpack.zip zpic.png", true}, {"missing.png", false}, {"notimage.png", false}};
    for (const auto& c : cases) {
        VS_TEXTUREINFO* t = repo.GetTexture(c.name);
        // GetTexture never returns null: a missing file or a non-image yields the default texture.
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t != DefaultTexture(), c.real) << c.name;
        // missing.png has no entry, so only entries that exist are checked.
        if (VCResourceEntry* e = repo.GetEntry(c.name)) {
            EXPECT_EQ(e->GetUseCount(), c.real ? 1 : 0) << c.name;
            EXPECT_EQ(e->IsLoaded(), c.real) << "a failed texture is not cached";
        }
    }
    // Neither the default texture nor null belongs to an entry, so releasing either reports false.
    EXPECT_FALSE(repo.ReleaseTexture(DefaultTexture()));
    EXPECT_FALSE(repo.ReleaseTexture(nullptr));

    // pic.png now has two uses: one from the loop and one from this call.
    VS_TEXTUREINFO* pic = repo.GetTexture("pic.png");
    EXPECT_EQ(repo.GetEntry("pic.png")->GetUseCount(), 2);
    EXPECT_FALSE(repo.ReleaseTexture(pic));
    EXPECT_TRUE(repo.ReleaseTexture(pic));
    repo.CollectGarbage();
    // pic.png's two releases free it, while the zip texture taken in the loop was never released.
    EXPECT_EQ(textures.live.size(), 1u) << "only the zip texture is still held";
}

TEST_F(RepositoryTest, SoundsGetTheExactBytes) {
    VCSound* s = repo.GetSound("tune.ogg", 3, true);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(sounds.lastBytes, "OggS-sound-bytes") << "no terminator handed to the sound";
    EXPECT_EQ(sounds.lastBuffers, 3);
    EXPECT_TRUE(sounds.lastStreamed);
    // The second call returns the cached sound and adds a use.
    EXPECT_EQ(repo.GetSound("tune.ogg", 3, true), s);
    // b.txt is not Ogg data, so the fake returns null and the entry stays unloaded.
    EXPECT_EQ(repo.GetSound("b.txt", 2, false), nullptr);
    EXPECT_FALSE(repo.GetEntry("b.txt")->IsLoaded());

    EXPECT_FALSE(repo.ReleaseData(s));
    // Two gets need two releases before garbage collection destroys the sound, which happens once.
    EXPECT_TRUE(repo.ReleaseData(s));
    repo.CollectGarbage();
    EXPECT_EQ(sounds.destroyed, 1);
}

TEST(Repository, DestroyingTheRepositoryGivesHeldObjectsBack) {
    TempDir dir;
    WriteFile(dir / "p/pic.png", "IMG");
    WriteFile(dir / "p/s.ogg", "OggS");
    FakeTextures textures;
    FakeSounds sounds;
    {
        // This scope ends the repository's life while its texture and sound are still in use.
        VCResourceRepository repo;
        repo.SetDataFolder(dir / "p");
        repo.SetTextureFactory(&textures);
        repo.SetSoundFactory(&sounds);
        ASSERT_EQ(repo.Mount(""), 1);
        ASSERT_NE(repo.GetTexture("pic.png"), textures.GetDefaultTexture());
        ASSERT_NE(repo.GetSound("s.ogg", 2, false), nullptr);
    }
    // Destruction gave both back, although neither was released.
    EXPECT_TRUE(textures.live.empty());
    EXPECT_EQ(sounds.destroyed, 1);
}

TEST_F(RepositoryTest, AnotherKindDoesNotReloadOverAnObjectInUse) {
    pugi::xml_document* doc = repo.GetXml("main.xml");
    ASSERT_NE(doc, nullptr);
    // While the XML document has a use, data, texture and sound requests for the same entry fail
    // instead of reloading it.
    EXPECT_EQ(repo.GetData("main.xml"), nullptr);
    EXPECT_EQ(repo.GetTexture("main.xml"), DefaultTexture());
    EXPECT_EQ(repo.GetSound("main.xml", 1, false), nullptr);
    VCResourceEntry* e = repo.GetEntry("main.xml");
    EXPECT_EQ(e->GetKind(), RESOURCE_KIND_XML);
    EXPECT_EQ(e->GetData(), doc);
    EXPECT_EQ(e->GetUseCount(), 1);
    EXPECT_EQ(doc->child("root").attribute("a").as_int(), 1) << "the document is intact";

    // Once nobody holds it, another kind may take the entry.
    repo.ReleaseData(doc);
    std::size_t size = 0;
    ASSERT_NE(repo.GetData("main.xml", &size), nullptr);
    // 13 is the length of <root a="1"/>, and the entry now holds raw data.
    EXPECT_EQ(size, 13u);
    EXPECT_EQ(e->GetKind(), RESOURCE_KIND_DATA);
}

TEST_F(RepositoryTest, UseCountsNeverGoBelowZero) {
    ASSERT_NE(repo.GetData("top.bin"), nullptr);
    VCResourceEntry* e = repo.GetEntry("top.bin");
    // Three releases by name after one get leave the count at 0, not -2.
    for (int i = 0; i < 3; ++i) repo.Release("top.bin");
    EXPECT_EQ(e->GetUseCount(), 0);
    ASSERT_NE(repo.GetData("top.bin"), nullptr);
    EXPECT_EQ(e->GetUseCount(), 1) << "one get is one use, whatever was released before";
    repo.Release("missing.txt");  // harmless
}

TEST_F(RepositoryTest, LoadFailuresAreReportedAndNotCached) {
    int fired = 0;
    // Installs a counting error hook: the captureless lambda becomes a plain function, and fired
    // is passed as its data.
    VCCallback::Replace(
        HookError, [](void* counter) -> int32_t { return ++*static_cast<int*>(counter); }, &fired);

    EXPECT_EQ(repo.GetData("broken.zip broken.txt"), nullptr);
    VCResourceEntry* e = repo.GetEntry("broken.zip broken.txt");
    EXPECT_FALSE(e->IsLoaded());
    EXPECT_EQ(e->GetData(), nullptr);
    EXPECT_EQ(e->GetUseCount(), 0);
    const std::string text = GetLastErrorText();
    // The report starts with the fixed prefix, names the entry and mentions the checksum.
    EXPECT_EQ(text.rfind("Cant load res ", 0), 0u) << text;
    EXPECT_NE(text.find("broken.txt"), std::string::npos);
    EXPECT_NE(text.find("CRC"), std::string::npos) << text;
    // Exactly one error report for the one failed load.
    EXPECT_EQ(fired, 1);

    EXPECT_NE(repo.GetData("broken.zip ok.txt"), nullptr) << "the good entry beside it still reads";
    // Removes the hook, whose data points at this test's local counter.
    VCCallback::Destroy(HookError);
}

TEST_F(RepositoryTest, ArchivePasswordIsASetting) {
    // A wrong password breaks only the zip entries.
    repo.SetArchivePassword("NotThePassword");
    EXPECT_EQ(repo.GetData("zpack.zip z.txt"), nullptr);
    // Neither password appears in the error text.
    EXPECT_EQ(GetLastErrorText().find("NotThePassword"), std::string::npos);
    EXPECT_EQ(GetLastErrorText().find(kPassword), std::string::npos);
    EXPECT_NE(repo.GetData("pack b.txt"), nullptr) << "folder entries need no password";

    repo.SetArchivePassword(VCResourceRepository::kDefaultArchivePassword);
    EXPECT_NE(repo.GetData("zpack.zip z.txt"), nullptr);
}

TEST_F(RepositoryTest, CommandLineReplacesTheArchivePassword) {
    VCPropertyMap options;
    VCPropertyMap* saved = CommandLineMap;
    // Points the global command-line map at a local one; it is restored at the end so later tests
    // do not read a dead object.
    CommandLineMap = &options;
    options.SetStringValue(VCResourceRepository::kArchivePasswordKey, "SomethingElse");
    // The command-line key takes priority over the repository's password on each load, so changing
    // it between two reads changes the outcome.
    EXPECT_EQ(repo.GetData("zpack.zip z.txt"), nullptr) << "the archive was made with the default";
    options.SetStringValue(VCResourceRepository::kArchivePasswordKey, kPassword);
    EXPECT_NE(repo.GetData("zpack.zip z.txt"), nullptr);
    CommandLineMap = saved;
}

TEST_F(RepositoryTest, PackageUnmountedWhileHeldStaysUntilReleased) {
    VS_TEXTUREINFO* t = repo.GetTexture("pack pic.png");
    ASSERT_NE(t, DefaultTexture());
    // Unmounting a package with a texture in use returns true but keeps the package and its
    // entries findable.
    EXPECT_TRUE(repo.Unmount("pack"));
    ASSERT_NE(repo.FindPackage("pack"), nullptr);
    EXPECT_NE(repo.GetEntry("pack b.txt"), nullptr) << "still findable";

    // After the last use is released and collected, a second unmount removes the package, its
    // entries and its texture.
    repo.ReleaseTexture(t);
    repo.CollectGarbage();
    EXPECT_TRUE(repo.Unmount("pack"));
    EXPECT_EQ(repo.FindPackage("pack"), nullptr);
    EXPECT_EQ(repo.GetEntry("pack b.txt"), nullptr);
    EXPECT_EQ(repo.GetEntry("b.txt"), nullptr);
    EXPECT_TRUE(textures.live.empty());
    // Null and unknown packages also report true.
    EXPECT_TRUE(repo.Unmount(nullptr));
    EXPECT_TRUE(repo.Unmount("never-mounted"));
}

TEST_F(RepositoryTest, UnmountMainKeepsLoadedEntriesUntilCollected) {
    pugi::xml_document* doc = repo.GetXml("main.xml");
    ASSERT_NE(doc, nullptr);
    // Unmounting the main folder while main.xml is in use returns false.
    EXPECT_FALSE(repo.Unmount(""));
    EXPECT_EQ(repo.GetEntry("top.bin"), nullptr) << "unloaded entries go at once";
    ASSERT_NE(repo.GetEntry("main.xml"), nullptr);
    // The in-use entry is marked and stays until a collection finds it unused.
    EXPECT_TRUE(repo.GetEntry("main.xml")->IsMarkedForRemoval());
    repo.CollectGarbage();
    EXPECT_NE(repo.GetEntry("main.xml"), nullptr) << "still in use";
    repo.ReleaseData(doc);
    repo.CollectGarbage();
    EXPECT_EQ(repo.FindEntryByFileName("main.xml"), nullptr);
}

TEST_F(RepositoryTest, RemountWithNewFilesKeepsLoadedEntries) {
    pugi::xml_document* doc = repo.GetXml("pack packed.xml");
    ASSERT_NE(doc, nullptr);
    VCResourceEntry* before = repo.GetEntry("pack packed.xml");
    WriteFile(dir / "pack/new.txt", "new");
    // A changed listing remounts with 1 and adds the new file, keeping the existing entry object,
    // its document and its use count.
    EXPECT_EQ(repo.Mount("pack"), 1);
    EXPECT_EQ(repo.GetEntry("pack packed.xml"), before);
    EXPECT_EQ(before->GetData(), doc);
    EXPECT_EQ(before->GetUseCount(), 1);
    EXPECT_NE(repo.GetEntry("pack new.txt"), nullptr);
    // Nothing has changed since the last mount, so the result is -110.
    EXPECT_EQ(repo.Mount("pack"), -110);
}

TEST_F(RepositoryTest, CollectGarbageCountsEntriesWithoutUses) {
    repo.GetData("top.bin");
    // Worked count: pack 6 + zpack.zip 2 + broken.zip 2 + 7 main files = 17. Collection reports
    // 16, every entry without a use whether loaded or not, and keeps top.bin loaded.
    const int total =
        static_cast<int>(repo.FindPackage("pack")->entries.size() + repo.FindPackage("zpack.zip")->entries.size() +
                         repo.FindPackage("broken.zip")->entries.size()) +
        7;  // 7 main files, the two zips among them
    EXPECT_EQ(repo.CollectGarbage(), total - 1);
    EXPECT_TRUE(repo.GetEntry("top.bin")->IsLoaded());
}

TEST_F(RepositoryTest, ConcurrentGetAndRelease) {
    // The loader thread and the main thread share the repository.
    auto worker = [this](const char* name) {
        for (int i = 0; i < 300; ++i) {
            if (pugi::xml_document* d = repo.GetXml(name)) repo.ReleaseData(d);
            if (const std::uint8_t* b = repo.GetData("top.bin")) repo.ReleaseData(b);
            repo.CollectGarbage();
        }
    };
    // Both workers also fetch top.bin, so one entry is fetched, released and collected from two
    // threads at once.
    std::thread a(worker, "main.xml");
    std::thread b(worker, "packed.xml");
    a.join();
    b.join();
    repo.CollectGarbage();
    // Once both threads have finished and a last collection has run, no use is left and top.bin is
    // freed.
    EXPECT_EQ(repo.GetEntry("main.xml")->GetUseCount(), 0);
    EXPECT_FALSE(repo.GetEntry("top.bin")->IsLoaded());
}

TEST(CheckXmlLoaded, PassesADocumentAndEndsTheProcessWithoutOne) {
    pugi::xml_document doc;
    CheckXmlLoaded(&doc, "fine.xml");
    // EXPECT_EXIT runs the call in a child process and matches its stderr against the regular
    // expression, which quotes the name as given.
    EXPECT_EXIT(CheckXmlLoaded(nullptr, "data/levels level1.xml"), testing::ExitedWithCode(EXIT_STATUS_FAILED),
                "Error loading \"data/levels level1.xml\"\\.");
}

// The message names the file by its path and gives the reason, in the game's language, under a
// headline that fits the reason.
TEST(CheckXmlLoaded, NamesThePathAndTheReasonInTheLanguageSet) {
    TempDir dir;
    WriteFile(dir / "Pack01/level_02.xml", "<level><card id=\"1\"></level>");
    WriteFile(dir / "Pack01/fine.xml", "<level/>");
    std::filesystem::create_directories(dir / "Pack01/folder.xml");
    std::filesystem::create_directories(dir / "Pack01/strings.xml");
    // A named pipe, which is neither a regular file nor a folder.
    testsupport::FifoFile fifo(dir / "Pack01/pipe.xml");
    ASSERT_TRUE(fifo.Made());
    VCResourceRepository repo;
    repo.SetDataFolder(dir.Str());
    ASSERT_EQ(repo.MountPackage("Pack01"), 1);
    // Messages name the full path: the data folder, then the package, then the file.
    const std::string folder = dir.Str() + "Pack01/";
    // Regular expressions: headline and reason in English, then in Russian.
    const std::string missingEn =
        "The file is missing or has a syntax error\\. For example: an element is not closed\\.";
    const std::string missingRu = "Файл не найден или ошибка синтаксиса\\. Например: не закрыт какой-либо узел";
    const std::string unreadableEn = "The file cannot be read\\.";
    const std::string unreadableRu = "Файл не удаётся прочитать\\.";
    // Byte 22 of level_02.xml is where the name in </level> begins, the point where the tags
    // disagree. A reason from the caller is shown with its first letter raised and a period added.
    const struct {
        const char* name;
        const char* reason;  // given by the caller
        const char* file;
        std::string english;
        std::string russian;
    } cases[] = {
        {"Pack01 level_02.xml", "", "level_02.xml",
         missingEn + "\nIts XML has a syntax error at byte 22: start-end tags mismatch\\.",
         missingRu + "\nОшибка синтаксиса XML на байте 22: открывающий и закрывающий теги не совпадают\\."},
        {"Pack01 pipe.xml", "", "pipe.xml",
         unreadableEn + "\nIt is not a regular file \\(it is a pipe, a device or a socket\\)\\.",
         unreadableRu + "\nЭто не обычный файл \\(а канал, устройство или сокет\\)\\."},
        {"Pack01 gone.xml", "", "gone.xml", missingEn + "\nThere is no such file\\.",
         missingRu + "\nТакого файла нет\\."},
        {"Pack01 folder.xml", "", "folder.xml", unreadableEn + "\nIt is a folder, not a file\\.",
         unreadableRu + "\nЭто папка, а не файл\\."},
        // Found in a package, not in the main folder.
        {"strings.xml", "", "strings.xml", unreadableEn + "\nIt is a folder, not a file\\.",
         unreadableRu + "\nЭто папка, а не файл\\."},
        {"Pack01 fine.xml", "its \"pack\" element lacks a name or a size of two positive numbers", "fine.xml",
         "The file cannot be used\\.\nIts \"pack\" element lacks a name or a size of two positive numbers\\.",
         "Файл не удаётся использовать\\.\nВ его элементе \"pack\" нет имени или размера из двух положительных "
         "чисел\\."},
    };
    for (const auto& c : cases) {
        for (const char* language : {"en", "ru"}) {
            const bool ru = std::string(language) == "ru";
            const std::string opening = ru ? "Ошибка загрузки" : "Error loading";
            // The repository and the language are set inside the child process, so the parent's
            // globals stay unchanged.
            EXPECT_EXIT(
                {
                    AppRepository = &repo;
                    SetLoadFailureLanguage(language);
                    CheckXmlLoaded(nullptr, c.name, c.reason);
                },
                testing::ExitedWithCode(EXIT_STATUS_FAILED),
                opening + " \"" + folder + c.file + "\"\\.\n" + (ru ? c.russian : c.english) + "\n")
                << c.name << " " << language;
        }
    }
    EXPECT_FALSE(fifo.HeldAReader());
}

}  // namespace
