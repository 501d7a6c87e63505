/*
 * Draws the prizes of one gacha visit, writes them to the save, and only then shows them to the
 * player. OnUpdate waits for the master data, then GetGachaDatas rolls the boxes, totals pieces
 * and crystals and calls ApplyDrawToSave. A failed write leads to a notice and out of the scene;
 * otherwise the order is appearance, list, piece-get when an item was drawn, then result, with
 * white fades between. The current mode decides which screen receives the button requests.
 * CompletePendingDraw runs the same draw and save for an owed draw, without screens.
 */
#include "run_entry/gacha_root.h"

// Sections: the piece rules; the draw; the save step; lookups; sounds; 3D
// objects and icons; the tutorial; the modes and the white fade; the screen
// sequence.

#include <algorithm>

#include "cloud/connection.h"
#include "content/audio_cue_source.h"
#include "content/global_audio_player.h"
#include "core/const.h"
#include "core/jump_scene.h"
#include "core/scene_controller.h"
#include "core/scene_data_temporary.h"
#include "core/scene_name_list.h"
#include "core/tutorial_link.h"
#include "master/gacha_data.h"
#include "master/trell_database.h"
#include "platform/audio/sound_source.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "run/scene_to_run.h"
#include "run_entry/gacha_screens.h"
#include "run_entry/scene_to_gacha.h"
#include "save/item/room_utility.h"
#include "save/trell_save_data_manager.h"
#include "ui/dialog_manager.h"
#include "ui/ui_room_item_icon.h"

using QX::ZLAudio::AudioCueSource;
using QX::ZLAudio::GlobalAudioPlayer;
using QX::ZLAudio::SoundType;
using QX::ZLDialog::UIDialogManager;
using QX::ZLScene::SceneController;
using QX::ZLScene::SceneNameList;
using BigStep = Const::TutorialOut::BigStep;

namespace {

// A need of 0 pieces would divide by zero in CalcGetPiece; here it reads as level 0, and ModOrSelf
// keeps the whole count as the remainder.
int32_t DivOrZero(int32_t a, int32_t b) { return b == 0 ? 0 : a / b; }
int32_t ModOrSelf(int32_t a, int32_t b) { return b == 0 ? a : a % b; }

void Step(std::string_view name)
{
    // The hook is optional; with none set, steps are dropped without a trace.
    if (GachaRoot::StepHook) {
        GachaRoot::StepHook(name);
    }
}

std::string_view ModeName(GachaRoot::Mode mode)
{
    switch (mode) {
    case GachaRoot::Mode::FirstFade: return "FirstFade";
    case GachaRoot::Mode::WhiteOut: return "WhiteOut";
    case GachaRoot::Mode::WhiteIn: return "WhiteIn";
    case GachaRoot::Mode::GachaList: return "GachaList";
    case GachaRoot::Mode::GachaAppearance: return "GachaAppearance";
    case GachaRoot::Mode::GachaPieceGet: return "GachaPieceGet";
    case GachaRoot::Mode::GachaResult: return "GachaResult";
    case GachaRoot::Mode::WriteError: return "WriteError";
    case GachaRoot::Mode::End: return "End";
    }
    return "";
}

} // namespace

// ---------------------------------------------------------------- piece rules

void GachaRoot::ItemData::AddPieceNow(int32_t add)
{
    // Both counts stop at the pieces of the top level. With a cap of 50, 45 held before the draw
    // and 8 added, m_PieceNow becomes 50 and m_LocalPieceNow, the part this draw really adds,
    // becomes 5. The inner max keeps that part at 0 when the count before the draw was already
    // over the cap.
    const int32_t top = LevelMax * m_PieceNeed;
    m_PieceNow = std::min(m_PieceNow + add, top);
    m_LocalPieceNow = std::min(m_LocalPieceNow + add, std::max(top - m_OrgPieceNow, 0));
}

int32_t GachaRoot::CalcNoteToBoxNum(int32_t notesNum)
{
    // Even a run with no notes gives one box. Above that the division drops the rest: if a box
    // cost 100 notes, 40 notes give 1 box and 250 give 2.
    if (notesNum < Const::Gacha::BOX_BY_NOTE) {
        return 1;
    }
    return notesNum / Const::Gacha::BOX_BY_NOTE;
}

// Works out what one box does to a record without changing it, so the caller must still call
// AddPieceNow. With a need of 10, 18 pieces held and 5 in the box, the level goes from 1 to 2 and
// the gauge runs from 8 to 10; the 3 pieces beyond the level show only in m_ToTotalPiece.
GachaRoot::CalcPieceResult GachaRoot::CalcGetPiece(const BoxInfo& box, const ItemData& itemData)
{
    CalcPieceResult r;
    r.m_BoxInfo = box;
    r.m_ItemData = itemData;
    const int32_t n = itemData.m_PieceNeed;
    const int32_t p = itemData.m_PieceNow;
    r.m_FromLevel = DivOrZero(p, n);
    r.m_ToTotalPiece = p + box.m_PartsNum;
    const int32_t uncapped = DivOrZero(r.m_ToTotalPiece, n);
    r.m_ToLevel = std::min(uncapped, LevelMax);
    r.m_IsNowLevelUp = r.m_FromLevel < r.m_ToLevel;
    // At the top level the remainder would be 0 and the gauge would look empty, so it is shown
    // full instead.
    r.m_FromPiece = r.m_FromLevel >= LevelMax ? n : ModOrSelf(p, n);
    // Surplus exists only once the uncapped level reaches the top. With a cap of 50 pieces, 48
    // held and 5 drawn leave 3 over.
    r.m_OverPiece = uncapped < LevelMax ? 0 : r.m_ToTotalPiece - LevelMax * n;
    r.m_ToPiece = std::min(r.m_FromPiece + box.m_PartsNum, n);
    // One below the level reached, so it is -1 when the box leaves the item at level 0.
    r.m_UnlockLevel = r.m_ToLevel - 1;
    return r;
}

