/*
 * Extends the base profile with a counter plist, a difficulty, an in-app flag, trophies and two
 * lists of pack progress records, one per difficulty; GetPackList chooses the list, and 2 means
 * the current difficulty. LoadXml and SaveXml round-trip all of it. SaveXml can leave "packs"
 * empty so the player manager splices in the text that AppendPacksText builds by hand. The faces
 * texture starts as the default and is swapped through the repository by LoadFacesTexture and
 * ReleaseFacesTexture, which never hand the default back.
 */
#include "app/PlayerSolitaire.h"

#include <charconv>

#include "app/GameGlobals.h"
#include "app/PackManager.h"
#include "core/Application.h"
#include "core/ResourceRepository.h"
#include "core/StringUtils.h"
#include "gameplay/CardSkin.h"
#include "render/Sprite.h"

gPlayer_Solitaire::gPlayer_Solitaire() {
    SetDefaults();
    m_facesTexture = DefaultTexture();
}

// The copy starts on the default texture, so each profile releases only a texture it took itself.
gPlayer_Solitaire::gPlayer_Solitaire(const gPlayer_Solitaire& other)
    : VCPlayer(other),
      m_packsEasy(other.m_packsEasy),
      m_packsHard(other.m_packsHard),
      m_difficulty(other.m_difficulty),
      m_inappBought(other.m_inappBought),
      m_trophies(other.m_trophies),
      m_facesTexture(DefaultTexture()) {
    // Only the entries are copied: a change listener set on the original does not fire for the
    // copy.
    m_counters.entries = other.m_counters.entries;
}

gPlayer_Solitaire::~gPlayer_Solitaire() { ReleaseFacesTexture(); }

void gPlayer_Solitaire::SetDefaults() {
    // Every listed counter is reset: "player_slots_amount" to 2, the others to 0.
    for (const char* name : kCounterNames)
        m_counters.SetInt(name, std::string_view(name) == "player_slots_amount" ? 2 : 0);
    SetDifficulty(0);
    m_inappBought = false;
}

void gPlayer_Solitaire::LoadXml(const pugi::xml_node& element) {
    VCPlayer::LoadXml(element);
    // The plist is loaded into a scratch object and moved only on success, so a PlistError leaves
    // the current counters as they were.
    if (pugi::xml_node plist = element.child("plist")) {
        VNT::gPlist counters;
        counters.LoadXml(plist);
        m_counters.entries = std::move(counters.entries);
    }
    SetDifficulty(StringToInt(element.attribute("difficulty").value()));
    m_inappBought = element.attribute("inapp_bought").as_bool();
    // A missing "packs" yields a null node whose children are empty in pugixml, so nothing is
    // read. Records are appended to what the lists already held.
    pugi::xml_node packs = element.child("packs");
    auto readList = [](pugi::xml_node list, std::vector<gcPackProgress>& into) {
        for (pugi::xml_node node : list.children()) {
            if (node.type() != pugi::node_element) continue;
            into.emplace_back();
            into.back().LoadXml(node);
        }
    };
    readList(packs.child("packs_easy"), m_packsEasy);
    readList(packs.child("packs_hard"), m_packsHard);
    // Trophies with an empty name are skipped, and repeated names collapse in the set.
    for (pugi::xml_node trophy : element.child("trophies").children("trophy"))
        if (const char* name = trophy.attribute("name").value(); *name) m_trophies.insert(name);
}

void gPlayer_Solitaire::SaveXml(pugi::xml_node element, bool withRecords) const {
    VCPlayer::SaveXml(element);
    m_counters.SaveXml(element.append_child("plist"));
    element.append_attribute("difficulty").set_value(IntToString(m_difficulty).c_str());
    element.append_attribute("inapp_bought").set_value(m_inappBought ? "true" : "false");
    // With withRecords false this stays the self-closing "packs" element that Serialize looks for,
    // once per player in list order, before any "trophies".
    pugi::xml_node packs = element.append_child("packs");
    if (withRecords) {
        pugi::xml_node easy = packs.append_child("packs_easy");
        for (const gcPackProgress& pack : m_packsEasy) pack.SaveXml(easy.append_child("pack"));
        pugi::xml_node hard = packs.append_child("packs_hard");
        for (const gcPackProgress& pack : m_packsHard) pack.SaveXml(hard.append_child("pack"));
    }
    // Written only once a trophy is earned: a profile without it reads as before.
    if (m_trophies.empty()) return;
    pugi::xml_node trophies = element.append_child("trophies");
    for (const std::string& name : m_trophies) trophies.append_child("trophy").append_attribute("name") = name.c_str();
}

