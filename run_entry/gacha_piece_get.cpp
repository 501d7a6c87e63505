/*
 * Runs one item box at a time through a state machine: OnUpdate counts m_WaitTimer down and moves
 * m_Mode from the ring to the icon, the piece count and the item name. From there AfterItemName
 * picks completion, crystal conversion or the next box. m_Index names the current box in the
 * root's m_BoxInfoList, and SetupDatas fills the level, surplus and rarity that the later steps
 * read. Content is swapped in callbacks given to StartWhiteOut, during which m_Mode is WhiteOut
 * and OnUpdate advances nothing. Finish leaves the screen and calls the function handed to Setup,
 * which must run before any other step because they all use m_Root.
 */
#include "run_entry/gacha_screens.h"

// The gacha's piece-get screen (GachaPieceGet): each item box's ring zooms
// in and turns into its item's icon, the pieces fill the meter, a completed
// item shows its level-up and hearts, and the surplus turns into crystals.
//
// Sections: lookups and set-up; each box in turn; completion and hearts;
// the surplus crystals; the frame loop, next and skip.

#include <algorithm>

#include "master/room_tables.h"
#include "run_entry/gacha_root.h"
#include "run_entry/gacha_screen_parts.h"
#include "run_entry/vesk_message_window.h"
#include "save/item/room_utility.h"
#include "ui/dialog_manager.h"
#include "ui/item_icons.h"
#include "ui/rank_up_widgets.h"

using QX::ZLDialog::UIDialogManager;

// ---------------------------------------------------------------- lookups and set-up

float GachaPieceGet::GetRotXFromSubCategory(int32_t subCategory)
{
    // Floors and rugs lie flat; every other kind faces the camera.
    return subCategory == 5 || subCategory == 8 ? -45.0f : 0.0f;
}

// Kinds 1, 3 and 4 stand still in the completion view. Kind 0, which StartShowComplete uses when
// the item has no table row, does turn.
bool GachaPieceGet::CheckRotateSubCategory(int32_t subCategory)
{
    return subCategory != 1 && subCategory != 3 && subCategory != 4;
}

// The result is the suffix of the "GachaShowEffect_" and "GachaCompleteEffect_" names: rarity 4
// gives 3, rarity 3 gives 2, and any other value falls back to 1.
int32_t GachaPieceGet::EffectNoByRarity(int32_t rarity) { return rarity == 4 ? 3 : rarity == 3 ? 2 : 1; }

// The order matters: GetNextItemBox reads m_Root, SetupDatas reads m_Index, and StartRingZoomIn
// picks the ring by the m_Rarity that SetupDatas stored.
void GachaPieceGet::Setup(GachaRoot* root, std::function<void()> endFunc)
{
    m_Root = root;
    m_EndFunc = std::move(endFunc);
    m_Root->SetTouchButtonSkip(true);
    HideAll();
    m_Index = GetNextItemBox(0);
    SetupDatas();
    StartRingZoomIn();
}

// Hides the parts of the piece, completion and crystal steps alike, because the previous box may
// have ended in any of them. SetupNext calls it before filling in the next box.
void GachaPieceGet::HideAll()
{
    GachaShow(m_ItemIconRoot, false);
    GachaShow(m_NewMark, false);
    GachaShow(m_PieceNameText, false);
    GachaShow(m_PieceNumText, false);
    GachaShow(m_PieceMeter, false);
    GachaShow(m_UnlockLevel, false);
    GachaShow(m_ItemNameText, false);
    GachaShow(m_CompleteMessage, false);
    GachaShow(m_CompleteStars, false);
    GachaShow(m_CompleteNewMark, false);
    GachaShow(m_ConvertCrystalArea, false);
    GachaShow(m_MessageWindow, false);
    GachaShow(m_VoiceWindow, false);
}

// Searches from startIdx on, taking a negative start as 0, and returns -1 when no box of type Item
// is left. With boxes Item, other, Item, a start of 1 gives 2 and a start of 3 gives -1.
int32_t GachaPieceGet::GetNextItemBox(int32_t startIdx) const
{
    const auto& boxes = m_Root->m_BoxInfoList;
    for (int32_t i = std::max(startIdx, 0); i < static_cast<int32_t>(boxes.size()); ++i) {
        if (boxes[static_cast<size_t>(i)].m_ItemType == GachaRoot::ItemType::Item)
            return i;
    }
    return -1;
}

