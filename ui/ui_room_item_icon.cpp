/*
 * Copies one room item's data into m_Data, pushes it out to the child parts, and turns a tap into
 * a call to the list's owner. Both Setup forms fill the data first and then call SetupParameters,
 * which redraws the parts from it. OnUpdate polls the button and waits in Mode::Click until the
 * animator is in Idle; ReportClick then calls the callback that Setup stored. The template at the
 * end builds the parts and fills the handles.
 */
#include "ui/ui_room_item_icon.h"

// Sections: set-up; the parts; taps; the template.

#include <algorithm>

#include "core/extensions/scene_object_extensions.h"
#include "platform/animation/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "ui/mess_database_manager.h"
#include "ui/template_parts.h"
#include "ui/touch_button.h"

namespace {

void SetShown(engine::SceneObject* o, bool shown) { QX::SceneObjectExtensions::SafeSetActiveIfNotNull(o, shown); }

template <class T>
void SetShown(const engine::Handle<T>& c, bool shown)
{
    QX::SceneObjectExtensions::SafeSetActiveIfNotNull(c.Get(), shown);
}

} // namespace

// ---------------------------------------------------------------- set-up

int UIRoomItemIcon::CalcUnlockLevel(int now, int need)
{
    // A count of -1 and a need of 0 both end here, so the division below never divides by zero.
    if (now <= 0 || need <= 0 || now - need <= 0) {
        return 0;
    }
    // Integer division counts whole completions beyond the first: with a need of 10, 19 pieces
    // give 0, 20 give 1, 30 give 2, and 50 would give 4 but is held at 2.
    return std::min(2, (now - need) / need);
}

// A null row still replaces the callback, owned flag, floor and index, and still redraws. The
// catalogue record is not touched, so Info() keeps what an earlier catalogue Setup gave it.
void UIRoomItemIcon::Setup(const RoomItemDataRow* row, ClickFunc clickFunc, int pieceNow, int myIndex, bool isHas,
                           int floor, bool isCompleteByNumber)
{
    m_IsCompleteByNumber = isCompleteByNumber;
    // ReportClick calls each callback that is set, so the other form's is cleared; a reused icon
    // would otherwise report one tap twice.
    m_ClickFuncType1 = nullptr;
    m_ClickFuncType2 = std::move(clickFunc);
    m_RoomItemData = row;
    m_Data.m_IsHas = isHas;
    m_Data.m_Floor = floor;
    if (row != nullptr) {
        m_Data.m_ItemId = row->ID;
        m_Data.m_Rarity = row->Rare;
        m_Data.m_PieceNow = pieceNow;
        m_Data.m_PieceNeed = row->ConvertNum;
        m_Data.m_UnlockLevel = CalcUnlockLevel(pieceNow, row->ConvertNum);
        m_Data.m_VeskMark = row->VeskMark != 0;
    }
    m_MyIndex = myIndex;
    SetupParameters();
    SetSelect(false);
    SetTouchable(true);
}

void UIRoomItemIcon::Setup(const DialogRoomItemCollectData::Info& info, InfoClickFunc clickFunc, int myIndex,
                           bool isHas, int floor, bool isCompleteByNumber)
{
    m_IsCompleteByNumber = isCompleteByNumber;
    m_Info = info;
    m_ClickFuncType1 = std::move(clickFunc);
    m_ClickFuncType2 = nullptr;
    m_RoomItemData = info.m_Data;
    m_Data.m_ItemId = info.m_ItemId;
    m_Data.m_Rarity = info.m_Rarity;
    m_Data.m_PieceNow = info.m_PieceNow;
    m_Data.m_PieceNeed = info.m_PieceNeed;
    m_Data.m_UnlockLevel = info.m_UnlockLevel;
    m_Data.m_VeskMark = info.m_VeskMark;
    m_Data.m_IsHas = isHas;
    m_Data.m_Floor = floor;
    m_MyIndex = myIndex;
    SetupParameters();
    SetSelect(false);
    SetTouchable(true);
}

const std::string& UIRoomItemIcon::GetName()
{
    // Only a non-empty result is kept; an icon with no record name returns an empty string and
    // tries again at the next call.
    if (m_ConvertedName.empty() && !m_Info.m_Name.empty()) {
        const std::string text = QX::ZLMess::MessDatabaseManager::GetText(m_Info.m_Name, {});
        m_ConvertedName = text.empty() ? m_Info.m_Name : text;
    }
    return m_ConvertedName;
}

