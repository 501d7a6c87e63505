/*
 * Shows a granted item and then runs the dialogs that the grant unlocked before the player can
 * close it. The opener passes item id, count before and count gained as strings; SetupItem turns
 * them into an icon, labels, a level rise and a set of flags. UpdateSelect lets the show time run
 * out, then opens the first flagged dialog, and each closed dialog leads to the next through a
 * callback until EndChain reveals OK. The surplus dialog at the end reads its own string arguments
 * and reports crystals already given. The templates for these windows are built in code here, and
 * GrantVideoReward is the one place in this code that adds an item itself.
 */
#include "run_entry/ui_dialog_item_get.h"

#include <algorithm>

#include "core/const.h"
#include "core/text_reading.h"
#include "master/trell_database.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/ui/rect_transform.h"
#include "run_entry/ui_course_select_widgets.h"
#include "save/item/room_utility.h"
#include "ui/dialog_manager.h"
#include "ui/item_icons.h"
#include "ui/localize_text.h"
#include "ui/template_parts.h"
#include "ui/ui_cloth_item_icon.h"
#include "ui/ui_room_item_icon.h"
#include "ui/ui_sound.h"
#include "ui/ui_templates.h"

namespace parts = QX::ZLUI::parts;
using engine::SceneObject;
using QX::ZLDialog::UIDialogManager;

namespace {

using Genre = Const::Genre;

// A decimal argument; a missing or unreadable one leaves `fallback`.
int ItemGetArg(const std::vector<std::string>& args, size_t i, int fallback)
{
    return QX::DecimalArg(args, i).value_or(fallback);
}

// Null params give an empty list, so each argument read from it takes its fallback. The list is
// returned by reference, hence the static empty one; otherwise the reference lives no longer than
// the params object the caller holds.
const std::vector<std::string>& ItemGetArgs(const std::shared_ptr<QX::ZLDialog::UIDialogBase::DialogParams>& params)
{
    static const std::vector<std::string> none;
    return params ? params->m_StringArgs : none;
}

void ItemGetShow(const engine::Handle<SceneObject>& o, bool shown)
{
    if (o) {
        o->SetActive(shown);
    }
}

void ItemGetTrace(const std::string& line)
{
    // The hook is optional. Callers build the whole line before this test, so an unset hook saves
    // the output but not the string work.
    if (UIDialogItemGet::s_TraceHook) {
        UIDialogItemGet::s_TraceHook(line);
    }
}

// The text a label shows, for the trace ("" stays "").
std::string ItemGetShown(const engine::Handle<QX::ZLMess::LocalizeRichTextUI>& text)
{
    return text ? text->Text() : std::string();
}

} // namespace

// ---- 1. UIDialogItemGet ----------------------------------------------------------------

UIDialogItemGet::DispFlags UIDialogItemGet::CalcDispFlags(int fromLevel, int rise, int overPiece)
{
    // Maps a level rise to the dialogs it earns: reaching level 1 gives complete, level 2 the
    // first awakening, level 3 the second. A rise over several levels collects all the steps
    // passed.
    DispFlags f;
    const bool surplus = overPiece > 0;
    // At the top there is no level left to gain, so surplus pieces are the one thing that can
    // still be shown.
    if (fromLevel >= LevelMax) {
        f.m_OverPiece = surplus;
        return f;
    }
    // The key is the old level in the tens and the rise in the units. From level 1 with a rise of
    // 2 it is 12: both awakenings, but not complete, which was earned at level 1. Surplus is
    // looked at just in the cases that end at level 3, since pieces spill over only once the cap
    // is reached.
    switch (fromLevel * 10 + rise) {
    case 1: f.m_Complete = true; break;
    case 2:
        f.m_Complete = true;
        f.m_Awakening1 = true;
        break;
    case 3:
        f.m_Complete = f.m_Awakening1 = f.m_Awakening2 = true;
        f.m_OverPiece = surplus;
        break;
    case 11: f.m_Awakening1 = true; break;
    case 12:
        f.m_Awakening1 = f.m_Awakening2 = true;
        f.m_OverPiece = surplus;
        break;
    case 21:
        f.m_Awakening2 = true;
        f.m_OverPiece = surplus;
        break;
    // No rise, such as key 0 or 10, leaves all flags off and the chain empty.
    default: break;
    }
    return f;
}

void UIDialogItemGet::OnCreate()
{
    UIDialogNormalOK::OnCreate();
    m_NoUseButtonAnimState = true;
    // Hidden until SetupItem finds a room item that counts as new; the other genres leave it
    // hidden.
    ItemGetShow(m_ItemNewIconTop, false);
}

