/*
 * Plays text commands against the running room by injecting touches and stepping the engine, so a
 * command runs to its end inside one call. RunRoomScriptCommand checks the words first, then asks
 * for a complete room, then, for the edit commands, for the room screen and a running edit mode. A
 * result goes back as a bool with the reason in error, while report lines go to the one function
 * that SetRoomTrace stores. Since stepping runs the game itself, the dispatcher holds the screen
 * by a Handle and tests it again after frames have passed.
 */
#include "room/room_script.h"

#include <charconv>
#include <cmath>
#include <memory>

#include "master/trell_database.h"
#include "platform/engine/engine.h"
#include "platform/engine/hierarchy_path.h"
#include "platform/engine/input.h"
#include "platform/ui/raycast.h"
#include "room/room_content.h"
#include "room/room_framework.h"
#include "room/room_item_object.h"
#include "room/room_ui.h"
#include "room/room_ui_decoration_canvas.h"
#include "room/room_ui_view_select_canvas.h"
#include "room/ui_dialog_room_add_items.h"
#include "save/trell_save_data_manager.h"
#include "ui/dialog_manager.h"
#include "ui/script_finger.h"

namespace {

// The local static is made on the first call, so a report can be set at any time without depending
// on the order of global construction. It is returned by reference because SetRoomTrace assigns
// through it. Until then it is empty, and calling an empty std::function throws, so users test it
// first.
std::function<void(const std::string&)>& RoomScriptTrace()
{
    static std::function<void(const std::string&)> report;
    return report;
}

// Accepts a string only when the number uses all of it: "12" and "-5" pass, while "12a", "", "+5"
// and a value too large for int fail. On an empty, signless-garbage or overflowing input
// from_chars leaves out as it was.
bool RoomScriptToInt(const std::string& s, int& out)
{
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// A null room counts as not complete, which lets the wait command start before a room exists. A
// room without an item database has nothing to instantiate, so that part counts as finished.
bool RoomScriptComplete(const RoomFramework* room)
{
    return room != nullptr && room->IsReady() && !room->IsDuringFloorChange() &&
        (room->ItemDatabase() == nullptr || !room->ItemDatabase()->HasItemInstantiating());
}

std::string RoomScriptCell(engine::Vector2Int c)
{
    return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")";
}

RoomUI* RoomScriptScreen()
{
    engine::SceneObject* root = engine::FindActiveByHierarchyPath("Room");
    return root != nullptr ? root->GetComponent<RoomUI>() : nullptr;
}

void RoomScriptSay(const std::string& line)
{
    if (RoomScriptTrace()) {
        RoomScriptTrace()(line);
    }
}

// Without a current engine this returns at once and no frame passes; waits built on it still end,
// because they count loop rounds and not frames.
void RoomScriptStep(int frames)
{
    engine::Engine* eng = engine::Engine::Current();
    for (int i = 0; eng != nullptr && i < frames; ++i) {
        eng->Step();
    }
}

// The condition is asked before each step, so one that already holds costs no frame. The last call
// after the loop sees the effect of the final step: with maxFrames 120 there are at most 120 steps
// and 121 checks.
bool RoomScriptStepUntil(const std::function<bool()>& done, int maxFrames)
{
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) {
            return true;
        }
        RoomScriptStep(1);
    }
    return done();
}

// Sends one phase of a single finger and runs one frame, so that the game sees each phase in a
// frame of its own. The finger id stays 0 through a whole gesture, which ties its phases together.
// A Began touch has no earlier position and therefore a zero delta; later phases take theirs from
// last.
void RoomScriptTouch(engine::Vector2 at, engine::Vector2 last, engine::TouchPhase phase)
{
    engine::Touch t;
    t.fingerId = 0;
    t.position = at;
    t.deltaPosition = phase == engine::TouchPhase::Began ? engine::Vector2{}
                                                         : engine::Vector2{at.x - last.x, at.y - last.y};
    t.deltaTime = static_cast<float>(engine::Engine::kDefaultFrameStep);
    t.phase = phase;
    engine::InputInjector::SetTouches({t});
    RoomScriptStep(1);
}

