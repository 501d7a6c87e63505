/*
 * Lets a game script drive the home screen and read back what it shows. CheckHomeScriptCommand
 * validates the words of a command, and RunHomeScriptCommand then carries it out, relying on that
 * check having passed. Waiting steps the engine frame by frame, pressing goes through a simulated
 * finger, and describing reads the button components and sends text lines to the report set with
 * SetHomeTrace. The screen is looked up again for each command, so no pointer to it is kept
 * between commands.
 */
#include "app/home_script.h"

#include <charconv>
#include <cstdio>

#include "app/main_buttons.h"
#include "app/main_state.h"
#include "platform/engine/engine.h"
#include "platform/engine/hierarchy_path.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/image.h"
#include "run_entry/ui_dialog_course_select.h"
#include "ui/localize_text.h"
#include "ui/script_finger.h"
#include "ui/touch_button.h"

namespace {

// The function-local static gives the whole program one report, returned by reference so that it
// can be replaced as well as called. It is empty until SetHomeTrace is used.
std::function<void(const std::string&)>& HomeTrace()
{
    static std::function<void(const std::string&)> report;
    return report;
}

struct HomeKind {
    const char* name;
    MainButtonType type;
};
// This table decides which words "press" accepts and the order of the badges in DescribeHome. The
// usage text in CheckHomeScriptCommand repeats the words by hand and has to be changed along with
// it.
constexpr HomeKind kHomeKinds[] = {
    {"run", MainButtonType::MainRun},   {"crystal", MainButtonType::MainCristal},
    {"room", MainButtonType::MainRoom}, {"shop", MainButtonType::MainShop},
    {"mail", MainButtonType::MainMail}, {"level", MainButtonType::MainLevel},
    {"menu", MainButtonType::MainMenu}, {"advertise", MainButtonType::MainAdvertise},
    {"zoom", MainButtonType::MainZoom},
};

// Matches the exact spelling, case included. The result points into the constant table, so it
// stays valid; null means an unknown word.
const HomeKind* HomeKindOf(const std::string& name)
{
    for (const HomeKind& k : kHomeKinds) {
        if (name == k.name) {
            return &k;
        }
    }
    return nullptr;
}

// The whole string has to be a number: "12" passes, while "12a" fails because parsing stops before
// its end, although out then already holds 12. An empty string, a leading space or a plus sign
// fails too.
bool HomeToInt(const std::string& s, int& out)
{
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

std::string HomeFixed(float v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(v));
    return buffer;
}

// Looks only at the badge's own switch, so a badge under a hidden parent still reads as "on".
std::string HomeShown(const engine::Handle<engine::ui::Image>& badge)
{
    return badge && badge->GetSceneObject().ActiveSelf() ? "on" : "off";
}

// Puts the arguments in brackets after the label: label "A" with arguments 3 and 5 gives "A [3,
// 5]". Without arguments only the label is returned, and an empty handle gives an empty string.
std::string HomeText(const engine::Handle<QX::ZLMess::LocalizeRichTextUI>& text)
{
    if (!text) {
        return "";
    }
    std::string out = text->label().value_or("");
    for (size_t i = 0; i < text->m_args.size(); ++i) {
        out += (i ? ", " : " [") + text->m_args[i];
    }
    return text->m_args.empty() ? out : out + "]";
}

} // namespace

// Replaces the earlier report; an empty function turns the output off.
void SetHomeTrace(std::function<void(const std::string&)> report) { HomeTrace() = std::move(report); }

MainState* FindHomeState() { return FindOnActiveSceneRoot<MainState>(); }

// The test comes before each step and once more after the last one, so 600 frames mean up to 601
// tests, and 0 tests once without running a frame. The screen is looked up on every pass because a
// step may change the scene. With no engine it fails at once.
bool WaitForHomeInput(int maxFrames)
{
    engine::Engine* eng = engine::Engine::Current();
    for (int i = 0; eng != nullptr && i <= maxFrames; ++i) {
        // Input taken, and no dialog's back plate (a dialog still closing)
        // over the buttons.
        if (MainState* home = FindHomeState(); home != nullptr && home->TakesInput() &&
            engine::FindActiveByHierarchyPath("DialogCanvas/BackPlate") == nullptr) {
            return true;
        }
        if (i < maxFrames) {
            eng->Step();
        }
    }
    return false;
}

bool PressHomeButton(const std::string& kind, std::string& error)
{
    const HomeKind* k = HomeKindOf(kind);
    MainState* home = FindHomeState();
    // An unknown kind and a screen that is not up both end as a null button, and so share the
    // error below.
    MainButtonBase* button = k && home ? home->Button(k->type) : nullptr;
    if (button == nullptr || !button->m_TouchButton) {
        error = "the home screen has no " + kind + " button";
        return false;
    }
    // A finger on the button, where it stands.
    return finger::Tap(button->m_TouchButton->GetSceneObject(), error);
}

