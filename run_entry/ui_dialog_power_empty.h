#pragma once
// The power shortage dialog: the power held, whether it is full and whether
// the chosen run can start, and the three power recovery items: use one
// held, or get more in the pack shop, the crystal shop or by a rewarded
// video, as the item's row says. It closes with its OK button, and only
// while no cloud answer or video is awaited.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "run_entry/ui_course_select_widgets.h"
#include "ui/dialog_standard.h"

class UIDialogPowerEmpty : public QX::ZLDialog::UIDialogNormalOK {
public:
    enum class SelectMode {
        None = 0,
        Normal = 1,
        Sending = 2,
        AdMovie = 3,
        SendAdMovieCount = 4,
        End = 5
    };
    static constexpr int IDX_COST = 0;

    // ---- set on the template -------------------------------------------------------------
    std::array<engine::Handle<UICourseItemSelector>, 3> m_UICourseItemSelectorTable;
    engine::Handle<UIPowerGauge> m_UIPowerGauge;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_TopText;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_BottomText;

    std::array<int32_t, 3> m_ItemIdTable{801001001, 802001001, 803001001};
    std::string m_TopEmptyMessageKey = "UI_OUTGAME_MAIN_POWERCHARGE_NOMAX_TEXT";
    std::string m_TopFullMessageKey = "UI_OUTGAME_MAIN_POWERCHARGE_MAX_TEXT";
    std::string m_BottomEmptyMessageKey = "UI_OUTGAME_MAIN_POWERCHARGE_RUN_NG_TEXT";
    std::string m_BottomOkMessageKey = "UI_OUTGAME_MAIN_POWERCHARGE_RUN_OK_TEXT";

    void SetParams(std::shared_ptr<DialogParams> params) override;
    void Show() override;

    int32_t m_NowPower() const;
    int32_t m_MaxPower() const;
    static int GetGameItemNum(int itemId);
    static int GetLocation(int itemId);
    static int GetRecoverPower(int itemId);
    bool IsEndAdMovie() const { return m_AdMovieShown; }
    bool CanGetItemFromAdMovie() const { return m_AdMovieResult; }

    // The slots' actions (their icon and get-more clicks call these).
    void UseItem(int itemId, int index, int setArea);
    void CallBuyDialogs(int itemId, int index, int buttonType);
    // The OK button, taken by the next per-frame step in Normal.
    void PressOK() { m_OkPressed = true; }

    int32_t Cost() const { return m_Cost; }
    SelectMode GetSelectMode() const { return m_SelectMode; }
    int SelectItemIndex() const { return m_SelectItemIndex; }
    UICourseItemSelector* Slot(int i) const { return m_UICourseItemSelectorTable[static_cast<size_t>(i)].Get(); }
    QX::ZLUI::TouchButton* OkButton() const { return m_ButtonInfoOK.m_TouchButton.Get(); }

protected:
    void OnCreate() override;
    void FirstUpdateSelect() override;
    void UpdateSelect() override;
    void ProcSelectDecide() override {}

private:
    void Init();
    void UpdateTexts();
    void RefreshAfterUse(int index, int itemId);
    void AfterItemGet();

    int32_t m_Cost = 0;
    int m_SelectItemIndex = -1;
    int m_AdMovieIndex = -1;
    int m_AdMovieItemId = -1;
    int m_AdMovieGetItemNum = -1;
    bool m_AdMovieShown = false;
    bool m_AdMovieResult = false;
    SelectMode m_SelectMode = SelectMode::None;
    bool m_OkPressed = false;
};