// Works out what the current box does to its item and stores the results for the later steps, so
// AfterItemName and EndCompleteZoomIn need not compute them again. Without a current box or an
// item record it returns before touching any display.
void GachaPieceGet::SetupDatas()
{
    if (m_Index < 0)
        return;
    const auto& box = m_Root->m_BoxInfoList[static_cast<size_t>(m_Index)];
    GachaRoot::ItemData* record = m_Root->GetItemData(box.m_ItemId);
    if (!record)
        return;
    const auto effect = GachaRoot::CalcGetPiece(box, *record);
    m_IsNowLevelUp = effect.m_IsNowLevelUp;
    m_ToLevel = effect.m_ToLevel;
    m_OverPiece = effect.m_OverPiece;
    m_Rarity = record->m_Rarity;
    if (m_RarityStars)
        m_RarityStars->Setup(m_Rarity, true);
    GachaSetText(m_PieceNumText, "UI_OUTGAME_GACHA_AFTER_GET_PIECE_NUM",
                 {std::to_string(effect.m_FromPiece), std::to_string(effect.m_ToPiece)});
    // Above level 2 there is no further level to fill towards, so the meter shows its complete
    // look instead of a count against m_PieceNeed.
    if (UIPieceMeter* meter = m_PieceMeter.Get()) {
        if (effect.m_ToLevel > 2)
            meter->SetupMeterComplete();
        else
            meter->SetupMeter(effect.m_ToPiece, record->m_PieceNeed, false);
    }
    if (m_UnlockLevel)
        m_UnlockLevel->Setup(effect.m_UnlockLevel, effect.m_ToTotalPiece, record->m_PieceNeed, m_Rarity);
    GachaSetText(m_PieceNameText, box.m_ItemName);
    GachaSetText(m_ItemNameText, box.m_ItemName);
    // The same icon root serves all boxes, so the previous icon is destroyed before the new one is
    // built under it.
    if (engine::SceneObject* iconRoot = m_ItemIconRoot.Get()) {
        GachaDestroyChildren(iconRoot);
        GachaRoot::GetItemIcon(box.m_ItemId, effect.m_ToTotalPiece, *iconRoot);
    }
    // This comes after CalcGetPiece, which needs the record as it stood before this box. A later
    // box with the same item then starts from the raised count.
    record->AddPieceNow(box.m_PartsNum);
}

// ---------------------------------------------------------------- each box in turn

void GachaPieceGet::StartRingZoomIn()
{
    GachaKill(m_Ring);
    GachaKill(m_RingEffect);
    m_Ring = GachaStandIn(m_Rarity == 4 ? "RingRare4" : "Ring", m_RingRoot ? m_RingRoot.Get() : &GetSceneObject());
    if (m_Ring)
        m_Ring->GetTransform().SetLocalScale({m_RingIconBeginScale, m_RingIconBeginScale, 1.0f});
    m_Root->PlayGameSE("Menu_SE_Gacha_Jewel_Move");
    m_Touched = false;
    GachaShowTouchButton(m_TouchButton, true);
    // In RingZoomIn the timer is a fraction running from 1 to 0, not seconds. OnUpdate divides the
    // frame time by m_RingIconScaleSec to match.
    m_WaitTimer = 1.0f;
    m_Mode = Mode::RingZoomIn;
}

// IsNewIcon has to be asked before EntryNewIcon registers the item, or the new mark would be
// judged after the item is already known. The ring goes first, and OnUpdate takes a live m_Ring to
// mean that this change is still to come.
void GachaPieceGet::ChangeRingToIcon()
{
    GachaKill(m_Ring);
    if (m_Index >= 0) {
        const int32_t itemId = m_Root->m_BoxInfoList[static_cast<size_t>(m_Index)].m_ItemId;
        GachaShow(m_NewMark, m_Root->IsNewIcon(itemId));
        m_Root->EntryNewIcon(itemId);
    }
    GachaShow(m_ItemIconRoot, true);
}