// ---------------------------------------------------------------- the draw

std::vector<GachaDataRow> GachaRoot::GetGachaDataList() const
{
    // The course comes from the hand-over record, which must be filled before the draw. A course
    // without a table gives an empty list, and MakeGachaDatas then makes no boxes.
    const auto* table = TrellDatabase::GetGachaDataByCourseID(
        QX::ZLScene::SceneDataTemporary::SceneToRun().RunCourseId);
    return table ? table->DataList : std::vector<GachaDataRow>{};
}

void GachaRoot::GetGachaDatas()
{
    // One root draws once. A second pass would append to the same lists and grant the prizes
    // again.
    if (m_IsGetGachaDatas) {
        return;
    }
    m_BoxNum = CalcNoteToBoxNum(QX::ZLScene::SceneDataTemporary::SceneToGacha().NotesNum);
    MakeGachaDatas();

    int32_t large = 0;
    int32_t small = 0;
    for (const auto& box : m_BoxInfoList) {
        if (box.m_ItemType == ItemType::CrystalLarge)
            ++large;
        if (box.m_ItemType == ItemType::CrystalSmall)
            ++small;
    }
    // Crystal boxes are counted by kind and paid at the root's own amounts, not at the row's
    // RewardNum. If a large box paid 5 and a small one 1, two large and three small would make 13.
    m_CrystalNum = large * m_CrystalLargeGetNum + small * m_CrystalSmallGetNum;

    // Reads the held pieces from the save, so it has to run before ApplyDrawToSave for
    // m_OrgPieceNow to mean the count before the draw.
    auto newRecord = [](const BoxInfo& box) {
        ItemData d;
        d.m_ItemId = box.m_ItemId;
        d.m_Rarity = box.m_RareLevel;
        d.m_PieceNow = GetPieceNum(box.m_ItemId);
        d.m_OrgPieceNow = d.m_PieceNow;
        d.m_ItemName = box.m_ItemName;
        d.m_PieceNeed = GetItemNeedPiece(box.m_ItemId);
        return d;
    };
    // One record for each distinct item, left at the counts before the draw; the result records
    // below are the ones that move forward.
    for (const auto& box : m_BoxInfoList) {
        if (box.m_ItemType == ItemType::Item && !GetItemData(box.m_ItemId)) {
            m_ItemDataList.push_back(newRecord(box));
        }
    }
    int32_t surplus = 0;
    for (const auto& box : m_BoxInfoList) {
        if (box.m_ItemType != ItemType::Item) {
            continue;
        }
        m_ResultRoomOrPieceItemList.push_back(box);
        // Looked up again for each box, because a push_back can move the vector's elements and
        // leave an older pointer dangling.
        ItemData* record = GetResultItemData(box.m_ItemId);
        if (!record) {
            m_ResultItemDataList.push_back(newRecord(box));
            record = &m_ResultItemDataList.back();
        }
        // The effect is taken before the record advances, so two boxes of the same item follow on
        // from each other. With a cap of 50 and 48 held, two boxes of 5 give a surplus of 3 and
        // then 5, not 3 and 8, since AddPieceNow stops the record at 50.
        const CalcPieceResult effect = CalcGetPiece(box, *record);
        if (effect.m_ToLevel == LevelMax && effect.m_OverPiece > 0) {
            surplus += RoomUtility::GetConvertCrystalNum(effect.m_OverPiece, box.m_ItemId);
        }
        record->AddPieceNow(box.m_PartsNum);
    }
    // This total is not cut at the crystal cap; the amount really granted is
    // m_Applied.m_GrantedCrystalNum.
    m_ResultCrystalNum = surplus + m_CrystalNum;
    m_IsGetGachaDatas = true;
    m_MaxRarity = GetMostRarityLevel();
    // Comes last because the save step uses m_CrystalNum, the item boxes and the result records
    // built above.
    ApplyDrawToSave();
    Step("Drawn");
}

