/*
 * Builds, without a window, everything gcGameGlobals needs for its start: a render device over the
 * recording fake GPU, a resource repository over a scratch data tree, a 1024x768 application and
 * desktop, and a scratch folder as XDG_DATA_HOME. The constructor swaps the global repository and
 * render device for its own and writes the data files. A test may then replace any file through
 * Write before calling Start, which mounts the start packages and runs the globals' Init. The
 * destructor unloads the resource list, shuts the globals down and puts back the earlier pointers
 * and XDG_DATA_HOME.
 */
#pragma once
// A game data tree in a scratch folder, a render device on the recording fake, a repository over
// the tree and a fresh per-user folder: what the globals, the loading screen and the hooks need
// without a window.

#include <cstdlib>
#include <memory>
#include <string>

#include "app/GameGlobals.h"
#include "core/Application.h"
#include "core/PlatformWindow.h"
#include "core/ResourceRepository.h"
#include "game_fixture.h"
#include "platform/FakeGpuDevice.h"
#include "render/RenderDevice.h"
#include "support/tga_file.h"

namespace gametest {

// The default settings: standard edition, English, windowed, empty player hash. The merge cases
// without their own data settings expect "en" and no hash from these.
inline const char* const kGamePlist =
    "<plist version=\"1.0\"><dict><key>edition</key><string>standard</string><key>lang</key><string>en</string>"
    "<key>fullscreen</key><false/><key>player_hash</key><string></string></dict></plist>";

// Three editions. "standard" names its files as a package and a file separated by a space,
// matching the mounted packages. "unsafe" has ".." as company, which Start refuses. "chained"
// turns chain on, and its company and product give the user folder "T/S/".
inline const char* const kEditions =
    "<plist version=\"1.0\"><dict><key>standard</key><dict>"
    "<key>company</key><string>Tarnwel</string><key>product</key><string>Solitaire</string>"
    "<key>window_title</key><string>window_title</string>"
    "<key>player</key><string>data/share/main/other player_template.xml</string>"
    "<key>default_player</key><true/><key>chain</key><false/>"
    "<key>tutorial</key><string>data/share/main/other tutorial.xml</string>"
    "<key>trophies</key><string>trophies.xml</string>"
    "<key>scenes</key><string>data/share/main/other scenes.xml</string>"
    "<key>gameplay_windows</key><string>data/share/main/other scenes.xml</string>"
    "<key>gameplay_settings</key><string>data/share/main/other gameplay_settings.xml</string></dict>"
    "<key>unsafe</key><dict><key>company</key><string>..</string><key>product</key><string>x</string></dict>"
    "<key>chained</key><dict><key>company</key><string>T</string><key>product</key><string>S</string>"
    "<key>chain</key><true/></dict></dict></plist>";

class GameEnvironment {
public:
    GameEnvironment() {
        // The device takes ownership of the fake, so gpu stays a borrowed pointer that is only
        // valid while device lives.
        auto fake = std::make_unique<VNT::VCFakeGpuDevice>();
        gpu = fake.get();
        device.Init(std::move(fake), 0.1f, 0.0f);
        // Textures the repository loads are made by the device's factory and so end up on the
        // fake.
        repository.SetTextureFactory(device.GetTextureFactory());
        repository.SetDataFolder(data.Str());
        // The earlier globals are kept so the destructor can restore them after the test.
        previousRepository = AppRepository;
        previousDevice = AppRenderDevice;
        AppRepository = &repository;
        AppRenderDevice = &device;
        ApplicationInstance = &VCApplication::Instance();
        // The window size is the picture the ear test measures against: its bounds are offset from
        // 1024 and 768.
        ApplicationInstance->width = 1024;
        ApplicationInstance->height = 768;
        ApplicationInstance->fullscreen = false;
        // previousHome stays empty when the variable was unset, and the destructor then unsets it
        // again.
        if (const char* home = std::getenv("XDG_DATA_HOME")) previousHome = home;
        setenv("XDG_DATA_HOME", user.Path().c_str(), 1);
        // With the desktop equal to the window, the default start has neither letterbox nor
        // pillarbox.
        SetDesktop(1024, 768);

        // Each file can be overwritten by a test after construction and before Start.
        Write("game.plist", kGamePlist);
        Write("data/share/main/other/editions.plist", kEditions);
        // An entry without a value and one naming an absent folder are listed among two real
        // packages; the resource list test expects only the font and card packages to be kept.
        Write("data/share/main/other/resource_list.xml",
              "<r><p value='data/share/font'/><p/><p value='data/missing'/><p value='data/share/image/cards'/></r>");
        Write("data/share/main/other/ears.xml",
              "<ears><ear_tile><FILE>data/share/image/gui ear_tile.tga</FILE></ear_tile>"
              "<ear_line><FILE>data/share/image/gui ear_line.tga</FILE></ear_line></ears>");
        // Two entries share id 1. The card faces test expects the first of them to win.
        Write("data/share/main/other/cards_faces.xml",
              "<f><a id='0' file='data/share/image/cards a.tga'/><b id='1' file='data/share/image/cards b.tga'/>"
              "<c id='1' file='later.tga'/></f>");
        // The loading animation's grid of 4 by 3 cells matches its 12 frames.
        Write("data/share/main/other/screen_loading.xml",
              "<s><background><FILE>data/share/image/gui ear_line.tga</FILE></background><logo/><animation>"
              "<FILE>data/share/image/gui ear_tile.tga</FILE><ANIMATION grid='4 3' frames='12'/></animation>"
              "<splashes/></s>");
        // The player template and the gameplay settings are copied from the real resources, so the
        // globals parse real content for these.
        Write("data/share/main/other/player_template.xml",
              ReadText(std::string(SOLITAIRE_SOURCE_DIR) + "/Resources/data/share/main/other/player_template.xml"));
        Write("data/share/font/f.txt", "font");
        Write("data/share/font/fonts.xml", "<fonts/>");
        Write("data/share/main/other/sound.xml", "<sound/>");
        Write("data/share/main/other/tutorial.xml", "<tutorial/>");
        Write("data/share/main/other/trophies.xml", "<trophies><trophy name='t'/></trophies>");
        Write("data/share/main/other/scenes.xml", "<windows/>");
        Write("data/share/main/other/gameplay_settings.xml",
              ReadText(std::string(SOLITAIRE_SOURCE_DIR) + "/Resources/data/share/main/other/gameplay_settings.xml"));
        Write("data/share/main/other/shop_items.xml", "<shop><item name='player_joker_amount' price='10'/></shop>");
        Write("data/share/main/other/gCursor.xml", "<cursor><file>data/share/image/gui ear_tile.tga</file></cursor>");
        // The language package "data/en" supplies the caption string that the edition's
        // window_title names.
        Write("data/en/strings.xml",
              "<Workbook><Worksheet><Table><Row><Cell><Data>window_title</Data></Cell><Cell><Data>Tarnwel "
              "Solitaire</Data></Cell></Row></Table></Worksheet></Workbook>");
        fs::create_directories(data.Path() / "data/share/image/gui");
        fs::create_directories(data.Path() / "data/share/image/cards");
        // The ear sizes checked by the screen mode test are derived from these images: a 64x64
        // tile and a 4x4 line.
        testsupport::WriteTga(data.Path() / "data/share/image/gui/ear_tile.tga", 64, 64, 0xff102030u);
        testsupport::WriteTga(data.Path() / "data/share/image/gui/ear_line.tga", 4, 4, 0xff806020u);
        testsupport::WriteTga(data.Path() / "data/share/image/cards/a.tga", 8, 8, 0xffffffffu);
        testsupport::WriteTga(data.Path() / "data/share/image/cards/b.tga", 8, 8, 0xff000000u);
    }