// Shared by the timed path and the touch skip, so both start the same sounds and effects. The
// frame effect has two variants, one for rarity 4 and one for the rest, while the 3D effect has
// three.
void GachaPieceGet::ShowPieceAppearance()
{
    GachaShow(m_PieceNameText, true);
    m_Root->PlayGameSE("Menu_SE_Gacha_Piece_Appearance");
    m_Root->PlayLoopSE(m_Root->GetCueStarPop(m_Rarity));
    m_Root->CreatePieceEffect3DObject("GachaShowEffect_" + std::to_string(EffectNoByRarity(m_Rarity)));
    GachaKill(m_FrameEffect);
    m_FrameEffect = GachaStandIn(m_Rarity == 4 ? "IconFrameEffect_2" : "IconFrameEffect_1", &GetSceneObject());
}

// A touch in the ring, change or flash step lands here and jumps straight to ShowItemName. It
// therefore has to show all that the steps in between would have shown; a part added to one of
// those steps is needed here too.
void GachaPieceGet::SkipStartShowItemName()
{
    m_Touched = false;
    GachaKill(m_RingEffect);
    ChangeRingToIcon();
    ShowPieceAppearance();
    GachaShow(m_PieceNumText, true);
    GachaShow(m_PieceMeter, true);
    GachaShow(m_UnlockLevel, true);
    GachaShow(m_ItemNameText, true);
    m_WaitTimer = m_ItemNameSec;
    m_Mode = Mode::ShowItemName;
}

// Drops what one box leaves behind: the model load, the 3D model and effect, the frame effect and
// the looping sound. Finish uses it as well, so it must work in whatever step the screen is left.
void GachaPieceGet::ClearObjects()
{
    m_Load.Release();
    m_Root->DeletePieceGet3DObject();
    m_Root->DeletePieceEffect3D();
    GachaKill(m_FrameEffect);
    m_Root->StopLoopSE();
}

// Returns true when another item box was found and its fade has begun, and false when none is
// left. On false m_Mode is unchanged, so the caller has to set Mode::End itself.
bool GachaPieceGet::SetupNext()
{
    const int32_t next = GetNextItemBox(m_Index + 1);
    if (next < 0) {
        m_Index = -1;
        return false;
    }
    // The index moves before the fade starts because SetupDatas, run from the first callback,
    // reads it. The second callback restarts the ring and hands the root's mode back to this
    // screen.
    m_Index = next;
    m_Root->SetTouchButtonSkip(false);
    m_Mode = Mode::WhiteOut;
    m_Root->StartWhiteOut(
        [this] {
            HideAll();
            ClearObjects();
            SetupDatas();
        },
        [this] {
            m_Root->SetTouchButtonSkip(true);
            StartRingZoomIn();
            m_Root->SetMode(GachaRoot::Mode::GachaPieceGet);
        });
    return true;
}

// A level-up comes before the surplus: a box that reaches LevelMax with 5 pieces over shows its
// completion first, and AfterComplete then starts the conversion. Without a level-up the surplus
// is converted at once, and without a surplus the next box follows.
void GachaPieceGet::AfterItemName()
{
    m_Touched = false;
    GachaShowTouchButton(m_TouchButton, false);
    if (m_IsNowLevelUp) {
        m_Mode = Mode::WhiteOut;
        m_Root->StartWhiteOut(
            [this] {
                ClearObjects();
                StartShowComplete();
            },
            [this] {
                m_Mode = Mode::ShowCompleteZoomIn;
                m_Root->SetMode(GachaRoot::Mode::GachaPieceGet);
            });
    } else if (m_ToLevel == GachaRoot::LevelMax && m_OverPiece > 0) {
        StartConvertThroughFade();
    } else if (!SetupNext()) {
        // DoNext finishes the screen only in Mode::End, so the mode is set before the call.
        m_Mode = Mode::End;
        // The tutorial goes on by itself once the last item has shown.
        if (GachaRoot::IsTutorial())
            DoNext();
        else
            m_Root->SetTouchButtonNext(true);
    }
}

// The table holds scale and height in hundredths: a PreviewScale of 150 becomes 1.5 and a
// PreviewPositionY of -25 becomes -0.25. The callback captures these copies, so it depends neither
// on the row nor on m_Requested3DAddress, which a later item overwrites.
void GachaPieceGet::Load3DObjectWithExist(const RoomItemDataRow& row)
{
    m_Requested3DAddress = row.GetAddress(-1);
    const float scale = static_cast<float>(row.PreviewScale) / 100.0f;
    const float y = static_cast<float>(row.PreviewPositionY) / 100.0f;
    const std::string address = m_Requested3DAddress;
    // An address the catalogue does not list shows no model; a load that a
    // later item superseded is dropped (and released) by the load record.
    m_Load.Start(*this, address, [this, address, scale, y](bool ok) {
        if (ok)
            m_Root->CreatePieceGet3DObject(address, scale, y);
    });
}

