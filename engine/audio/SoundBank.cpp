/*
 * Reads groups of named sound entries from XML into name-ordered maps, loads and releases each
 * entry's sound through a resource repository, and starts sounds at a per-group volume. A playlist
 * group walks its entries in name order, wrapping to the first. The bank's Update is what drives
 * the playlists: each time its timer reaches the interval, every playlist group is asked to
 * advance. A group's entries have no sound until LoadGroup runs, so Play answers -1 before that.
 */
#include "audio/SoundBank.h"

#include <algorithm>
#include <cmath>

#include "audio/Sound.h"
#include "core/Application.h"
#include "core/FrameTimer.h"
#include "core/ResourceRepository.h"

namespace {

float ClampVolume(float volume) {
    // std::clamp would pass NaN straight through, so NaN is mapped to silence first; 1.5 gives 1
    // and -0.2 gives 0.
    if (std::isnan(volume)) return 0.0f;
    return std::clamp(volume, 0.0f, 1.0f);
}

void ReleaseEntrySound(VCSoundEntry& entry, VCResourceRepository* repository) {
    // The pointer is cleared even without a repository, so the entry always ends up unloaded.
    if (entry.sound && repository) repository->ReleaseData(entry.sound);
    entry.sound = nullptr;
}

}  // namespace

// ---- VCSoundGroup ----

VCSoundGroup::~VCSoundGroup() { Clear(); }

void VCSoundGroup::LoadXml(const pugi::xml_node& group, VCResourceRepository* repository) {
    for (pugi::xml_node item = group.first_child(); item; item = item.next_sibling()) {
        if (item.type() != pugi::node_element) continue;
        auto entry = std::make_unique<VCSoundEntry>();
        entry->name = item.attribute("name").as_string();
        entry->path = item.attribute("path").as_string();
        entry->streamed = item.attribute("streamed").as_bool();
        entry->bufferCount = item.attribute("cnt_buffers").as_int();
        entry->looped = item.attribute("looped").as_bool();
        auto it = m_entries.find(entry->name);
        if (it != m_entries.end()) {
            // The replaced entry's sound goes back to the repository before its entry is
            // destroyed, since the entry itself never releases it; the new entry starts unloaded.
            ReleaseEntrySound(*it->second, repository);
            it->second = std::move(entry);
        } else {
            // The name is copied before the call because the entry is moved in the same call, and
            // the order in which arguments are evaluated is unspecified.
            std::string key = entry->name;
            m_entries.emplace(std::move(key), std::move(entry));
        }
    }
}

void VCSoundGroup::LoadSounds(VCResourceRepository* repository) {
    if (!repository) return;
    for (auto& [name, entry] : m_entries) {
        if (!entry->sound) entry->sound = repository->GetSound(entry->path, entry->bufferCount, entry->streamed);
    }
}

void VCSoundGroup::ReleaseSounds(VCResourceRepository* repository) {
    for (auto& [name, entry] : m_entries) ReleaseEntrySound(*entry, repository);
}

void VCSoundGroup::Start(VCSoundEntry& entry) {
    // At volume 0 nothing starts, yet Play still answers 1 and PlayFirst still marks the group as
    // a playlist.
    if (!entry.sound || m_volume <= 0.0f) return;
    // The gain is set before the sound starts, so it never plays a moment too loud.
    entry.sound->SetGain(m_volume);
    entry.sound->Restart();
}

int VCSoundGroup::Play(std::string_view name) {
    VCSoundEntry* entry = FindEntry(name);
    if (!entry || !entry->sound) return -1;
    Start(*entry);
    return 1;
}

int VCSoundGroup::PlayFirst() {
    if (m_entries.empty()) return -1;
    VCSoundEntry& first = *m_entries.begin()->second;
    // The begin() of the map is the entry whose name sorts first.
    m_current = m_entries.begin()->first;
    Start(first);
    m_playlist = true;
    return 1;
}