// Presses and lifts at one point in two successive frames, then lets two more pass for the
// reaction. Unlike RoomScriptTapObject it aims at a bare screen point and checks nothing about
// what lies there, so it cannot report a miss.
void RoomScriptTapAt(engine::Vector2 at)
{
    RoomScriptTouch(at, at, engine::TouchPhase::Began);
    RoomScriptTouch(at, at, engine::TouchPhase::Ended);
    RoomScriptStep(2);
}

// A finger on a button of the room's screens where it shows; refused (with
// why: hidden, covered, turned off) as a player's finger would be.
bool RoomScriptTapObject(engine::SceneObject* o, const std::string& what, std::string& error)
{
    if (!finger::TapShown(o, what, error)) {
        return false;
    }
    RoomScriptStep(2);
    return true;
}

// No camera switch, no item being made, no add or erase routine, no dialog
// animating in or out.
bool RoomScriptSettled(const RoomUI& ui)
{
    const RoomFramework* room = RoomFramework::Instance();
    // A missing view canvas means that no camera switch can be running. An active back plate
    // counts as unsettled, so this stays false while a dialog shows one, not only during its fade.
    const RoomUIViewSelectCanvas* views = ui.m_ViewSelect.Get();
    return RoomScriptComplete(room) && (views == nullptr || !views->IsViewSwitching()) && !ui.IsAddBusy() &&
        !engine::FindActiveByHierarchyPath("DialogCanvas/BackPlate");
}

// The dialog in front, when it is the add-items dialog and takes touches.
UIDialogRoomAddItems* RoomScriptAddDialog()
{
    // Null covers three cases alike: no dialog manager, no dialog in front, or a front dialog of
    // another kind.
    auto* dialogs = QX::ZLDialog::UIDialogManager::Instance();
    engine::SceneObject* front = dialogs != nullptr ? dialogs->FrontDialog() : nullptr;
    return front != nullptr ? front->GetComponent<UIDialogRoomAddItems>() : nullptr;
}

