#pragma once
// Touches, mouse and keys, and the screen, as the game reads them.
//
// Headless, input is injected: whatever is queued before a frame becomes the
// state read during that frame (the engine samples it in its input step).
// A frame with nothing queued has no touches, no mouse buttons held unless a
// button was pressed and not released, no wheel movement, and the keys held
// as last set.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/math.h"

namespace engine {

enum class TouchPhase {
    Began,
    Moved,
    Stationary,
    Ended,
    Canceled
};

struct Touch {
    int fingerId = 0;
    Vector2 position;      // pixels, origin bottom-left, y up
    Vector2 deltaPosition; // pixels moved since the last frame
    TouchPhase phase = TouchPhase::Began;
    float deltaTime = 0.0f;
    int tapCount = 1;
};

// A rectangle in pixels (or other units where said), origin bottom-left.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    constexpr bool operator==(const Rect&) const = default;
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

enum class KeyCode {
    None,
    Escape,
    Space,
    Return,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    A,
    D,
    S,
    W,
    Backspace,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    RightCurlyBracket
};

class Input {
public:
    // Touches of this frame, at most 10, in the order injected. With
    // multi-touch off only the first of them is reported.
    static int TouchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& Touches();
    // On by default (and after InputInjector::Reset); takes effect from the
    // next frame's input step.
    static bool MultiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);

    // Mouse buttons 0 (left), 1 (right), 2 (middle).
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector3 MousePosition();
    // How far the scroll wheel turned during this frame: y the ordinary
    // wheel (positive away from the user), x a sideways one; zero when it
    // did not turn.
    static Vector2 MouseScrollDelta();

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool AnyKeyDown();

    // Whether a UI element that takes pointer hits lies under a screen point.
    // The UI layer installs the query; without one (no event system) the
    // answer is false.
    using PointerOverUiQuery = bool (*)(Vector2 screenPosition);
    static bool IsPointerOverUi(Vector2 screenPosition);
    static void SetPointerOverUiQuery(PointerOverUiQuery query);
};

// Headless input: queue what the next frame reads.
class InputInjector {
public:
    // The touches of the next frame (replacing any queued before).
    static void SetTouches(std::vector<Touch> touches);
    static void SetMousePosition(Vector2 position);
    static void SetMouseButton(int button, bool held);
    // Turns the wheel during the next frame; turns queued before the same
    // frame add up.
    static void AddMouseScroll(Vector2 delta);
    static void SetKey(KeyCode key, bool held);
    // Forgets everything queued and held (tests, a new engine).
    static void Reset();
    // The engine's input step: makes the queued state current.
    static void Sample();
};

// The device screen. Headless defaults: 1920 x 1080, safe area the full screen.
enum class ScreenOrientation {
    LandscapeLeft,
    LandscapeRight,
    Portrait,
    PortraitUpsideDown
};

class Screen {
public:
    static int Width();
    static int Height();
    // The area not covered by notches and rounded corners, in pixels.
    static Rect SafeArea();
    static float Dpi();
    static ScreenOrientation Orientation();

    // Headless: the device's screen. Setting the resolution resets the safe
    // area to the full screen.
    static void SetResolution(int width, int height);
    static void SetSafeArea(Rect area);
    static void SetDpi(float dpi);
    static void SetOrientation(ScreenOrientation orientation);
    static void Reset();
};

} // namespace engine
