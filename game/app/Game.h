#pragma once
// The game's application object: loads the game's data on the loader thread, runs the per-frame
// update and draw, routes input, switches and saves the current player, and closes down.

#include <cstdint>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "app/AdManager.h"
#include "app/GameCenter.h"
#include "app/IgpManager.h"
#include "app/OptionsListener.h"
#include "app/PlayerSolitaire.h"
#include "app/StoreItem.h"
#include "app/TutorialObject.h"
#include "render/Cursor.h"

class gcGameplay;
class VCFontRegistry;
class VCLocalizationTable;
class VCWindowManager;
class VCPropertyValue;
namespace VNT {
class G_TROPHY;
}

class gcGame : public gOptionsListener, public VNT::VC_IGP_DELEGATE, public VIAdDelegate, public VCGameCenter_Delegate {
public:
    gcGame();
    ~gcGame() override;
    gcGame(const gcGame&) = delete;
    gcGame& operator=(const gcGame&) = delete;

    // ---- loading (loader thread) ----
    // False when a data file was refused; GetLoadFailure then names it.
    bool Init();
    bool ActivateMenuWindows();
    void ResetLayouts();
    // The data file Init could not use; empty after a successful Init.
    const std::string& GetLoadFailure() const { return m_loadFailure; }

    // ---- per frame (main thread) ----
    void Update();
    void Draw();
    // The key is always reported as handled: 1.
    int32_t OnPointerDown(uint32_t key);
    int32_t OnPointerUp(uint32_t key);
    void OnPointerMove();
    // "level_..." goes to the gameplay, "buy..." to the shop; the handler's result.
    int32_t HandleCommand(const std::string& command);
    // The store value a "store.<item>.<key>" link names, or null.
    const VCPropertyValue* GetStoreLinkValue(const std::string& link) const;

    // ---- sounds ----
    void PlaySound(const std::string& name);
    void PlayMusic();

    // ---- players ----
    void SetCurrentPlayer(gPlayer_Solitaire* player);
    // A copy of the template with the name, added to the player manager; null for an empty or
    // taken name.
    gPlayer_Solitaire* CreatePlayer(const std::u16string& name);
    // Serializes "players.xml" and the user settings here and hands both to the save writer;
    // false when either is refused.
    bool Save();
    // The change closure of the current player's counters: event 18.
    void FireCounterChanged(const char* name, const VNT::gPlist* counters);
    const gPlayer_Solitaire& GetPlayerTemplate() const { return m_playerTemplate; }

    // ---- levels and screens ----
    bool StartLevel(int32_t levelIndex, const std::string& packName);
    // The pack manager's current pack and level stay as they were.
    bool StartLevelFromPath(const std::string& path);
    // The running (or last) level was started by StartLevelFromPath.
    bool IsLevelFromPath() const { return m_levelFromPath; }
    // Leaving a level started by its path for the levels screen: the pack whose folder the path
    // names becomes the current pack, so the screen shows that pack's levels.
    void SelectPackOfPathLevel();
    // Tells the player (and the log) that the level file at that path (package folder, a slash,
    // file) cannot be loaded, with the reason of the last refused load.
    void ReportLevelNotLoaded(const std::string& path) const;
    void ShowTitle(bool first);
    // Starts decoding the pictures of the windows the title shows, before it shows them.
    void DecodeTitleAhead();
    // Opens the next level and pack after a finished level of the current pack; false (nothing
    // changed) without a current pack, level, player or record.
    bool UnlockAfterLevel();

    // ---- shop ----
    // "<word> <item>": buys the item for coins, or through the store when it has an in-app key
    // here. Short of coins "buy_force" shows "shop_money", "buy_fail" "money_not_enough", other
    // words nothing. An unknown or exhausted item, or no current player, is ignored.
    void BuyItem(const std::string& command);
    // The tier of the item still on offer to the current player; null without one or a player.
    VCStoreItem* FindStoreItem(const std::string& name) const;
    const gcStoreItemList& GetStoreItems() const { return m_storeItems; }
    // The shown-stage handler of "purchase_success".
    static void PlayPurchaseOpenSound(void* game);

