/*
 * Turns presses on the decoration screen's buttons into work on the room. Adding and erasing run
 * as coroutines that open a dialog where needed, wait for it, then act. An item to add goes from
 * the dialog's chosen ID, through parsed item info and an asynchronous instantiate call, into a
 * pending slot of the shared decoration state. That state also decides which buttons show and
 * which can be pressed, so it must be handed over first; without it the buttons do nothing. Error
 * balloons feed back into the same checks, and the select and deselect events drive the item
 * preview.
 */
#include "room/room_ui_decoration_canvas.h"

#include <memory>

#include "platform/engine/scene_object.h"
#include "room/room_event.h"
#include "room/room_framework.h"
#include "room/room_item_decoration_state.h"
#include "room/room_item_object.h"
#include "room/room_ui_view_select_canvas.h"
#include "room/ui_dialog_room_add_items.h"
#include "shop/ui_dialog_room_item_detail.h"
#include "ui/dialog_manager.h"

using QX::ZLDialog::UIDialogManager;
using QX::ZLUI::TouchButtonAction;
using Trell::RoomEvent;

namespace {

// Sets touch handling together with alpha, so a hidden group neither shows nor takes input. A null
// group is skipped, which lets callers pass an unassigned one.
void DecorationCanvasSetGroup(engine::ui::CanvasGroup* group, bool on)
{
    if (group == nullptr) {
        return;
    }
    group->SetInteractable(on);
    group->SetAlpha(on ? 1.0f : 0.0f);
    group->SetBlocksRaycasts(on);
}

// Opens a yes/no dialog and returns its instance ID for the caller to watch. With no dialog
// manager, or when the dialog isn't created, the result is zero, which ConfirmGone treats as
// already gone, so a waiting routine resumes instead of hanging.
RoomUISelectItemManager::ConfirmWatch DecorationCanvasConfirm(const char* templateName, std::vector<std::string> args,
                                                              std::function<void()> yes, std::function<void()> no)
{
    UIDialogManager* dialogs = UIDialogManager::Instance();
    if (dialogs == nullptr) {
        return {};
    }
    auto params = std::make_shared<UIDialogManager::DialogParams>();
    params->m_DialogTemplateName = templateName;
    params->m_StringArgs = std::move(args);
    // The closure takes ownership of both callbacks because the answer arrives after this function
    // has returned. A result other than Yes or No runs neither, so a flag set by the callbacks
    // stays false and the waiter has to notice the closing through the returned ID.
    params->m_ClosedCallback = [yes = std::move(yes), no = std::move(no)](UIDialogManager::ResultType r) {
        if (r == UIDialogManager::ResultType::Yes) {
            if (yes) {
                yes();
            }
        } else if (r == UIDialogManager::ResultType::No) {
            if (no) {
                no();
            }
        }
    };
    const engine::SceneObject* dialog = dialogs->CreateDialog(params);
    // An ID can still be compared after the dialog object is destroyed, which a kept pointer could
    // not.
    return dialog != nullptr ? dialog->GetInstanceID() : 0;
}

// Until the confirmation answered, or its dialog is gone (closed another
// way, taken down, or never opened).
bool DecorationCanvasConfirmDone(const bool* answered, RoomUISelectItemManager::ConfirmWatch dialog)
{
    // The flag is read through a plain pointer on each check, so the caller must keep its owner
    // alive for the whole wait. Both routines do so by holding the shared pointer in their own
    // frame.
    return *answered || RoomUISelectItemManager::ConfirmGone(dialog);
}

} // namespace

// ---- 2. RoomUISelectItemManager ----------------------------------------------------------

bool RoomUISelectItemManager::ConfirmGone(ConfirmWatch dialog)
{
    // A dialog counts as present only while it is the live front dialog. Watching ID 7 while the
    // front dialog has ID 9 gives true, as does an empty dialog stack or a watch of zero.
    const UIDialogManager* dialogs = UIDialogManager::Instance();
    const engine::SceneObject* front = dialogs != nullptr ? dialogs->FrontDialog() : nullptr;
    return dialog == 0 || front == nullptr || !front->IsAlive() || front->GetInstanceID() != dialog;
}

// The argument order matters to the dialog template: the item being replaced comes first, the new
// one second. Replacing 12 with 30 passes "12" and "30".
RoomUISelectItemManager::ConfirmWatch RoomUISelectItemManager::CreateRoomItemChange(int srcItemID, int dstItemID,
                                                                                    std::function<void()> yes,
                                                                                    std::function<void()> no)
{
    return DecorationCanvasConfirm("UIDialogRoomItemChange", {std::to_string(srcItemID), std::to_string(dstItemID)},
                                   std::move(yes), std::move(no));
}

