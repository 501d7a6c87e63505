#pragma once
// The widgets of the course select and the power shortage dialogs.
//
// Sections:
//   1. UICourseSelectButton: a course with its picture and cost
//   2. UICourseItemSelector: an offered item with its get-more button
//   3. UICourseItemSelect: an item slot
//   4. UIPowerGauge: the power left after a cost, out of the maximum
//
// Each widget is set up by its dialog and reports clicks through callbacks.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "ui/address_sprite.h"
#include "ui/dialog_base.h"
#include "ui/item_icons.h"
#include "ui/localize_text.h"

namespace course_select {
// Opens a dialog of the stack with string arguments (and a title and a
// message label); `closed` runs when it has closed, or at once when the
// stack or the template is missing, so a mode that waits for it never sticks.
void OpenDialogThen(const std::string& name, std::vector<std::string> args, std::function<void()> closed,
                    const std::string& title = {}, const std::string& message = {});
} // namespace course_select

// ---- 1. UICourseSelectButton ----------------------------------------------------------------

class UICourseSelectButton : public engine::Component {
public:
    enum class Mode {
        None = 0,
        Normal = 1,
        End = 2
    };
    using ClickFunc = std::function<void(int id, int index)>;

    engine::Handle<engine::ui::Image> m_Image;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_CostText;
    engine::Handle<engine::SceneObject> m_CursorTop;
    engine::Handle<engine::SceneObject> m_MaskObject;
    QX::ZLDialog::UIDialogBase::ButtonInfo m_ButtonInfo;
    std::string m_CostMessageKey = "UI_OUTGAME_MAIN_RUNSETTING_COURSE_NORMAL_COST";
    int32_t m_TestCost = 2;

    void Setup(int32_t id, int32_t myIndex, const std::string& imageAddress, int32_t cost, ClickFunc clickFunc,
               bool lock);
    void TestSetup() { Setup(1, 0, "", m_TestCost, nullptr, false); }
    void SetSelect(bool on);
    bool IsSelected() const { return m_CursorTop && m_CursorTop->ActiveSelf(); }
    // The click, as the button's per-frame step takes it.
    void Click();

    int32_t Id() const { return m_Id; }
    int32_t Cost() const { return m_Cost; }
    Mode GetMode() const { return m_Mode; }
    const std::string& ImageAddress() const { return m_ImageAddress; }
    bool IsPictureLoaded() const { return m_PictureLoaded; }

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override { ReleaseHandles(); }

private:
    void LoadIconWithExist(const std::string& address);
    void ReleaseHandles() { m_Load.Release(); }

    Mode m_Mode = Mode::None;
    int32_t m_Id = 0;
    int32_t m_MyIndex = 0;
    int32_t m_Cost = 0;
    bool m_Lock = false;
    std::string m_ImageAddress;
    ClickFunc m_ClickFunc;
    QX::ZLUI::AddressSpriteLoad m_Load;
    bool m_PictureLoaded = false;
};

// ---- 2. UICourseItemSelector ------------------------------------------------------------------

class UICourseItemSelector : public engine::Component {
public:
    enum class FromMode {
        Unknown = 0,
        FromCourseSelect = 1,
        FromPowerEmpty = 2
    };
    enum class Mode {
        None = 0,
        Normal = 1,
        WaitClickEnd = 2,
        OnIconClick = 3,
        DisableBuyButton = 4,
        EnableBuyButton = 5,
        End = 6
    };
    using IconClickFunc = std::function<void(int itemId, int index, int setArea)>;
    using BuyClickFunc = std::function<void(int itemId, int index, int buttonType)>;

    engine::Handle<UIGameItemIcon> m_UIGameItemIcon;
    QX::ZLDialog::UIDialogBase::ButtonInfo m_ButtonInfo;
    engine::Handle<engine::SceneObject> m_CheckIconObject;

