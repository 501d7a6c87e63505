/*
 * Keeps input in two static states: the injector's setters write the queued one, and Sample turns
 * it into the current one that the Input queries read. Presses and releases come from comparing
 * the two, so a button pressed and released between two samples goes unseen. Touches and scroll
 * are used up by a sample, while mouse position, buttons and keys stay queued as last set. The
 * screen values are separate, and their setters act at once.
 */
#include "platform/engine/input.h"

#include <algorithm>
#include <array>
#include <map>

namespace engine {
namespace {

constexpr size_t kMaxTouches = 10;
constexpr int kButtons = 3;

struct InputState {
    std::vector<Touch> touches;
    std::array<bool, kButtons> held{};
    std::array<bool, kButtons> down{};
    std::array<bool, kButtons> up{};
    Vector3 mouse;
    Vector2 scroll;
    std::map<KeyCode, bool> keys;
    std::map<KeyCode, bool> keysDown;
    std::map<KeyCode, bool> keysUp;
    bool multiTouch = true;
};

struct Pending {
    std::vector<Touch> touches;
    std::array<bool, kButtons> held{};
    Vector2 mouse;
    Vector2 scroll;
    std::map<KeyCode, bool> keys;
};

InputState& Current()
{
    static InputState s;
    return s;
}

Pending& Queued()
{
    static Pending p;
    return p;
}

struct ScreenState {
    int width = 1920;
    int height = 1080;
    Rect safe{0, 0, 1920, 1080};
    float dpi = 326.0f;
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
};

ScreenState& ScreenNow()
{
    static ScreenState s;
    return s;
}

// Uses find so that a query adds no entry; a key never set reads as false.
bool Flag(const std::map<KeyCode, bool>& m, KeyCode k)
{
    auto it = m.find(k);
    return it != m.end() && it->second;
}

} // namespace

int Input::TouchCount() { return static_cast<int>(Current().touches.size()); }
Touch Input::GetTouch(int index)
{
    const auto& t = Current().touches;
    // An index out of range gives a default Touch, whose phase is Began, so it can't be told from
    // a real touch by its phase.
    return index >= 0 && index < static_cast<int>(t.size()) ? t[static_cast<size_t>(index)] : Touch{};
}
const std::vector<Touch>& Input::Touches() { return Current().touches; }
bool Input::MultiTouchEnabled() { return Current().multiTouch; }
void Input::SetMultiTouchEnabled(bool enabled) { Current().multiTouch = enabled; }

bool Input::GetMouseButton(int b) { return b >= 0 && b < kButtons && Current().held[static_cast<size_t>(b)]; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < kButtons && Current().down[static_cast<size_t>(b)]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < kButtons && Current().up[static_cast<size_t>(b)]; }
Vector3 Input::MousePosition() { return Current().mouse; }
Vector2 Input::MouseScrollDelta() { return Current().scroll; }

bool Input::GetKey(KeyCode key) { return Flag(Current().keys, key); }
bool Input::GetKeyDown(KeyCode key) { return Flag(Current().keysDown, key); }
bool Input::GetKeyUp(KeyCode key) { return Flag(Current().keysUp, key); }
bool Input::AnyKeyDown()
{
    const auto& s = Current();
    // The map also holds false entries for keys that did not change, so its values must be looked
    // at, not just its size.
    return std::any_of(s.keysDown.begin(), s.keysDown.end(), [](const auto& kv) { return kv.second; }) ||
        std::any_of(s.down.begin(), s.down.end(), [](bool b) { return b; });
}

namespace {
// Held outside InputState, so InputInjector::Reset leaves the query installed.
Input::PointerOverUiQuery g_pointerOverUi = nullptr;
}

bool Input::IsPointerOverUi(Vector2 screenPosition) { return g_pointerOverUi && g_pointerOverUi(screenPosition); }
void Input::SetPointerOverUiQuery(PointerOverUiQuery query) { g_pointerOverUi = query; }

void InputInjector::SetTouches(std::vector<Touch> touches) { Queued().touches = std::move(touches); }
void InputInjector::SetMousePosition(Vector2 position) { Queued().mouse = position; }
void InputInjector::SetMouseButton(int button, bool held)
{
    if (button >= 0 && button < kButtons) {
        Queued().held[static_cast<size_t>(button)] = held;
    }
}
void InputInjector::AddMouseScroll(Vector2 delta)
{
    Vector2& queued = Queued().scroll;
    queued = {queued.x + delta.x, queued.y + delta.y};
}
void InputInjector::SetKey(KeyCode key, bool held) { Queued().keys[key] = held; }

void InputInjector::Reset()
{
    // Also turns multi-touch back on. A button held before the reset gives no release afterwards,
    // since both states forget it.
    Current() = InputState{};
    Queued() = Pending{};
}

void InputInjector::Sample()
{
    InputState& s = Current();
    Pending& p = Queued();
    s.touches = std::move(p.touches);
    // A moved-from vector has no promised content; clearing it makes sure that touches are not
    // reported again in the next frame.
    p.touches.clear();
    if (s.touches.size() > kMaxTouches) {
        s.touches.resize(kMaxTouches);
    }
    // A device with multi-touch off reports one finger only.
    if (!s.multiTouch && s.touches.size() > 1) {
        s.touches.resize(1);
    }
    for (size_t b = 0; b < kButtons; ++b) {
        // Both edges are taken before `held` is overwritten. Queued true over false gives `down`
        // for one sample; at the next, true over true gives neither edge.
        s.down[b] = p.held[b] && !s.held[b];
        s.up[b] = !p.held[b] && s.held[b];
        s.held[b] = p.held[b];
    }
    s.mouse = {p.mouse.x, p.mouse.y, 0.0f};
    s.scroll = p.scroll;
    // Zeroed because scroll is a per-frame amount; the mouse position is not cleared and carries
    // over.
    p.scroll = {};
    s.keysDown.clear();
    s.keysUp.clear();
    // Queued keys are never removed here, so a key that stays down is visited in each sample:
    // `was` is true by then and keysDown becomes false.
    for (const auto& [key, held] : p.keys) {
        const bool was = Flag(s.keys, key);
        s.keysDown[key] = held && !was;
        s.keysUp[key] = !held && was;
        s.keys[key] = held;
    }
}

int Screen::Width() { return ScreenNow().width; }
int Screen::Height() { return ScreenNow().height; }
Rect Screen::SafeArea() { return ScreenNow().safe; }
float Screen::Dpi() { return ScreenNow().dpi; }
ScreenOrientation Screen::Orientation() { return ScreenNow().orientation; }

void Screen::SetResolution(int width, int height)
{
    ScreenNow().width = width;
    ScreenNow().height = height;
    // Replaces any safe area set earlier, so SetSafeArea has to come after SetResolution to last.
    ScreenNow().safe = Rect{0, 0, static_cast<float>(width), static_cast<float>(height)};
}
void Screen::SetSafeArea(Rect area) { ScreenNow().safe = area; }
void Screen::SetDpi(float dpi) { ScreenNow().dpi = dpi; }
void Screen::SetOrientation(ScreenOrientation o) { ScreenNow().orientation = o; }
void Screen::Reset() { ScreenNow() = ScreenState{}; }

} // namespace engine
