/*
 * Finds the numbered level packs under the data folder, mounts each one together with the extra
 * packages its description lists, and builds a gcLevelPack from the description's "pack" element,
 * reading every level file once to count its special cards. The manager owns the packs, keeps the
 * current pack by name and the current level by index, and answers score questions by pairing a
 * pack with the current player's progress record. LoadPacks must run before any lookup finds a
 * pack; the destructor unmounts what LoadPacks mounted.
 */
#include "app/PackManager.h"

#include <cstdio>
#include <deque>
#include <map>

#include "app/GameGlobals.h"
#include "app/PackProgress.h"
#include "app/PlayerSolitaire.h"
#include "app/SaveWriter.h"
#include "core/Application.h"
#include "core/FileSystem.h"
#include "core/ResourceRepository.h"
#include "core/StringUtils.h"
#include "gui/widgets/GuiRoot.h"
#include "gui/widgets/Pages.h"
#include "screens/LevelPages.h"

// ---------------------------------------------------------------- level entry

int32_t gcLevelEntry::CountSpecialCards(const std::string& resourceName) {
    pugi::xml_document* level = AppRepository ? AppRepository->GetXml(resourceName) : nullptr;
    CheckXmlLoaded(level, resourceName);
    int32_t count = 0;
    pugi::xml_node root = level->document_element();
    // The walk starts at the first "card" and follows every later sibling whatever its name, so
    // any such element with a true "isSpecial" is counted.
    for (pugi::xml_node card = root.child("card"); card; card = card.next_sibling())
        if (card.type() == pugi::node_element && card.attribute("isSpecial").as_bool()) ++count;
    AppRepository->Release(resourceName);
    // A level is read again when it is played: its document goes now rather than at the next
    // collection, so that the hundreds of levels counted at load are never held together.
    std::lock_guard lock(AppRepository->GetMutex());
    // The entry is unloaded only under the repository mutex, and only when no user is left after
    // the Release above.
    if (VCResourceEntry* entry = AppRepository->GetEntry(resourceName); entry && entry->useCount <= 0) entry->Unload();
    return count;
}

// ---------------------------------------------------------------- pack

gcLevelPack::gcLevelPack() = default;

gcLevelPack::~gcLevelPack() = default;

bool gcLevelPack::Load(const pugi::xml_node& pack, int32_t packIndex, const std::string& packFolder) {
    if (!pack) return false;
    name = pack.attribute("name").value();
    if (name.empty()) return false;
    VS_POINTf parsed;
    // Writing the test as !(x > 0) also turns away a parse that gave NaN, which a plain x <= 0
    // would let through.
    if (!parsed.Parse(pack.attribute("size").value()) || !(parsed.x > 0.0f) || !(parsed.y > 0.0f)) return false;
    size = parsed;
    index = packIndex;
    folder = packFolder;
    name_in_game = pack.attribute("name_in_game").value();
    score_2_win = StringToInt(pack.attribute("score_2_win").value());
    score_2_win_mobile = StringToInt(pack.attribute("score_2_win_mobile").value());
    background = pack.attribute("background").value();
    show_lvl_number = pack.attribute("show_lvl_number").as_bool();
    inapp_keys = SplitString(pack.attribute("inapp_key").value(), ' ');

    const VCLocalizationTable* localization = gcGameGlobals::GetLocalization();
    // The GUI root is made even when the description has no "GUI" element, so GetGui is never null
    // after a successful Load.
    gui = std::make_unique<VCGuiRoot>();
    if (pugi::xml_node element = pack.child("GUI")) {
        gui->LoadXml(element);
        if (localization) LocalizeGuiLabels(gui->GetRoot(), localization);
    }
    pugi::xml_node list = pack.child("levels");
    for (pugi::xml_node level = list.first_child(); level; level = level.next_sibling()) {
        if (level.type() != pugi::node_element) continue;
        gcLevelEntry entry;
        entry.file = level.attribute("file").value();
        // A level with no file is still added, with no special cards, so entry positions keep
        // matching the level list; the resource name is the folder, a blank and the file, such as
        // "Pack01 level3.xml".
        if (!entry.file.empty()) entry.special = gcLevelEntry::CountSpecialCards(folder + " " + entry.file);
        levels.push_back(std::move(entry));
    }
    pages = std::make_unique<gPages_Level>(this);
    if (list) pages->LoadXml(list, localization);
    return true;
}