void gPlayer_Solitaire::AddCounter(const char* name, int32_t n) {
    // The recursion stops after one level because "player_money_counter" is a different name; both
    // counters grow by n.
    if (std::string_view(name) == "player_money") AddCounter("player_money_counter", n);
    // Held at the counter's limits: a profile may already hold the largest value.
    AddToCounter(m_counters, name, n);
}

void gPlayer_Solitaire::SubtractCounter(const char* name, int32_t n) { SubtractFromCounter(m_counters, name, n); }

void gPlayer_Solitaire::SetCounter(const char* name, int32_t n) { m_counters.SetInt(name, n); }

// Replaces any earlier listener, since the plist holds a single closure.
void gPlayer_Solitaire::SetCounterListener(void* context, VNT::gPlist::ChangeClosure::Function function) {
    m_counters.changeClosure = VNT::gPlist::ChangeClosure(context, function);
}

void gPlayer_Solitaire::SetDifficulty(int32_t difficulty) { m_difficulty = difficulty; }

std::vector<gcPackProgress>& gPlayer_Solitaire::GetPackList(int32_t list) {
    // After the mapping, any value but 0 gives the hard list, so list 2 with difficulty 3 reads
    // the hard records.
    if (list == 2) list = m_difficulty == 0 ? 0 : 1;
    return list == 0 ? m_packsEasy : m_packsHard;
}

const std::vector<gcPackProgress>& gPlayer_Solitaire::GetPackList(int32_t list) const {
    // The non-const version only picks a vector and changes nothing, so casting const away here
    // alters no state.
    return const_cast<gPlayer_Solitaire*>(this)->GetPackList(list);
}

int32_t gPlayer_Solitaire::GetFacesId() const {
    const int32_t id = m_counters.GetInt("player_faces_id");
    // An id for which GetCardFacesFile returns an empty name reads as 0.
    return gcGameGlobals::GetCardFacesFile(id).empty() ? 0 : id;
}

int32_t gPlayer_Solitaire::GetBackId() const {
    return gcCardSkin::BackIndexOrDefault(m_counters.GetInt("player_back_id"));
}

void gPlayer_Solitaire::LoadFacesTexture() {
    // The old texture goes back first; with no file or no repository the profile stays on the
    // default.
    ReleaseFacesTexture();
    const std::string file = gcGameGlobals::GetCardFacesFile(GetFacesId());
    if (!file.empty() && AppRepository) m_facesTexture = AppRepository->GetTexture(file);
}

void gPlayer_Solitaire::ReleaseFacesTexture() {
    VS_TEXTUREINFO* fallback = DefaultTexture();
    // Null and the default are never handed back, and the member ends on the default either way.
    if (m_facesTexture && m_facesTexture != fallback && AppRepository) AppRepository->ReleaseTexture(m_facesTexture);
    m_facesTexture = fallback;
}

// ---------------------------------------------------------------- pack records

gcPackProgress* gPlayer_Solitaire::FindPackProgress(const std::string& name, int32_t list) {
    // Returns the first match, so a later record with the same name is never found.
    for (gcPackProgress& record : GetPackList(list))
        if (record.name == name) return &record;
    return nullptr;
}

gcPackProgress& gPlayer_Solitaire::FindOrAddPackProgress(const std::string& name, int32_t list) {
    // The returned reference lasts until the list grows again.
    if (gcPackProgress* record = FindPackProgress(name, list)) return *record;
    std::vector<gcPackProgress>& records = GetPackList(list);
    records.emplace_back();
    records.back().name = name;
    records.back().AddOpenLevel();
    return records.back();
}

void gPlayer_Solitaire::OpenLevelInPack(const std::string& name, int32_t list) {
    // Each call appends another open level; a missing record is not created.
    if (gcPackProgress* record = FindPackProgress(name, list)) record->AddOpenLevel();
}

void gPlayer_Solitaire::SetHardPackLastLevel(const std::string& name, int32_t level) {
    // Always the hard list (1), whatever the current difficulty.
    if (gcPackProgress* record = FindPackProgress(name, 1)) record->last_level = level;
}

gLevelInfo* gPlayer_Solitaire::GetLevelInfo(const std::string& name, int32_t level, int32_t list) {
    gcPackProgress* record = FindPackProgress(name, list);
    // Null both when the record is missing and when the level index is out of range.
    return record ? record->GetLevel(level) : nullptr;
}

