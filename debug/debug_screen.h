#pragma once
// What a developer touches in vesk-debug. Everything stands on the screen
// where a finger reaches it, under the resident object "DebugTools":
//
//   DebugWindow/Window     the log console's window (hidden at first; one
//                          finger held in the top-left corner shows and
//                          hides it): the log, the drag bar "DragHandle"
//                          and the buttons "ButtonClear", "ButtonSave",
//                          "ButtonFontDown", "ButtonFontUp", "ButtonColor"
//                          and "ButtonClose"
//   DebugCanvas            switched on and off by one finger held in the
//                          top-right corner (off at first): the button
//                          "DebugMenuButton", which opens the debug menu
//   DebugShowcase/Panel    the dialog showcase's buttons "Button1" ...
//                          "Button32", "ButtonReturn", "ButtonGacha" and
//                          "ButtonClose" (hidden until the menu's Showcase)
//   DebugBench/Panel       the picker bench: "Button1", "Button2", its log
//                          "Log" and "ButtonClose"
//   DebugMission/Panel     the event-mission prototype: "ButtonCount" (one
//                          more for mission 1001), its text "Text" and
//                          "ButtonClose"
//   ContentBundleDebugging the content-bundle panel (hidden at first; the
//                          menu's Bundles, or the '}' key, shows it); its
//                          own "Close" button hides it again
//   TrellDebugInfo         the info panel (its canvas group at alpha 0; the
//                          menu's Info shows and hides it)
//
// The debug menu "UIDialogDebugMenu" (a DebugDialog on the dialog stack)
// lays out one command per tool under "Grid", each "DebugCommand<Name>
// (Clone)": Clock, Cheat, Ranks, Rooms, Packs, Crystals, Infos, DialogTest,
// Layout, DeleteSave, DeleteSaveSafe, Login, Info, Review, Console,
// Showcase, Bench, Mission, Bundles. A command that opens a dialog or a
// panel closes the menu; its OK closes it too.
//
// Main thread only.
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "ui/touch_button.h"

// The menu's commands by name, in the grid's order.
const std::vector<std::string>& DebugMenuCommands();

// The menu, its commands and the showcase's panel template.
void RegisterDebugScreenTemplates(engine::Engine& eng);

// Builds the on-screen tools under `tools`, which must be inactive while
// they are built (their creation hooks run once it is switched on).
void BuildDebugScreen(engine::SceneObject& tools);

// What the tools show, one line each (the "debug describe" verb): the
// console's window (shown, its place, font size, background colour), the
// debug canvas and its menu button, each panel shown or hidden, the bench's
// log, the missions' count, the bundle panel's buttons and the info panel.
std::vector<std::string> DescribeDebugScreen(engine::SceneObject& tools);

// Once `tools` is switched on: the panels hidden.
void FinishDebugScreen(engine::SceneObject& tools);

// A command or panel button that shows one of the tools' panels: the object
// found by its path under "DebugTools" is switched on (or, for a panel with
// a canvas it may not switch off, its canvas enabled and flipped).
class DebugPanelSwitch : public engine::Component, public QX::ZLUI::IButtonReceiver {
public:
    // The panel's path under "DebugTools" ("DebugShowcase", ...).
    std::string m_Panel;
    // Shows the panel when true, hides it when false; flips it when unset.
    enum class Mode {
        Show,
        Hide,
        Flip,
    };
    Mode m_Mode = Mode::Show;
    void OnClick() override;
    void OnDown() override {}
};
