/*
 * Carries out two-word script commands on the result and game-over panels of the active scene: the
 * first word picks the panel, the second describes it or taps one of its buttons.
 * CheckRunScreenScriptCommand must accept a command before RunRunScreenScriptCommand gets it,
 * because the latter indexes both words unchecked and takes its last branch for an unmatched word.
 * Descriptions go line by line to the report set with SetRunScreenTrace. They give the menu's own
 * values and also what its images and texts draw, so the two can be compared.
 */
#include "app/run_screens_script.h"

#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "run/hud_widgets.h"
#include "run/ui_game_over_menu.h"
#include "run/ui_result_menu.h"
#include "ui/localize_text.h"
#include "ui/script_finger.h"

namespace {

RunScreenReport& RunScreenTrace()
{
    static RunScreenReport report;
    return report;
}
void RunScreenSay(const std::string& line)
{
    // With no report set the line is dropped; an empty report must not be called.
    if (RunScreenTrace()) {
        RunScreenTrace()(line);
    }
}

template <class T>
T* RunScreenFindPanel()
{
    engine::Engine* eng = engine::Engine::Current();
    // No engine or no active scene counts as no panel, so the caller gives its normal "is up"
    // error.
    if (eng == nullptr || eng->ActiveScene() == nullptr) {
        return nullptr;
    }
    for (engine::SceneObject* root : eng->ActiveScene()->RootObjects()) {
        // The body runs at most once for a root: the first panel found wins, and a root without
        // one lets the search go on to the next.
        for (T* panel : root->GetComponentsInChildren<T>(false)) {
            return panel;
        }
    }
    return nullptr;
}

// A press as the event system delivers it: the flags and the click event.
// A finger on the button, where it stands.
bool RunScreenPress(const engine::Handle<QX::ZLUI::TouchButton>& button, const std::string& what, std::string& error)
{
    // An empty handle is passed on as a null object instead of being dereferenced.
    return finger::TapShown(button ? &button->GetSceneObject() : nullptr, what, error);
}

std::string RunScreenStr(int v) { return std::to_string(v); }

// What a digit counter draws now, read back from its images ("00572"); empty
// before it first drew.
std::string RunScreenShownDigits(const Trell::ImageCounter& counter)
{
    std::string out;
    for (const auto& image : counter.digits) {
        // Missing or disabled images add nothing, so a counter that hides its leading zeros reads
        // "572", not "00572".
        if (!image || !image->Enabled()) {
            continue;
        }
        for (size_t d = 0; d < counter.digitSprites.size(); ++d) {
            // A sprite's index in digitSprites is its digit: a match at index 7 adds '0' + 7,
            // which is '7'. This needs the table in order from 0 and no longer than ten. The break
            // keeps it to one character an image.
            if (counter.digitSprites[d] == image->Sprite()) {
                out += static_cast<char>('0' + d);
                break;
            }
        }
    }
    return out;
}

// The lit pips of a pip row as "lit/all" ("3/3").
std::string RunScreenShownPips(const Trell::CountIndicator& pips)
{
    int lit = 0;
    int all = 0;
    for (const auto& image : pips.counts) {
        if (!image) {
            continue;
        }
        ++all;
        // Adds 1 only for an enabled image that carries the "on" sprite. With three images, one of
        // them showing another sprite, the result is "2/3".
        lit += image->Enabled() && image->Sprite() == pips.on;
    }
    return RunScreenStr(lit) + "/" + RunScreenStr(all);
}

// What one object shows of itself, the way the player reads it.
void RunScreenDescribe(const engine::SceneObject& o, std::string& out)
{
    // Joins the parts with " | " and skips empty ones, so "A", "" and "B" give "A | B". Because
    // out is shared through the recursion, the separator also falls between objects.
    auto add = [&out](const std::string& part) {
        if (!part.empty()) {
            out += (out.empty() ? "" : " | ") + part;
        }
    };
    if (auto* text = o.GetComponent<QX::ZLMess::LocalizeRichTextUI>()) {
        add(text->Text());
    }
    if (auto* counter = o.GetComponent<Trell::ImageCounter>()) {
        add(RunScreenShownDigits(*counter));
    }
    if (auto* pips = o.GetComponent<Trell::CountIndicator>()) {
        add("pips " + RunScreenShownPips(*pips));
    }
    if (auto* gauge = o.GetComponent<Trell::DistanceGauge>(); gauge && gauge->pointer) {
        // The pointer's left anchor is a fraction of the gauge; adding 0.5 before the cast rounds
        // it to the nearest percent. 0.376 gives 37.6 + 0.5 = 38.1, so "38%".
        add("gauge at " + RunScreenStr(static_cast<int>(gauge->pointer->AnchorMin().x * 100.0f + 0.5f)) + "%");
    }
    if (auto* icon = o.GetComponent<Trell::NoteGainIcon>()) {
        if (icon->itemIcon && icon->itemIcon->Enabled()) {
            add("item " + icon->itemIcon->Sprite());
        }
        if (icon->gainIcon && icon->gainIcon->Enabled()) {
            add("gain " + icon->gainIcon->Sprite());
        }
    }
    if (auto* strip = o.GetComponent<Trell::RunItemIcon>()) {
        std::string items;
        for (const auto& slot : strip->itemIcons) {
            if (slot.root && slot.root->GetSceneObject().ActiveSelf() && slot.icon && slot.icon->Enabled()) {
                items += (items.empty() ? "" : ", ") + slot.icon->Sprite();
            }
        }
        // Added even when no slot is filled, so an empty strip shows as "items []" and can be told
        // from a panel without a strip.
        add("items [" + items + "]");
    }
    // Depth first, after the object's own parts. An inactive child cuts off its whole subtree, so
    // active objects below a hidden parent are not listed.
    for (const engine::Transform* child : o.GetTransform().Children()) {
        if (child->GetSceneObject().ActiveSelf()) {
            RunScreenDescribe(child->GetSceneObject(), out);
        }
    }
}

// What a panel shows now (its active texts, digit counters, pips, gauges and
// pictures, in tree order), as the player reads them: "Notes | 00120 | OK".
std::string RunScreenShownTexts(const engine::Component& panel)
{
    std::string out;
    RunScreenDescribe(panel.GetSceneObject(), out);
    return out;
}

} // namespace

