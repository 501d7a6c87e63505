/*
 * Runs the artist's message dialog from its string arguments to the OK press, and registers the
 * templates that build it. SetParams looks up the item, fills in name, stars, message window and
 * picture, and lets CheckRank settle which hearts and ranks to show. When the opening animation
 * ends, UpdateSelect takes over: a wait, the heart pop-up, a rank-up dialog if the rank rose, then
 * Normal, where OK is accepted. A dialog without hearts goes to Normal directly. With hearts, OK
 * stays hidden and the window's button locked until ToNormal, so each way out of the heart steps
 * has to end there.
 */
#include "shop/ui_dialog_vesk_message.h"

#include "cloud/login_bonus.h"
#include "core/text_reading.h"
#include "master/trell_database.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/ui/image.h"
#include "save/item/room_utility.h"
#include "save/trell_save_data_manager.h"
#include "shop/shop_dialog_util.h"
#include "ui/dialog_manager.h"
#include "ui/rank_up_widgets.h"
#include "ui/template_parts.h"
#include "ui/touch_button.h"
#include "ui/ui_sound.h"
#include "ui/ui_templates.h"

namespace parts = QX::ZLUI::parts;
using engine::SceneObject;
using QX::ZLDialog::UIDialogManager;

namespace {

// Leaves out untouched and returns false when there is no number at i, so the caller's default
// survives: SetParams relies on this to keep -1 for a missing item id.
bool VeskMessageArg(const std::vector<std::string>& args, size_t i, int& out)
{
    const std::optional<int> v = QX::DecimalArg(args, i);
    if (v) {
        out = *v;
    }
    return v.has_value();
}

} // namespace

// ---- 1. UIDialogVeskMessage ---------------------------------------------------------------

void UIDialogVeskMessage::OnCreate()
{
    UIDialogNormalOK::OnCreate();
    m_NoUseButtonAnimState = true;
    // The picture area starts hidden; only LoadPicture's callback shows it.
    if (m_2DImageTop) {
        m_2DImageTop->SetActive(false);
    }
}

void UIDialogVeskMessage::OnDestroy()
{
    m_PictureLoad.Release();
    UIDialogNormalOK::OnDestroy();
}

// False while the picture is still loading, after a failed load, and when the template has no
// picture area.
bool UIDialogVeskMessage::IsPictureShown() const { return m_2DImageTop && m_2DImageTop->ActiveSelf(); }

void UIDialogVeskMessage::LoadPicture()
{
    if (!m_2DImageTop) {
        return;
    }
    // Hidden before the new load starts, so a dialog given new parameters does not keep showing
    // the former item's picture. Without an item row the load is released as well.
    m_2DImageTop->SetActive(false);
    if (!m_ItemData) {
        m_PictureLoad.Release();
        return;
    }
    const std::string address = m_ItemData->GetIconAddress(-1);
    // The load can finish after the dialog is gone; the callback therefore holds a handle, which
    // tests false then, and not a bare this.
    engine::Handle<UIDialogVeskMessage> self(this);
    m_PictureLoad.Start(*this, address, [self, address](bool ok) {
        if (!self || !self->m_2DImageTop) {
            return;
        }
        // A failed load and an area without an Image component end alike: one warning, and the
        // area stays hidden.
        auto* image = ok ? self->m_2DImageTop->GetComponent<engine::ui::Image>() : nullptr;
        if (image == nullptr) {
            engine::Log::Warning("vesk message: no picture at \"" + address + "\"; the dialog shows none");
            return;
        }
        // Sprite first, then the area, so it never appears without its picture.
        image->SetSprite(address);
        self->m_2DImageTop->SetActive(true);
    });
}

