/*
 * Holds the game's shared managers and settings in one static state, s, which the static members
 * read and write. Init builds the managers, reads the packaged settings and the selected edition,
 * makes and locks the user folder, then loads the ears, the saved user settings, the screen mode
 * and the card faces. Any step of Init that fails has shown its message before Init returns false,
 * and the start goes no further. LoadResourceList mounts the packages the list names plus the
 * language package, and UnloadResourceList unmounts them again. Shutdown releases the ear sprites,
 * unloads the sound groups, deletes the managers, resets the state and then releases the folder
 * lock.
 */
#include "app/GameGlobals.h"

#include <cstdio>
#include <exception>
#include <sstream>

#include <unistd.h>

#include <pugixml.hpp>

#include "app/Game.h"
#include "app/GameCenter.h"
#include "app/LeaderboardMap.h"
#include "app/PackManager.h"
#include "app/PlayerManager.h"
#include "app/PlayerSolitaire.h"
#include "app/SaveWriter.h"
#include "app/TrophyManager.h"
#include "app/Tutorial.h"
#include "audio/SoundBank.h"
#include "core/Application.h"
#include "core/EventDispatcher.h"
#include "core/ExitStatus.h"
#include "core/FileSystem.h"
#include "core/LocalizationTable.h"
#include "core/PlatformWindow.h"
#include "core/ResourceRepository.h"
#include "core/StringUtils.h"
#include "gui/particles/ParticleLibrary.h"
#include "gui/windows/WindowManager.h"
#include "platform/UserFolder.h"
#include "render/FontRegistry.h"
#include "render/Sprite.h"
#include "render/TransformAuto.h"
#include "screens/WindowFactory.h"

// The single state shared by the static members: filled by Init and CreateManagers, cleared by
// DeleteManagers.
gcGameGlobals::State gcGameGlobals::s;

namespace {

// Deletes and nulls the pointer, so a second call or a later null check finds nothing left to
// free.
template <class T>
void DeleteOwned(T*& pointer) {
    delete pointer;
    pointer = nullptr;
}

}  // namespace

gcGameGlobals& gcGameGlobals::Instance() {
    static gcGameGlobals instance;
    return instance;
}

// The common start-failure text, naming the resource that could not be loaded.
void gcGameGlobals::ShowStartFailure(const std::string& resourceName) {
    ShowGameMessage("Error", "Failed to start game (cannot load \"" + resourceName + "\").");
}

// ---------------------------------------------------------------- start

bool gcGameGlobals::Init(const char* settingsName) {
    // The managers come first: the save writer made here is the one LoadUserSettings and
    // SaveSettings use.
    CreateManagers();
    if (ApplicationInstance) ApplicationInstance->desktopResolution = true;
    if (!LoadSettings(settingsName)) return false;
    if (!SelectEdition()) return false;
    // An edition with chain set forces mode 1; otherwise the current mode is kept.
    s.chainMode = s.editions.Selected().GetBool("chain") ? 1 : s.chainMode;
    // The design size is fixed at 1024 by 768, the same size ApplyScreenMode asks the application
    // for.
    s.designSize = VS_POINTi{1024, 768};
    // The folder is made before it is locked, and both happen before LoadUserSettings reads from
    // it; a failure in either has already shown its message and recorded its exit status.
    if (!MakeUserFolder() || !LockUserFolder()) return false;
    LoadEars();
    // The result is not checked: when no saved file can be read, the packaged fullscreen and
    // player_hash values stay.
    LoadUserSettings(kSettingsName);
    // Comes after the user settings, which may have set the fullscreen entry.
    ApplyScreenMode();
    LoadCardFaces();
    // No game centre here: authenticated at once, nothing registered, then unavailable.
    VCGameCenter& gameCenter = VCGameCenter::Instance();
    gameCenter.Authenticate();
    gameCenter.SetAvailable(false);
    // The settings are saved by the init hook once the start cannot fail any more.
    return true;
}

