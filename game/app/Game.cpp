/*
 * Ties the game together: Init loads players, fonts, strings, sounds, effects, shop and in-app
 * items, packs, trophies, leaderboards, the player template, ads, tutorial, cursor and scenes in
 * that order, releasing each document after reading and naming in m_loadFailure the one that stops
 * it. Each frame, input goes to the tutorial, then the windows, then gameplay. As delegate of the
 * store, the ad manager and the player's counters, it switches players, sells items for coins or
 * through the store, queues ads only for free-edition players who bought nothing, rebuilds
 * trophies and saves after changes, and at shutdown waits on the save writer.
 */
#include "app/Game.h"

#include <algorithm>
#include <exception>

#include <pugixml.hpp>

#include "app/GameGlobals.h"
#include "app/LeaderboardMap.h"
#include "app/PackManager.h"
#include "app/PackProgress.h"
#include "app/PlayerManager.h"
#include "app/SaveWriter.h"
#include "app/TrophyManager.h"
#include "app/TrophyTable.h"
#include "app/Tutorial.h"
#include "audio/SoundBank.h"
#include "core/Application.h"
#include "core/EventDispatcher.h"
#include "core/LocalizationTable.h"
#include "core/PlatformWindow.h"
#include "core/ResourceRepository.h"
#include "core/StringUtils.h"
#include "gameplay/Gameplay.h"
#include "gui/particles/ParticleLibrary.h"
#include "gui/windows/WindowManager.h"
#include "render/FontRegistry.h"
#include "screens/OfferwallWindow.h"
#include "screens/TrophyGetWindow.h"

namespace {

// Event id fired when one of the current player's counters changes, by FireCounterChanged and by
// StartLevel.
constexpr int32_t kEventCounterChanged = 18;
// Repository names put a space between folder and file, the form StartLevelFromPath builds from a
// path with slashes.
constexpr const char* kFontsName = "data/share/font fonts.xml";
constexpr const char* kStringsName = "strings.xml";
constexpr const char* kSoundsName = "data/share/main/other sound.xml";
constexpr const char* kEffectsName = "data/share/fx fx.xml";
constexpr const char* kCursorName = "data/share/main/other gCursor.xml";
constexpr const char* kShopItemsName = "data/share/main/other shop_items.xml";
// The windows the title shows.
constexpr const char* kTitleBackground = "window_background";
constexpr const char* kTitle = "title";

// The name of the profile made at the first start, in the game's language.
std::u16string FirstPlayerName(const VCLocalizationTable* table) {
    constexpr const char* kKey = "profiles_txt_first_player";
    const std::u16string name = table ? table->GetWideByCStr(kKey) : std::u16string();
    // Falls back to "player" when there is no table, the entry is empty, or the lookup gives back
    // the key itself, which is taken as a missing entry.
    return name.empty() || name == Utf8ToUtf16(kKey) ? u"player" : name;
}

}  // namespace

gcGame::gcGame()
    : m_windowManager(gcGameGlobals::GetWindowManager()),
      m_fontRegistry(gcGameGlobals::GetFontRegistry()),
      m_localization(gcGameGlobals::GetLocalization()) {
    // Without a dispatcher neither the tutorial object nor the game hears any event.
    if (VCEventDispatcher* events = gcGameGlobals::GetEventDispatcher()) {
        // The tutorial hears the gameplay events before the rules, the board and the controller.
        events->AddListener(&m_tutorialObject);
        events->AddListener(this);
    }
    // From here on the store reports purchases to this game; the destructor undoes this only while
    // the game is still the delegate.
    VCIgpManager::Instance().SetDelegate(this);
}

gcGame::~gcGame() {
    // The store outlives the game: it forgets the game, its products and a running purchase.
    VCIgpManager& store = VCIgpManager::Instance();
    // Each delegate is cleared only while it still points at this game, so one set by other code
    // is kept.
    if (store.GetDelegate() == this) store.SetDelegate(nullptr);
    store.Clear();
    VCAdManager& ads = VCAdManager::Instance();
    if (ads.GetDelegate() == this) ads.SetDelegate(nullptr);
    if (gcGameGlobals::GetTutorial()) gcGameGlobals::GetTutorial()->SetDelegate(nullptr);
    // The window manager is deleted before the game: only a manager that still exists is told.
    if (VCWindowManager* windows = gcGameGlobals::GetWindowManager()) windows->SetEventListener(nullptr, nullptr);
    // The game owns m_gameplay and deletes it last, after every link back to the game has been cut
    // above.
    delete m_gameplay;
    m_gameplay = nullptr;
}

// ---------------------------------------------------------------- loading

pugi::xml_document* gcGame::TakeXml(const std::string& name) {
    // Every document taken through here is later handed back with AppRepository->Release under the
    // same name.
    pugi::xml_document* document = AppRepository ? AppRepository->GetXml(name) : nullptr;
    CheckXmlLoaded(document, name);
    return document;
}

