/*
 * Forwards menu and game sound requests to two separately installed players, and counts each
 * request with both names set before looking for a player.
 */
#include "ui/ui_sound.h"

namespace QX::ZLUI {
namespace {
// The static is built on first use, so a player can be installed even while other globals are
// still being initialised.
UISound::Player& Slot()
{
    static UISound::Player player;
    return player;
}
int g_count = 0;
} // namespace

void UISound::SetMenuSEPlayer(Player player) { Slot() = std::move(player); }

void UISound::PlayMenuSE(const std::string& sheet, const std::string& cue)
{
    if (sheet.empty() || cue.empty()) {
        return;
    }
    ++g_count;
    if (Slot()) {
        Slot()(sheet, cue);
    }
}

int UISound::PlayCount() { return g_count; }

namespace {
UISound::Player& GameSlot()
{
    static UISound::Player player;
    return player;
}
int g_gameCount = 0;
std::string& LastGameCue()
{
    static std::string cue;
    return cue;
}
} // namespace

void UISound::SetGameSEPlayer(Player player) { GameSlot() = std::move(player); }

void UISound::PlayGameSE(const std::string& sheet, const std::string& cue)
{
    if (sheet.empty() || cue.empty()) {
        return;
    }
    ++g_gameCount;
    // Recorded before the player runs, so the cue is known even when no player is installed.
    LastGameCue() = cue;
    if (GameSlot()) {
        GameSlot()(sheet, cue);
    }
}

int UISound::GameSEPlayCount() { return g_gameCount; }
const std::string& UISound::LastGameSECue() { return LastGameCue(); }

} // namespace QX::ZLUI