void gcGameGlobals::CreateManagers() {
    // Allocates each manager into s; DeleteManagers frees them.
    s.leaderboardMap = new VCLeaderboardMap;
    s.packManager = new gcPackManager;
    s.soundBank = new VCSoundBank;
    s.eventDispatcher = new VCEventDispatcher;
    s.trophyManager = new VCTrophyManager;
    s.localization = new VCLocalizationTable;
    s.saveWriter = new gcSaveWriter;
    s.playerManager = new gcPlayerManager;
    // The player manager writes through the same save writer as the settings.
    s.playerManager->SetSaveWriter(s.saveWriter);
    // Windows are built by CreateGameWindow and read their text from the localization table made
    // above, so the table has to exist first.
    s.windowManager = new VCWindowManager(&CreateGameWindow, s.localization);
    // Window sounds go to OnWindowSound with no context, which plays them in the sounds group.
    s.windowManager->SetSoundCallback(nullptr, &gcGameGlobals::OnWindowSound);
    s.fontRegistry = new VCFontRegistry;
    s.tutorial = new VCTutorial;
    s.game = new gcGame;
    s.particleLibrary = new VCParticleLibrary;
}

// Reads the packaged settings into s.settings and takes the language from their lang entry; false,
// after a message, when the data is missing or does not parse.
bool gcGameGlobals::LoadSettings(const char* settingsName) {
    std::size_t size = 0;
    const std::uint8_t* bytes = AppRepository ? AppRepository->GetData(settingsName, &size) : nullptr;
    if (!bytes) {
        // Without the data folder, where it was looked for.
        const std::string data = AppRepository ? AppRepository->GetDataFolder() : std::string();
        // A data folder path that is set but is not a folder gets the more specific message; an
        // empty path or an existing folder gets the plain one.
        if (!data.empty() && GetFileKind(data) != FILE_KIND_FOLDER)
            ShowGameMessage("Error", "Failed to start game (cannot load \"" + std::string(settingsName) +
                                         "\": there is no data folder \"" + data + "\").");
        else
            ShowStartFailure(settingsName);
        return false;
    }
    bool read = true;
    // A parse failure is caught so the data is still released below before the method returns
    // false.
    try {
        s.settings.LoadFromMemory(bytes, size);
    } catch (const std::exception&) {
        read = false;
    }
    // AppRepository is non-null here, since the bytes came from it.
    AppRepository->Release(settingsName);
    if (!read) {
        ShowStartFailure(settingsName);
        return false;
    }
    s.language = s.settings.GetString("lang");
    SetLoadFailureLanguage(s.language);
    return true;
}

// Loads the editions resource and selects the one named by the settings' edition entry.
bool gcGameGlobals::SelectEdition() {
    const std::string edition = s.settings.GetString("edition");
    bool found = false;
    try {
        found = AppRepository && s.editions.LoadResource(*AppRepository, kEditionsName, edition.c_str());
    } catch (const std::exception&) {
        // A throw leaves no entries, so the message below reports the editions resource as
        // unloadable rather than naming a missing edition.
        s.editions.Root().entries.clear();
    }
    if (found) return true;
    // No entries means the resource itself failed. Entries but no match means the named edition is
    // absent: for example, edition "x" among "a" and "b" gives the not-found message.
    if (s.editions.Root().entries.empty())
        ShowStartFailure(kEditionsName);
    else
        ShowGameMessage("Error", "EDITION with name \"" + edition + "\" not found");
    return false;
}

// The folder path comes from the edition's company and product; s.madeFolders collects the folders
// the call created, so a failed start can remove them.
bool gcGameGlobals::MakeUserFolder() {
    const VNT::gPlist& edition = s.editions.Selected();
    std::string reason;
    if (::MakeUserFolder(edition.GetString("company"), edition.GetString("product"), s.userFolder, &reason,
                         &s.madeFolders))
        return true;
    ShowGameMessage("Error", "Failed to start game (no usable user folder: " + reason + ").");
    RecordExitFailure(EXIT_STATUS_USER_FOLDER);
    return false;
}