// ---------------------------------------------------------------- completion and hearts

void GachaPieceGet::StartShowComplete()
{
    // Runs in the fade's first callback and prepares the model view, while the zoom itself waits
    // until the second callback sets ShowCompleteZoomIn. m_Index must name a valid box here, as it
    // is used without a check.
    m_Root->DeletePieceGet3DObject();
    m_Root->StopLoopSE();
    const auto& box = m_Root->m_BoxInfoList[static_cast<size_t>(m_Index)];
    m_SubCategory = 0;
    if (const RoomItemDataRow* row = GachaRoot::GetRoomItemData(box.m_ItemId)) {
        Load3DObjectWithExist(*row);
        m_SubCategory = row->SubCategory;
    }
    m_3DRotX = GetRotXFromSubCategory(m_SubCategory);
    m_CanRotate = CheckRotateSubCategory(m_SubCategory);
    GachaShow(m_ItemIconRoot, false);
    GachaShow(m_NewMark, false);
    GachaShow(m_PieceNameText, false);
    GachaShow(m_PieceNumText, false);
    GachaShow(m_PieceMeter, false);
    GachaShow(m_UnlockLevel, false);
    m_RequestShowCompleteEnd = false;
    m_3DRotYNow = m_3DRotY;
    // The turn about Y and the tilt about X are set on separate transforms, so OnUpdate can
    // rewrite the turn each frame and leave the tilt alone.
    if (engine::SceneObject* objectTop = m_Root->GetPieceGet3DObjectTransform())
        objectTop->GetTransform().SetLocalEulerAngles({0.0f, m_3DRotYNow, 0.0f});
    if (engine::SceneObject* top = m_Root->GetPieceGet3DTransform()) {
        top->GetTransform().SetLocalEulerAngles({m_3DRotX, 0.0f, 0.0f});
        top->GetTransform().SetLocalPosition(m_3DStartPos);
    }
    m_Rate = 0.0f;
}

