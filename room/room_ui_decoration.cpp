// The room screen's edit mode: the routine nested in the viewer from the
// edit button to Back in the overall view, the per-frame take-over of added
// items and selection requests, touches on the 3D room for each kind of
// view, Back's precedence chain, the view-switch handlers and the item
// strip's list and click.
//
// Sections:
//   1. Set-up, accessors and handlers
//   2. The routine
//   3. Take-over (furniture, accessory, design)
//   4. Touches (grid view, tabletop view, overall view)
//   5. The item strip's list and click
//   6. The item strip's glue (build, jumps, greying, selection)
#include <algorithm>

#include "content/global_audio_player.h"
#include "core/input_touch_manager.h"
#include "master/trell_database.h"
#include "platform/engine/layers.h"
#include "platform/engine/time.h"
#include "room/help_group.h"
#include "room/room_event.h"
#include "room/room_framework.h"
#include "room/room_item_horizontal_scroll.h"
#include "room/room_item_object.h"
#include "room/room_surface_field_collider.h"
#include "room/room_ui.h"
#include "room/room_ui_decoration_canvas.h"
#include "room/room_ui_view_select_canvas.h"
#include "save/trell_save_data_manager.h"
#include "shop/ui_dialog_room_item_detail.h"

using engine::Vector2Int;
using QX::ZLInput::InputTouchManager;
using Trell::RoomEvent;
using Trell::RoomItem;
using Trell::RoomItemAccessory;
using Trell::RoomItemGritized;
using BigStep = Const::TutorialOut::BigStep;

// ---- 1. Set-up, accessors and handlers -------------------------------------------------------

void RoomUI::StartEditMode()
{
    // Two masks keep the casts apart: CastPlace looks only at the Default layer for the room's
    // surfaces, while CastTap and the tabletop cast look only at the RoomItem layer for the items
    // themselves.
    m_PlaceMask = engine::LayerMask::GetMask("Default");
    m_TapMask = engine::LayerMask::GetMask("RoomItem");
    if (RoomUIViewSelectCanvas* views = m_ViewSelect.Get()) {
        views->Initialize(&m_ItemDecorationState);
    }
    if (RoomUIDecorationCanvas* canvas = m_Decoration.Get()) {
        // The view canvas and this one get the address of the same m_ItemDecorationState, so a
        // selection made by one of them is seen by the other and by the touch code below. The
        // state must therefore outlive both canvases' use of it.
        canvas->Initialize(&m_ItemDecorationState, m_ViewSelect.Get());
        // The lambda captures nothing and tests Report at every line, so a Report that is set or
        // cleared later takes effect without a new start.
        canvas->m_Report = [](const std::string& line) {
            if (Report) {
                Report(line);
            }
        };
    }
    if (m_ItemHorizontalScroll) {
        m_ItemHorizontalScroll->GetSceneObject().SetActive(false);
    }
    // Each listener is kept with its event, so that leaving takes off each
    // one from the event it was added to; a second start does not add a
    // second set.
    StopEditMode();
    // The listeners look the UI up through this handle at each call and do nothing when it yields
    // null, instead of keeping a bare this.
    engine::Handle<RoomUI> self(this);
    // Adds the listener and stores a closure that takes it off again. The event types differ, so
    // the closure hides the type behind one signature; it holds the event by reference, which
    // means each event must still exist when StopEditMode runs.
    const auto listen = [this](auto& event, auto listener) {
        const engine::ListenerId id = event.Add(std::move(listener));
        m_EditListeners.emplace_back([&event, id] { event.Remove(id); });
    };
    listen(RoomEvent::viewSwitchStartEvent, [self](RoomDecorationTarget* t) {
        if (RoomUI* ui = self.Get(); ui != nullptr && ui->IsDecorationMode()) {
            ui->OnViewSwitchStart(t);
        }
    });
    listen(RoomEvent::endCurrentViewEvent, [self](RoomDecorationTarget* t) {
        if (RoomUI* ui = self.Get(); ui != nullptr && ui->IsDecorationMode()) {
            ui->OnEndCurrentView(t);
        }
    });
    // Only OK plays the placed sound; the trace names every OK.
    listen(RoomEvent::itemPlacedOKEvent, [self](RoomDecorationTarget*, RoomItem* item) {
        const RoomFramework* room = RoomFramework::Instance();
        if (RoomUI* ui = self.Get(); ui != nullptr && item != nullptr && room != nullptr) {
            PlayMenuSound(ui->m_SEItemPlacedName, ui->m_SEItemPlacedSheet);
            ui->Say("room: item " + std::to_string(item->IDInfo().m_ID) + " placed on floor " +
                    std::to_string(room->CurrentFloor()));
        }
    });
    // A deleted item leaves the strip's list without a new sort.
    listen(RoomEvent::itemDeleteEvent, [self](RoomDecorationTarget*, RoomItem* item) {
        RoomUI* ui = self.Get();
        if (ui == nullptr || item == nullptr) {
            return;
        }
        // The request is a bare pointer that the strip's update compares and looks up in later
        // frames, so it must be dropped before the item goes.
        if (ui->m_ItemHorizontalScrollSelectRequest == item) {
            ui->m_ItemHorizontalScrollSelectRequest = nullptr;
        }
        // An erased table takes its tabletop with it: the tabletop list
        // is read again without it (it is off the floor by now).
        if (RoomUIViewSelectCanvas* views = ui->m_ViewSelect.Get();
            views != nullptr && item->AccessoryTarget() != nullptr) {
            views->RefreshAccessoryViewList();
        }
        auto& list = ui->m_ItemHorizontalScrollItemList;
        // std::remove moves the ids that stay to the front and returns their new end. That equals
        // the list's end when the id was not listed, so the comparison has to come before erase,
        // which invalidates the iterators.
        const auto gone = std::remove(list.begin(), list.end(), item->IDInfo().m_ID);
        const bool listed = gone != list.end();
        list.erase(gone, list.end());
        // A hidden strip is left hidden: setting Show here would bring it up, since Show also
        // activates its object.
        if (listed && ui->IsItemHorizontalScrollActive()) {
            ui->m_ItemHorizontalScrollState = ItemHorizontalScrollState::Show;
        }
    });
    // A placed item the list lacks (one just added) rebuilds it.
    listen(RoomEvent::itemPlacedEvent, [self](RoomDecorationTarget*, RoomItem* item) {
        RoomUI* ui = self.Get();
        if (ui == nullptr || item == nullptr || !ui->IsDecorationMode() || !ui->IsItemHorizontalScrollActive()) {
            return;
        }
        const auto& list = ui->m_ItemHorizontalScrollItemList;
        if (std::find(list.begin(), list.end(), item->IDInfo().m_ID) == list.end()) {
            // The list is collected afresh instead of appending the id, because the new row has to
            // land at its sorted place.
            ui->CollectCurrentViewHorizontalScrollItemList(ui->m_ItemHorizontalScrollItemList);
            ui->m_ItemHorizontalScrollState = ItemHorizontalScrollState::Show;
        }
    });
    listen(RoomEvent::itemSelectEvent, [self](RoomDecorationTarget*, RoomItem* item, RoomItemSelectType type) {
        if (RoomUI* ui = self.Get(); ui != nullptr && item != nullptr) {
            ui->OnItemSelect(item, type);
        }
    });
    listen(RoomEvent::itemDeselectEvent, [self](RoomDecorationTarget*, RoomItem* item) {
        if (RoomUI* ui = self.Get(); ui != nullptr && item != nullptr) {
            ui->OnItemDeselect(item);
        }
    });
    listen(RoomEvent::itemRotateEvent, [self](RoomDecorationTarget*, RoomItem*) {
        if (RoomUI* ui = self.Get()) {
            PlayMenuSound(ui->m_SEItemRotateName, ui->m_SEItemRotateSheet);
        }
    });
    // The strip waits hidden while the rooms change.
    listen(RoomEvent::roomChangeBeforeDestroy, [self] {
        if (RoomUI* ui = self.Get(); ui != nullptr && ui->IsDecorationMode()) {
            ui->m_ItemHorizontalScrollState = ItemHorizontalScrollState::Hide;
        }
    });
}

