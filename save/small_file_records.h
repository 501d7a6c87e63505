#pragma once
// The records of the four small save files: options, user info, permission
// prompts shown, and analytics events sent. The layouts are in
// small_file_formatters.h.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/const.h"
#include "core/language_code.h"

namespace Trell {

// ---------------------------------------------------------------- options

class TrellOptionSoundData {
public:
    // Volume levels 0 to 3.
    int32_t Volume_BGM = 3;
    int32_t Volume_SE = 3;
    int32_t Volume_Voice = 3;

    void OnBeforeSerialize() {}
    void OnAfterDeserialize() {}

    // All three levels 3.
    void Initialize();
    void SetSound(int32_t bgm, int32_t se, int32_t voice);

    bool operator==(const TrellOptionSoundData&) const = default;
};

class TrellOptionLanguageData {
public:
    // Stored and read back; nothing of the game reads or changes them.
    QX::ZLMess::LanguageCode Language = QX::ZLMess::LanguageCode::ja;
    QX::ZLMess::LanguageCode VoiceLanguage = QX::ZLMess::LanguageCode::ja;

    void OnBeforeSerialize() {}
    void OnAfterDeserialize() {}

    bool operator==(const TrellOptionLanguageData&) const = default;
};

class TrellOptionGraphicsData {
public:
    // 1 low, 2 middle, 3 high.
    int32_t GraphicsLevel = 2;

    void OnBeforeSerialize() {}
    void OnAfterDeserialize() {}

    // Level 2.
    void Initialize();
    void SetGraphicsLevel(int32_t level);

    bool operator==(const TrellOptionGraphicsData&) const = default;
};

// Options file root. Null members (nil or absent in the file) are replaced by
// new ones after reading.
class TrellOptionData {
public:
    std::optional<TrellOptionSoundData> SoundData = TrellOptionSoundData{};
    std::optional<TrellOptionLanguageData> LanguageData = TrellOptionLanguageData{};
    std::optional<TrellOptionGraphicsData> GraphicsData = TrellOptionGraphicsData{};

    void OnBeforeSerialize() {}
    // Each null member becomes a new one with its defaults.
    void OnAfterDeserialize();

    bool operator==(const TrellOptionData&) const = default;
};

// ---------------------------------------------------------------- user info

// User-info file root.
class TrellUserInfoData {
public:
    // The cloud account name; none until an account exists.
    std::optional<std::string> guid;
    // Set only by the debug login; held in memory and never written (the file
    // always holds nil here).
    std::optional<std::string> password;
    // The player's public number.
    int32_t infoId = 0;

    void OnBeforeSerialize() {}
    void OnAfterDeserialize() {}

    void SetGUID(std::optional<std::string> guid);
    void SetPassword(std::optional<std::string> password);
    void SetInfoId(int32_t infoId);

    bool operator==(const TrellUserInfoData&) const = default;
};

// ---------------------------------------------------------------- permission prompts

// Permission file root.
class TrellPermissionData {
public:
    bool policyShown = false;
    // Nothing of the game sets or reads it.
    bool attShown = false;
    bool gpsShown = false;

    void OnBeforeSerialize() {}
    void OnAfterDeserialize() {}

    void SetPolicyShown(bool flg);
    void SetAttShown(bool flg);
    void SetGPSShown(bool flg);

    bool operator==(const TrellPermissionData&) const = default;
};

// ---------------------------------------------------------------- analytics ids

// Analytics-ids file root: the one-shot events already sent
// (Const::KPI::SendKPIId values), each once.
class TrellKPIData {
public:
    std::optional<std::vector<int32_t>> sendKPIId = std::vector<int32_t>{};

    void OnBeforeSerialize() {}
    // A null list becomes an empty one.
    void OnAfterDeserialize();

    // Appends the id when it is not listed yet.
    void SetId(int32_t id);
    bool SendCheck(int32_t id) const;

    bool operator==(const TrellKPIData&) const = default;
};

// ---------------------------------------------------------------- ad reward record

// The reward of a rewarded video, kept by the ad services; it has an encoding
// but no file stores it.
class AdMovieData {
public:
    Const::AdMovieScene type = Const::AdMovieScene::None;
    int32_t commonId = 0;
    int32_t num = 0;

    void OnBeforeSerialize() {}
    void OnAfterDeserialize() {}

    bool operator==(const AdMovieData&) const = default;
};

} // namespace Trell
