/*
 * Implements the owning list: Tick, Draw and Send each walk m_objects with a stack Cursor that
 * PassScope registers. On construction PassScope enters a graveyard pass; on destruction it
 * unregisters the cursor, leaves the pass and drains the graveyard. EraseAt keeps every registered
 * cursor on the same next entry, so handlers may remove entries mid-pass. Delete and finished
 * ticks hand objects to the graveyard, so they are freed only once the outermost pass ends.
 * m_current and m_previous are nulled whenever their object leaves the list or is freed.
 */
#include "gui/animation/BotList.h"

#include <algorithm>

struct VCBotList::PassScope {
    VCBotList& list;
    Cursor& cursor;
    PassScope(VCBotList& l, Cursor& c) : list(l), cursor(c) {
        list.m_graveyard.EnterPass();
        list.m_cursors.push_back(&cursor);
    }
    ~PassScope() {
        auto it = std::find(list.m_cursors.begin(), list.m_cursors.end(), &cursor);
        if (it != list.m_cursors.end()) list.m_cursors.erase(it);
        list.m_graveyard.LeavePass();
        // Draining happens only once no pass is running; its hook nulls m_current and m_previous
        // before each object is deleted.
        list.EndPass();
    }
};

// No pass can be running here, so entries are deleted directly instead of going through the
// graveyard.
VCBotList::~VCBotList() {
    for (VNT::VC_BASE* object : m_objects) delete object;
    m_objects.clear();
}

void VCBotList::Add(VNT::VC_BASE* object) {
    if (!object) return;
    object->owner = this;
    m_objects.push_back(object);
}