// Rolls m_BoxNum boxes from two weighted lists and appends them to m_BoxInfoList without clearing
// it, relying on GetGachaDatas to call it once.
void GachaRoot::MakeGachaDatas()
{
    const std::vector<GachaDataRow> rows = GetGachaDataList();
    m_RandomSpecialList = std::make_shared<UtilCalcRate::InfoList>();
    m_SpecialCalcRate.Setup(m_RandomSpecialList);
    for (const auto& row : rows) {
        // A weight of 0 or less keeps a row out of that list. The same row may stand in both
        // lists, as each weight is tested on its own.
        if (row.SWeight > 0)
            m_SpecialCalcRate.AddInfo({row.ID, row.SWeight});
    }
    m_RandomNormalList = std::make_shared<UtilCalcRate::InfoList>();
    m_NormalCalcRate.Setup(m_RandomNormalList);
    for (const auto& row : rows) {
        if (row.Weight > 0)
            m_NormalCalcRate.AddInfo({row.ID, row.Weight});
    }
    const size_t specialCount = m_RandomSpecialList->size();
    for (int32_t i = 0; i < m_BoxNum; ++i) {
        // Only the last box uses the special list, and only if that list has rows. Of three boxes,
        // 0 and 1 are normal and 2 is special; a single box is itself the special one.
        const bool special = specialCount > 0 && i == m_BoxNum - 1;
        const int32_t id = special ? m_SpecialCalcRate.Calc() : m_NormalCalcRate.Calc();
        auto row = std::find_if(rows.begin(), rows.end(), [id](const GachaDataRow& r) { return r.ID == id; });
        if (id < 0 || row == rows.end()) {
            // Nothing drawable (a course without a line-up): no box.
            continue;
        }
        BoxInfo box;
        // Numbered by the list's size rather than by i, so a skipped roll leaves no gap and
        // m_Index matches the box's place in the list.
        box.m_Index = static_cast<int32_t>(m_BoxInfoList.size());
        box.m_GachaDataID = id;
        box.m_ItemId = row->Reward;
        box.m_PartsNum = row->RewardNum;
        // Crystals are told from items by the reward id, and large from small by whether the row
        // gives more than one. Their name and rarity stay at the defaults.
        if (row->Reward == Const::GameItem::CRYSTAL_ITEM_ID) {
            box.m_ItemType = row->RewardNum > 1 ? ItemType::CrystalLarge : ItemType::CrystalSmall;
        } else {
            box.m_ItemType = ItemType::Item;
            box.m_ItemName = GetItemName(row->Reward);
            box.m_RareLevel = GetItemRarity(row->Reward);
        }
        m_BoxInfoList.push_back(box);
    }
}

// Crystal boxes do not count, so a draw with nothing but crystals gives 0.
int32_t GachaRoot::GetMostRarityLevel() const
{
    int32_t best = 0;
    for (const auto& box : m_BoxInfoList) {
        if (box.m_ItemType == ItemType::Item)
            best = std::max(best, box.m_RareLevel);
    }
    return best;
}

// ---------------------------------------------------------------- the save step

int64_t GachaRoot::SavedDrawSerial()
{
    const auto* save = TrellSaveDataManager::SaveData();
    // With no save loaded the serial reads as 0, the same as for a save in which no draw was ever
    // applied.
    return save && save->gameData ? save->gameData->gachaAppliedDrawSerial : 0;
}

void GachaRoot::Note(const std::string& line) { Step("Note " + line); }

// SavedPendingDraw, SetPendingDraw and ClearPendingDraw live with the run
// (run/gacha_pending_draw.cpp), whose charge marks the draw it pays for.

bool GachaRoot::CompletePendingDraw(const std::function<void(const GachaRoot&)>& report)
{
    // Returns false without drawing when nothing is owed, when the charge still carries a request
    // id, or when the master data is not ready; the hand-over records are then left untouched.
    const std::optional<PendingDraw> pending = SavedPendingDraw();
    // A charge whose answer is unknown is settled first: a draw it never
    // paid for is not drawn.
    if (!pending || !pending->m_Charge.m_RequestId.empty() || !TrellDatabase::IsReady()) {
        return false;
    }
    // The hand-over records as the spend left them, then the scene's own
    // draw and save step, without its screens.
    auto& run = QX::ZLScene::SceneDataTemporary::SceneToRun();
    // Both records are overwritten, because GetGachaDatas takes the course from one and the note
    // count from the other.
    run.Clear();
    run.SetCourseId(pending->m_CourseId);
    QX::ZLScene::SceneDataTemporary::SceneToGacha().SetInfo(pending->m_CourseId, pending->m_NotesNum);
    GachaRoot root;
    // Must be set before the draw, since GetGachaDatas saves within the same call and passes this
    // flag on to Save.
    root.m_SavePastTheTutorialHold = true;
    root.GetGachaDatas();
    // The report runs whether or not the write worked, so it has to look at the outcome itself
    // before treating the prizes as given.
    if (report) {
        report(root);
    }
    return root.m_Applied.m_Saved;
}

bool GachaRoot::IsDrawApplied() const
{
    // The test against 0 stops a root that has not drawn from matching a save whose serial is also
    // 0. After a failed write that was rolled back, the saved serial is one lower again and this
    // is false.
    return m_Applied.m_DrawSerial != 0 && SavedDrawSerial() == m_Applied.m_DrawSerial;
}

