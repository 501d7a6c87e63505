// The gacha's owed-draw mark in the main save lives with the run, whose
// charge at the end of a cleared run marks the draw it pays for (the gacha's
// library links the run's, not the other way).
#include "data/save/trell_save_data_manager.h"
#include "run_entry/gacha_root.h"

std::optional<GachaRoot::PendingDraw> GachaRoot::SavedPendingDraw()
{
    const auto* save = TrellSaveDataManager::SaveData();
    if (!save || !save->gameData || save->gameData->gachaPendingDrawSerial <= save->gameData->gachaAppliedDrawSerial) {
        return std::nullopt;
    }
    const auto& game = *save->gameData;
    return PendingDraw{game.gachaPendingDrawSerial, game.gachaPendingCourseId, game.gachaPendingNotesNum};
}

bool GachaRoot::SetPendingDraw(int32_t courseId, int32_t notesNum)
{
    auto* save = TrellSaveDataManager::SaveData();
    if (!save || !save->gameData) {
        return false;
    }
    auto& game = *save->gameData;
    game.gachaPendingDrawSerial = game.gachaAppliedDrawSerial + 1;
    game.gachaPendingCourseId = courseId;
    game.gachaPendingNotesNum = notesNum;
    return true;
}

void GachaRoot::ClearPendingDraw()
{
    auto* save = TrellSaveDataManager::SaveData();
    if (!save || !save->gameData) {
        return;
    }
    auto& game = *save->gameData;
    game.gachaPendingDrawSerial = 0;
    game.gachaPendingCourseId = 0;
    game.gachaPendingNotesNum = 0;
}
