/*
 * Runs the template registrations of four dialog groups behind a single call, passing the same
 * engine to each in turn.
 */
#include "shop/reward_templates.h"

#include "shop/ui_dialog_login_bonus.h"
#include "shop/ui_dialog_rank_rewards.h"
#include "shop/ui_dialog_room_item_detail.h"
#include "shop/ui_dialog_vesk_message.h"

void RegisterRewardPresentationTemplates(engine::Engine& eng)
{
    RegisterVeskMessageTemplates(eng);
    RegisterRankRewardsTemplates(eng);
    RegisterLoginBonusTemplates(eng);
    RegisterRoomItemDetailTemplates(eng);
}
