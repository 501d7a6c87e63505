#pragma once
// The banner carousel of the home screen: one banner wide, snapping page by
// page, advancing by itself every few seconds (scaled time), following a
// horizontal drag, wrapping round in both directions, with a row of page
// markers. Only banners whose show window holds the server time are kept;
// one or two banners are copied so that a previous, a current and a next
// page always exist.
//
//   UISnapBannerController  the carousel (on the masked window's object; it
//                           takes the drags over its banners)
//   UISnapBannerButton      the content of one banner: a picture by address
//                           and an optional text
//   UIBannerMarkerIcon      one page marker
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_transform.h"
#include "ui/address_sprite.h"
#include "ui/localize_text.h"
#include "ui/touch_button.h"

namespace QX::ZLUI {

class UIBannerMarkerIcon : public engine::Component {
public:
    engine::Handle<engine::ui::Image> m_Image;
    std::string m_SelectSprite;
    engine::Color m_SelectColor{1.0f, 1.0f, 1.0f, 1.0f};
    std::string m_UnselectSprite;
    engine::Color m_UnselectColor{0.5f, 0.5f, 0.5f, 1.0f};
    int m_MyIndex = -1;

    void Setup(int index, bool sw);
    void SetIcon(bool sw);
    const std::string& GetSprite(bool sw) const { return sw ? m_SelectSprite : m_UnselectSprite; }
    engine::Color GetColor(bool sw) const { return sw ? m_SelectColor : m_UnselectColor; }
    bool IsSelected() const { return m_IsSelected; }

private:
    bool m_IsSelected = false;
};

class UISnapBannerButton : public engine::Component {
public:
    engine::Handle<engine::ui::Image> m_Image;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_Text;
    int m_MyIndex = -1;

    void Setup(int index) { m_MyIndex = index; }
    void SetText(const std::string& label, std::vector<std::string> args);
    // Loads the picture of a content address; on failure the image stays as
    // it was.
    void LoadSprite(const std::string& address);
    void SetSprite(const std::string& sprite);
    engine::ui::Image* GetImage() const { return m_Image.Get(); }

protected:
    void OnDestroy() override { m_Load.Release(); }
    virtual void NothingSprite(const std::string& address) { (void)address; }

