#pragma once
// The course select dialog: a course, up to two items to take along, and
// the power check before a run.
//
// Deciding with enough power (power equal to the cost passes) closes the
// dialog with Yes and hands the course id and the two slot item ids (-1 for
// an empty slot) to the caller's setting callback, in the frame of the
// decision. With too little power the power shortage dialog opens and this
// dialog stays with its choices. Nothing is charged here: the run charges
// the power and the items when it ends.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "run_entry/ui_course_select_widgets.h"
#include "ui/dialog_standard.h"

class UIDialogCourseSelect : public QX::ZLDialog::UIDialogNormalYN {
public:
    enum class SelectMode {
        None = 0,
        Normal = 1,
        AdMovie = 2,
        SendAdMovieCount = 3,
        End = 4
    };
    struct DialogParamsExtra {
        std::vector<int32_t> m_CourseIdTable;
        std::function<void(int32_t courseId, std::vector<int32_t> itemIds)> m_SettingFunc;
    };

    // ---- set on the template -------------------------------------------------------------
    std::vector<engine::Handle<UICourseSelectButton>> m_UICourseSelectButtonTbl;
    std::array<engine::Handle<UIPowerGauge>, 2> m_UIPowerGaugeTbl;
    engine::Handle<engine::SceneObject> m_CourseItemSelectorTop;
    std::string m_CourseItemSelectorShopTemplate = "UICourseItemSelectorShop";
    std::string m_CourseItemSelectorCrystalShopTemplate = "CourseItemSelectorCrystalShop";
    std::string m_CourseItemSelectorPlayMovieTemplate = "UICourseItemSelectorPlayMovie";
    // The distance between neighbouring selectors' centres in their row.
    float m_CourseItemSelectorSpacing = 180.0f;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_ItemName;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_ItemDescpription;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_CourseDescpription;
    std::string m_ItemNameNothingMessageKey = "UI_OUTGAME_MAIN_RUNSETTING_ITEM_SELECT";
    std::array<engine::Handle<UICourseItemSelect>, 2> m_UICourseItemSelectTbl;
    engine::Handle<engine::SceneObject> m_PowerEmptyTextTop;
    // The decide button's two pictures: power enough, power short.
    engine::Handle<engine::SceneObject> m_DecideEnableImage;
    engine::Handle<engine::SceneObject> m_DecideDisableImage;

    // ---- operations ---------------------------------------------------------------------
    void SetParamsExtra(std::shared_ptr<DialogParamsExtra> extra);
    void Show() override;

    int32_t m_NowPower() const;
    int32_t m_MaxPower() const;
    static int GetIndexFromSetArea(int area) { return area == 2 ? 1 : 0; }
    int SearchCourseItemSelectFromItemId(int itemId) const;
    bool IsCourseLock(int32_t) const { return false; }
    std::string GetCourseAddress(int32_t courseId) const;
    static int GetLocation(int itemId);
    bool IsEndAdMovie() const { return m_AdMovieShown; }
    bool CanGetItemFromAdMovie() const { return m_AdMovieResult; }
    void PlayClickSE() {}
    bool CheckPower() const;

    // What the course buttons, selectors and slots do when clicked.
    void OnCourseClick(int32_t id, int32_t index);
    void OnIconClick(int itemId, int index, int setArea);
    void CallBuyDialogs(int itemId, int index, int buttonType);
    void UnsetSelectItem(int area);
    // The dialog's own buttons, taken by its next per-frame step in Normal.
    void PressDecide() { m_DecidePressed = true; }
    void PressCancel() { m_CancelPressed = true; }

    SelectMode GetSelectMode() const { return m_SelectMode; }
    int SelectCourseIndex() const { return m_SelectCourseIndex; }
    int32_t SelectedCourseId() const;
    const std::vector<int32_t>& CourseIds() const { return m_CourseIdTbl; }
    std::array<int32_t, 2> SelectItemIds() const { return m_SelectItemIdTbl; }
    int SelectItemIndex() const { return m_SelectItemIndex; }
    const std::vector<engine::Handle<UICourseItemSelector>>& Selectors() const { return m_UICourseItemSelectorList; }
    UICourseItemSelector* Selector(int index) const;
    bool IsPowerEmptyTextShown() const { return m_PowerEmptyTextTop && m_PowerEmptyTextTop->ActiveSelf(); }

protected:
    void OnCreate() override;
    void FirstUpdateSelect() override;
    void UpdateSelect() override;

private:
    void Setup();
    void Refresh();
    void UpdateCourseSelectButton();
    void SetPowerGauge();
    void SetSelectorButtons();
    void ClearSelectItem();
    void UpdateItemText();
    void SetSelectItem(int itemId, int area);
    void CallPowerEmpty();
    void AfterItemGet();

    std::vector<int32_t> m_CourseIdTbl;
    int m_SelectCourseIndex = 0;
    std::vector<engine::Handle<UICourseItemSelector>> m_UICourseItemSelectorList;
    std::vector<int32_t> m_SelectItemTbl;
    std::vector<uint8_t> m_SelectItemSetAreaTbl;
    int m_SelectItemIndex = -1;
    std::array<int32_t, 2> m_SelectItemIdTbl{-1, -1};
    int m_AdMovieIndex = -1;
    int m_AdMovieItemId = -1;
    int m_AdMovieGetItemNum = -1;
    bool m_AdMovieShown = false;
    bool m_AdMovieResult = false;
    SelectMode m_SelectMode = SelectMode::None;
    std::shared_ptr<DialogParamsExtra> m_DialogParamsExtra;
    std::array<int32_t, 2> m_CoursePowerTbl{1, 2};
    bool m_DebugPowerZero = false;
    bool m_DecidePressed = false;
    bool m_CancelPressed = false;
};