RoomUISelectItemManager::ConfirmWatch RoomUISelectItemManager::CreateDialogRoomDesignChangeOne(
    int itemID, std::function<void()> yes, std::function<void()> no)
{
    return DecorationCanvasConfirm("UIDialogRoomDesignChangeOne", {std::to_string(itemID)}, std::move(yes),
                                   std::move(no));
}

RoomUISelectItemManager::ConfirmWatch RoomUISelectItemManager::CreateRoomItemRemove(int itemID,
                                                                                    std::function<void()> yes,
                                                                                    std::function<void()> no)
{
    return DecorationCanvasConfirm("UIDialogRoomItemRemove", {std::to_string(itemID)}, std::move(yes), std::move(no));
}

// Connects the item preview to the room's selection events. The callbacks hold a handle rather
// than this and look the manager up on each call, so an event that arrives when the manager can't
// be resolved does nothing.
void RoomUISelectItemManager::OnStart()
{
    engine::Handle<RoomUISelectItemManager> self(this);
    m_SelectListener = RoomEvent::itemSelectEvent.Add(
        [self](RoomDecorationTarget*, Trell::RoomItem* item, RoomItemSelectType) {
            RoomUISelectItemManager* m = self.Get();
            // Characters are room items too, but selecting one must not open the item preview.
            if (m == nullptr || item == nullptr || dynamic_cast<Trell::RoomItemCharacter*>(item) != nullptr) {
                return;
            }
            if (UI_RoomSelectPreview* preview = m->m_SelectPreview.Get()) {
                preview->StartSetup(item->IDInfo().m_ID, true);
            }
        });
    // Uses the same character filter as the select listener; otherwise deselecting a character
    // would end a preview that belongs to another item.
    m_DeselectListener = RoomEvent::itemDeselectEvent.Add([self](RoomDecorationTarget*, Trell::RoomItem* item) {
        RoomUISelectItemManager* m = self.Get();
        if (m == nullptr || item == nullptr || dynamic_cast<Trell::RoomItemCharacter*>(item) != nullptr) {
            return;
        }
        if (UI_RoomSelectPreview* preview = m->m_SelectPreview.Get()) {
            preview->EndSetup();
        }
    });
}

// The events are shared statics that don't belong to this object, so both listeners must be
// removed here or they would stay registered.
void RoomUISelectItemManager::OnDestroy()
{
    RoomEvent::itemSelectEvent.Remove(m_SelectListener);
    RoomEvent::itemDeselectEvent.Remove(m_DeselectListener);
}

// ---- 1. RoomUIDecorationCanvas ------------------------------------------------------------

void RoomUIDecorationCanvas::OnCreate()
{
    // A group that is already assigned wins; the lookup on the own scene object is only a
    // fallback.
    if (!m_RootGroup) {
        m_RootGroup = GetSceneObject().GetComponent<engine::ui::CanvasGroup>();
    }
    engine::Handle<RoomUIDecorationCanvas> self(this);
    // Unlike the preview listeners, this one reacts to characters as well. A balloon left open
    // with an item error would keep OK and rotate blocked for the newly selected item.
    m_SelectListener = RoomEvent::itemSelectEvent.Add(
        [self](RoomDecorationTarget*, Trell::RoomItem*, RoomItemSelectType) {
            if (RoomUIDecorationCanvas* c = self.Get(); c != nullptr && c->m_ErrorDisplay) {
                c->m_ErrorDisplay->Close();
            }
        });
}

void RoomUIDecorationCanvas::OnDestroy() { RoomEvent::itemSelectEvent.Remove(m_SelectListener); }

// Stores the state as a plain pointer without owning it, so it must outlive its use here. The
// buttons start in the layout for no selection: add shown, OK hidden.
void RoomUIDecorationCanvas::Initialize(RoomItemDecorationState* state, RoomUIViewSelectCanvas* viewSelect)
{
    m_ItemDecorationState = state;
    m_ViewSelectCanvas = viewSelect;
    DecorationCanvasSetGroup(m_AddButtonGroup.Get(), true);
    DecorationCanvasSetGroup(m_OKButtonGroup.Get(), false);
}

// Add and erase share one routine slot, and neither starts while IsBusy is true. A press in that
// time is dropped, not queued.
void RoomUIDecorationCanvas::OnAddButton()
{
    if (!IsBusy()) {
        m_ModeRoutine = StartRoutine(AddRoutine());
    }
}

