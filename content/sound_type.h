#pragma once
// The category of every audio source and of every play request.
namespace QX::ZLAudio {

enum class SoundType : int {
    BGM = 0,         // background music; loops; at most one current source
    GameSE = 1,      // in-game sound effects
    MenuSE = 2,      // menu and UI sounds; always forced and never faded
    VOICE = 3,       // voices; their sheets take the voice language's prefix
    ENVIRONMENT = 4, // ambient sound; loops; at most one current source
    JINGLE = 5,      // gathered as sources, but requests of this type play nothing
    GameSELOOP = 6,  // looping in-game effects
    MAX = 7,         // marker: never a source type, never in a mask
    NOUSE = 32       // marker: never a source type, never in a mask
};

} // namespace QX::ZLAudio