void UIRoomItemIcon::SetupParameters()
{
    if (m_UIItemIcon) {
        m_UIItemIcon->Setup(m_Data.m_ItemId, -1);
    }
    if (m_UIRarityIconCtrl) {
        m_UIRarityIconCtrl->Setup(m_Data.m_Rarity, m_Data.m_IsHas);
    }
    SetPieceMeter(true);
    SetShown(m_NewIconTop.Get(), false);
    if (m_UIUnlockLevelIcon) {
        m_UIUnlockLevelIcon->Setup(m_Data.m_UnlockLevel, m_Data.m_PieceNow, m_Data.m_PieceNeed, m_Data.m_Rarity);
    }
    SetShown(m_VeskMarkObject.Get(), m_Data.m_VeskMark);
    SetParts();
    if (m_UIFloorIcon) {
        m_UIFloorIcon->Setup(m_Data.m_Floor);
    }
    // Brings back the pips and floor badge that SetPieceItemIcon(true) may have hidden on a reused
    // icon. It also hides the new mark, so SetNewIconVisible(true) has to come after Setup.
    SetPieceItemIcon(false);
    SetGrayMask(false);
}

// ---------------------------------------------------------------- the parts

void UIRoomItemIcon::SetPieceMeter(bool sw)
{
    UIPieceMeter* meter = m_UIPieceMeter.Get();
    if (meter == nullptr) {
        return;
    }
    bool shown = false;
    // An item not owned gets this meter whatever its rarity. An owned item of rarity 1 or 2
    // matches neither branch, so its meter is hidden.
    if (sw && !m_Data.m_IsHas) {
        meter->SetupMeterNotGotton();
        shown = true;
    } else if (sw && m_Data.m_Rarity >= 3) {
        // With a need of 10, 29 pieces show as a count and 30 switch to the complete look;
        // m_IsCompleteByNumber keeps the count even then.
        if (m_Data.m_PieceNow < 3 * m_Data.m_PieceNeed || m_IsCompleteByNumber) {
            meter->SetupMeter(m_Data.m_PieceNow, m_Data.m_PieceNeed, true);
        } else {
            meter->SetupMeterComplete();
        }
        shown = true;
    }
    SetShown(&meter->GetSceneObject(), shown);
}

void UIRoomItemIcon::SetParts()
{
    // With a need of 10, an owned item of rarity 3 shows the mark at 9 pieces and loses it at 10.
    SetShown(m_PartsIconTop.Get(), m_Data.m_IsHas && m_Data.m_Rarity > 2 && m_Data.m_PieceNow < m_Data.m_PieceNeed);
}

// Leaves the stars and the Vesk mark alone in both directions. Switching back works out the meter
// and piece mark from m_Data again instead of restoring what was shown before.
void UIRoomItemIcon::SetPieceItemIcon(bool sw)
{
    if (sw) {
        SetShown(m_UIPieceMeter, false);
        SetShown(m_NewIconTop.Get(), false);
        SetShown(m_UIUnlockLevelIcon, false);
        SetShown(m_PartsIconTop.Get(), true);
        SetShown(m_UIFloorIcon, false);
        return;
    }
    SetPieceMeter(true);
    SetShown(m_NewIconTop.Get(), false);
    SetShown(m_UIUnlockLevelIcon, true);
    SetParts();
    SetShown(m_UIFloorIcon, true);
}

void UIRoomItemIcon::SetSelect(bool sw)
{
    m_IsSelect = sw;
    SetShown(m_CursorTop.Get(), sw);
}

// OnUpdate does not look at m_IsTouchable; taps stop because the button is no longer a raycast
// target. The flag is set even without a button.
void UIRoomItemIcon::SetTouchable(bool sw)
{
    if (m_ButtonInfo.m_TouchButton) {
        m_ButtonInfo.m_TouchButton->SetRaycastTarget(sw);
    }
    m_IsTouchable = sw;
}

void UIRoomItemIcon::SetRarityIcon(bool sw)
{
    if (!m_UIRarityIconCtrl) {
        return;
    }
    SetShown(m_UIRarityIconCtrl, sw);
    if (sw) {
        m_UIRarityIconCtrl->Setup(m_Data.m_Rarity, m_Data.m_IsHas);
    }
}

void UIRoomItemIcon::SetNewIconVisible(bool sw) { SetShown(m_NewIconTop.Get(), sw); }
void UIRoomItemIcon::SetGrayMask(bool sw) { SetShown(m_GrayItemMaskObject.Get(), sw); }

// ---------------------------------------------------------------- taps

void UIRoomItemIcon::OnStart()
{
    if (QX::ZLUI::TouchButton* button = m_ButtonInfo.m_TouchButton.Get()) {
        button->m_CheckPlayerInput = false;
        button->m_CheckDialogInput = false;
        button->ClearTouchFlag();
    }
}