bool gcGame::Init() {
    // Cleared so a name left by an earlier failed Init does not linger; each false return below
    // sets it again.
    m_loadFailure.clear();
    // Players.
    if (gcPlayerManager* players = gcGameGlobals::GetPlayerManager())
        players->Load(gcGameGlobals::GetUserFolder(), gcGameGlobals::GetPlayerHash());
    // Fonts.
    pugi::xml_document* fonts = TakeXml(kFontsName);
    // Without a font registry the fonts count as read. The document is released before the check,
    // so a failure does not keep it.
    const bool fontsRead = !m_fontRegistry || m_fontRegistry->Load(fonts->child("fonts"));
    AppRepository->Release(kFontsName);
    if (!fontsRead) {
        m_loadFailure = kFontsName;
        return false;
    }
    // Strings.
    pugi::xml_document* strings = TakeXml(kStringsName);
    // Strings never fail Init; they are loaded before the first player's name and the tutorial
    // read the localization table.
    if (m_localization) m_localization->LoadXml(strings);
    AppRepository->Release(kStringsName);
    // Sounds.
    pugi::xml_document* sounds = TakeXml(kSoundsName);
    if (VCSoundBank* bank = gcGameGlobals::GetSoundBank()) {
        // Both groups are loaded here; PlayMusic at the end of Init starts the music group's
        // playlist.
        bank->LoadXml(sounds->child("sound"));
        bank->LoadGroup("music");
        bank->LoadGroup("sounds");
    }
    AppRepository->Release(kSoundsName);
    // Particle effects, when the data has them.
    if (AppRepository->GetEntry(kEffectsName)) {
        pugi::xml_document* effects = TakeXml(kEffectsName);
        if (VCParticleLibrary* particles = gcGameGlobals::GetParticleLibrary())
            particles->LoadXml(effects->document_element());
        AppRepository->Release(kEffectsName);
    }
    // Shop items.
    pugi::xml_document* shopItems = TakeXml(kShopItemsName);
    // Cleared first so a repeated Init does not keep items of the previous load.
    m_storeItems.Clear();
    m_storeItems.Load(shopItems->document_element());
    AppRepository->Release(kShopItemsName);
    // In-app items.
    if (gcGameGlobals::HasInApp()) {
        // The edition names the in-app document, read only when in-app purchases exist.
        const std::string inAppName = gcGameGlobals::GetEdition().GetString("inapp");
        pugi::xml_document* inApp = TakeXml(inAppName);
        VCIgpManager::Instance().Load(inApp->document_element(), "", nullptr);
        AppRepository->Release(inAppName);
    }
    // Level packs.
    if (gcPackManager* packs = gcGameGlobals::GetPackManager()) packs->LoadPacks();
    // Trophies.
    const std::string trophiesName = gcGameGlobals::GetEdition().GetString("trophies");
    pugi::xml_document* trophies = TakeXml(trophiesName);
    bool trophiesRead = true;
    if (VCTrophyManager* manager = gcGameGlobals::GetTrophyManager()) {
        // The manager is cleared before loading; a failed load ends Init only after the document
        // has been released.
        manager->Clear();
        trophiesRead = manager->Load(trophies->document_element());
    }
    AppRepository->Release(trophiesName);
    if (!trophiesRead) {
        m_loadFailure = trophiesName;
        return false;
    }
    // Leaderboards.
    const std::string leaderboardName = gcGameGlobals::GetEdition().GetString("leaderboard");
    // An edition without a leaderboard name skips leaderboards, as does a missing leaderboard map.
    if (!leaderboardName.empty())
        if (VCLeaderboardMap* leaderboards = gcGameGlobals::GetLeaderboardMap()) leaderboards->Load(leaderboardName);
    // The player template.
    const std::string templateName = gcGameGlobals::GetEdition().GetString("player");
    pugi::xml_document* playerTemplate = TakeXml(templateName);
    bool templateRead = true;
    // The only load here whose exceptions are caught: a throw becomes a failure named after the
    // template.
    try {
        m_playerTemplate.LoadXml(playerTemplate->document_element());
    } catch (const std::exception&) {
        templateRead = false;
    }
    AppRepository->Release(templateName);
    if (!templateRead) {
        m_loadFailure = templateName;
        return false;
    }
    // The current player.
    gcPlayerManager* players = gcGameGlobals::GetPlayerManager();
    // Existing profiles resume their current player; with none, a first player is made only when
    // the edition asks for a default player, and otherwise no player becomes current.
    if (players && players->GetCount() > 0) {
        SetCurrentPlayer(players->GetCurrentPlayer());
    } else if (gcGameGlobals::GetEdition().GetBool("default_player")) {
        SetCurrentPlayer(CreatePlayer(FirstPlayerName(m_localization)));
    }
    // Advertising.
    const std::string adName = gcGameGlobals::GetEdition().GetString("ad");
    // Ads need both the platform's availability and an ad document named by the edition; the
    // banner and the preload follow at once.
    if (gcGameGlobals::AdsAvailable() && !adName.empty()) {
        pugi::xml_document* adConfig = TakeXml(adName);
        VCAdManager& ads = VCAdManager::Instance();
        ads.SetDelegate(this);
        const bool adsRead = ads.LoadConfig(adConfig->document_element());
        AppRepository->Release(adName);
        if (!adsRead) {
            m_loadFailure = adName;
            return false;
        }
        ShowBannerAd();
        PreloadAd();
    }
    // Tutorial.
    const std::string tutorialName = gcGameGlobals::GetEdition().GetString("tutorial");
    pugi::xml_document* tutorial = TakeXml(tutorialName);
    // The tutorial is cleared and reloaded with the localization table, then attached to the event
    // object that hears events ahead of the game.
    if (VCTutorial* runner = gcGameGlobals::GetTutorial()) {
        runner->Clear();
        runner->Load(tutorial->document_element(), m_localization);
        m_tutorialObject.Attach(runner);
    }
    AppRepository->Release(tutorialName);
    // Set again after the tutorial, also when ads were skipped above, so the ad manager reports to
    // this game in every edition.
    VCAdManager::Instance().SetDelegate(this);
    // Cursor.
    if (!m_cursor.Load(kCursorName)) {
        m_loadFailure = kCursorName;
        return false;
    }
    // Scenes.
    const std::string scenes = gcGameGlobals::GetEdition().GetString("scenes");
    // A missing window manager counts as a scene failure, unlike a missing font registry or sound
    // bank.
    if (!m_windowManager || !m_windowManager->LoadWindowList(scenes)) {
        m_loadFailure = scenes;
        return false;
    }
    // Gameplay and music.
    if (!m_gameplay) m_gameplay = new gcGameplay(true);
    PlayMusic();
    return true;
}

