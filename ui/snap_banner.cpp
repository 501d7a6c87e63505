/*
 * Runs a looping banner carousel with only the pages around the current one in place: the content
 * object slides by whole banner widths while banners are created or moved just ahead of it. Setup
 * filters the list, builds three neighbouring pages and the markers, and starts the idle state;
 * after that OnUpdate drives everything through m_Mode. The same m_Timer counts seconds down while
 * idle and runs from 0 to 1 as progress during a move, so mode and timer have to change together.
 * Two positions are tracked: the selected index wraps round the list, while the content index and
 * its coordinates keep growing or falling without wrapping.
 */
#include "ui/snap_banner.h"

#include <algorithm>
#include <cmath>

#include "core/date_time_utility.h"
#include "core/input_touch_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/time.h"
#include "platform/ui/raycast.h"

namespace QX::ZLUI {

// ---- UIBannerMarkerIcon -------------------------------------------------------------------

void UIBannerMarkerIcon::Setup(int index, bool sw)
{
    m_MyIndex = index;
    SetIcon(sw);
}

void UIBannerMarkerIcon::SetIcon(bool sw)
{
    // The state is recorded even without an image, so IsSelected stays right for a marker that
    // draws nothing.
    m_IsSelected = sw;
    if (m_Image) {
        m_Image->SetSprite(GetSprite(sw));
        m_Image->SetColor(GetColor(sw));
    }
}

// ---- UISnapBannerButton -------------------------------------------------------------------

void UISnapBannerButton::SetText(const std::string& label, std::vector<std::string> args)
{
    if (m_Text) {
        m_Text->SetLabel(label, std::move(args));
        // The text object is switched on only here; a banner that sets no text leaves it as the
        // template has it.
        m_Text->GetSceneObject().SetActive(true);
    }
}

void UISnapBannerButton::LoadSprite(const std::string& address)
{
    // The image handle is tested again inside the callback, because the image may be gone by the
    // time the load reports. That case goes to NothingSprite just like a failed load, and the
    // image object is activated only once it has its picture.
    m_Load.Start(*this, address, [this, address](bool ok) {
        if (!ok || !m_Image) {
            NothingSprite(address);
            return;
        }
        SetSprite(address);
        m_Image->GetSceneObject().SetActive(true);
    });
}

void UISnapBannerButton::SetSprite(const std::string& sprite)
{
    if (m_Image) {
        m_Image->SetSprite(sprite);
    }
}

// ---- UISnapBannerController ---------------------------------------------------------------

std::vector<UISnapBannerController::Info> UISnapBannerController::CreateBannerList(const std::vector<Info>& list,
                                                                                   int64_t now, FewBannerMode& mode)
{
    std::vector<Info> out;
    for (const Info& info : list) {
        if (info.m_ShowStartTime <= now && now <= info.m_ShowEndTime) {
            out.push_back(info);
        }
    }
    if (out.size() == 1) {
        mode = FewBannerMode::Only1;
        // A lone banner A becomes A, A, A, and a pair A, B becomes A, B, A, B. Previous, current
        // and next then have three different indexes, which CreateBanner needs because each entry
        // owns a single object. The Info copy constructor leaves the object handles out, so each
        // copy gets an object of its own.
        out.push_back(out[0]);
        out.push_back(out[0]);
    } else if (out.size() == 2) {
        mode = FewBannerMode::Only2;
        out.push_back(out[0]);
        out.push_back(out[1]);
    } else {
        mode = FewBannerMode::Normal;
    }
    return out;
}

engine::ui::Canvas* UISnapBannerController::Canvas()
{
    if (!m_Canvas) {
        // The outermost canvas above the carousel converts the touches.
        for (engine::SceneObject* o = &GetSceneObject(); o != nullptr; o = o->ParentObject()) {
            if (auto* c = o->GetComponent<engine::ui::Canvas>()) {
                // The loop goes on after a match, so a canvas found further up replaces the nearer
                // one.
                m_Canvas = c;
            }
        }
    }
    return m_Canvas.Get();
}

engine::ui::RectTransform* UISnapBannerController::CanvasRectTrans()
{
    if (!m_CanvasRectTrans && Canvas() != nullptr) {
        // The result is cached, which is why Setup resets it when it is given another canvas.
        m_CanvasRectTrans = &engine::ui::RectTransform::Of(Canvas()->GetSceneObject());
    }
    return m_CanvasRectTrans.Get();
}

int UISnapBannerController::NextIndex(int index) const
{
    // The index wraps at the end: with 3 banners, 2 is followed by 0, and PrevIndex takes 0 back
    // to 2.
    return index + 1 >= static_cast<int>(m_BannerList.size()) ? 0 : index + 1;
}

int UISnapBannerController::PrevIndex(int index) const
{
    return index - 1 < 0 ? static_cast<int>(m_BannerList.size()) - 1 : index - 1;
}

engine::Vector2 UISnapBannerController::ContentPosition() const
{
    return m_ContentRectTrans ? m_ContentRectTrans->AnchoredPosition() : engine::Vector2{};
}

void UISnapBannerController::SetContentPosition(engine::Vector2 position)
{
    if (m_ContentRectTrans) {
        m_ContentRectTrans->SetAnchoredPosition(position);
    }
}

// Removes all children of the content and marker objects, including any that were not made here.
// The entries of m_BannerList are not touched, so the caller must have replaced or emptied the
// list.
void UISnapBannerController::ClearBanners()
{
    if (m_ContentObject) {
        for (engine::Transform* child : m_ContentObject->GetTransform().Children()) {
            engine::Destroy(&child->GetSceneObject());
        }
    }
    if (m_MarkerObject) {
        for (engine::Transform* child : m_MarkerObject->GetTransform().Children()) {
            engine::Destroy(&child->GetSceneObject());
        }
    }
    m_MarkerIconList.clear();
}

void UISnapBannerController::Setup(const std::vector<Info>* list, std::function<void(int)> changeSelectFunc,
                                   int firstSelectIndex, engine::ui::Canvas* canvas)
{
    // These arguments leave an existing carousel running unchanged, unlike a list whose banners
    // are all outside their window, which stops it below.
    if (list == nullptr || list->empty() || firstSelectIndex < 0) {
        return;
    }
    FewBannerMode few = FewBannerMode::Normal;
    m_BannerList = CreateBannerList(*list, QX::ZLUtil::DateTimeUtility::GetServerTimeToUnixTime(), few);
    fewBannerMode = few;
    // firstSelectIndex counts in the filtered and copied list, not in the caller's. With banner 0
    // outside its window, index 0 means the caller's banner 1; with a single banner left, indexes
    // 0 to 2 are accepted.
    if (m_BannerList.empty() || firstSelectIndex >= static_cast<int>(m_BannerList.size())) {
        // Nothing is in its window: the old banners (whose click listeners
        // name indexes of the old list) go, and the carousel stops, so no
        // step, drag or click reads the empty list.
        m_BannerList.clear();
        ClearBanners();
        m_Mode = Mode::None;
        return;
    }
    // CreateBanner instantiates only where m_Object is empty and otherwise just moves the object,
    // so every entry has to start without handles.
    for (Info& info : m_BannerList) {
        info.m_Object.Reset();
        info.m_RectTrans.Reset();
        info.m_TouchButton.Reset();
    }
    m_SelectIndex = firstSelectIndex;
    m_ContentIndex = 0;
    m_SelectPosX = 0.0f;
    if (canvas != nullptr) {
        m_Canvas = canvas;
        m_CanvasRectTrans.Reset();
    }
    Canvas();
    m_ChangeSelectFunc = std::move(changeSelectFunc);
    if (m_ChangeSelectFunc) {
        // The listener hears of the first selection before any banner or marker of the new list
        // exists.
        m_ChangeSelectFunc(m_SelectIndex);
    }
    // Speeds are in moves per second, as m_Timer covers a move from 0 to 1: 0.5 seconds gives 2.0
    // and 0.2 seconds gives 5.0. Zero or negative durations fall back to those same speeds instead
    // of dividing by zero.
    m_AutoScrollSpeed = m_ScrollSpeedSec <= 0.0f ? 2.0f : 1.0f / m_ScrollSpeedSec;
    m_AutoReturnScrollSpeed = m_ScrollReturnSpeedSec <= 0.0f ? 5.0f : 1.0f / m_ScrollReturnSpeedSec;

    // The banner size is the first template's: a probe built under an
    // inactive holder runs no hooks and is destroyed at once.
    m_ContentSize = {};
    if (engine::SceneObject* holder = engine::CreateObject("BannerSizeProbe", &GetTransform())) {
        holder->SetActive(false);
        if (engine::SceneObject* probe = engine::Instantiate(m_BannerList[0].m_Template, &holder->GetTransform())) {
            m_ContentSize = engine::ui::RectTransform::Of(*probe).SizeDelta();
        }
        engine::Destroy(holder);
    }
    if (m_MaskObject) {
        m_MaskRectTrans = &engine::ui::RectTransform::Of(*m_MaskObject);
        m_MaskRectTrans->SetSizeDelta(m_ContentSize);
    }
    if (m_ContentObject) {
        m_ContentRectTrans = &engine::ui::RectTransform::Of(*m_ContentObject);
    }
    // This works only after m_ContentRectTrans has been fetched above; without it the call does
    // nothing.
    SetContentPosition({0.0f, 0.0f});
    ClearBanners();

    const float w = m_ContentSize.x;
    // The pages sit one width apart. For a width of 600 the previous, current and next banners go
    // to x -300, 300 and 900.
    CreateBanner(PrevIndex(m_SelectIndex), m_SelectPosX - 0.5f * w);
    CreateBanner(m_SelectIndex, m_SelectPosX + 0.5f * w);
    CreateBanner(NextIndex(m_SelectIndex), m_SelectPosX + 1.5f * w);
    m_OneRectTrans = m_BannerList[static_cast<size_t>(m_SelectIndex)].m_RectTrans;

    m_AutoSrcPos = ContentPosition();
    m_AutoDstPos = m_AutoSrcPos;
    m_Timer = m_AutoNextSec;

    if (m_MarkerObject && !m_MarkerTemplate.empty()) {
        // Markers count the real banners, not the copies made to fill the carousel.
        const int count = fewBannerMode == FewBannerMode::Only1 ? 1
            : fewBannerMode == FewBannerMode::Only2             ? 2
                                                                : static_cast<int>(m_BannerList.size());
        for (int i = 0; i < count; ++i) {
            engine::SceneObject* o = engine::Instantiate(m_MarkerTemplate, &m_MarkerObject->GetTransform());
            auto* marker = o ? o->GetComponent<UIBannerMarkerIcon>() : nullptr;
            if (marker != nullptr) {
                marker->Setup(i, i == m_SelectIndex);
                m_MarkerIconList.emplace_back(marker);
            }
        }
    }
    // Set last, so OnUpdate starts its countdown on a finished carousel.
    m_Mode = Mode::Normal;
}

// Puts the banner of one index at x, creating its object on first use and reusing it afterwards.
// That reuse is what closes the loop: with 3 banners, the one that falls two pages behind is moved
// to the front of the row.
void UISnapBannerController::CreateBanner(int index, float x)
{
    if (index < 0 || static_cast<size_t>(index) >= m_BannerList.size()) {
        return;
    }
    Info& info = m_BannerList[static_cast<size_t>(index)];
    if (!info.m_Object) {
        if (!m_ContentObject) {
            return;
        }
        engine::SceneObject* o = engine::Instantiate(info.m_Template, &m_ContentObject->GetTransform());
        if (o == nullptr) {
            return;
        }
        info.m_Object = o;
        if (info.m_CreateFunc) {
            // The create function runs before the button is looked up and before the banner is
            // placed, so a position it sets on the root is overwritten below.
            info.m_CreateFunc(index, o);
        }
        info.m_TouchButton = o->GetComponent<TouchButton>();
        if (info.m_TouchButton) {
            // The listener holds a handle instead of `this`, so a click that arrives after the
            // controller is gone is dropped.
            engine::Handle<UISnapBannerController> self(this);
            info.m_TouchButton->onClicked.Add([self, index](engine::SceneObject*, const engine::ui::PointerEventData*) {
                if (UISnapBannerController* c = self.Get()) {
                    c->OnClickBanner(index);
                }
            });
        }
        info.m_RectTrans = &engine::ui::RectTransform::Of(*o);
    }
    if (info.m_RectTrans) {
        info.m_RectTrans->SetAnchoredPosition({x, 0.0f});
    }
}

void UISnapBannerController::OnClickBanner(int index)
{
    // A banner of an earlier list may still be clicked in the frame it goes.
    if (index < 0 || static_cast<size_t>(index) >= m_BannerList.size()) {
        return;
    }
    // A click restarts the wait only while idle; in the other modes m_Timer is the progress of a
    // move, and writing seconds into it would end the move at once.
    if (m_Mode == Mode::Normal) {
        m_Timer = m_AutoNextSec;
    }
    const Info& info = m_BannerList[static_cast<size_t>(index)];
    if (info.m_TouchButton && engine::Animator::IsUsable(info.m_TouchButton->Animator())) {
        info.m_TouchButton->Animator()->CrossFade(AnimHashStateClick, 0.0f);
    }
    if (info.m_OnClickFunc) {
        // The function is copied before the call because it may run Setup, which replaces
        // m_BannerList and would destroy the function while it is still running. For the same
        // reason `info` must not be used after the call.
        auto click = info.m_OnClickFunc;
        click(index, info.m_Object.Get());
    }
}

void UISnapBannerController::UpdateMarkers()
{
    if (!m_MarkerObject || m_MarkerTemplate.empty()) {
        return;
    }
    for (size_t i = 0; i < m_MarkerIconList.size(); ++i) {
        UIBannerMarkerIcon* marker = m_MarkerIconList[i].Get();
        if (marker == nullptr) {
            continue;
        }
        bool selected = false;
        switch (fewBannerMode) {
        case FewBannerMode::Only1: selected = true; break;
        // The list is A, B, A, B here, so indexes 0 and 2 light marker 0, and 1 and 3 light marker
        // 1.
        case FewBannerMode::Only2: selected = static_cast<int>(i) == (m_SelectIndex % 2 == 0 ? 0 : 1); break;
        case FewBannerMode::Normal: selected = static_cast<int>(i) == m_SelectIndex; break;
        }
        marker->SetIcon(selected);
    }
}

// Selects the next banner and starts the slide towards it. For example, with width 600, 3 banners,
// selected index 2 and content index 2, the content heads for x -1800, the selection wraps to 0,
// m_SelectPosX becomes 1800 and banner 1 is placed at 2700, ready as the page after.
void UISnapBannerController::ProcNext()
{
    const float w = m_ContentSize.x;
    m_AutoSrcPos = ContentPosition();
    ++m_ContentIndex;
    // The target comes from the page count, not from the current position, so a start in the
    // middle of a drag still ends exactly on a page.
    m_AutoDstPos = {-w * static_cast<float>(m_ContentIndex), m_AutoSrcPos.y};
    m_SelectIndex = NextIndex(m_SelectIndex);
    UpdateMarkers();
    if (m_ChangeSelectFunc) {
        m_ChangeSelectFunc(m_SelectIndex);
    }
    m_SelectPosX += w;
    CreateBanner(NextIndex(m_SelectIndex), m_SelectPosX + 1.5f * w);
    // From here m_Timer is progress, no longer the seconds left to wait.
    m_Timer = 0.0f;
    m_Mode = Mode::MoveNext;
}

void UISnapBannerController::ProcPrev()
{
    const float w = m_ContentSize.x;
    m_AutoSrcPos = ContentPosition();
    --m_ContentIndex;
    m_AutoDstPos = {-w * static_cast<float>(m_ContentIndex), m_AutoSrcPos.y};
    m_SelectIndex = PrevIndex(m_SelectIndex);
    UpdateMarkers();
    if (m_ChangeSelectFunc) {
        m_ChangeSelectFunc(m_SelectIndex);
    }
    m_SelectPosX -= w;
    // Mirrors ProcNext with the new page on the left. From the start position with width 600,
    // m_SelectPosX becomes -600 and the banner before the new selection goes to x -900.
    CreateBanner(PrevIndex(m_SelectIndex), m_SelectPosX - 0.5f * w);
    m_Timer = 0.0f;
    m_Mode = Mode::MovePrev;
}

bool UISnapBannerController::RequestNext()
{
    if (m_Mode != Mode::Normal || m_BannerList.empty()) {
        return false;
    }
    ProcNext();
    return true;
}

bool UISnapBannerController::RequestPrev()
{
    if (m_Mode != Mode::Normal || m_BannerList.empty()) {
        return false;
    }
    ProcPrev();
    return true;
}

void UISnapBannerController::OnUpdate()
{
    if (m_BannerList.empty()) {
        return;
    }
    const float dt = engine::Time::DeltaTime();
    switch (m_Mode) {
    case Mode::Normal:
        m_Timer -= dt;
        // A move begun here gets its first step in the next update.
        if (m_Timer <= 0.0f) {
            ProcNext();
        }
        return;
    case Mode::MovePrev:
    case Mode::MoveNext: m_Timer += dt * m_AutoScrollSpeed; break;
    case Mode::Return: m_Timer += dt * m_AutoReturnScrollSpeed; break;
    // While dragging, OnDrag places the content, so neither the countdown nor a slide advances.
    default: return;
    }
    // The end is set exactly instead of interpolated, so pages do not drift by rounding, and
    // m_Timer turns back into the idle countdown.
    if (m_Timer >= 1.0f) {
        SetContentPosition(m_AutoDstPos);
        m_AutoSrcPos = m_AutoDstPos;
        m_Timer = m_AutoNextSec;
        m_Mode = Mode::Normal;
        return;
    }
    // Progress can start below 0 when a drag began in the middle of a move; the content then waits
    // at the source position until it reaches 0.
    const float t = std::clamp(m_Timer, 0.0f, 1.0f);
    SetContentPosition(m_AutoSrcPos + (m_AutoDstPos - m_AutoSrcPos) * t);
}

engine::Vector2 UISnapBannerController::TouchPosInCanvas()
{
    auto* touch = QX::ZLInput::InputTouchManager::Instance();
    const engine::Vector2 screen = touch ? touch->GetTouchPos() : engine::Vector2{};
    engine::ui::RectTransform* canvas = CanvasRectTrans();
    // Without a canvas the drag is measured in raw screen pixels.
    return canvas ? engine::ui::ScreenPointToLocalPoint(*canvas, screen) : screen;
}

void UISnapBannerController::OnBeginDrag(const engine::ui::PointerEventData&)
{
    // The starting points are recorded in any mode; OnDrag decides whether the drag takes effect.
    m_BeginDragPos = TouchPosInCanvas();
    m_BeginDragScrollPos = ContentPosition();
}

void UISnapBannerController::OnDrag(const engine::ui::PointerEventData&)
{
    if (m_Mode == Mode::Return || m_Mode == Mode::None || m_BannerList.empty()) {
        return;
    }
    const float d = m_BeginDragPos.x - TouchPosInCanvas().x;
    // The position is always worked out from the start of the drag, so skipped events cause no
    // drift. With width 600 and a limit of 0.9 the content follows for less than 540 units either
    // way; beyond that it stays where it last was.
    if (std::fabs(d) < m_ContentSize.x * m_DragLimitWidthRate) {
        m_Mode = Mode::Drag;
        SetContentPosition({m_BeginDragScrollPos.x - d, m_BeginDragScrollPos.y});
    }
}

void UISnapBannerController::OnEndDrag(const engine::ui::PointerEventData& data)
{
    // Only a drag that actually moved the content is finished here; otherwise the running mode
    // carries on.
    if (m_Mode != Mode::Drag || m_BannerList.empty()) {
        return;
    }
    const float w = m_ContentSize.x;
    // Screen pixels against a width in canvas units, as the home screen's
    // unscaled canvas has them.
    const float d = data.pressPosition.x - data.position.x;
    const engine::Vector2 content = ContentPosition();
    // With width 600 and a threshold of 0.25, 150 pixels turn the page and 149 send it back. The
    // width is tested first to keep the division valid.
    if (w > 0.0f && std::fabs(d) / w >= m_DragThresholdRate) {
        if (d > 0.0f) {
            ProcNext();
            // ProcNext has just set the source to the current position and the timer to 0; both
            // are replaced so the slide continues from where the finger let go. Leaving page 0
            // with width 600 and content at x -200, the source is 0, the target -600 and the timer
            // 200 / 600, which is again x -200.
            m_AutoSrcPos = {m_AutoDstPos.x + w, m_AutoDstPos.y};
            m_Timer = (m_AutoSrcPos.x - content.x) / w;
        } else {
            ProcPrev();
            m_AutoSrcPos = {m_AutoDstPos.x - w, m_AutoDstPos.y};
            m_Timer = (content.x - m_AutoSrcPos.x) / w;
        }
        return;
    }
    // Going back keeps the selection and aims at the current page. The y is read from
    // m_AutoSrcPos, so this has to come before the next line overwrites it.
    m_AutoDstPos = {-w * static_cast<float>(m_ContentIndex), m_AutoSrcPos.y};
    m_AutoSrcPos = content;
    m_Timer = w > 0.0f ? std::fabs(m_AutoDstPos.x - content.x) / w : 1.0f;
    m_Mode = Mode::Return;
}

} // namespace QX::ZLUI