void UIDialogItemGet::OnStart()
{
    UIDialogNormalOK::OnStart();
    // Repeated after the base class's start, so the button is hidden whatever that step does to
    // it.
    SetOKButtonShown(false);
}

void UIDialogItemGet::Show()
{
    UIDialogNormalOK::Show();
    m_SelectMode = SelectMode::ShowEffect;
}

void UIDialogItemGet::SetParams(std::shared_ptr<DialogParams> params)
{
    // The pointer is copied to the base, not moved, because the argument list read below is a
    // reference into the same object.
    UIDialogNormalOK::SetParams(params);
    const auto& args = ItemGetArgs(params);
    m_ItemId = ItemGetArg(args, IDX_ITEM_ID, -1);
    m_ItemPreNum = ItemGetArg(args, IDX_ITEM_PRE_NUM, 0);
    m_ItemGetNum = ItemGetArg(args, IDX_ITEM_GET_NUM, 0);
    // Shown at once (the trace reads it as the dialog opens); the show time
    // starts when the window has opened. OK shows once the chain has run.
    SetOKButtonShown(false);
    SetupItem();
}

void UIDialogItemGet::SetupItem()
{
    // These are the plain values for an item without levels. The room item branch below may lower
    // m_AddedNum to the cap and fill in surplus, levels and flags.
    m_HasNum = m_ItemPreNum;
    m_AddedNum = m_ItemPreNum + m_ItemGetNum;
    m_OverPieceNum = 0;
    m_FromLevel = m_ToLevel = 0;
    m_Flags = {};
    // Removes the icon of an earlier setup, so running this again does not stack two icons under
    // the same parent.
    if (m_IconObject) {
        engine::Destroy(m_IconObject.Get());
        m_IconObject = nullptr;
    }
    engine::Transform* iconParent = m_ItemIconTop ? &m_ItemIconTop->GetTransform() : nullptr;
    // Gives null when there is no parent or the template name is empty. Each caller tests for that
    // and goes on without an icon, so a missing picture does not stop the texts, the timer or the
    // chain.
    auto icon = [&](const std::string& name) -> SceneObject* {
        if (iconParent == nullptr || name.empty()) {
            return nullptr;
        }
        SceneObject* o = engine::Instantiate(name, iconParent);
        m_IconObject = o;
        return o;
    };
    const int genre = Genre::GetGenre(m_ItemId);
    bool countShown = false;
    bool pieceText = false;
    bool countLabel = true;
    if (genre == Genre::GAME_ITEM || genre == Genre::CONSTANT_ITEM) {
        if (SceneObject* o = icon(genre == Genre::GAME_ITEM ? m_GameItemIconTemplate : m_ConstantItemIconTemplate)) {
            if (auto* cell = o->GetComponent<detail::ItemCellBase>()) {
                cell->Setup(m_ItemId, -1, nullptr, 0);
                cell->SetTouchable(false);
            }
        }
        countShown = true;
    } else if (genre == Genre::CLOTH) {
        if (m_IconTop) {
            auto& rect = engine::ui::RectTransform::Of(*m_IconTop);
            const engine::Vector2 at = rect.AnchoredPosition();
            rect.SetAnchoredPosition({at.x, at.y + m_ClothIconTopOfsY});
        }
        if (SceneObject* o = icon(m_ClothItemIconTemplate)) {
            if (auto* cloth = o->GetComponent<UIClothItemIcon>()) {
                cloth->Setup(m_ItemId, nullptr, 0, 0, true, false, false);
                cloth->SetTouchable(false);
            }
        }
        countLabel = false;
    } else if (genre == Genre::ROOM_ITEM || genre == Genre::ROOM_ITEM_PIECE) {
        const auto [row, isPiece] = RoomUtility::GetRoomItemDataWithIsPiece(m_ItemId);
        // Levels exist just for rows with Rare above 2 and a positive ConvertNum, which also keeps
        // the divisions below from dividing by zero. Other room items keep level 0, no flags and
        // no before-and-after count.
        if (row != nullptr && row->Rare > 2 && row->ConvertNum > 0) {
            const int64_t need = row->ConvertNum;
            // The product and the comparison are done in 64 bits, as the cap could pass the int
            // range. With ConvertNum 10 and LevelMax 3, holding 25 and gaining 12 makes 37: the
            // cap is 30, the surplus 7, and the count shown runs 25 to 30.
            const int64_t cap = need * LevelMax;
            int64_t added = m_AddedNum;
            if (added > cap) {
                m_OverPieceNum = static_cast<int>(std::min<int64_t>(added - cap, INT32_MAX));
                added = cap;
            }
            m_AddedNum = static_cast<int>(added);
            // Division rounds down, so a partly filled level does not count. In the same example
            // 25 / 10 is level 2 and 30 / 10 is level 3, a rise of 1, which gives key 21: second
            // awakening plus surplus.
            m_FromLevel = static_cast<int>(std::clamp<int64_t>(m_HasNum / need, 0, LevelMax));
            m_ToLevel = static_cast<int>(std::clamp<int64_t>(added / need, 0, LevelMax));
            m_Flags = CalcDispFlags(m_FromLevel, m_ToLevel - m_FromLevel, m_OverPieceNum);
            countShown = true;
        }
        pieceText = isPiece;
        if (row != nullptr) {
            if (SceneObject* o = icon(m_RoomItemIconTemplate)) {
                if (auto* room = o->GetComponent<UIRoomItemIcon>()) {
                    room->Setup(row, nullptr, -1, 0, true, 0, false);
                    room->SetPieceMeter(false);
                    room->SetTouchable(false);
                }
            }
            // Either condition marks the item as new. HasRoomItem reads the state at this moment,
            // which may already include the grant, so the count from before the grant is tested
            // too.
            ItemGetShow(m_ItemNewIconTop, !RoomUtility::HasRoomItem(m_ItemId) || m_HasNum <= 0);
        }
        // What the grant step kept for this item: the crystals and hearts
        // the chain shows. Taken once.
        m_Outcome = TrellSaveDataManager::TakePieceGrantOutcome(m_ItemId);
    }
    if (m_DialogNumAtoB && countShown) {
        m_DialogNumAtoB->Setup(m_ItemId, m_HasNum, m_AddedNum);
    }
    ItemGetShow(m_NumAtoBTop, countShown);
    ItemGetShow(m_RoomItemPieceTextTop, pieceText);
    m_ItemNameLabel = RoomUtility::GetItemName(m_ItemId);
    if (m_ItemNameText) {
        m_ItemNameText->SetLabel(m_ItemNameLabel.empty() ? std::optional<std::string>() : m_ItemNameLabel);
    }
    if (m_NumText) {
        m_NumText->SetLabel(std::string(ITEM_NUM_MESSAGE_KEY), {std::to_string(m_ItemGetNum)});
        // The label is set even when it is then hidden, as for clothes, because the trace line
        // below reads the count from it.
        m_NumText->GetSceneObject().SetActive(countLabel);
    }
    m_ItemShowTimer = m_Flags.Any() ? m_ItemShowByUnlockSec : m_ItemShowSec;
    ItemGetTrace("item-get: \"" + ItemGetShown(m_ItemNameText) + "\" " + ItemGetShown(m_NumText) + ", " +
                 std::to_string(m_HasNum) + " -> " + std::to_string(m_AddedNum) + (m_Flags.Any() ? ", unlocks" : "") +
                 (m_Flags.m_Complete ? " complete" : "") + (m_Flags.m_Awakening1 ? " message" : "") +
                 (m_Flags.m_Awakening2 ? " voice" : "") +
                 (m_Flags.m_OverPiece ? " surplus " + std::to_string(m_OverPieceNum) : ""));
}

