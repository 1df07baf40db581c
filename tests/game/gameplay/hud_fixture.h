/*
 * A test fixture for HUD panels built on the level driver. SetUp swaps in the test render device,
 * captures messages and points the HUD services' command and store-link callbacks at this
 * fixture's recorders, reaching it through the `user` pointer. A test then calls StartGame, builds
 * panels from XML strings through Panel, changes values with SetLevelValue, SetLevelFloat or Fire,
 * and runs frames with Tick. TearDown undoes SetUp, restoring the previous device last.
 * HudShippedTest copies the shipped HUD data into the scratch tree and rebuilds the gameplay so
 * that it loads that HUD.
 */
#pragma once
// HUD panels in the real gameplay's HUD manager: a game with one player and level values, the
// game's localization table, commands and store links answered by recorders, captured messages,
// counter changes fired through the real dispatcher, and frames with an injected delta.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/gameplay/level_driver.h"
#include "gameplay/HUD_Base.h"
#include "gameplay/HudWindows.h"
#include "gui/particles/ParticleLibrary.h"
#include "gui/widgets/GuiRoot.h"
#include "gui/widgets/Image.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/ProgressBar.h"
#include "model/Card.h"
#include "platform/FakeGpuDevice.h"
#include "platform/MessageSink.h"
#include "render/Animation.h"
#include "render/FontRegistry.h"
#include "render/RenderDevice.h"
#include "support/tga_file.h"

namespace hudtest {

// A localization table in spreadsheet XML, with the key in the first cell and the template in the
// second; the counter tests format a gain of 7 with each row.
inline const char* kHudStrings = R"(<?xml version="1.0" encoding="UTF-8"?>
<Workbook><Worksheet><Table>
<Row><Cell><Data>hud_gain</Data></Cell><Cell><Data>+%d</Data></Cell></Row>
<Row><Cell><Data>hud_shout</Data></Cell><Cell><Data>%s!</Data></Cell></Row>
<Row><Cell><Data>hud_percent</Data></Cell><Cell><Data>%d%%</Data></Cell></Row>
<Row><Cell><Data>hud_plain</Data></Cell><Cell><Data>Faster!</Data></Cell></Row>
<Row><Cell><Data>hud_two</Data></Cell><Cell><Data>%d %d</Data></Cell></Row>
<Row><Cell><Data>hud_count</Data></Cell><Cell><Data>%n%d</Data></Cell></Row>
</Table></Worksheet></Workbook>
)";

// A label, image or bar element of a GUI.
inline std::string Label(int id, const std::string& text = "", const std::string& extra = "") {
    // The extra text goes in unescaped as raw attributes, before the self-closing end.
    return "<WLABEL ID=\"" + std::to_string(id) +
           "\" FONT=\"data/share/font sans_16.xml\" "
           "FONT_TEXTURE=\"data/share/font sans_16.png\" TEXT=\"" +
           text + "\" " + extra + "/>";
}
inline std::string Image(int id, int frames, const std::string& extra = "") {
    // The frames lie in one row ("frames 1") and don't loop. With bar.tga at 200 x 20, ten frames
    // give 20 x 20 cells.
    return "<IMAGE ID=\"" + std::to_string(id) + "\" TEXTURE=\"bar.tga\" " + extra + "><ANIMATION frames=\"" +
           std::to_string(frames) + "\" grid=\"" + std::to_string(frames) + " 1\" loop=\"0\" fps=\"20\"/></IMAGE>";
}
inline std::string Button(int id) { return "<BUTTON5 ID=\"" + std::to_string(id) + "\" TEXTURE=\"button.tga\"/>"; }
inline std::string Bar(int id) { return "<PROGRESS_BAR ID=\"" + std::to_string(id) + "\" TEXTURE=\"bar.tga\"/>"; }
// The key and value are pasted in unescaped, so they must hold no quote or angle bracket.
inline std::string Rule(const std::string& key, const std::string& value) {
    return "<p key=\"" + key + "\" value=\"" + value + "\"/>";
}
inline std::string Element(int id, const std::string& rules) {
    return "<e id=\"" + std::to_string(id) + "\">" + rules + "</e>";
}

