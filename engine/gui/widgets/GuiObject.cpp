/*
 * Forms the base of a widget tree in which each object owns its transform, its callbacks and its
 * children, whose transforms are parented to its own. Input walks go down the tree in child order,
 * and the first child to report an event ends the walk. The object's own handler runs only when no
 * child reported. Events of capturing kinds mark the reporter's parent as captured and clear
 * capture in the sibling subtrees. Restore, release, draw, alpha, visibility, enabled and capture
 * calls each recurse over the whole subtree.
 */
#include "gui/widgets/GuiObject.h"

#include "core/Callback.h"
#include "core/Input.h"

namespace VNT {

// The id lives in the event this object reports, so each event it returns carries its id.
VC_GUI_OBJECT::VC_GUI_OBJECT(int32_t id) : m_transform(new VS_TRANSFORM3()) { m_event.id = id; }

VC_GUI_OBJECT::~VC_GUI_OBJECT() {
    // Children first: their transforms are parented to ours.
    std::vector<VC_GUI_OBJECT*> children;
    // The list is emptied before the deletes, so m_children never holds a freed pointer while the
    // children are destroyed.
    children.swap(m_children);
    for (VC_GUI_OBJECT* child : children) delete child;
    delete m_enter;
    delete m_leave;
    delete m_press;
    delete m_click;
    delete m_transform;
}

void VC_GUI_OBJECT::SetPosition(float x, float y, float z) { m_transform->SetPosition(x, y, z); }

void VC_GUI_OBJECT::SetEnabled(bool flag) {
    m_enabled = flag;
    for (VC_GUI_OBJECT* child : m_children) child->SetEnabled(flag);
}

void VC_GUI_OBJECT::Draw() {
    if (m_visible) DrawWidget();
}

void VC_GUI_OBJECT::ApplyStoredState() {
    // Re-applies an alpha set through SetAlphaTree; RestoreTree calls this after Restore.
    if (m_alphaSet) SetAlpha(m_alpha);
}

void VC_GUI_OBJECT::AddChild(VC_GUI_OBJECT* child) {
    if (!child || child == this) return;
    child->m_parent = this;
    child->m_transform->parent = m_transform;
    // The child takes this object's owner.
    child->m_owner = m_owner;
    m_children.push_back(child);
}

bool VC_GUI_OBJECT::TakesCapture(int32_t kind) {
    return kind == GUI_EVENT_RESERVED || kind == GUI_EVENT_PRESS || kind == GUI_EVENT_CLICK || kind == GUI_EVENT_FOCUS;
}

VS_GUI_EVENT* VC_GUI_OBJECT::Dispatch(Walk walk) {
    // A disabled object stops the walk for its whole subtree.
    if (!m_enabled) return nullptr;
    if (walk == Walk::PointerMove && AppInput) {
        const VS_POINTi mouse = AppInput->GetMousePosition();
        // Cached on every enabled object the walk reaches, so OnPointerMove handlers can read it.
        m_pointerX = static_cast<float>(mouse.x);
        m_pointerY = static_cast<float>(mouse.y);
    }
    for (size_t i = 0; i < m_children.size(); ++i) {
        VC_GUI_OBJECT* child = m_children[i];
        VS_GUI_EVENT* event = nullptr;
        switch (walk) {
            case Walk::KeyDown:
                event = child->DispatchKeyDown();
                break;
            case Walk::KeyUp:
                event = child->DispatchKeyUp();
                break;
            case Walk::PointerMove:
                event = child->DispatchPointerMove();
                break;
        }
        if (!event) continue;
        // ENTER and LEAVE pass up without touching capture. Press, click, focus and the reserved
        // kind clear capture on all the other children.
        if (TakesCapture(event->kind)) {
            m_captured = true;
            for (VC_GUI_OBJECT* other : m_children) {
                if (other == child) continue;
                other->SetCapturedTree(false);
            }
        }
        // Later children are not visited once one has reported.
        return event;
    }
    switch (walk) {
        case Walk::KeyDown:
            return OnKeyDown();
        case Walk::KeyUp:
            return OnKeyUp();
        case Walk::PointerMove:
            return OnPointerMove();
    }
    return nullptr;
}

VS_GUI_EVENT* VC_GUI_OBJECT::DispatchKeyDown() { return Dispatch(Walk::KeyDown); }
VS_GUI_EVENT* VC_GUI_OBJECT::DispatchKeyUp() { return Dispatch(Walk::KeyUp); }
VS_GUI_EVENT* VC_GUI_OBJECT::DispatchPointerMove() { return Dispatch(Walk::PointerMove); }

VS_GUI_EVENT* VC_GUI_OBJECT::DispatchUpdate() {
    if (!m_enabled) return nullptr;
    for (size_t i = 0; i < m_children.size(); ++i) {
        VS_GUI_EVENT* event = m_children[i]->DispatchUpdate();
        if (!event) continue;
        if (TakesCapture(event->kind)) {
            m_captured = true;
            // Only the children before the reporting one lose their capture.
            for (size_t j = 0; j < i && j < m_children.size(); ++j) m_children[j]->SetCapturedTree(false);
        }
        return event;
    }
    // The object's own Update runs only when no child reported this frame.
    return Update();
}

void VC_GUI_OBJECT::DrawTree() {
    if (!m_visible) return;
    // A parent draws before its children, and an invisible object skips its whole subtree.
    DrawWidget();
    for (VC_GUI_OBJECT* child : m_children) child->DrawTree();
}

void VC_GUI_OBJECT::RestoreTree() {
    Restore();
    m_built = true;
    // m_built is set before the stored alpha is re-applied, and children restore after the parent.
    ApplyStoredState();
    for (VC_GUI_OBJECT* child : m_children) child->RestoreTree();
}

void VC_GUI_OBJECT::ReleaseTree() {
    Release();
    for (VC_GUI_OBJECT* child : m_children) child->ReleaseTree();
}

void VC_GUI_OBJECT::SetAlphaTree(float alpha) {
    m_alpha = alpha;
    m_alphaSet = true;
    for (VC_GUI_OBJECT* child : m_children) child->SetAlphaTree(alpha);
    // Children get the alpha before this object's own SetAlpha runs.
    SetAlpha(alpha);
}

void VC_GUI_OBJECT::SetVisible(bool flag) {
    m_visible = flag;
    for (VC_GUI_OBJECT* child : m_children) child->SetVisible(flag);
}

void VC_GUI_OBJECT::SetCapturedTree(bool flag) {
    m_captured = flag;
    for (VC_GUI_OBJECT* child : m_children) child->SetCapturedTree(flag);
}

VC_GUI_OBJECT* VC_GUI_OBJECT::FindById(int32_t id) {
    // Searches depth first in child order; this object's own id is not checked.
    for (VC_GUI_OBJECT* child : m_children) {
        if (child->m_event.id == id) return child;
        if (VC_GUI_OBJECT* found = child->FindById(id)) return found;
    }
    return nullptr;
}

void VC_GUI_OBJECT::SetEnterCallback(VCCallback* callback) { VCCallback::Assign(m_enter, callback); }
void VC_GUI_OBJECT::SetLeaveCallback(VCCallback* callback) { VCCallback::Assign(m_leave, callback); }
void VC_GUI_OBJECT::SetPressCallback(VCCallback* callback) { VCCallback::Assign(m_press, callback); }
void VC_GUI_OBJECT::SetClickCallback(VCCallback* callback) { VCCallback::Assign(m_click, callback); }

int32_t VC_GUI_OBJECT::Fire(VCCallback* callback, void* argument) { return VCCallback::Invoke(callback, argument); }

}  // namespace VNT
