#pragma once
// Templates built by code for the widgets that read the game data: item
// icons, count badges, item cells, stars, unlock pips, the piece meter, the
// rank heart and its dialogs, the heart pop-up and flight, the banner
// carousel's banner and marker, and the dialog form widgets.
//
//   "UIItemIcon"          UIItemIcon; children "Icon" (Image, hidden until a
//                         picture arrives) and "Num" (text)
//   "UINumIcon"           UINumIcon; "Frame" (Image) with "Num" (text)
//   "UIGameItemIcon", "UIConstantItemIcon"
//                         the cell: Image + TouchButton on the root;
//                         "IconTop/UIItemIcon", "Cursor", "NumIcon", "GrayMask"
//   "UIRarityIconCtrl"    five "Star<i>" (UIRarityIcon)
//   "UIUnlockLevelIcon"   three "Pip<i>" images
//   "UIPieceMeter"        "Back", "Front", "Text", "Over"
//   "UIVeskRankHeart"     "Heart" image, groups "Num1".."Num3" of digit images
//   "DialogNumAtoB"       "Icon", "Src", "Dst"
//   "UIDialogRankUp"      a dialog window (as "UIDialogNormalOK") with
//                         "EffectBGTop", "EffectTop", "RankHeart", "NumAtoB",
//                         "ButtonOK"; effects "UIRankUpEffect", "UIRankUpEffectBG"
//   "UIDialogTrellNormalOK" the game's plain OK dialog (the rank-cap notice)
//   "UIHeartCountCtrl"    "RankHeart" and "Exp"
//   "UIHeartMovePoint"    one flying heart point (MoveTarget)
//   "UISnapBanner"        a banner: Image, TouchButton with an animator
//                         ("Idle", "Down", "Click"), UISnapBannerButton with
//                         "Picture" and "Text"
//   "UIBannerMarkerIcon"  one page marker
//   "UIDialogWidgetBirthDate", "UIDialogWidgetSelector",
//   "UIDialogWidgetIntSlider", "UIDialogWidgetAudioSlider",
//   "UIDialogWidgetInputNumber"
//                         the form widgets with their controls
#include "platform/engine/engine.h"

namespace QX::ZLUI {

void RegisterDataWidgetTemplates(engine::Engine& eng);

} // namespace QX::ZLUI