// Runs every stored remover and then forgets them, so a second call finds an empty list and does
// nothing. StartEditMode relies on that when it calls this before adding its own set.
void RoomUI::StopEditMode()
{
    for (const auto& remove : m_EditListeners) {
        remove();
    }
    m_EditListeners.clear();
}

// An empty cue name means no sound for that action, so a cue left blank is passed over in silence.
void RoomUI::PlayMenuSound(const std::string& cue, const std::string& sheet)
{
    if (!cue.empty()) {
        QX::ZLAudio::GlobalAudioPlayer::PlaySound(QX::ZLAudio::SoundType::MenuSE, cue, true, 0.0f, -1.0f, 0.0f, 0,
                                                  sheet);
    }
}

// Gives an empty optional when the view canvas is absent, the same answer the canvas itself may
// give, so callers have one case to handle.
std::optional<RoomDecorationCategory> RoomUI::CurrentViewCategory() const
{
    const RoomUIViewSelectCanvas* views = m_ViewSelect.Get();
    return views != nullptr ? views->GetCurrentViewCategory() : std::nullopt;
}

// Returns 0 when nothing is selected.
int RoomUI::SelectedItemId() const
{
    const RoomItem* item = m_ItemDecorationState.m_SelectItem;
    return item != nullptr ? item->IDInfo().m_ID : 0;
}

// Tells an item that has just been added from one picked up from the room. The null test comes
// first because both m_AddItem pointers may be null too, and an empty selection would then compare
// equal to them.
bool RoomUI::SelectedIsAdded() const
{
    const RoomItem* item = m_ItemDecorationState.m_SelectItem;
    return item != nullptr &&
        (item == m_ItemDecorationState.m_Furniture.m_AddItem || item == m_ItemDecorationState.m_Accessory.m_AddItem);
}

RoomItemUIFrame* RoomUI::SelectedFrame() const { return RoomItemUIMarkers::Frame(m_ItemDecorationState.m_SelectItem); }

bool RoomUI::IsAddBusy() const
{
    const RoomUIDecorationCanvas* canvas = m_Decoration.Get();
    return canvas != nullptr && canvas->IsBusy();
}

// Cleans up before the camera moves. The roll-back and the strip's rebuild are left out for a
// sub-view switch and for a change of floor; only the closing of an outdated error message happens
// in every case.
void RoomUI::OnViewSwitchStart(RoomDecorationTarget*)
{
    const RoomUIViewSelectCanvas* views = m_ViewSelect.Get();
    const RoomFramework* room = RoomFramework::Instance();
    // (A change of room may raise its first event before its routine is
    // stored: the fade-out flag is set first.)
    if (views != nullptr && !views->IsSubViewSwitch() && room != nullptr && !room->IsDuringFloorChange() &&
        !room->IsFadeoutWithFloorChange()) {
        // A selection never survives a switch between tabs or into the
        // overall view.
        m_ItemDecorationState.TryRollbackSelectItem();
        // Only a flag is set here, because the new view is not in place yet.
        // TryResetupItemHorizontalScroll acts on it from the take-over methods, which
        // DecorationRoutine does not call before the switch has ended.
        m_NeedItemHorizontalScrollResetup = true;
    }
    // The error display goes only when neither furniture nor accessory still holds an error item;
    // otherwise the message belongs to an item that is still waiting and must stay through the
    // switch.
    RoomUIDecorationCanvas* canvas = m_Decoration.Get();
    if (canvas != nullptr && m_ItemDecorationState.m_Furniture.m_ErrorItem == nullptr &&
        m_ItemDecorationState.m_Accessory.m_ErrorItem == nullptr) {
        if (canvas->IsDisplayItemError() && canvas->m_SelectPreview) {
            canvas->m_SelectPreview->EndSetup();
        }
        if (canvas->m_ErrorDisplay) {
            canvas->m_ErrorDisplay->Close();
        }
    }
}

// A null target is the overall view, the one view whose input handles a selected design. Leaving
// it drops that selection; leaving a grid or a tabletop changes nothing here.
void RoomUI::OnEndCurrentView(RoomDecorationTarget* target)
{
    if (target == nullptr) {
        m_ItemDecorationState.DeselectBaseSet();
    }
}

// Shows or hides the view tabs, the decoration canvas and the footer together. DecorationRoutine
// calls it every frame, so a change made to just one of them elsewhere lasts until the next frame
// at most.
void RoomUI::SetEditControlsShown(bool on)
{
    if (RoomUIViewSelectCanvas* views = m_ViewSelect.Get()) {
        views->SetVisible(on);
    }
    if (RoomUIDecorationCanvas* canvas = m_Decoration.Get()) {
        canvas->SetVisible(on);
    }
    SetGroup(m_FooterGroup.Get(), on);
}

// ---- 2. The routine ---------------------------------------------------------------------------

engine::Task<void> RoomUI::DecorationRoutine()
{
    // The tips stay hidden while the room is edited.
    if (m_HelpGroup) {
        m_HelpGroup->EndHelpGroup();
    }
    if (m_ViewSelectCanvas) {
        m_ViewSelectCanvas->SetActive(true);
    }
    if (m_DecorationCanvas) {
        m_DecorationCanvas->SetActive(true);
    }
    // The room chapter starts only if no tutorial is running already, so a running one is not
    // interrupted by entering the edit mode.
    if (RoomTutorialLink* link = RoomTutorialLink::Installed();
        link != nullptr && !link->isTutorialRunning() && link->isTutorialRoomEdit()) {
        link->StartRoomChapter(BigStep::RoomExpansionEditMode_, {});
    }
    // Presses left over from the viewer are dropped here; a Back among them would otherwise be
    // heard in the loop's first frame and end the mode at once.
    ClearButtons();
    m_ItemDecorationState.SetDecorationMode(true);
    m_ShortTap = false;
    m_HintTime.reset();
    m_PrevBaseSet = nullptr;
    // The tabletop list has to be read before the strip's list is collected below, because the
    // overall view takes its accessories from it.
    if (RoomUIViewSelectCanvas* views = m_ViewSelect.Get()) {
        views->RefreshAccessoryViewList();
    }
    CollectCurrentViewHorizontalScrollItemList(m_ItemHorizontalScrollItemList);
    m_ItemHorizontalScrollState = ItemHorizontalScrollState::Show;
    Say("room: edit mode");

    // Each pass is one frame in one of three states: busy (controls hidden, no touches), switching
    // views (controls shown, no touches) or ready, where the kind of the current target picks
    // exactly one input method. Back, the clearing of the buttons and the strip's update follow in
    // all three, and the loop ends only when HandleBack returns true.
    for (;;) {
        // The room and both canvases are fetched again in each pass, since any of them may have
        // gone while the routine was suspended at NextFrame.
        RoomFramework* room = RoomFramework::Instance();
        RoomUIViewSelectCanvas* views = m_ViewSelect.Get();
        RoomUIDecorationCanvas* canvas = m_Decoration.Get();
        const bool creating = room != nullptr && room->ItemDatabase() != nullptr &&
            room->ItemDatabase()->HasItemInstantiating();
        // The order matters: the null test on room stands before IsDuringFloorChange, so a missing
        // room counts as busy and is never dereferenced.
        if ((canvas != nullptr && canvas->IsBusy()) || creating || room == nullptr || room->IsDuringFloorChange()) {
            SetEditControlsShown(false);
        } else if (views != nullptr && views->IsViewSwitching()) {
            // Forgetting the hint's time and the last design makes BaseSetInput open the hint
            // balloon anew once the switch is over, rather than carry on an old count.
            m_HintTime.reset();
            m_PrevBaseSet = nullptr;
            SetEditControlsShown(true);
        } else {
            SetEditControlsShown(true);
            EnsureTapColliders();
            // Items placed, moved or resized since the last physics step are
            // where this frame's casts look for them.
            engine::physics::Physics::SyncTransforms();
            RoomDecorationTarget* target = views != nullptr ? views->CurrentViewTarget() : nullptr;
            auto* grid = dynamic_cast<RoomDecorationTargetGrid*>(target);
            auto* points = dynamic_cast<RoomDecorationTargetAccessory*>(target);
            // Both halves are written every frame, so the one whose kind of view is not shown gets
            // null and its stale target cannot be used. In the overall view both are null.
            m_ItemDecorationState.m_Furniture.m_ViewTarget = grid;
            m_ItemDecorationState.m_Accessory.m_ViewTarget = points;
            if (grid != nullptr) {
                FurnitureInput();
            } else if (points != nullptr) {
                AccessoryInput();
            } else {
                BaseSetInput();
            }
        }
        // Back is a button, not a touch on the room: it is heard in every
        // state of the frame.
        if (m_ButtonState.m_PressedBackButton && HandleBack()) {
            break;
        }
        ClearButtons();
        // The strip comes after the touches, so a selection made in this frame reaches it before
        // the next one is drawn.
        UpdateItemHorizntalScroll();
        co_await engine::NextFrame();
    }

    // Leaving: any camera switch finishes first.
    co_await engine::WaitUntil([this] { return !m_ViewSelect || !m_ViewSelect->IsViewSwitching(); });
    if (m_ViewSelectCanvas) {
        m_ViewSelectCanvas->SetActive(false);
    }
    if (m_DecorationCanvas) {
        m_DecorationCanvas->SetActive(false);
    }
    if (m_HelpGroup) {
        m_HelpGroup->StartHelpGroup();
    }
    ClearButtons();
    Say("room: viewer");
}