    ~GameEnvironment() {
        // The resource list is unloaded before Shutdown, and the pointers are restored only after
        // both, so the globals finish with this environment's repository and device.
        gcGameGlobals::UnloadResourceList();
        gcGameGlobals::Shutdown();
        AppRepository = previousRepository;
        AppRenderDevice = previousDevice;
        if (previousHome.empty())
            unsetenv("XDG_DATA_HOME");
        else
            setenv("XDG_DATA_HOME", previousHome.c_str(), 1);
    }

    void Write(const std::string& relative, const std::string& text) { WriteText(data.Path() / relative, text); }

    // Sets the desktop size that Start reads; ScreenModes calls it after construction to override
    // 1024x768.
    static void SetDesktop(int w, int h) {
        ScreenWidth = w;
        ScreenHeight = h;
    }

    // The start packages, as the init hook mounts them.
    void MountStart() {
        for (const char* package :
             {"", "data", "data/share/main/other", "data/share/image/gui", "data/share/image/title"})
            repository.Mount(package);
    }

    // Mounts and starts the globals; the result of gcGameGlobals::Init.
    bool Start() {
        // The mounts must come first: Init reads game.plist from the root package and
        // editions.plist from data/share/main/other.
        MountStart();
        return gcGameGlobals::Init(gcGameGlobals::kSettingsName);
    }

    // Built from the standard edition's company and product; for another edition the folder
    // differs (the chained edition uses "T/S/").
    std::string UserFolder() const { return user.Str() + "Tarnwel/Solitaire/"; }

    // Members are destroyed in reverse order, so the repository goes before the device, and the
    // scratch folders are removed last.
    ScratchFolder data;
    ScratchFolder user;
    VCRenderDevice device;
    VNT::VCFakeGpuDevice* gpu = nullptr;
    VCResourceRepository repository;

private:
    VCResourceRepository* previousRepository = nullptr;
    VCRenderDevice* previousDevice = nullptr;
    std::string previousHome;
};

}  // namespace gametest