    // ---- in-app store ----
    void OnPurchaseStarted() override;
    void OnPurchaseFinished() override;
    void OnItemPurchased(VS_IGP_ITEM* item) override;

    // ---- trophies ----
    // Rebuilds every trophy's achieved flag from the trophies the current player keeps and from
    // its counters and progress, with no bonus and no popup, and keeps every achieved one in the
    // profile; nothing without a current player.
    void CheckTrophies();
    // Queues the trophy in the "trophy_get" popup and shows it through the show queue.
    void ShowTrophyEarned(VNT::G_TROPHY* trophy);

    // ---- services ----
    // The money counter and the summed pack scores to their leaderboards; nothing without a
    // current player.
    void SubmitScores();
    // An interstitial at the placement (the kind is not used), only in the "free" edition with
    // advertising, for a player who has bought nothing in the store.
    void ShowAd(int32_t kind, const std::string& placement);
    // A banner, in the "free" edition for a player who has bought nothing in the store.
    void ShowBannerAd();
    void HideBannerAds();
    void PreloadAd();
    // The networks still queued for the next interstitial and banner.
    const std::vector<int32_t>& GetInterstitialQueue() const { return m_interstitialQueue; }
    const std::vector<int32_t>& GetBannerQueue() const { return m_bannerQueue; }

    // ---- advertising delegate ----
    // The coins of a rewarded advertisement, saved with the profile.
    void OnAdReward(int32_t amount, const std::string& argument) override;
    void OnAdStopped(const std::string& argument) override;
    void OnAdClosed(int32_t network) override;
    void OnAdStateChanged(int32_t network, int32_t state, const std::string& argument) override;
    // The "offerwall" window learns of the offer.
    void OnOfferReceived(int32_t offer, const std::string& argument) override;

    // ---- game centre delegate ----
    void OnGameCenterCallback1() override;
    void OnGameCenterCallback2() override;

    gcGameplay* GetGameplay() const { return m_gameplay; }
    gcTutorialObject& GetTutorialObject() { return m_tutorialObject; }
    VCCursor& GetCursor() { return m_cursor; }

    // ---- option events ----
    void OnSoundsVolumeChanged() override;
    void OnMusicVolumeChanged() override;
    void OnScreenModeChanged() override;
    void OnGameCursorChanged() override;
    // The gameplay's card skin follows the player's faces and back.
    void OnCardFacesChanged() override;
    void OnCardBackChanged() override { OnCardFacesChanged(); }

    // ---- end ----
    void CloseGameplay();
    // Releases what the game holds and saves; returns once the last write is done, false when a
    // write failed.
    bool Shutdown();

private:
    // Shows the system's pointer unless the game's own is shown and can be drawn.
    void ShowSystemPointer();
    // Required data file: its document or the end of the process.
    static pugi::xml_document* TakeXml(const std::string& name);
    // Hides and deactivates the windows for a level.
    void ShowLevelScreen();
    static void FireCounterChangedThunk(void* self, const char* name, const VNT::gPlist* counters);

    // Shows "purchase_success" with its opening sound through the show queue.
    void ShowPurchaseSuccess();

    gPlayer_Solitaire m_playerTemplate;
    VCCursor m_cursor;
    gcStoreItemList m_storeItems;
    gcTutorialObject m_tutorialObject;
    gcGameplay* m_gameplay = nullptr;
    VCWindowManager* m_windowManager = nullptr;
    VCFontRegistry* m_fontRegistry = nullptr;
    VCLocalizationTable* m_localization = nullptr;
    std::string m_loadFailure;
    // The level was started by its path, from the package folder named.
    bool m_levelFromPath = false;
    std::string m_pathLevelFolder;
    bool m_titleShown = false;
    bool m_purchased = false;  // an item was reported during the running store purchase
    bool m_gameCenterNotified = false;
    bool m_gameCenterFocusAds = false;  // nothing sets it here
    std::vector<int32_t> m_interstitialQueue;
    std::vector<int32_t> m_bannerQueue;
};