bool gPlayer_Solitaire::IsSecondEasyPackOpen() const {
    // Uses the second record in list order, not one found by name.
    return m_packsEasy.size() >= 2 && m_packsEasy[1].AnyLevelOpen();
}

int32_t gPlayer_Solitaire::CountPacksScoringAtLeast(int32_t score, int32_t list) const {
    int32_t count = 0;
    for (const gcPackProgress& record : GetPackList(list))
        if (record.TotalScore() >= score) ++count;
    return count;
}

int32_t gPlayer_Solitaire::CountMaxScorePacks(int32_t list) const {
    const gcPackManager* packs = gcGameGlobals::GetPackManager();
    // Without a pack manager there is no maximum to compare with, so the count is 0.
    if (!packs) return 0;
    int32_t count = 0;
    for (const gcPackProgress& record : GetPackList(list)) {
        const gcLevelPack* pack = packs->FindPack(record.name);
        if (pack && record.TotalScore() == pack->GetMaxScore()) ++count;
    }
    return count;
}

int32_t gPlayer_Solitaire::SumScores(int32_t list) const {
    // Summed in 64 bits and then clamped, so two records at INT32_MAX give INT32_MAX, not a
    // wrapped negative.
    int64_t sum = 0;
    for (const gcPackProgress& record : GetPackList(list)) sum += record.TotalScore();
    return ClampToInt32(sum);
}

// ---------------------------------------------------------------- records as text

namespace {

// An attribute value as the XML writer escapes it.
void AppendEscaped(std::string& out, const std::string& value) {
    // Escapes &, < and double quotes by name, and bytes below 32 as a two-digit decimal reference:
    // a tab becomes "&#09;" and a newline "&#10;". The characters >, apostrophes and bytes from
    // 128 up pass unchanged.
    for (char c : value) {
        // Taken as unsigned so bytes above 127 are not negative and skip the control branch.
        const auto u = static_cast<unsigned char>(c);
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '"')
            out += "&quot;";
        else if (u < 32) {
            out += "&#";
            out += static_cast<char>('0' + u / 10);
            out += static_cast<char>('0' + u % 10);
            out += ';';
        } else
            out += c;
    }
}

void AppendInt(std::string& out, int32_t value) {
    char digits[16];
    // An int32 needs at most 11 characters ("-2147483648"), so 16 always fit; to_chars writes the
    // digits without regard to locale.
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

void AppendList(std::string& out, const char* name, const std::vector<gcPackProgress>& records, int32_t depth) {
    // Indents one tab per depth level: the list at depth, each "pack" one deeper, its "level"
    // elements two deeper and their "progress" three deeper. An element without children closes
    // itself with " />".
    const std::string indent(static_cast<size_t>(depth), '\t');
    out += indent + "<" + name;
    if (records.empty()) {
        out += " />\n";
        return;
    }
    out += ">\n";
    for (const gcPackProgress& record : records) {
        out.append(static_cast<size_t>(depth + 1), '\t');
        out += "<pack name=\"";
        // Only the name needs escaping, because last_level and the values are plain digits.
        AppendEscaped(out, record.name);
        out += "\" last_level=\"";
        AppendInt(out, record.last_level);
        if (record.levels.empty()) {
            out += "\" />\n";
            continue;
        }
        out += "\">\n";
        for (const gLevelInfo& level : record.levels) {
            out.append(static_cast<size_t>(depth + 2), '\t');
            out += level.is_open ? "<level is_open=\"true\"" : "<level is_open=\"false\"";
            if (level.progress.empty()) {
                out += " />\n";
                continue;
            }
            out += ">\n";
            for (int32_t value : level.progress) {
                out.append(static_cast<size_t>(depth + 3), '\t');
                out += "<progress val=\"";
                AppendInt(out, value);
                out += "\" />\n";
            }
            out.append(static_cast<size_t>(depth + 2), '\t');
            out += "</level>\n";
        }
        out.append(static_cast<size_t>(depth + 1), '\t');
        out += "</pack>\n";
    }
    out += indent + "</" + name + ">\n";
}

}  // namespace

void gPlayer_Solitaire::AppendPacksText(std::string& out, int32_t depth) const {
    // Both lists are always written, empty ones self-closed. Serialize calls this with depth 2,
    // where "packs" sits under a "player" under the root.
    const std::string indent(static_cast<size_t>(depth), '\t');
    out += indent + "<packs>\n";
    AppendList(out, "packs_easy", m_packsEasy, depth + 1);
    AppendList(out, "packs_hard", m_packsHard, depth + 1);
    out += indent + "</packs>\n";
}
