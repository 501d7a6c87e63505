#include "ui/ui_sound.h"

namespace QX::ZLUI {
namespace {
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

} // namespace QX::ZLUI