void RoomUIDecorationCanvas::OnEraseButton()
{
    if (!IsBusy()) {
        m_ModeRoutine = StartRoutine(EraseRoutine());
    }
}

// Repeats the conditions used for the button's look, because that look is only as fresh as the
// last UpdateButtons call.
void RoomUIDecorationCanvas::OnOKButton()
{
    if (m_ItemDecorationState != nullptr && !IsBusy() && !IsDisplayItemError()) {
        m_ItemDecorationState->TryPlaceSelectItem(true);
    }
}

void RoomUIDecorationCanvas::OnRotateButton()
{
    if (m_ItemDecorationState != nullptr && !IsBusy() && !IsDisplayItemError()) {
        m_ItemDecorationState->TryRotateSelectItem();
    }
}

// Only the no-table and maximum-count labels count as item errors. A balloon open with another
// label gives false and blocks nothing.
bool RoomUIDecorationCanvas::IsDisplayItemError() const
{
    const RoomUIErrorDisplay* e = m_ErrorDisplay.Get();
    return e != nullptr && e->IsOpen() && (e->Label() == m_ErrorLabelNoTable || e->Label() == m_ErrorLabelMaxItemCount);
}

void RoomUIDecorationCanvas::SetVisible(bool on) { DecorationCanvasSetGroup(m_RootGroup.Get(), on); }

// The add and OK groups are kept opposite, so one of them is shown and the other hidden after each
// call.
void RoomUIDecorationCanvas::SetOKButtonEnabled(bool on)
{
    DecorationCanvasSetGroup(m_AddButtonGroup.Get(), !on);
    DecorationCanvasSetGroup(m_OKButtonGroup.Get(), on);
}

// Derives the buttons from the decoration state, so it has to run again after the selection or the
// balloon changes. An item error blocks OK and rotate but not erase. With a placeable, rotatable
// item selected and the maximum-count balloon open, the OK group is visible but its button is
// disabled, the rotate group is hidden, and erase follows CanDeleteSelectItem alone.
void RoomUIDecorationCanvas::UpdateButtons()
{
    const RoomItemDecorationState* s = m_ItemDecorationState;
    if (s == nullptr) {
        return;
    }
    const bool selected = s->m_SelectItem != nullptr;
    const bool error = IsDisplayItemError();
    if (QX::ZLUI::TouchButton* erase = m_EraseButton.Get()) {
        erase->SetButtonState(
            s->CanDeleteSelectItem() ? TouchButtonAction::State::Idle : TouchButtonAction::State::Disable, false);
    }
    SetOKButtonEnabled(selected);
    if (QX::ZLUI::TouchButton* ok = m_OKButton.Get()) {
        ok->SetButtonState(s->CanPlaceSelectItem() && !error ? TouchButtonAction::State::Idle
                                                             : TouchButtonAction::State::Disable,
                           false);
    }
    DecorationCanvasSetGroup(m_RotateButtonGroup.Get(), s->CanRotateSelectItem() && !error);
}

// Pairs the balloon with a preview of the item that could not be added. The preview stays after
// this returns; the next AddRoutine ends it when it finds the item error still open.
void RoomUIDecorationCanvas::ShowError(const std::string& label, int itemId)
{
    if (RoomUIErrorDisplay* e = m_ErrorDisplay.Get()) {
        e->Clear();
        e->Open(label);
    }
    if (UI_RoomSelectPreview* preview = m_SelectPreview.Get()) {
        preview->StartSetup(itemId, true);
    }
    Say("room: " + label);
}

// Remembers where to go back to after the accessory view. Only Floor is remembered; any other
// view, or no view canvas, clears the value. It reads the current view, so it must run before the
// switch to an accessory target.
void RoomUIDecorationCanvas::SetupAccessoryReturnView()
{
    if (m_ItemDecorationState == nullptr) {
        return;
    }
    const RoomUIViewSelectCanvas* views = m_ViewSelectCanvas.Get();
    const bool floor = views != nullptr && views->GetCurrentViewCategory() == RoomDecorationCategory::Floor;
    m_ItemDecorationState->m_Accessory.m_BackViewCategory = floor
        ? std::optional<RoomDecorationCategory>(RoomDecorationCategory::Floor)
        : std::nullopt;
}

