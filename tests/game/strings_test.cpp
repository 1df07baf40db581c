// The string tables of the shipped languages agree with each other, and "lang" in "game.plist"
// chooses the table the running game shows.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/GameGlobals.h"
#include "app/PlayerSolitaire.h"
#include "core/LocalizationTable.h"
#include "core/StringUtils.h"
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
using gametest::Lower;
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

// ---- each edition's own words ----

// The windows an edition's list names, by window name, from the build's data tree.
std::map<std::string, std::string> EditionWindows(const std::string& edition) {
    std::map<std::string, std::string> files;
    pugi::xml_document editions;
    if (!editions.load_file((std::string(SOLITAIRE_SOURCE_DIR) + "/tools/datagen/editions.xml").c_str())) return files;
    std::string list;
    for (pugi::xml_node key : editions.child("plist").child("dict").children("key"))
        if (key.text().get() == edition)
            for (pugi::xml_node k : key.next_sibling("dict").children("key"))
                if (std::string(k.text().get()) == "scenes") list = k.next_sibling().text().get();
    auto path = [](std::string resource) {
        resource[resource.find(' ')] = '/';
        return std::string(SOLITAIRE_RESOURCES_DIR) + "/" + resource;
    };
    pugi::xml_document windows;
    if (list.empty() || !windows.load_file(path(list).c_str())) return files;
    for (pugi::xml_node window : windows.document_element().children()) {
        pugi::xml_document description;
        const std::string file = path(window.attribute("file").value());
        if (description.load_file(file.c_str()))
            files[description.document_element().attribute("_name").value()] = file;
    }
    return files;
}

// A string or boolean setting of an edition in "editions.xml" ("true"/"false" for booleans).
std::string EditionSetting(const std::string& edition, const std::string& name) {
    pugi::xml_document editions;
    if (!editions.load_file((std::string(SOLITAIRE_SOURCE_DIR) + "/tools/datagen/editions.xml").c_str())) return {};
    for (pugi::xml_node key : editions.child("plist").child("dict").children("key"))
        if (key.text().get() == edition)
            for (pugi::xml_node k : key.next_sibling("dict").children("key"))
                if (k.text().get() == name) {
                    const pugi::xml_node value = k.next_sibling();
                    return value.text() ? value.text().get() : value.name();
                }
    return {};
}

// A result word's letters: "Strike!" gives "strike".
std::u16string WordOf(const std::string& text) {
    std::u16string word;
    for (char16_t c : Lower(Utf8ToUtf16(text)))
        if ((c >= u'a' && c <= u'z') || (c >= u'\u0430' && c <= u'\u044F') || c == u'\u0451') word += c;
    return word;
}

// The texts of the result words a window's settings name ("word_strike", "word_spare").
std::vector<std::string> ResultWordKeys(const std::string& file) {
    std::vector<std::string> keys;
    pugi::xml_document document;
    if (!document.load_file(file.c_str())) return keys;
    for (pugi::xml_node p : document.document_element().child("settings").children())
        if (std::string(p.attribute("key").value()) == "word_strike" ||
            std::string(p.attribute("key").value()) == "word_spare")
            keys.emplace_back(p.attribute("value").value());
    return keys;
}

// Every text the help window's pages show, in one language.
std::u16string HelpText(const std::string& file, const Texts& texts) {
    std::u16string all;
    pugi::xml_document document;
    if (!document.load_file(file.c_str())) return all;
    for (pugi::xpath_node label : document.select_nodes("//gPages//WLABEL")) {
        const auto found = texts.find(label.node().attribute("TEXT").value());
        if (found != texts.end()) all += Lower(Utf8ToUtf16(found->second)) + u"\n";
    }
    return all;
}

// The Russian texts call the reserve slot by one name, "ячейка резерва": in the shop, the
// trophies and the help alike.
TEST(ShippedStrings, RussianNamesTheReserveSlotOneWay) {
    const Texts russian = TableTexts(*LoadShippedTable("ru"));
    for (const char* key : {"player_slots_amount", "trophy_slots_desc", "help_txt_page2_text"}) {
        ASSERT_TRUE(russian.count(key)) << key;
        const std::u16string text = Lower(Utf8ToUtf16(russian.at(key)));
        EXPECT_NE(text.find(u"\u044F\u0447\u0435"), std::u16string::npos) << key << ": " << russian.at(key);  // "яче"
        EXPECT_NE(text.find(u"\u0440\u0435\u0437\u0435\u0440\u0432"), std::u16string::npos)
            << key << ": " << russian.at(key);  // "резерв"
    }
    for (const auto& [key, value] : russian)
        for (const char16_t* other :
             {u"\u0441\u043B\u043E\u0442", u"\u0437\u0430\u043F\u0430\u0441\u043D"})  // "слот", "запасн"
            EXPECT_EQ(Lower(Utf8ToUtf16(value)).find(other), std::u16string::npos) << key << ": " << value;
}

// Each edition speaks its own rules' words: the result words of its score popup and finish panel
// are the bowling ones (strike, spare) exactly in the bowling edition, and its help explains the
// words it shows; an edition of other rules never shows a bowling word.
class EditionWords : public ::testing::TestWithParam<const char*> {};