// The order matters: the item row must be found before the stars, name, message and picture use
// it, and CheckRank must run before the trace prints its numbers. CheckRank is virtual, so the
// presentation-only form brings in its own source at that point. Null params are read here as an
// empty argument list.
void UIDialogVeskMessage::SetParams(std::shared_ptr<DialogParams> params)
{
    UIDialogNormalOK::SetParams(params);
    const std::vector<std::string> none;
    const auto& args = params ? params->m_StringArgs : none;
    m_ItemId = -1;
    VeskMessageArg(args, IDX_ITEM_ID, m_ItemId);
    m_ItemData = RoomUtility::GetRoomItemDataEx(m_ItemId);
    if (m_UIRarityIconCtrl && m_ItemData) {
        m_UIRarityIconCtrl->Setup(m_ItemData->Rare, true);
    }
    // The window is made once; a second SetParams finds the object and only fills it again. An
    // empty template name, as UIDialogCompleteRoomItem has, means no window, which is why the
    // other methods test m_VeskMessageWindow before using it.
    if (m_VeskMessageWindowTop && !m_VeskMessageWindowTemplate.empty() && !m_VeskMessageWindowObject) {
        m_VeskMessageWindowObject = engine::Instantiate(m_VeskMessageWindowTemplate,
                                                        &m_VeskMessageWindowTop->GetTransform());
        if (m_VeskMessageWindowObject) {
            engine::ui::RectTransform::Of(*m_VeskMessageWindowObject).SetAnchoredPosition({0, 0});
            m_VeskMessageWindow = m_VeskMessageWindowObject->GetComponent<VeskMessageWindow>();
        }
    }
    if (m_NameText && m_ItemData) {
        m_NameText->SetLabel(m_ItemData->ItemName);
    }
    SetupVeskMessage();
    LoadPicture();
    CheckRank();
    // Keeps the player from leaving before the hearts and the rank-up were shown. ToNormal brings
    // the button back.
    if (m_UseExpProc) {
        SetOKButtonShown(false);
    }
    // For an item named Lamp with 300 hearts and ranks 4 and 5 this gives: vesk message: "Lamp",
    // +300 hearts, rank 4 -> 5. Without the heart steps the line ends after the name.
    shop::RewardTrace("vesk message: \"" + (m_NameText ? m_NameText->Text() : std::string()) + "\"" +
                      (m_UseExpProc ? ", +" + std::to_string(m_AddExp) + " hearts, rank " +
                               std::to_string(m_NowRankNo) + " -> " + std::to_string(m_AddedRankNo)
                                    : std::string()));
}

void UIDialogVeskMessage::SetupVeskMessage()
{
    if (!m_VeskMessageWindow) {
        return;
    }
    // Without a valid id and a row there is no text to show, so the whole window is hidden.
    if (m_ItemId > 0 && m_ItemData) {
        m_VeskMessageWindow->Setup(m_IsVoiceWindow ? m_ItemData->VeskVoice : m_ItemData->VeskMessage, false);
    } else {
        m_VeskMessageWindow->GetSceneObject().SetActive(false);
    }
}

// Reads the three numbers into locals first and writes the fields only when all are there, so a
// partial list leaves CheckRank's defaults whole. Arguments "300", "4", "6" after the item id give
// m_AddExp 300 and m_UpRank 2; a negative heart count becomes 0.
bool UIDialogVeskMessage::ReadHeartArgs()
{
    const auto& params = GetDialogParams();
    if (!params) {
        return false;
    }
    int add = 0;
    int before = 0;
    int after = 0;
    if (!VeskMessageArg(params->m_StringArgs, IDX_ADD_EXP, add) ||
        !VeskMessageArg(params->m_StringArgs, IDX_RANK_BEFORE, before) ||
        !VeskMessageArg(params->m_StringArgs, IDX_RANK_AFTER, after)) {
        return false;
    }
    m_AddExp = std::max(add, 0);
    m_NowRankNo = before;
    m_AddedRankNo = after;
    m_UpRank = after - before;
    return true;
}

