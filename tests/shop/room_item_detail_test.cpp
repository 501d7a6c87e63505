// A room item's detail dialog, its selection card and the two edit
// confirmations.
#include <gtest/gtest.h>

#include "shop/ui_dialog_room_item_detail.h"
#include "tests/shop/reward_fixture.h"

namespace rewardtest {
namespace {

// Opens room item dialogs by template name and checks their locks, ids, fades and answers through
// their public parts. The detail dialog takes its data as an extra built from a master row, while
// the change and remove confirmations take item ids as decimal strings. The selection card is
// reached through the remove confirmation that holds it. Opening, frame stepping and the item
// constants come from the base fixture, and results that need time are read only after frames have
// run.
class RoomItemDetailTest : public RewardFixture {
protected:
    UIDialogRoomItemDetail* Detail(int id, int unlockLevel)
    {
        auto* d = Open("UIDialogRoomItemDetail")->GetComponent<UIDialogRoomItemDetail>();
        auto extra = UIDialogRoomItemDetail::ExtraFromRow(*TrellDatabase::GetRoomItemData(id));
        // The level overrides the one ExtraFromRow filled in, and must be set before
        // SetParamsExtra hands the extra to the dialog.
        extra->m_UnlockLevel = unlockLevel;
        d->SetParamsExtra(extra);
        return d;
    }
};

TEST_F(RoomItemDetailTest, TheUnlockLevelOpensTheMessageThenTheVoice)
{
    struct Case {
        int unlock;
        bool messageLocked, voiceLocked;
    };
    // Level 0 keeps both windows locked, level 1 opens the message alone, and level 2 opens the
    // voice as well.
    for (const Case c : {Case{0, true, true}, Case{1, false, true}, Case{2, false, false}}) {
        SCOPED_TRACE(c.unlock);
        auto* d = Detail(kLamp, c.unlock);
        EXPECT_TRUE(d->m_VeskMessageTop->ActiveSelf());
        EXPECT_EQ(d->m_VeskMessageWindow->IsLock(), c.messageLocked);
        EXPECT_EQ(d->m_VeskMessageVoiceWindow->IsLock(), c.voiceLocked);
        auto* voice = static_cast<VeskMessageVoiceWindow*>(d->m_VeskMessageVoiceWindow.Get());
        EXPECT_EQ(voice->m_VoiceButton->ActiveSelf(), !c.voiceLocked) << "the play button only when unlocked";
        EXPECT_EQ(d->m_VeskMessageWindow->MessageKey(), "VESK_MESSAGE_LAMP");
        // Each case opens its own dialog, so the last one is removed and given two frames to go.
        UIDialogManager::Instance()->RemoveDialog(&d->GetSceneObject());
        Frames(2);
    }
}

TEST_F(RoomItemDetailTest, AShopsDetailLocksBothAndARarityTwoItemHasNoMessageArea)
{
    const auto shop = UIDialogRoomItemDetail::ExtraFromRow(*TrellDatabase::GetRoomItemData(kStatue));
    EXPECT_EQ(shop->m_UnlockLevel, 0);
    EXPECT_TRUE(shop->m_HasItem);
    // Level 2 would unlock both message and voice, so the areas hidden below follow from the item
    // and not from a lock.
    auto* d = Detail(kBench, 2);
    EXPECT_FALSE(d->m_VeskMessageTop->ActiveSelf());
    EXPECT_FALSE(d->m_VeskVoiceTop->ActiveSelf());
    EXPECT_FLOAT_EQ(engine::ui::RectTransform::Of(*d->m_ImageTopRectTrans).AnchoredPosition().y, -160.0f);
    EXPECT_EQ(d->m_CategoryText->label().value_or(""), "UI_OUTGAME_ROOM_ITEM_LIST_CHAIR"); // sub-category 7
}

TEST_F(RoomItemDetailTest, TheCardIgnoresAnUnknownItemAndRestartsItsFade)
{
    auto* card = Open("UIDialogRoomItemRemove", {std::to_string(kLamp)})
                     ->GetComponent<UIDialogRoomItemRemove>()
                     ->m_UIRoomSelectPreview.Get();
    ASSERT_NE(card, nullptr);
    Frames(30);
    EXPECT_TRUE(card->isActive());
    EXPECT_FLOAT_EQ(card->m_CanvasGroup->Alpha(), 1.0f) << "faded in";
    // No master row: the card stays as it was, and nothing runs.
    card->StartSetup(123, true);
    EXPECT_FLOAT_EQ(card->m_CanvasGroup->Alpha(), 1.0f);
    EXPECT_FALSE(card->IsSettingUp());
    EXPECT_EQ(card->ItemId(), kLamp);
    // A new set-up during a fade starts again from 0.
    card->StartSetup(kStatue, true);
    // Six frames stop partway through the fade, so the next set-up has a partial alpha to reset.
    Frames(6);
    EXPECT_GT(card->m_CanvasGroup->Alpha(), 0.0f);
    EXPECT_LT(card->m_CanvasGroup->Alpha(), 1.0f);
    card->StartSetup(kLamp, true);
    // No frame runs between the call and this check, so StartSetup itself must put the alpha back
    // to 0.
    EXPECT_FLOAT_EQ(card->m_CanvasGroup->Alpha(), 0.0f);
    EXPECT_TRUE(card->IsSettingUp());
    card->StartSetup(kStatue, false);
    EXPECT_FLOAT_EQ(card->m_CanvasGroup->Alpha(), 1.0f) << "without the animation at once";
    card->EndSetup();
    EXPECT_FALSE(card->isActive());
}

TEST_F(RoomItemDetailTest, TheConfirmationsReadTheirItemsAndAnswerYesOrNo)
{
    // Both dialogs write to this one variable. It still holds Yes when the second opens, so the
    // final No can only come from the second callback.
    QX::ZLDialog::UIDialogBase::ResultType answer = QX::ZLDialog::UIDialogBase::ResultType::Unknown;
    auto* change = Open("UIDialogRoomItemChange", {std::to_string(kLamp), std::to_string(kStatue)},
                        [&](UIDialogManager::ResultType r) { answer = r; })
                       ->GetComponent<UIDialogRoomItemChange>();
    EXPECT_EQ(change->SrcItemId(), kLamp);
    EXPECT_EQ(change->DstItemId(), kStatue);
    Frames(30);
    EXPECT_EQ(change->m_SrcSelectPreview->ItemId(), kLamp);
    EXPECT_EQ(change->m_DstSelectPreview->ItemId(), kStatue);
    // The choice is made first and then decided; the callback's answer is read after the frames
    // that follow.
    change->SelectYes();
    change->SelectDecide();
    Frames(60);
    EXPECT_EQ(answer, QX::ZLDialog::UIDialogBase::ResultType::Yes);

    auto* remove = Open("UIDialogRoomItemRemove", {"x"}, [&](UIDialogManager::ResultType r) {
                       answer = r;
                   })->GetComponent<UIDialogRoomItemRemove>();
    EXPECT_EQ(remove->SrcItemId(), -1) << "an unreadable id leaves the default";
    Frames(30);
    remove->SelectNo();
    remove->SelectDecide();
    Frames(60);
    EXPECT_EQ(answer, QX::ZLDialog::UIDialogBase::ResultType::No);
}

} // namespace
} // namespace rewardtest
