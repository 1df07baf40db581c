#include "app/Game.h"

#include <exception>

#include <pugixml.hpp>

#include "app/GameGlobals.h"
#include "app/PlayerManager.h"
#include "app/SaveWriter.h"
#include "audio/SoundBank.h"
#include "core/Application.h"
#include "core/EventDispatcher.h"
#include "core/LocalizationTable.h"
#include "core/PlatformWindow.h"
#include "core/ResourceRepository.h"
#include "gui/particles/ParticleLibrary.h"
#include "gui/windows/WindowManager.h"
#include "render/FontRegistry.h"

namespace {

constexpr int32_t kEventCounterChanged = 18;
constexpr const char* kStringsName = "strings.xml";

}  // namespace

gcGame::gcGame()
    : m_windowManager(gcGameGlobals::GetWindowManager()),
      m_fontRegistry(gcGameGlobals::GetFontRegistry()),
      m_localization(gcGameGlobals::GetLocalization()) {}

gcGame::~gcGame() = default;

// ---------------------------------------------------------------- loading

bool gcGame::Init() {
    m_loadFailure.clear();
    // 1. Players.
    if (gcPlayerManager* players = gcGameGlobals::GetPlayerManager())
        players->Load(gcGameGlobals::GetUserFolder(), gcGameGlobals::GetPlayerHash());
    // 2. Fonts: with the game's text.
    // 3. Strings.
    pugi::xml_document* strings = AppRepository->GetXml(kStringsName);
    CheckXmlLoaded(strings, kStringsName);
    if (m_localization) m_localization->LoadXml(strings);
    AppRepository->Release(kStringsName);
    // 4. Sounds, 5. particle effects, 6. shop items, 7. in-app items, 8. level packs,
    // 9. trophies, 10. leaderboards: with their parts of the game.
    // 11. The player template.
    const std::string templateName = gcGameGlobals::GetEdition().GetString("player");
    pugi::xml_document* playerTemplate = AppRepository->GetXml(templateName);
    CheckXmlLoaded(playerTemplate, templateName);
    bool templateRead = true;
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
    // 12. The current player.
    gcPlayerManager* players = gcGameGlobals::GetPlayerManager();
    if (players && players->GetCount() > 0) {
        SetCurrentPlayer(players->GetCurrentPlayer());
    } else if (gcGameGlobals::GetEdition().GetBool("default_player")) {
        SetCurrentPlayer(CreatePlayer(u"player"));
    }
    // 13. Advertising, 14. tutorial, 15. cursor, 16. scenes, 17. gameplay and music: with their
    // parts of the game.
    return true;
}

bool gcGame::ActivateMenuWindows() {
    if (VCParticleLibrary* particles = gcGameGlobals::GetParticleLibrary()) particles->RestoreAll();
    m_cursor.Restore();
    if (!m_windowManager) return true;
    m_windowManager->DeactivateAll(false);
    for (const char* name :
         {"window_background", "title", "title_top", "title_logo", "options", "title_exit", "player_list"})
        m_windowManager->Activate(name);
    return true;
}

void gcGame::ResetLayouts() {
    if (m_windowManager) m_windowManager->Activate("packs");
}

// ---------------------------------------------------------------- per frame

void gcGame::Update() {
    if (m_windowManager) m_windowManager->Update();
    if (VCEventDispatcher* events = gcGameGlobals::GetEventDispatcher()) events->FlushQueue();
    if (VCParticleLibrary* particles = gcGameGlobals::GetParticleLibrary()) particles->UpdateAll();
}

void gcGame::Draw() {
    if (m_windowManager) m_windowManager->Draw();
    if (VCParticleLibrary* particles = gcGameGlobals::GetParticleLibrary()) particles->DrawAll();
    if (m_cursor.IsVisible() && m_cursor.GetSprite()) m_cursor.Draw();
}

int32_t gcGame::OnPointerDown(uint32_t key) {
    if (m_windowManager) m_windowManager->OnKeyDown(key);
    return 1;
}

int32_t gcGame::OnPointerUp(uint32_t key) {
    if (m_windowManager) m_windowManager->OnKeyUp(key);
    return 1;
}

void gcGame::OnPointerMove() {
    if (m_windowManager) m_windowManager->IsPointerOverGui();
}

int32_t gcGame::HandleCommand(const std::string& command) {
    // "level_" commands reach the gameplay and "buy" commands the shop once they exist.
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
    // 1.
    gPlayer_Solitaire* previous = gcGameGlobals::GetCurrentPlayer();
    if (previous && previous != player) previous->ReleaseFacesTexture();
    // 2.
    gcGameGlobals::SetCurrentPlayer(player);
    if (gcPlayerManager* players = gcGameGlobals::GetPlayerManager()) players->SelectPlayer(player);
    // 3. (the counters' closure and the tutorial come with their parts of the game)
    if (player) player->LoadFacesTexture();
    // 4. option events, 5. trophies, 6. the title bar: with their parts of the game.
    // 7.
    Save();
}

gPlayer_Solitaire* gcGame::CreatePlayer(const std::u16string& name) {
    if (name.empty()) return nullptr;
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
    if (gcPlayerManager* players = gcGameGlobals::GetPlayerManager())
        gcGameGlobals::SetPlayerHash(players->Save(gcGameGlobals::GetUserFolder()));
    return gcGameGlobals::SaveSettings();
}

void gcGame::FireCounterChanged(const char* name, const VNT::gPlist* counters) {
    if (VCEventDispatcher* events = gcGameGlobals::GetEventDispatcher())
        events->FirePlistChange(kEventCounterChanged, false, name, counters);
}

// ---------------------------------------------------------------- levels and screens

bool gcGame::StartLevel(int32_t levelIndex, const std::string& packName) {
    // Levels start once the packs and the gameplay exist.
    return false;
}

bool gcGame::StartLevelFromPath(const std::string& path) {
    // Only with gameplay, which comes with its part of the game.
    return m_gameplay != nullptr;
}

void gcGame::ShowTitle(bool first) {
    if (!m_windowManager) return;
    m_windowManager->Show("window_background", false);
    m_windowManager->Show("title", true);
}

// ---------------------------------------------------------------- end

void gcGame::CloseGameplay() {}

bool gcGame::Shutdown() {
    m_cursor.Release();
    if (gPlayer_Solitaire* player = gcGameGlobals::GetCurrentPlayer()) player->ReleaseFacesTexture();
    if (VCParticleLibrary* particles = gcGameGlobals::GetParticleLibrary()) particles->ReleaseAll();
    if (m_windowManager) {
        m_windowManager->HideAll(false);
        m_windowManager->DeactivateAll(true);
    }
    if (m_fontRegistry) m_fontRegistry->ReleaseTextures();
    const bool saved = Save();
    if (gcSaveWriter* writer = gcGameGlobals::GetSaveWriter()) writer->Wait();
    // A failed last write queued its message for the main thread's pump, which has stopped.
    if (AppWindow && AppWindow->IsMainThread()) AppWindow->RunQueuedCalls();
    return saved;
}