// Undoes one step per press and returns true only when the edit mode itself ends. Say an accessory
// is selected on a table that was opened from the floor view: the first press rolls the accessory
// back, the second returns to the floor view, the third goes to the overall view and the fourth
// leaves. Furniture is tested before the view, so a selected piece is always given back before its
// view is closed.
bool RoomUI::HandleBack()
{
    RoomItemDecorationState& s = m_ItemDecorationState;
    RoomUIViewSelectCanvas* views = m_ViewSelect.Get();
    RoomDecorationTarget* target = views != nullptr ? views->CurrentViewTarget() : nullptr;
    if (s.m_Furniture.m_SelectItem != nullptr) {
        s.RollbackSelectFurniture();
    } else if (dynamic_cast<RoomDecorationTargetGrid*>(target) != nullptr) {
        // A target that passed the cast proves that views is not null, as the target was read from
        // it; the tabletop branch below relies on the same.
        views->ForceSelectView(std::nullopt);
    } else if (s.m_Accessory.m_SelectItem != nullptr) {
        s.RollbackSelectAccessory();
    } else if (dynamic_cast<RoomDecorationTargetAccessory*>(target) != nullptr) {
        // The category is copied and cleared before the switch, so it serves one return only.
        // Empty, it leads to the overall view.
        const std::optional<RoomDecorationCategory> back = s.m_Accessory.m_BackViewCategory;
        s.m_Accessory.m_BackViewCategory.reset();
        views->ForceSelectView(back);
    } else {
        // The mode goes off before the view is forced back, because the view-switch listeners test
        // IsDecorationMode and should no longer react to this last switch.
        s.SetDecorationMode(false);
        m_ItemHorizontalScrollItemList.clear();
        ClearItemHorizntalScroll();
        if (views != nullptr) {
            views->ForceSelectView(std::nullopt);
        }
        return true;
    }
    return false;
}

// ---- 3. Take-over -------------------------------------------------------------------------------

void RoomUI::TryResetupItemHorizontalScroll()
{
    // The flag is cleared before the work, so of the several calls in one take-over only the first
    // after a switch rebuilds the list. The current selection becomes the request, and the strip
    // opens on its row.
    if (m_NeedItemHorizontalScrollResetup) {
        m_NeedItemHorizontalScrollResetup = false;
        CollectCurrentViewHorizontalScrollItemList(m_ItemHorizontalScrollItemList);
        m_ItemHorizontalScrollState = ItemHorizontalScrollState::Show;
        m_ItemHorizontalScrollSelectRequest = m_ItemDecorationState.m_SelectItem;
    }
}

// Takes over what other places have left for the grid view: first a newly added item, then a
// request to select a placed one, then the strip's rebuild and the move of the selection into this
// view. Requests are set before ForceSelectView and wait here, because this runs only after the
// camera switch has finished.
void RoomUI::OnControllableFurniture()
{
    RoomItemDecorationState::Furniture& f = m_ItemDecorationState.m_Furniture;
    RoomFramework* room = RoomFramework::Instance();
    if (RoomItemGritized* added = f.m_PendingAddItem; added != nullptr && f.m_ViewTarget != nullptr) {
        f.m_PendingAddItem = nullptr;
        added->SetVisible(true);
        // The cell is worked out and the item fitted to it before it is selected, since
        // SelectFurniture takes that cell as the starting one.
        const Vector2Int cell = f.m_ViewTarget->ComputeItemIndices(*added, false);
        f.m_ViewTarget->FitObjectPosition(cell, *added);
        m_ItemDecorationState.SelectFurniture(added, cell, RoomItemSelectType::DialogToAdd);
        f.m_AddItem = added;
        m_ItemDecorationState.RefreshSelectFurniturePosition();
        Say("room: item " + std::to_string(added->IDInfo().m_ID) + " selected");
    }
    // The request is copied and cleared before it is checked. One that fails the checks below is
    // thus dropped, not tried again in every later frame.
    RoomItemGritized* wanted = f.ForceSelectItem;
    const RoomItemSelectType type = f.ForceSelectType;
    f.SetForceSelect(nullptr, RoomItemSelectType::None);
    // Three requests are ignored: the item already selected, an item that has no cell because it
    // is not placed, and any request without a room.
    if (wanted != nullptr && wanted != f.m_SelectItem && wanted->PlacedIndices() && room != nullptr) {
        const Vector2Int cell = *wanted->PlacedIndices();
        m_ItemDecorationState.DeselectFurniture();
        m_ItemDecorationState.SelectFurniture(wanted, cell, type);
        TryResetupItemHorizontalScroll();
        // The surface is looked up through the room, since the item may stand on another one than
        // the view shows. Its cell was read above while it was still placed, so lifting it can
        // come last.
        if (auto* grid = dynamic_cast<RoomDecorationTargetGrid*>(room->GetPlacedItemTarget(wanted))) {
            grid->LiftedObject(*wanted);
        }
    }
    TryResetupItemHorizontalScroll();
    m_ItemDecorationState.TryWarpSelectFurnitureToCurrentView();
}

