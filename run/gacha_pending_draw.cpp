// The gacha's owed-draw mark in the main save lives with the run, whose
// charge at the end of a cleared run marks the draw it pays for (the gacha's
// library links the run's, not the other way).
#include "cloud/connection.h"
#include "platform/engine/log.h"
#include "run_entry/gacha_root.h"
#include "save/trell_save_data_manager.h"

// A draw is owed only while the pending serial is above the applied one: with 4 applied, pending 5
// is owed, and once 5 is applied the same fields read as nothing owed.
std::optional<GachaRoot::PendingDraw> GachaRoot::SavedPendingDraw()
{
    const auto* save = TrellSaveDataManager::SaveData();
    if (!save || !save->gameData || save->gameData->gachaPendingDrawSerial <= save->gameData->gachaAppliedDrawSerial) {
        return std::nullopt;
    }
    const auto& game = *save->gameData;
    return PendingDraw{game.gachaPendingDrawSerial, game.gachaPendingCourseId, game.gachaPendingNotesNum,
                       PendingCharge{game.gachaPendingChargeId, game.gachaPendingChargePower,
                                     game.gachaPendingChargeItems, game.gachaPendingChargeGivenUp}};
}

// Changes the save in memory only; writing the file is left to the caller. The serial is always
// one above the applied one, so marking twice before a draw is applied (4 applied, 5 both times)
// replaces the owed draw instead of adding a second. False means there was no save to mark.
bool GachaRoot::SetPendingDraw(int32_t courseId, int32_t notesNum, PendingCharge charge)
{
    auto* save = TrellSaveDataManager::SaveData();
    if (!save || !save->gameData) {
        return false;
    }
    auto& game = *save->gameData;
    game.gachaPendingDrawSerial = game.gachaAppliedDrawSerial + 1;
    game.gachaPendingCourseId = courseId;
    game.gachaPendingNotesNum = notesNum;
    game.gachaPendingChargeId = std::move(charge.m_RequestId);
    game.gachaPendingChargePower = charge.m_Power;
    game.gachaPendingChargeItems = std::move(charge.m_Items);
    game.gachaPendingChargeGivenUp = charge.m_GivenUp;
    return true;
}

bool GachaRoot::SetPendingDraw(int32_t courseId, int32_t notesNum)
{
    return SetPendingDraw(courseId, notesNum, PendingCharge{});
}

// The empty request id is what tells SettlePendingCharge that no charge is open. The serials stay,
// so the draw itself is still owed.
void GachaRoot::SetPendingChargeLanded()
{
    auto* save = TrellSaveDataManager::SaveData();
    if (!save || !save->gameData) {
        return;
    }
    auto& game = *save->gameData;
    game.gachaPendingChargeId.clear();
    game.gachaPendingChargePower = 0;
    game.gachaPendingChargeItems.clear();
    game.gachaPendingChargeGivenUp = false;
}

// Keeps the request id, power and items, because a later resend passes them on together with this
// flag.
void GachaRoot::SetPendingChargeGivenUp()
{
    auto* save = TrellSaveDataManager::SaveData();
    if (!save || !save->gameData) {
        return;
    }
    save->gameData->gachaPendingChargeGivenUp = true;
}

// The applied serial is kept, so the next mark continues the numbering from it.
void GachaRoot::ClearPendingDraw()
{
    auto* save = TrellSaveDataManager::SaveData();
    if (!save || !save->gameData) {
        return;
    }
    SetPendingChargeLanded();
    auto& game = *save->gameData;
    game.gachaPendingDrawSerial = 0;
    game.gachaPendingCourseId = 0;
    game.gachaPendingNotesNum = 0;
}

engine::Task<GachaRoot::ChargeSettled> GachaRoot::SettlePendingCharge()
{
    // A copy held by this coroutine, so the charge's values stay put while the answer is awaited,
    // even if the save changes.
    const std::optional<PendingDraw> pending = SavedPendingDraw();
    if (!pending || pending->m_Charge.m_RequestId.empty()) {
        co_return ChargeSettled::None;
    }
    auto resend = Connection::ResendCharge(pending->m_Charge.m_Power, pending->m_Charge.m_Items,
                                           pending->m_Charge.m_RequestId, pending->m_Charge.m_GivenUp);
    const Connection::ChargeResend answer = co_await resend;
    switch (answer) {
    // The mark stays untouched, so a later call can send the same request id again.
    case Connection::ChargeResend::Unanswered: co_return ChargeSettled::Unanswered;
    case Connection::ChargeResend::Charged:
        // The local items the charge took go to the file with the mark.
        SetPendingChargeLanded();
        if (TrellSaveDataManager::Save() != TrellSaveDataManager::DataError::NoError) {
            engine::Log::Error("gacha: the save after the charge sent again could not be written");
        }
        co_return ChargeSettled::Landed;
    case Connection::ChargeResend::NotCharged: break;
    }
    // The charge was not made, so the draw it would have paid for goes too.
    ClearPendingDraw();
    if (TrellSaveDataManager::Save() != TrellSaveDataManager::DataError::NoError) {
        engine::Log::Error("gacha: the save after a charge that never landed could not be written");
    }
    co_return ChargeSettled::Dropped;
}