// Before anything in the folder is read: a second copy on the same profiles stops here.
bool gcGameGlobals::LockUserFolder() {
    // There are three outcomes: acquired continues, held elsewhere reports the holder, and
    // unavailable falls through to the lock-file message below.
    switch (s.folderLock.Acquire(s.userFolder, kInstanceLockName)) {
        case gcInstanceLock::ACQUIRED:
            return true;
        case gcInstanceLock::HELD_ELSEWHERE:
            ShowGameMessage("Error",
                            "Failed to start game (app already running).\n" + s.folderLock.DescribeHolder(s.language));
            RecordExitFailure(EXIT_STATUS_ALREADY_RUNNING);
            return false;
        case gcInstanceLock::UNAVAILABLE:
            break;
    }
    const std::string file = "\"" + s.folderLock.GetPath() + "\"";
    const std::string reason = s.folderLock.DescribeReason(s.language);
    // Only ru gets the translated text; every other language gets English.
    ShowGameMessage("Error",
                    s.language == "ru"
                        ? "Не удалось запустить игру (нельзя открыть файл блокировки " + file + ": " + reason + ")."
                        : "Failed to start game (cannot open the lock file " + file + ": " + reason + ").");
    RecordExitFailure(EXIT_STATUS_USER_FOLDER);
    return false;
}

namespace {
// rmdir removes only empty folders, so a folder that holds files is kept; the first failure stops
// the loop and leaves the folders after it in the list.
void RemoveEmptyFolders(const std::vector<std::string>& folders) {
    for (const std::string& folder : folders)
        if (::rmdir(folder.c_str()) != 0) break;
}
}  // namespace

// The lock is always released; only a failed start also removes the folders it made, and the list
// is cleared so a second call removes nothing.
void gcGameGlobals::UnlockUserFolder(bool startFailed) {
    s.folderLock.Release();
    if (!startFailed) return;
    RemoveEmptyFolders(s.madeFolders);
    s.madeFolders.clear();
}

// Installed by GameMain as the end-now cleanup: the lock file is left for removal at exit and the
// made folders are removed, but the list itself is kept.
void gcGameGlobals::LeaveUserFolderAtExit() {
    s.folderLock.RemoveFileAtExit();
    RemoveEmptyFolders(s.madeFolders);
}

// ---------------------------------------------------------------- settings

bool gcGameGlobals::LoadUserSettings(const char* name) {
    // Only fullscreen and player_hash are taken from the saved file; the rest of the saved plist
    // is parsed into a copy and then dropped.
    bool fullscreen = false;
    std::string hash;
    // The parser reports false for bad XML, for a document without a root element, or for a plist
    // that throws while loading.
    auto parse = [&](const std::string& bytes) {
        pugi::xml_document document;
        if (!document.load_buffer(bytes.data(), bytes.size())) return false;
        pugi::xml_node root = document.document_element();
        if (!root) return false;
        VNT::gPlist copy;
        try {
            copy.LoadXml(root);
        } catch (const std::exception&) {
            return false;
        }
        fullscreen = copy.GetBool("fullscreen");
        hash = copy.GetString("player_hash");
        return true;
    };
    // NONE means no saved source could be read, and the settings keep their packaged values.
    if (LoadSavedFile(s.userFolder + name, parse, s.saveWriter) == VE_SAVE_SOURCE::NONE) return false;
    s.settings.SetBool("fullscreen", fullscreen);
    s.settings.SetString("player_hash", hash.c_str());
    return true;
}

// Writes s.settings under a root element, tab-indented, as UTF-8 with a byte-order mark.
std::string gcGameGlobals::SerializeSettings() {
    pugi::xml_document document;
    s.settings.SaveXml(document.append_child("root"));
    std::ostringstream out;
    document.save(out, "\t", pugi::format_indent | pugi::format_write_bom, pugi::encoding_utf8);
    return out.str();
}

// Returns false without a user folder or a save writer; a throw while serializing also returns
// false and writes nothing.
bool gcGameGlobals::SaveSettings() {
    if (s.userFolder.empty() || !s.saveWriter) return false;
    // The folder is created again if needed before the write.
    CreateDirectories(s.userFolder);
    std::string bytes;
    try {
        bytes = SerializeSettings();
    } catch (const std::exception&) {
        return false;
    }
    return s.saveWriter->Save(s.userFolder + kSettingsName, std::move(bytes));
}

// ---------------------------------------------------------------- resource list

