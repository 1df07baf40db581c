#pragma once
// A confirmation whose message (label 2) is a template filled with one text, such as a name.

#include <string>

#include "gui/windows/StockWindows.h"

class SG_WINDOW_CONFIRM_EX : public VCWindow_Confirm {
public:
    ~SG_WINDOW_CONFIRM_EX() override;

    // The message becomes the label's first text formatted with the argument; nothing without
    // label 2.
    void SetMessageArg(std::u16string text);

private:
    std::u16string m_template;
};