// The tabletop counterpart of OnControllableFurniture, working with the index of a placement point
// instead of a cell.
void RoomUI::OnControllableAccessory()
{
    RoomItemDecorationState::Accessory& a = m_ItemDecorationState.m_Accessory;
    RoomFramework* room = RoomFramework::Instance();
    if (RoomItemAccessory* added = a.m_PendingAddItem; added != nullptr && a.m_ViewTarget != nullptr) {
        // A point that is already chosen is kept; only a negative index sends the search for a
        // free one. With m_CurrentIndex 2 the item goes to point 2, with -1 to whatever
        // FindFreePointIndex returns.
        const int point = a.m_CurrentIndex >= 0 ? a.m_CurrentIndex : a.m_ViewTarget->FindFreePointIndex();
        a.m_PendingAddItem = nullptr;
        added->SetVisible(true);
        m_ItemDecorationState.SelectAccessory(added, point, RoomItemSelectType::DialogToAdd);
        RoomItemDecorationState::AttachPlacementPoint(*added, *a.m_ViewTarget, point);
        m_ItemDecorationState.RotateToFrontSelectAccessory();
        a.m_AddItem = added;
        Say("room: item " + std::to_string(added->IDInfo().m_ID) + " selected");
    }
    RoomItemAccessory* wanted = a.ForceSelectItem;
    const RoomItemSelectType type = a.ForceSelectType;
    a.SetForceSelect(nullptr, RoomItemSelectType::None);
    if (wanted != nullptr && wanted != a.m_SelectItem && room != nullptr) {
        // The surface must be a tabletop. If the item is not on one, the request ends here, having
        // been cleared above.
        if (auto* points = dynamic_cast<RoomDecorationTargetAccessory*>(room->GetPlacedItemTarget(wanted))) {
            // The index must be found while the accessory still occupies its point, so it is read
            // before LiftedAccessory takes it off.
            const int point = points->FindPlacedPointIndex(wanted);
            m_ItemDecorationState.DeselectAccessory();
            m_ItemDecorationState.SelectAccessory(wanted, point, type);
            TryResetupItemHorizontalScroll();
            points->LiftedAccessory(point);
        }
    }
    TryResetupItemHorizontalScroll();
    m_ItemDecorationState.TryWarpSelectAccessoryToCurrentView();
}

void RoomUI::OnControllableBaseSet()
{
    RoomItemDecorationState::BaseSet& b = m_ItemDecorationState.m_BaseSet;
    RoomFramework* room = RoomFramework::Instance();
    if (room == nullptr) {
        return;
    }
    if (RoomItem* design = b.m_PendingAddItem) {
        // A design is placed at once, without a selection.
        b.m_PendingAddItem = nullptr;
        design->SetVisible(true);
        // The order is place, update the default design, save, so that the save comes after both
        // changes.
        room->BaseSetTarget().PlacedItem(*design);
        room->UpdateDefaultDesign();
        room->Save();
        Say("room: design " + std::to_string(design->IDInfo().m_ID) + " placed on floor " +
            std::to_string(room->CurrentFloor()));
    }
    RoomItem* wanted = b.ForceSelectItem;
    const RoomItemSelectType type = b.ForceSelectType;
    b.SetForceSelect(nullptr, RoomItemSelectType::None);
    // Only the design now laid in the room can be selected; a request for any other is dropped.
    if (wanted != nullptr && wanted != b.m_SelectItem && wanted == room->BaseSetTarget().GetBaseSet()) {
        m_ItemDecorationState.DeselectBaseSet();
        m_ItemDecorationState.SelectBaseSet(wanted, type);
    }
    TryResetupItemHorizontalScroll();
}

// ---- 4. Touches -----------------------------------------------------------------------------------

bool RoomUI::TouchBegan() const
{
    const InputTouchManager* touch = InputTouchManager::Instance();
    if (touch == nullptr) {
        return false;
    }
    // When the touch manager itself sorts out touches on buttons, its answer is enough. Otherwise
    // a touch on the interface has to be excluded here, or a press on a control would also reach
    // the room behind it.
    if (touch->UseTouchWithoutButton()) {
        return touch->IsTouchWithoutButtonDown();
    }
    return touch->IsAnyTouchDown() && !touch->IsPointerOverUIObject(touch->GetTouchPos());
}

// False when there is no manager or no touch record, which the input methods treat as the finger
// being lifted: a running drag then ends.
bool RoomUI::TouchHeld() const
{
    const InputTouchManager* touch = InputTouchManager::Instance();
    const InputTouchManager::TouchInfo* info = touch != nullptr ? touch->PastTouchInfo() : nullptr;
    return info != nullptr && info->m_IsTouch;
}

// Prefers the position that GetPosition reports and falls back to GetTouchPos when it has none.
// Without a manager the result is a default vector, so callers test for a touch first.
engine::Vector2 RoomUI::TouchPosition() const
{
    const InputTouchManager* touch = InputTouchManager::Instance();
    if (touch == nullptr) {
        return {};
    }
    engine::Vector2 at;
    return touch->GetPosition(at) ? at : touch->GetTouchPos();
}

// Climbs from t itself to the root, so an object counts as being under itself. A null t or a null
// parent gives false.
bool RoomUI::IsUnder(const engine::Transform* t, const engine::SceneObject* parent)
{
    for (; t != nullptr && parent != nullptr; t = t->Parent()) {
        if (&t->GetSceneObject() == parent) {
            return true;
        }
    }
    return false;
}

// Finds the grid cell under the finger. Both outputs are written only on success, so a caller that
// drags past the edge of the surface keeps the cell it had.
bool RoomUI::CastPlace(RoomDecorationTargetGrid* grid, Vector2Int& cell, engine::Vector3& point) const
{
    const engine::Camera* camera = m_MainCamera.Get();
    const RoomFramework* room = RoomFramework::Instance();
    if (camera == nullptr || room == nullptr || grid == nullptr) {
        return false;
    }
    const engine::Camera::Ray ray = camera->ScreenPointToRay(TouchPosition());
    engine::physics::RaycastHit hit;
    // Only the nearest hit is looked at, and it must belong to this grid's surface. If another
    // surface lies in front, the cast fails rather than reach through it.
    if (!engine::physics::Physics::Raycast(ray.origin, ray.direction, hit, MaxRayDistance, m_PlaceMask) ||
        hit.collider == nullptr || !IsUnder(&hit.collider->GetTransform(), room->SurfaceObject(grid))) {
        return false;
    }
    point = hit.point;
    cell = grid->ComputeWorldPositionIndices(hit.point, false);
    return true;
}

bool RoomUI::CastTap(engine::physics::RaycastHit& hit) const
{
    const engine::Camera* camera = m_MainCamera.Get();
    if (camera == nullptr) {
        return false;
    }
    const engine::Camera::Ray ray = camera->ScreenPointToRay(TouchPosition());
    return engine::physics::Physics::Raycast(ray.origin, ray.direction, hit, MaxRayDistance, m_TapMask) &&
        hit.collider != nullptr;
}

// Called each frame before the casts. The surfaces are tested for the component first, so they get
// one collider each, and items placed since the last frame are covered without any hook at the
// point of placing.
void RoomUI::EnsureTapColliders()
{
    const RoomFramework* room = RoomFramework::Instance();
    if (room == nullptr) {
        return;
    }
    for (RoomDecorationTargetGrid* grid : room->GridDecorationTargets()) {
        // The grids take the touches through their field colliders.
        if (engine::SceneObject* surface = room->SurfaceObject(grid);
            surface != nullptr && surface->GetComponent<RoomSurfaceFieldCollider>() == nullptr) {
            surface->AddComponent<RoomSurfaceFieldCollider>()->m_Target = grid;
        }
        for (const RoomItem* item : grid->PlacedItems()) {
            RoomItemUIMarkers::EnsureTapCollider(item);
        }
    }
}

