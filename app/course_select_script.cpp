/*
 * Turns script words into finger taps on the title, the home screen, the course select and the
 * power shortage dialog, and describes in trace lines what the two dialogs show.
 * CheckCourseScriptCommand tests the form of the words, and RunCourseScriptCommand relies on that
 * test having passed, so it parses numbers without looking at the result. Running a command looks
 * its screen up afresh, steps the engine by hand where a screen needs time, then hands the wanted
 * control to finger::TapShown and returns its result. The trace callback is shared by all
 * commands.
 */
#include "app/course_select_script.h"

#include <charconv>

#include "app/home_script.h"
#include "app/main_buttons.h"
#include "app/main_state.h"
#include "app/title.h"
#include "core/scene_controller.h"
#include "core/scene_name_list.h"
#include "device/trell_ads_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "run_entry/ui_dialog_course_select.h"
#include "run_entry/ui_dialog_power_empty.h"
#include "save/trell_save_data_manager.h"
#include "ui/dialog_manager.h"
#include "ui/item_icons.h"
#include "ui/script_finger.h"
#include "ui/touch_button.h"

using M = TrellSaveDataManager;

namespace {

engine::SceneObject* ButtonObject(QX::ZLUI::TouchButton* button)
{
    return button != nullptr ? &button->GetSceneObject() : nullptr;
}

engine::SceneObject* IconObject(const engine::Handle<UIGameItemIcon>& icon)
{
    return icon ? &icon->GetSceneObject() : nullptr;
}

CourseReport& CourseTrace()
{
    // A function-local static is built on first use, so the trace can be set or called from other
    // static initialisers too.
    static CourseReport report;
    return report;
}
void CourseSay(const std::string& line)
{
    if (CourseTrace()) {
        CourseTrace()(line);
    }
}

bool CourseToInt(const std::string& s, int& out)
{
    // The whole word must be a number: "12" gives 12, while "12x", "", " 12" and "+12" are
    // refused. On "12x" `out` is already 12 although the result is false, so it counts only when
    // true comes back.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

std::string CourseLabelOf(const engine::Handle<QX::ZLMess::LocalizeRichTextUI>& text)
{
    if (!text) {
        return "";
    }
    // Gives the label and its arguments, not the translated text, so a trace reads the same in any
    // language. A label L with arguments 5 and 30 becomes "L [5, 30]".
    std::string out = text->label().value_or("");
    if (!text->m_args.empty()) {
        out += " [";
        for (size_t i = 0; i < text->m_args.size(); ++i) {
            out += (i ? ", " : "") + text->m_args[i];
        }
        out += "]";
    }
    return out;
}

std::string CourseSelector(const UICourseItemSelector& s)
{
    // States are added only when they hold, except the get-more button, which is named when it is
    // off. Item 7 with three owned, ticked and with the button on reads "7 x3 checked".
    return std::to_string(s.ItemId()) + " x" + std::to_string(s.GetNum()) + (s.IsNumBlue() ? " (blue)" : "") +
        (s.IsVisibleCheckIcon() ? " checked" : "") + (s.IsSelected() ? " highlighted" : "") +
        (s.IsGrayed() ? " greyed" : "") + (s.IsBuyButtonEnabled() ? "" : " get-more off");
}

void DescribeCourseSelect(const UIDialogCourseSelect& d)
{
    std::string courses;
    // The table can hold more buttons than the chosen list has courses, or fewer; stopping at the
    // shorter one keeps both indexes in range and leaves surplus buttons out.
    for (size_t i = 0; i < d.m_UICourseSelectButtonTbl.size() && i < d.CourseIds().size(); ++i) {
        const auto& b = d.m_UICourseSelectButtonTbl[i];
        if (b) {
            courses += (i ? ", " : "") + std::to_string(b->Id()) + " cost " + std::to_string(b->Cost()) +
                (b->IsSelected() ? " (selected)" : "");
        }
    }
    CourseSay("course select: courses " + courses);
    // Gauge 0 is traced as the present power and gauge 1 as what remains after the run.
    CourseSay("course select: power " + CourseLabelOf(d.m_UIPowerGaugeTbl[0]->m_Text) + "; after the run " +
              CourseLabelOf(d.m_UIPowerGaugeTbl[1]->m_Text) + (d.IsPowerEmptyTextShown() ? "; power short" : ""));
    CourseSay("course select: course text " + CourseLabelOf(d.m_CourseDescpription));
    std::string items;
    for (const auto& s : d.Selectors()) {
        if (s) {
            items += (items.empty() ? "" : "; ") + CourseSelector(*s);
        }
    }
    CourseSay("course select: items " + items);
    CourseSay("course select: item text " + CourseLabelOf(d.m_ItemName) + " / " + CourseLabelOf(d.m_ItemDescpription));
    const auto slots = d.SelectItemIds();
    CourseSay("course select: slots [" + std::to_string(slots[0]) + ", " + std::to_string(slots[1]) + "]");
}

UIDialogPowerEmpty* FrontPowerEmpty()
{
    auto* manager = QX::ZLDialog::UIDialogManager::Instance();
    // Only the front dialog counts. With another dialog on top of the power shortage this gives
    // null, and the power commands fail as they would for a finger that cannot reach it.
    engine::SceneObject* front = manager ? manager->FrontDialog() : nullptr;
    return front ? front->GetComponent<UIDialogPowerEmpty>() : nullptr;
}

void DescribePowerEmpty(const UIDialogPowerEmpty& d)
{
    CourseSay("power shortage: power " + CourseLabelOf(d.m_UIPowerGauge->m_Text) + "; " + CourseLabelOf(d.m_TopText) +
              "; " + CourseLabelOf(d.m_BottomText));
    std::string items;
    for (int i = 0; i < 3; ++i) {
        if (UICourseItemSelector* s = d.Slot(i)) {
            items += (i ? "; " : "") + CourseSelector(*s);
        }
    }
    CourseSay("power shortage: items " + items);
}

} // namespace

// Replaces the former callback; an empty one turns the trace off, since CourseSay tests it before
// each call.
void SetCourseTrace(CourseReport report) { CourseTrace() = std::move(report); }

std::string CheckCourseScriptCommand(const std::vector<std::string>& a)
{
    // Receives the parsed numbers and is then dropped: this function asks whether a word is a
    // number, not whether such a course or item exists. "pick 999" passes here and fails when run
    // if no button has that ID.
    int n = 0;
    const std::string& verb = a.at(0);
    if ((verb == "home" || verb == "open" || verb == "decide" || verb == "cancel" || verb == "describe") &&
        a.size() == 1) {
        return {};
    }
    if ((verb == "pick" || verb == "item" || verb == "buy") && a.size() == 2 && CourseToInt(a[1], n)) {
        return {};
    }
    if (verb == "ads" && a.size() == 2 && (a[1] == "reward" || a[1] == "no-reward" || a[1] == "none")) {
        return {};
    }
    if (verb == "slot" && a.size() == 2 && (a[1] == "0" || a[1] == "1")) {
        return {};
    }
    if (verb == "power" && a.size() == 3 && a[1] == "use" && CourseToInt(a[2], n)) {
        return {};
    }
    if (verb == "power" && a.size() == 2 && (a[1] == "ok" || a[1] == "describe")) {
        return {};
    }
    return "course takes home, open, pick COURSE, item ID, buy ID, ads reward|no-reward|none, slot 0|1, decide, "
           "cancel, describe, power use ID, power ok or "
           "power describe";
}

bool RunCourseScriptCommand(const std::vector<std::string>& a, std::string& error)
{
    const std::string& verb = a.at(0);
    if (verb == "home") {
        // A finger on the title screen, once it waits for its tap: the title
        // then takes the player on (the home screen past the first tutorial).
        Title* title = FindOnActiveSceneRoot<Title>();
        if (title == nullptr) {
            error = "the home screen is reached by the title's tap; the title (\"Title\") is not up";
            return false;
        }
        engine::Handle<Title> held(title);
        engine::Engine* eng = engine::Engine::Current();
        // Runs at most 600 frames, so a title that never reaches its waiting state ends in an
        // error and not in a hang. The handle is tested before each use because a step may destroy
        // the title.
        for (int i = 0; eng != nullptr && i < 600 && held && held->CurrentState() != Title::State::Main; ++i) {
            eng->Step();
        }
        if (!held || held->CurrentState() != Title::State::Main) {
            error = "the title does not wait for its tap";
            return false;
        }
        return finger::TapShown(held->m_TouchButton ? &held->m_TouchButton->GetSceneObject() : nullptr,
                                "the title's tap area", error);
    }
    if (verb == "ads") {
        // How every later video ends, as if the player always watched to
        // the end, always closed early, or the service could play nothing.
        device::VideoAdService::SetOnShow(nullptr);
        // With "none" the callback stays cleared, so a failed video leaves no trace line. These
        // settings belong to the same static service that the device script's ad commands change,
        // so whichever ran last decides.
        if (a[1] == "none") {
            device::VideoAdService::SetAutoEnding(device::AdEnding::Failed);
        } else {
            const bool rewarded = a[1] == "reward";
            device::VideoAdService::SetAutoEnding(rewarded ? device::AdEnding::Watched : device::AdEnding::Skipped);
            // `rewarded` is captured by value because the callback is called long after this
            // function has returned.
            device::VideoAdService::SetOnShow([rewarded] {
                CourseSay(std::string("ads: a video ") + (rewarded ? "watched to the end" : "closed early"));
            });
        }
        return true;
    }
    if (verb == "open") {
        // The run button, once the home screen takes input; the screen opens
        // the course select in its next frame.
        if (FindHomeState() == nullptr) {
            error = "the course select opens from the home screen (\"Main\"); it is not up";
            return false;
        }
        if (!WaitForHomeInput(600)) {
            // Say what stops a finger there (a dialog over the button), when
            // something does.
            MainState* home = FindHomeState();
            // The home state is looked up again because the wait above has run frames since the
            // first lookup. A missing home screen or button leaves `why` empty, and the error then
            // ends without a reason.
            MainButtonBase* run = home != nullptr ? home->Button(MainButtonType::MainRun) : nullptr;
            engine::Vector2 at;
            const std::string why = run != nullptr && run->m_TouchButton
                ? finger::WhyUntouchable(run->m_TouchButton->GetSceneObject(), at)
                : std::string();
            error = "the home screen takes no input, so its run button cannot be pressed" +
                (why.empty() ? std::string() : ": " + why);
            return false;
        }
        if (!PressHomeButton("run", error)) {
            return false;
        }
        engine::Engine* eng = engine::Engine::Current();
        // Stops at the first frame that shows the dialog. Ten frames leave room beyond the one it
        // normally takes, and the test after the loop tells success from running out.
        for (int i = 0; i < 10 && HomeCourseSelect() == nullptr; ++i) {
            eng->Step();
        }
        if (HomeCourseSelect() == nullptr) {
            error = "the run button opened no course select";
            return false;
        }
        return true;
    }
    // Handled before the course select is looked up, so these commands depend on the front dialog
    // alone.
    if (verb == "power") {
        UIDialogPowerEmpty* d = FrontPowerEmpty();
        if (d == nullptr) {
            error = "no power shortage dialog is in front";
            return false;
        }
        if (a[1] == "describe") {
            DescribePowerEmpty(*d);
        } else if (a[1] == "ok") {
            return finger::TapShown(ButtonObject(d->OkButton()), "the power shortage's OK button", error);
        } else {
            int id = 0;
            // The result can be ignored because the check has already accepted a[2] as a number.
            // The same holds for the other CourseToInt calls in this function.
            CourseToInt(a[2], id);
            for (int i = 0; i < 3; ++i) {
                // Matches by item ID and not by slot position, so the script keeps working when
                // the offered items change places. Empty slots are passed over.
                if (d->Slot(i) && d->Slot(i)->ItemId() == id) {
                    return finger::TapShown(IconObject(d->Slot(i)->m_UIGameItemIcon), "the item's icon", error);
                }
            }
            error = "the power shortage offers no item " + a[2];
            return false;
        }
        return true;
    }
    // The verbs from here on all act on an open course select, so this one test serves them all.
    UIDialogCourseSelect* d = HomeCourseSelect();
    if (d == nullptr) {
        error = "no course select is open (course open)";
        return false;
    }
    if (verb == "describe") {
        DescribeCourseSelect(*d);
    } else if (verb == "decide" || verb == "cancel") {
        // Entry 0 is the decide button and entry 1 the cancel button; the verb also goes into the
        // name used for the error.
        return finger::TapShown(ButtonObject(d->m_ButtonInfos[verb == "decide" ? 0 : 1].m_TouchButton.Get()),
                                "the course select's " + verb + " button", error);
    } else if (verb == "slot") {
        // Anything but "0" means slot 1, which is sound because the check lets through just "0"
        // and "1".
        const auto& slot = d->m_UICourseItemSelectTbl[a[1] == "0" ? 0 : 1];
        return finger::TapShown(slot ? IconObject(slot->m_UIGameItemIcon) : nullptr, "the item slot " + a[1], error);
    } else if (verb == "pick") {
        int id = 0;
        CourseToInt(a[1], id);
        for (const auto& b : d->m_UICourseSelectButtonTbl) {
            // The number is a course ID, not a place in the row: "pick 3" looks for the button
            // whose Id() is 3, wherever it stands.
            if (b && b->Id() == id) {
                return finger::TapShown(ButtonObject(b->m_ButtonInfo.m_TouchButton.Get()), "the course " + a[1], error);
            }
        }
        error = "the course select shows no course " + a[1];
        return false;
    } else if (verb == "buy") {
        int id = 0;
        CourseToInt(a[1], id);
        // Two steps: the item ID gives an index, and the index gives the selector. An item that
        // the chosen course does not offer comes out as null here.
        UICourseItemSelector* s = d->Selector(d->SearchCourseItemSelectFromItemId(id));
        if (s == nullptr) {
            error = "the chosen course offers no item " + a[1];
            return false;
        }
        return finger::TapShown(ButtonObject(s->m_ButtonInfo.m_TouchButton.Get()), "the item's get-more button", error);
    } else if (verb == "item") {
        int id = 0;
        CourseToInt(a[1], id);
        UICourseItemSelector* s = d->Selector(d->SearchCourseItemSelectFromItemId(id));
        if (s == nullptr) {
            error = "the chosen course offers no item " + a[1];
            return false;
        }
        // The item command taps the icon, while buy taps the get-more button of the same selector.
        return finger::TapShown(IconObject(s->m_UIGameItemIcon), "the item's icon", error);
    }
    // Reached by describe; the tapping verbs have returned their own result by now.
    return true;
}