// Applies the whole draw to the save in memory, writes it with a single Save, and puts the old
// record back if that fails. The outcome is kept in m_Applied for the screens and for OnUpdate.
void GachaRoot::ApplyDrawToSave()
{
    auto* save = TrellSaveDataManager::SaveData();
    // Returning here leaves m_DrawSerial at 0, which OnUpdate does not count as a failed write.
    if (!save || !save->gameData) {
        engine::Log::Error("gacha: the main save is absent; the draw is not written");
        return;
    }
    AppliedOutcome& out = m_Applied;
    out.m_DrawSerial = SavedDrawSerial() + 1;
    using TSDM = TrellSaveDataManager;
    // The record before the draw: a draw whose write fails never happened,
    // in memory as on the file, so it is still owed and nothing of it shows.
    const std::vector<uint8_t> before = TSDM::KeepSaveData();

    // Each box's pieces through the grant routine every route uses, box by
    // box as the piece-get screen walks them: the pieces within the cap,
    // the surplus as crystals, the hearts of the level reached. All in
    // memory; the one save below writes them with the marker.
    out.m_HeartBefore = TSDM::GetHeart();
    int32_t surplusCrystals = 0;
    int64_t earnedCrystals = m_CrystalNum;
    for (const auto& box : m_ResultRoomOrPieceItemList) {
        const TSDM::PieceGrantOutcome grant = TSDM::GrantRoomItemPieces(box.m_ItemId, box.m_PartsNum,
                                                                        TSDM::GachaBoxRule());
        // Granted is what fitted under the crystal cap, converted is what the surplus pieces were
        // worth; the gap between the two sums shows that something was cut.
        surplusCrystals += grant.m_GrantedCrystal;
        earnedCrystals += grant.m_ConvertedCrystal;
        // Only boxes that raise a level get a LevelUp entry, so this list can be shorter than the
        // box list; m_BoxIndex ties an entry to its box.
        if (grant.m_ToLevel <= grant.m_FromLevel)
            continue;
        LevelUp up;
        up.m_BoxIndex = box.m_Index;
        up.m_ItemId = box.m_ItemId;
        up.m_ToLevel = grant.m_ToLevel;
        // A voice heart takes precedence over a message heart. With neither, the gain stays at its
        // default and both ranks take the current one, so no rank change is reported.
        const HeartGainResult heart = grant.m_HasVoiceHeart ? grant.m_VoiceHeart
            : grant.m_HasMessageHeart                       ? grant.m_MessageHeart
                                                            : HeartGainResult{};
        const int32_t rank = TrellDatabase::GetRankFromExp(TSDM::GetHeart());
        up.m_AddExp = heart.m_AddExp;
        up.m_RankBefore = grant.m_HasVoiceHeart || grant.m_HasMessageHeart ? heart.m_NowRankNo : rank;
        up.m_RankAfter = grant.m_HasVoiceHeart || grant.m_HasMessageHeart ? heart.m_AddedRankNo : rank;
        out.m_LevelUps.push_back(up);
    }
    out.m_HeartAfter = TSDM::GetHeart();

    // The crystal boxes after the surplus; each add stops at the cap, so the
    // two together are the draw's crystals cut at the cap once.
    const int32_t boxCrystals = RoomUtility::CalcNowGetCrystalNum(m_CrystalNum);
    TSDM::AddGameItem(Const::GameItem::CRYSTAL_ITEM_ID, boxCrystals);
    out.m_GrantedCrystalNum = surplusCrystals + boxCrystals;
    out.m_IsOverflowCrystal = out.m_GrantedCrystalNum < earnedCrystals;
    // The two tables run in parallel, so each id must be pushed together with its number. Crystals
    // come first, even when the amount is 0.
    out.m_KPIItemIDTbl.push_back(Const::GameItem::CRYSTAL_ITEM_ID);
    out.m_KPIItemNumTbl.push_back(out.m_GrantedCrystalNum);
    for (const auto& item : m_ResultItemDataList) {
        out.m_KPIItemIDTbl.push_back(item.m_ItemId);
        // The count within the cap is logged, not the sum of the boxes, as pieces over the cap
        // were turned into crystals.
        out.m_KPIItemNumTbl.push_back(item.m_LocalPieceNow);
    }

    // The second gacha's chapter is done once the way back into a run has
    // been shown and the rank chapter after it has not; part of this write.
    if (TrellSaveDataManager::CheckTutorialOutDataEndFlag(BigStep::MaintoRun_) &&
        !TrellSaveDataManager::CheckTutorialOutDataEndFlag(BigStep::ScecondMaintoVeskRank_)) {
        TrellSaveDataManager::AddTutorialOutData(BigStep::ScecondGacha_, true);
    }
    // The serial goes in before Save so that prizes and marker reach the file in the same write;
    // neither can be there without the other.
    save->gameData->gachaAppliedDrawSerial = out.m_DrawSerial;
    const auto error = TrellSaveDataManager::Save(m_SavePastTheTutorialHold);
    out.m_Saved = error == TrellSaveDataManager::DataError::NoError;
    // Describes the latest save, so it must be read before another one is made.
    out.m_HeldBack = TrellSaveDataManager::LastSaveHeldBack();
    if (!out.m_Saved) {
        engine::Log::Error("gacha: the draw could not be saved (error " + std::to_string(static_cast<int>(error)) +
                           "); it is not drawn");
        // Takes back pieces, crystals, hearts, the tutorial flag and the serial together.
        // m_Applied keeps its figures, so m_Saved must be checked before they are used.
        if (!TSDM::RestoreSaveData(before)) {
            engine::Log::Error("gacha: the record before the draw could not be put back");
        }
        return;
    }
    // Sent only after a successful write, so a draw that was rolled back is not logged.
    Connection::SendKPILogGachaEvent(out.m_KPIItemIDTbl, out.m_KPIItemNumTbl);
}

// ---------------------------------------------------------------- lookups

GachaRoot::ItemData* GachaRoot::GetItemData(int32_t itemId)
{
    for (auto& d : m_ItemDataList) {
        if (d.m_ItemId == itemId)
            return &d;
    }
    return nullptr;
}

