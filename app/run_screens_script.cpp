#include "app/run_screens_script.h"

#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/event_system.h"
#include "run/ui_game_over_menu.h"
#include "run/ui_result_menu.h"
#include "ui/localize_text.h"

namespace {

RunScreenReport& Trace()
{
    static RunScreenReport report;
    return report;
}
void Say(const std::string& line)
{
    if (Trace()) {
        Trace()(line);
    }
}

template <class T>
T* FindPanel()
{
    engine::Engine* eng = engine::Engine::Current();
    if (eng == nullptr || eng->ActiveScene() == nullptr) {
        return nullptr;
    }
    for (engine::SceneObject* root : eng->ActiveScene()->RootObjects()) {
        for (T* panel : root->GetComponentsInChildren<T>(false)) {
            return panel;
        }
    }
    return nullptr;
}

// A press as the event system delivers it: the flags and the click event.
void Press(QX::ZLUI::TouchButton& button)
{
    engine::ui::PointerEventData data;
    button.OnPointerDown(data);
    button.OnPointerUp(data);
    button.OnPointerClick(data);
}

std::string Str(int v) { return std::to_string(v); }

// The texts a panel shows now (its active text elements, in tree order), as
// the player reads them: "Notes | 120 | OK".
std::string ShownTexts(const engine::Component& panel)
{
    std::string out;
    for (auto* text : panel.GetSceneObject().GetComponentsInChildren<QX::ZLMess::LocalizeRichTextUI>(false)) {
        if (text->Text().empty()) {
            continue;
        }
        out += (out.empty() ? "" : " | ") + text->Text();
    }
    return out;
}

} // namespace

void SetRunScreenTrace(RunScreenReport report) { Trace() = std::move(report); }

std::string CheckRunScreenScriptCommand(const std::vector<std::string>& a)
{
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

bool RunRunScreenScriptCommand(const std::vector<std::string>& a, std::string& error)
{
    if (a[0] == "result") {
        Trell::ResultMenu* menu = FindPanel<Trell::ResultMenu>();
        if (menu == nullptr) {
            error = "no result panel is up";
            return false;
        }
        if (a[1] == "describe") {
            Say("result: notes " + Str(menu->Note()) + ", tricks " + Str(menu->Trick()) + ", bonus " +
                Str(menu->Bonus()) + ", hearts " + Str(menu->Heart()) + " (rank " + Str(menu->Rank()) + "), life " +
                Str(menu->Life()) + " (+" + Str(menu->LifeBonus()) + "), barrier " + Str(menu->Barrier()) + " (+" +
                Str(menu->BarrierBonus()) + "), note gain item " + Str(menu->NoteGain()) + ", total " +
                Str(menu->TotalNote()));
            Say("result: shown notes " + Str(menu->note.counter ? menu->note.counter->Value() : 0) + ", hearts " +
                Str(menu->heart.counter ? menu->heart.counter->Value() : 0) + "; phase " + Str(menu->Phase()) +
                (menu->IsSkipShown() ? "; skip shown" : "") + (menu->IsOkShown() ? "; OK shown" : ""));
            Say("result: texts " + ShownTexts(*menu));
        } else if (a[1] == "skip") {
            if (!menu->IsSkipShown()) {
                error = "the result panel shows no skip button now";
                return false;
            }
            menu->Skip();
        } else {
            if (!menu->IsOkShown()) {
                error = "the result panel shows no OK button yet";
                return false;
            }
            Press(*menu->okButton);
        }
        return true;
    }
    Trell::GameOverMenu* menu = FindPanel<Trell::GameOverMenu>();
    if (menu == nullptr) {
        error = "no game-over panel is up";
        return false;
    }
    if (a[1] == "describe") {
        Say("game over: notes " + Str(menu->Note()) + ", tricks " + Str(menu->Trick()) + ", continue item " +
            (menu->CanContinue() ? "held" : "not held") + ", video continues used " + Str(menu->AdsContinueNum()) +
            " of " + Str(Trell::GameOverMenu::ADS_CONTINUE_MAX) + "; buttons " +
            (menu->CanExecute() ? "usable" : "off") + (menu->IsAdButtonUsable() ? ", video usable" : ""));
        Say("game over: texts " + ShownTexts(*menu));
        return true;
    }
    if (!menu->CanExecute()) {
        error = "the game-over panel's buttons are not usable now";
        return false;
    }
    if (a[1] == "continue") {
        menu->isTutorial ? menu->OnTutorialContinueClick() : menu->OnContinueClick();
    } else if (a[1] == "video") {
        menu->OnAdClick();
    } else {
        menu->OnExitClick();
    }
    return true;
}
