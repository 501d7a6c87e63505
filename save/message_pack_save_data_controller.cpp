#include "save/message_pack_save_data_controller.h"

#include "core/util_file.h"

namespace QX::ZLMessagePack {

MessagePackSaveDataController::DataError MessagePackSaveDataController::SaveJson(
    const std::string& filepath, const Trell::Formatters::JsonResult& json)
{
    // A record that cannot be put into JSON leaves the old file alone rather
    // than emptying it.
    if (!json.ok) {
        return DataError::Unknown;
    }
    return QX::ZLSaveData::SaveDataUtility::Save(filepath, std::vector<uint8_t>(json.text.begin(), json.text.end()));
}

std::string MessagePackSaveDataController::TextOf(const std::vector<uint8_t>& bytes)
{
    return QX::ZLUtil::UtilFile::DecodeText(bytes);
}

} // namespace QX::ZLMessagePack
