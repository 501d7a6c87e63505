#include "platform/ui/graphic.h"

namespace engine::ui {
namespace {

std::vector<Graphic*>& List()
{
    static std::vector<Graphic*> list;
    return list;
}

uint64_t g_hitStamp = 0;

} // namespace

namespace graphics {
const std::vector<Graphic*>& All() { return List(); }
uint64_t HitStamp() { return g_hitStamp; }
void RaiseHitStamp() { ++g_hitStamp; }
} // namespace graphics

Graphic::Graphic()
    : m_listIndex(List().size())
{
    List().push_back(this);
    graphics::RaiseHitStamp();
}

Graphic::~Graphic()
{
    // Out of the list in constant time: the last one takes this one's place.
    std::vector<Graphic*>& list = List();
    Graphic* last = list.back();
    list[m_listIndex] = last;
    last->m_listIndex = m_listIndex;
    list.pop_back();
    graphics::RaiseHitStamp();
}

} // namespace engine::ui