bool gcGame::ActivateMenuWindows() {
    if (VCParticleLibrary* particles = gcGameGlobals::GetParticleLibrary()) particles->RestoreAll();
    m_cursor.Restore();
    m_cursor.Realize();
    // Only without ads: OnGameCursorChanged keeps the game cursor hidden whenever ads are
    // available.
    if (!gcGameGlobals::AdsAvailable()) ShowSystemPointer();
    if (!m_windowManager) return true;
    // Everything is deactivated first, so only the title set named below stays active.
    m_windowManager->DeactivateAll(false);
    for (const char* name :
         {kTitleBackground, kTitle, "title_top", "title_logo", "options", "title_exit", "player_list"})
        m_windowManager->Activate(name);
    return true;
}

void gcGame::ResetLayouts() {
    // Gameplay reloads its layout and the tutorial gets its step windows back before the packs
    // window is activated.
    if (m_gameplay) m_gameplay->ReloadLayout();
    if (VCTutorial* tutorial = gcGameGlobals::GetTutorial()) tutorial->RestoreStepGuis();
    if (m_windowManager) m_windowManager->Activate("packs");
}

// ---------------------------------------------------------------- per frame

void gcGame::Update() {
    if (m_gameplay) m_gameplay->Update();
    if (m_windowManager) m_windowManager->Update();
    // Events queued during the gameplay and window updates are delivered in the same frame, before
    // particles and the store update.
    if (VCEventDispatcher* events = gcGameGlobals::GetEventDispatcher()) events->FlushQueue();
    if (VCParticleLibrary* particles = gcGameGlobals::GetParticleLibrary()) particles->UpdateAll();
    VCIgpManager::Instance().Update();
}

void gcGame::Draw() {
    if (m_gameplay) m_gameplay->Draw();
    if (m_windowManager) m_windowManager->Draw();
    if (VCTutorial* tutorial = gcGameGlobals::GetTutorial()) tutorial->Draw();
    if (VCParticleLibrary* particles = gcGameGlobals::GetParticleLibrary()) particles->DrawAll();
    // The cursor is drawn last, and only when it is visible and has a sprite.
    if (m_cursor.IsVisible() && m_cursor.GetSprite()) m_cursor.Draw();
}

int32_t gcGame::OnPointerDown(uint32_t key) {
    VCTutorial* tutorial = gcGameGlobals::GetTutorial();
    // The tutorial takes a press first, then the windows; gameplay sees it only when neither took
    // it. 1 is returned in every case.
    if (tutorial && tutorial->OnPointerDown(key)) return 1;
    if (m_windowManager && m_windowManager->OnKeyDown(key)) return 1;
    if (m_gameplay) m_gameplay->OnPointerDown(key);
    return 1;
}

int32_t gcGame::OnPointerUp(uint32_t key) {
    VCTutorial* tutorial = gcGameGlobals::GetTutorial();
    // Same order as a press, though the tutorial is not given the key.
    if (tutorial && tutorial->OnPointerUp()) return 1;
    if (m_windowManager && m_windowManager->OnKeyUp(key)) return 1;
    if (m_gameplay) m_gameplay->OnPointerUp(key);
    return 1;
}

void gcGame::OnPointerMove() {
    VCTutorial* tutorial = gcGameGlobals::GetTutorial();
    if (tutorial && tutorial->OnPointerMove()) return;
    // A move over a window is kept from gameplay even though no window consumed it.
    if (m_windowManager && m_windowManager->IsPointerOverGui()) return;
    if (m_gameplay) m_gameplay->OnPointerMove();
}

int32_t gcGame::HandleCommand(const std::string& command) {
    // compare(0, n, ...) tests a prefix: "level_x" goes to gameplay and "buy_force x" to BuyItem;
    // any other command is ignored, and 0 is returned either way.
    if (command.compare(0, 6, "level_") == 0) {
        if (m_gameplay) m_gameplay->HandleCommand(command);
        return 0;
    }
    if (command.compare(0, 3, "buy") == 0) BuyItem(command);
    return 0;
}

// ---------------------------------------------------------------- sounds