// Brings the selected item's look in line with the state: the frame tells whether it can be placed
// and the arrow is shown. An item held in error is hidden instead and gets neither the move sound
// nor the markers.
void RoomUI::ShowSelectFurniture(bool moved)
{
    RoomItemDecorationState& s = m_ItemDecorationState;
    RoomItemGritized* item = s.m_Furniture.m_SelectItem;
    if (item == nullptr) {
        return;
    }
    if (moved) {
        // The pivot follows every move, even of an error item, which is why this stands before the
        // test below.
        s.m_Furniture.m_Pivot = item->m_RootLocalPosition;
    }
    if (item == s.m_Furniture.m_ErrorItem) {
        s.HideSelectFurniture();
        return;
    }
    if (moved) {
        PlayMenuSound(m_SEItemMoveName, m_SEItemMoveSheet);
    }
    item->SetVisible(true);
    // Ensure comes before the two look-ups, which would have nothing to find on an item selected
    // for the first time.
    RoomItemUIMarkers::Ensure(item);
    if (RoomItemUIFrame* frame = RoomItemUIMarkers::Frame(item)) {
        frame->SetState(s.CanPlaceSelectFurniture() ? RoomItemUIFrame::State::CanPlace
                                                    : RoomItemUIFrame::State::CannotPlace);
        frame->UpdatePosition();
    }
    if (RoomItemUIArrow* arrow = RoomItemUIMarkers::Arrow(item)) {
        arrow->SetState(RoomItemUIArrow::State::Show);
        arrow->UpdatePosition();
    }
}

// One frame of a grid view, after the take-over. The touch is in one of three phases: a drag that
// goes on, a drag whose finger was just lifted, or no drag, where a new touch may grab the
// selection or pick up another item. The selected item is then refreshed in every phase.
void RoomUI::FurnitureInput()
{
    OnControllableFurniture();
    RoomItemDecorationState& s = m_ItemDecorationState;
    RoomItemDecorationState::Furniture& f = s.m_Furniture;
    RoomDecorationTargetGrid* grid = f.m_ViewTarget;
    RoomTutorialLink* link = RoomTutorialLink::Installed();
    Vector2Int h;
    engine::Vector3 point;
    if (s.m_DragStarted && TouchHeld()) {
        if (CastPlace(grid, h, point)) {
            // The item keeps the distance it had from the finger when grabbed. With its cell at
            // (4, 2), grabbed at (5, 3) and the finger now over (8, 3), it goes to (8 + 4 - 5, 3 +
            // 2 - 3) = (7, 2). Without this it would jump so that its own cell lay under the
            // finger.
            f.m_CurrentIndices = {h.x + f.m_DragStartIndices.x - f.m_DragTapIndices.x,
                                  h.y + f.m_DragStartIndices.y - f.m_DragTapIndices.y};
        }
    } else if (s.m_DragStarted) {
        const float held = engine::Time::TimeSinceStart() - s.m_DragStartTime;
        // Kept in a local variable because a successful placing ends the selection, while the item
        // is still needed for the trace and its tabletop.
        RoomItemGritized* item = f.m_SelectItem;
        // A quick touch on an item that was already selected and has a tabletop places it and
        // opens that tabletop. The touch that first selects an item leaves m_ShortTap false, so it
        // takes a second one. TryPlaceSelectFurniture stands last because it changes the room and
        // must not run unless all the other conditions hold.
        if (m_ShortTap && held <= ShortTapSeconds && item != nullptr && item->AccessoryTarget() != nullptr &&
            s.TryPlaceSelectFurniture(false)) {
            Say("room: item " + std::to_string(item->IDInfo().m_ID) + " placed on floor " +
                std::to_string(RoomFramework::Instance()->CurrentFloor()));
            if (RoomUIViewSelectCanvas* views = m_ViewSelect.Get()) {
                views->RefreshAccessoryViewList();
                // Remembered before the switch, so that Back from the tabletop returns to this
                // grid's view and not to the overall one.
                s.m_Accessory.m_BackViewCategory = grid->DecorationCategory();
                views->SwitchAccessoryView(item->AccessoryTarget());
            }
        }
        s.m_DragStarted = false;
        m_ShortTap = false;
    } else {
        if (link != nullptr) {
            link->RoomItemDrag(false);
        }
        m_ShortTap = false;
        if (TouchBegan() && CastPlace(grid, h, point)) {
            // The layers are tried from 0 upwards, and the first that gives something to grab ends
            // the search.
            for (int layer = 0; layer < grid->LayerCount(); ++layer) {
                // The selection needs a test of its own: it has been lifted off the grid, so
                // GetGridData does not show it as an occupant. An item held in error cannot be
                // grabbed.
                if (f.m_SelectItem != nullptr && layer == f.m_SelectItem->PlaceLayer() &&
                    f.m_SelectItem != f.m_ErrorItem && s.ContainsSelectFurnitureIndices(h)) {
                    s.m_DragStarted = true;
                    m_ShortTap = !m_IsInTutorial;
                    break;
                }
                // During the tutorial no occupant is picked up, which leaves the current selection
                // as the only thing that can be dragged.
                RoomItemGritized* occupant = grid->GetGridData(layer, h).m_Object;
                if (m_IsInTutorial || occupant == nullptr) {
                    continue;
                }
                // Error items are rolled back first, so that the placing below deals with an
                // ordinary selection or none.
                s.RollbackSelectErrorFurniture();
                s.RollbackSelectErrorAccessory();
                if (RoomItemGritized* before = f.m_SelectItem; before != nullptr && s.TryPlaceSelectFurniture(false)) {
                    Say("room: item " + std::to_string(before->IDInfo().m_ID) + " placed on floor " +
                        std::to_string(RoomFramework::Instance()->CurrentFloor()));
                }
                if (f.m_SelectItem != nullptr) {
                    continue; // the selection could not be placed: the tap takes nothing
                }
                // The finger may be on any cell a large item covers, so the item's own cell is
                // used where it is known. The tapped cell serves only as a fallback. It is read
                // before the item is lifted below.
                const Vector2Int at = occupant->PlacedIndices().value_or(h);
                s.SelectFurniture(occupant, at, RoomItemSelectType::Tap);
                s.m_DragStarted = true;
                grid->LiftedObject(*occupant);
                Say("room: item " + std::to_string(occupant->IDInfo().m_ID) + " selected");
                break;
            }
            if (s.m_DragStarted) {
                if (link != nullptr) {
                    link->RoomItemDrag(true);
                }
                // Start time, tapped cell and the item's cell are noted together once, for both
                // ways a drag can start. The release measures the first, and the drag above
                // computes its offset from the other two.
                s.m_DragStartTime = static_cast<float>(engine::Time::TimeSinceStart());
                f.m_DragTapIndices = h;
                f.m_DragStartIndices = f.m_CurrentIndices;
            }
        }
    }
    if (f.m_SelectItem != nullptr) {
        // Copied before the refresh, so that the comparison below is with the cell of the previous
        // pass; a difference counts as a move and plays the move sound.
        const Vector2Int before = f.m_PrevIndices;
        s.RefreshSelectFurniturePosition();
        ShowSelectFurniture(!(f.m_CurrentIndices == before));
    }
    s.UpdateSelectFurnitureUIArrowPriority();
}

// Does for the accessory what ShowSelectFurniture does for furniture, but moves no marker and
// plays no sound.
void RoomUI::ShowSelectAccessory()
{
    RoomItemDecorationState& s = m_ItemDecorationState;
    RoomItemAccessory* item = s.m_Accessory.m_SelectItem;
    if (item == nullptr) {
        return;
    }
    if (item == s.m_Accessory.m_ErrorItem) {
        s.HideSelectAccessory();
        return;
    }
    item->SetVisible(true);
    RoomItemUIMarkers::Ensure(item);
    if (RoomItemUIFrame* frame = RoomItemUIMarkers::Frame(item)) {
        frame->SetState(s.CanPlaceSelectAccessory() ? RoomItemUIFrame::State::CanPlace
                                                    : RoomItemUIFrame::State::CannotPlace);
    }
    if (RoomItemUIArrow* arrow = RoomItemUIMarkers::Arrow(item)) {
        arrow->SetState(RoomItemUIArrow::State::Show);
    }
}

