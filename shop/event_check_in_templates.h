#pragma once
// The concert check-in's templates, built by code:
//   "UIDialogEventCheckIn"      "CheckInTop" (texts "CheckInText", "CheckInDate",
//                                the button "UIDialogButtonCheckIn"), "NowEventTop",
//                                "DisableGPSTop", "UIDialogButtonHelp" and
//                                "Frame/Layout/UIDialogButtonOK"
//   "UIDialogEventCheckInHelp"  its help page, closed by OK
#include "platform/engine/engine.h"

void RegisterEventCheckInTemplates(engine::Engine& eng);