    void Setup(int itemId, int num, int myIndex, int buttonType, int setArea, FromMode fromMode,
               IconClickFunc iconClickFunc, BuyClickFunc buyClickFunc);
    bool IsDispAdMovieButton() const;
    void OnIconClick();
    void SetBuyButtonVisible(bool on) { m_Mode = on ? Mode::EnableBuyButton : Mode::DisableBuyButton; }
    // The get-more button was pressed (taken by the next Normal step; a
    // disabled button takes no press).
    void ClickBuy() { m_BuyClicked = m_BuyEnabled; }

    void SetNum(int n);
    void SetNumForceBlue(int n);
    int GetNum() const { return m_Num; }
    void SetCheckIcon(bool on);
    bool IsVisibleCheckIcon() const { return m_CheckIconObject && m_CheckIconObject->ActiveSelf(); }
    void SetSelect(bool on);
    void SetGrayMask(bool on);
    void SetTouchable(bool on);
    int ItemId() const { return m_ItemId; }
    int ButtonType() const { return m_ButtonType; }
    int SetArea() const { return m_SetArea; }
    Mode GetMode() const { return m_Mode; }
    void SetMode(Mode mode) { m_Mode = mode; }
    bool IsSelected() const;
    bool IsBuyButtonEnabled() const;
    bool IsGrayed() const;
    // The badge as shown: the count and whether it is blue.
    bool IsNumBlue() const { return m_NumBlue; }

protected:
    void OnUpdate() override;

private:
    FromMode m_FromMode = FromMode::Unknown;
    Mode m_Mode = Mode::None;
    int m_ItemId = 0;
    int m_Num = 0;
    int m_MyIndex = 0;
    int m_ButtonType = 0;
    int m_SetArea = 0;
    IconClickFunc m_IconClickFunc;
    BuyClickFunc m_BuyClickFunc;
    bool m_BuyClicked = false;
    bool m_NumBlue = false;
    bool m_BuyEnabled = true;
    void ApplyBuyButton(bool on);
};

// ---- 3. UICourseItemSelect ----------------------------------------------------------------------

class UICourseItemSelect : public engine::Component {
public:
    engine::Handle<UIGameItemIcon> m_UIGameItemIcon;

    void Setup(int itemId, int myIndex, std::function<void(int, int)> clickFunc);
    int ItemId() const { return m_ItemId; }
    int MyIndex() const { return m_MyIndex; }
    bool IsIconShown() const;
    // A click on the slot's icon.
    void Click();

private:
    int m_ItemId = -1;
    int m_MyIndex = -1;
    std::function<void(int, int)> m_ClickFunc;
};

// ---- 4. UIPowerGauge ----------------------------------------------------------------------------

class UIPowerGauge : public engine::Component {
public:
    engine::Handle<engine::ui::RectTransform> m_BackRectTransform;
    engine::Handle<engine::ui::RectTransform> m_BarRectTransform;
    engine::Handle<engine::ui::Image> m_BarImage;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_Text;
    engine::Color m_BarColorNormal{1.0f, 0.85f, 0.0f, 1.0f};
    engine::Color m_BarColorOver{1.0f, 0.1f, 0.1f, 1.0f};
    std::string m_NormalMessageKey = "UI_OUTGAME_MAIN_RUNSETTING_BEFORE_POWER_BAR";
    std::string m_EmptyMessageKey = "UI_OUTGAME_MAIN_RUNSETTING_BEFORE_POWER_BAR_WARNING";
    float m_Rate = 1.0f;
    std::string m_MessageKey;
    int32_t m_TestNow = 12;
    int32_t m_TestMax = 12;
    int32_t m_TestCost = 2;

    void Setup(int32_t now, int32_t max, int32_t cost);
    void TestSetup() { Setup(m_TestNow, m_TestMax, m_TestCost); }
    // The text's arguments of the last set-up: [left, max].
    const std::vector<std::string>& TextArgs() const { return m_TextArgs; }
    bool IsBarShown() const;
    bool IsOverColor() const { return m_Over; }

private:
    std::vector<std::string> m_TextArgs;
    bool m_Over = false;
};
