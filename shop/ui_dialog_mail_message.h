#pragma once
// The mail message dialog "UIDialogMailMessage": one mail opened from a
// plate of the mail box. Opening it marks the mail read on the cloud (also
// when it was read before); its first button receives the present still to
// receive or deletes the mail after a confirmation; its second closes it.
// It closes with Delete after a delete, so the box drops the mail.
//
// Opened by the box's plate: CreateDialog, then SetParamsExtra on the
// created dialog at once (that shows it). Main thread only; one write at a
// time.
#include <string>

#include "platform/engine/component.h"
#include "shop/ui_dialog_mail.h"

class DialogMailMessageCollectData : public QX::ZLDialog::DialogCollectDataBase {
public:
    struct Info {
        DialogMailHeaderCollectData::Info m_HeaderInfo;
        std::string m_MainMessage;
    };

    DialogMailHeaderCollectData::Info m_HeaderInfo;
    bool m_IsCompleted = false;
    Info m_Info;

    void StartCollect() override;
    bool IsCompleteCollect() const override { return m_IsCompleted; }

protected:
    bool UpdateCollect() override;
};

class UIDialogMailMessage : public QX::ZLDialog::UIDialogNormalYN {
public:
    enum class SelectMode {
        None = 0,
        Normal = 1,
        WaitDelete = 2,
        WaitReceived = 3,
        WaitReCollectData = 4,
        OtherDialog = 5,
        ForceClose = 6,
        End = 7
    };
    enum class ProcType {
        Unknown = 0,
        Delete = 1,
        Receive = 2
    };
    struct DialogParamsExtra {
        DialogMailHeaderCollectData::Info m_HeaderInfo;
        engine::Handle<UIDialogMail> m_UIDialogMail;
    };

    // ---- set on the template ---------------------------------------------------------
    engine::Handle<engine::ui::Image> m_HeaderImage;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_HeaderText;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_MainText;
    engine::Handle<engine::SceneObject> m_NoticeTop;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_NoticeText;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_PresentRemainText;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_FromVeskText;

    // Only keeps the record; SetParamsExtra shows the dialog.
    void SetParams(std::shared_ptr<DialogParams> params) override;
    void SetParamsExtra(const DialogParamsExtra& extra);
    void Show() override;

    SelectMode GetSelectMode() const { return m_SelectMode; }
    ProcType GetProcType() const { return m_ProcType; }
    const DialogMailHeaderCollectData::Info& HeaderInfo() const { return m_Extra.m_HeaderInfo; }

protected:
    void UpdateSelect() override;

private:
    void BuildPage();
    void SetFooterButtons();
    void Receive();
    void Delete();
    void Refuse(const std::string& title, const std::string& text);

    DialogParamsExtra m_Extra;
    SelectMode m_SelectMode = SelectMode::None;
    ProcType m_ProcType = ProcType::Unknown;
    int m_RemainDays = -1;
    bool m_CanReceive = false;
    // The read flag's write: sent, and how it ended.
    bool m_OpenSent = false;
    bool m_OpenFailed = false;
};