// Reached once, when m_Rate gets to 1. It shows what the new level unlocked and then starts the
// heart count-up if there is one. Next is enabled here when there are no hearts, otherwise by
// EndHeartProc.
void GachaPieceGet::EndCompleteZoomIn()
{
    const auto& box = m_Root->m_BoxInfoList[static_cast<size_t>(m_Index)];
    const RoomItemDataRow* row = GachaRoot::GetRoomItemData(box.m_ItemId);
    const std::string messageKey = row ? row->VeskMessage : std::string();
    const std::string voiceKey = row ? row->VeskVoice : std::string();
    // The hearts of this level-up went into the save with the draw; the
    // count-up and the rank-up show them.
    const GachaRoot::LevelUp* up = nullptr;
    // Level-ups are matched to the box by index. When none matches, up stays null and the heart
    // part is skipped.
    for (const auto& u : m_Root->m_Applied.m_LevelUps) {
        if (u.m_BoxIndex == m_Index)
            up = &u;
    }
    // What the level reached unlocks: level 2 the artist's message, level 3
    // her voice; level 1 completes the room item.
    struct Unlock {
        bool messageLocked, messageShown, voiceLocked, voiceShown, newMark;
        const char* cue;
        const char* label;
    };
    // At level 2 the message is unlocked and shown while the voice is set up locked and hidden. At
    // level 3 both are unlocked, but just the voice window is shown.
    const Unlock unlock = m_ToLevel == 3
        ? Unlock{false, false, false, true, false, "Menu_SE_Gacha_Voice_Unlock", "UI_OUTGAME_GACHA_GET_VESK_VOICE"}
        : m_ToLevel == 2
        ? Unlock{false, true, true, false, false, "Menu_SE_Gacha_Message_Unlock", "UI_OUTGAME_GACHA_GET_VESK_MESSAGE"}
        : Unlock{true, false, true, false, true, "Menu_SE_Gacha_RoomItem_Get", "UI_OUTGAME_GACHA_ROOM_ITEM_COMPLETE"};
    const bool heart = m_ToLevel >= 2;
    std::string label = "UI_OUTGAME_GACHA_ROOM_ITEM_COMPLETE";
    // For a level outside 1 to 3 the windows and the new mark stay as they were, no cue plays, and
    // the default label is used.
    if (m_ToLevel >= 1 && m_ToLevel <= 3) {
        if (m_MessageWindow) {
            m_MessageWindow->Setup(messageKey, unlock.messageLocked);
            GachaShow(m_MessageWindow, unlock.messageShown);
        }
        if (m_VoiceWindow) {
            m_VoiceWindow->Setup(voiceKey, unlock.voiceLocked);
            GachaShow(m_VoiceWindow, unlock.voiceShown);
        }
        GachaShow(m_CompleteNewMark, unlock.newMark);
        m_Root->PlayGameSE(unlock.cue);
        label = unlock.label;
    }
    GachaSetText(m_CompleteMessage, label);
    if (m_CompleteStars)
        m_CompleteStars->Setup(m_Rarity, true);
    GachaShow(m_CompleteMessage, true);
    GachaShow(m_CompleteStars, true);
    if (engine::SceneObject* top = m_Root->GetPieceGet3DTransform())
        top->GetTransform().SetLocalPosition(m_3DEndPos);
    m_Root->PlayLoopSE(m_Root->GetCueLightTurn(m_Rarity));
    m_Root->CreatePieceCompleteEffect3DObject("GachaCompleteEffect_" + std::to_string(EffectNoByRarity(m_Rarity)));
    m_Mode = Mode::ShowCompleteRotation;
    if (!heart || !up) {
        m_Root->SetTouchButtonNext(true);
        return;
    }
    m_IsNowHeartProc = true;
    m_ShownHearts += up->m_AddExp;
    const int32_t before = up->m_RankBefore;
    const int32_t after = up->m_RankAfter;
    // The count-up and the dialog finish later, perhaps after this screen is gone, so their
    // callbacks hold a handle and test it. The ranks are copied for the same reason, rather than
    // reached through up.
    engine::Handle<GachaPieceGet> self(this);
    auto counted = [self, before, after] {
        if (!self)
            return;
        // Ranks 4 and 4 end the heart step here, while 4 and 5 open the rank-up dialog with "4"
        // and "5" as its arguments.
        if (after <= before) {
            self->EndHeartProc();
            return;
        }
        auto params = std::make_shared<UIDialogManager::DialogParams>();
        params->m_DialogTemplateName = "UIDialogRankUp";
        params->m_StringArgs = {std::to_string(before), std::to_string(after)};
        params->m_ClosedCallback = [self](UIDialogManager::ResultType) {
            if (self)
                self->EndHeartProc();
        };
        UIDialogManager* manager = UIDialogManager::Instance();
        // If the dialog cannot be opened, its closed callback will not come. Ending the step here
        // keeps m_IsNowHeartProc from staying true and holding the screen in ShowCompleteRotation.
        if (!manager || !manager->CreateDialog(params))
            self->EndHeartProc();
    };
    engine::SceneObject* heartRoot = m_HeartRoot ? m_HeartRoot.Get() : &GetSceneObject();
    engine::SceneObject* o = engine::Instantiate("UIHeartCountCtrl", &heartRoot->GetTransform());
    UIHeartCountCtrl* ctrl = o ? o->GetComponent<UIHeartCountCtrl>() : nullptr;
    // Without the count-up control the follow-up is called directly, so the rank-up and the Next
    // button still come.
    if (ctrl)
        ctrl->Setup(before, up->m_AddExp, m_HeartTotalSec, counted, true);
    else
        counted();
}

// Each way out of the heart step must come through here, since OnUpdate does not leave the
// completion view while m_IsNowHeartProc is set.
void GachaPieceGet::EndHeartProc()
{
    m_IsNowHeartProc = false;
    m_Root->SetTouchButtonNext(true);
}

// Follows the player's Next in the completion view. That press also counts for leaving the screen:
// with no surplus and no further box, DoNext finishes at once instead of waiting for a second
// press.
void GachaPieceGet::AfterComplete()
{
    m_Root->SetTouchButtonNext(false);
    m_RequestShowCompleteEnd = false;
    if (m_MessageWindow)
        m_MessageWindow->Finish();
    if (m_VoiceWindow)
        m_VoiceWindow->Finish();
    if (m_ToLevel == GachaRoot::LevelMax && m_OverPiece > 0) {
        StartConvertThroughFade();
    } else if (!SetupNext()) {
        m_Mode = Mode::End;
        DoNext();
    }
}