// One frame of a tabletop view, with the same phases as FurnitureInput. Here the item moves freely
// with the finger during the drag and is attached to a point again on release, and there is no
// short tap.
void RoomUI::AccessoryInput()
{
    OnControllableAccessory();
    RoomItemDecorationState& s = m_ItemDecorationState;
    RoomItemDecorationState::Accessory& a = s.m_Accessory;
    RoomDecorationTargetAccessory* target = a.m_ViewTarget;
    const RoomItemObject* base = target != nullptr ? RoomItemObject::Find(target->BaseItem()) : nullptr;
    // The furniture's own box: its model's collider, which the points sit
    // on and which widens while the tabletop is shown.
    const engine::physics::BoxCollider* baseBox = base != nullptr && base->Model() != nullptr
        ? base->Model()->GetSceneObject().GetComponent<engine::physics::BoxCollider>()
        : nullptr;
    const engine::Camera* camera = m_MainCamera.Get();
    // The first hit of the cast on the furniture under the tabletop.
    auto castBase = [&](engine::Vector3& at) {
        if (camera == nullptr || base == nullptr) {
            return false;
        }
        const engine::Camera::Ray ray = camera->ScreenPointToRay(TouchPosition());
        // All hits along the ray are needed, not just the nearest, because accessories standing on
        // the furniture share the layer and can lie in front of it. The number of hits is limited
        // by the size of m_HitBuffer.
        const int hits = engine::physics::Physics::RaycastNonAlloc(ray.origin, ray.direction, m_HitBuffer,
                                                                   MaxRayDistance, m_TapMask);
        for (int i = 0; i < hits; ++i) {
            const engine::physics::BoxCollider* c = m_HitBuffer[static_cast<size_t>(i)].collider;
            // With a known model box only that very collider counts; otherwise any collider below
            // the furniture's object will do.
            if (c != nullptr &&
                (baseBox != nullptr ? c == baseBox : IsUnder(&c->GetTransform(), &base->GetSceneObject()))) {
                at = m_HitBuffer[static_cast<size_t>(i)].point;
                return true;
            }
        }
        return false;
    };
    engine::Vector3 at;
    if (s.m_DragStarted && TouchHeld()) {
        const RoomDecorationTargetAccessory::ModelChild* start = a.m_SelectTarget != nullptr
            ? a.m_SelectTarget->GetPlacementPoint(a.m_DragStartIndex)
            : nullptr;
        if (castBase(at) && start != nullptr && a.m_SelectItem != nullptr) {
            // The collider's live position is preferred to the stored one, which serves points
            // without a collider.
            const engine::Vector3 from = start->m_Collider ? start->m_Collider->GetTransform().Position()
                                                           : start->m_Position;
            // As with furniture, the grip is kept, here in world units and on x and z only.
            // Grabbed at x 1.2 on a point at x 1.0, with the finger now at 1.5, the centre goes to
            // 1.5 - 1.2 + 1.0 = 1.3. The height stays that of the starting point.
            const engine::Vector3 centre{at.x - a.m_DragTapPosition.x + from.x, from.y,
                                         at.z - a.m_DragTapPosition.z + from.z};
            const RoomFramework* room = RoomFramework::Instance();
            // The search box is one floor cell wide; half a unit stands in when there is no floor
            // to ask.
            const engine::Vector3 cell = room != nullptr && room->FloorTarget() != nullptr
                ? room->FloorTarget()->GridSize3D()
                : engine::Vector3{0.5f, 0, 0.5f};
            // The nearest point that overlaps the box around the centre becomes the current one,
            // so the accessory need not be exactly above a point to be taken by it.
            a.m_CurrentIndex = a.m_SelectTarget->FindClosestOverlapPointIndex(centre, {cell.x, 0.15f, cell.z},
                                                                              engine::Quaternion::Identity());
            // The accessory follows the finger, at the height of its point.
            if (RoomItemObject* object = RoomItemObject::Find(a.m_SelectItem); object != nullptr && object->Root()) {
                // The centre is in world space while m_RootLocalPosition is relative to the root's
                // parent, so it is converted first; a root without a parent takes it unchanged.
                // ApplyPose then carries it to the object.
                const engine::Transform* holder = object->Root()->Parent();
                a.m_SelectItem->m_RootLocalPosition = holder != nullptr ? holder->InverseTransformPoint(centre)
                                                                        : centre;
                object->ApplyPose();
            }
        }
    } else if (s.m_DragStarted) {
        // Released where it cannot stand, the accessory goes back to the point the drag began
        // from. This must come before the attaching below, which uses m_CurrentIndex.
        if (!s.CanPlaceSelectAccessory()) {
            a.m_CurrentIndex = a.m_DragStartIndex;
        }
        if (a.m_SelectItem != nullptr && a.m_SelectTarget != nullptr) {
            RoomItemDecorationState::AttachPlacementPoint(*a.m_SelectItem, *a.m_SelectTarget, a.m_CurrentIndex);
        }
        s.m_DragStarted = false;
    } else if (TouchBegan() && target != nullptr && castBase(at)) {
        // The radius is tiny because the touch must fall on a point itself; -1 means it hit the
        // furniture between the points, and nothing happens.
        const int p = target->FindClosestOverlapPointIndex(at, 0.01f);
        if (p != -1) {
            // A touch on the point of the selected accessory starts a drag. It is detached so that
            // it can follow the finger, and the release attaches it again.
            if (a.m_SelectItem != nullptr && target == a.m_SelectTarget && p == a.m_CurrentIndex) {
                s.m_DragStarted = true;
                RoomItemDecorationState::DetachPlacementPoint(*a.m_SelectItem);
            } else if (RoomItemAccessory* occupant = target->GetAccessory(p)) {
                // The former selection has to be settled before another accessory is taken. If it
                // cannot be placed it stays selected, the test below fails, and the touch takes
                // nothing.
                s.RollbackSelectErrorAccessory();
                s.TryPlaceSelectAccessory(false);
                if (a.m_SelectItem == nullptr) {
                    s.SelectAccessory(occupant, p, RoomItemSelectType::Tap);
                    s.m_DragStarted = true;
                    target->LiftedAccessory(p);
                }
            }
            if (s.m_DragStarted) {
                s.m_DragStartTime = static_cast<float>(engine::Time::TimeSinceStart());
                // The touched place in world space and the index of the point are the two values
                // from which the drag above computes its offset.
                a.m_DragTapPosition = at;
                a.m_DragStartIndex = p;
            }
        }
    }
    // Runs every frame whatever the touch did, so that the points' markers and the item's frame
    // always match the current index.
    s.UpdateAccessoryPointUIState();
    ShowSelectAccessory();
}

// One frame of the overall view, after the take-over. It runs the hint balloon for a selected
// design and turns a touch on furniture into a request plus a view switch.
void RoomUI::BaseSetInput()
{
    OnControllableBaseSet();
    RoomItemDecorationState& s = m_ItemDecorationState;
    RoomUIDecorationCanvas* canvas = m_Decoration.Get();
    RoomUIErrorDisplay* balloon = canvas != nullptr ? canvas->m_ErrorDisplay.Get() : nullptr;
    if (s.m_BaseSet.m_SelectItem == nullptr) {
        m_HintTime.reset();
        if (balloon != nullptr) {
            balloon->Close();
        }
    } else if (!m_HintTime || s.m_BaseSet.m_SelectItem != m_PrevBaseSet) {
        // Reached when no count is running or another design is selected: the old text is cleared,
        // the label opened and the count started from zero. An empty m_HintTime means that no hint
        // is being timed.
        if (balloon != nullptr) {
            balloon->Clear();
            balloon->Open(m_RemoveDesignDisplayLabel);
        }
        m_HintTime = 0.0f;
    } else {
        *m_HintTime += engine::Time::DeltaTime();
        // The count goes on after the balloon has closed, which keeps the hint from opening again
        // for the same design.
        if (*m_HintTime >= m_RemoveDesignDisplayDuration && balloon != nullptr) {
            balloon->Close();
        }
    }
    m_PrevBaseSet = s.m_BaseSet.m_SelectItem;
    engine::physics::RaycastHit hit;
    if (TouchBegan() && CastTap(hit)) {
        // The collider may sit on a child of the item, so the search goes up the parents. Anything
        // that is not a RoomItemGritized gives null below and the touch is ignored.
        const RoomItemObject* object = hit.collider->GetSceneObject().GetComponentInParent<RoomItemObject>(true);
        auto* furniture = object != nullptr ? dynamic_cast<RoomItemGritized*>(object->Item()) : nullptr;
        if (furniture != nullptr) {
            // Nothing is selected here. The request is stored first, then the view is switched,
            // and OnControllableFurniture takes the request over once the furniture's own view is
            // shown.
            s.m_Furniture.SetForceSelect(furniture, RoomItemSelectType::Tap);
            if (RoomUIViewSelectCanvas* views = m_ViewSelect.Get()) {
                views->ForceSelectView(furniture->PlacedCategory());
            }
        }
    }
}

