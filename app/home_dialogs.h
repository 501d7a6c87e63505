#pragma once
// The dialogs the home buttons open: the shops from shop/ (the rank rewards
// and the login bonus are registered with the reward dialogs,
// shop/reward_templates.h). Each answers the "something new" question its
// home button's badge asks.
#include "platform/engine/engine.h"
#include "shop/ui_dialog_crystal_shop.h"
#include "shop/ui_dialog_shop.h"

// The shops' templates (shop/ui_dialog_shop.h, shop/ui_dialog_crystal_shop.h),
// each with its OK (or Yes) button at "Frame/Layout/UIDialogButtonOK"
// ("UIDialogButtonYes"), and the tutorial's hook on an Original exchange.
// With `keepRegistered`, a template of one of these names already registered
// stays.
void RegisterHomeDialogTemplates(engine::Engine& eng, bool keepRegistered = false);
