#pragma once
// Templates built by code for the panels around a run:
//
//   "ResultMenu"        ResultMenu; rows "Note", "Trick", "Bonus", "Heart",
//                       "Life", "Barrier", "Item" (each with its slide and
//                       scale animators), "HeartParticle", buttons "OK",
//                       "Skip", "TutorialTap" (all three start hidden), "Cue"
//   "GameOverMenu"      GameOverMenu; "Note", "Trick", "Distance",
//                       "ContinueIcon", the item strip "UseItems" (three
//                       slots), buttons "Continue", "Ad", "Exit",
//                       "Count", "CharacterParent", "Cue"
//   "GameOverMenuTutorial"
//                       the same with only the tutorial continue wired
//   "Run/GameOverRunner"
//                       the runner model of the game-over panel's stage
//   "UIDialogContinueBarrierUseCheck"
//                       the barrier dialog: a dialog window with two slots
//                       "Slot0", "Slot1" (the barrier items 801003001 and
//                       803003001) and "ButtonOK"
#include "platform/engine/engine.h"

namespace Trell {

void RegisterRunScreenTemplates(engine::Engine& eng);

} // namespace Trell