// ---- 5. The item strip's list and click -------------------------------------------------------------

void RoomUI::CollectCurrentViewHorizontalScrollItemList(std::vector<int>& result) const
{
    // Fills the list with the ids the current view offers and sorts them. Without a room or a view
    // canvas the list is left empty, so old rows never survive a failed collection.
    result.clear();
    const RoomFramework* room = RoomFramework::Instance();
    const RoomUIViewSelectCanvas* views = m_ViewSelect.Get();
    if (room == nullptr || views == nullptr) {
        return;
    }
    bool artist = false;
    // The character is only noted, not listed by its id, since its row is the fixed -1 put in
    // after the sort.
    auto add = [&](const RoomDecorationTarget* target) {
        for (const RoomItem* item : target->PlacedItems()) {
            if (dynamic_cast<const Trell::RoomItemCharacter*>(item) != nullptr) {
                artist = true;
            } else {
                result.push_back(item->IDInfo().m_ID);
            }
        }
    };
    std::optional<int> design;
    const RoomDecorationTarget* target = views->CurrentViewTarget();
    const RoomUIViewSelectCanvas::TabInfo* tab = views->CurrentTabInfo();
    if (dynamic_cast<const RoomDecorationTargetAccessory*>(target) != nullptr) {
        // In a tabletop view the strip offers the accessories of all the tabletops, not only of
        // the one shown.
        for (const RoomDecorationTargetAccessory* points : views->AccessoryViewList()) {
            add(points);
        }
    } else if (tab == nullptr || tab->IsOverallView()) {
        // The overall view, or a missing tab, offers everything: all the grids, all the tabletops
        // and the design.
        for (const RoomDecorationTargetGrid* grid : room->GridDecorationTargets()) {
            add(grid);
        }
        for (const RoomDecorationTargetAccessory* points : views->AccessoryViewList()) {
            add(points);
        }
        if (const RoomItem* d = room->BaseSetTarget().GetBaseSet()) {
            design = d->IDInfo().m_ID;
        }
    } else {
        // A tab can cover several categories. For each one the first grid of that category is
        // taken.
        for (RoomDecorationCategory c : tab->m_ViewCategories) {
            for (const RoomDecorationTargetGrid* grid : room->GridDecorationTargets()) {
                if (grid->DecorationCategory() == c) {
                    add(grid);
                    break;
                }
            }
        }
    }
    // The values to sort by are read once for each id, which spares looking them up in every
    // comparison.
    struct Key {
        int id;
        int sub;
        int rare;
        int64_t taken;
    };
    std::vector<Key> keys;
    for (int id : result) {
        const RoomItemData::Data* row = TrellDatabase::GetRoomItemData(id);
        const auto owned = TrellSaveDataManager::GetRoomItem(id);
        // An id without a database row or without a save entry gets zeros instead of being left
        // out, so every placed item has a row.
        keys.push_back({id, row != nullptr ? row->SubCategory : 0, row != nullptr ? row->Rare : 0,
                        owned ? owned->createTime.Ticks() : 0});
    }
    // Sub-category rises; within it rarity falls, then the newest create time comes first, then
    // the higher id. For example, sub 1 with rarity 2 comes before sub 2 with rarity 5, but after
    // sub 1 with rarity 3. Comparing the id last gives different items a fixed order.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.sub != b.sub) {
            return a.sub < b.sub;
        }
        if (a.rare != b.rare) {
            return a.rare > b.rare;
        }
        if (a.taken != b.taken) {
            return a.taken > b.taken;
        }
        return a.id > b.id;
    });
    result.clear();
    for (const Key& k : keys) {
        result.push_back(k.id);
    }
    // These two go in after the sort, so they stay in front whatever their values. The design goes
    // in last and thus lands first: with design 50 and a character, the list starts 50, -1.
    if (artist) {
        result.insert(result.begin(), -1);
    }
    if (design) {
        result.insert(result.begin(), *design);
    }
}

// A click on a row only prepares the selection: it settles the present one, stores a request for
// the item and moves to the view where the item stands. The take-over method of that view makes
// the selection, in a later frame if the camera has to move.
void RoomUI::OnSelectItemHorizontalScroll(int itemId)
{
    RoomItemDecorationState& s = m_ItemDecorationState;
    RoomFramework* room = RoomFramework::Instance();
    RoomUIViewSelectCanvas* views = m_ViewSelect.Get();
    if (room == nullptr || views == nullptr) {
        return;
    }
    s.RollbackSelectErrorFurniture();
    s.RollbackSelectErrorAccessory();
    // A selection that cannot be placed blocks the click, so the item in hand is not lost by
    // choosing another row.
    if (s.m_SelectItem != nullptr && !s.TryPlaceSelectItem(false)) {
        return;
    }
    RoomItem* item = nullptr;
    // -1 is the character's row and is not an item id, so it is resolved through the room's
    // character object.
    if (itemId == -1) {
        const RoomItemObject* object = room->CharacterItemObject();
        item = object != nullptr ? object->Item() : nullptr;
    } else {
        item = room->GetPlacedItemIDInstance(itemId);
    }
    // An item that stands on no surface has no view to go to, and the click ends without a
    // request.
    RoomDecorationTarget* surface = item != nullptr ? room->GetPlacedItemTarget(item) : nullptr;
    if (item == nullptr || surface == nullptr) {
        return;
    }
    if (auto* furniture = dynamic_cast<RoomItemGritized*>(item)) {
        s.m_Furniture.SetForceSelect(furniture, RoomItemSelectType::HorizontalScroll);
        // If the right view is already shown there is no switch, and the request is taken in the
        // next pass of the routine.
        if (views->CurrentViewTarget() != surface) {
            views->ForceSelectView(surface->DecorationCategory());
        }
    } else if (auto* accessory = dynamic_cast<RoomItemAccessory*>(item)) {
        s.m_Accessory.SetForceSelect(accessory, RoomItemSelectType::HorizontalScroll);
        auto* points = dynamic_cast<RoomDecorationTargetAccessory*>(surface);
        // Only coming from outside sets up the view to return to. Moving from one tabletop to
        // another leaves the earlier return in place, so Back does not step through every tabletop
        // visited.
        if (dynamic_cast<RoomDecorationTargetAccessory*>(views->CurrentViewTarget()) == nullptr) {
            views->RefreshAccessoryViewList();
            if (RoomUIDecorationCanvas* canvas = m_Decoration.Get()) {
                canvas->SetupAccessoryReturnView();
            }
        }
        views->SwitchAccessoryView(points);
    } else if (item == room->BaseSetTarget().GetBaseSet()) {
        s.m_BaseSet.SetForceSelect(item, RoomItemSelectType::HorizontalScroll);
        // A null target is the overall view already, where designs are selected, so no switch is
        // needed.
        if (views->CurrentViewTarget() != nullptr) {
            views->ForceSelectView(std::nullopt);
        }
    }
}

