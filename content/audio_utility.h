#pragma once
// Bit masks over sound types: bit (1 << type) for each type a mask holds.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "content/sound_type.h"

namespace QX::ZLAudio {

class AudioUtility {
public:
    // The OR of the listed types' bits, MAX and NOUSE skipped; a null list
    // (nullptr) gives -1, every bit.
    static int32_t GetSoundTypeMask(const std::vector<SoundType>* types);
    static int32_t GetSoundTypeMask(std::initializer_list<SoundType> types);
    // -1 with the listed types' bits cleared, MAX and NOUSE skipped; a null
    // list gives 0.
    static int32_t GetSoundTypeMaskExcept(const std::vector<SoundType>* types);
    static int32_t GetSoundTypeMaskExcept(std::initializer_list<SoundType> types);
    static bool IsSoundTypeMask(int32_t mask, SoundType type);
    // BGM, ENVIRONMENT and GameSELOOP.
    static bool IsLoopSoundType(SoundType type);
};

} // namespace QX::ZLAudio
