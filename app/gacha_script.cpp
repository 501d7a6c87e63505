/*
 * Drives the gacha scene from script words and reports what happens there. The check judges the
 * words first, and the run relies on that, reading its arguments without testing them again.
 * Entering fills the hand-over records and changes the scene; the other commands need a gacha root
 * that is already up and act by finger taps on what it shows. The trace is one shared report
 * function, used by the describe command, the sign-in and a hook on the scene's steps.
 */
#include "app/gacha_script.h"

#include <charconv>

#include "app/script_sign_in.h"
#include "core/const.h"
#include "core/scene_controller.h"
#include "core/scene_data_temporary.h"
#include "core/scene_name_list.h"
#include "master/trell_database.h"
#include "run/scene_to_run.h"
#include "run_entry/gacha_root.h"
#include "run_entry/gacha_screens.h"
#include "run_entry/scene_to_gacha.h"
#include "save/trell_save_data_manager.h"
#include "ui/dialog_manager.h"
#include "ui/item_icons.h"
#include "ui/script_finger.h"

using QX::ZLScene::SceneController;
using QX::ZLScene::SceneNameList;

namespace {

// True when the whole word is a decimal number that fits an int. "-3" passes; "", "+5", "12a" and
// a number too large fail. Use `out` after true only, since "12a" has already stored 12 when the
// leftover letter is found.
bool ToInt(const std::string& s, int& out)
{
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

const char* TypeName(GachaRoot::ItemType type)
{
    switch (type) {
    case GachaRoot::ItemType::CrystalSmall: return "small crystal";
    case GachaRoot::ItemType::CrystalLarge: return "large crystal";
    case GachaRoot::ItemType::Item: return "item";
    }
    return "";
}

// Writes the draw in a fixed order: the boxes, then the totals, then the pieces. A draw with a
// serial that was not saved ends at once, so its boxes are not shown as won. Serial 0 still lists
// the boxes, but has no totals to follow.
void Describe(const GachaRoot& root, const GachaReport& report)
{
    const auto& out = root.m_Applied;
    if (out.m_DrawSerial != 0 && !out.m_Saved) {
        report("gacha: draw " + std::to_string(out.m_DrawSerial) +
               " could not be saved: nothing is drawn, the draw stays owed");
        return;
    }
    for (const auto& box : root.m_BoxInfoList) {
        std::string line = "gacha: box " + std::to_string(box.m_Index) + ": " + TypeName(box.m_ItemType) + " (row " +
            std::to_string(box.m_GachaDataID) + ")";
        if (box.m_ItemType == GachaRoot::ItemType::Item) {
            line += " " + std::to_string(box.m_ItemId) + " x" + std::to_string(box.m_PartsNum) + " rarity " +
                std::to_string(box.m_RareLevel);
        }
        report(line);
    }
    if (out.m_DrawSerial == 0) {
        report("gacha: nothing saved (the main save is absent)");
        return;
    }
    // The first-time tutorial writes what it holds back with its next forced
    // save.
    const std::string saved = out.m_HeldBack ? "held back" : "saved";
    // The crystals in brackets are read from the save now, while the hearts are the difference of
    // the two values kept with the draw: 120 before and 150 after gives +30.
    report("gacha: " + saved + " draw " + std::to_string(out.m_DrawSerial) + ": crystals +" +
           std::to_string(out.m_GrantedCrystalNum) + " (now " +
           std::to_string(TrellSaveDataManager::GetGameItemNum(Const::GameItem::CRYSTAL_ITEM_ID)) + "), hearts +" +
           std::to_string(out.m_HeartAfter - out.m_HeartBefore));
    for (const auto& item : root.m_ResultItemDataList) {
        // Ids above 1099999999 are looked up 1000000000 lower, so 1100000005 is read as room item
        // 100000005, while the line below prints the id as drawn. An item with no save entry
        // counts as 0 pieces.
        const auto held = TrellSaveDataManager::GetRoomItem(item.m_ItemId > 1099999999 ? item.m_ItemId - 1000000000
                                                                                       : item.m_ItemId);
        report("gacha: " + saved + " " + std::to_string(item.m_ItemId) + " +" + std::to_string(item.m_LocalPieceNow) +
               " pieces (now " + std::to_string(held ? held->piece : 0) + ")");
    }
}

// Looks at the root's direct children and takes the first that has the component. Null means the
// buttons are not there at present, which callers treat as a normal state.
GachaButtons* GachaButtonsOf(GachaRoot& root)
{
    auto& top = root.GetTransform();
    for (int i = 0; i < top.ChildCount(); ++i) {
        if (auto* buttons = top.GetChild(i)->GetSceneObject().GetComponent<GachaButtons>()) {
            return buttons;
        }
    }
    return nullptr;
}

// Same search for the result screen. The "through" command takes a non-null answer as its sign
// that the draw has reached its end.
GachaResult* GachaResultOf(GachaRoot& root)
{
    auto& top = root.GetTransform();
    for (int i = 0; i < top.ChildCount(); ++i) {
        if (auto* result = top.GetChild(i)->GetSceneObject().GetComponent<GachaResult>()) {
            return result;
        }
    }
    return nullptr;
}

// The one report function of this file, empty until a trace is set. Being a function's static, it
// is made on first use and does not depend on the start-up order of other globals.
GachaReport& Report()
{
    static GachaReport report;
    return report;
}

} // namespace

std::string CheckGachaScriptCommand(const std::vector<std::string>& args)
{
    int n = 0;
    // An empty argument list throws here, so the caller must pass at least the verb.
    const std::string& verb = args.at(0);
    if (verb == "enter") {
        // `n` is scratch: the numbers are tested for form and not for range, so a negative course
        // id passes this check.
        if (args.size() != 3 || !ToInt(args[1], n) || !ToInt(args[2], n)) {
            return "gacha enter takes a course id and a number of notes";
        }
        return {};
    }
    if (verb == "tutorial") {
        // It changes the save outside the game's rules: a vesk-debug verb.
        return "gacha tutorial is now \"debug gacha tutorial done|reset\" and runs only in vesk-debug";
    }
    if (verb == "one-more") {
        if (args.size() != 2 || (args[1] != "ticket" && args[1] != "video")) {
            return "gacha one-more takes ticket or video";
        }
        return {};
    }
    if (verb == "through") {
        // The limit may be left out. When given it has to be above zero, so "0" and "-5" are
        // refused along with words that are not numbers.
        if (args.size() > 2 || (args.size() == 2 && (!ToInt(args[1], n) || n <= 0))) {
            return "gacha through takes a frame limit from 1 to 2147483647";
        }
        return {};
    }
    if (verb == "skip" || verb == "next" || verb == "tap" || verb == "describe") {
        return args.size() == 1 ? std::string() : "gacha " + verb + " takes no argument";
    }
    return "unknown gacha command \"" + verb + "\" (enter, skip, next, tap, through, one-more, describe)";
}

// Expects arguments that passed the check. The result of a tap is handed straight back, with its
// error text, so a button that is shown but cannot be touched fails the command.
bool RunGachaScriptCommand(const std::vector<std::string>& args, std::string& error)
{
    const std::string& verb = args.at(0);
    if (verb == "enter") {
        int course = 0;
        int notes = 0;
        ToInt(args[1], course);
        ToInt(args[2], notes);
        // Readiness is tested before the sign-in and before any record is changed, so a refused
        // "enter" leaves the hand-over records as they were.
        if (!TrellDatabase::IsReady() || SceneController::IsBusy()) {
            error = "the gacha cannot be entered before the game is up and idle";
            return false;
        }
        // The draw's cloud-held prizes go through the player's account.
        if (!SignInForScript(error, Report())) {
            return false;
        }
        // The old run record is cleared before the course id goes in, and both records are filled
        // before the scene change that leads to their reader.
        QX::ZLScene::SceneDataTemporary::SceneToRun().Clear();
        QX::ZLScene::SceneDataTemporary::SceneToRun().SetCourseId(course);
        QX::ZLScene::SceneDataTemporary::SceneToGacha().SetInfo(course, notes);
        // This flag is static and outlives a gacha scene, so it is reset for the new visit.
        GachaRoot::DoneOnceOneMore = false;
        SceneController::ChangeScene(std::string(SceneNameList::RUN_AFTER_GACHA), std::string(SceneNameList::RUN),
                                     std::string{}, std::string{}, std::string{});
        return true;
    }
    // From here on a live gacha scene is needed; "enter" has returned above because it is the
    // command that brings one up.
    GachaRoot* root = GachaRoot::Current();
    if (!root) {
        error = "the gacha scene is not up";
        return false;
    }
    if (verb == "through") {
        // A player taps through the draw, however many boxes it has: Next
        // while it shows, else the screen, every half second, until the
        // result screen is up.
        int max = 6000;
        if (args.size() == 2) {
            ToInt(args[1], max);
        }
        engine::Engine* eng = engine::Engine::Current();
        for (int frame = 0; frame <= max; ++frame) {
            // The root is fetched again on each pass, since a step or a tap can end the scene and
            // leave an earlier pointer dangling.
            GachaRoot* now = GachaRoot::Current();
            if (now == nullptr) {
                error = "the gacha scene went away before its result";
                return false;
            }
            // Tested before the tap, so a result screen that has just come up is not tapped by
            // this loop.
            if (GachaResultOf(*now) != nullptr) {
                return true;
            }
            // Taps fall on counts 29, 59, 89 and so on. The choice goes from a dialog's OK to the
            // Next button to the middle of the screen, and moves down when the better target is
            // absent or cannot be touched.
            if (frame % 30 == 29) {
                GachaButtons* shown = GachaButtonsOf(*now);
                engine::Vector2 at;
                // A dialog on the way (a rank-up) is closed with its OK.
                auto* dialogs = QX::ZLDialog::UIDialogManager::Instance();
                engine::SceneObject* front = dialogs != nullptr ? dialogs->FrontDialog() : nullptr;
                engine::SceneObject* ok = front != nullptr ? finger::FindShownBelow(*front, "UIDialogButtonOK")
                                                           : nullptr;
                if (ok != nullptr && finger::WhyUntouchable(*ok, at).empty()) {
                    finger::TapAt(at);
                } else if (shown != nullptr && shown->m_Next && shown->m_Next->ActiveInHierarchy() &&
                           finger::WhyUntouchable(*shown->m_Next, at).empty()) {
                    finger::TapAt(at);
                } else {
                    finger::TapAt({static_cast<float>(engine::Screen::Width()) * 0.5f,
                                   static_cast<float>(engine::Screen::Height()) * 0.5f});
                }
                // With the loop's own increment a tap moves the count by three, from 29 to 32, and
                // the next tap still falls on 59. This branch does not call Step itself.
                frame += 2;
                continue;
            }
            if (eng != nullptr) {
                eng->Step();
            }
        }
        error = "the gacha's result screen did not come within " + std::to_string(max) + " frames";
        return false;
    }
    // The player's buttons are pressed by a finger, where they stand.
    GachaButtons* buttons = GachaButtonsOf(*root);
    if (verb == "skip" || verb == "next") {
        // The empty handle stands for a scene with no buttons object, so one test below covers
        // that case, an unset button and a hidden one. The const reference keeps the temporary
        // handle alive for the rest of the block.
        const engine::Handle<engine::SceneObject>& button = buttons == nullptr ? engine::Handle<engine::SceneObject>()
            : verb == "skip"                                                   ? buttons->m_Skip
                                                                               : buttons->m_Next;
        if (!button || !button->ActiveInHierarchy()) {
            error = "the gacha shows no " + verb + " button now";
            return false;
        }
        return finger::Tap(*button, error);
    }
    if (verb == "tap") {
        // A finger on the middle of the screen: whatever takes the touch there.
        finger::TapAt(
            {static_cast<float>(engine::Screen::Width()) * 0.5f, static_cast<float>(engine::Screen::Height()) * 0.5f});
    } else if (verb == "describe") {
        // With no trace set there is nowhere to write, and the command still succeeds.
        if (Report())
            Describe(*root, Report());
    } else if (verb == "one-more") {
        GachaResult* result = GachaResultOf(*root);
        if (!result) {
            error = "the gacha's result screen is not showing";
            return false;
        }
        // The ticket's icon or the video button takes the touch.
        if (args[1] == "video") {
            // The video and ticket targets are looked up at the moment of the tap, so a result
            // screen without one of them gives its own error.
            QX::ZLUI::TouchButton* video = result->m_ButtonInfoVideo.m_TouchButton.Get();
            if (video == nullptr) {
                error = "the result screen shows no video button";
                return false;
            }
            return finger::Tap(video->GetSceneObject(), error);
        }
        UIGameItemIcon* icon = result->TicketIcon();
        if (icon == nullptr) {
            error = "the result screen shows no ticket icon";
            return false;
        }
        return finger::Tap(icon->GetSceneObject(), error);
    }
    return true;
}

// The report is stored before the hook is set, and a null report removes the hook. "describe" and
// the sign-in use the same stored function, so this call changes their output too.
void SetGachaTrace(GachaReport report)
{
    Report() = std::move(report);
    if (!Report()) {
        GachaRoot::StepHook = nullptr;
        return;
    }
    // `last` lives inside the hook from one step to the next and holds the last screen reported.
    // Setting a trace again starts it empty.
    GachaRoot::StepHook = [last = std::string()](std::string_view step) mutable {
        const GachaReport& report = Report();
        if (!report)
            return;
        // A new visit forgets the last screen, so a screen with the same name is reported again.
        if (step == "FirstFade") {
            last.clear();
        } else if (step == "Drawn") {
            if (const GachaRoot* root = GachaRoot::Current())
                Describe(*root, report);
        } else if (step.starts_with("Note ")) {
            // The prefix "Note " is five characters and "Tutorial " is nine; the substr offsets
            // must change with them.
            report("gacha: " + std::string(step.substr(5)));
        } else if (step.starts_with("Tutorial ")) {
            report("gacha: tutorial step " + std::string(step.substr(9)));
        } else if ((step == "GachaAppearance" || step == "GachaList" || step == "GachaPieceGet" ||
                    step == "GachaResult") &&
                   step != last) {
            // The piece-get screen's own fades between items return to it.
            last = step;
            report("gacha: screen " + last);
        }
    };
}
