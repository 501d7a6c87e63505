#pragma once
// Volumes as fractions (0 to 1), each scaled by the total volume. The game
// keeps its own option levels instead; this record belongs to the framework.
namespace QX::ZLSaveData {

class OptionSoundData {
public:
    float Volume_BGM = 1.0f;
    float Volume_SE = 1.0f;
    float Volume_Voice = 1.0f;
    float Volume_Total = 1.0f;

    float GetBGMVolume() const { return Volume_BGM * Volume_Total; }
    float GetSEVolume() const { return Volume_SE * Volume_Total; }
    float GetVoiceVolume() const { return Volume_Voice * Volume_Total; }
};

} // namespace QX::ZLSaveData