// ---------------------------------------------------------------- the surplus crystals

void GachaPieceGet::SetCrystalNum(int32_t num)
{
    // The cap applies to the text alone: with a maximum of 1000, a num of 1005 reads 1000 and
    // m_CrystalNum is not changed.
    GachaSetText(m_CrystalNumText, GACHA_PIECEGET_CRYSTAL_NUM_FORMAT_MESSAGE_KEY,
                 {std::to_string(std::min(num, m_Root->CrystalMax()))});
}

// Runs in the fade's first callback. It brings back the icon, meter and unlock level, which the
// completion view may have hidden, and shows the balance as it was before the surplus is added.
void GachaPieceGet::SetupShowConvertCrystal()
{
    GachaShow(m_ItemIconRoot, true);
    GachaShow(m_PieceMeter, true);
    GachaShow(m_UnlockLevel, true);
    GachaShow(m_PieceNameText, false);
    GachaShow(m_PieceNumText, false);
    GachaShow(m_CompleteMessage, false);
    GachaShow(m_CompleteStars, false);
    GachaShow(m_ConvertCrystalArea, true);
    GachaShow(m_MessageWindow, false);
    GachaShow(m_VoiceWindow, false);
    m_RequestShowCompleteEnd = false;
    ClearObjects();
    m_GetCrystalNum = RoomUtility::GetConvertCrystalNum(m_OverPiece,
                                                        m_Root->m_BoxInfoList[static_cast<size_t>(m_Index)].m_ItemId);
    // Crystals per second for the count-up: 30 crystals over 1.5 seconds give 20. A duration of
    // zero or less gives rate 0 instead of a division by zero, and OnUpdate then adds the whole
    // amount on its first frame.
    m_ConvertCrystalInc = m_ConvertCrystalSec > 0.0f ? static_cast<float>(m_GetCrystalNum) / m_ConvertCrystalSec : 0.0f;
    m_CrystalNumWork = 0.0f;
    SetCrystalNum(m_Root->m_CrystalNum);
}

// Each entry of m_CrystalPointsInFlight is the flight time left for one point. The first point
// leaves at once and OnUpdate sends the others at intervals.
void GachaPieceGet::StartShowConvertCrystal()
{
    GachaKill(m_ConvertEffect);
    m_ConvertEffect = GachaStandIn("ConvertCrystalEffect", &GetSceneObject());
    m_WaitTimer = m_ConvertCrystalSec;
    m_ConvertCrystalMoveTimer = m_ConvertCrystalMoveIntervalSec;
    m_CrystalPointsInFlight.push_back(m_ConvertCrystalMoveSec);
    m_Root->PlayGameSE("Menu_SE_Gacha_CountDown");
    m_Mode = Mode::ShowConvertCrystal;
    m_Root->SetMode(GachaRoot::Mode::GachaPieceGet);
}

void GachaPieceGet::StartConvertThroughFade()
{
    m_Mode = Mode::WhiteOut;
    m_Root->StartWhiteOut([this] { SetupShowConvertCrystal(); }, [this] { StartShowConvertCrystal(); });
}

void GachaPieceGet::Finish()
{
    m_Mode = Mode::End;
    m_Root->SetTouchButtonNext(false);
    ClearObjects();
    // The function is copied before the call, so it stays alive even if the callback sets this
    // screen up again or destroys it.
    auto end = m_EndFunc;
    if (end)
        end();
}

// ---------------------------------------------------------------- the frame loop, next and skip

