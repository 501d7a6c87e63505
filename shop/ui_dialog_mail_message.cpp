/*
 * Runs the page of a single mail as a state machine. Show sends the read flag, and the reply picks
 * where UpdateSelect starts: None builds the page, ForceClose leaves. Clicks are read only in
 * Normal, so receiving, deleting and refusing first move m_SelectMode to a waiting mode, and their
 * callbacks move it on. The page, the footer buttons and the cloud calls share the mail kept in
 * m_Extra.m_HeaderInfo. Callbacks hold an engine handle to the dialog and test it, since the
 * dialog may be gone when they run.
 */
#include "shop/ui_dialog_mail_message.h"

#include <memory>

#include "cloud/connection.h"
#include "save/item/room_utility.h"
#include "ui/dialog_manager.h"

using QX::ZLDialog::UIDialogManager;

// ---- the page record ------------------------------------------------------------------------

void DialogMailMessageCollectData::StartCollect()
{
    // WaitReCollectData waits on this flag, so a completion left by an earlier collect must not
    // pass for the new one. Cleared before the base call, it also keeps a completion set during
    // that call.
    m_IsCompleted = false;
    DialogCollectDataBase::StartCollect();
}

// Completes in a single call, because the record is only copied from m_HeaderInfo, with the mail's
// body as the main message. m_HeaderInfo must therefore be filled before the collect runs.
bool DialogMailMessageCollectData::UpdateCollect()
{
    m_Info.m_HeaderInfo = m_HeaderInfo;
    m_Info.m_MainMessage = m_HeaderInfo.m_BodyMessage;
    m_IsCompleted = true;
    return true;
}

// ---- opening --------------------------------------------------------------------------------

void UIDialogMailMessage::SetParams(std::shared_ptr<DialogParams> params) { m_DialogParams = std::move(params); }

// Call SetParams first: the base gets the record kept there only now, once the mail is known, so
// that Show finds m_Extra filled.
void UIDialogMailMessage::SetParamsExtra(const DialogParamsExtra& extra)
{
    m_Extra = extra;
    UIDialogNormalYN::SetParams(m_DialogParams);
}

// The first call only starts the write and returns; the base Show then runs from whichever reply
// comes. m_OpenSent is set before sending, so a second call during the write goes straight to the
// base and sends nothing.
void UIDialogMailMessage::Show()
{
    if (m_OpenSent) {
        UIDialogNormalYN::Show();
        return;
    }
    m_OpenSent = true;
    if (auto* collect = GetComponent<DialogMailMessageCollectData>()) {
        collect->m_HeaderInfo = m_Extra.m_HeaderInfo;
    }
    // The read flag goes out on every opening, also of a mail read before;
    // the page shows once it is written.
    engine::Handle<UIDialogMailMessage> self(this);
    UIDialogMail::SendOpened(
        m_Extra.m_HeaderInfo,
        [self](const ConnectionResponse&) {
            if (self) {
                self->UIDialogNormalYN::Show();
                self->m_SelectMode = SelectMode::None;
            }
        },
        [self](const ConnectionResponse&) {
            if (self) {
                // A failed write still shows the dialog, but ForceClose makes the next
                // UpdateSelect close it without building the page or reading a button.
                self->m_OpenFailed = true;
                self->UIDialogNormalYN::Show();
                self->m_SelectMode = SelectMode::ForceClose;
            }
        });
}

// ---- the page -------------------------------------------------------------------------------

