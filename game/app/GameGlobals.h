#pragma once
// The game's static hub: creates and deletes the managers, holds the settings ("game.plist"
// merged with the user's copy), the selected edition, the language and its packages, the screen
// mode with its letterbox ears, the card-faces table, the user folder and the save writer.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/InstanceLock.h"
#include "core/ValueTypes.h"
#include "data/Plist.h"
#include "data/PlistDocument.h"

class gPlayer_Solitaire;
struct VS_TROPHY_VALUE;
class gcGame;
class gcPackManager;
class gcPlayerManager;
class gcSaveWriter;
class VCEventDispatcher;
class VCFontRegistry;
class VCLeaderboardMap;
class VCLocalizationTable;
class VCParticleLibrary;
class VCSoundBank;
class VCTrophyManager;
class VCTutorial;
class VCWindowManager;
namespace VNT {
class G_SPRITE;
}

class gcGameGlobals {
public:
    static constexpr const char* kSettingsName = "game.plist";
    static constexpr const char* kEditionsName = "data/share/main/other editions.plist";
    static constexpr const char* kResourceListName = "data/share/main/other resource_list.xml";
    static constexpr const char* kEarsName = "data/share/main/other ears.xml";
    static constexpr const char* kCardFacesName = "data/share/main/other cards_faces.xml";
    static constexpr const char* kBlackScreenName = "window_black_screen";

    using BlackScreenFunction = void (*)(void* context);

    static gcGameGlobals& Instance();

    // ---- start and end ----
    // Creates the managers and reads the settings, the edition, the ears, the user's settings,
    // the screen mode and the card faces. False after a message when the start cannot go on.
    static bool Init(const char* settingsName);
    // Mounts the packages of the list, then the language package. False after a message when
    // the list cannot be read.
    static bool LoadResourceList(const char* resourceName);
    static void UnloadResourceList();
    // Deletes the ears and the managers (the save writer last, after its last write), then lets
    // go of the user folder.
    static void Shutdown();
    // The single-instance lock on the user folder goes (nothing when it is not held); after a
    // start that failed, so do the folders it made, when they are empty.
    static void UnlockUserFolder(bool startFailed = false);
    // For a process that ends at once from any thread: the lock's file goes, and the folders
    // this run made when they are empty.
    static void LeaveUserFolderAtExit();

    // The message of a start or load that failed on a data file.
    static void ShowStartFailure(const std::string& resourceName);

    // ---- settings ----
    // Takes "fullscreen" and "player_hash" from the user folder's copy; false when there is none
    // that can be read (a first run).
    static bool LoadUserSettings(const char* name);
    // Hands the user copy of the settings to the save writer; false when it is not written.
    static bool SaveSettings();
    // The user copy's bytes.
    static std::string SerializeSettings();
    static VNT::gPlist& GetSettings() { return s.settings; }
    static bool IsFullscreen() { return s.settings.GetBool("fullscreen"); }
    static void SetFullscreen(bool on) { s.settings.SetBool("fullscreen", on); }
    static std::string GetPlayerHash() { return s.settings.GetString("player_hash"); }
    static void SetPlayerHash(const std::string& hash) { s.settings.SetString("player_hash", hash.c_str()); }
    static const std::string& GetLanguage() { return s.language; }
    static const std::string& GetLanguagePackage() { return s.languagePackage; }
    static const std::vector<std::string>& GetResourcePackages() { return s.packages; }

    // ---- edition ----
    static VNT::gPlist& GetEdition() { return s.editions.Selected(); }
    static int32_t GetChainMode() { return s.chainMode; }
    static bool IsFreeEdition() { return GetEdition().GetBool("free"); }
    static bool HasInApp() { return !GetEdition().GetString("inapp").empty(); }
    // No advertising service exists on the desktop: false unless a test stands one in.
    static bool AdsAvailable() { return s.adsAvailable; }
    static void SetAdsAvailable(bool on) { s.adsAvailable = on; }
    static int32_t GetPlatform() { return 0; }
    // The folder made at start for the edition's company and product, ending in '/'.
    static const std::string& GetUserFolder() { return s.userFolder; }

    // ---- screen ----
    static void ApplyScreenMode();
    static void LoadEars();
    static void DrawLetterboxEars();
    static bool IsPillarbox() { return s.pillarbox != 0; }
    static bool IsLetterbox() { return s.letterbox != 0; }
    static VNT::G_SPRITE* GetEarTile() { return s.earTile; }
    static VNT::G_SPRITE* GetEarLine() { return s.earLine; }

