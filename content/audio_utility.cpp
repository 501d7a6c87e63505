/*
 * Packs sets of sound types into 32-bit masks, one bit per enum value, and tests types against
 * them. The initializer-list overloads copy their arguments into a vector and hand it to the
 * pointer overloads, which build the mask unsigned and cast it to int32_t at the end. Nothing is
 * kept between calls.
 */
#include "content/audio_utility.h"

namespace QX::ZLAudio {
namespace {
bool IsMarker(SoundType t) { return t == SoundType::MAX || t == SoundType::NOUSE; }
uint32_t Bit(SoundType t) { return uint32_t{1} << static_cast<int>(t); }
} // namespace

int32_t AudioUtility::GetSoundTypeMask(const std::vector<SoundType>* types)
{
    if (types == nullptr) {
        return -1;
    }
    uint32_t mask = 0;
    for (SoundType t : *types) {
        if (!IsMarker(t)) {
            mask |= Bit(t);
        }
    }
    return static_cast<int32_t>(mask);
}

int32_t AudioUtility::GetSoundTypeMask(std::initializer_list<SoundType> types)
{
    const std::vector<SoundType> list(types);
    return GetSoundTypeMask(&list);
}

int32_t AudioUtility::GetSoundTypeMaskExcept(const std::vector<SoundType>* types)
{
    if (types == nullptr) {
        return 0;
    }
    uint32_t mask = 0xFFFFFFFFu;
    for (SoundType t : *types) {
        if (!IsMarker(t)) {
            mask &= ~Bit(t);
        }
    }
    return static_cast<int32_t>(mask);
}

int32_t AudioUtility::GetSoundTypeMaskExcept(std::initializer_list<SoundType> types)
{
    const std::vector<SoundType> list(types);
    return GetSoundTypeMaskExcept(&list);
}

bool AudioUtility::IsSoundTypeMask(int32_t mask, SoundType type)
{
    const int v = static_cast<int>(type);
    // The range test must come first: Bit shifts a 32-bit one, and a shift by a negative count or
    // by 32 or more is undefined.
    return v >= 0 && v < 32 && (static_cast<uint32_t>(mask) & Bit(type)) != 0;
}

bool AudioUtility::IsLoopSoundType(SoundType type)
{
    return type == SoundType::BGM || type == SoundType::ENVIRONMENT || type == SoundType::GameSELOOP;
}

} // namespace QX::ZLAudio