void gcGame::PlaySound(const std::string& name) {
    if (VCSoundBank* bank = gcGameGlobals::GetSoundBank()) bank->Play("sounds", name);
}

void gcGame::PlayMusic() {
    if (VCSoundBank* bank = gcGameGlobals::GetSoundBank()) bank->PlayPlaylist("music", 2.5f);
}

// ---------------------------------------------------------------- players

void gcGame::SetCurrentPlayer(gPlayer_Solitaire* player) {
    // The previous player lets go of its card faces and counters. A profile the players screen has
    // deleted is no longer listed and is not touched.
    gPlayer_Solitaire* previous = gcGameGlobals::GetCurrentPlayer();
    gcPlayerManager* manager = gcGameGlobals::GetPlayerManager();
    if (previous && manager) {
        const std::vector<gPlayer_Solitaire*>& listed = manager->GetPlayers();
        // The previous player is checked against the manager's list; without a manager it is used
        // unchecked.
        if (std::find(listed.begin(), listed.end(), previous) == listed.end()) previous = nullptr;
    }
    // Choosing the player already current keeps its faces and listener, which are loaded and set
    // again below.
    if (previous && previous != player) {
        previous->ReleaseFacesTexture();
        previous->SetCounterListener(nullptr, nullptr);
    }
    // The new one becomes current and selected.
    gcGameGlobals::SetCurrentPlayer(player);
    if (gcPlayerManager* players = gcGameGlobals::GetPlayerManager()) players->SelectPlayer(player);
    // Its faces and counters, and the tutorial's player: binding hides a shown step normally, also
    // when no player follows.
    if (player) {
        player->LoadFacesTexture();
        player->SetCounterListener(this, &gcGame::FireCounterChangedThunk);
    }
    if (VCTutorial* tutorial = gcGameGlobals::GetTutorial()) tutorial->BindPlayer(player);
    // Its options reach their handlers at once, so every handler reads the new player.
    if (VCEventDispatcher* events = gcGameGlobals::GetEventDispatcher()) {
        for (int32_t id :
             {kEventSounds, kEventMusic, kEventCardBack, kEventCardFaces, kEventFullscreen, kEventGameCursor})
            events->Post(id, false);
    }
    // Trophies are rebuilt, the title's top window refreshed and everything saved, also when the
    // new player is null.
    CheckTrophies();
    if (m_windowManager) m_windowManager->Refresh("title_top");
    Save();
}

// Counter listener entry: the game travels as void* and is cast back, which holds only while a
// player has this game as its listener.
void gcGame::FireCounterChangedThunk(void* self, const char* name, const VNT::gPlist* counters) {
    static_cast<gcGame*>(self)->FireCounterChanged(name, counters);
}

// ---------------------------------------------------------------- option events

void gcGame::OnSoundsVolumeChanged() {
    const gPlayer_Solitaire* player = gcGameGlobals::GetCurrentPlayer();
    // Without a current player the template's volume applies; OnMusicVolumeChanged does the same
    // for music.
    if (VCSoundBank* bank = gcGameGlobals::GetSoundBank())
        bank->SetGroupVolume("sounds", (player ? *player : m_playerTemplate).GetSoundVolume());
}

void gcGame::OnMusicVolumeChanged() {
    const gPlayer_Solitaire* player = gcGameGlobals::GetCurrentPlayer();
    if (VCSoundBank* bank = gcGameGlobals::GetSoundBank())
        bank->SetGroupVolume("music", (player ? *player : m_playerTemplate).GetMusicVolume());
}

void gcGame::OnScreenModeChanged() { gcGameGlobals::ApplyScreenMode(); }

void gcGame::OnGameCursorChanged() {
    // With ads available the game cursor stays hidden and the system pointer is left as it is.
    if (gcGameGlobals::AdsAvailable()) {
        m_cursor.SetVisible(false);
        return;
    }
    const gPlayer_Solitaire* player = gcGameGlobals::GetCurrentPlayer();
    // No current player shows the game cursor; otherwise the player's option decides.
    m_cursor.SetVisible(!player || player->UsesGameCursor());
    ShowSystemPointer();
}

void gcGame::ShowSystemPointer() {
    // The system's pointer stands in while the game's own cannot be drawn.
    if (AppWindow) AppWindow->ShowCursor(!m_cursor.IsVisible() || !m_cursor.CanDraw());
}

void gcGame::OnCardFacesChanged() {
    if (m_gameplay) m_gameplay->UpdateCardSkin();
}

gPlayer_Solitaire* gcGame::CreatePlayer(const std::u16string& name) {
    // An empty name makes no player; one the manager refuses is deleted here and null is returned.
    if (name.empty()) return nullptr;
    // Every new profile starts as a copy of the loaded player template.
    auto* player = new gPlayer_Solitaire(m_playerTemplate);
    player->SetName(name);
    gcPlayerManager* players = gcGameGlobals::GetPlayerManager();
    if (!players || !players->AddPlayer(player)) {
        delete player;
        return nullptr;
    }
    return player;
}

