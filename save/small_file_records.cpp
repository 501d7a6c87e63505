/*
 * Changes the small records in memory only; writing them to a file is left to the caller. Setters
 * store what they are given, while the two hooks replace nulls after a read.
 */
#include "save/small_file_records.h"

#include <algorithm>

namespace Trell {

void TrellOptionSoundData::Initialize() { SetSound(3, 3, 3); }

void TrellOptionSoundData::SetSound(int32_t bgm, int32_t se, int32_t voice)
{
    Volume_BGM = bgm;
    Volume_SE = se;
    Volume_Voice = voice;
}

void TrellOptionGraphicsData::Initialize() { GraphicsLevel = 2; }

void TrellOptionGraphicsData::SetGraphicsLevel(int32_t level) { GraphicsLevel = level; }

void TrellOptionData::OnAfterDeserialize()
{
    // Each member is tested alone: a file with only SoundData keeps its volumes and gets default
    // languages and graphics level 2.
    if (!SoundData) {
        SoundData.emplace();
    }
    if (!LanguageData) {
        LanguageData.emplace();
    }
    if (!GraphicsData) {
        GraphicsData.emplace();
    }
}

void TrellUserInfoData::SetGUID(std::optional<std::string> value) { guid = std::move(value); }

void TrellUserInfoData::SetPassword(std::optional<std::string> value) { password = std::move(value); }

void TrellUserInfoData::SetInfoId(int32_t value) { infoId = value; }

void TrellPermissionData::SetPolicyShown(bool flg) { policyShown = flg; }

void TrellPermissionData::SetAttShown(bool flg) { attShown = flg; }

void TrellPermissionData::SetGPSShown(bool flg) { gpsShown = flg; }

void TrellKPIData::OnAfterDeserialize()
{
    if (!sendKPIId) {
        sendKPIId.emplace();
    }
}

void TrellKPIData::SetId(int32_t id)
{
    // The list can still be null if the hook has not run, and the search below dereferences it.
    if (!sendKPIId) {
        sendKPIId.emplace();
    }
    // Adding 7 to {3, 7} changes nothing.
    if (std::find(sendKPIId->begin(), sendKPIId->end(), id) == sendKPIId->end()) {
        sendKPIId->push_back(id);
    }
}

bool TrellKPIData::SendCheck(int32_t id) const
{
    // A null list counts as nothing sent.
    return sendKPIId && std::find(sendKPIId->begin(), sendKPIId->end(), id) != sendKPIId->end();
}

} // namespace Trell