// Follows the player's path through the add button, the tab, the icon and the place button, and
// stops with a reason at the first step that fails. A failure after the dialog has opened leaves
// it open, since nothing here closes it. The caller must have made sure that the edit mode runs.
bool RoomScriptAdd(RoomUI& ui, int id, std::string& error)
{
    RoomUIDecorationCanvas* canvas = ui.m_Decoration.Get();
    if (canvas == nullptr || !canvas->m_AddButton) {
        error = "the room shows no add button";
        return false;
    }
    if (ui.DecorationState().m_SelectItem != nullptr) {
        error = "the add button shows only while nothing is selected (place it with 'room ok' first)";
        return false;
    }
    // A dialog that just closed still fades its back plate, which takes
    // the touches meant for the button.
    RoomScriptStepUntil([&] { return RoomScriptSettled(ui); }, 300);
    if (!RoomScriptTapObject(&canvas->m_AddButton->GetSceneObject(), "the add button", error)) {
        return false;
    }
    // The lambda assigns add while testing it, so the dialog that ended the wait is the one used
    // below.
    UIDialogRoomAddItems* add = nullptr;
    if (!RoomScriptStepUntil([&] { return (add = RoomScriptAddDialog()) != nullptr; }, 120)) {
        auto* dialogs = QX::ZLDialog::UIDialogManager::Instance();
        engine::SceneObject* front = dialogs != nullptr ? dialogs->FrontDialog() : nullptr;
        error = "the add-items dialog did not open" +
            (front != nullptr ? " (\"" + front->Name() + "\" is in front)" : std::string());
        return false;
    }
    // The dialog takes touches once its window has opened.
    RoomScriptStep(30);
    const RoomItemData::Data* row = TrellDatabase::GetRoomItemData(id);
    // An unknown id has a null row, so the loop does not run, tab stays -1 and the missing-tab
    // error answers for it too.
    int tab = -1;
    for (int i = 0; row != nullptr && i < 8; ++i) {
        if (UIDialogRoomAddItems::TabSubCategories[i] == row->SubCategory) {
            tab = i;
        }
    }
    engine::SceneObject* dialog = &add->GetSceneObject();
    // Tab objects are numbered from 1 while the table counts from 0, so a match at index 2 looks
    // for "UIDialogButton3".
    engine::SceneObject* tabButton = tab >= 0
        ? finger::FindShownBelow(*dialog, "UIDialogButton" + std::to_string(tab + 1))
        : nullptr;
    if (tabButton == nullptr) {
        error = "the add-items dialog has no tab for item " + std::to_string(id);
        return false;
    }
    if (!RoomScriptTapObject(tabButton, "the add-items dialog's tab " + std::to_string(tab + 1), error)) {
        return false;
    }
    // A few frames pass so that the list of the tapped tab can show before the icon is looked up
    // in it.
    RoomScriptStep(5);
    engine::SceneObject* icon = finger::FindShownBelow(*dialog, "RoomItem_" + std::to_string(id));
    if (icon == nullptr) {
        error = "the add-items dialog does not list item " + std::to_string(id) + " (not owned, or not complete)";
        return false;
    }
    if (!RoomScriptTapObject(icon, "the icon of item " + std::to_string(id), error)) {
        return false;
    }
    // The tap reaches the dialog's selection through the game's own frames. Reading the place
    // button before the selection has changed could give the state that belongs to an earlier one.
    RoomScriptStepUntil([&] { return add->SelectedItemId() == id; }, 120);
    if (!add->PlaceEnabled()) {
        error = "the place button is disabled for item " + std::to_string(id) + " (it stands in another room)";
        return false;
    }
    engine::SceneObject* place = finger::FindShownBelow(*dialog, "UIDialogButton_Place");
    if (!RoomScriptTapObject(place, "the add-items dialog's place button", error)) {
        return false;
    }
    // Several outcomes end this wait, and an open error display is one of them. A true result
    // therefore means that the room has answered, not that the item now stands in it.
    const bool done = RoomScriptStepUntil(
        [&] {
            // The item is selected, an error shows, a design is in place or
            // a confirmation asks.
            auto* dialogs = QX::ZLDialog::UIDialogManager::Instance();
            // Looked up anew on each pass, because dialogs open and close while the frames run.
            engine::SceneObject* front = dialogs != nullptr ? dialogs->FrontDialog() : nullptr;
            const RoomFramework* room = RoomFramework::Instance();
            const Trell::RoomItem* design = room != nullptr ? room->BaseSetTarget().GetBaseSet() : nullptr;
            // Another dialog in front is tested before the settled state, since its back plate
            // would hold RoomScriptSettled false until all 900 frames were used up. A design is
            // recognised as the room's base set and needs no selection.
            return (front != nullptr && front->GetComponent<UIDialogRoomAddItems>() == nullptr) ||
                (RoomScriptSettled(ui) &&
                 (ui.SelectedItemId() == id || (canvas->m_ErrorDisplay && canvas->m_ErrorDisplay->IsOpen()) ||
                  (design != nullptr && design->IDInfo().m_ID == id)));
        },
        900);
    if (!done) {
        error = "item " + std::to_string(id) + " did not arrive in the room";
        return false;
    }
    return true;
}

