#pragma once
// The edit mode's controls and their routines:
//   1. RoomUIDecorationCanvas: the buttons (add, OK, turn, erase) and their
//      states, the add routine (asks the add-items dialog what to create or
//      to jump to), the erase routine, the search for a free accessory point
//      and the error balloon;
//   2. RoomUISelectItemManager: the selection preview that follows the
//      selection, and the three confirmations of the design and erase flows.
//
// At most one add or erase routine runs (IsBusy); the edit routine reads no
// touch while one does. Items the routines create arrive hidden on a later
// frame in the edit state's pending slots; the edit routine takes them over.
// Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/task.h"
#include "platform/ui/canvas_group.h"
#include "room/room_decoration_target_accessory.h"
#include "room/room_decoration_target_grid.h"
#include "room/room_metadata.h"
#include "room/room_ui_message_balloon.h"
#include "ui/touch_button.h"

class RoomItemDecorationState;
class RoomUIViewSelectCanvas;
class UI_RoomSelectPreview;

// ---- 2. RoomUISelectItemManager ----------------------------------------------------------

class RoomUISelectItemManager : public engine::Component {
public:
    engine::Handle<UI_RoomSelectPreview> m_SelectPreview;

    // The confirmations: Yes calls `yes`, No calls `no`, any other close
    // neither. Each answers the instance id of the dialog opened (0 when
    // none could open), so a caller waits for the answer or until that
    // dialog is no longer in front (ConfirmGone): a dialog that closes
    // another way, or is taken down, never leaves its caller waiting. No
    // reference to the dialog is kept.
    using ConfirmWatch = int;
    static bool ConfirmGone(ConfirmWatch dialog);
    // "UIDialogRoomItemChange" [current design, new design].
    static ConfirmWatch CreateRoomItemChange(int srcItemID, int dstItemID, std::function<void()> yes,
                                             std::function<void()> no);
    // "UIDialogRoomDesignChangeOne" [new design].
    static ConfirmWatch CreateDialogRoomDesignChangeOne(int itemID, std::function<void()> yes,
                                                        std::function<void()> no);
    // "UIDialogRoomItemRemove" [design].
    static ConfirmWatch CreateRoomItemRemove(int itemID, std::function<void()> yes, std::function<void()> no);

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    engine::ListenerId m_SelectListener = 0;
    engine::ListenerId m_DeselectListener = 0;
};

// ---- 1. RoomUIDecorationCanvas ------------------------------------------------------------

class RoomUIDecorationCanvas : public engine::Component {
public:
    using PlacementFunc = std::function<void(RoomDecorationTargetAccessory*, int)>;

    engine::Handle<QX::ZLUI::TouchButton> m_AddButton;
    engine::Handle<QX::ZLUI::TouchButton> m_OKButton;
    engine::Handle<QX::ZLUI::TouchButton> m_EraseButton;
    engine::Handle<engine::ui::CanvasGroup> m_AddButtonGroup;
    engine::Handle<engine::ui::CanvasGroup> m_OKButtonGroup;
    engine::Handle<engine::ui::CanvasGroup> m_RotateButtonGroup;
    engine::Handle<engine::ui::CanvasGroup> m_RootGroup;
    engine::Handle<RoomUIErrorDisplay> m_ErrorDisplay;
    engine::Handle<UI_RoomSelectPreview> m_SelectPreview;
    std::string m_ErrorLabelNoTable = "UI_OUTGAME_ROOM_EDIT_ERROR_NO_DESK";
    std::string m_ErrorLabelMaxItemCount = "UI_OUTGAME_ROOM_EDIT_ADD_OVER_TEXT";
    RoomItemDecorationState* m_ItemDecorationState = nullptr;
    engine::Handle<RoomUIViewSelectCanvas> m_ViewSelectCanvas;
    // Lines for the trace; null: none.
    std::function<void(const std::string&)> m_Report;

    void Initialize(RoomItemDecorationState* state, RoomUIViewSelectCanvas* viewSelect);

    void OnAddButton();
    void OnEraseButton();
    void OnOKButton();
    void OnRotateButton();
    bool IsBusy() const { return m_ModeRoutine.IsRunning(); }
    // The balloon shows the no-table or the limit label.
    bool IsDisplayItemError() const;
    void SetVisible(bool on);
    void SetOKButtonEnabled(bool on);
    // The button states of this frame (also run every update).
    void UpdateButtons();

    // Puts a new accessory on the first free point of the room's tabletops
    // (left to right) through `placement`, and opens that tabletop; the
    // error label when none is free or the room is full, else none.
    std::optional<std::string> TryPlacementAccessory(const PlacementFunc& placement, bool immediate);
    // Back from a tabletop goes to the floor view when it was opened from
    // there, else to the overall view.
    void SetupAccessoryReturnView();
    void StartInstantiateFurniture(const RoomMetadata::ItemIDInfo& info, RoomDecorationTargetGrid* target);
    void StartInstantiateAccessory(const RoomMetadata::ItemIDInfo& info, RoomDecorationTargetAccessory* target,
                                   int point);
    void StartInstantiateBaseSet(const RoomMetadata::ItemIDInfo& info);
    // Opens the error balloon with `label` (closing what it showed) and
    // shows the item in the preview.
    void ShowError(const std::string& label, int itemId);

protected:
    void OnCreate() override;
    void OnUpdate() override { UpdateButtons(); }
    void OnDestroy() override;

private:
    enum class AddMode {
        Place,
        Select
    };
    engine::Task<void> AddRoutine();
    engine::Task<void> EraseRoutine();
    void Say(const std::string& line) const
    {
        if (m_Report) {
            m_Report(line);
        }
    }

    engine::RoutineHandle m_ModeRoutine;
    engine::ListenerId m_SelectListener = 0;
};
