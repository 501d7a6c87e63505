#pragma once
// The widget templates built by code: toasts, tap effects, tab strips and
// pages, the common menu, the marquee, the scroll list, the tutorial
// overlay, the link text, the flying point, the particle effect and the
// full-screen blocker.
//
// Template names and what they carry:
//   "UITrellPopUpNormal"   UITrellPopUpNormal, an Image and a "Text" child.
//   "UITouchPoint"         UITouchPoint following its finger; child
//                          "TouchPointTop" (Image, Animator: "Tap" 0.25 s,
//                          then "End").
//   "DialogTabStrip"       DialogTabController with tabs "Tab0".."Tab2"
//                          (TouchButton with Idle/Select looks and a label)
//                          and a "Pages" parent; pages from "DialogTabContent".
//   "DialogTabContent"     one page: an Image and a "Label".
//   "UICommonMenu"         a Canvas with UICommonMenu and the entries
//                          "MenuStart", "MenuOption" (UIButtonCtrl with a
//                          CanvasGroup, child "Button": TouchButton and an
//                          Animator with "Idle", "On" and bool "Press").
//   "UITextLineScroll"     a 400-unit window (Mask) with UITextLineScroll
//                          and its left-anchored "Text".
//   "UIScrollList"         ScrollRect "Viewport"/"Content" with six
//                          "Item<i>" rows of 100 units carrying a
//                          UIScrollCheckIntoVerticalArea.
//   "UnmaskOverlay"        a full-screen Image with UnmaskRaycastFilter and
//                          an "Unmask" child.
//   "UIHyperLinkText"      a LocalizeRichTextUI with UIHyperLinkOnRichText.
//   "MoveTargetPoint"      an Image with MoveTarget (the flying heart or point).
//   "ParticleEffect"       a ParticleSystem (0.5 s, no loop) with
//                          UtilParticalSystem watching it.
//   "ScreenRaycast"        a Canvas (sort order 900) with ScreenRaycast and
//                          its covering "RaycastImage".
#include "platform/engine/engine.h"

namespace QX::ZLUI {

void RegisterWidgetTemplates(engine::Engine& eng);

} // namespace QX::ZLUI
