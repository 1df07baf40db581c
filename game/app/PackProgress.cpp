/*
 * Reads and writes a player's progress for each pack as XML. A pack record holds one level record
 * per element child, each with an open flag and a list of integer values. ScoreUpTo totals these
 * either as a plain sum or by bowling rules, where each level is a frame.
 */
#include "app/PackProgress.h"

#include "app/GameGlobals.h"
#include "core/StringUtils.h"

void gLevelInfo::LoadXml(const pugi::xml_node& element) {
    // is_open keeps its current value when the attribute is absent, and the values read are
    // appended to those the record already holds.
    if (pugi::xml_attribute open = element.attribute("is_open")) is_open = open.as_bool();
    for (pugi::xml_node node = element.child("progress"); node; node = node.next_sibling())
        if (node.type() == pugi::node_element) progress.push_back(StringToInt(node.attribute("val").value()));
}

void gLevelInfo::SaveXml(pugi::xml_node element) const {
    element.append_attribute("is_open").set_value(is_open ? "true" : "false");
    for (int32_t value : progress) element.append_child("progress").append_attribute("val").set_value(value);
}

void gcPackProgress::LoadXml(const pugi::xml_node& element) {
    name = element.attribute("name").value();
    last_level = StringToInt(element.attribute("last_level").value());
    // Every element child becomes a level whatever its name, while SaveXml always writes them as
    // "level".
    for (pugi::xml_node node : element.children()) {
        if (node.type() != pugi::node_element) continue;
        levels.emplace_back();
        levels.back().LoadXml(node);
    }
}

void gcPackProgress::SaveXml(pugi::xml_node element) const {
    element.append_attribute("name").set_value(name.c_str());
    element.append_attribute("last_level").set_value(IntToString(last_level).c_str());
    for (const gLevelInfo& level : levels) level.SaveXml(element.append_child("level"));
}

int32_t gLevelInfo::GetProgress(int32_t i) const {
    return i >= 0 && i < static_cast<int32_t>(progress.size()) ? progress[static_cast<size_t>(i)] : 0;
}

int64_t gLevelInfo::WideSum() const {
    int64_t sum = 0;
    for (int32_t value : progress) sum += value;
    return sum;
}

gLevelInfo* gcPackProgress::GetLevel(int32_t i) {
    return i >= 0 && i < static_cast<int32_t>(levels.size()) ? &levels[static_cast<size_t>(i)] : nullptr;
}

const gLevelInfo* gcPackProgress::GetLevel(int32_t i) const { return const_cast<gcPackProgress*>(this)->GetLevel(i); }

bool gcPackProgress::AnyLevelOpen() const {
    for (const gLevelInfo& level : levels)
        if (level.is_open) return true;
    return false;
}

void gcPackProgress::AddOpenLevel() {
    levels.emplace_back();
    levels.back().is_open = true;
}

void gcPackProgress::Reset() {
    levels.clear();
    AddOpenLevel();
}

int32_t gcPackProgress::ScoreUpTo(int32_t n) const {
    return ScoreUpTo(n, gcGameGlobals::GetEdition().GetBool("bowling"));
}

int32_t gcPackProgress::ScoreUpTo(int32_t n, bool bowling) const {
    if (levels.empty()) return 0;
    const size_t count = levels.size();
    // -1 and anything past the end (compared as unsigned) mean the last record.
    const size_t last = static_cast<uint32_t>(n) > count - 1 ? count - 1 : static_cast<size_t>(n);
    int64_t total = 0;
    for (size_t i = 0; i <= last; ++i) {
        const gLevelInfo& frame = levels[i];
        const int64_t sum = frame.WideSum();
        if (!bowling) {
            total += sum;
            continue;
        }
        // Under bowling rules a closed frame or one summing to zero adds nothing. A frame summing
        // exactly 10 earns a bonus: with two rolls it takes the next frame's first roll, and with
        // one roll it takes the next two rolls, reaching into the frame after when the next frame
        // has only one. For example, [10], [10], [3,4] totals 23 + 17 + 7 = 47.
        if (!frame.is_open || sum == 0) continue;
        total += sum;
        if (i + 1 >= count || sum != 10) continue;
        const gLevelInfo& next = levels[i + 1];
        if (frame.progress.size() == 2) {
            total += next.GetProgress(0);
        } else if (frame.progress.size() == 1) {
            if (next.progress.size() >= 2) {
                total += int64_t(next.GetProgress(0)) + next.GetProgress(1);
            } else {
                total += next.WideSum();
                if (i + 2 < count) total += levels[i + 2].GetProgress(0);
            }
        }
    }
    return ClampToInt32(total);
}