GachaRoot::ItemData* GachaRoot::GetResultItemData(int32_t itemId)
{
    for (auto& d : m_ResultItemDataList) {
        if (d.m_ItemId == itemId)
            return &d;
    }
    return nullptr;
}

std::string GachaRoot::GetItemName(int32_t itemId)
{
    const auto* row = RoomUtility::GetRoomItemDataEx(itemId);
    return row ? row->ItemName : std::string{};
}

int32_t GachaRoot::GetItemRarity(int32_t itemId)
{
    const auto* row = RoomUtility::GetRoomItemDataEx(itemId);
    return row ? row->Rare : 0;
}

int32_t GachaRoot::GetItemNeedPiece(int32_t itemId)
{
    const auto* row = RoomUtility::GetRoomItemDataEx(itemId);
    // An unknown item falls back to 10 pieces a level; a row that holds 0 is passed on as it is
    // and handled by DivOrZero.
    return row ? row->ConvertNum : 10;
}

int32_t GachaRoot::GetPieceNum(int32_t itemId) { return RoomUtility::GetPieceNum(itemId); }

bool GachaRoot::IsPieceItem(int32_t itemId) { return Const::Genre::GetGenre(itemId) == Const::Genre::ROOM_ITEM_PIECE; }

bool GachaRoot::IsNewIcon(int32_t itemId) const
{
    // An id in this set is not new, whatever the save says; for the others, new means that the
    // room item is not owned.
    if (m_NewIconHash.count(itemId))
        return false;
    return !RoomUtility::HasRoomItem(itemId);
}

int32_t GachaRoot::CrystalMax()
{
    // A negative value marks the cap as not read yet. A missing row is cached as 0, so call this
    // only once the master data is ready.
    if (m_CrystalMax < 0) {
        const auto* row = TrellDatabase::GetGameItemData(Const::GameItem::CRYSTAL_ITEM_ID);
        m_CrystalMax = row ? row->Max : 0;
    }
    return m_CrystalMax;
}

// ---------------------------------------------------------------- sounds

namespace {

void PlayOn(const engine::Handle<AudioCueSource>& source, const std::string& cue, const std::string& sheet, bool force)
{
    // A source that is not made yet or is already destroyed gives null, and the sound is skipped
    // without an error.
    if (AudioCueSource* s = source.Get()) {
        s->Play(cue, sheet, -1.0f, force, 0.0f, 0.0f, 0);
    }
}

void StopOn(const engine::Handle<AudioCueSource>& source, const std::string& name)
{
    if (AudioCueSource* s = source.Get()) {
        s->Stop(0.0f, name);
    }
}

} // namespace

void GachaRoot::PlayGameSE(const std::string& cue, const std::string& sheet)
{
    // Effects are played with force set, unlike the fade, loop and environment sources below.
    PlayOn(m_SoundEffect, cue, sheet, true);
}
void GachaRoot::PlayFadeSE(const std::string& cue, const std::string& sheet) { PlayOn(m_SoundFade, cue, sheet, false); }
void GachaRoot::PlayLoopSE(const std::string& cue, const std::string& sheet) { PlayOn(m_SoundLoop, cue, sheet, false); }
void GachaRoot::PlayEnvSE(const std::string& cue, const std::string& sheet) { PlayOn(m_SoundEnv, cue, sheet, false); }
void GachaRoot::StopGameSE(const std::string& name) { StopOn(m_SoundEffect, name); }
void GachaRoot::StopFadeSE(const std::string& name) { StopOn(m_SoundFade, name); }
void GachaRoot::StopLoopSE(const std::string& name) { StopOn(m_SoundLoop, name); }
void GachaRoot::StopEnvSE(const std::string& name) { StopOn(m_SoundEnv, name); }

void GachaRoot::PlayVoice(const std::string& cue, const std::string& sheet)
{
    GlobalAudioPlayer::PlaySound(SoundType::VOICE, cue, true, 0.0f, -1.0f, 0.0f, 0, sheet);
}

void GachaRoot::PlayBGM()
{
    GlobalAudioPlayer::PlaySound(SoundType::BGM, m_BGMCue, true, 0.0f, -1.0f, 0.0f, 0, m_BGMSheet);
}

void GachaRoot::StopBGM() { GlobalAudioPlayer::StopBGM(0.0f); }

// ---------------------------------------------------------------- 3D objects and icons

namespace {

engine::SceneObject* StandIn(const std::string& name, engine::SceneObject* parent)
{
    // With no parent nothing is created, so the callers can get null even for a valid name.
    return parent ? engine::CreateObject(name, &parent->GetTransform()) : nullptr;
}

} // namespace

engine::SceneObject* GachaRoot::CreatePieceGet3DObject(const std::string& model, float scale, float y)
{
    // An empty name returns before the delete, so the object on show stays; any other name
    // replaces it.
    if (model.empty()) {
        return nullptr;
    }
    DeletePieceGet3DObject();
    engine::SceneObject* o = StandIn(model, m_PieceGet3DObjectTop.Get());
    if (o) {
        o->GetTransform().SetLocalScale({scale, scale, scale});
        o->GetTransform().SetLocalPosition({0.0f, y, 0.0f});
    }
    m_3DObject = o;
    return o;
}