bool gcGameGlobals::LoadResourceList(const char* resourceName) {
    // Mounts the value attribute of each element in the list; a package is recorded only when its
    // mount did not return -1, so unloading unmounts just those.
    pugi::xml_document* document = AppRepository ? AppRepository->GetXml(resourceName) : nullptr;
    if (!document) {
        ShowStartFailure(resourceName);
        return false;
    }
    // A second load first unmounts the packages recorded by the first.
    if (!s.packages.empty()) UnloadResourceList();
    for (pugi::xml_node node : document->document_element().children()) {
        pugi::xml_attribute value = node.attribute("value");
        if (node.type() != pugi::node_element || !value) continue;
        if (AppRepository->Mount(value.value()) != -1) s.packages.push_back(value.value());
    }
    AppRepository->Release(resourceName);
    // The language package, for example data/ru for lang ru, is mounted only when something exists
    // at that path in the data folder.
    s.languagePackage = "data/" + s.settings.GetString("lang");
    if (GetFileKind(AppRepository->GetDataFolder() + s.languagePackage) != FILE_KIND_MISSING)
        AppRepository->Mount(s.languagePackage.c_str());
    return true;
}

// Unmounts the recorded packages and the language package; the language package name itself is
// kept.
void gcGameGlobals::UnloadResourceList() {
    if (!AppRepository) return;
    for (const std::string& package : s.packages) AppRepository->Unmount(package.c_str());
    if (!s.languagePackage.empty()) AppRepository->Unmount(s.languagePackage.c_str());
    s.packages.clear();
}

// ---------------------------------------------------------------- screen

void gcGameGlobals::ApplyScreenMode() {
    const VS_POINTi desktop = GetScreenSize();
    // A desktop smaller than the 1024 by 768 design in either direction forces fullscreen.
    if (desktop.x < 1024 || desktop.y < 768) SetFullscreen(true);
    if (ApplicationInstance) ApplicationInstance->SetVideoMode(1024, 768, IsFullscreen(), true);
    // The ratio is height over width; the design's own ratio is 768/1024 = 0.75.
    const float desktopRatio = desktop.x > 0 ? static_cast<float>(desktop.y) / static_cast<float>(desktop.x) : 0.0f;
    // Any other ratio picks one kind of bar: a desktop relatively taller than the design gets a
    // letterbox, a wider one a pillarbox. For example, at 1920 by 1080, 1080/768 ≈ 1.41 is less
    // than 1920/1024 = 1.875, so it gets a pillarbox.
    if (desktopRatio != 768.0f / 1024.0f) {
        s.pillarbox = 0;
        s.letterbox = 0;
        if (static_cast<float>(desktop.y) / 768.0f > static_cast<float>(desktop.x) / 1024.0f)
            s.letterbox = 1;
        else
            s.pillarbox = 1;
    }
    // The reference size is the size the application actually set, or the design size when there
    // is no application.
    const int width = ApplicationInstance ? ApplicationInstance->width : 1024;
    const int height = ApplicationInstance ? ApplicationInstance->height : 768;
    VNT::VS_TRANSFORM3_AUTO::SetReferenceSize(width, height);
}

void gcGameGlobals::LoadEars() {
    pugi::xml_document* document = AppRepository ? AppRepository->GetXml(kEarsName) : nullptr;
    CheckXmlLoaded(document, kEarsName);
    // Sprites from an earlier call are deleted before the new ones replace them.
    delete s.earTile;
    delete s.earLine;
    pugi::xml_node root = document->document_element();
    s.earTile = new VNT::G_SPRITE(root.child("ear_tile"));
    s.earLine = new VNT::G_SPRITE(root.child("ear_line"));
    constexpr uint32_t kBit15 = 1u << 15, kBit16 = 1u << 16;
    s.earTile->state |= kBit15 | kBit16;
    s.earLine->state = (s.earLine->state | kBit16) & ~kBit15;
    s.earTile->Restore();
    s.earLine->Restore();
    AppRepository->Release(kEarsName);
}

