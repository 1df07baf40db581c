#pragma once

#include <cstdint>
#include <vector>

#include "core/ValueTypes.h"

class VCCallback;
struct VS_TEXTUREINFO;

// The record a widget handler hands back: who reported, and what happened.
struct VS_GUI_EVENT {
    int32_t id = 0;
    int32_t kind = 0;
};

enum : int32_t {
    GUI_EVENT_NONE = 0,
    GUI_EVENT_RESERVED = 2,
    GUI_EVENT_ENTER = 3,
    GUI_EVENT_LEAVE = 4,
    GUI_EVENT_PRESS = 7,
    GUI_EVENT_CLICK = 8,
    GUI_EVENT_DRAG = 9,
    GUI_EVENT_CHANGE = 10,
    GUI_EVENT_FOCUS = 11,
};

namespace VNT {

// Base of every widget: identity, place in the widget tree, transform, visibility, enabled state,
// pointer capture and four optional closures (all owned).
//
// Drawing goes through Draw, which respects the widget's own visible flag and then calls the
// subclass's DrawWidget. Setters that need built resources (quads, fonts, hit areas) store their
// state when called before the first Restore; RestoreTree applies it through ApplyStoredState.
class VC_GUI_OBJECT {
public:
    explicit VC_GUI_OBJECT(int32_t id = 0);
    virtual ~VC_GUI_OBJECT();
    VC_GUI_OBJECT(const VC_GUI_OBJECT&) = delete;
    VC_GUI_OBJECT& operator=(const VC_GUI_OBJECT&) = delete;

    // Own handlers (children are offered events first by the Dispatch walks).
    virtual VS_GUI_EVENT* Update() { return nullptr; }
    virtual VS_GUI_EVENT* OnKeyUp() { return nullptr; }
    virtual VS_GUI_EVENT* OnKeyDown() { return nullptr; }
    virtual VS_GUI_EVENT* OnPointerMove() { return nullptr; }

    virtual float GetWidth() const { return 0.0f; }
    virtual float GetHeight() const { return 0.0f; }
    virtual VS_TEXTUREINFO* GetTexture() { return nullptr; }
    // Every texture the widget draws with (its children's not included).
    virtual void CollectTextures(std::vector<VS_TEXTUREINFO*>& out) {
        if (VS_TEXTUREINFO* t = GetTexture()) out.push_back(t);
    }
    virtual void SetPosition(float x, float y, float z);
    virtual void SetSize(int32_t width, int32_t height) {}
    // Stores the flag and passes it down to every child through this same operation.
    virtual void SetEnabled(bool flag);
    virtual void Restore() {}
    virtual void Release() {}
    virtual void SetAlpha(float alpha) {}

    // Draws this widget alone, only while it is visible.
    void Draw();

    void AddChild(VC_GUI_OBJECT* child);

    VS_GUI_EVENT* DispatchUpdate();
    VS_GUI_EVENT* DispatchKeyDown();
    VS_GUI_EVENT* DispatchKeyUp();
    VS_GUI_EVENT* DispatchPointerMove();

    void DrawTree();
    void RestoreTree();
    void ReleaseTree();
    void SetAlphaTree(float alpha);
    void SetVisible(bool flag);
    void SetCapturedTree(bool flag);
    VC_GUI_OBJECT* FindById(int32_t id);

    // Closures are owned: setting one deletes the previous one.
    void SetEnterCallback(VCCallback* callback);
    void SetLeaveCallback(VCCallback* callback);
    void SetPressCallback(VCCallback* callback);
    void SetClickCallback(VCCallback* callback);
    VCCallback* GetEnterCallback() const { return m_enter; }
    VCCallback* GetLeaveCallback() const { return m_leave; }
    VCCallback* GetPressCallback() const { return m_press; }
    VCCallback* GetClickCallback() const { return m_click; }

    int32_t GetId() const { return m_event.id; }
    VS_GUI_EVENT& GetEvent() { return m_event; }
    int32_t GetType() const { return m_type; }
    bool IsVisible() const { return m_visible; }
    bool IsEnabled() const { return m_enabled; }
    bool IsCaptured() const { return m_captured; }
    void SetCaptured(bool flag) { m_captured = flag; }
    float GetAlpha() const { return m_alpha; }
    bool IsBuilt() const { return m_built; }
    VS_TRANSFORM3* GetTransform() const { return m_transform; }
    VC_GUI_OBJECT* GetParent() const { return m_parent; }
    void* GetOwner() const { return m_owner; }
    void SetOwner(void* owner) { m_owner = owner; }
    const std::vector<VC_GUI_OBJECT*>& GetChildren() const { return m_children; }
    VS_POINTf GetPointer() const { return VS_POINTf(m_pointerX, m_pointerY); }

protected:
    // The widget's own picture; called by Draw only while visible.
    virtual void DrawWidget() {}
    // Runs after every Restore: re-applies state that setters stored while nothing was built.
    virtual void ApplyStoredState();

    // Fires a closure with the given argument (the closure's user data when null).
    static int32_t Fire(VCCallback* callback, void* argument);

    VS_GUI_EVENT m_event;
    void* m_owner = nullptr;
    VC_GUI_OBJECT* m_parent = nullptr;
    std::vector<VC_GUI_OBJECT*> m_children;
    VCCallback* m_enter = nullptr;
    VCCallback* m_leave = nullptr;
    VCCallback* m_press = nullptr;
    VCCallback* m_click = nullptr;
    int32_t m_type = 0;
    bool m_visible = true;
    bool m_enabled = true;
    bool m_captured = false;
    VS_TRANSFORM3* m_transform;
    float m_pointerX = 0.0f;
    float m_pointerY = 0.0f;
    float m_alpha = 1.0f;
    bool m_alphaSet = false;  // SetAlphaTree was called at least once
    bool m_built = false;     // Restore has run at least once

private:
    enum class Walk { KeyDown, KeyUp, PointerMove };
    VS_GUI_EVENT* Dispatch(Walk walk);
    static bool TakesCapture(int32_t kind);
};

}  // namespace VNT