void UIDialogItemGet::PlaySEShowEffect() { QX::ZLUI::UISound::PlayGameSE(m_ShowEffectSheet, m_ShowEffectCue); }

void UIDialogItemGet::OpenAnimEnd()
{
    PlaySEShowEffect();
    // Starts the show time afresh, so time that passed while the window was opening is not taken
    // off it. Any flag at all selects the unlock time instead of the normal one.
    m_ItemShowTimer = m_Flags.Any() ? m_ItemShowByUnlockSec : m_ItemShowSec;
    m_SelectMode = SelectMode::ShowEffect;
}

void UIDialogItemGet::UpdateSelect()
{
    switch (m_SelectMode) {
    case SelectMode::ShowEffect:
        m_ItemShowTimer -= engine::Time::DeltaTime();
        if (m_ItemShowTimer > 0.0f) {
            return;
        }
        m_ItemShowTimer = 0.0f;
        // The mode must change before a dialog is opened. If the dialog cannot open, OpenChained
        // continues at once and may reach EndChain within this call; setting ShowOther afterwards
        // would overwrite Wait and the OK button would no longer be read. It also keeps the next
        // frame from opening the same dialog again.
        m_SelectMode = SelectMode::ShowOther;
        if (m_Flags.m_Complete) {
            CallComplteDialog([this] { ChainAfterComplete(); });
        } else if (m_Flags.m_Awakening1) {
            CallAwakening1Dialog([this] { ChainAfterAwakening1(); });
        } else if (m_Flags.m_Awakening2) {
            CallAwakening2Dialog([this] { ChainAfterAwakening2(); });
        } else if (m_Flags.m_OverPiece) {
            CallConvertCrystalDialog([this] { EndChain(); });
        } else {
            EndChain();
        }
        return;
    case SelectMode::Wait: {
        QX::ZLUI::TouchButton* ok = m_ButtonInfoOK.m_TouchButton.Get();
        if (ok != nullptr && ok->DidTouchEvent() && ok->DidTouchClicked()) {
            // Leaving Wait first means a later frame cannot report the decision a second time.
            m_SelectMode = SelectMode::End;
            SelectDecide();
        }
        return;
    }
    // In ShowOther nothing is polled: the next step comes from the closed callback of the chained
    // dialog.
    default: return;
    }
}