// Looks for the first accessory target with a free point, moves the view there and calls the
// placement function. Returns the error label to show, or nothing when there is no error. If the
// first target reports -1 and the second reports 2, placement gets the second target with point 2
// and later targets aren't examined. When the room is full the view still moves to that target,
// but placement is not called and the maximum-count label comes back.
std::optional<std::string> RoomUIDecorationCanvas::TryPlacementAccessory(const PlacementFunc& placement, bool immediate)
{
    RoomUIViewSelectCanvas* views = m_ViewSelectCanvas.Get();
    const RoomFramework* room = RoomFramework::Instance();
    if (views == nullptr || room == nullptr) {
        return m_ErrorLabelNoTable;
    }
    const bool full = room->IsMaxItemCount();
    const auto& list = views->AccessoryViewList();
    // With no accessory target to show, the view falls back to the floor. The maximum-count label
    // takes precedence over the no-table one.
    if (list.empty()) {
        views->ForceSelectView(RoomDecorationCategory::Floor, immediate);
        return full ? m_ErrorLabelMaxItemCount : m_ErrorLabelNoTable;
    }
    SetupAccessoryReturnView();
    for (RoomDecorationTargetAccessory* target : list) {
        const int point = target->FindFreePointIndex();
        // A negative index means that this target has no free point.
        if (point < 0) {
            continue;
        }
        std::optional<std::string> label;
        if (full) {
            label = m_ErrorLabelMaxItemCount;
        } else if (placement) {
            placement(target, point);
        }
        views->SwitchAccessoryView(target, immediate);
        return label;
    }
    // Each target is occupied, so the first one is shown to give the error a fitting view.
    views->SwitchAccessoryView(list.front(), immediate);
    return full ? m_ErrorLabelMaxItemCount : m_ErrorLabelNoTable;
}

// Requests the item and returns at once; the result arrives in the callback. The target only
// supplies the surface transform passed along with the request, or null when the surface has no
// object.
void RoomUIDecorationCanvas::StartInstantiateFurniture(const RoomMetadata::ItemIDInfo& info,
                                                       RoomDecorationTargetGrid* target)
{
    RoomFramework* room = RoomFramework::Instance();
    if (room == nullptr || room->ItemDatabase() == nullptr || target == nullptr) {
        return;
    }
    engine::SceneObject* surface = room->SurfaceObject(target);
    engine::Handle<RoomUIDecorationCanvas> self(this);
    const int id = info.m_ID;
    room->ItemDatabase()->InstantiateItemAsync(
        info, {}, surface != nullptr ? &surface->GetTransform() : nullptr, [self, id](Trell::RoomItem* item) {
            // The canvas may be gone by the time the item arrives, so it is looked up through the
            // handle. A null item and one that isn't furniture take the same failure path, and the
            // ID is captured separately so the message can name it even without an item.
            RoomUIDecorationCanvas* c = self.Get();
            auto* furniture = dynamic_cast<Trell::RoomItemGritized*>(item);
            if (c == nullptr || c->m_ItemDecorationState == nullptr || furniture == nullptr) {
                if (c != nullptr) {
                    c->Say("room: item " + std::to_string(id) + " cannot be shown");
                }
                return;
            }
            // The item is hidden and then left in the pending slot; nothing in this callback
            // places it or makes it visible again.
            furniture->SetVisible(false);
            c->m_ItemDecorationState->m_Furniture.m_PendingAddItem = furniture;
        });
}

// Follows the furniture path, but the chosen point travels with the request. It is written to the
// state only together with the arrived item, so the current index keeps its old value while the
// load runs or if it fails.
void RoomUIDecorationCanvas::StartInstantiateAccessory(const RoomMetadata::ItemIDInfo& info,
                                                       RoomDecorationTargetAccessory* target, int point)
{
    RoomFramework* room = RoomFramework::Instance();
    if (room == nullptr || room->ItemDatabase() == nullptr || target == nullptr) {
        return;
    }
    engine::Handle<RoomUIDecorationCanvas> self(this);
    const int id = info.m_ID;
    room->ItemDatabase()->InstantiateItemAsync(info, {}, nullptr, [self, id, point](Trell::RoomItem* item) {
        RoomUIDecorationCanvas* c = self.Get();
        auto* accessory = dynamic_cast<Trell::RoomItemAccessory*>(item);
        if (c == nullptr || c->m_ItemDecorationState == nullptr || accessory == nullptr) {
            if (c != nullptr) {
                c->Say("room: item " + std::to_string(id) + " cannot be shown");
            }
            return;
        }
        accessory->SetVisible(false);
        c->m_ItemDecorationState->m_Accessory.m_PendingAddItem = accessory;
        c->m_ItemDecorationState->m_Accessory.m_CurrentIndex = point;
    });
}