bool gcGame::Save() {
    bool accepted = true;
    if (gcPlayerManager* players = gcGameGlobals::GetPlayerManager()) {
        const std::string folder = gcGameGlobals::GetUserFolder();
        // The hash that Save returns is kept in the globals, the one Init hands to the next Load.
        gcGameGlobals::SetPlayerHash(players->Save(folder));
        // The writer reports a refused or failed write itself; the caller learns of it here.
        const gcSaveWriter* writer = gcGameGlobals::GetSaveWriter();
        if (writer && writer->IsRefused(folder + gcPlayerManager::kFileName)) accepted = false;
    }
    // The settings are saved even after a refused players file; true needs both.
    return gcGameGlobals::SaveSettings() && accepted;
}

void gcGame::FireCounterChanged(const char* name, const VNT::gPlist* counters) {
    if (VCEventDispatcher* events = gcGameGlobals::GetEventDispatcher())
        events->FirePlistChange(kEventCounterChanged, false, name, counters);
}

// ---------------------------------------------------------------- shop

VCStoreItem* gcGame::FindStoreItem(const std::string& name) const {
    const gPlayer_Solitaire* player = gcGameGlobals::GetCurrentPlayer();
    if (!player) return nullptr;
    // A name starting with "player_" hands FindItem the player's counter of that name as
    // threshold, so "player_undo_amount" with 3 in stock passes 3; other names pass 0.
    const int32_t threshold = name.rfind("player_", 0) == 0 ? player->GetCounters().GetInt(name.c_str()) : 0;
    return m_storeItems.FindItem(name, threshold);
}

const VCPropertyValue* gcGame::GetStoreLinkValue(const std::string& link) const {
    // Only links starting with "store" resolve: "store.a.b" drops "store" and looks up the path
    // "a", "b"; any other first piece gives null.
    std::deque<std::string> pieces = SplitString(link, '.');
    if (pieces.empty() || pieces.front() != "store") return nullptr;
    pieces.pop_front();
    return m_storeItems.GetPathValue(pieces);
}

void gcGame::BuyItem(const std::string& command) {
    const std::deque<std::string> pieces = SplitString(command, ' ');
    gPlayer_Solitaire* player = gcGameGlobals::GetCurrentPlayer();
    // Only an item still on offer to a current player is bought.
    VCStoreItem* item = pieces.size() > 1 ? FindStoreItem(pieces[1]) : nullptr;
    if (!item || !player) return;
    const std::string& word = pieces[0];
    // An in-app item through the store.
    if (gcGameGlobals::HasInApp() && !item->GetInAppKey().empty()) {
        VCIgpManager::Instance().PurchaseCStr(item->GetInAppKey().c_str());
        return;
    }
    // Short of coins.
    const int32_t price = item->GetPrice();
    // Too few coins: buy_force opens the money shop and buy_fail a notice; any other word just
    // returns.
    if (player->GetCounters().GetInt("player_money") < price) {
        if (!m_windowManager) return;
        if (word == "buy_force") m_windowManager->Show("shop_money", false);
        if (word == "buy_fail") m_windowManager->Show("money_not_enough", false);
        return;
    }
    // For coins. The name is copied: the counter change may reach code that reloads items.
    const std::string name = item->GetName();
    // An undo bought also counts in player_undo_bought; the counters are raised before the price
    // is taken.
    if (name == "player_undo_amount") player->AddCounter("player_undo_bought", 1);
    player->AddCounter(name.c_str(), 1);
    player->SubtractCounter("player_money", price);
    // Only buy_thanks shows the thanks, but every purchase for coins is saved.
    if (word == "buy_thanks") ShowPurchaseSuccess();
    Save();
}

void gcGame::PlayPurchaseOpenSound(void* game) { static_cast<gcGame*>(game)->PlaySound("success_purchase_open"); }

// A trophy the purchase earned shows first, then the thanks.
void gcGame::ShowPurchaseSuccess() {
    if (!m_windowManager) return;
    // The open sound is attached to the shown stage of the loaded window before it is queued.
    if (VCWindow* window = m_windowManager->FindLoaded("purchase_success"))
        window->SetStageHandler(VCWindow::STAGE_SHOWN, this, &PlayPurchaseOpenSound);
    m_windowManager->ShowQueued("purchase_success", false);
}

// ---------------------------------------------------------------- in-app store

void gcGame::OnPurchaseStarted() {
    if (m_windowManager) m_windowManager->Show("shop_freeze", false);
    // Cleared here and set by OnItemPurchased, so OnPurchaseFinished can tell a purchase that
    // delivered an item from one that did not.
    m_purchased = false;
}

void gcGame::OnItemPurchased(VS_IGP_ITEM* item) {
    if (!item) return;
    gPlayer_Solitaire* player = gcGameGlobals::GetCurrentPlayer();
    // Packs open in both difficulties.
    if (item->name.rfind("pack_", 0) == 0) {
        if (gcPackManager* packs = gcGameGlobals::GetPackManager(); packs && player) {
            // Every pack carrying this in-app key gets progress records under 0 and 1.
            for (const gcLevelPack* pack : packs->FindPacksByInAppKey(item->name)) {
                player->FindOrAddPackProgress(pack->GetName(), 0);
                player->FindOrAddPackProgress(pack->GetName(), 1);
            }
        }
        if (m_windowManager) {
            m_windowManager->Hide("pack_purchase", false);
            m_windowManager->Refresh("packs");
        }
    } else if (item->name.rfind("money_", 0) == 0) {
        // Coins.
        if (const VCStoreItem* coins = FindStoreItem(item->name)) {
            // FindStoreItem returns null without a current player, so player is set whenever coins
            // is found.
            player->AddCounter("player_money", coins->GetValue());
            SubmitScores();
        }
    }
    // Whatever was bought: the purchase counts, is shown and saved, and ends the banners.
    m_purchased = true;
    ShowPurchaseSuccess();
    // Only a player's first purchase hides the banners on every network; later ones find the flag
    // already set.
    if (player && !player->IsInappBought()) {
        player->SetInappBought(true);
        VCAdManager::Instance().HideAd(AD_NETWORK_ALL, 0, "");
    }
    Save();
}

