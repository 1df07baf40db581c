// The string tables of the shipped languages agree with each other, and "lang" in "game.plist"
// chooses the table the running game shows.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "app/GameGlobals.h"
#include "core/LocalizationTable.h"
#include "gui/widgets/GuiRoot.h"
#include "gui/widgets/Label.h"
#include "gui/windows/Window.h"
#include "gui/windows/WindowManager.h"
#include "shipped_game_fixture.h"
#include "shipped_strings.h"
#include "source_scan.h"

namespace {

namespace fs = std::filesystem;
using gametest::Conversions;
using gametest::LoadShippedTable;
using gametest::ShippedLanguages;
using gametest::TableTexts;
using Texts = std::map<std::string, std::string>;

std::map<std::string, Texts> AllTables() {
    std::map<std::string, Texts> tables;
    for (const std::string& language : ShippedLanguages()) tables[language] = TableTexts(*LoadShippedTable(language));
    return tables;
}

TEST(ShippedStrings, EnglishAndRussianShipWithTheirTables) {
    const std::vector<std::string> languages = ShippedLanguages();
    EXPECT_EQ(languages, (std::vector<std::string>{"en", "ru"}));
    for (const std::string& language : languages) EXPECT_GT(LoadShippedTable(language)->GetRowCount(), 10) << language;
}

// Every key of one language is in every other one; the list names each missing key.
TEST(ShippedStrings, EveryKeyOfOneLanguageIsInTheOthers) {
    const std::map<std::string, Texts> tables = AllTables();
    for (const auto& [language, texts] : tables)
        for (const auto& [other, otherTexts] : tables) {
            std::string missing;
            for (const auto& [key, text] : texts)
                if (!otherTexts.count(key)) missing += " " + key;
            EXPECT_TRUE(missing.empty()) << "keys of \"" << language << "\" missing in \"" << other << "\":" << missing;
        }
}

// A template formats the same arguments in every language: the conversions, in order, agree.
TEST(ShippedStrings, EveryTemplateHasTheSameConversionsInEveryLanguage) {
    const std::map<std::string, Texts> tables = AllTables();
    const Texts& english = tables.at("en");
    for (const auto& [language, texts] : tables)
        for (const auto& [key, text] : texts) {
            auto found = english.find(key);
            if (found == english.end()) continue;
            EXPECT_EQ(Conversions(text), Conversions(found->second))
                << key << ": \"" << text << "\" (" << language << ") against \"" << found->second << "\" (en)";
        }
}

// A translated text is one: a row whose text still equals the English one is listed unless it
// holds no letters besides its conversions (numbers and signs read the same in every language).
TEST(ShippedStrings, RussianTextsAreTranslated) {
    const std::map<std::string, Texts> tables = AllTables();
    std::string same;
    for (const auto& [key, text] : tables.at("ru")) {
        auto english = tables.at("en").find(key);
        std::string words = text;
        for (const std::string& conversion : Conversions(text)) words.erase(words.find(conversion), conversion.size());
        const bool hasLetters = std::any_of(words.begin(), words.end(), [](char c) { return std::isalpha(c); });
        if (english != tables.at("en").end() && english->second == text && hasLetters && key != "KEY")
            same += " " + key;
    }
    EXPECT_TRUE(same.empty()) << "still in English:" << same;
}

// Keys the game's code looks up: literal keys handed to the calls that localize.
std::map<std::string, std::string> CodeKeys() {
    return gametest::ScanSources({"game"}, std::regex(R"re((?:Locali[sz]\w*|GetWide\w*)\(\s*"([^"]+)"\s*\))re"));
}

// Keys the data names: label texts, bonus texts and pack names that are keys, in every XML file of
// the data tree and of the data generator's sources, and the editions' window titles.
std::map<std::string, std::string> DataKeys() {
    std::map<std::string, std::string> keys;
    for (const char* folder : {"Resources", "tools/datagen"})
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(SOLITAIRE_SOURCE_DIR) / folder)) {
            if (entry.path().extension() != ".xml") continue;
            pugi::xml_document document;
            if (!document.load_file(entry.path().c_str())) continue;
            const std::string where =
                entry.path().parent_path().filename().string() + "/" + entry.path().filename().string();
            for (pugi::xpath_node found : document.select_nodes("//@TEXT | //@text | //@name_in_game"))
                if (gametest::LooksLikeKey(found.attribute().value())) keys.emplace(found.attribute().value(), where);
            for (pugi::xpath_node found : document.select_nodes("//key[text()='window_title']"))
                keys.emplace(found.node().next_sibling("string").text().get(), where);
        }
    return keys;
}

TEST(ShippedStrings, EveryKeyTheCodeAndTheDataUseHasATextInEveryLanguage) {
    const std::map<std::string, std::string> code = CodeKeys(), data = DataKeys();
    for (const char* used : {"game_txt_level_number", "title_txt_hello_player"})
        EXPECT_TRUE(code.count(used)) << "the search for looked-up keys misses " << used;
    for (const char* used : {"title_btn_play", "game_txt_bonus_money", "pack_txt_name_01", "window_title"})
        EXPECT_TRUE(data.count(used)) << "the search for keys in the data misses " << used;
    for (const auto& [language, texts] : AllTables()) {
        std::string missing;
        for (const auto* keys : {&code, &data})
            for (const auto& [key, where] : *keys)
                if (!texts.count(key)) missing += "\n  " + key + " (" + where + ")";
        EXPECT_TRUE(missing.empty()) << "keys without a text in \"" << language << "\":" << missing;
    }
}

TEST(ShippedStrings, ConversionsFollowTheFormatterGrammar) {
    EXPECT_EQ(Conversions("Level %d of %s"), (std::vector<std::string>{"%d", "%s"}));
    EXPECT_EQ(Conversions("100%% done, %05.2f%%"), (std::vector<std::string>{"%05.2f"}));
    EXPECT_EQ(Conversions("%ld%lu %"), (std::vector<std::string>{"%ld", "%lu", "%"}));
    EXPECT_TRUE(Conversions("no template").empty());
}

// The start folder of a game whose "game.plist" asks for a language: the shipped data seen
// through links, beside a settings file of its own.
class LanguageChoice : public gametest::ShippedGameFixture {
protected:
    void StartIn(const std::string& language) {
        namespace fs = std::filesystem;
        for (const auto& entry : fs::directory_iterator(SOLITAIRE_RESOURCES_DIR))
            if (entry.path().filename() != "game.plist")
                fs::create_directory_symlink(entry.path(), startFolder.Path() / entry.path().filename());
        gametest::WriteText(startFolder.Path() / "game.plist",
                            "<plist version=\"1.0\"><dict><key>edition</key><string>standard</string>"
                            "<key>lang</key><string>" +
                                language +
                                "</string><key>fullscreen</key><false/><key>player_hash</key><string></string>"
                                "</dict></plist>");
        dataFolder = startFolder.Str();
        Start();
    }
    std::u16string LabelText(const char* window, int32_t id) {
        VCWindow* found = gcGameGlobals::GetWindowManager()->FindLoaded(window);
        if (!found || !found->GetGui()) return u"(no window)";
        auto* label = dynamic_cast<VNT::VC_GUI_WLABEL*>(found->GetGui()->FindById(id));
        return label ? label->GetTextW() : u"(no label)";
    }

    gametest::ScratchFolder startFolder;
};

TEST_F(LanguageChoice, RussianSettingShowsTheRussianTexts) {
    StartIn("ru");
    const Texts russian = TableTexts(*LoadShippedTable("ru"));
    EXPECT_EQ(gcGameGlobals::GetLanguage(), "ru");
    EXPECT_EQ(gcGameGlobals::GetLanguagePackage(), "data/ru");
    const VCLocalizationTable* table = gcGameGlobals::GetLocalization();
    EXPECT_EQ(table->Get(gcGameGlobals::GetEdition().GetString("window_title")), russian.at("window_title"));
    EXPECT_EQ(LabelText("title", 11), u"Играть");
    EXPECT_EQ(LabelText("mode_select", 14), u"Назад");
}

TEST_F(LanguageChoice, EnglishSettingShowsTheEnglishTexts) {
    StartIn("en");
    EXPECT_EQ(gcGameGlobals::GetLanguagePackage(), "data/en");
    EXPECT_EQ(gcGameGlobals::GetLocalization()->Get("title_btn_play"), "Play");
    EXPECT_EQ(LabelText("title", 11), u"Play");
}

}  // namespace