// Starts from "nothing gained": both ranks are the one the saved hearts stand for now, so m_UpRank
// is 0 and HeartShown opens no rank-up dialog unless ReadHeartArgs replaces the values.
void UIDialogVeskMessage::CheckRank()
{
    m_AddExp = 0;
    m_UpRank = 0;
    m_NowRankNo = m_AddedRankNo = TrellDatabase::GetRankFromExp(TrellSaveDataManager::GetHeart());
    if (m_UseExpProc) {
        // The grant step added the hearts; without its result nothing is new.
        ReadHeartArgs();
    }
}

void UIDialogVeskMessage::PlayShowEffectSE() { QX::ZLUI::UISound::PlayGameSE(m_ShowEffectSheet, m_ShowEffectCue); }

// Leaves SelectMode::None, in which UpdateSelect does nothing, so no input counts before the
// opening animation is over.
void UIDialogVeskMessage::OpenAnimEnd()
{
    PlayShowEffectSE();
    if (m_UseExpProc) {
        // The voice waits for the hearts: its button takes no touch before.
        if (m_VeskMessageWindow) {
            m_VeskMessageWindow->SetTouchableButton(false);
        }
        m_WaitHeartTimer = m_WaitHeartSec;
        m_SelectMode = SelectMode::WaitToHeart;
    } else {
        m_SelectMode = SelectMode::Normal;
    }
}

void UIDialogVeskMessage::UpdateSelect()
{
    switch (m_SelectMode) {
    case SelectMode::WaitToHeart: {
        m_WaitHeartTimer -= engine::Time::DeltaTime();
        if (m_WaitHeartTimer > 0.0f) {
            return;
        }
        // The mode changes before the pop-up is made, because HeartShown may run right below and
        // set Normal; setting it afterwards would overwrite that and leave the dialog stuck.
        m_SelectMode = SelectMode::WaitHeartEffect;
        SceneObject* popup = m_HeartCountTop && !m_HeartCountTemplate.empty()
            ? engine::Instantiate(m_HeartCountTemplate, &m_HeartCountTop->GetTransform())
            : nullptr;
        auto* ctrl = popup != nullptr ? popup->GetComponent<UIHeartCountCtrl>() : nullptr;
        engine::Handle<UIDialogVeskMessage> self(this);
        // No pop-up means no end callback, so the flow goes on at once; otherwise OK would stay
        // hidden for good.
        if (ctrl == nullptr) {
            HeartShown();
            return;
        }
        ctrl->Setup(
            m_NowRankNo, m_AddExp, m_HeartTotalSec,
            [self] {
                if (self) {
                    self->HeartShown();
                }
            },
            true);
        return;
    }
    case SelectMode::Normal: {
        QX::ZLUI::TouchButton* ok = m_ButtonInfoOK.m_TouchButton.Get();
        if (ok != nullptr && ok->DidTouchEvent() && ok->DidTouchClicked()) {
            // End is set before SelectDecide, so one click decides once and later frames fall to
            // the default case.
            m_SelectMode = SelectMode::End;
            SelectDecide();
        }
        return;
    }
    default: return;
    }
}

// Follows the heart pop-up. Ranks 4 and 6 open UIDialogRankUp with "4" and "6", and ToNormal waits
// for its close; an unchanged or lower rank goes to Normal directly.
void UIDialogVeskMessage::HeartShown()
{
    if (m_UpRank <= 0) {
        ToNormal();
        return;
    }
    auto params = std::make_shared<UIDialogManager::DialogParams>();
    params->m_DialogTemplateName = "UIDialogRankUp";
    params->m_StringArgs = {std::to_string(m_NowRankNo), std::to_string(m_AddedRankNo)};
    engine::Handle<UIDialogVeskMessage> self(this);
    params->m_ClosedCallback = [self](UIDialogManager::ResultType) {
        if (self) {
            self->ToNormal();
        }
    };
    // If the dialog can't be opened its closed callback can't be counted on, so the flow continues
    // here.
    if (UIDialogManager::OpenRegisteringTemplate(params) == nullptr) {
        ToNormal();
    }
}

