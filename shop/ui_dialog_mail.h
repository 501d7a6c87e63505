#pragma once
// The mail box "UIDialogMail": the player's mails as a column of plates,
// newest delivery first, each opening the mail message dialog; a
// receive-all button claims every present that can still be claimed.
//
// Sections:
//   1. DialogMailHeaderCollectData: one header record per mail, and the list
//   2. DialogMailHeaderPlate: one plate
//   3. UIDialogMail: the box
//
// The box reads only the mail table the login chain filled
// (MailManager::GetAllMail); each read, receive and delete is a gated status
// write of the connection, which grants a present in that same write, and
// the local save is written after every successful one. Expiry is judged by
// the game clock (the server's time), never by the device's own clock, so a
// player who moves the phone's clock neither revives nor loses a mail.
//
// Main thread only; at most one write of the box runs at a time.
//
// Typical use (the home screen's mail button):
//   params->m_DialogTemplateName = "UIDialogMail";
//   UIDialogManager::Instance()->CreateDialog(params);   // closes with Yes
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "cloud/content_records.h"
#include "platform/animation/animator.h"
#include "platform/engine/component.h"
#include "platform/engine/scene_object.h"
#include "platform/os/date_time.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_rect.h"
#include "ui/dialog_base.h"
#include "ui/dialog_standard.h"
#include "ui/localize_text.h"

struct ConnectionResponse;
class UIDialogMail;

// ---------------------------------------------------------------------------
// 1. DialogMailHeaderCollectData
// ---------------------------------------------------------------------------

class DialogMailHeaderCollectData : public QX::ZLDialog::DialogCollectDataBase {
public:
    enum class Kind {
        System = 0,
        SystemWithPresent = 1,
        Vesk = 2,
        VeskWithPresent = 3
    };
    struct IdAndNum {
        int Id = 0;
        int Num = 0;
    };
    // One mail as the box and the message dialog show it. Read and received
    // are asked of the player's mail state each time.
    struct Info {
        int m_Id = 0;
        Kind m_Kind = Kind::System;
        // The texts of language key 0, whatever the device language.
        std::string m_HeaderMessage;
        std::string m_BodyMessage;
        bool m_IsLimited = false;
        // The expiry (kind Utc); set only when m_IsLimited.
        os::DateTime m_LimitDate;
        MailData::Data m_Data;
        std::vector<IdAndNum> m_ItemList;

        bool IsOpened() const;
        bool IsReceived() const;
        bool IsWithPresent() const { return m_Kind == Kind::SystemWithPresent || m_Kind == Kind::VeskWithPresent; }
    };

    std::vector<Info> m_InfoList;
    bool m_IsCompleted = false;

    // The kind of a mail category (1 to 4; any other is System).
    static Kind KindOf(int category);
    static Info MakeInfo(const MailData::Data& mail);
    // Every held mail not deleted, the later delivery first, equal times by
    // the lower id.
    static std::vector<Info> CollectList();

    void StartCollect() override;
    bool IsCompleteCollect() const override { return m_IsCompleted; }
    void RemoveInfo(const Info& info);

    static bool IsOpenedMail(int id);
    static bool IsReceivedMail(int id);
    static bool IsDeletedMail(int id);

protected:
    bool UpdateCollect() override;
};

// ---------------------------------------------------------------------------
// 2. DialogMailHeaderPlate
// ---------------------------------------------------------------------------

class DialogMailHeaderPlate : public engine::Component {
public:
    enum class Mode {
        None = 0,
        Normal = 1,
        CallShowMessage = 2,
        ShowMessage = 3,
        OtherDialog = 4,
        End = 5
    };

    engine::Handle<engine::ui::Image> m_IconImage;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_MessageText;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_RemainDateText;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_FromVeskText;
    QX::ZLDialog::UIDialogBase::ButtonInfo m_ButtonInfo;

    void Setup(UIDialogMail* box, const DialogMailHeaderCollectData::Info& info);
    const DialogMailHeaderCollectData::Info& GetInfo() const { return m_Info; }
    Mode GetMode() const { return m_Mode; }
    int RemainDays() const { return m_RemainDays; }
    bool CanReceive() const { return m_CanReceive; }

protected:
    void OnUpdate() override;

private:
    void OpenMessage();

    engine::Handle<UIDialogMail> m_UIDialogMail;
    DialogMailHeaderCollectData::Info m_Info;
    Mode m_Mode = Mode::None;
    int m_RemainDays = -1;
    bool m_CanReceive = false;
};

// ---------------------------------------------------------------------------
// 3. UIDialogMail
// ---------------------------------------------------------------------------

class UIDialogMail : public QX::ZLDialog::UIDialogNormalYN {
public:
    enum class SelectMode {
        None = 0,
        Normal = 1,
        WaitAllGet = 2,
        WaitSend = 3,
        WaitReCollectHeader = 4,
        OtherDialog = 5,
        End = 6
    };
    enum class ResultCheckRecieveType {
        Unknown = 0,
        OK = 1,
        LimitItems = 2,
        LimitDate = 3
    };
    struct InfoAddItem {
        int m_ItemId = 0;
        int m_Num = 0;
        int m_PreNum = 0;
    };
    using Info = DialogMailHeaderCollectData::Info;
    using Kind = DialogMailHeaderCollectData::Kind;
    using Response = std::function<void(const ConnectionResponse&)>;

