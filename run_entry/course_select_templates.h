#pragma once
// Templates built by code for the course select and the power shortage:
//
//   "UIDialogCourseSelect"  a Yes/No dialog window ("Frame/Layout/
//                           UIDialogButtonYes" decides, "Frame/Layout/
//                           ButtonNo" cancels) with "Course0", "Course1"
//                           (UICourseSelectButton), "Gauge0", "Gauge1"
//                           (UIPowerGauge), "Selectors" (the item selectors
//                           are made under it), "Slot0", "Slot1"
//                           (UICourseItemSelect), "ItemName", "ItemText",
//                           "CourseText", "PowerEmpty"
//   "UICourseItemSelectorShop", "CourseItemSelectorCrystalShop",
//   "UICourseItemSelectorPlayMovie"
//                           an item cell "IconTop/GameItemIcon" with its
//                           check mark "Check" and the get-more button "Buy"
//                           (the tutorial's course chapter points at the
//                           crystal-shop selector's cell by this path)
//   "UIDialogPowerEmpty"    an OK dialog window with "Slot0".."Slot2"
//                           (selectors of the recovery items), "Gauge",
//                           "TopText", "BottomText"
//   "UIDialogItemGet"       (run_entry/ui_dialog_item_get.h)
#include "platform/engine/engine.h"

void RegisterCourseSelectTemplates(engine::Engine& eng);