void GachaPieceGet::OnUpdate()
{
    // The touch is read once per frame, so a step entered during this update cannot act on the
    // same touch; it waits for the next frame.
    const float dt = GachaDt();
    const bool touched = m_Touched;
    // Flight times run down whatever the mode is, because WaitEndConvertCrystal still needs them
    // after the count-up has ended.
    for (float& t : m_CrystalPointsInFlight)
        t -= dt;
    std::erase_if(m_CrystalPointsInFlight, [](float t) { return t <= 0.0f; });
    switch (m_Mode) {
    case Mode::RingZoomIn:
        if (touched) {
            SkipStartShowItemName();
            break;
        }
        m_WaitTimer -= m_RingIconScaleSec > 0.0f ? dt / m_RingIconScaleSec : 1.0f;
        if (m_Ring) {
            // Scale falls from m_RingIconBeginScale to 1 as the fraction falls. With a begin scale
            // of 3, a timer of 0.5 gives 2 and a timer of 0 gives 1; the max keeps an overshoot
            // from shrinking the ring below 1.
            const float s = std::max(m_WaitTimer, 0.0f) * (m_RingIconBeginScale - 1.0f) + 1.0f;
            m_Ring->GetTransform().SetLocalScale({s, s, 1.0f});
        }
        if (m_WaitTimer <= 0.0f) {
            m_Root->PlayGameSE("Menu_SE_Gacha_Jewel_Change");
            m_RingEffect = GachaStandIn("RingToIconEffect", &GetSceneObject());
            m_WaitTimer = m_ChangeRingToIconEffectSec;
            m_Mode = Mode::ChangeRingToIconEffect;
        }
        break;
    case Mode::ChangeRingToIconEffect:
        if (touched) {
            SkipStartShowItemName();
            break;
        }
        m_WaitTimer -= dt;
        // m_ChangeRingToIconOffSec is compared with the time left, not the time passed: with an
        // effect of 1.0 second and a value of 0.3, the icon appears after 0.7 seconds.
        if (m_WaitTimer <= m_ChangeRingToIconOffSec && m_Ring)
            ChangeRingToIcon();
        if (m_WaitTimer <= 0.0f) {
            // Matters when m_ChangeRingToIconOffSec is negative, as the test above can then miss;
            // the icon must be up before the flash.
            if (m_Ring)
                ChangeRingToIcon();
            m_Root->PlayGameSE("Menu_SE_Gacha_Piece_Blight");
            GachaKill(m_RingEffect);
            m_RingEffect = GachaStandIn("IconFlashEffect", &GetSceneObject());
            m_WaitTimer = m_ChangeIconFlashEffectSec;
            m_Mode = Mode::ChangeIconFlashEffect;
        }
        break;
    case Mode::ChangeIconFlashEffect:
        if (touched) {
            SkipStartShowItemName();
            break;
        }
        m_WaitTimer -= dt;
        if (m_WaitTimer <= 0.0f) {
            GachaKill(m_RingEffect);
            ShowPieceAppearance();
            m_WaitTimer = m_PieceNameSec;
            m_Mode = Mode::ShowPieceName;
        }
        break;
    case Mode::ShowPieceName:
        // This step and ShowPieceGetNum do not react to a touch, so the piece count and the name
        // keep their timing.
        m_WaitTimer -= dt;
        if (m_WaitTimer <= 0.0f) {
            GachaShow(m_PieceNumText, true);
            GachaShow(m_PieceMeter, true);
            GachaShow(m_UnlockLevel, true);
            m_WaitTimer = m_PieceGetNumSec;
            m_Mode = Mode::ShowPieceGetNum;
        }
        break;
    case Mode::ShowPieceGetNum:
        m_WaitTimer -= dt;
        if (m_WaitTimer <= 0.0f) {
            GachaShow(m_ItemNameText, true);
            m_Root->PlayGameSE("Menu_SE_Gacha_Piece_Get");
            m_Touched = false;
            m_WaitTimer = m_ItemNameSec;
            m_Mode = Mode::ShowItemName;
        }
        break;
    case Mode::ShowItemName:
        m_WaitTimer -= dt;
        if (m_WaitTimer <= 0.0f || touched)
            AfterItemName();
        break;
    case Mode::ShowCompleteZoomIn: {
        // A zoom time of zero or less completes in one frame. The last step can carry m_Rate past
        // 1, so the clamped r is used for the position.
        m_Rate += m_3DZoomInSec > 0.0f ? dt / m_3DZoomInSec : 1.0f;
        const float r = std::clamp(m_Rate, 0.0f, 1.0f);
        if (engine::SceneObject* top = m_Root->GetPieceGet3DTransform()) {
            top->GetTransform().SetLocalPosition({m_3DStartPos.x + (m_3DEndPos.x - m_3DStartPos.x) * r,
                                                  m_3DStartPos.y + (m_3DEndPos.y - m_3DStartPos.y) * r,
                                                  m_3DStartPos.z + (m_3DEndPos.z - m_3DStartPos.z) * r});
        }
        if (m_Rate >= 1.0f)
            EndCompleteZoomIn();
        break;
    }
    case Mode::ShowCompleteRotation:
        if (m_CanRotate && m_3DIncRotYSpeedSec > 0.0f) {
            // m_3DIncRotYSpeedSec is the time of one full turn: a value of 8 turns the model by 45
            // degrees a second.
            m_3DRotYNow += dt * 360.0f / m_3DIncRotYSpeedSec;
            if (engine::SceneObject* objectTop = m_Root->GetPieceGet3DObjectTransform())
                objectTop->GetTransform().SetLocalEulerAngles({0.0f, m_3DRotYNow, 0.0f});
        }
        // A Next pressed during the hearts is remembered in m_RequestShowCompleteEnd and takes
        // effect once they are done.
        if (!m_IsNowHeartProc && m_RequestShowCompleteEnd)
            AfterComplete();
        break;
    case Mode::ShowConvertCrystal:
        m_WaitTimer -= dt;
        // The count is kept as a float so that fractions of a crystal add up across frames. With a
        // balance of 100 and 20 crystals a second, half a second gives 10 and the text reads 110.
        m_CrystalNumWork = std::min(m_CrystalNumWork + dt * m_ConvertCrystalInc, static_cast<float>(m_GetCrystalNum));
        m_ConvertCrystalMoveTimer -= dt;
        // Adding the interval, rather than resetting to it, carries a late frame's overshoot into
        // the next wait. No point starts once the time is up, so the list can run empty.
        if (m_ConvertCrystalMoveTimer <= 0.0f && m_WaitTimer > 0.0f) {
            m_ConvertCrystalMoveTimer += m_ConvertCrystalMoveIntervalSec;
            m_CrystalPointsInFlight.push_back(m_ConvertCrystalMoveSec);
        }
        SetCrystalNum(m_Root->m_CrystalNum + static_cast<int32_t>(m_CrystalNumWork));
        if (m_WaitTimer <= 0.0f) {
            m_Root->PlayGameSE("Menu_SE_Gacha_Piece_Disappear");
            GachaDestroyChildren(m_ItemIconRoot.Get());
            GachaShow(m_PieceMeter, false);
            GachaShow(m_UnlockLevel, false);
            GachaShow(m_ItemNameText, false);
            m_CrystalNumWork = static_cast<float>(m_GetCrystalNum);
            // The root's balance takes the full amount once, at the end. Adding it earlier would
            // count it twice in the text, which adds m_CrystalNumWork to that balance.
            m_Root->m_CrystalNum += m_GetCrystalNum;
            m_Mode = Mode::WaitEndConvertCrystal;
        }
        break;
    case Mode::WaitEndConvertCrystal:
        // Waits for the last point to land before the effect is removed and the next box begins.
        if (m_CrystalPointsInFlight.empty()) {
            GachaKill(m_ConvertEffect);
            if (!SetupNext()) {
                m_Root->SetTouchButtonNext(true);
                m_Mode = Mode::End;
            }
        }
        break;
    default: break;
    }
    // The touch is used up even if the mode ignored it, so it cannot skip a later step.
    if (touched)
        m_Touched = false;
}

// Returns true only when the screen has finished. In the completion view it merely records the
// request for OnUpdate, and in the other modes it does nothing.
bool GachaPieceGet::DoNext()
{
    if (m_Mode == Mode::End) {
        Finish();
        return true;
    }
    if (m_Mode == Mode::ShowCompleteRotation) {
        m_RequestShowCompleteEnd = true;
    }
    return false;
}

// Leaves from any mode but End, dropping the boxes still to be shown. The count-down cue is
// stopped by name because ClearObjects, called from Finish, ends just the looping sound.
bool GachaPieceGet::DoSkip()
{
    if (m_Mode == Mode::End) {
        return false;
    }
    m_Root->SetTouchButtonSkip(false);
    m_Root->StopGameSE("Menu_SE_Gacha_CountDown");
    Finish();
    return true;
}

void GachaPieceGet::OnStart() { GachaPrepareTouchButton(m_TouchButton); }

// The load's callback uses this object, so the load is released along with it.
void GachaPieceGet::OnDestroy() { m_Load.Release(); }