// In fullscreen, fills the bars beside or below the picture, drawing each sprite twice: once at
// the picture's far edge and once at the origin.
void gcGameGlobals::DrawLetterboxEars() {
    if (!IsFullscreen() || !s.earTile || !s.earLine) return;
    const VS_POINTi desktop = GetScreenSize();
    const int w = ApplicationInstance ? ApplicationInstance->width : 1024;
    const int h = ApplicationInstance ? ApplicationInstance->height : 768;
    VNT::G_SPRITE& tile = *s.earTile;
    VNT::G_SPRITE& line = *s.earLine;
    const float lineW = line.texture ? static_cast<float>(line.texture->width) : 0.0f;
    const float lineH = line.texture ? static_cast<float>(line.texture->height) : 0.0f;
    // Draws the same sprite at two positions, switching the hot spot between them so each copy
    // anchors from a different corner.
    auto drawPair = [](VNT::G_SPRITE& sprite, int firstSpot, float x1, float y1, int secondSpot, float x2, float y2) {
        sprite.SetHotSpot(firstSpot);
        sprite.DrawAt(x1, y1, 0.0f, 1.0f, 1.0f);
        sprite.SetHotSpot(secondSpot);
        sprite.DrawAt(x2, y2, 0.0f, 1.0f, 1.0f);
    };
    constexpr int kUL = 0, kUR = 2, kDL = 6;
    if (s.pillarbox) {
        // The bar width is the picture width at the desktop's ratio, minus w, halved. For example,
        // at 1920 by 1080 with h 768: 1920/1080 × 768 ≈ 1365, minus 1024 is 341, and halved that
        // gives 170.
        const int bar =
            (static_cast<int>(static_cast<float>(desktop.x) / static_cast<float>(desktop.y) * static_cast<float>(h)) -
             w) /
            2;
        // The tile is made three bars wide and the line takes its texture's own width; both are as
        // tall as the picture.
        tile.SetSizeWH(static_cast<float>(3 * bar), static_cast<float>(h));
        line.SetSizeWH(lineW, static_cast<float>(h));
        tile.FitTexelToSize();
        line.FitTexelToSize();
        drawPair(tile, kUL, static_cast<float>(w), 0.0f, kUR, 0.0f, 0.0f);
        drawPair(line, kUL, static_cast<float>(w), 0.0f, kUR, 0.0f, 0.0f);
    } else if (s.letterbox) {
        // In a letterbox the tile is w wide and half the extra desktop height tall. For example, a
        // 1280 by 1024 desktop with h 768 gives (1024 − 768)/2 = 128.
        tile.SetSizeWH(static_cast<float>(w), static_cast<float>((desktop.y - h) / 2));
        // The line spans the whole desktop width at its texture's own height.
        line.SetSizeWH(static_cast<float>(desktop.x), lineH);
        tile.FitTexelToSize();
        line.FitTexelToSize();
        drawPair(tile, kUL, 0.0f, static_cast<float>(h), kDL, 0.0f, 0.0f);
        drawPair(line, kUL, 0.0f, static_cast<float>(h), kDL, 0.0f, 0.0f);
    }
}

// ---------------------------------------------------------------- card faces

void gcGameGlobals::LoadCardFaces() {
    pugi::xml_document* document = AppRepository ? AppRepository->GetXml(kCardFacesName) : nullptr;
    if (!document) return;  // no table: every id reads ""
    // Each element maps its id attribute, read as an integer, to its file attribute; emplace keeps
    // the first entry when an id repeats.
    for (pugi::xml_node node : document->document_element().children())
        if (node.type() == pugi::node_element)
            s.cardFaces.emplace(StringToInt(node.attribute("id").value()), node.attribute("file").value());
    AppRepository->Release(kCardFacesName);
}

// An unknown id gives an empty string.
std::string gcGameGlobals::GetCardFacesFile(int32_t id) {
    auto it = s.cardFaces.find(id);
    return it == s.cardFaces.end() ? std::string() : it->second;
}

// ---------------------------------------------------------------- sounds

int32_t gcGameGlobals::PlayUISound(const std::string& name) {
    // Plays the sound in the sounds group; returns 0 when there is no sound bank.
    return s.soundBank ? s.soundBank->Play("sounds", name) : 0;
}

void gcGameGlobals::OnWindowSound(void*, const std::string& name) { PlayUISound(name); }

// ---------------------------------------------------------------- fades

void gcGameGlobals::ShowBlackScreenThen(const std::string& windowName, void* context, BlackScreenFunction function) {
    // The function and context are stored first, because they run either at once or later, once
    // the black screen has been shown.
    s.blackContext = context;
    s.blackFunction = function;
    VCWindowManager* windows = s.windowManager;
    VCWindow* black = windows ? windows->FindLoaded(kBlackScreenName) : nullptr;
    // Without a black screen window, the window is hidden and the function runs at once.
    if (!black) {
        if (windows) windows->Hide(windowName, false);
        RunBlackScreenFunction();
        return;
    }
    // The handlers are set on each call and take no context, since they read the stored function
    // from s.
    black->SetStageHandler(VCWindow::STAGE_SHOWN, nullptr, &OnBlackScreenShown);
    black->SetStageHandler(VCWindow::STAGE_HIDDEN, nullptr, &OnBlackScreenHidden);
    // Covering means the black screen is already fully shown; then the function runs right after
    // the hide below.
    const bool covering = black->IsShown() && !black->IsAnimating();
    // A fade-out still running shows it again once it ends (OnBlackScreenHidden).
    if (!black->IsShown()) windows->Show(kBlackScreenName, false);
    windows->Hide(windowName, false);
    if (covering) RunBlackScreenFunction();
}