void GachaRoot::DeletePieceGet3DObject()
{
    if (m_3DObject) {
        engine::Destroy(m_3DObject.Get());
    }
    // The handle is cleared at once, so a second delete or a new create does not touch the
    // destroyed object again.
    m_3DObject = {};
}

engine::SceneObject* GachaRoot::CreatePieceEffect3DObject(const std::string& effect)
{
    if (effect.empty()) {
        return nullptr;
    }
    // Both effect makers share m_EffectObject, so starting either one removes the other's effect.
    // They differ only in the parent: this one hangs under the effect root, the complete effect
    // under the piece-get object root.
    DeletePieceEffect3D();
    m_EffectObject = StandIn(effect, m_Effect3DTop.Get());
    return m_EffectObject.Get();
}

engine::SceneObject* GachaRoot::CreatePieceCompleteEffect3DObject(const std::string& effect)
{
    if (effect.empty()) {
        return nullptr;
    }
    DeletePieceEffect3D();
    m_EffectObject = StandIn(effect, m_PieceGet3DObjectTop.Get());
    return m_EffectObject.Get();
}

void GachaRoot::DeletePieceEffect3D()
{
    if (m_EffectObject) {
        engine::Destroy(m_EffectObject.Get());
    }
    m_EffectObject = {};
}

const RoomItemDataRow* GachaRoot::GetRoomItemData(int32_t itemId) { return RoomUtility::GetRoomItemDataEx(itemId); }

UIRoomItemIcon* GachaRoot::GetItemIcon(int32_t itemId, int32_t num, engine::SceneObject& parent)
{
    // Null comes back for an unknown item and for a template without the icon component, so
    // callers must test the result.
    const RoomItemDataRow* row = GetRoomItemData(itemId);
    if (!row) {
        return nullptr;
    }
    engine::SceneObject* o = engine::Instantiate("UIRoomItemIcon", &parent.GetTransform());
    UIRoomItemIcon* icon = o ? o->GetComponent<UIRoomItemIcon>() : nullptr;
    if (!icon) {
        return nullptr;
    }
    icon->Setup(row, nullptr, num, 0, true, 0, false);
    icon->SetTouchable(false);
    icon->SetRarityIcon(false);
    icon->SetPieceItemIcon(true);
    return icon;
}

// ---------------------------------------------------------------- the tutorial

bool GachaRoot::IsTutorial()
{
    // Without a save there is no tutorial to run.
    const auto* save = TrellSaveDataManager::SaveData();
    if (!save || !save->gameData) {
        return false;
    }
    // The tutorial counts as running until this chapter has its end flag, which may be well after
    // the first gacha.
    return !TrellSaveDataManager::CheckTutorialOutDataEndFlag(BigStep::FirstMaintoVeskRank_);
}

void GachaRoot::SendTutorial(TutorialStep step)
{
    // Indexed by the step's number, so the names must keep the order of the TutorialStep enum, and
    // a new step needs a name here.
    static constexpr const char* kNames[] = {"Unknown",     "First",       "FirstAnyTouched",
                                             "ListDispEnd", "ResultStart", "End"};
    m_TutorialStep = step;
    m_TutorialSteps.push_back(step);
    Step(std::string("Tutorial ") + kNames[static_cast<int>(step)]);
    // An installed link takes over completely; the write below is only for running without one, so
    // the chapter is not saved from two places.
    if (TutorialLink* link = TutorialLink::Installed()) {
        // The tutorial runs the chapter and saves it at the result.
        link->SendTutorialGacha(static_cast<int>(step));
        return;
    }
    // The flag check makes a repeated ResultStart harmless: once the chapter is done, nothing is
    // added or saved again.
    if (step == TutorialStep::ResultStart && !TrellSaveDataManager::CheckTutorialOutDataEndFlag(BigStep::FirstGacha_)) {
        TrellSaveDataManager::AddTutorialOutData(BigStep::FirstGacha_, true);
        if (TrellSaveDataManager::Save() != TrellSaveDataManager::DataError::NoError) {
            engine::Log::Error("gacha: the first gacha's tutorial chapter could not be saved");
        }
    }
}

// ---------------------------------------------------------------- modes

namespace {

// A source of the scene's own: a few middleware sources under one front.
engine::Handle<AudioCueSource> MakeSource(engine::SceneObject& parent, const char* name)
{
    engine::SceneObject* o = engine::CreateObject(name, &parent.GetTransform());
    for (int i = 0; i < 4; ++i) {
        o->AddComponent<engine::audio::SoundSource>();
    }
    auto* source = o->AddComponent<AudioCueSource>();
    source->m_SoundType = SoundType::GameSE;
    return source;
}

} // namespace

void GachaRoot::OnCreate()
{
    s_Current = this;
    m_WhiteFadeShown = false;
    // Set directly rather than through SetMode, so the first mode is reported by OnStart instead.
    m_Mode = Mode::FirstFade;
    // The stage: the 3D roots and the four sound sources, made once.
    engine::SceneObject* stage = engine::CreateObject("Stage", &GetTransform());
    m_Appearance3DTop = engine::CreateObject("Appearance3D", &stage->GetTransform());
    m_PieceGet3DTop = engine::CreateObject("PieceGet3D", &stage->GetTransform());
    // A child of the piece-get root, so it follows that root when it is moved or hidden. Until
    // these handles are set, the object makers above return null.
    m_PieceGet3DObjectTop = engine::CreateObject("PieceGet3DObject", &m_PieceGet3DTop->GetTransform());
    m_Effect3DTop = engine::CreateObject("Effect3D", &stage->GetTransform());
    m_SoundEnv = MakeSource(*stage, "SoundEnvironment");
    m_SoundEffect = MakeSource(*stage, "SoundEffect");
    m_SoundFade = MakeSource(*stage, "SoundFade");
    m_SoundLoop = MakeSource(*stage, "SoundLoop");
}