    // ---- set on the template ---------------------------------------------------------
    // The longest plate title shown whole, in UTF-16 units (the template's
    // CHAR_MAX; spelt apart from the C library's macro).
    int m_CharMax = 36;
    engine::Handle<engine::ui::ScrollRect> m_ScrollRect;
    std::string m_MailHeaderPlateSystemTemplate;
    std::string m_MailHeaderPlateVeskTemplate;
    std::vector<std::string> m_AddTemplates;
    std::string m_SprSystem_NotOpened;
    std::string m_SprSystem_Opened;
    std::string m_SprSystemWithPresent_NotOpenedNotReceived;
    std::string m_SprSystemWithPresent_OpenedNotReceived;
    std::string m_SprSystemWithPresent_OpenedReceived;
    std::string m_SprVesk_NotOpened;
    std::string m_SprVesk_Opened;
    std::string m_SprVeskWithPresent_NotOpenedNotReceived;
    std::string m_SprVeskWithPresent_OpenedNotReceived;
    std::string m_SprVeskWithPresent_OpenedReceived;

    // ---- what the message dialog calls -----------------------------------------------
    // Gated writes of one flag; on success `success` runs, then the local
    // save is written; on failure only `failure` runs.
    static void SendOpened(const Info& info, Response success, Response failure);
    static void SendReceived(const Info& info, Response success, Response failure);
    static void SendDelete(const Info& info, Response success, Response failure);
    // " <id> x<count>" for each item of the present, for the trace.
    static std::string DescribeItems(const Info& info);
    // The present's items with the counts held now (call before the receive).
    void MakePreItemAddList(const Info& info);
    // One "UIDialogItemGet" per noted item, each after the last closed.
    void GetAllItemProc(const Info& info, std::function<void()> done);
    std::string GetIconSprite(Kind kind, bool opened, bool received) const;
    // Writes the remaining-time label; (days, can receive).
    static std::pair<int, bool> UpdateRemainDays(const Info* info, QX::ZLMess::LocalizeRichTextUI* text);
    // Whole days left until `limit` on the game clock: -1 once it passed,
    // 0 below one day, else the span rounded up.
    static int CalcRemainDateDay(os::DateTime limit);
    static ResultCheckRecieveType CheckReceive(const Info& info);
    // The expiry has passed on the game clock.
    static bool IsExpired(const Info& info);
    void CallOKDialog(const std::string& title, const std::string& text,
                      std::function<void(QX::ZLDialog::UIDialogManager::ResultType)> closed);
    void CallOKDialog(const std::string& title, const std::string& text, SelectMode after);
    bool CanClickPlate() const { return m_SelectMode == SelectMode::Normal; }
    void ReturnMailMessage(const Info& info, bool deleted);
    // A title over m_CharMax UTF-16 units: its first m_CharMax - 1 and "...".
    std::string ConvHeaderMessage(const std::string& title) const;

    // ---- state, for the trace and tests ------------------------------------------------
    SelectMode GetSelectMode() const { return m_SelectMode; }
    const std::vector<engine::Handle<DialogMailHeaderPlate>>& Plates() const { return m_Plates; }
    const std::vector<InfoAddItem>& PreItemAddList() const { return m_PreItemAddList; }
    int ReceivedAllGetNum() const { return m_ReceivedAllGetNum; }
    int ReceivedAllGetLimitItems() const { return m_ReceivedAllGetLimitItems; }
    int ReceivedAllGetLimitDate() const { return m_ReceivedAllGetLimitDate; }

    // Told each step the box and the message dialog take ("received mail
    // 3", "refused mail 4: expired"); the trace sets it. Empty: nothing told.
    static inline std::function<void(const std::string&)> Report;
    static void Say(const std::string& line)
    {
        if (Report) {
            Report(line);
        }
    }

    void Show() override;

protected:
    void OnStart() override;
    void OnDestroy() override;
    void UpdateSelect() override;

private:
    void CreatePlates();
    void LayOutPlates(engine::ui::RectTransform& content);
    void StartAllGet();
    void StepAllGet();
    void ReceiveOne(const Info& info);
    void FinishAllGet();
    void ShowItemGet(size_t index, std::function<void()> done);

    SelectMode m_SelectMode = SelectMode::None;
    engine::Handle<DialogMailHeaderCollectData> m_MailHeaderCollectData;
    std::vector<Info> m_AllGetInfoList;
    size_t m_AllGetInfoIndex = 0;
    int m_ReceivedAllGetNum = 0;
    int m_ReceivedAllGetLimitItems = 0;
    int m_ReceivedAllGetLimitDate = 0;
    std::vector<InfoAddItem> m_PreItemAddList;
    std::vector<engine::Handle<DialogMailHeaderPlate>> m_Plates;
    // What this dialog registered, to remove again.
    std::vector<std::string> m_RegisteredTemplates;
};