// Needs a selected item; the target is in screen pixels. Success means that the gesture was
// played, not that the item reached the target: the cell or point it really took is read back from
// the decoration state and traced.
bool RoomScriptDrag(RoomUI& ui, engine::Vector2 to, std::string& error)
{
    // The selected furniture, else the selected accessory (along its
    // tabletop), is taken where it shows and let go at the screen point.
    const auto& state = ui.DecorationState();
    const Trell::RoomItem* item = state.m_Furniture.m_SelectItem;
    if (item == nullptr) {
        item = state.m_Accessory.m_SelectItem;
    }
    const RoomItemObject* object = RoomItemObject::Find(item);
    const engine::Camera* camera = ui.m_MainCamera.Get();
    if (item == nullptr || object == nullptr || object->Root() == nullptr || camera == nullptr) {
        error = "no furniture or accessory is selected to drag";
        return false;
    }
    // The finger goes down where the item's root projects on the screen, so the press starts at
    // the item wherever the camera stands.
    const engine::Vector3 s = camera->WorldToScreenPoint(object->Root()->Position());
    engine::Vector2 at{s.x, s.y};
    RoomScriptTouch(at, at, engine::TouchPhase::Began);
    // Slower than a short tap (0.5 s), which would set a table down at once.
    constexpr int steps = 45;
    // The start is kept apart because at moves on with each step and serves as the previous
    // position for the delta. Each point is computed from this fixed start, so rounding does not
    // add up: going from x 100 to 190 in 45 steps, the first lies at 102 and the last at 190.
    const engine::Vector2 from = at;
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / steps;
        const engine::Vector2 next{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
        RoomScriptTouch(next, at, engine::TouchPhase::Moved);
        at = next;
    }
    // Lifted at the last moved position, so the final touch has a zero delta.
    RoomScriptTouch(at, at, engine::TouchPhase::Ended);
    RoomScriptStep(2);
    const auto& f = state.m_Furniture;
    const auto& a = state.m_Accessory;
    // state is a reference, so this sees the selection as the drag left it. If neither kind is
    // still selected, no line is traced and the command still succeeds.
    if (f.m_SelectItem != nullptr) {
        RoomScriptSay("room: item " + std::to_string(f.m_SelectItem->IDInfo().m_ID) + " dragged to " +
                      RoomScriptCell(f.m_CurrentIndices));
    } else if (a.m_SelectItem != nullptr) {
        // The index counts from 0 and the traced point from 1, so index 0 reads as "point 1".
        RoomScriptSay("room: item " + std::to_string(a.m_SelectItem->IDInfo().m_ID) + " dragged to point " +
                      std::to_string(a.m_CurrentIndex + 1));
    }
    return true;
}

} // namespace

// Replaces the earlier report; an empty function turns tracing off, and the commands run on
// without it.
void SetRoomTrace(std::function<void(const std::string&)> report) { RoomScriptTrace() = std::move(report); }

// Looks only at the words and never at the room, so a script can be checked before a room exists.
// Ids and the wait limit must be above zero, while drag and tap take any int, so "drag 0 -5"
// passes.
std::string CheckRoomScriptCommand(const std::vector<std::string>& a)
{
    int n = 0;
    int m = 0;
    if (a.size() == 1 &&
        (a[0] == "describe" || a[0] == "edit" || a[0] == "turn" || a[0] == "ok" || a[0] == "erase" || a[0] == "back")) {
        return "";
    }
    if (a.size() == 2 && a[0] == "add" && RoomScriptToInt(a[1], n) && n > 0) {
        return "";
    }
    if (a.size() == 3 && (a[0] == "drag" || a[0] == "tap") && RoomScriptToInt(a[1], n) && RoomScriptToInt(a[2], m)) {
        return "";
    }
    // The empty test is needed here because a[0] is read before the size is compared. An empty
    // list thus falls through to the usage text.
    if (!a.empty() && a[0] == "wait" && (a.size() == 1 || (a.size() == 2 && RoomScriptToInt(a[1], n) && n > 0))) {
        return "";
    }
    if (a.size() == 2 && a[0] == "point" && RoomScriptToInt(a[1], n) && n > 0) {
        return "";
    }
    return "room takes wait [MAX], describe, point ITEM, edit, add ID, drag X Y, tap X Y, turn, ok, erase or back";
}