void GachaRoot::OnStart()
{
    PlayBGM();
    m_RequstAnyTouch = m_RequestRateButton = m_RequestSkipButton = m_RequestNextButton = false;
    m_NextShown = false;
    // The second list is handed back to RemoveExtraTemplates in OnDestroy, so it must not be
    // altered in between.
    UIDialogManager::AddExtraTemplates(m_AddTemplates, m_RegisteredTemplates);
    Step(ModeName(m_Mode));
}

void GachaRoot::OnDestroy()
{
    UIDialogManager::RemoveExtraTemplates(m_RegisteredTemplates);
    StopBGM();
}

void GachaRoot::SetMode(Mode mode)
{
    m_Mode = mode;
    Step(ModeName(mode));
}

void GachaRoot::OnUpdate()
{
    const float dt = engine::Time::DeltaTime();
    switch (m_Mode) {
    case Mode::FirstFade:
        // The scene waits here frame after frame until the master data is ready. Both ways out
        // change the mode, so the draw is started from here only once.
        if (TrellDatabase::IsReady()) {
            GetGachaDatas();
            if (m_Applied.m_DrawSerial != 0 && !m_Applied.m_Saved) {
                ShowDrawWriteError();
            } else {
                StartAppearance();
            }
        }
        break;
    case Mode::WhiteOut:
    case Mode::WhiteIn: UpdateWhiteFade(dt); break;
    case Mode::GachaList:
        if (auto* list = m_Screen ? m_Screen->GetComponent<GachaList>() : nullptr) {
            // Next wins if both buttons were pressed in the same frame.
            if (m_RequestNextButton)
                list->DoNext();
            else if (m_RequestSkipButton)
                list->DoSkip();
        }
        break;
    case Mode::GachaAppearance:
        if (auto* appearance = m_Screen ? m_Screen->GetComponent<GachaAppearance>() : nullptr) {
            // A skip is ignored while a scene change is running, and it is not kept for later.
            if (m_RequestSkipButton && !SceneController::IsChangeScene())
                appearance->DoSkip();
        }
        break;
    case Mode::GachaPieceGet:
        if (auto* pieceGet = m_Screen ? m_Screen->GetComponent<GachaPieceGet>() : nullptr) {
            if (m_RequestNextButton)
                pieceGet->DoNext();
            else if (m_RequestSkipButton)
                pieceGet->DoSkip();
        }
        break;
    case Mode::GachaResult:
        if (auto* result = m_Screen ? m_Screen->GetComponent<GachaResult>() : nullptr) {
            if (m_RequestNextButton)
                result->DoNext();
        }
        break;
    case Mode::WriteError:
    case Mode::End: break;
    }
    // Requests live for one frame. A press during a fade or in a mode that does not use it is
    // dropped here, so it cannot act on the screen that follows.
    m_RequestRateButton = m_RequestSkipButton = m_RequestNextButton = false;
}

// Starts a fade in two halves: the rate climbs to 1, funcOut runs behind full white, then the rate
// falls to 0 and funcEnd runs. It only stores the callbacks, so a screen that calls it is
// destroyed in a later update and not inside its own call.
void GachaRoot::StartWhiteOut(std::function<void()> funcOut, std::function<void()> funcEnd, bool useDefaultSE)
{
    if (useDefaultSE) {
        PlayFadeSE(CueWhiteOut1());
    }
    m_WhiteFadeRate = 0.0f;
    // A fade time of 0.5 seconds gives a speed of 2, so a frame of 0.1 seconds moves the rate by
    // 0.2. A time of 0 or less uses a huge speed in place of dividing by zero, and each half then
    // ends in one normal frame.
    m_WhiteFadeSpeed = m_WhiteFadeSec > 0.0f ? 1.0f / m_WhiteFadeSec : 1e9f;
    m_WhiteFadeShown = true;
    m_WhiteFadeOut = std::move(funcOut);
    m_WhiteFadeEnd = std::move(funcEnd);
    SetMode(Mode::WhiteOut);
}

void GachaRoot::UpdateWhiteFade(float dt)
{
    if (m_Mode == Mode::WhiteOut) {
        m_WhiteFadeRate += dt * m_WhiteFadeSpeed;
        if (m_WhiteFadeRate >= 1.0f) {
            m_WhiteFadeRate = 1.0f;
            // Moved to a local first, so the function being run stays alive even if it starts
            // another fade and overwrites the member.
            auto out = std::move(m_WhiteFadeOut);
            if (out)
                out();
            // Set after the callback, so a mode chosen inside funcOut would be lost; the next
            // screen has to be started from funcEnd.
            SetMode(Mode::WhiteIn);
        }
        return;
    }
    m_WhiteFadeRate -= dt * m_WhiteFadeSpeed;
    if (m_WhiteFadeRate <= 0.0f) {
        m_WhiteFadeRate = 0.0f;
        m_WhiteFadeShown = false;
        auto end = std::move(m_WhiteFadeEnd);
        // Runs last because it normally starts the next screen and changes the mode; nothing after
        // it may touch the fade's state.
        if (end)
            end();
    }
}

