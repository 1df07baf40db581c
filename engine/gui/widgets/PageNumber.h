#pragma once
// The page-number widget: a page indicator between a previous and a next button.

#include <memory>

#include <pugixml.hpp>

#include "gui/widgets/GuiObject.h"
#include "gui/widgets/PageIndicator.h"

namespace VNT {
class VC_GUI_BUTTON5;
}

class VCGUI_PageNumber : public VNT::VC_GUI_OBJECT {
public:
    using PageChangeFunction = void (*)(void* userData);

    // Id from "ID"; dots from "FILE" (attribute or child); "DRAW_PAGINATION"; the first two
    // children of "BUTTONS" become the previous and the next button.
    explicit VCGUI_PageNumber(const pugi::xml_node& element);
    ~VCGUI_PageNumber() override;

    // Both buttons were read; a widget without them is not usable.
    bool HasButtons() const;

    VS_GUI_EVENT* Update() override;
    VS_GUI_EVENT* OnKeyUp() override;
    VS_GUI_EVENT* OnKeyDown() override;
    VS_GUI_EVENT* OnPointerMove() override;
    void Restore() override;
    void Release() override;
    void SetAlpha(float alpha) override;

    void SetPageCount(int32_t count);
    void SetCurrentPage(int32_t page);
    int32_t GetCurrentPage() const;
    int32_t GetPageCount() const;
    void SetPageChangeCallback(void* userData, PageChangeFunction function);
    // Next shows disabled on the last page, previous on the first; both re-check the hover.
    void UpdateButtons();

    VCPageIndicator& GetIndicator();
    VNT::VC_GUI_BUTTON5* GetPreviousButton() const;
    VNT::VC_GUI_BUTTON5* GetNextButton() const;
    bool GetDrawDots() const;

protected:
    void DrawWidget() override;

private:
    struct Inner;
    VS_GUI_EVENT* ToBoth(VS_GUI_EVENT* (VNT::VC_GUI_OBJECT::*dispatch)());
    void PageChanged();

    std::unique_ptr<Inner> m_inner;
};