void UIDialogMailMessage::BuildPage()
{
    const auto& info = m_Extra.m_HeaderInfo;
    UIDialogMail* box = m_Extra.m_UIDialogMail.Get();
    // The icon depends on the kind and on the opened and received states, and the mail box
    // supplies it. If the box is gone, the image keeps the sprite it has.
    if (m_HeaderImage && box != nullptr) {
        m_HeaderImage->SetSprite(box->GetIconSprite(info.m_Kind, info.IsOpened(), info.IsReceived()));
    }
    if (m_HeaderText) {
        m_HeaderText->SetLabel(info.m_HeaderMessage);
    }
    if (m_MainText) {
        const auto* collect = GetComponent<DialogMailMessageCollectData>();
        m_MainText->SetLabel(collect != nullptr ? collect->m_Info.m_MainMessage : info.m_BodyMessage);
    }
    if (m_FromVeskText) {
        const bool vesk = info.m_Kind == DialogMailHeaderCollectData::Kind::Vesk ||
            info.m_Kind == DialogMailHeaderCollectData::Kind::VeskWithPresent;
        m_FromVeskText->GetSceneObject().SetActive(vesk);
        if (vesk) {
            m_FromVeskText->SetLabel(std::string("UI_OUTGAME_MAIL_FROM_VESK"));
        }
    }
    bool notice = false;
    if (info.IsWithPresent()) {
        // One call fills the remaining-days text and tells whether the present can still be taken;
        // Receive tests that answer again at the click. A mail without a present gets 0 days and
        // true.
        std::tie(m_RemainDays, m_CanReceive) = UIDialogMail::UpdateRemainDays(&info, m_PresentRemainText.Get());
        if (info.IsReceived()) {
            notice = true;
            if (m_NoticeText) {
                m_NoticeText->SetLabel(std::string("UI_OUTGAME_MAIL_RECEIVED"));
            }
        }
    } else {
        m_RemainDays = 0;
        m_CanReceive = true;
    }
    if (m_NoticeTop) {
        m_NoticeTop->SetActive(notice);
    }
}

void UIDialogMailMessage::SetFooterButtons()
{
    const auto& info = m_Extra.m_HeaderInfo;
    // No present or a present already taken gives Delete; a present still waiting gives Receive.
    // The label and m_ProcType come from the same test, so the click does what the button says.
    const bool deleteFirst = !info.IsWithPresent() || info.IsReceived();
    m_ProcType = deleteFirst ? ProcType::Delete : ProcType::Receive;
    if (m_ButtonInfos[0].m_Message) {
        m_ButtonInfos[0].m_Message->SetLabel(
            std::string(deleteFirst ? "UI_OUTGAME_MAIL_DELETE_BUTTON" : "UI_OUTGAME_COMMON_GET_BUTTON"));
    }
    if (m_ButtonInfos[1].m_Message) {
        m_ButtonInfos[1].m_Message->SetLabel(std::string("UI_OUTGAME_COMMON_CLOSE_BUTTON"));
    }
}

// ---- the steps ------------------------------------------------------------------------------

void UIDialogMailMessage::UpdateSelect()
{
    switch (m_SelectMode) {
    case SelectMode::None:
        BuildPage();
        SetFooterButtons();
        m_SelectMode = SelectMode::Normal;
        return;
    case SelectMode::Normal: {
        QX::ZLUI::TouchButton* first = m_ButtonInfos[0].m_TouchButton.Get();
        QX::ZLUI::TouchButton* second = m_ButtonInfos[1].m_TouchButton.Get();
        // Close is tested first, so if both buttons report a click in the same update, nothing is
        // received or deleted.
        if (second != nullptr && second->DidTouchClicked()) {
            SelectCancel();
        } else if (first != nullptr && first->DidTouchClicked()) {
            if (m_ProcType == ProcType::Receive) {
                Receive();
            } else if (m_ProcType == ProcType::Delete) {
                Delete();
            }
        }
        return;
    }
    case SelectMode::WaitReCollectData: {
        const auto* collect = GetComponent<DialogMailMessageCollectData>();
        // The page is built again from the fresh record before clicks are read. Without a collect
        // component there is nothing to wait for.
        if (collect == nullptr || collect->IsCompleteCollect()) {
            BuildPage();
            m_SelectMode = SelectMode::Normal;
        }
        return;
    }
    case SelectMode::ForceClose:
        // End is set before closing, so later updates fall to the default case and do not close
        // the window twice.
        m_SelectMode = SelectMode::End;
        CloseWindow();
        return;
    default: return;
    }
}

// Tells the player why the present is not given, then closes the mail. Without a mail box there is
// no dialog to wait for, so the callback is called directly; OtherDialog has to be set before
// that, or it would overwrite ForceClose.
void UIDialogMailMessage::Refuse(const std::string& title, const std::string& text)
{
    m_SelectMode = SelectMode::OtherDialog;
    engine::Handle<UIDialogMailMessage> self(this);
    auto closed = [self](UIDialogManager::ResultType) {
        if (self) {
            self->m_SelectMode = SelectMode::ForceClose;
        }
    };
    if (UIDialogMail* box = m_Extra.m_UIDialogMail.Get()) {
        box->CallOKDialog(title, text, closed);
        return;
    }
    closed(UIDialogManager::ResultType::Unknown);
}