    AddressSpriteLoad m_Load;
};

class UISnapBannerController : public engine::Component,
                               public engine::ui::IBeginDragHandler,
                               public engine::ui::IDragHandler,
                               public engine::ui::IEndDragHandler {
public:
    using BannerFunc = std::function<void(int index, engine::SceneObject* banner)>;

    struct Info {
        // The banner's template; its root carries a TouchButton and a
        // RectTransform.
        std::string m_Template;
        BannerFunc m_CreateFunc;
        BannerFunc m_OnClickFunc;
        engine::Handle<engine::SceneObject> m_Object;
        engine::Handle<engine::ui::RectTransform> m_RectTrans;
        engine::Handle<TouchButton> m_TouchButton;
        // The show window in unix seconds; both ends count.
        int64_t m_ShowStartTime = 1635692400;
        int64_t m_ShowEndTime = 2145812399;

        explicit Info(std::string templateName)
            : m_Template(std::move(templateName))
        {
        }
        // A copy of the template, the functions and the window, without the
        // created object.
        Info(const Info& source)
            : m_Template(source.m_Template)
            , m_CreateFunc(source.m_CreateFunc)
            , m_OnClickFunc(source.m_OnClickFunc)
            , m_ShowStartTime(source.m_ShowStartTime)
            , m_ShowEndTime(source.m_ShowEndTime)
        {
        }
        Info& operator=(const Info&) = default;
    };

    enum class Mode {
        None = 0,
        Normal = 1,
        MovePrev = 2,
        MoveNext = 3,
        Drag = 4,
        Return = 5,
        End = 6
    };
    enum class FewBannerMode {
        Normal = 0,
        Only1 = 1,
        Only2 = 2
    };

    static constexpr int32_t AnimHashStateClick = engine::Animator::StringToHash("Click");

    engine::Handle<engine::ui::Canvas> m_Canvas;
    engine::Handle<engine::SceneObject> m_ContentObject;
    engine::Handle<engine::SceneObject> m_MaskObject;
    engine::Handle<engine::SceneObject> m_MarkerObject;
    // The template of one marker; it carries a UIBannerMarkerIcon.
    std::string m_MarkerTemplate;
    float m_DragThresholdRate = 0.25f;
    float m_DragLimitWidthRate = 0.9f;
    float m_ScrollSpeedSec = 0.5f;
    float m_ScrollReturnSpeedSec = 0.2f;
    float m_AutoNextSec = 4.0f;

    // Builds the carousel from the banners in their window at the server
    // time. Nothing happens for a null or empty list or a negative index.
    void Setup(const std::vector<Info>* list, std::function<void(int)> changeSelectFunc, int firstSelectIndex,
               engine::ui::Canvas* canvas);
    // Start a page move when idle (Normal); false otherwise.
    bool RequestNext();
    bool RequestPrev();
    void NextTest() { RequestNext(); }
    void PrevTest() { RequestPrev(); }

    engine::ui::Canvas* Canvas();
    engine::ui::RectTransform* CanvasRectTrans();

    Mode GetMode() const { return m_Mode; }
    FewBannerMode GetFewBannerMode() const { return fewBannerMode; }
    int SelectIndex() const { return m_SelectIndex; }
    int ContentIndex() const { return m_ContentIndex; }
    float Timer() const { return m_Timer; }
    engine::Vector2 ContentSize() const { return m_ContentSize; }
    const std::vector<Info>& BannerList() const { return m_BannerList; }
    const std::vector<engine::Handle<UIBannerMarkerIcon>>& MarkerIconList() const { return m_MarkerIconList; }
    engine::Vector2 ContentPosition() const;

    // The banners of `list` in their window at `now`, copied up to three
    // (one banner) or four (two banners); `mode` tells which.
    static std::vector<Info> CreateBannerList(const std::vector<Info>& list, int64_t now, FewBannerMode& mode);

    void OnBeginDrag(const engine::ui::PointerEventData& data) override;
    void OnDrag(const engine::ui::PointerEventData& data) override;
    void OnEndDrag(const engine::ui::PointerEventData& data) override;

protected:
    void OnUpdate() override;

private:
    int NextIndex(int index) const;
    int PrevIndex(int index) const;
    void CreateBanner(int index, float x);
    void OnClickBanner(int index);
    void ProcNext();
    void ProcPrev();
    void UpdateMarkers();
    void ClearBanners();
    void SetContentPosition(engine::Vector2 position);
    engine::Vector2 TouchPosInCanvas();

    std::vector<engine::Handle<UIBannerMarkerIcon>> m_MarkerIconList;
    std::vector<Info> m_BannerList;
    engine::Handle<engine::ui::RectTransform> m_OneRectTrans;
    engine::Handle<engine::ui::RectTransform> m_ContentRectTrans;
    engine::Handle<engine::ui::RectTransform> m_MaskRectTrans;
    engine::Vector2 m_ContentSize;
    int m_SelectIndex = 0;
    int m_ContentIndex = 0;
    float m_SelectPosX = 0.0f;
    float m_AutoScrollSpeed = 0.0f;
    float m_AutoReturnScrollSpeed = 0.0f;
    engine::Vector2 m_AutoSrcPos;
    engine::Vector2 m_AutoDstPos;
    float m_Timer = 0.0f;
    engine::Vector2 m_BeginDragPos;
    engine::Vector2 m_BeginDragScrollPos;
    engine::Handle<engine::ui::RectTransform> m_CanvasRectTrans;
    std::function<void(int)> m_ChangeSelectFunc;
    Mode m_Mode = Mode::None;
    FewBannerMode fewBannerMode = FewBannerMode::Normal;
};

} // namespace QX::ZLUI
