#pragma once
// Menu sounds of the toolkit (button clicks, dialog open and close).
//
// The toolkit sits below the audio subsystem, so it plays through a player
// the app installs (the audio player's PlaySound of a MenuSE cue: forced, no
// delay, full volume, no fade, priority 0). Without one the request is only
// counted, which keeps headless runs and tests quiet.
#include <functional>
#include <string>

namespace QX::ZLUI {

class UISound {
public:
    using Player = std::function<void(const std::string& sheet, const std::string& cue)>;
    static void SetMenuSEPlayer(Player player);
    // Plays the cue of the sheet; nothing when either name is empty.
    static void PlayMenuSE(const std::string& sheet, const std::string& cue);
    // Requests made since start (with both names set); tests read it.
    static int PlayCount();

    // Game sounds of the toolkit's widgets (the rank-up celebration, the
    // heart pop-up): the audio player's PlaySound of a game cue, forced, no
    // delay, volume -1, no fade, priority 0. Counted apart from menu sounds.
    static void SetGameSEPlayer(Player player);
    static void PlayGameSE(const std::string& sheet, const std::string& cue);
    // Game sounds requested since start, and the last one's cue ("" before
    // any); tests read them.
    static int GameSEPlayCount();
    static const std::string& LastGameSECue();
};

} // namespace QX::ZLUI