void UIDialogMailMessage::Receive()
{
    const auto& info = m_Extra.m_HeaderInfo;
    // Judged again at the click: the mail may have expired while the page was open.
    const bool dateOk = info.IsReceived() || !info.IsWithPresent() || !UIDialogMail::IsExpired(info);
    if (!m_CanReceive || !dateOk) {
        Refuse("UI_OUTGAME_MAIL_EXPIRED_HEADER", "UI_OUTGAME_MAIL_EXPIRED_OVER");
        return;
    }
    if (!info.IsReceived()) {
        // The limits are checked before anything is sent, so one item over its limit holds back
        // the whole present: with three items and the second over, the third is not looked at and
        // no request goes out.
        for (const auto& item : info.m_ItemList) {
            if (RoomUtility::CheckLimitItem(item.Id, item.Num)) {
                Refuse("UI_OUTGAME_MAIL_OVER_HEADER", "UI_OUTGAME_MAIL_OVER_TEXT");
                return;
            }
        }
    }
    m_SelectMode = SelectMode::WaitReceived;
    if (UIDialogMail* box = m_Extra.m_UIDialogMail.Get()) {
        box->MakePreItemAddList(info);
    }
    engine::Handle<UIDialogMailMessage> self(this);
    UIDialogMail::SendReceived(
        info,
        [self](const ConnectionResponse&) {
            if (!self) {
                return;
            }
            UIDialogMail::Say("received mail " + std::to_string(self->m_Extra.m_HeaderInfo.m_Id) + ":" +
                              UIDialogMail::DescribeItems(self->m_Extra.m_HeaderInfo));
            // Runs once the box has finished with the items, or at once without a box.
            // StartCollect clears the completed flag before the mode starts waiting on it.
            auto after = [self] {
                if (!self) {
                    return;
                }
                self->SetFooterButtons();
                if (auto* collect = self->GetComponent<DialogMailMessageCollectData>()) {
                    collect->StartCollect();
                }
                self->m_SelectMode = SelectMode::WaitReCollectData;
            };
            if (UIDialogMail* box = self->m_Extra.m_UIDialogMail.Get()) {
                box->GetAllItemProc(self->m_Extra.m_HeaderInfo, after);
            } else {
                after();
            }
        },
        [self](const ConnectionResponse&) {
            if (self) {
                self->m_SelectMode = SelectMode::Normal;
            }
        });
}

void UIDialogMailMessage::Delete()
{
    m_SelectMode = SelectMode::OtherDialog;
    auto params = std::make_shared<UIDialogManager::DialogParams>();
    params->m_DialogTemplateName = "UIDialogTrellNormalYN";
    params->m_TitleMesKey = "UI_OUTGAME_MAIL_DELETE_CONFIRM_HEADER";
    params->m_MessageKey = "UI_OUTGAME_MAIL_DELETE_CONFIRM_TEXT";
    engine::Handle<UIDialogMailMessage> self(this);
    params->m_ClosedCallback = [self](UIDialogManager::ResultType result) {
        if (!self) {
            return;
        }
        // Any answer but Yes returns to the page with nothing sent. After Yes, only a successful
        // reply sets the Delete result; a failed one leaves the mail open to try again.
        if (result != UIDialogManager::ResultType::Yes) {
            self->m_SelectMode = SelectMode::Normal;
            return;
        }
        self->m_SelectMode = SelectMode::WaitDelete;
        UIDialogMail::SendDelete(
            self->m_Extra.m_HeaderInfo,
            [self](const ConnectionResponse&) {
                if (self) {
                    UIDialogMail::Say("deleted mail " + std::to_string(self->m_Extra.m_HeaderInfo.m_Id));
                    self->m_ResultType = ResultType::Delete;
                    self->m_SelectMode = SelectMode::ForceClose;
                }
            },
            [self](const ConnectionResponse&) {
                if (self) {
                    self->m_SelectMode = SelectMode::Normal;
                }
            });
    };
    UIDialogManager* manager = UIDialogManager::Instance();
    // With no confirmation dialog its closed callback cannot bring the mode back, so it is reset
    // here; otherwise the page would stay deaf to clicks.
    if (manager == nullptr || manager->CreateDialog(params) == nullptr) {
        m_SelectMode = SelectMode::Normal;
    }
}