// Any link may be absent: no home screen, no run button, no dialog opened from it, or a dialog
// without this component. Each of these gives null.
UIDialogCourseSelect* HomeCourseSelect()
{
    MainState* home = FindHomeState();
    auto* run = home ? dynamic_cast<MainRun*>(home->Button(MainButtonType::MainRun)) : nullptr;
    return run && run->m_Dialog ? run->m_Dialog->GetComponent<UIDialogCourseSelect>() : nullptr;
}

std::vector<std::string> DescribeHome(const MainState& home)
{
    std::vector<std::string> lines;
    if (auto* run = dynamic_cast<MainRun*>(home.Button(MainButtonType::MainRun))) {
        // There is no flag to read, so the state is taken from the gauge's colour: more blue than
        // in PowerColor counts as over the maximum. Changing the gauge colours can change this
        // output.
        const bool over = run->m_Guage && run->m_Guage->GetColor().b > MainRun::PowerColor.b;
        lines.push_back("home: power " + HomeText(run->m_PowerText) + ", gauge " +
                        (run->m_Guage ? HomeFixed(run->m_Guage->FillAmount()) : std::string("-")) +
                        (over ? " (over the maximum)" : ""));
    }
    if (auto* level = dynamic_cast<MainLevel*>(home.Button(MainButtonType::MainLevel))) {
        std::string digits;
        for (const auto* group : {&level->m_Rank0, &level->m_Rank00, &level->m_Rank000}) {
            if (*group && (*group)->ActiveSelf()) {
                // The active group's name selects the images below, so it has to match the names
                // BuildLevel gives. With no group active, both the name and the pictures stay
                // empty.
                digits = (*group)->Name();
            }
        }
        std::string pictures;
        auto add = [&pictures](const engine::Handle<engine::ui::Image>& image) {
            if (image) {
                // Each picture is put in front of the earlier ones because index 0 holds the ones.
                // Rank 42 is stored as 2 then 4 and reads "ui_rank_digit_4 ui_rank_digit_2".
                pictures = image->Sprite() + (pictures.empty() ? "" : " ") + pictures;
            }
        };
        if (digits == "Rank0") {
            add(level->m_Rank0_Image);
        } else if (digits == "Rank00") {
            for (const auto& image : level->m_Rank00_Image) {
                add(image);
            }
        } else if (digits == "Rank000") {
            for (const auto& image : level->m_Rank000_Image) {
                add(image);
            }
        }
        lines.push_back("home: rank " + digits + " " + pictures + ", gauge " +
                        (level->m_Guage ? HomeFixed(level->m_Guage->FillAmount()) : std::string("-")));
    }
    std::string badges;
    for (const HomeKind& k : kHomeKinds) {
        MainButtonBase* b = home.Button(k.type);
        if (b != nullptr && b->m_Badge) {
            badges += std::string(badges.empty() ? "" : ", ") + k.name + " " + HomeShown(b->m_Badge);
        }
    }
    lines.push_back("home: badges " + badges);
    if (auto* ad = dynamic_cast<MainAdvertise*>(home.Button(MainButtonType::MainAdvertise))) {
        lines.push_back("home: video reward " + std::to_string(ad->RewardItemID()) +
                        (ad->IsEnableButton() ? "" : " (button off)"));
    }
    return lines;
}

// Expects at least the verb, since at(0) throws on an empty list. The number after "wait" must be
// above 0, and extra words are refused.
std::string CheckHomeScriptCommand(const std::vector<std::string>& a)
{
    int n = 0;
    const std::string& verb = a.at(0);
    if (verb == "describe" && a.size() == 1) {
        return {};
    }
    if (verb == "wait" && (a.size() == 1 || (a.size() == 2 && HomeToInt(a[1], n) && n > 0))) {
        return {};
    }
    if (verb == "press" && a.size() == 2 && HomeKindOf(a[1]) != nullptr) {
        return {};
    }
    return "home takes wait [MAX], press run|crystal|room|shop|mail|level|menu|advertise|zoom or describe";
}

// Expects arguments that CheckHomeScriptCommand has accepted: the number is parsed without testing
// the result, and the kind is read without checking the count.
bool RunHomeScriptCommand(const std::vector<std::string>& a, std::string& error)
{
    const std::string& verb = a.at(0);
    // Handled before the screen is looked up, because a script may start waiting while the home
    // screen is not there yet.
    if (verb == "wait") {
        int max = 600;
        if (a.size() == 2) {
            HomeToInt(a[1], max);
        }
        if (!WaitForHomeInput(max)) {
            error = "the home screen takes no input within " + std::to_string(max) + " frames";
            return false;
        }
        return true;
    }
    MainState* home = FindHomeState();
    if (home == nullptr) {
        error = "the home screen (\"Main\") is not up";
        return false;
    }
    if (verb == "press") {
        if (!PressHomeButton(a[1], error)) {
            return false;
        }
        return true;
    }
    // Whatever is neither "wait" nor "press" ends up here, which after the check can only be
    // "describe". It succeeds even when no report is set.
    for (const std::string& line : DescribeHome(*home)) {
        if (HomeTrace()) {
            HomeTrace()(line);
        }
    }
    return true;
}
