#pragma once
// The audio categories of the game.
enum class SoundType {
    BGM = 0,
    GameSE = 1,
    MenuSE = 2,
    VOICE = 3,
    ENVIRONMENT = 4,
    JINGLE = 5,
    GameSELOOP = 6,
    MAX = 7,    // count marker
    NOUSE = 32  // marker: no category
};