void gcGame::OnPurchaseFinished() {
    if (m_windowManager) m_windowManager->Hide("shop_freeze", false);
    // A purchase that delivered an item posts EV_PURCHASE_DONE; one that did not shows
    // purchase_fail.
    if (m_purchased) {
        if (VCEventDispatcher* events = gcGameGlobals::GetEventDispatcher()) events->Post(EV_PURCHASE_DONE, true);
    } else if (m_windowManager) {
        m_windowManager->Show("purchase_fail", false);
    }
}

// ---------------------------------------------------------------- services

void gcGame::SubmitScores() {
    const gPlayer_Solitaire* player = gcGameGlobals::GetCurrentPlayer();
    const VCLeaderboardMap* leaderboards = gcGameGlobals::GetLeaderboardMap();
    if (!player || !leaderboards) return;
    VCGameCenter& gameCenter = VCGameCenter::Instance();
    gameCenter.SubmitScore(leaderboards->GetId("money"),
                           static_cast<int64_t>(player->GetCounters().GetInt("player_money_counter")));
    // The easy sum is widened to 64 bits before the hard sum is added, so the addition is done in
    // 64 bits.
    gameCenter.SubmitScore(leaderboards->GetId("score"),
                           static_cast<int64_t>(player->SumScoresEasy()) + player->SumScoresHard());
}

namespace {

// Nothing but the "free" edition, and there only for a player who has bought nothing.
bool AdsForCurrentPlayer() {
    const gPlayer_Solitaire* player = gcGameGlobals::GetCurrentPlayer();
    return gcGameGlobals::IsFreeEdition() && !(player && player->IsInappBought());
}

// Asks the queued networks, newest first, until one is registered; the queue is used up.
void ShowOnFirstRegistered(std::vector<int32_t>& queue, int32_t kind, const std::string& placement) {
    while (!queue.empty()) {
        // Taken from the back: a queue filled as iad then admob asks admob first. The network
        // found is already removed, so the next show starts with the one after it.
        const int32_t network = queue.back();
        queue.pop_back();
        if (VCAdManager::Instance().ShowAd(network, kind, placement)) break;
    }
}

}  // namespace

void gcGame::ShowAd(int32_t, const std::string& placement) {
    // Interstitials need the free-edition rule and the platform's ads. The queue is refilled only
    // when empty, and only with chartboost when it is registered.
    if (!AdsForCurrentPlayer() || !gcGameGlobals::AdsAvailable()) return;
    if (m_interstitialQueue.empty() && VCAdManager::Instance().HasNetwork(AD_NETWORK_CHARTBOOST))
        m_interstitialQueue.push_back(AD_NETWORK_CHARTBOOST);
    ShowOnFirstRegistered(m_interstitialQueue, 2, placement);
}

void gcGame::ShowBannerAd() {
    if (!AdsForCurrentPlayer()) return;
    // Banners on every network are hidden before another is shown.
    HideBannerAds();
    const VCAdManager& ads = VCAdManager::Instance();
    if (m_bannerQueue.empty()) {
        // On platform 2 iad is queued before admob, so admob, taken from the back, is still asked
        // first.
        if (gcGameGlobals::GetPlatform() == 2 && ads.HasNetwork(AD_NETWORK_IAD))
            m_bannerQueue.push_back(AD_NETWORK_IAD);
        if (ads.HasNetwork(AD_NETWORK_ADMOB)) m_bannerQueue.push_back(AD_NETWORK_ADMOB);
    }
    ShowOnFirstRegistered(m_bannerQueue, 0, "");
}

void gcGame::HideBannerAds() { VCAdManager::Instance().HideAd(AD_NETWORK_ALL, 0, ""); }

void gcGame::PreloadAd() { VCAdManager::Instance().PreloadAd(AD_NETWORK_ADCOLONY, ""); }

void gcGame::OnAdReward(int32_t amount, const std::string&) {
    gPlayer_Solitaire* player = gcGameGlobals::GetCurrentPlayer();
    if (!player) return;
    player->AddCounter("player_money", amount);
    // The profile holds the coins: the settings alone would lose them.
    Save();
}

void gcGame::OnAdStopped(const std::string&) {
    // Banners are hidden on every platform except 3.
    if (gcGameGlobals::GetPlatform() != 3) HideBannerAds();
}

void gcGame::OnAdClosed(int32_t network) {
    // A closed ad resumes gameplay and dismisses that network before a banner is shown and a
    // preload asked for again.
    if (m_gameplay) m_gameplay->Resume();
    VCAdManager::Instance().Dismiss(network);
    ShowBannerAd();
    PreloadAd();
}