// settings: the element's attributes, then ">" and its children.
inline std::string Settings(const std::string& elements, const std::string& properties = "",
                            const std::string& attributes = "") {
    // The result starts inside the opening settings tag. Panel writes "<settings " + this +
    // "</settings>", so the attributes land on the tag and the leading ">" closes it.
    return attributes + "><elements>" + elements + "</elements><properties>" + properties + "</properties>";
}

class HudTest : public playtest::LevelDriver {
protected:
    // The old device is saved before the swap so that TearDown can put it back.
    void SetUp() override {
        messages.clear();
        commands.clear();
        previousDevice = AppRenderDevice;
        AppRenderDevice = &device;
        SetMessageCapture([this](const std::string&, const std::string& text) { messages.push_back(text); });
        gcHudServices& services = gcHudServices::Current();
        // The callbacks below are captureless lambdas, so they reach this fixture only through
        // this pointer.
        services.user = this;
        services.command = [](void* self, const std::string& command) {
            static_cast<HudTest*>(self)->commands.push_back(command);
        };
        // A linear search in which the first equal path wins. On a miss it returns false and
        // leaves text untouched.
        services.storeLink = [](void* self, const std::string& link, std::string& text) {
            auto& store = static_cast<HudTest*>(self)->store;
            for (const auto& [path, value] : store)
                if (path == link) {
                    text = value;
                    return true;
                }
            return false;
        };
    }
    void TearDown() override {
        // The fixture-owned cards go first. They use cardContext rather than the gameplay, and the
        // steps after them reverse SetUp.
        cards.clear();
        Stop();
        gcHudServices::Reset();
        SetMessageCapture(nullptr);
        AppRenderDevice = previousDevice;
    }

    void StartGame(const std::string& edition = "standard", bool withPlayer = true) {
        // Five 20 x 20 button frames; a 10-frame 200 x 20 bar.
        testsupport::WriteTga(scratch.Path() / "button.tga", 100, 20, 0xff4080c0u);
        // The textures are written before Start so that GUIs loaded later find them.
        testsupport::WriteTga(scratch.Path() / "bar.tga", 200, 20, 0xffc08040u);
        Start(edition, "controller_settings.xml", kHudStrings, withPlayer);
    }
    VCWindowManager* Hud() { return gameplay->GetHudManager(); }

    // A panel of that type in the gameplay's HUD manager, with the GUI and settings given.
    template <class T = gcHUD_Base>
    T* Panel(const std::string& type, const std::string& name, const std::string& gui, const std::string& settings,
             const std::string& attributes = "_typeOpen=\"SH_NONE\" _typeClose=\"SH_NONE\"") {
        // A load failure is reported along with the XML. The cast gives null when creation fails
        // or the window is of another type.
        pugi::xml_document doc;
        const std::string xml = "<window _type=\"" + type + "\" _name=\"" + name + "\" " + attributes + "><GUI>" + gui +
                                "</GUI><settings " + settings + "</settings></window>";
        EXPECT_TRUE(doc.load_string(xml.c_str())) << xml;
        VCWindow* window = Hud()->CreateWindowFromXml(doc, name);
        return dynamic_cast<T*>(window);
    }
    // ---- counters and level values, changed as the game changes them ----
    void SetLevelValue(const char* key, int32_t value) {
        // GetLevelValues is const, so this writes straight into the gameplay's live values; the
        // multiplier tests rely on panels reacting to such writes.
        const_cast<VNT::gPlist&>(gameplay->GetLevelValues()).SetInt(key, value);
    }
    void SetLevelFloat(const char* key, float value) {
        const_cast<VNT::gPlist&>(gameplay->GetLevelValues()).SetFloat(key, value);
    }
    void Fire(int32_t id) { Dispatcher().Post(id, false); }