void UIDialogItemGet::ChainAfterComplete()
{
    // Surplus needs no test here. CalcDispFlags sets it together with complete just for a rise
    // from 0 to 3, where both awakenings are set as well, so the chain reaches it after the second
    // one.
    if (m_Flags.m_Awakening1) {
        CallAwakening1Dialog([this] { ChainAfterAwakening1(); });
    } else {
        EndChain();
    }
}

void UIDialogItemGet::ChainAfterAwakening1()
{
    if (m_Flags.m_Awakening2) {
        CallAwakening2Dialog([this] { ChainAfterAwakening2(); });
    } else {
        EndChain();
    }
}

void UIDialogItemGet::ChainAfterAwakening2()
{
    if (m_Flags.m_OverPiece) {
        CallConvertCrystalDialog([this] { EndChain(); });
    } else {
        EndChain();
    }
}

// Every path through the chain ends here. OK has to be shown and the mode set to Wait together,
// since clicks are read in Wait alone.
void UIDialogItemGet::EndChain()
{
    SetOKButtonShown(true);
    m_SelectMode = SelectMode::Wait;
}

void UIDialogItemGet::OpenChained(const std::string& templateName, std::vector<std::string> args,
                                  std::function<void()> next)
{
    ItemGetTrace("item-get: chains \"" + templateName + "\"");
    auto params = std::make_shared<UIDialogManager::DialogParams>();
    params->m_DialogTemplateName = templateName;
    params->m_StringArgs = std::move(args);
    // The chain continues only while this dialog is there.
    engine::Handle<UIDialogItemGet> self(this);
    // Shared because two places may need the step: the closed callback kept in the params and the
    // failure path below.
    auto shared = std::make_shared<std::function<void()>>(std::move(next));
    // The steps capture a raw this, so the handle is tested before one runs. The result of the
    // chained dialog is ignored; closing it in any way moves the chain on.
    params->m_ClosedCallback = [self, shared](UIDialogManager::ResultType) {
        if (self && *shared) {
            (*shared)();
        }
    };
    // When no dialog opens, the step is run directly. Without this the dialog would stay in
    // ShowOther with OK hidden and could not be closed by its button.
    if (UIDialogManager::OpenRegisteringTemplate(params) == nullptr && *shared) {
        (*shared)();
    }
}

std::vector<std::string> UIDialogItemGet::HeartArgs(const HeartGainResult& heart, bool has) const
{
    // Without a kept result the list holds just the item id, so the receiver can tell a missing
    // result from a gain of 0. The order of the values is fixed, as they are passed by position.
    std::vector<std::string> args{std::to_string(m_ItemId)};
    if (has) {
        args.push_back(std::to_string(heart.m_AddExp));
        args.push_back(std::to_string(heart.m_NowRankNo));
        args.push_back(std::to_string(heart.m_AddedRankNo));
    }
    return args;
}

void UIDialogItemGet::CallComplteDialog(std::function<void()> func)
{
    OpenChained("UIDialogCompleteRoomItem", {std::to_string(m_ItemId)}, std::move(func));
}

void UIDialogItemGet::CallAwakening1Dialog(std::function<void()> func)
{
    // The outcome may be absent, or present without this heart, so both are checked before it is
    // read. The empty result passed otherwise is a filler that HeartArgs does not look at.
    const bool has = m_Outcome && m_Outcome->m_HasMessageHeart;
    OpenChained("UIDialogVeskMessage", HeartArgs(has ? m_Outcome->m_MessageHeart : HeartGainResult{}, has),
                std::move(func));
}

