#pragma once

#include <cstdint>
#include <vector>

#include "gui/animation/Base.h"
#include "gui/animation/BotGraveyard.h"

// Ordered, owning list of timed objects. Ticks them in descending priority, draws them back to
// front, forwards messages and deletes the ones that report they have finished.
//
// Passes are re-entrant: a handler may add to the list, remove or delete entries, or clear it
// while the list is ticking, drawing or sending. Entries leaving the list during a pass are
// deleted once the outermost pass is over.
class VCBotList {
public:
    enum FilterMode : uint8_t {
        FILTER_AT_MOST = 2,
        FILTER_EQUAL = 3,
        FILTER_ALWAYS = 4,
        FILTER_AT_LEAST = 5,
        FILTER_NOT_EQUAL = 6,
    };

    VCBotList() = default;
    ~VCBotList();
    VCBotList(const VCBotList&) = delete;
    VCBotList& operator=(const VCBotList&) = delete;

    void Add(VNT::VC_BASE* object);
    // Takes the object out without deleting it; clears its owner link.
    bool Remove(VNT::VC_BASE* object);
    // Takes the object out and deletes it (after the running pass, if any).
    bool Delete(VNT::VC_BASE* object);
    void Clear();

    void Tick();
    void Draw();
    int32_t Send(int32_t id, float x = 0.0f, float y = 0.0f, float z = 0.0f, void* data = nullptr,
                 const char* name = nullptr, const char* lastName = nullptr, int32_t idKey = 0);

    static bool ComparePriority(const VNT::VC_BASE* a, const VNT::VC_BASE* b);

    bool Empty() const { return m_objects.empty(); }
    size_t Size() const { return m_objects.size(); }
    VNT::VC_BASE* At(size_t index) const { return m_objects[index]; }
    bool Contains(const VNT::VC_BASE* object) const;

    uint8_t InversionCount() const { return m_inversions; }
    void SetFilterMode(uint8_t mode) { m_filterMode = mode; }
    void SetTickThreshold(uint8_t threshold) { m_tickThreshold = threshold; }
    void SetDrawThreshold(uint8_t threshold) { m_drawThreshold = threshold; }

private:
    // Position of a running pass; kept valid when entries are erased under it.
    struct Cursor {
        size_t index = 0;
        bool currentGone = false;  // the entry at index was erased while being visited
    };
    struct PassScope;

    bool Passes(uint8_t group, uint8_t threshold) const;
    void EraseAt(size_t index);
    void EndPass();

    VNT::VC_BASE* m_current = nullptr;
    uint8_t m_inversions = 0;
    VNT::VC_BASE* m_previous = nullptr;
    uint8_t m_tickThreshold = 1;
    uint8_t m_filterMode = FILTER_AT_LEAST;
    uint8_t m_drawThreshold = 1;
    std::vector<VNT::VC_BASE*> m_objects;

    std::vector<Cursor*> m_cursors;
    VCBotGraveyard m_graveyard;
};
