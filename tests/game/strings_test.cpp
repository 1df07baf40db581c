// The string tables of the shipped languages agree with each other, and "lang" in "game.plist"
// chooses the table the running game shows.
#include <gtest/gtest.h>

#include <map>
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

namespace {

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