const gcLevelEntry* gcLevelPack::GetLevelEntry(int32_t i) const {
    return i >= 0 && i < GetLevelCount() ? &levels[static_cast<size_t>(i)] : nullptr;
}

std::string gcLevelPack::GetLevelResourceName(int32_t i) const {
    const gcLevelEntry* entry = GetLevelEntry(i);
    return entry ? folder + " " + entry->file : std::string();
}

std::string gcLevelPack::GetLevelPath(int32_t i) const {
    const gcLevelEntry* entry = GetLevelEntry(i);
    return entry ? folder + "/" + entry->file : std::string();
}

int32_t gcLevelPack::GetMaxScore() const {
    int64_t sum = 0;
    // The sum is taken in 64 bits and clamped, so a very large total stops at the int32 maximum
    // instead of wrapping.
    for (const gcLevelEntry& entry : levels) sum += entry.special;
    return ClampToInt32(sum);
}

int32_t gcLevelPack::GetScoreToWin() const { return gcGameGlobals::HasInApp() ? score_2_win_mobile : score_2_win; }

// ---------------------------------------------------------------- manager

gcPackManager::~gcPackManager() {
    if (AppRepository) {
        AppRepository->CollectGarbage();
        for (const std::string& package : m_extraPackages) AppRepository->Unmount(package.c_str());
        for (const gcLevelPack* pack : m_packs) AppRepository->Unmount(pack->folder.c_str());
    }
    for (gcLevelPack* pack : m_packs) delete pack;
}

std::string gcPackManager::FolderName(int32_t number) {
    char text[32];
    // Zero-padded to a width of 2: 1 gives "Pack01", 12 gives "Pack12" and 123 gives "Pack123".
    std::snprintf(text, sizeof text, "Pack%0*i", 2, number);
    return text;
}

void gcPackManager::ReportGap(const std::string& dataFolder, int32_t missing) {
    // What discovery would have gone on to find: exact folder names numbered above the gap.
    std::deque<std::string> names;
    // Files are listed as well as folders, because a pack may be a package file rather than a
    // folder.
    ListFolder(dataFolder, names, LIST_FILES, "*");
    ListFolder(dataFolder, names, LIST_FOLDERS, "*");
    std::map<int32_t, std::string> later;
    for (const std::string& name : names) {
        if (name.size() <= 4 || name.compare(0, 4, "Pack") != 0) continue;
        // Only "Pack" followed by digits and at most twelve characters long (eight digits, within
        // int32) is kept.
        if (name.find_first_not_of("0123456789", 4) != std::string::npos || name.size() > 12) continue;
        const int32_t number = StringToInt(name.substr(4));
        // Comparing with FolderName keeps only the names discovery would have tried: with 3
        // missing, "Pack04" and "Pack10" are kept, while "Pack4" and "Pack004" are not.
        if (number > missing && FolderName(number) == name) later.emplace(number, name);
    }
    if (later.empty()) return;
    std::string list;
    // The map sorts by number and holds one name per number, giving for example "Pack04, Pack10".
    for (const auto& [number, name] : later) list += (list.empty() ? "" : ", ") + name;
    ShowGameMessage("Warning", "The level pack \"" + FolderName(missing) + "\" is missing, so the packs after it (" +
                                   list + ") are not loaded: packs are numbered without gaps.");
}