std::string GachaRoot::CurrentScreenName() const { return m_Screen ? m_Screen->Name() : std::string{}; }

void GachaRoot::DestroyScreen()
{
    if (m_Screen)
        engine::Destroy(m_Screen.Get());
    m_Screen = {};
}

// ---------------------------------------------------------------- screen sequence

void GachaRoot::StartAppearance()
{
    PlayGameSE("Menu_SE_Gacha_Subspace");
    PlayBGM();
    SetAnyTouchRaycast(false);
    auto* obj = engine::Instantiate("GachaAppearance", &GetTransform());
    m_Screen = obj;
    // Mode and screen are set before Setup. If Setup called its callback at once, a later SetMode
    // would overwrite the WhiteOut mode and the fade would never run. The other screens keep the
    // same order.
    SetMode(Mode::GachaAppearance);
    if (auto* screen = obj ? obj->GetComponent<GachaAppearance>() : nullptr) {
        screen->Setup(this, QX::ZLScene::SceneDataTemporary::SceneToGacha().NotesNum, [this] {
            StartWhiteOut(
                [this] {
                    DestroyScreen();
                    SetTouchButtonSkip(false);
                },
                [this] { StartGachaList(); });
        });
    }
}

void GachaRoot::StartGachaList()
{
    auto* obj = engine::Instantiate("GachaList", &GetTransform());
    m_Screen = obj;
    SetMode(Mode::GachaList);
    if (auto* screen = obj ? obj->GetComponent<GachaList>() : nullptr) {
        screen->Setup(this, [this] {
            // This fade has its own sound, which is why StartWhiteOut is told below to leave out
            // the default one.
            PlayFadeSE("Menu_SE_Gacha_WhiteOut_2");
            StartWhiteOut([this] { DestroyScreen(); },
                          [this] {
                              // A draw with only crystal boxes has no pieces to show and goes
                              // straight to the result.
                              if (!m_ResultRoomOrPieceItemList.empty())
                                  StartPieceGet();
                              else
                                  StartResult();
                          },
                          false);
        });
    }
}

void GachaRoot::StartPieceGet()
{
    auto* obj = engine::Instantiate("GachaPieceGet", &GetTransform());
    m_Screen = obj;
    SetMode(Mode::GachaPieceGet);
    if (auto* screen = obj ? obj->GetComponent<GachaPieceGet>() : nullptr) {
        screen->Setup(this, [this] {
            StartWhiteOut(
                [this] {
                    DestroyScreen();
                    SetTouchButtonSkip(false);
                },
                [this] { StartResult(); });
        });
    }
}

void GachaRoot::StartResult()
{
    SetAnyTouchRaycast(false);
    auto* obj = engine::Instantiate("GachaResult", &GetTransform());
    m_Screen = obj;
    SetMode(Mode::GachaResult);
    if (auto* screen = obj ? obj->GetComponent<GachaResult>() : nullptr) {
        // The result screen picks the next scene and hands its name to EndResult; no white fade
        // follows it.
        screen->Setup(this, [this](const std::string& next) { EndResult(next); });
    }
}

void GachaRoot::ShowDrawWriteError()
{
    // Nothing of the draw is shown: the player hears that it could not be
    // saved, and the draw stays owed on the file for the next start.
    SetMode(Mode::WriteError);
    UIDialogManager* manager = UIDialogManager::Instance();
    auto params = std::make_shared<UIDialogManager::DialogParams>();
    params->m_DialogTemplateName = "UIDialogTrellNormalOK";
    params->m_TitleMesKey = "UI_OUTGAME_COMMON_SAVE_FAILED_HEADER";
    params->m_MessageKey = "UI_OUTGAME_COMMON_SAVE_FAILED_TEXT";
    // The dialog may outlive this object, so the callback holds a handle and does nothing once the
    // root is gone.
    engine::Handle<GachaRoot> self(this);
    params->m_ClosedCallback = [self](UIDialogManager::ResultType) {
        if (self) {
            self->EndResult(std::string(SceneNameList::MAIN));
        }
    };
    // Without a dialog its closed callback would never come, so the scene is left at once and the
    // player is not stuck.
    if (manager == nullptr || manager->CreateDialog(params) == nullptr) {
        engine::Log::Error("gacha: the save-failed notice cannot open");
        EndResult(std::string(SceneNameList::MAIN));
    }
}

void GachaRoot::EndResult(const std::string& nextScene)
{
    SetMode(Mode::End);
    LastRequestedScene = nextScene;
    const std::string self(SceneNameList::RUN_AFTER_GACHA);
    // The jump scene needs its target before the change is requested. Both names are this scene's
    // own, so that way out leads back into the gacha scene.
    if (nextScene == SceneNameList::JUMP_SCENE) {
        JumpScene::SetNextSceneName(self, self);
    }
    // The way out is the gacha's last request: kept until the controller is
    // idle, so a change still running (a dialog's, say) does not drop it and
    // leave the player on the gacha.
    SceneController::ChangeSceneWhenIdle(nextScene, self, std::string{}, std::string{}, std::string{});
}