void gcGame::OnAdStateChanged(int32_t network, int32_t state, const std::string& argument) {
    // Only states 0 and 2 go back to the network's wrapper; the others are dropped.
    if (state == 0 || state == 2) VCAdManager::Instance().ForwardState(network, state, argument);
}

void gcGame::OnOfferReceived(int32_t offer, const std::string&) {
    if (!m_windowManager) return;
    // Offers reach the offerwall only when it is loaded as that window class.
    if (auto* offerwall = dynamic_cast<gcWindow_Offerwall*>(m_windowManager->FindLoaded("offerwall")))
        offerwall->AddOffer(offer);
}

void gcGame::OnGameCenterCallback1() {
    m_gameCenterNotified = true;
    // The network argument is ignored by ShowAd, which uses its own queue.
    if (m_gameCenterFocusAds) ShowAd(AD_NETWORK_UNKNOWN, "FocusLost");
}

void gcGame::OnGameCenterCallback2() { OnGameCenterCallback1(); }

// ---------------------------------------------------------------- trophies

void gcGame::CheckTrophies() {
    gPlayer_Solitaire* player = gcGameGlobals::GetCurrentPlayer();
    VCTrophyManager* trophies = gcGameGlobals::GetTrophyManager();
    if (!player || !trophies) return;
    const gcPackManager* packs = gcGameGlobals::GetPackManager();
    // Achieved flags are cleared first, so results of another player do not carry over.
    trophies->ClearAchieved();
    // What the profile keeps stays earned, whatever its counters say now.
    for (const std::string& name : player->GetTrophies())
        if (VNT::G_TROPHY* trophy = trophies->Find(name)) trophy->SetAchieved(true);
    // One value for every group: each group changes only its own field.
    VS_TROPHY_VALUE value;
    for (const gcTrophyGroup& group : TrophyGroups()) {
        FillTrophyValue(group, *player, packs, value);
        for (const char* name : group.names) trophies->Update(name, value);
    }
    // Kept from now on, also those a profile without kept trophies has just rebuilt.
    for (const VNT::G_TROPHY* trophy : trophies->GetTrophies())
        if (trophy->IsAchieved()) player->AddTrophy(trophy->GetName());
}

void gcGame::ShowTrophyEarned(VNT::G_TROPHY* trophy) {
    if (!trophy) return;
    // Scores are submitted for any trophy, even when no popup can be shown.
    SubmitScores();
    if (!m_windowManager) return;
    auto* popup = dynamic_cast<gcWindow_TrophyGet*>(m_windowManager->FindLoaded(gcWindow_TrophyGet::kWindowName));
    if (!popup) return;
    // The trophy is queued on the popup, and the popup is shown through the same queue as the
    // purchase thanks.
    popup->QueueTrophy(trophy);
    m_windowManager->ShowQueued(gcWindow_TrophyGet::kWindowName, false);
}

// ---------------------------------------------------------------- levels and screens

bool gcGame::StartLevel(int32_t levelIndex, const std::string& packName) {
    gcPackManager* packs = gcGameGlobals::GetPackManager();
    gPlayer_Solitaire* player = gcGameGlobals::GetCurrentPlayer();
    if (!packs || !player || !m_gameplay) return false;
    // An empty pack name uses the current pack and leaves the current pack name unchanged.
    const gcLevelPack* pack = packName.empty() ? packs->GetCurrentPack() : packs->FindPack(packName);
    if (!pack || !pack->GetLevelEntry(levelIndex)) return false;
    // The level and pack are current even when the load fails.
    packs->SetCurrentLevelIndex(levelIndex);
    if (!packName.empty()) packs->SetCurrentPackName(packName);
    if (!m_gameplay->LoadLevel(pack->GetLevelResourceName(levelIndex))) return false;
    // Marks a pack level, which SelectPackOfPathLevel then ignores.
    m_levelFromPath = false;
    m_tutorialObject.OnLevelOpened();
    ShowLevelScreen();
    // The free undo serves the tutorial's level only.
    if (!player->HasPassedTutorial() && m_tutorialObject.RunsInCurrentLevel() &&
        player->GetCounters().GetInt("player_undo_amount") == 0)
        player->AddCounter("player_undo_amount", 1);
    if (VCEventDispatcher* events = gcGameGlobals::GetEventDispatcher()) {
        // The four counters are fired even when unchanged, after any free undo has been granted.
        for (const char* name : {"player_joker_amount", "player_shuffle_amount", "player_undo_amount", "player_money"})
            events->FirePlistChange(kEventCounterChanged, false, name, &player->GetCounters());
    }
    m_gameplay->SetBackground(pack->GetBackground());
    return true;
}

bool gcGame::StartLevelFromPath(const std::string& path) {
    if (!m_gameplay) return false;
    std::string resourceName = path;
    // Slashes become spaces to form the repository name: "packs/easy/l1.xml" becomes "packs easy
    // l1.xml".
    std::replace(resourceName.begin(), resourceName.end(), '/', ' ');
    if (!m_gameplay->LoadLevel(resourceName)) {
        ReportLevelNotLoaded(path);
        return false;
    }
    m_levelFromPath = true;
    // The folder is the text before the first slash; a path without one keeps the whole path.
    m_pathLevelFolder = path.substr(0, path.find('/'));
    ShowLevelScreen();
    // A level loaded by path has no pack, so its background name is empty.
    m_gameplay->SetBackground("");
    return true;
}