void gcPackManager::LoadPacks() {
    if (!AppRepository) return;
    const std::string dataFolder = AppRepository->GetDataFolder();
    // The loop has no upper bound; it ends at the first number whose folder or package is missing,
    // or at a refused description.
    for (int32_t n = 1;; ++n) {
        const std::string folder = FolderName(n);
        if (GetFileKind(dataFolder + folder) == FILE_KIND_MISSING) {
            ReportGap(dataFolder, n);
            break;
        }
        AppRepository->Mount(folder.c_str());
        // kDescriptionName begins with a blank, so the resource name follows the folder-blank-file
        // form, such as "Pack01 Description.xml".
        const std::string descriptionName = folder + kDescriptionName;
        pugi::xml_document* description = AppRepository->GetXml(descriptionName);
        CheckXmlLoaded(description, descriptionName);
        pugi::xml_node root = description->document_element();
        for (pugi::xml_node package = root.child("resource_list").first_child(); package;
             package = package.next_sibling()) {
            if (package.type() != pugi::node_element) continue;
            // The name is stored before mounting, so the string the destructor unmounts is the
            // same stored copy whose c_str is passed here.
            m_extraPackages.emplace_back(package.attribute("value").value());
            AppRepository->Mount(m_extraPackages.back().c_str());
        }
        auto* pack = new gcLevelPack;
        // Pack indexes start at zero: Pack01 gets index 0.
        const bool read = pack->Load(root.child("pack"), n - 1, folder);
        // The description is released only after Load, because Load reads from its nodes.
        AppRepository->Release(descriptionName);
        if (!read) {
            delete pack;
            // A description without its pack's name or size is refused like a malformed one.
            CheckXmlLoaded(nullptr, descriptionName,
                           "its \"pack\" element lacks a name or a size of two positive numbers");
            return;
        }
        m_packs.push_back(pack);
    }
}

gcLevelPack* gcPackManager::GetPack(int32_t index) const {
    return index >= 0 && index < GetPackCount() ? m_packs[static_cast<size_t>(index)] : nullptr;
}

gcLevelPack* gcPackManager::FindPack(const std::string& name) const {
    for (gcLevelPack* pack : m_packs)
        if (pack->name == name) return pack;
    return nullptr;
}

std::vector<gcLevelPack*> gcPackManager::FindPacksByInAppKey(const std::string& key) const {
    std::vector<gcLevelPack*> found;
    for (gcLevelPack* pack : m_packs)
        for (const std::string& own : pack->inapp_keys)
            if (own == key) {
                found.push_back(pack);
                // The break adds a pack only once, even when it lists the searched key more than
                // once.
                break;
            }
    return found;
}

void gcPackManager::SelectPack(int32_t index) {
    // An index out of range leaves the current pack unchanged.
    if (const gcLevelPack* pack = GetPack(index)) m_currentPackName = pack->name;
}

int32_t gcPackManager::GetCurrentPackIndex() const {
    // The current pack is looked up by name on every call, so it stays null until a name matching
    // a loaded pack has been set.
    const gcLevelPack* pack = GetCurrentPack();
    return pack ? pack->index : -1;
}

const gcLevelEntry* gcPackManager::GetCurrentLevelEntry() const {
    const gcLevelPack* pack = GetCurrentPack();
    return pack ? pack->GetLevelEntry(m_currentLevelIndex) : nullptr;
}

gcPackProgress* gcPackManager::GetPackProgress(const std::string& name, int32_t list) const {
    gPlayer_Solitaire* player = gcGameGlobals::GetCurrentPlayer();
    return player ? player->FindPackProgress(name, list) : nullptr;
}

gLevelInfo* gcPackManager::GetCurrentLevelInfo() const {
    gcPackProgress* record = GetCurrentPackProgress();
    return record ? record->GetLevel(m_currentLevelIndex) : nullptr;
}

int32_t gcPackManager::GetPointsToWin(const std::string& name, int32_t list) const {
    const gcLevelPack* pack = FindPack(name);
    const gcPackProgress* record = GetPackProgress(name, list);
    if (!pack || !record) return 0;
    // A total read from a profile may be as low as an int goes.
    const int64_t total = record->TotalScore();
    const int64_t target = pack->GetScoreToWin();
    // In 64 bits the difference cannot overflow: a target of 100 and a total of INT32_MIN give a
    // value clamped to the int32 maximum, while a total of 120 gives 0.
    return total <= target ? ClampToInt32(target - total) : 0;
}

bool gcPackManager::AllPacksWon(int32_t list) const {
    if (!gcGameGlobals::GetCurrentPlayer()) return false;
    for (const gcLevelPack* pack : m_packs) {
        const gcPackProgress* record = GetPackProgress(pack->name, list);
        // A pack with no record for the player counts as not won.
        if (!record || record->TotalScore() < pack->GetScoreToWin()) return false;
    }
    return true;
}