void VCSoundGroup::Advance() {
    if (m_entries.empty()) return;
    VCSoundEntry* current = FindEntry(m_current);
    // A sound that is still marked playing keeps the playlist where it is; an entry that is
    // missing or unloaded is passed over.
    if (current && current->sound && current->sound->IsMarkedPlaying()) return;
    // The next name in map order; with entries a, b and c and current c, this reaches end() and
    // wraps to a.
    auto next = m_entries.upper_bound(m_current);
    if (next == m_entries.end()) next = m_entries.begin();
    m_current = next->first;
    Start(*next->second);
}

void VCSoundGroup::SetVolume(float volume) {
    m_volume = ClampVolume(volume);
    for (auto& [name, entry] : m_entries) {
        if (entry->sound) entry->sound->SetGain(m_volume);
    }
}

VCSoundEntry* VCSoundGroup::FindEntry(std::string_view name) {
    auto it = m_entries.find(name);
    return it == m_entries.end() ? nullptr : it->second.get();
}

void VCSoundGroup::Clear() {
    m_entries.clear();
    m_current.clear();
}

// ---- VCSoundBank ----

VCSoundBank::VCSoundBank(VCResourceRepository* repository) : m_repository(repository) {}

VCSoundBank::~VCSoundBank() { Clear(); }

VCResourceRepository* VCSoundBank::Repository() const { return m_repository ? m_repository : AppRepository; }

void VCSoundBank::LoadXml(const pugi::xml_node& sound) {
    for (pugi::xml_node groupNode = sound.first_child(); groupNode; groupNode = groupNode.next_sibling()) {
        if (groupNode.type() != pugi::node_element) continue;
        std::string name = groupNode.attribute("name").as_string();
        auto group = std::make_unique<VCSoundGroup>();
        // Duplicate entry names inside this group are released through the same repository.
        group->LoadXml(groupNode, Repository());
        auto it = m_groups.find(name);
        if (it != m_groups.end()) {
            // The old group's sounds go back before it is destroyed; the new group's sounds stay
            // unloaded until LoadGroup.
            it->second->ReleaseSounds(Repository());
            it->second = std::move(group);
        } else {
            m_groups.emplace(std::move(name), std::move(group));
        }
    }
}

void VCSoundBank::LoadGroup(std::string_view group) {
    if (VCSoundGroup* found = FindGroup(group)) found->LoadSounds(Repository());
}

int VCSoundBank::UnloadGroup(std::string_view group) {
    VCSoundGroup* found = FindGroup(group);
    if (!found) return 0;
    found->ReleaseSounds(Repository());
    return 1;
}

int VCSoundBank::Play(std::string_view group, std::string_view name) {
    VCSoundGroup* found = FindGroup(group);
    return found ? found->Play(name) : -1;
}

int VCSoundBank::PlayPlaylist(std::string_view group, float interval) {
    m_playlistRunning = true;
    m_playlistInterval = interval;
    m_playlistTimer = 0.0f;
    VCSoundGroup* found = FindGroup(group);
    return found ? found->PlayFirst() : -1;
}

int VCSoundBank::SetGroupVolume(std::string_view group, float volume) {
    VCSoundGroup* found = FindGroup(group);
    if (!found) return -1;
    found->SetVolume(volume);
    return 1;
}

void VCSoundBank::Update() { Update(FrameDeltaSeconds); }

void VCSoundBank::Update(float deltaSeconds) {
    if (!m_playlistRunning) return;
    m_playlistTimer += deltaSeconds;
    // With interval 1.0 and frame deltas of 0.6, the second frame reaches 1.2 and advances; the
    // timer restarts at 0, so the extra 0.2 is dropped.
    if (m_playlistTimer < m_playlistInterval) return;
    m_playlistTimer = 0.0f;
    for (auto& [name, group] : m_groups) {
        // Every playlist group advances on the shared timer, not only the group passed to
        // PlayPlaylist.
        if (group->IsPlaylist()) group->Advance();
    }
}

VCSoundGroup* VCSoundBank::FindGroup(std::string_view name) {
    auto it = m_groups.find(name);
    return it == m_groups.end() ? nullptr : it->second.get();
}

void VCSoundBank::Clear() { m_groups.clear(); }
