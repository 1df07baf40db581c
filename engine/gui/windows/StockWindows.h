#pragma once
// The engine's ready-made windows: a window without behaviour, a text-entry popup with live
// validation and a yes/no popup that reports its answer through callbacks. Their look comes from
// their descriptions; the code fixes only the control ids.

#include <cstdint>
#include <string>

#include "gui/windows/Window.h"

namespace VNT {
class VC_GUI_BUTTON5;
class VC_GUI_LINEBOX;
class VC_GUI_WLABEL;
}  // namespace VNT

class VCWindow_Simple : public VCWindow {
public:
    void OnControlClick(int32_t) override {}
};

class VCWindow_Editbox : public VCWindow {
public:
    using DoneFunction = void (*)(void* user, bool ok, const std::u16string& text);
    using ValidatorFunction = bool (*)(void* user, const std::u16string& text);

    enum : int32_t { ID_LINEBOX = 2, ID_OK = 3, ID_CANCEL = 4, ID_ERROR_LABEL = 5 };
    // The characters a name may not contain.
    static constexpr const char16_t* kForbiddenChars = u" \\*/.-+=_?&^!@#$%(){}[]|><,`~;:";

    ~VCWindow_Editbox() override;

    VS_KEY_RESULT OnKeyUp(uint32_t key) override;
    void OnGuiLoaded(const pugi::xml_node& gui) override;
    void OnLoadSettings(const pugi::xml_node& settings) override;
    void OnShowBegin() override;
    void OnShown() override;
    void OnControlClick(int32_t controlId) override;

    void SetValidator(void* user, ValidatorFunction function) {
        m_validatorUser = user;
        m_validator = function;
    }
    void SetOnDone(void* user, DoneFunction function) {
        m_doneUser = user;
        m_onDone = function;
    }
    // 0 without a line box, else 1.
    int32_t SetMaxLength(uint32_t count);
    // The line box's text, or an empty text without one.
    std::u16string GetText() const;

    VNT::VC_GUI_LINEBOX* GetLineBox() const { return m_lineBox; }
    VNT::VC_GUI_BUTTON5* GetOkButton() const { return m_okButton; }
    VNT::VC_GUI_BUTTON5* GetCancelButton() const { return m_cancelButton; }
    VNT::VC_GUI_WLABEL* GetErrorLabel() const { return m_errorLabel; }
    VS_COLOR GetTextColor() const { return m_textColor; }
    VS_COLOR GetErrorColor() const { return m_errorColor; }

protected:
    void UpdateOkState(bool valid);

    VNT::VC_GUI_LINEBOX* m_lineBox = nullptr;
    VNT::VC_GUI_BUTTON5* m_okButton = nullptr;
    VNT::VC_GUI_BUTTON5* m_cancelButton = nullptr;
    VNT::VC_GUI_WLABEL* m_errorLabel = nullptr;
    VS_COLOR m_textColor{255, 255, 255, 255};
    VS_COLOR m_errorColor{255, 255, 0, 0};
    void* m_doneUser = nullptr;
    DoneFunction m_onDone = nullptr;
    void* m_validatorUser = nullptr;
    ValidatorFunction m_validator = nullptr;
};

class VCWindow_Confirm : public VCWindow {
public:
    using AnswerFunction = void (*)(void* user, int32_t answer);

    static constexpr const char* kTypeName = "G_WINDOW_CONFIRM";
    enum : int32_t { ID_MESSAGE = 2, ID_YES = 3, ID_NO = 4, ID_CLOSE = 5 };

    ~VCWindow_Confirm() override;

    void OnGuiLoaded(const pugi::xml_node& gui) override;
    void OnControlClick(int32_t controlId) override;

    // 1 yes, 0 no or closed.
    void SetAnswerCallback(void* user, AnswerFunction function) {
        m_answerUser = user;
        m_answer = function;
    }
    // 1 yes, -1 no, 0 closed.
    void SetResultCallback(void* user, AnswerFunction function) {
        m_resultUser = user;
        m_result = function;
    }
    VNT::VC_GUI_WLABEL* GetMessageLabel() const { return m_messageLabel; }

protected:
    void* m_answerUser = nullptr;
    AnswerFunction m_answer = nullptr;
    void* m_resultUser = nullptr;
    AnswerFunction m_result = nullptr;
    VNT::VC_GUI_WLABEL* m_messageLabel = nullptr;
};

// The registry's creator for "G_WINDOW_CONFIRM".
VCWindow* NewWindowConfirm();