bool VCBotList::Contains(const VNT::VC_BASE* object) const {
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

void VCBotList::EraseAt(size_t index) {
    // An entry out of the list may be destroyed by whoever took it: forget it as the current one.
    if (m_objects[index] == m_current) m_current = nullptr;
    if (m_objects[index] == m_previous) m_previous = nullptr;
    m_objects.erase(m_objects.begin() + static_cast<std::ptrdiff_t>(index));
    for (Cursor* cursor : m_cursors) {
        // Example: a cursor at 3 moves to 2 when entry 1 is erased, so the same entry comes next;
        // erasing entry 3 leaves the index on its successor and marks currentGone, so the pass
        // does not step past it.
        if (index < cursor->index)
            --cursor->index;
        else if (index == cursor->index)
            cursor->currentGone = true;
    }
}

void VCBotList::EndPass() {
    m_graveyard.Drain([this](VNT::VC_BASE* object) {
        if (m_current == object) m_current = nullptr;
        if (m_previous == object) m_previous = nullptr;
    });
}

bool VCBotList::Remove(VNT::VC_BASE* object) {
    auto it = std::find(m_objects.begin(), m_objects.end(), object);
    if (it == m_objects.end()) return false;
    EraseAt(static_cast<size_t>(it - m_objects.begin()));
    // Unlike Delete, Remove hands the object back unowned and alive.
    object->owner = nullptr;
    return true;
}

bool VCBotList::Delete(VNT::VC_BASE* object) {
    auto it = std::find(m_objects.begin(), m_objects.end(), object);
    if (it == m_objects.end()) return false;
    EraseAt(static_cast<size_t>(it - m_objects.begin()));
    m_graveyard.Dispose(object);
    return true;
}

void VCBotList::Clear() {
    std::vector<VNT::VC_BASE*> objects;
    objects.swap(m_objects);
    // Index 0 with currentGone set makes a running pass see an empty list and end without
    // stepping.
    for (Cursor* cursor : m_cursors) {
        cursor->index = 0;
        cursor->currentGone = true;
    }
    const bool inPass = m_graveyard.InPass();
    for (VNT::VC_BASE* object : objects) m_graveyard.Dispose(object);
    // Inside a pass the disposed objects are still alive, so m_current and m_previous are left for
    // the drain in EndPass to clear.
    if (inPass) return;
    m_current = nullptr;
    m_previous = nullptr;
}

bool VCBotList::Passes(uint8_t group, uint8_t threshold) const {
    switch (m_filterMode) {
        case FILTER_AT_MOST:
            return group <= threshold;
        case FILTER_EQUAL:
            return group == threshold;
        case FILTER_AT_LEAST:
            return group >= threshold;
        case FILTER_NOT_EQUAL:
            return group != threshold;
        // Any other mode, FILTER_ALWAYS included, lets every group through.
        default:
            return true;
    }
}

bool VCBotList::ComparePriority(const VNT::VC_BASE* a, const VNT::VC_BASE* b) {
    // A null entry never compares higher, and the sort puts higher priorities first.
    return a && b && a->priority > b->priority;
}

void VCBotList::Tick() {
    if (m_objects.empty()) return;
    Cursor cursor;
    PassScope scope(*this, cursor);
    m_current = nullptr;
    while (cursor.index < m_objects.size()) {
        VNT::VC_BASE* object = m_objects[cursor.index];
        // On the first step m_previous is the object itself; a priority above the entry ticked
        // just before counts as an inversion, capped at 255.
        m_previous = m_current ? m_current : object;
        m_current = object;
        if (object->priority > m_previous->priority && m_inversions < 0xFF) ++m_inversions;

        if (!Passes(object->tickGroup, m_tickThreshold)) {
            ++cursor.index;
            continue;
        }
        cursor.currentGone = false;
        const int32_t result = object->Message(VNT::MSG_TICK);
        if (result == VNT::MSG_RESULT_FINISHED) {
            // An entry already taken out by its own handler is no longer ours to delete.
            if (!cursor.currentGone) {
                // The index is not advanced: EraseAt marked the entry gone and its successor now
                // sits at the same index.
                EraseAt(cursor.index);
                m_graveyard.Dispose(object);
            }
            m_current = nullptr;
            continue;
        }
        // STOP ends the pass at once and also skips the re-sort below.
        if (result == VNT::MSG_RESULT_STOP) return;
        if (!cursor.currentGone) ++cursor.index;
    }
    // Depth is 1 only in the outermost pass, so a nested pass never reorders entries under an
    // outer cursor.
    if (m_inversions >= 1 && m_graveyard.Depth() == 1) {
        std::sort(m_objects.begin(), m_objects.end(), &VCBotList::ComparePriority);
        m_inversions = 0;
    }
}

void VCBotList::Draw() {
    if (m_objects.empty()) return;
    Cursor cursor;
    // Walking from the end draws the lower-priority entries, which sort later, first.
    cursor.index = m_objects.size();
    PassScope scope(*this, cursor);
    while (cursor.index > 0) {
        --cursor.index;
        // Skips an index left past the end after handlers shrank the list.
        if (cursor.index >= m_objects.size()) continue;
        VNT::VC_BASE* object = m_objects[cursor.index];
        if (!Passes(object->drawGroup, m_drawThreshold)) continue;
        cursor.currentGone = false;
        if (object->Message(VNT::MSG_DRAW) == VNT::MSG_RESULT_STOP) return;
    }
}

int32_t VCBotList::Send(int32_t id, float x, float y, float z, void* data, const char* name, const char* lastName,
                        int32_t idKey) {
    int32_t result = 0;
    if (m_objects.empty()) return result;
    Cursor cursor;
    PassScope scope(*this, cursor);
    while (cursor.index < m_objects.size()) {
        VNT::VC_BASE* object = m_objects[cursor.index];
        cursor.currentGone = false;
        // A null name or lastName, or an idKey of 0, disables that filter; the result is the
        // return of the last matching handler.
        const bool match = (!name || object->name == name) && (!lastName || object->lastName == lastName) &&
                           (idKey == 0 || object->idKey == idKey);
        if (match) result = object->Message(id, x, y, z, data);
        if (!cursor.currentGone) ++cursor.index;
    }
    return result;
}
