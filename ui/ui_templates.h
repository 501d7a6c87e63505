#pragma once
// The toolkit's content built by code: the four framework dialog templates,
// the touch-button template, the message-table and font templates, and the
// resident objects (message manager, font loader, dialog canvas and plate).
//
// Template names and animator contracts:
//   "UIDialogNormalOK", "UIDialogNormalYN", "UIDialogWarningYN",
//   "UIDialogWebViewOK"  root: Canvas, window Animator (unscaled time;
//                        triggers "Open", "Close"; states "Hidden" -> "Open"
//                        -> "Idle" -> "Close" -> "Closed"), the dialog;
//                        children "Title", "Message", "ButtonOK" or
//                        "ButtonYes"/"ButtonNo" (each with a "Label").
//   "UITouchButton"      Image, TouchButton and its press Animator ("Idle",
//                        "Down"), a "Label" child.
//   "MessDatabase_<code>" a MessAssetData with the table read from
//                        "<catalogue root>/messages/<file>.tsv".
//   one template per font name: a FontAssetData whose address is
//                        "Fonts/<font name>".
//   the widgets that read the game data: see ui/data_widget_templates.h.
#include <memory>
#include <string>

#include "core/language_code.h"
#include "platform/animation/animator_controller.h"
#include "platform/engine/engine.h"

namespace QX::ZLUI {

// The message table source files per language ("" for a language without
// a table of its own).
std::string MessageTableFileOf(QX::ZLMess::LanguageCode code);

void RegisterUiTemplates(engine::Engine& eng);

// A new controller of the dialog window's contract (triggers "Open" and
// "Close"; states "Hidden", "Open", "Idle", "Close", "Closed"), for every
// dialog template.
std::shared_ptr<engine::AnimatorController> DialogWindowController();

// Builds the toolkit's resident objects in the active scene: the font loader,
// the message manager (loading `language`) and the dialog canvas with its
// back plate and the dialog manager.
void BuildUiResident(QX::ZLMess::LanguageCode language);

} // namespace QX::ZLUI