// Changes nothing in the room. Items come grouped by surface, in the order in which the room lists
// its grids.
std::vector<std::string> DescribeRoom(const RoomFramework& room)
{
    std::vector<std::string> lines;
    const Trell::RoomItem* design = room.BaseSetTarget().GetBaseSet();
    lines.push_back("room: floor " + std::to_string(room.CurrentFloor()) + " of " +
                    std::to_string(TrellSaveDataManager::GetOpenRoomNum()) + ", " +
                    std::to_string(room.CurrentItemCount()) + " of " + std::to_string(room.m_ItemPlacementMax) +
                    " counted items, design " + (design != nullptr ? std::to_string(design->IDInfo().m_ID) : "none"));
    for (const RoomDecorationTargetGrid* grid : room.GridDecorationTargets()) {
        for (const Trell::RoomItem* item : grid->PlacedItems()) {
            // Only grid items that have a cell get a line, so there can be fewer lines than the
            // count in the first line suggests.
            const auto* furniture = dynamic_cast<const Trell::RoomItemGritized*>(item);
            if (furniture == nullptr || !furniture->PlacedIndices()) {
                continue;
            }
            std::string line = "room: item " + std::to_string(item->IDInfo().m_ID) + " on " +
                std::string(grid->DecorationCategoryName()) + " at " + RoomScriptCell(*furniture->PlacedIndices()) +
                ", turns " + std::to_string(furniture->RotatedCount());
            // An item without an accessory target gets no brackets at all. With two points and
            // only the first filled, the text is "[100500001 turns 0, -]", so the position in the
            // list tells the point.
            if (const RoomDecorationTargetAccessory* points = item->AccessoryTarget()) {
                line += ", accessories [";
                for (int i = 0; i < points->PlacementPointCount(); ++i) {
                    const Trell::RoomItemAccessory* a = points->GetAccessory(i);
                    line += (i > 0 ? ", " : "") +
                        (a != nullptr ? std::to_string(a->IDInfo().m_ID) + " turns " + std::to_string(a->RotatedCount())
                                      : std::string("-"));
                }
                line += "]";
            }
            // Validity is tested first so that an unset character item cannot match by its id.
            if (room.CharacterItemInfo().IsValid() && item->IDInfo().m_ID == room.CharacterItemInfo().m_ID) {
                line += ", the artist's";
            }
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

bool RunRoomScriptCommand(const std::vector<std::string>& a, std::string& error)
{
    // Checking again here lets the later number conversions ignore their result, as the words are
    // known to parse.
    if (const std::string why = CheckRoomScriptCommand(a); !why.empty()) {
        error = why;
        return false;
    }
    // Handled before the completeness test below, which would otherwise refuse the very state this
    // command waits out.
    if (a[0] == "wait") {
        int max = 600;
        if (a.size() == 2) {
            RoomScriptToInt(a[1], max);
        }
        engine::Engine* eng = engine::Engine::Current();
        // Makes one more check than steps: with max 2 the room is checked three times and stepped
        // twice. The instance is fetched on each pass, since the room may appear or be replaced
        // meanwhile.
        for (int i = 0; eng != nullptr && i <= max; ++i) {
            if (RoomScriptComplete(RoomFramework::Instance())) {
                return true;
            }
            if (i < max) {
                eng->Step();
            }
        }
        error = "the room was not complete within " + std::to_string(max) + " frames";
        return false;
    }
    const RoomFramework* room = RoomFramework::Instance();
    if (!RoomScriptComplete(room)) {
        error = "no complete room on screen (wait for it with 'room wait')";
        return false;
    }
    if (a[0] == "point") {
        int id = 0;
        RoomScriptToInt(a[1], id);
        const Trell::RoomItem* item = room->GetPlacedItemIDInstance(id);
        // An item that is not placed gives a null object, so the one test below covers both cases.
        const RoomItemObject* object = item != nullptr ? RoomItemObject::Find(item) : nullptr;
        const engine::Camera* camera = room->MainCamera();
        if (object == nullptr || camera == nullptr) {
            error = "item " + a[1] + " is not placed in the room on screen";
            return false;
        }
        // The tap box centre is a local point, so it goes through the model's transform, or the
        // object's own when there is no model. The result follows the item's position and turn.
        // Traced pixels are rounded to the nearest whole number, 412.6 becoming 413.
        const engine::Transform* model = object->Model() != nullptr ? object->Model() : &object->GetTransform();
        const engine::Vector3 p = camera->WorldToScreenPoint(model->TransformPoint(RoomContent::TapBoxCenter));
        if (RoomScriptTrace()) {
            RoomScriptTrace()("room: item " + a[1] + " shows at (" +
                              std::to_string(static_cast<int>(std::lround(p.x))) + ", " +
                              std::to_string(static_cast<int>(std::lround(p.y))) + ")");
        }
        return true;
    }
    if (a[0] != "describe") {
        RoomUI* ui = RoomScriptScreen();
        if (ui == nullptr) {
            error = "the room screen is not shown";
            return false;
        }
        // The steps below run game code that may take the screen away, so the waiting lambdas test
        // this handle before they use the screen.
        engine::Handle<RoomUI> held(ui);
        if (a[0] == "edit") {
            if (ui->IsDecorationMode()) {
                error = "the edit mode runs already";
                return false;
            }
            engine::SceneObject* button = engine::FindActiveByHierarchyPath(
                "Room/RoomUIMainCanvas/ModeSelectGroup/Top_Pos/UIRoomChangeLayoutButton");
            if (!RoomScriptTapObject(button, "the edit button", error)) {
                return false;
            }
            if (!RoomScriptStepUntil([&] { return held && held->IsDecorationMode() && RoomScriptSettled(*held); },
                                     300)) {
                error = "the edit mode did not start (the screen takes touches once its fade-in has played)";
                return false;
            }
            return true;
        }
        if (!ui->IsDecorationMode()) {
            error = "the edit mode is not running (enter it with 'room edit')";
            return false;
        }
        int x = 0;
        int y = 0;
        // Stays true for tap, which has no failure of its own; only the settling wait below can
        // fail it.
        bool ok = true;
        RoomUIDecorationCanvas* canvas = ui->m_Decoration.Get();
        if (a[0] == "add") {
            RoomScriptToInt(a[1], x);
            ok = RoomScriptAdd(*ui, x, error);
        } else if (a[0] == "drag") {
            RoomScriptToInt(a[1], x);
            RoomScriptToInt(a[2], y);
            ok = RoomScriptDrag(*ui, {static_cast<float>(x), static_cast<float>(y)}, error);
        } else if (a[0] == "tap") {
            RoomScriptToInt(a[1], x);
            RoomScriptToInt(a[2], y);
            RoomScriptTapAt({static_cast<float>(x), static_cast<float>(y)});
        } else {
            engine::SceneObject* button = nullptr;
            if (a[0] == "back") {
                button = engine::FindActiveByHierarchyPath("Room/RoomUIMainCanvas/FooterGroup/UIButtonCancel/UICancel");
            } else if (canvas != nullptr) {
                // For "turn" this picks the erase button too, but the branch below finds the
                // rotate button by its path and leaves b unused.
                engine::Handle<QX::ZLUI::TouchButton> b = a[0] == "ok" ? canvas->m_OKButton : canvas->m_EraseButton;
                if (a[0] == "turn") {
                    engine::SceneObject* o = engine::FindActiveByHierarchyPath(
                        "Room/RoomUIDecorationCanvas/UISafeAnchorBottom/TabRoot/UIRoomDecorationRotateButton");
                    button = o;
                } else if (b) {
                    button = &b->GetSceneObject();
                }
            }
            if (!RoomScriptTapObject(button, "the " + a[0] + " button", error)) {
                return false;
            }
        }
        auto* dialogs = QX::ZLDialog::UIDialogManager::Instance();
        // A dialog in front waits for an answer, and its back plate would keep the room unsettled
        // for all 600 frames. The command therefore ends here and leaves the dialog to the caller.
        const bool asking = dialogs != nullptr && dialogs->FrontDialog() != nullptr;
        // A screen that is gone counts as settled, because leaving may be just what the command
        // did. After a failed add or drag the wait is skipped, which keeps the first reason in
        // error.
        if (ok && !asking && !RoomScriptStepUntil([&] { return !held || RoomScriptSettled(*held); }, 600)) {
            error = "the room did not settle after '" + a[0] + "'";
            return false;
        }
        return ok;
    }
    // Without a report the lines are not even built, and the command still succeeds.
    if (RoomScriptTrace()) {
        for (const std::string& line : DescribeRoom(*room)) {
            RoomScriptTrace()(line);
        }
    }
    return true;
}