void UIDialogItemGet::CallAwakening2Dialog(std::function<void()> func)
{
    const bool has = m_Outcome && m_Outcome->m_HasVoiceHeart;
    OpenChained("UIDialogVeskVoiceMessage", HeartArgs(has ? m_Outcome->m_VoiceHeart : HeartGainResult{}, has),
                std::move(func));
}

void UIDialogItemGet::CallConvertCrystalDialog(std::function<void()> func)
{
    // Granted and previous crystals are added as a pair or not at all; UIDialogConvertCrystal has
    // a fallback for each when they are missing.
    std::vector<std::string> args{std::to_string(m_ItemId), std::to_string(m_OverPieceNum)};
    if (m_Outcome) {
        args.push_back(std::to_string(m_Outcome->m_GrantedCrystal));
        args.push_back(std::to_string(m_Outcome->m_CrystalBefore));
    }
    OpenChained("UIDialogConvertCrystal", std::move(args), std::move(func));
}

void UIDialogItemGet::SetOKButtonShown(bool shown)
{
    if (m_ButtonInfoOK.m_TouchButton) {
        m_ButtonInfoOK.m_TouchButton->GetSceneObject().SetActive(shown);
    }
}

bool UIDialogItemGet::IsOKButtonShown() const
{
    return m_ButtonInfoOK.m_TouchButton && m_ButtonInfoOK.m_TouchButton->GetSceneObject().ActiveSelf();
}

// ---- 2. UIDialogItemGetDirectingOnly -----------------------------------------------------

void UIDialogItemGetDirectingOnly::CallAwakening1Dialog(std::function<void()> func)
{
    // Takes the same heart values as the base class's step and differs in the template it opens,
    // so the rest of the chain is unchanged.
    const bool has = m_Outcome && m_Outcome->m_HasMessageHeart;
    OpenChained("UIDialogVeskMessageDirectingOnly", HeartArgs(has ? m_Outcome->m_MessageHeart : HeartGainResult{}, has),
                std::move(func));
}

// ---- 3. UIDialogConvertCrystal -----------------------------------------------------------

void UIDialogConvertCrystal::SetParams(std::shared_ptr<DialogParams> params)
{
    UIDialogNormalOK::SetParams(params);
    const auto& args = ItemGetArgs(params);
    m_ItemId = ItemGetArg(args, IDX_ITEM_ID, -1);
    m_OverPieceNum = ItemGetArg(args, IDX_OVER_PIECE, 0);
    const int crystal = Const::GameItem::CRYSTAL_ITEM_ID;
    // This is what the surplus pieces convert to, while the next value is what was actually given.
    // The two are kept apart and both go into the message, since they need not be equal; the count
    // shown uses the given one.
    m_ConvertedCrystalNum = RoomUtility::GetConvertCrystalNum(m_OverPieceNum, m_ItemId);
    m_NowGetCrytalNum = std::max(ItemGetArg(args, IDX_GRANTED, 0), 0);
    // Needs the granted number from the line above. Without a previous count it is worked back
    // from the present holding, which is taken to include the grant: holding 150 with 30 granted
    // shows 120 to 150.
    m_PreCrystalNum = ItemGetArg(args, IDX_BEFORE, RoomUtility::GetItemNum(crystal) - m_NowGetCrytalNum);
    if (m_MessageText) {
        m_MessageText->SetLabel(
            std::string(MESSAGE_KEY),
            {std::to_string(m_OverPieceNum), std::to_string(m_ConvertedCrystalNum), std::to_string(m_NowGetCrytalNum)});
    }
    if (m_DialogNumAtoB) {
        m_DialogNumAtoB->Setup(crystal, m_PreCrystalNum, m_PreCrystalNum + m_NowGetCrytalNum);
    }
    ItemGetTrace("item-get: surplus " + std::to_string(m_OverPieceNum) + " pieces are " +
                 std::to_string(m_ConvertedCrystalNum) + " crystals, " + std::to_string(m_NowGetCrytalNum) +
                 " given: " + std::to_string(m_PreCrystalNum) + " -> " +
                 std::to_string(m_PreCrystalNum + m_NowGetCrytalNum));
}

// ---- 4. Templates ----------------------------------------------------------------------