// ---- 6. The item strip's glue -----------------------------------------------------------------------

bool RoomUI::IsItemHorizontalScrollActive() const
{
    const RoomItemHorizontalScroll* strip = m_ItemHorizontalScroll.Get();
    return strip != nullptr && strip->GetSceneObject().ActiveSelf();
}

// Gives the row of an item in the present list, or -1 for a null item and for one not listed. The
// character is searched by its id -1, which is not to be confused with the result: in 50, -1, 7 it
// is at row 1 and item 7 at row 2.
int RoomUI::FindItemHorizntalScrollIndex(const RoomItem* item) const
{
    if (item == nullptr) {
        return -1;
    }
    const int id = dynamic_cast<const Trell::RoomItemCharacter*>(item) != nullptr ? -1 : item->IDInfo().m_ID;
    const auto& list = m_ItemHorizontalScrollItemList;
    const auto it = std::find(list.begin(), list.end(), id);
    return it != list.end() ? static_cast<int>(it - list.begin()) : -1;
}

// Passes a selection on to the strip. One made by tapping in the room makes the strip scroll to
// the row; any other only marks the row, as the strip need not move. The sound comes before the
// mode test, so it is played in either case.
void RoomUI::OnItemSelect(RoomItem* item, RoomItemSelectType type)
{
    PlayMenuSound(m_SEItemSelectName, m_SEItemSelectSheet);
    RoomItemHorizontalScroll* strip = m_ItemHorizontalScroll.Get();
    if (strip == nullptr || !IsDecorationMode()) {
        return;
    }
    if (type == RoomItemSelectType::Tap) {
        // A tap in the room: the strip jumps to the item once it is built.
        if (!IsItemHorizontalScrollActive()) {
            // A hidden strip may hold an old list, so it is collected again before being shown.
            CollectCurrentViewHorizontalScrollItemList(m_ItemHorizontalScrollItemList);
            m_ItemHorizontalScrollState = ItemHorizontalScrollState::Show;
        } else if (m_ItemHorizontalScrollState != ItemHorizontalScrollState::Show) {
            m_ItemHorizontalScrollState = ItemHorizontalScrollState::ScrollSelect;
        }
        m_ItemHorizontalScrollSelectRequest = item;
        return;
    }
    if (!IsItemHorizontalScrollActive()) {
        return;
    }
    // While a rebuild is pending, the rows shown may not match the list any more, so an index
    // would mark the wrong one. The item is stored instead, and the rebuild opens on it.
    if (m_ItemHorizontalScrollState == ItemHorizontalScrollState::Show) {
        m_ItemHorizontalScrollSelectRequest = item;
    } else if (const int index = FindItemHorizntalScrollIndex(item); index >= 0) {
        strip->SetSelect(index);
    }
}

// Takes the mark off the strip, but only if it is on this item's row; a newer mark on another row
// is left alone.
void RoomUI::OnItemDeselect(RoomItem* item)
{
    if (m_ItemHorizontalScrollSelectRequest == item) {
        m_ItemHorizontalScrollSelectRequest = nullptr;
    }
    RoomItemHorizontalScroll* strip = m_ItemHorizontalScroll.Get();
    if (strip == nullptr || !IsItemHorizontalScrollActive()) {
        return;
    }
    const int index = FindItemHorizntalScrollIndex(item);
    if (index >= 0 && index == strip->SelectIndex()) {
        // The grey must go before the mark does. The Idle state touches it only while a row is
        // selected, so a mask left on here would stay.
        strip->SetGrayMaskWithoutSelect(false);
        strip->SetSelect(-1);
    }
}

// Drives the strip once a frame. Other methods only set the state and the request; this one
// carries them out and returns to Idle, and a step the strip refuses is tried again in the next
// frame because state and request are left as they are.
void RoomUI::UpdateItemHorizntalScroll()
{
    RoomItemHorizontalScroll* strip = m_ItemHorizontalScroll.Get();
    if (strip == nullptr) {
        return;
    }
    const RoomFramework* room = RoomFramework::Instance();
    const RoomUIViewSelectCanvas* views = m_ViewSelect.Get();
    const bool creating = room != nullptr && room->ItemDatabase() != nullptr &&
        room->ItemDatabase()->HasItemInstantiating();
    const bool interactable = (views == nullptr || !views->IsViewSwitching()) && !creating;
    // The masks are set only when the value changes, not in every frame, so the finer grey of the
    // Idle state is not overwritten each time.
    if (interactable != m_ItemHorizontalScrollInteractable) {
        m_ItemHorizontalScrollInteractable = interactable;
        strip->SetAllGrayMask(!interactable);
        strip->SetAllTouchable(interactable);
    }
    engine::SceneObject& object = strip->GetSceneObject();
    switch (m_ItemHorizontalScrollState) {
    case ItemHorizontalScrollState::Hide:
        if (object.ActiveSelf()) {
            object.SetActive(false);
        }
        return;
    case ItemHorizontalScrollState::Show: {
        if (!object.ActiveSelf()) {
            object.SetActive(true);
        }
        // Without a request this is -1, so the strip is built with no row to open on.
        const int first = FindItemHorizntalScrollIndex(m_ItemHorizontalScrollSelectRequest);
        engine::Handle<RoomUI> self(this);
        // The first time, the strip is set up together with its click handler; later calls only
        // hand it the new list. The handler looks the UI up through the handle at each click.
        if (!m_ItemHorizontalScrollInitialized) {
            strip->Setup(
                m_ItemHorizontalScrollItemList,
                [self](int itemId) {
                    if (RoomUI* ui = self.Get()) {
                        ui->OnSelectItemHorizontalScroll(itemId);
                    }
                },
                first);
            m_ItemHorizontalScrollInitialized = true;
        } else if (!strip->Resetup(m_ItemHorizontalScrollItemList, first)) {
            return; // still building: asked again next frame
        }
        // Cleared only once the strip has accepted the list, since a refused Resetup needs the
        // same request again.
        m_ItemHorizontalScrollSelectRequest = nullptr;
        m_ItemHorizontalScrollState = ItemHorizontalScrollState::Idle;
        return;
    }
    case ItemHorizontalScrollState::Idle:
        if (interactable && strip->SelectIndex() >= 0) {
            // While the selection cannot be placed, no other row is taken.
            const bool locked = m_ItemDecorationState.m_SelectItem != nullptr &&
                !m_ItemDecorationState.CanPlaceSelectItem();
            strip->SetGrayMaskWithoutSelect(locked);
        }
        return;
    case ItemHorizontalScrollState::ScrollSelect:
        if (m_ItemHorizontalScrollSelectRequest == nullptr) {
            m_ItemHorizontalScrollState = ItemHorizontalScrollState::Idle;
        } else if (strip->SetScrollIndex(FindItemHorizntalScrollIndex(m_ItemHorizontalScrollSelectRequest))) {
            m_ItemHorizontalScrollSelectRequest = nullptr;
            m_ItemHorizontalScrollState = ItemHorizontalScrollState::Idle;
        }
        return;
    }
}

void RoomUI::ClearItemHorizntalScroll()
{
    m_ItemHorizontalScrollState = ItemHorizontalScrollState::Hide;
    m_ItemHorizontalScrollInteractable = true;
    m_ItemHorizontalScrollSelectRequest = nullptr;
    if (RoomItemHorizontalScroll* strip = m_ItemHorizontalScroll.Get()) {
        // The object is switched off directly because the Hide state alone would not do it: when
        // HandleBack ends the mode, the routine leaves its loop without another strip update.
        strip->GetSceneObject().SetActive(false);
    }
}
