#pragma once
// The templates of the mail box, built by code:
//   "UIDialogMail"            the box: "ScrollView/Content" holds the plates
//                              ("MailPlate<id>"), "Frame/Layout/UIDialogButtonClose"
//                              and "Frame/Layout/UIDialogButtonAllGet"
//   "UIMailHeaderPlateSystem", "UIMailHeaderPlateVesk"   one plate ("Button")
//   "UIDialogMailMessage"     one mail: "Frame/Layout/UIDialogButtonFirst"
//                              (receive or delete), ".../UIDialogButtonClose"
#include "platform/engine/engine.h"

void RegisterMailTemplates(engine::Engine& eng);