TEST_P(EditionWords, ResultWordsFollowTheRulesAndTheHelpExplainsThem) {
    const std::string edition = GetParam();
    const bool bowling = edition == "bowling";
    const std::map<std::string, std::string> windows = EditionWindows(edition);
    ASSERT_TRUE(windows.count("help") && windows.count("gameplay_score") && windows.count("gameplay_finish"));
    for (const auto& [language, texts] : AllTables()) {
        SCOPED_TRACE(language);
        std::set<std::u16string> bowlingWords;
        for (const char* key : {"game_txt_word_strike", "game_txt_word_spare"})
            bowlingWords.insert(WordOf(texts.at(key)));
        const std::u16string help = HelpText(windows.at("help"), texts);
        for (const char* window : {"gameplay_score", "gameplay_finish"}) {
            const std::vector<std::string> keys = ResultWordKeys(windows.at(window));
            ASSERT_EQ(keys.size(), 2u) << window;
            for (const std::string& key : keys) {
                ASSERT_TRUE(texts.count(key)) << key;
                const std::u16string word = WordOf(texts.at(key));
                EXPECT_EQ(bowlingWords.count(word) == 1, bowling) << window << ": " << texts.at(key);
                if (bowling) {
                    EXPECT_NE(help.find(word), std::u16string::npos) << "the help does not explain " << texts.at(key);
                }
            }
        }
    }
}

// The texts an edition's trophy book shows for its trophies: each one's name (its "title" when
// the file gives one) and description, lower case.
std::vector<std::u16string> TrophyTexts(const std::string& edition, const Texts& texts) {
    std::vector<std::u16string> shown;
    pugi::xml_document document;
    const std::string file =
        std::string(SOLITAIRE_RESOURCES_DIR) + "/data/share/main/other/" + EditionSetting(edition, "trophies");
    if (!document.load_file(file.c_str())) return shown;
    for (pugi::xml_node trophy : document.document_element().children()) {
        const char* name =
            trophy.attribute("title") ? trophy.attribute("title").value() : trophy.attribute("name").value();
        for (const char* key : {name, trophy.attribute("desc").value()}) {
            const auto found = texts.find(key);
            shown.push_back(found == texts.end() ? Utf8ToUtf16(key) : Lower(Utf8ToUtf16(found->second)));
        }
    }
    return shown;
}

// Whether a word of the text begins with the stem.
bool HasWordStartingWith(const std::u16string& text, const std::u16string& stem) {
    for (size_t at = text.find(stem); at != std::u16string::npos; at = text.find(stem, at + 1)) {
        const char16_t before = at ? text[at - 1] : u' ';
        if (!((before >= u'a' && before <= u'z') || (before >= u'\u0430' && before <= u'\u044F'))) return true;
    }
    return false;
}

// The trophy book of an edition of other rules names no bowling word; the chain edition's help
// speaks of pairs only on a line that speaks of the chain too.
TEST_P(EditionWords, TrophiesAndHelpSpeakTheEditionsRules) {
    const std::string edition = GetParam();
    const bool bowling = edition == "bowling", chain = EditionSetting(edition, "chain") == "true";
    const std::map<std::string, std::string> windows = EditionWindows(edition);
    ASSERT_TRUE(windows.count("help"));
    for (const auto& [language, texts] : AllTables()) {
        SCOPED_TRACE(language);
        const std::vector<std::u16string> trophies = TrophyTexts(edition, texts);
        ASSERT_GE(trophies.size(), 20u);
        if (!bowling) {
            for (const char* key : {"game_txt_word_strike", "game_txt_word_spare"})
                for (const std::u16string& text : trophies)
                    EXPECT_EQ(text.find(WordOf(texts.at(key))), std::u16string::npos) << Utf16ToUtf8(text);
        }
        if (!chain) continue;
        const std::u16string help = HelpText(windows.at("help"), texts);
        for (size_t start = 0; start < help.size();) {
            const size_t end = std::min(help.find(u'\n', start), help.size());
            const std::u16string line = help.substr(start, end - start);
            start = end + 1;
            if (HasWordStartingWith(line, u"pair") || HasWordStartingWith(line, u"\u043F\u0430\u0440")) {  // "пар"
                EXPECT_TRUE(line.find(u"chain") != std::u16string::npos ||
                            line.find(u"\u0446\u0435\u043F\u043E\u0447") != std::u16string::npos)  // "цепоч"
                    << "a line of the chain edition's help about pairs: " << Utf16ToUtf8(line);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Editions, EditionWords, ::testing::Values("standard", "chain", "bowling", "free"));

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

// The profile made at the first start bears a name in the game's language: no Latin letters in a
// Russian game.
class FirstPlayerName : public LanguageChoice, public ::testing::WithParamInterface<const char*> {};

TEST_P(FirstPlayerName, IsInTheGamesLanguage) {
    StartIn(GetParam());
    const gPlayer_Solitaire* player = gcGameGlobals::GetCurrentPlayer();
    ASSERT_NE(player, nullptr);
    const Texts texts = TableTexts(*LoadShippedTable(GetParam()));
    ASSERT_TRUE(texts.count("profiles_txt_first_player"));
    EXPECT_EQ(Utf16ToUtf8(player->GetName()), texts.at("profiles_txt_first_player"));
    if (std::string(GetParam()) == "ru") {
        for (char16_t c : player->GetName()) {
            EXPECT_FALSE((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) << Utf16ToUtf8(player->GetName());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, FirstPlayerName, ::testing::Values("en", "ru"));

TEST_F(LanguageChoice, EnglishSettingShowsTheEnglishTexts) {
    StartIn("en");
    EXPECT_EQ(gcGameGlobals::GetLanguagePackage(), "data/en");
    EXPECT_EQ(gcGameGlobals::GetLocalization()->Get("title_btn_play"), "Play");
    EXPECT_EQ(LabelText("title", 11), u"Play");
}

}  // namespace