void gcGame::SelectPackOfPathLevel() {
    gcPackManager* packs = gcGameGlobals::GetPackManager();
    if (!packs || !IsLevelFromPath()) return;
    // Scans until GetPack returns null; every pack whose folder matches is selected.
    for (int32_t i = 0; const gcLevelPack* pack = packs->GetPack(i); ++i)
        if (pack->GetFolder() == m_pathLevelFolder) packs->SelectPack(i);
}

void gcGame::ReportLevelNotLoaded(const std::string& path) const {
    const std::string reason = m_gameplay ? m_gameplay->GetLoadError() : std::string();
    // Example: "The level "a/b.xml" cannot be loaded: bad deck." when gameplay gives a reason,
    // without the part after the colon otherwise.
    ShowGameMessage("Error",
                    "The level \"" + path + "\" cannot be loaded" + (reason.empty() ? "" : ": " + reason) + ".");
}

void gcGame::ShowLevelScreen() {
    if (!m_windowManager) return;
    m_windowManager->HideAll(false);
    m_windowManager->DeactivateAll(false);
}

void gcGame::ShowTitle(bool first) {
    if (m_windowManager) {
        m_windowManager->Show(kTitleBackground, false);
        m_windowManager->Show(kTitle, true);
    }
    // The BeforeMainMenu ad runs on the first title show of this game object only.
    if (first && !m_titleShown) {
        m_titleShown = true;
        ShowAd(0, "BeforeMainMenu");
    }
}

void gcGame::DecodeTitleAhead() {
    // Starts decoding the textures of the title's two windows before they are shown.
    if (m_windowManager) m_windowManager->RealizeTexturesAheadOf({kTitleBackground, kTitle});
}

bool gcGame::UnlockAfterLevel() {
    gcPackManager* packs = gcGameGlobals::GetPackManager();
    gPlayer_Solitaire* player = gcGameGlobals::GetCurrentPlayer();
    const gcLevelPack* pack = packs ? packs->GetCurrentPack() : nullptr;
    if (!pack || !player) return false;
    const int32_t level = packs->GetCurrentLevelIndex();
    // Unlocking reads and opens progress under 2, while purchases open 0 and 1.
    gcPackProgress* record = player->FindPackProgress(pack->GetName(), 2);
    if (!record || level < 0 || level >= pack->GetLevelCount()) return false;
    // The next level, once; nothing after the last.
    if (level + 1 < pack->GetLevelCount() && !record->GetLevel(level + 1)) player->OpenLevelInPack(pack->GetName(), 2);
    // The last finished level counts in the hard difficulty only.
    if (player->GetDifficulty() != 0) player->SetHardPackLastLevel(pack->GetName(), level);
    // The next pack, by score.
    const gcLevelPack* next = packs->GetPack(pack->GetIndex() + 1);
    // The next pack opens once the pack's total score reaches its threshold and the player has no
    // record for it yet. Example: a total of 1200 against 1000 to win opens it.
    if (next && record->TotalScore() >= pack->GetScoreToWin() && !player->FindPackProgress(next->GetName(), 2)) {
        // In the free edition a next pack with an in-app key stays closed until it is bought.
        const bool sold = gcGameGlobals::IsFreeEdition() && !next->GetFirstInAppKey().empty();
        if (!sold) player->FindOrAddPackProgress(next->GetName(), 2);
    }
    return true;
}

// ---------------------------------------------------------------- end

void gcGame::CloseGameplay() {
    // Only a running level refunds the tutorial's items: a level already left has refunded them.
    if (m_gameplay && m_gameplay->IsLevelLoaded()) m_gameplay->CloseLevel();
    // The tutorial's step windows are released whether or not a level was running.
    if (VCTutorial* tutorial = gcGameGlobals::GetTutorial()) tutorial->ReleaseStepGuis();
}

bool gcGame::Shutdown() {
    // The cursor is released only without ads, the case in which ActivateMenuWindows handles the
    // pointer.
    if (!gcGameGlobals::AdsAvailable()) m_cursor.Release();
    if (gPlayer_Solitaire* player = gcGameGlobals::GetCurrentPlayer()) player->ReleaseFacesTexture();
    if (VCParticleLibrary* particles = gcGameGlobals::GetParticleLibrary()) particles->ReleaseAll();
    if (m_windowManager) {
        m_windowManager->HideAll(false);
        m_windowManager->DeactivateAll(true);
    }
    if (m_fontRegistry) m_fontRegistry->ReleaseTextures();
    gcSaveWriter* writer = gcGameGlobals::GetSaveWriter();
    // Failures are counted before the last save and again after Wait lets queued writes finish;
    // any new failure makes the result false.
    const int failuresBefore = writer ? writer->GetFailureCount() : 0;
    bool saved = Save();
    if (writer) {
        writer->Wait();
        if (writer->GetFailureCount() > failuresBefore) saved = false;
    }
    // A failed last write queued its message for the main thread's pump, which has stopped.
    if (AppWindow && AppWindow->IsMainThread()) AppWindow->RunQueuedCalls();
    return saved;
}