// Replaces any earlier report; an empty one turns the output off.
void SetRunScreenTrace(RunScreenReport report) { RunScreenTrace() = std::move(report); }

std::string CheckRunScreenScriptCommand(const std::vector<std::string>& a)
{
    // Comes first because the tests below read a[0] and a[1]. An empty return string means the
    // command is accepted.
    if (a.size() != 2) {
        return "takes one word";
    }
    if (a[0] == "result" && (a[1] == "skip" || a[1] == "ok" || a[1] == "describe")) {
        return {};
    }
    if (a[0] == "game-over" && (a[1] == "continue" || a[1] == "video" || a[1] == "exit" || a[1] == "describe")) {
        return {};
    }
    return a[0] == "result" ? "result takes skip, ok or describe" : "game-over takes continue, video, exit or describe";
}

// Returns false with error filled when the panel is absent or its buttons can't be used yet; for a
// tap, the result is that of the tap itself. The panel is searched for on each call, since it may
// open or close between two commands.
bool RunRunScreenScriptCommand(const std::vector<std::string>& a, std::string& error)
{
    if (a[0] == "result") {
        Trell::ResultMenu* menu = RunScreenFindPanel<Trell::ResultMenu>();
        if (menu == nullptr) {
            error = "no result panel is up";
            return false;
        }
        if (a[1] == "describe") {
            RunScreenSay("result: notes " + RunScreenStr(menu->Note()) + ", tricks " + RunScreenStr(menu->Trick()) +
                         ", bonus " + RunScreenStr(menu->Bonus()) + ", hearts " + RunScreenStr(menu->Heart()) +
                         " (rank " + RunScreenStr(menu->Rank()) + "), life " + RunScreenStr(menu->Life()) + " (+" +
                         RunScreenStr(menu->LifeBonus()) + "), barrier " + RunScreenStr(menu->Barrier()) + " (+" +
                         RunScreenStr(menu->BarrierBonus()) + "), note gain item " + RunScreenStr(menu->NoteGain()) +
                         ", total " + RunScreenStr(menu->TotalNote()));
            // The digits come from the images here, while the line before gives the menu's values.
            // A missing counter leaves its place blank.
            RunScreenSay("result: shown notes " +
                         (menu->note.counter ? RunScreenShownDigits(*menu->note.counter) : "") + ", hearts " +
                         (menu->heart.counter ? RunScreenShownDigits(*menu->heart.counter) : "") + "; phase " +
                         RunScreenStr(menu->Phase()) + (menu->IsSkipShown() ? "; skip shown" : "") +
                         (menu->IsOkShown() ? "; OK shown" : ""));
            RunScreenSay("result: texts " + RunScreenShownTexts(*menu));
        } else if (a[1] == "skip") {
            if (!menu->IsSkipShown()) {
                error = "the result panel shows no skip button now";
                return false;
            }
            return RunScreenPress(menu->skipButton, "the result's skip button", error);
        } else {
            // Only "ok" is left here once the command has passed the check.
            if (!menu->IsOkShown()) {
                error = "the result panel shows no OK button yet";
                return false;
            }
            return RunScreenPress(menu->okButton, "the result's OK button", error);
        }
        return true;
    }
    Trell::GameOverMenu* menu = RunScreenFindPanel<Trell::GameOverMenu>();
    if (menu == nullptr) {
        error = "no game-over panel is up";
        return false;
    }
    // Handled before the CanExecute test, so the panel can be described while its buttons are off.
    if (a[1] == "describe") {
        RunScreenSay("game over: notes " + RunScreenStr(menu->Note()) + ", tricks " + RunScreenStr(menu->Trick()) +
                     ", continue item " + (menu->CanContinue() ? "held" : "not held") + ", video continues used " +
                     RunScreenStr(menu->AdsContinueNum()) + " of " +
                     RunScreenStr(Trell::GameOverMenu::ADS_CONTINUE_MAX) + "; buttons " +
                     (menu->CanExecute() ? "usable" : "off") + (menu->IsAdButtonUsable() ? ", video usable" : ""));
        RunScreenSay("game over: texts " + RunScreenShownTexts(*menu));
        return true;
    }
    // One gate for all three buttons, ahead of the choice between them.
    if (!menu->CanExecute()) {
        error = "the game-over panel's buttons are not usable now";
        return false;
    }
    if (a[1] == "continue") {
        return RunScreenPress(menu->continueButton, "the continue button", error);
    }
    if (a[1] == "video") {
        return RunScreenPress(menu->adButton, "the video button", error);
    }
    return RunScreenPress(menu->exitButton, "the exit button", error);
}