// Undoes both locks, the window's button from OpenAnimEnd and the hidden OK from SetParams, before
// clicks are accepted.
void UIDialogVeskMessage::ToNormal()
{
    if (m_VeskMessageWindow) {
        m_VeskMessageWindow->SetTouchableButton(true);
    }
    SetOKButtonShown(true);
    m_SelectMode = SelectMode::Normal;
}

void UIDialogVeskMessage::ProcSelectDecide()
{
    if (m_VeskMessageWindow) {
        m_VeskMessageWindow->Finish();
    }
}

void UIDialogVeskMessage::SetOKButtonShown(bool shown)
{
    if (m_ButtonInfoOK.m_TouchButton) {
        m_ButtonInfoOK.m_TouchButton->GetSceneObject().SetActive(shown);
    }
}

bool UIDialogVeskMessage::IsOKButtonShown() const
{
    return m_ButtonInfoOK.m_TouchButton && m_ButtonInfoOK.m_TouchButton->GetSceneObject().ActiveSelf();
}

// ---- 2. UIDialogVeskMessageDirectingOnly --------------------------------------------------

void UIDialogVeskMessageDirectingOnly::CheckRank()
{
    m_AddExp = 0;
    m_UpRank = 0;
    m_NowRankNo = m_AddedRankNo = TrellDatabase::GetRankFromExp(TrellSaveDataManager::GetHeart());
    if (!m_UseExpProc || ReadHeartArgs()) {
        return;
    }
    const HeartGainResult& stored = LoginBonusManager::GetRankUpInfo();
    m_AddExp = stored.m_AddExp;
    m_NowRankNo = stored.m_NowRankNo;
    m_AddedRankNo = stored.m_AddedRankNo;
    m_UpRank = stored.m_UpRank;
}

// ---- 3. Templates -------------------------------------------------------------------------

namespace {

// The nested names form the path to the OK button, so renaming or moving a level changes where it
// is found.
QX::ZLDialog::UIDialogBase::ButtonInfo VeskMessageOk(SceneObject& root,
                                                     const std::shared_ptr<engine::AnimatorController>& press)
{
    SceneObject* frame = parts::Child(root, "Frame", {0, 0}, {1280, 720});
    SceneObject* layout = parts::Child(*frame, "Layout", {0, 0}, {1280, 720});
    SceneObject* ok = parts::Child(*layout, "UIDialogButtonOK", {0, -250}, {320, 110});
    QX::ZLUI::TouchButton* button = parts::MakeButton(*ok, press, "ui_button_base");
    auto* text = parts::Text(*ok, "Label", {0, 0}, {300, 90});
    text->SetLabel(std::string("UI_OUTGAME_COMMON_OK_BUTTON"));
    button->m_ButtonTexts.emplace_back(text);
    return {text, button, nullptr};
}

// Builds the parts the dialog templates share; the caller then changes the settings that differ.
// Both header and windowTemplate become std::string, so neither may be null: pass "" for no
// window.
template <class Dialog>
Dialog* BuildVeskMessage(SceneObject& root, const std::shared_ptr<engine::AnimatorController>& window,
                         const std::shared_ptr<engine::AnimatorController>& press, const char* header,
                         const char* windowTemplate)
{
    auto* d = parts::Window<Dialog>(root, window, {0, 200}, {1000, 60});
    d->m_TitleMessageText->SetLabel(std::string(header));
    d->m_2DImageTop = &parts::Picture(root, "Picture", {-350, 60}, {300, 300})->GetSceneObject();
    d->m_NameText = parts::Text(root, "ItemName", {0, 170}, {1000, 60});
    // Without the stars' template the control stays empty and SetParams skips it.
    if (SceneObject* stars = engine::Instantiate("UIRarityIconCtrl", &root.GetTransform())) {
        d->m_UIRarityIconCtrl = stars->GetComponent<UIRarityIconCtrl>();
    }
    d->m_VeskMessageWindowTop = parts::Child(root, "VeskMessageWindowTop", {150, 0}, {800, 200});
    d->m_VeskMessageWindowTemplate = windowTemplate;
    d->m_HeartCountTop = parts::Child(root, "HeartCountTop", {0, -140}, {400, 200});
    d->m_ButtonInfoOK = VeskMessageOk(root, press);
    return d;
}

} // namespace