    // ---- frames ----
    void Tick(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            // The delta is set only for this update and reset to zero, so code run outside Tick
            // sees no elapsed time.
            FrameDeltaSeconds = dt;
            Hud()->Update();
            FrameDeltaSeconds = 0.0f;
        }
    }
    void ShowAll() {
        // Two zero-length ticks let the show settle without advancing any effect.
        ShowHudWindows(Hud());
        Tick(0.0f, 2);
    }

    // ---- cards ----
    gcCard* NewCard(bool special) {
        // The ids count up from 1000 with the number of cards made, so they are unique within a
        // test.
        auto card = std::make_unique<gcCard>(nullptr, &cardContext);
        gcCardState state;
        state.id = 1000 + int32_t(cards.size());
        state.isSpecial = special;
        card->LoadState(state);
        cards.push_back(std::move(card));
        return cards.back().get();
    }

    template <class W>
    static W* Control(VCWindow* window, int32_t id) {
        return dynamic_cast<W*>(window->GetGui()->FindById(id));
    }
    static std::string TextOf(VCWindow* window, int32_t id) {
        auto* label = Control<VNT::VC_GUI_WLABEL>(window, id);
        return label ? label->GetText() : "<none>";
    }

    VCRenderDevice* previousDevice = nullptr;
    std::vector<std::string> messages;
    std::vector<std::string> commands;
    std::vector<std::pair<std::string, std::string>> store;
    // Cards the tests fire in events: their context outlives any gameplay a test destroys.
    gcGameContext cardContext;
    std::vector<std::unique_ptr<gcCard>> cards;
};

namespace fs = std::filesystem;

// The shipped HUD of an edition in the gameplay.
class HudShippedTest : public HudTest {
protected:
    // The game with the shipped HUD: descriptions, pictures, fonts and effects copied from the
    // build's data tree; the gameplay rebuilt so it loads the edition's list.
    void StartShipped(const std::string& edition, std::string list = "") {
        // Four folders are copied. From data/share/main/other, only files starting with hud_ or
        // gameplay_windows are copied.
        const fs::path from = fs::path(SOLITAIRE_RESOURCES_DIR);
        const fs::path to = scratch.Path();
        for (const char* folder :
             {"data/share/main/other", "data/share/image/gui", "data/share/font", "data/share/fx"}) {
            fs::create_directories(to / folder);
            for (const auto& entry : fs::directory_iterator(from / folder)) {
                const std::string name = entry.path().filename().string();
                const bool wanted = std::string(folder) != "data/share/main/other" || name.rfind("hud_", 0) == 0 ||
                                    name.rfind("gameplay_windows", 0) == 0;
                if (wanted && entry.is_regular_file())
                    fs::copy_file(entry.path(), to / folder / name, fs::copy_options::overwrite_existing);
            }
        }
        // The packages are mounted and the fonts, effects and English strings loaded after the
        // game starts, into the global registries.
        StartGame(edition);
        for (const char* package : {"data/share/font", "data/share/image/gui", "data/share/fx"})
            repository.MountPackage(package);
        pugi::xml_document fonts;
        ASSERT_TRUE(fonts.load_file((to / "data/share/font/fonts.xml").c_str()));
        gcGameGlobals::GetFontRegistry()->Load(fonts.document_element());
        pugi::xml_document fx;
        ASSERT_TRUE(fx.load_file((to / "data/share/fx/fx.xml").c_str()));
        gcGameGlobals::GetParticleLibrary()->LoadXml(fx.document_element());
        pugi::xml_document strings;
        ASSERT_TRUE(strings.load_file((from / "data/en/strings.xml").c_str()));
        gcGameGlobals::GetLocalization()->LoadXml(&strings);

        // The edition's window list is copied to the scratch root as gameplay_windows.xml, the
        // name the rebuilt gameplay loads.
        if (list.empty()) list = edition == "bowling" ? "gameplay_windows_bowling.xml" : "gameplay_windows.xml";
        fs::copy_file(to / "data/share/main/other" / list, to / "gameplay_windows.xml",
                      fs::copy_options::overwrite_existing);
        // The log's pointer is cleared before the reset, so it never refers to a destroyed
        // gameplay.
        log.gameplay = nullptr;
        gameplay.reset();
        gameplay = std::make_unique<gcGameplay>();
        gameplay->GetContext().views = &views;
        gameplay->GetBonuses().picker.SetSecondsFunction(&playtest::TestSeconds);
        log.gameplay = gameplay.get();
        // Commands of the HUD go to this gameplay as the game sends them.
        gcHudServices::Current().command = [](void* self, const std::string& command) {
            auto* test = static_cast<HudShippedTest*>(self);
            test->commands.push_back(command);
            test->gameplay->HandleCommand(command);
        };
    }
    template <class T>
    T* Find(const char* name) {
        // This is null if no window of that name is loaded or it is of another type.
        return dynamic_cast<T*>(Hud()->FindLoaded(name));
    }
};

}  // namespace hudtest