// Base sets are requested with the room's own transform instead of a surface's. No type check is
// made on the result, and a failed load ends without a message. When a set is being replaced, the
// caller removes the old one before calling this.
void RoomUIDecorationCanvas::StartInstantiateBaseSet(const RoomMetadata::ItemIDInfo& info)
{
    RoomFramework* room = RoomFramework::Instance();
    if (room == nullptr || room->ItemDatabase() == nullptr) {
        return;
    }
    engine::Handle<RoomUIDecorationCanvas> self(this);
    room->ItemDatabase()->InstantiateItemAsync(info, {}, &room->GetTransform(), [self](Trell::RoomItem* item) {
        RoomUIDecorationCanvas* c = self.Get();
        if (c == nullptr || c->m_ItemDecorationState == nullptr || item == nullptr) {
            return;
        }
        item->SetVisible(false);
        c->m_ItemDecorationState->m_BaseSet.m_PendingAddItem = item;
    });
}

// Runs one pass of the add dialog: open it, wait until it closes, then either place a new item or
// select one that is already in the room. Design items branch off into a confirmation and finish
// there; the other paths may leave an error label that is shown at the very end.
engine::Task<void> RoomUIDecorationCanvas::AddRoutine()
{
    RoomFramework* room = RoomFramework::Instance();
    UIDialogManager* dialogs = UIDialogManager::Instance();
    RoomItemDecorationState* state = m_ItemDecorationState;
    if (room == nullptr || dialogs == nullptr || state == nullptr) {
        co_return;
    }
    // Clears the leftovers of an earlier failed add. The balloon can be used without a null check
    // because IsDisplayItemError is true only when it exists.
    if (IsDisplayItemError()) {
        if (UI_RoomSelectPreview* preview = m_SelectPreview.Get()) {
            preview->EndSetup();
        }
        m_ErrorDisplay->Close();
    }
    // Holds the outcome of the dialog, shared by this routine and the dialog's callbacks. An ID of
    // -1 means that the dialog closed without a pick.
    struct Choice {
        int id = -1;
        AddMode mode = AddMode::Place;
        bool closed = false;
    };
    auto choice = std::make_shared<Choice>();
    auto params = std::make_shared<UIDialogManager::DialogParams>();
    params->m_DialogTemplateName = UIDialogRoomAddItems::TemplateName;
    // The result type is ignored, since the pick is carried by the ID and mode.
    params->m_ClosedCallback = [choice](UIDialogManager::ResultType) { choice->closed = true; };
    engine::SceneObject* dialog = dialogs->CreateDialog(params);
    UIDialogRoomAddItems* add = dialog != nullptr ? dialog->GetComponent<UIDialogRoomAddItems>() : nullptr;
    if (add == nullptr) {
        co_return;
    }
    auto extra = std::make_shared<UIDialogRoomAddItems::DialogParamsExtra>();
    extra->m_NowFloor = room->CurrentFloor();
    RoomUIViewSelectCanvas* views = m_ViewSelectCanvas.Get();
    const RoomDecorationTarget* viewTarget = views != nullptr ? views->CurrentViewTarget() : nullptr;
    // Opens the dialog on the tab tied to the surface being viewed, or on tab 0 when no surface is
    // in view.
    extra->m_FirstSelectIndex = viewTarget != nullptr ? viewTarget->m_AddDialogTabIndex : 0;
    // The two pick callbacks only record the choice; the work starts after the dialog has closed.
    // If they run more than once, the last call wins.
    extra->m_PlaceFunc = [choice](int id) {
        choice->id = id;
        choice->mode = AddMode::Place;
    };
    extra->m_SelectFunc = [choice](int id) {
        choice->id = id;
        choice->mode = AddMode::Select;
    };
    extra->m_FloorInfoList = room->DialogFloorInfoList();
    add->SetParamsExtra(extra);
    // The wait's condition holds a plain pointer: the shared choice stays
    // owned by this frame and the callbacks alone.
    const Choice* done = choice.get();
    co_await engine::WaitUntil([done] { return done->closed; });

    // The room and the view canvas are fetched again because either may have changed while the
    // routine was suspended.
    room = RoomFramework::Instance();
    views = m_ViewSelectCanvas.Get();
    RoomMetadata::ItemIDInfo info;
    if (room == nullptr || views == nullptr || choice->id == -1 || !room->Metadata().TryParseItemID(choice->id, info) ||
        !info.IsValid()) {
        co_return;
    }
    // Decides the branch below: "Design" and "Accessory" have their own handling, and any other
    // category is treated as furniture for a surface grid.
    const std::string category = info.m_CategoryData->m_Name;
    std::optional<std::string> label;
    if (choice->mode == AddMode::Place) {
        if (category == "Design") {
            auto answered = std::make_shared<bool>(false);
            engine::Handle<RoomUIDecorationCanvas> self(this);
            // Leaves a surface view by forcing a view without a category. When no view target is
            // current there is nothing to leave, so it does nothing.
            auto forceOverall = [self] {
                RoomUIDecorationCanvas* c = self.Get();
                if (c != nullptr && c->m_ViewSelectCanvas && c->m_ViewSelectCanvas->CurrentViewTarget() != nullptr) {
                    c->m_ViewSelectCanvas->ForceSelectView(std::nullopt);
                }
            };
            RoomUISelectItemManager::ConfirmWatch dialog;
            // An existing base set leads to a question naming both the old and the new item; an
            // empty slot needs only the new one.
            if (Trell::RoomItem* old = room->BaseSetTarget().GetBaseSet()) {
                const int oldId = old->IDInfo().m_ID;
                dialog = RoomUISelectItemManager::CreateRoomItemChange(
                    oldId, info.m_ID,
                    [self, info, answered, forceOverall] {
                        *answered = true;
                        // The answer comes later, so the canvas and the room are looked up afresh.
                        // The answered flag is set before these checks, so the wait ends even when
                        // they fail.
                        RoomUIDecorationCanvas* c = self.Get();
                        RoomFramework* r = RoomFramework::Instance();
                        if (c == nullptr || r == nullptr) {
                            return;
                        }
                        // Reads the base set again rather than using the one seen before the
                        // question, which may have been replaced while the dialog was open.
                        if (Trell::RoomItem* design = r->BaseSetTarget().GetBaseSet()) {
                            r->BaseSetTarget().LiftedItem();
                            if (c->m_ItemDecorationState != nullptr) {
                                c->m_ItemDecorationState->DeselectBaseSet();
                            }
                            // Listeners receive the item pointer, so the event has to fire before
                            // DestroyItem. By then the item is already off its target and no
                            // longer selected.
                            RoomEvent::itemDeleteEvent.Invoke(&r->BaseSetTarget(), design);
                            if (r->ItemDatabase() != nullptr) {
                                r->ItemDatabase()->DestroyItem(*design);
                            }
                        }
                        c->StartInstantiateBaseSet(info);
                        forceOverall();
                    },
                    [answered] { *answered = true; });
            } else {
                dialog = RoomUISelectItemManager::CreateDialogRoomDesignChangeOne(
                    info.m_ID,
                    [self, info, answered, forceOverall] {
                        *answered = true;
                        if (RoomUIDecorationCanvas* c = self.Get()) {
                            c->StartInstantiateBaseSet(info);
                            forceOverall();
                        }
                    },
                    [answered] { *answered = true; });
            }
            // Also ends when the dialog closes without Yes or No, or never opened. The work itself
            // is done in the callbacks, so nothing is left to do after the wait.
            const bool* flag = answered.get();
            co_await engine::WaitUntil([flag, dialog] { return DecorationCanvasConfirmDone(flag, dialog); });
            co_return;
        }
        if (category == "Accessory") {
            state->DeselectAccessory();
            // Outside an accessory view, all listed targets are candidates. Inside one, only the
            // target in view is tried, and a full target gives the no-table error even if another
            // has room.
            if (dynamic_cast<RoomDecorationTargetAccessory*>(views->CurrentViewTarget()) == nullptr) {
                // TryPlacementAccessory walks this list, so it must be brought up to date first.
                views->RefreshAccessoryViewList();
                // Capturing this is fine here because the function is called before
                // TryPlacementAccessory returns and is not stored.
                label = TryPlacementAccessory(
                    [this, info](RoomDecorationTargetAccessory* target, int point) {
                        StartInstantiateAccessory(info, target, point);
                    },
                    false);
            } else if (room->IsMaxItemCount()) {
                label = m_ErrorLabelMaxItemCount;
            } else {
                // The dynamic cast above has already shown that the current target is of this
                // type.
                auto* target = static_cast<RoomDecorationTargetAccessory*>(views->CurrentViewTarget());
                const int point = target->FindFreePointIndex();
                if (point >= 0) {
                    StartInstantiateAccessory(info, target, point);
                } else {
                    label = m_ErrorLabelNoTable;
                }
            }
        } else {
            state->DeselectFurniture();
            // Keeps the current surface if it shares a category flag with those the item can be
            // placed on. With surface flags 01 and item flags 10 nothing is shared, so the tab
            // changes and the target must be read again, as the old pointer still names the
            // previous surface.
            auto* grid = dynamic_cast<RoomDecorationTargetGrid*>(views->CurrentViewTarget());
            if (grid == nullptr ||
                !HasAny(grid->DecorationCategoryFlags(), info.m_CategoryData->m_CanPlaceCategoryFlags)) {
                views->ForceSelectTab(info.m_CategoryData->m_CanPlaceCategoryFlags);
                grid = dynamic_cast<RoomDecorationTargetGrid*>(views->CurrentViewTarget());
            }
            // Checked after the tab change, so the maximum-count error appears over a surface that
            // suits the item.
            if (room->IsMaxItemCount()) {
                label = m_ErrorLabelMaxItemCount;
            } else if (grid != nullptr) {
                StartInstantiateFurniture(info, grid);
            }
        }
    } else if (state->m_SelectItem == nullptr || state->m_SelectItem->IDInfo().m_ID != info.m_ID) {
        // Select mode works on the instance already in the room and creates nothing. It is skipped
        // when the selected item already has this ID, and it needs both the placed item and the
        // target that holds it.
        Trell::RoomItem* placed = room->GetPlacedItemIDInstance(info.m_ID);
        RoomDecorationTarget* surface = placed != nullptr ? room->GetPlacedItemTarget(placed) : nullptr;
        if (placed != nullptr && surface != nullptr) {
            if (category == "Design") {
                state->m_BaseSet.SetForceSelect(placed, RoomItemSelectType::DialogToSelect);
                if (views->CurrentViewTarget() != nullptr) {
                    views->ForceSelectView(std::nullopt);
                }
            } else if (auto* accessory = dynamic_cast<Trell::RoomItemAccessory*>(placed)) {
                state->m_Accessory.SetForceSelect(accessory, RoomItemSelectType::DialogToSelect);
                auto* points = dynamic_cast<RoomDecorationTargetAccessory*>(surface);
                // The return view is recorded only when coming from another kind of view. When an
                // accessory target is already shown, the earlier value is kept, since recording
                // now would replace it with one taken from the accessory view.
                if (dynamic_cast<RoomDecorationTargetAccessory*>(views->CurrentViewTarget()) == nullptr) {
                    views->RefreshAccessoryViewList();
                    SetupAccessoryReturnView();
                }
                views->SwitchAccessoryView(points);
            } else if (auto* furniture = dynamic_cast<Trell::RoomItemGritized*>(placed)) {
                state->m_Furniture.SetForceSelect(furniture, RoomItemSelectType::DialogToSelect);
                // Avoids forcing a view change when the item's surface is already the one shown.
                if (views->CurrentViewTarget() != surface) {
                    views->ForceSelectView(surface->DecorationCategory());
                }
            }
        }
    }
    // A label is set only by the placing paths. Waiting for the view switch to end keeps the
    // balloon from opening while the view is still changing.
    if (label) {
        co_await engine::WaitUntil([views] { return !views->IsViewSwitching(); });
        ShowError(*label, info.m_ID);
    }
}

