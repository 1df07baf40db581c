#pragma once
// "help": pages of help text with previous and next buttons and a page-number widget, opened from
// the main menu and from the options. "credits": a plain window closed by its button 1.

#include <cstdint>

#include "gui/windows/Window.h"

class VCPages;

class SG_WINDOW_HELP : public VCWindow {
public:
    enum : int32_t { ID_CLOSE = 2, ID_PREV = 3, ID_NEXT = 4 };

    SG_WINDOW_HELP();
    ~SG_WINDOW_HELP() override;

    void OnLoadXml(const pugi::xml_node& window) override;
    void OnGuiLoaded(const pugi::xml_node& gui) override;
    void OnControlClick(int32_t controlId) override;

    VCPages* GetPages() const { return m_pages; }

private:
    VCPages* m_pages = nullptr;  // owned by the children list once loaded
    bool m_pagesAreChild = false;
    int32_t m_pageNumberId = -1;
};

class SG_WINDOW_CREDITS : public VCWindow {
public:
    void OnControlClick(int32_t controlId) override;
};