void gcGameGlobals::RunBlackScreenFunction() {
    // The stored pair is cleared before the call, so a function that starts another fade can store
    // its own pair, and a repeated stage event runs nothing.
    BlackScreenFunction function = s.blackFunction;
    void* context = s.blackContext;
    s.blackFunction = nullptr;
    s.blackContext = nullptr;
    if (function) function(context);
}

void gcGameGlobals::OnBlackScreenShown(void*) { RunBlackScreenFunction(); }

void gcGameGlobals::OnBlackScreenHidden(void*) {
    // A function still pending means the fade-out ended before it ran, so the black screen is
    // shown again and runs it on its shown stage.
    if (s.blackFunction && s.windowManager) s.windowManager->Show(kBlackScreenName, false);
}

// ---------------------------------------------------------------- trophies

bool gcGameGlobals::UpdateTrophy(const std::string& name, const VS_TROPHY_VALUE& value) {
    if (!s.trophyManager) return false;
    // Paid once per player: a statistic that fell and rose again earns nothing more.
    if (s.currentPlayer && s.currentPlayer->HasTrophy(name)) return false;
    // When the trophy manager returns false, nothing is shown or paid.
    if (!s.trophyManager->Update(name, value)) return false;
    VNT::G_TROPHY* trophy = s.trophyManager->Find(name);
    if (s.game) s.game->ShowTrophyEarned(trophy);
    // Without a current player, the trophy is shown but not recorded or paid, and the result is
    // true.
    if (!s.currentPlayer) return true;
    s.currentPlayer->AddTrophy(name);
    // The trophy's bonus is added to the player's player_money counter.
    s.currentPlayer->AddCounter("player_money", trophy->GetBonus());
    // True when there is no game; otherwise the result of saving.
    return !s.game || s.game->Save();
}

// ---------------------------------------------------------------- end

void gcGameGlobals::Shutdown() {
    // The sprites release their resources before they are deleted and nulled.
    if (s.earTile) s.earTile->Release();
    if (s.earLine) s.earLine->Release();
    DeleteOwned(s.earTile);
    DeleteOwned(s.earLine);
    if (s.soundBank) {
        // Both sound groups are unloaded while the bank still exists; DeleteManagers frees the
        // bank next.
        s.soundBank->UnloadGroup("music");
        s.soundBank->UnloadGroup("sounds");
    }
    DeleteManagers();
    // The folder lock is released last, after the managers and the save writer are gone.
    UnlockUserFolder();
}

void gcGameGlobals::DeleteManagers() {
    // Unmounts the packs while the repository still has them.
    DeleteOwned(s.packManager);
    DeleteOwned(s.soundBank);
    DeleteOwned(s.trophyManager);
    DeleteOwned(s.localization);
    DeleteOwned(s.playerManager);
    // The current player pointer is cleared together with the player manager.
    s.currentPlayer = nullptr;
    DeleteOwned(s.windowManager);
    DeleteOwned(s.fontRegistry);
    DeleteOwned(s.game);
    DeleteOwned(s.tutorial);
    DeleteOwned(s.eventDispatcher);
    DeleteOwned(s.particleLibrary);
    DeleteOwned(s.leaderboardMap);
    DeleteOwned(s.saveWriter);  // after its last write
    // The settings, editions, card faces, folder, language, bars, mode and fade state go back to
    // their starting values.
    s.settings = VNT::gPlist();
    s.editions = VCPlistDocument();
    s.cardFaces.clear();
    s.userFolder.clear();
    s.language.clear();
    s.pillarbox = s.letterbox = 0;
    s.chainMode = 0;
    s.blackContext = nullptr;
    s.blackFunction = nullptr;
    s.adsAvailable = false;
}