void UIRoomItemIcon::ReportClick()
{
    m_Mode = Mode::Normal;
    if (m_ClickFuncType1) {
        // Calls a copy, because the callback may call Setup on this icon, which would replace the
        // stored function while it is still running.
        auto click = m_ClickFuncType1;
        click(m_Info, m_MyIndex);
    }
    if (m_ClickFuncType2) {
        auto click = m_ClickFuncType2;
        click(m_Data, m_MyIndex);
    }
}

void UIRoomItemIcon::OnUpdate()
{
    QX::ZLUI::TouchButton* button = m_ButtonInfo.m_TouchButton.Get();
    engine::Animator* animator = m_ButtonInfo.m_Animator.Get();
    if (m_Mode == Mode::Normal) {
        if (button == nullptr || !button->DidTouchClicked()) {
            return;
        }
        // Without a click animation the tap is reported at once.
        if (animator == nullptr || !animator->HasController()) {
            ReportClick();
            return;
        }
        // The button is not polled in Click mode, so further taps are not acted on until this one
        // is reported. Returning below leaves the Idle test to a later update.
        animator->CrossFade(AnimStateNameClick, 0.0f, 0);
        m_Mode = Mode::Click;
        return;
    }
    // An animator lost during the click counts as finished; otherwise the icon would stay in Click
    // and take no more taps.
    if (m_Mode == Mode::Click && (animator == nullptr || animator->IsInState(0, AnimStateNameIdle))) {
        ReportClick();
    }
}

// ---------------------------------------------------------------- the template

void RegisterRoomItemIconTemplate(engine::Engine& eng)
{
    namespace parts = QX::ZLUI::parts;
    const auto press = parts::PressController("RoomItemIconPress", true);
    eng.RegisterTemplate("UIRoomItemIcon", [press](engine::SceneObject& root) {
        parts::Root(root, {180, 180});
        QX::ZLUI::TouchButton* button = parts::MakeButton(root, press, "ui_item_cell");
        auto* icon = root.AddComponent<UIRoomItemIcon>();
        icon->m_ButtonInfo.m_TouchButton = button;
        // Read after MakeButton, so that an animator it puts on the root is found. With none, the
        // handle is empty and taps are reported at once.
        icon->m_ButtonInfo.m_Animator = root.GetComponent<engine::Animator>();
        engine::SceneObject* top = parts::Child(root, "IconTop", {0, 0}, {160, 160});
        icon->m_IconTop = top;
        // If the nested template yields no object, the handle stays empty and SetupParameters
        // passes over that part.
        if (engine::SceneObject* picture = engine::Instantiate("UIItemIcon", &top->GetTransform())) {
            icon->m_UIItemIcon = picture->GetComponent<UIItemIcon>();
        }
        if (engine::SceneObject* stars = engine::Instantiate("UIRarityIconCtrl", &root.GetTransform())) {
            icon->m_UIRarityIconCtrl = stars->GetComponent<UIRarityIconCtrl>();
        }
        if (engine::SceneObject* meter = engine::Instantiate("UIPieceMeter", &root.GetTransform())) {
            icon->m_UIPieceMeter = meter->GetComponent<UIPieceMeter>();
        }
        if (engine::SceneObject* pips = engine::Instantiate("UIUnlockLevelIcon", &root.GetTransform())) {
            icon->m_UIUnlockLevelIcon = pips->GetComponent<UIUnlockLevelIcon>();
        }
        auto hidden = [&root](const char* name, const char* sprite) {
            engine::SceneObject* o = &parts::Picture(root, name, {0, 0}, {180, 180}, sprite)->GetSceneObject();
            o->SetActive(false);
            return o;
        };
        icon->m_CursorTop = hidden("Cursor", "ui_item_cursor");
        icon->m_NewIconTop = hidden("NewMark", "ui_icon_new");
        icon->m_VeskMarkObject = hidden("VeskMark", "ui_icon_vesk_mark");
        icon->m_PartsIconTop = hidden("PieceMark", "ui_icon_piece");
        icon->m_GrayItemMaskObject = hidden("GrayMask", "ui_item_gray");
        engine::SceneObject* floor = parts::Child(root, "UIFloorIcon", {60, 60}, {50, 50});
        auto* badge = floor->AddComponent<UIFloorIcon>();
        badge->m_IconImage = parts::Picture(*floor, "Image", {0, 0}, {50, 50});
        // Floors 1 to 5 each pair with their own sprite, floor 3 with "ui_floor_3".
        for (int f = 1; f <= 5; ++f) {
            badge->m_InfoList.push_back({f, "ui_floor_" + std::to_string(f)});
        }
        icon->m_UIFloorIcon = badge;
    });
}