// Erases the selected item, checking furniture first, then accessories, then the base set.
// Furniture and accessories go at once without a question and without suspending, so the pointers
// taken at the top stay usable throughout; only the base set asks first.
engine::Task<void> RoomUIDecorationCanvas::EraseRoutine()
{
    RoomItemDecorationState* state = m_ItemDecorationState;
    RoomFramework* room = RoomFramework::Instance();
    if (state == nullptr || room == nullptr || !state->CanDeleteSelectItem()) {
        co_return;
    }
    // The reference is dead after this call. That is why each branch copies the item's ID before
    // destroying it and uses the copy for the record and the message.
    auto destroy = [room](Trell::RoomItem& item) {
        if (room->ItemDatabase() != nullptr) {
            room->ItemDatabase()->DestroyItem(item);
        }
    };
    auto closeBalloon = [this] {
        if (m_ErrorDisplay) {
            m_ErrorDisplay->Close();
        }
    };
    // An erased item that was placed before leaves the record: the record
    // of the room it was selected in, when that is not the room on screen
    // (the room on screen writes its own), then the save.
    auto leaveRecord = [room](int floor, int id) {
        if (floor != room->CurrentFloor()) {
            if (Trell::TrellPlayerRoomData* record = RoomFramework::SaveData()) {
                record->TryRemoveItem(floor, id);
            }
        }
        room->Save();
    };
    if (Trell::RoomItemGritized* item = state->m_Furniture.m_SelectItem) {
        RoomDecorationTargetGrid* target = state->m_Furniture.m_SelectTarget;
        const int id = item->IDInfo().m_ID;
        // An item still being added has not been put down, so there is nothing to lift from the
        // grid and no record to remove or save.
        if (item == state->m_Furniture.m_AddItem) {
            state->DeselectFurniture();
            RoomEvent::itemDeleteEvent.Invoke(target, item);
            destroy(*item);
            // The state would otherwise keep a pointer to the destroyed item.
            state->m_Furniture.m_AddItem = nullptr;
            closeBalloon();
            Say("room: item " + std::to_string(id) + " erased");
            co_return;
        }
        // Copied before the deselect, which works on the same state. The value is needed
        // afterwards to find the right floor's record.
        const int floor = state->m_RollbackFloor;
        if (target != nullptr) {
            target->LiftedObject(*item);
        }
        state->DeselectFurniture();
        RoomEvent::itemDeleteEvent.Invoke(target, item);
        destroy(*item);
        leaveRecord(floor, id);
        closeBalloon();
        Say("room: item " + std::to_string(id) + " erased");
        co_return;
    }
    if (Trell::RoomItemAccessory* item = state->m_Accessory.m_SelectItem) {
        RoomDecorationTargetAccessory* target = state->m_Accessory.m_SelectTarget;
        const int id = item->IDInfo().m_ID;
        // Compared while both pointers are still in place; after the deselect and destroy steps
        // the state can't be relied on to answer this.
        const bool added = item == state->m_Accessory.m_AddItem;
        const int floor = state->m_RollbackFloor;
        // Lifts only when the indexed point really holds this item. If point 2 holds a different
        // accessory, or none, that point is left as it is.
        if (target != nullptr && target->GetAccessory(state->m_Accessory.m_CurrentIndex) == item) {
            target->LiftedAccessory(state->m_Accessory.m_CurrentIndex);
        }
        RoomItemDecorationState::DetachPlacementPoint(*item);
        state->DeselectAccessory();
        RoomEvent::itemDeleteEvent.Invoke(target, item);
        destroy(*item);
        // As with furniture, a newly added accessory only clears its slot, while one placed
        // earlier also leaves the record and triggers a save.
        if (added) {
            state->m_Accessory.m_AddItem = nullptr;
        } else {
            leaveRecord(floor, id);
        }
        closeBalloon();
        Say("room: item " + std::to_string(id) + " erased");
        co_return;
    }
    // Removing the base set changes the whole room's design, so the removal happens in the Yes
    // callback and the routine itself only waits.
    if (Trell::RoomItem* design = state->m_BaseSet.m_SelectItem) {
        auto answered = std::make_shared<bool>(false);
        engine::Handle<RoomUIDecorationCanvas> self(this);
        const int id = design->IDInfo().m_ID;
        const RoomUISelectItemManager::ConfirmWatch dialog = RoomUISelectItemManager::CreateRoomItemRemove(
            id,
            [self, answered, id] {
                *answered = true;
                RoomUIDecorationCanvas* c = self.Get();
                RoomFramework* r = RoomFramework::Instance();
                if (c == nullptr || r == nullptr || c->m_ItemDecorationState == nullptr) {
                    return;
                }
                // Makes sure the answer still applies. If the question was about item 12 and the
                // base set is now 30, nothing is removed.
                Trell::RoomItem* now = r->BaseSetTarget().GetBaseSet();
                if (now == nullptr || now->IDInfo().m_ID != id) {
                    return;
                }
                r->BaseSetTarget().LiftedItem();
                c->m_ItemDecorationState->DeselectBaseSet();
                RoomEvent::itemDeleteEvent.Invoke(&r->BaseSetTarget(), now);
                if (r->ItemDatabase() != nullptr) {
                    r->ItemDatabase()->DestroyItem(*now);
                }
                // The default design is updated before saving, so the save comes after the room
                // has settled on what replaces the removed set.
                r->UpdateDefaultDesign();
                r->Save();
                if (c->m_ViewSelectCanvas && c->m_ViewSelectCanvas->CurrentViewTarget() != nullptr) {
                    c->m_ViewSelectCanvas->ForceSelectView(std::nullopt);
                }
                c->Say("room: item " + std::to_string(id) + " erased");
            },
            [answered] { *answered = true; });
        const bool* flag = answered.get();
        // The routine stays suspended until an answer is given or the dialog is gone; a dialog
        // that failed to open lets it finish at once.
        co_await engine::WaitUntil([flag, dialog] { return DecorationCanvasConfirmDone(flag, dialog); });
    }
}