// The builders run later, when a template is instantiated, so they hold the controllers by value
// as shared pointers. The window names registered here must match those handed to
// BuildVeskMessage, since SetParams instantiates by that name.
void RegisterVeskMessageTemplates(engine::Engine& eng)
{
    const auto window = QX::ZLUI::DialogWindowController();
    const auto press = parts::PressController("VeskMessagePress");
    eng.RegisterTemplate("UIVeskMessageWindow", [](SceneObject& root) {
        parts::Root(root, {800, 200});
        auto* w = root.AddComponent<VeskMessageWindow>();
        w->m_MessageText = parts::Text(root, "Text", {0, 0}, {780, 180});
        w->m_LockObject = &parts::Picture(root, "Lock", {0, 0}, {800, 200}, "ui_vesk_message_lock")->GetSceneObject();
    });
    eng.RegisterTemplate("UIVeskMessageVoiceWindow", [press](SceneObject& root) {
        parts::Root(root, {800, 200});
        // SetParams fetches this component as a VeskMessageWindow, so the dialog handles both
        // windows the same way.
        auto* w = root.AddComponent<VeskMessageVoiceWindow>();
        w->m_MessageText = parts::Text(root, "Text", {0, 30}, {780, 120});
        w->m_LockObject = &parts::Picture(root, "Lock", {0, 0}, {800, 200}, "ui_vesk_message_lock")->GetSceneObject();
        SceneObject* button = parts::Child(root, "VoiceButton", {0, -60}, {200, 70});
        parts::MakeButton(*button, press, "ui_button_voice");
        w->m_VoiceButton = button;
    });
    eng.RegisterTemplate("UIDialogCompleteRoomItem", [window, press](SceneObject& root) {
        auto* d = BuildVeskMessage<UIDialogVeskMessage>(root, window, press, "UI_OUTGAME_ROOM_ITEM_COMPLETE_HEADER",
                                                        "");
        d->m_ProcMode = UIDialogVeskMessage::ProcMode::CompleteRoomItem;
        // No hearts: OK shows from the start and OpenAnimEnd goes straight to Normal.
        d->m_UseExpProc = false;
        d->m_MessageText->SetLabel(std::string("UI_OUTGAME_ROOM_ITEM_COMPLETE_TEXT"));
    });
    eng.RegisterTemplate("UIDialogVeskMessage", [window, press](SceneObject& root) {
        BuildVeskMessage<UIDialogVeskMessage>(root, window, press, "UI_OUTGAME_VESK_MESSAGE_HEADER",
                                              "UIVeskMessageWindow");
    });
    eng.RegisterTemplate("UIDialogVeskVoiceMessage", [window, press](SceneObject& root) {
        auto* d = BuildVeskMessage<UIDialogVeskMessage>(root, window, press, "UI_OUTGAME_VESK_VOICE_MESSAGE_HEADER",
                                                        "UIVeskMessageVoiceWindow");
        d->m_ProcMode = UIDialogVeskMessage::ProcMode::VeskVoice;
        // Makes SetupVeskMessage take the row's VeskVoice in place of VeskMessage.
        d->m_IsVoiceWindow = true;
    });
    eng.RegisterTemplate("UIDialogVeskMessageDirectingOnly", [window, press](SceneObject& root) {
        BuildVeskMessage<UIDialogVeskMessageDirectingOnly>(root, window, press, "UI_OUTGAME_VESK_MESSAGE_HEADER",
                                                           "UIVeskMessageWindow");
    });
}
