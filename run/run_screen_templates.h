#pragma once
// Templates built by code for the panels around a run:
//
//   "ResultMenu"        ResultMenu; rows "Note", "Trick", "Bonus", "Heart",
//                       "Life", "Barrier", "Item" (each with its slide and
//                       scale animators), "HeartParticle", buttons
//                       "UITrellTouchButton" (OK), "Skip",
//                       "AnyTouch_TutorialOnly" (the tutorial's tap; all
//                       three start hidden), "Cue", and the points of the
//                       first run's tutorial chapter ("page01/...",
//                       "Resultscore/...", "WindowPoint_...")
//   "GameOverMenu"      GameOverMenu; "Note", "Trick", "Distance",
//                       "ContinueIcon", the item strip "UseItems" (three
//                       slots), buttons "Continue", "Ad", "Exit",
//                       "Count", "CharacterParent", "Cue"
//   "GameOverMenuTutorial"
//                       the same with only the tutorial continue wired
//   "Run/GameOverRunner"
//                       the runner model of the game-over panel's stage
//   "Run/UnscaledTimeFadeOut"
//                       the fade-out panel that leaves a paused run (its
//                       animation counts unscaled time)
//   "UIDialogContinueBarrierUseCheck"
//                       the barrier dialog: a dialog window with two slots
//                       "Slot0", "Slot1" (the barrier items 801003001 and
//                       803003001) and "ButtonOK"
#include "platform/engine/engine.h"

namespace Trell {

inline constexpr const char* kUnscaledTimeFadeOutTemplate = "Run/UnscaledTimeFadeOut";
inline constexpr float kUnscaledTimeFadeOutSeconds = 0.5f;

void RegisterRunScreenTemplates(engine::Engine& eng);
// The result panel placed on the run's canvas as "Game/ResultPopup" (the
// path the first run's tutorial chapter names); null without the template.
engine::SceneObject* PlaceResultPanel(engine::SceneObject& canvas);

} // namespace Trell
