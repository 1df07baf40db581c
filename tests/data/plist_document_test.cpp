/*
 * Tests VCPlistDocument loading through a VCResourceRepository; each test mounts a fresh temporary
 * folder holding an XML file, a binary file, a malformed XML file and an empty one. LoadResource
 * reads a named resource into root and, given a key, copies that key's dictionary into selected,
 * while Select swaps the selection later. The tests also check that the document gives its
 * resource use back, so use counts return to zero even when reading throws.
 */
#include "core/ResourceRepository.h"
#include "data/PlistDocument.h"
#include "data/PlistFormat.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const char kEditions[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
	<key>full</key>
	<dict>
		<key>ads</key><false/>
		<key>tutorial</key><true/>
	</dict>
	<key>free</key>
	<dict>
		<key>ads</key><true/>
	</dict>
	<key>name</key>
	<string>not a dictionary</string>
</dict>
</plist>
)";

class PlistDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name joins the run's random seed and the test name, so each test gets its own
        // folder.
        folder = fs::temp_directory_path() /
                 ("plistdoc-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears leftovers from an earlier run before the files are written.
        fs::remove_all(folder);
        fs::create_directories(folder);
        Write("editions.plist", kEditions);
        VNT::gAnyDict bin;
        VNT::gAnyDict edition;
        edition["ads"] = VNT::gAny(true);
        bin["binary"] = VNT::gAny(edition);
        // The binary file comes from the writer itself, so both formats reach the document through
        // the same repository.
        const auto bytes = Plist::writePlistToVector(bin);
        Write("binary.plist", std::string(bytes.begin(), bytes.end()));
        Write("broken.plist", "<plist><dict><key>a</key></dict></plist>");
        Write("empty.plist", "");
        repository.SetDataFolder(folder.string());
        ASSERT_EQ(repository.Mount(""), 1);
    }

    void TearDown() override {
        repository.Unmount("");
        fs::remove_all(folder);
    }

    void Write(const char* name, const std::string& text) { std::ofstream(folder / name, std::ios::binary) << text; }

    int Uses(const char* name) {
        VCResourceEntry* entry = repository.GetEntry(name);
        // -1 means the repository has no entry for the name.
        return entry ? entry->GetUseCount() : -1;
    }

    fs::path folder;
    VCResourceRepository repository;
    VCPlistDocument doc;
};

TEST_F(PlistDocumentTest, LoadsAndSelects) {
    ASSERT_TRUE(doc.LoadResource(repository, "editions.plist", "full"));
    EXPECT_EQ(doc.root.entries.size(), 3u);
    EXPECT_FALSE(doc.selected.GetBool("ads"));
    EXPECT_TRUE(doc.selected.GetBool("tutorial"));
    // A use count of zero after a successful load means the document no longer holds the resource.
    EXPECT_EQ(Uses("editions.plist"), 0);

    // Selecting another key replaces the whole selection.
    ASSERT_TRUE(doc.Select("free"));
    EXPECT_TRUE(doc.selected.GetBool("ads"));
    EXPECT_FALSE(doc.selected.Has("tutorial"));

    // The selection is a copy.
    doc.selected.SetBool("ads", false);
    // Changing the selection leaves the root's copy of "free" as it was.
    EXPECT_TRUE(doc.root.GetDict("free").GetBool("ads"));
}

TEST_F(PlistDocumentTest, MissingKeysKeepTheSelection) {
    ASSERT_TRUE(doc.LoadResource(repository, "editions.plist", "free"));
    EXPECT_FALSE(doc.Select("absent"));
    EXPECT_FALSE(doc.Select("name"));  // not a dictionary
    EXPECT_FALSE(doc.Select(nullptr));
    EXPECT_TRUE(doc.selected.GetBool("ads"));

    // A key the new root lacks: the root is loaded, the old selection stays.
    EXPECT_FALSE(doc.LoadResource(repository, "binary.plist", "full"));
    EXPECT_TRUE(doc.root.Has("binary"));
    EXPECT_FALSE(doc.root.Has("free"));
    EXPECT_TRUE(doc.selected.GetBool("ads"));

    // No key: true, selection untouched.
    EXPECT_TRUE(doc.LoadResource(repository, "editions.plist", nullptr));
    EXPECT_TRUE(doc.selected.GetBool("ads"));
    EXPECT_TRUE(doc.Select("full"));
    EXPECT_FALSE(doc.selected.GetBool("ads"));
}

TEST_F(PlistDocumentTest, MissingOrEmptyResourcesLeaveTheRootAlone) {
    ASSERT_TRUE(doc.LoadResource(repository, "editions.plist", nullptr));
    EXPECT_FALSE(doc.LoadResource(repository, "absent.plist", nullptr));
    EXPECT_FALSE(doc.LoadResource(repository, "empty.plist", nullptr));
    EXPECT_FALSE(doc.LoadResource(repository, nullptr, nullptr));
    EXPECT_EQ(doc.root.entries.size(), 3u);
    // Either no entry (-1) or an entry nobody holds (0) passes.
    EXPECT_LE(Uses("empty.plist"), 0);
}

TEST_F(PlistDocumentTest, ReadErrorsGiveTheUseBack) {
    ASSERT_TRUE(doc.LoadResource(repository, "editions.plist", nullptr));
    // The broken file's key has no value, so the XML reader throws through LoadResource.
    EXPECT_THROW(doc.LoadResource(repository, "broken.plist", "full"), Plist::PlistError);
    // Even on a throw the use is given back, and root keeps the earlier document.
    EXPECT_EQ(Uses("broken.plist"), 0);
    EXPECT_EQ(doc.root.entries.size(), 3u);
    // Nothing holds the entries any more: collection frees them.
    repository.CollectGarbage();
    VCResourceEntry* entry = repository.GetEntry("broken.plist");
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->IsLoaded());
}

}  // namespace