namespace {

// Builds the OK button under Frame and Layout and returns it with its label. The dialogs keep the
// result in m_ButtonInfoOK, through which UIDialogItemGet hides, shows and polls the button.
QX::ZLDialog::UIDialogBase::ButtonInfo ItemGetOkButton(SceneObject& root,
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

DialogNumAtoB* ItemGetNumAtoB(SceneObject& parent)
{
    SceneObject* o = engine::Instantiate("DialogNumAtoB", &parent.GetTransform());
    // May be null when the template yields no object or no such component; both dialogs test the
    // pointer before using it.
    return o != nullptr ? o->GetComponent<DialogNumAtoB>() : nullptr;
}

// One layout serves both item dialogs, so a part added here appears in each of them. Dialog must
// have the members filled in below.
template <class Dialog>
void BuildItemGet(SceneObject& root, const std::shared_ptr<engine::AnimatorController>& window,
                  const std::shared_ptr<engine::AnimatorController>& press)
{
    auto* d = parts::Window<Dialog>(root, window, {0, 200}, {1000, 60});
    d->m_TitleMessageText->SetLabel(std::string("UI_OUTGAME_COMMON_ITEM_GET_HEADER"));
    d->m_IconTop = parts::Child(root, "IconTop", {0, 90}, {200, 200});
    d->m_ItemIconTop = parts::Child(*d->m_IconTop, "ItemIconTop", {0, 0}, {200, 200});
    d->m_ItemNewIconTop =
        &parts::Picture(*d->m_IconTop, "NewIcon", {80, 80}, {60, 40}, "ui_icon_new")->GetSceneObject();
    d->m_ItemNameText = parts::Text(root, "ItemName", {0, -30}, {1000, 70});
    d->m_NumText = parts::Text(root, "Count", {0, -90}, {1000, 60});
    SceneObject* piece = parts::Child(root, "RoomItemPieceText", {250, 90}, {200, 50});
    parts::Label(*piece, "UI_OUTGAME_ITEM_GET_PIECE");
    d->m_RoomItemPieceTextTop = piece;
    // The count row has its own parent object so that SetupItem can hide it as a whole for items
    // without a count.
    d->m_NumAtoBTop = parts::Child(root, "NumAtoB", {0, -150}, {800, 60});
    d->m_DialogNumAtoB = ItemGetNumAtoB(*d->m_NumAtoBTop);
    d->m_ButtonInfoOK = ItemGetOkButton(root, press);
}

} // namespace

void RegisterItemGetTemplate(engine::Engine& eng)
{
    const auto window = QX::ZLUI::DialogWindowController();
    // The controllers are shared by all three templates. The lambdas capture the pointers by
    // value, which keeps them alive after this function returns, for as long as the registrations
    // hold the lambdas.
    const auto press = parts::PressController("ItemGetPress");
    eng.RegisterTemplate("UIDialogItemGet",
                         [window, press](SceneObject& root) { BuildItemGet<UIDialogItemGet>(root, window, press); });
    eng.RegisterTemplate("UIDialogItemGetDirectingOnly", [window, press](SceneObject& root) {
        BuildItemGet<UIDialogItemGetDirectingOnly>(root, window, press);
    });
    eng.RegisterTemplate("UIDialogConvertCrystal", [window, press](SceneObject& root) {
        auto* d = parts::Window<UIDialogConvertCrystal>(root, window, {0, 60}, {1000, 200});
        d->m_TitleMessageText->SetLabel(std::string("UI_OUTGAME_ITEM_GET_CONVERT_CRYSTAL_HEADER"));
        d->m_DialogNumAtoB = ItemGetNumAtoB(*parts::Child(root, "NumAtoB", {0, -120}, {800, 60}));
        d->m_ButtonInfoOK = ItemGetOkButton(root, press);
    });
}

// ---- 5. GrantVideoReward ---------------------------------------------------------------

void GrantVideoReward(int itemId, int num, std::function<void()> closed)
{
    using M = TrellSaveDataManager;
    // Has to be read before the item is added, because the dialog works out the new count itself
    // as before plus gained. Holding 4 and receiving 2 passes 4 and 2 and shows 4 to 6; reading it
    // afterwards would show 6 to 8.
    const int before = M::GetGameItemNum(itemId);
    M::AddGameItem(itemId, num);
    // Saved before the dialog opens, so the reward does not depend on the player closing it.
    M::Save();
    course_select::OpenDialogThen(
        "UIDialogItemGet", {std::to_string(itemId), std::to_string(before), std::to_string(num)}, std::move(closed));
}