    // ---- card faces ----
    static void LoadCardFaces();
    static std::string GetCardFacesFile(int32_t id);

    // ---- players and managers ----
    static gPlayer_Solitaire* GetCurrentPlayer() { return s.currentPlayer; }
    static void SetCurrentPlayer(gPlayer_Solitaire* player) { s.currentPlayer = player; }
    static gcGame* GetGame() { return s.game; }
    static VCEventDispatcher* GetEventDispatcher() { return s.eventDispatcher; }
    static VCFontRegistry* GetFontRegistry() { return s.fontRegistry; }
    static VCLeaderboardMap* GetLeaderboardMap() { return s.leaderboardMap; }
    static VCLocalizationTable* GetLocalization() { return s.localization; }
    static gcPackManager* GetPackManager() { return s.packManager; }
    static VCParticleLibrary* GetParticleLibrary() { return s.particleLibrary; }
    static gcPlayerManager* GetPlayerManager() { return s.playerManager; }
    static VCSoundBank* GetSoundBank() { return s.soundBank; }
    static VCTrophyManager* GetTrophyManager() { return s.trophyManager; }
    static VCTutorial* GetTutorial() { return s.tutorial; }
    static VCWindowManager* GetWindowManager() { return s.windowManager; }
    static gcSaveWriter* GetSaveWriter() { return s.saveWriter; }
    static bool IsCardAnimating() { return s.cardAnimating != 0; }
    static void SetCardAnimating(bool on) { s.cardAnimating = on ? 1 : 0; }

    // ---- sounds ----
    static int32_t PlayUISound(const std::string& name);
    static void OnWindowSound(void* ignored, const std::string& name);

    // ---- fades between screens ----
    // Shows the black screen, hides the named window and calls function(context) once the black
    // screen covers everything: at the end of its show, at once when it is already fully shown,
    // and after showing it again when it is still fading out. Without a black screen the call
    // comes at once. A second call before the first one's function ran replaces it.
    static void ShowBlackScreenThen(const std::string& windowName, void* context, BlackScreenFunction function);

    // ---- trophies ----
    // Evaluates the trophy with the statistic. When it completes now: its popup, and with a current
    // player the trophy kept in the profile, its bonus in coins and a save. A trophy the current
    // player has earned before is not evaluated again. False when it did not complete or the save
    // was refused.
    static bool UpdateTrophy(const std::string& name, const VS_TROPHY_VALUE& value);

private:
    struct State {
        gPlayer_Solitaire* currentPlayer = nullptr;
        // Managers, in creation order.
        VCLeaderboardMap* leaderboardMap = nullptr;
        gcPackManager* packManager = nullptr;
        VCSoundBank* soundBank = nullptr;
        VCEventDispatcher* eventDispatcher = nullptr;
        VCTrophyManager* trophyManager = nullptr;
        VCLocalizationTable* localization = nullptr;
        gcPlayerManager* playerManager = nullptr;
        VCWindowManager* windowManager = nullptr;
        VCFontRegistry* fontRegistry = nullptr;
        VCTutorial* tutorial = nullptr;
        gcGame* game = nullptr;
        VCParticleLibrary* particleLibrary = nullptr;
        gcSaveWriter* saveWriter = nullptr;

        VNT::gPlist settings;
        VCPlistDocument editions;
        std::string language;
        std::string languagePackage;
        std::vector<std::string> packages;
        std::string userFolder;
        // The folders on the way to the user folder that this run made, deepest first.
        std::vector<std::string> madeFolders;
        // Held from the making of the user folder to the end of the run.
        gcInstanceLock folderLock;
        VS_POINTi designSize{1024, 768};
        uint8_t pillarbox = 0;
        uint8_t letterbox = 0;
        VNT::G_SPRITE* earTile = nullptr;
        VNT::G_SPRITE* earLine = nullptr;
        std::map<int32_t, std::string> cardFaces;
        int32_t chainMode = 0;
        uint8_t cardAnimating = 0;
        // What runs once the black screen covers everything; null when nothing waits.
        void* blackContext = nullptr;
        BlackScreenFunction blackFunction = nullptr;
        bool adsAvailable = false;
    };
    static State s;

    static void CreateManagers();
    static void DeleteManagers();
    static bool LoadSettings(const char* settingsName);
    static bool SelectEdition();
    static bool MakeUserFolder();
    static bool LockUserFolder();
    static void RunBlackScreenFunction();
    static void OnBlackScreenShown(void* ignored);
    static void OnBlackScreenHidden(void* ignored);
};
