// The menu's dialog templates, built by code: "UIDialogMenu",
// "UIDialogMenuSupport", "UIDialogMenuSettings" and
// "UIDialogWebViewInformation". Object names are the entries' own
// ("MenuButtonItem", "SettingsBGMVolumeM", ...), so scripts and tests can
// find them by path.
#include <string>
#include <utility>
#include <vector>

#include "app/ui_dialog_menu.h"
#include "app/ui_dialog_menu_settings.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/form_controls.h"
#include "platform/ui/image.h"
#include "platform/webview/web_view.h"
#include "ui/template_parts.h"
#include "ui/touch_button.h"
#include "ui/ui_templates.h"

namespace {

namespace parts = QX::ZLUI::parts;
using Press = std::shared_ptr<engine::AnimatorController>;
using ButtonInfo = QX::ZLDialog::UIDialogBase::ButtonInfo;

// Builds one labelled button under `root` and returns the handles a dialog needs to read it. The
// label area is 20 units smaller than the button in each dimension, so an entry of {280, 90} gets
// a text of {260, 70}. The same text object goes into the button's own list and into the returned
// info, so both refer to one label.
ButtonInfo MakeEntry(engine::SceneObject& root, const std::string& name, engine::Vector2 at, engine::Vector2 size,
                     const Press& press, const std::string& label)
{
    engine::SceneObject* o = parts::Child(root, name.c_str(), at, size);
    QX::ZLUI::TouchButton* button = parts::MakeButton(*o, press, "ui_button_base");
    auto* text = parts::Text(*o, "Label", {0, 0}, {size.x - 20, size.y - 20});
    text->SetLabel(label);
    button->m_ButtonTexts.emplace_back(text);
    return ButtonInfo{text, button, nullptr};
}

// The entries of the menu: name, kind, label.
struct MenuEntry {
    const char* name;
    UIDialogMenu::Kind kind;
    const char* label;
};
// The order here is the order on screen: the "UIDialogMenu" builder fills a grid of four columns
// from the index. The 14 entries make rows of 4, 4, 4 and 2, so two more still fit. A 17th would
// start a fifth row at y = -260, on top of the close button at y = -300.
constexpr MenuEntry kMenuEntries[] = {
    {"MenuButtonItem", UIDialogMenu::Kind::Item, "UI_OUTGAME_MENU_ITEM_BUTTON"},
    {"MenuButtonSettings", UIDialogMenu::Kind::Settings, "UI_OUTGAME_MENU_SETTING_BUTTON"},
    {"MenuButtonNotice", UIDialogMenu::Kind::Notice, "UI_OUTGAME_MENU_NOTICE_BUTTON"},
    {"MenuButtonRanking", UIDialogMenu::Kind::Ranking, "UI_OUTGAME_MENU_RANKING_BUTTON"},
    {"MenuButtonPlayerName", UIDialogMenu::Kind::PlayrName, "UI_OUTGAME_MENU_PLAYER_NAME_BUTTON"},
    {"MenuButtonHelp", UIDialogMenu::Kind::Help, "UI_OUTGAME_MENU_HELP_BUTTON"},
    {"MenuButtonSupport", UIDialogMenu::Kind::Support, "UI_OUTGAME_MENU_SUPPORT_BUTTON"},
    {"MenuButtonCreateCode", UIDialogMenu::Kind::CreateCode, "UI_OUTGAME_MENU_INHERIT_BUTTON"},
    {"MenuButtonReturnTitle", UIDialogMenu::Kind::ReturnTitle, "UI_OUTGAME_MENU_TITLE_BUTTON"},
    {"MenuButtonGachaRate", UIDialogMenu::Kind::GachaRate, "UI_OUTGAME_MENU_GACHA_RATE_BUTTON"},
    {"MenuButtonPrivacy", UIDialogMenu::Kind::PrivacySettings, "UI_OUTGAME_MENU_PRIVACY_BUTTON"},
    {"MenuButtonEventCheckIn", UIDialogMenu::Kind::EventCheckIn, "UI_OUTGAME_MENU_CHECKIN_BUTTON"},
    {"MenuButtonLoginBonus", UIDialogMenu::Kind::LoginBonus, "UI_OUTGAME_MENU_LOGIN_BONUS_BUTTON"},
    {"MenuButtonInformation", UIDialogMenu::Kind::WebViewInformation, "UI_OUTGAME_MENU_INFORMATION_BUTTON"},
};

struct SupportEntry {
    const char* name;
    UIDialogMenuSupport::Kind kind;
    const char* label;
};
// The order sets the place here too, but in two columns: even indices go left, odd ones right. The
// six entries fill three rows.
constexpr SupportEntry kSupportEntries[] = {
    {"SupportButtonQuestion", UIDialogMenuSupport::Kind::Question, "UI_OUTGAME_SUPPORT_QUESTION_BUTTON"},
    {"SupportButtonTerms", UIDialogMenuSupport::Kind::Terms, "UI_OUTGAME_SUPPORT_TERMS_BUTTON"},
    {"SupportButtonLicense", UIDialogMenuSupport::Kind::License, "UI_OUTGAME_SUPPORT_LICENSE_BUTTON"},
    {"SupportButtonPrivacyPolicy", UIDialogMenuSupport::Kind::PrivacyPolicy, "UI_OUTGAME_SUPPORT_PRIVACY_BUTTON"},
    {"SupportButtonCreateCode", UIDialogMenuSupport::Kind::CreateCode, "UI_OUTGAME_SUPPORT_INHERIT_BUTTON"},
    {"SupportButtonGachaRate", UIDialogMenuSupport::Kind::GachaRate, "UI_OUTGAME_SUPPORT_GACHA_RATE_BUTTON"},
};

// The sub-dialogs the menus open.
const std::vector<std::string>& MenuSubDialogs()
{
    // Built once, on the first call, and handed out by reference. The menu and its support
    // sub-menu both take this one list, so a sub-dialog that either of them opens by name belongs
    // here.
    static const std::vector<std::string> names = {
        "UIDialogMenuItem",           "UIDialogMenuSettings",         "UIDialogMenuSupport",
        "UIDialogMenuGachaRateSmall", "UIDialogTrellNormalOK",        "UIDialogTrellNormalYN",
        "UIDialogEventCheckIn",       "UIDialogLoginBonusY",          "UIDialogWebViewInformation",
        "UIDialogCodeGenerate",       "UIDialogCodeGenerateComplete",
    };
    return names;
}

ButtonInfo Ok(engine::SceneObject& root, const Press& press)
{
    // The menu and the support sub-menu share this button, so a change of its place or label shows
    // in both. Entry grids have to stay above y = -300.
    return MakeEntry(root, "ButtonOK", {0, -300}, {320, 100}, press, "UI_OUTGAME_COMMON_CLOSE_BUTTON");
}

// The settings rows from `firstRow` on (0 the graphics level, 1 to 3 the
// music, effects and voice levels), the reset button and Yes / No.
void BuildSettings(UIDialogMenuSettings& d, engine::SceneObject& root, const Press& press, int firstRow)
{
    using Kind = UIDialogMenuSettings::Kind;
    d.m_TitleMessageText->SetLabel("UI_OUTGAME_SETTING_HEADER");
    const char* rows[] = {"SettingsQuality", "SettingsBGMVolume", "SettingsSEVolume", "SettingsVoiceVolume"};
    const char* quality[] = {"Low", "Middle", "High"};
    const char* volume[] = {"Off", "S", "M", "L"};
    // Runs on across the rows and is cast straight to `Kind`, so the enumeration must number the
    // levels in this same order: quality 0 to 2, music 3 to 6, effects 7 to 10, voice 11 to 14.
    // "SettingsSEVolumeM" is row 2, i = 2, so its kind is 3 + 4 + 2 = 9.
    int kind = 0;
    for (int row = 0; row < 4; ++row) {
        const int count = row == 0 ? 3 : 4;
        for (int i = 0; i < count; ++i, ++kind) {
            // Skipped rows still run through the inner loop, because `continue` goes on to
            // `++kind`. With `firstRow` = 1 the first button made is "SettingsBGMVolumeOff", and
            // it keeps kind 3. Starting the outer loop at `firstRow` instead would shift each kind
            // by 3.
            if (row < firstRow) {
                continue;
            }
            // The name doubles as the end of the label's text key, so renaming an object changes
            // the key as well: "SettingsQualityLow" asks for
            // "UI_OUTGAME_SETTING_SettingsQualityLow".
            const std::string name = std::string(rows[row]) + (row == 0 ? quality[i] : volume[i]);
            // The place follows from the absolute row number, not from the rows built. The volume
            // rows stay at y = 90, -20 and -130 even when the quality row at y = 200 is left out.
            const engine::Vector2 at{-300.0f + 200.0f * static_cast<float>(i), 200.0f - 110.0f * row};
            ButtonInfo info = MakeEntry(root, name, at, {180, 90}, press, "UI_OUTGAME_SETTING_" + name);
            // The chosen level of each row shows as selected.
            auto* looks = info.m_TouchButton->GetSceneObject().AddComponent<QX::ZLUI::TouchButtonAction>();
            // Only the two looks are supplied here; no level is put into `Select` while the dialog
            // is built.
            looks->m_StateInfoTable = {{QX::ZLUI::TouchButtonAction::State::Idle, {"ui_button_base"}, {}, {}},
                                       {QX::ZLUI::TouchButtonAction::State::Select, {"ui_button_select"}, {}, {}}};
            d.m_ButtonInfoExTbl.push_back({static_cast<Kind>(kind), info});
        }
    }
    // The reset button shares the table with the levels but names its kind outright, so it does
    // not depend on the running number. It gets no select look, as it is an action and not a
    // level.
    d.m_ButtonInfoExTbl.push_back(
        {Kind::Initialize,
         MakeEntry(root, "SettingsInitialize", {450, -230}, {240, 90}, press, "UI_OUTGAME_SETTING_RESET_BUTTON")});
    // Index 0 is the applying button and index 1 the cancelling one, the same order as in the
    // permission dialogs.
    d.m_ButtonInfos[0] = MakeEntry(root, "ButtonYes", {-240, -300}, {320, 100}, press,
                                   "UI_OUTGAME_SETTING_APPLY_BUTTON");
    d.m_ButtonInfos[1] = MakeEntry(root, "ButtonNo", {240, -300}, {320, 100}, press, "UI_OUTGAME_COMMON_CANCEL_BUTTON");
    d.m_AddTemplates = {"UIDialogTrellNormalOK", "UIDialogTrellNormalYN"};
}

} // namespace

void RegisterMenuTemplates(engine::Engine& eng)
{
    // Both controllers are made once and captured by value in each builder below. The dialogs
    // therefore share them, and the builders hold no reference to locals of this function.
    const auto window = QX::ZLUI::DialogWindowController();
    const auto press = parts::PressController("MenuButtonPress");

    eng.RegisterTemplate("UIDialogMenu", [window, press](engine::SceneObject& root) {
        auto* d = parts::Window<UIDialogMenu>(root, window, {0, 300}, {1200, 60});
        d->m_TitleMessageText->SetLabel("UI_OUTGAME_MENU_HEADER");
        int i = 0;
        for (const MenuEntry& e : kMenuEntries) {
            // The remainder gives the column and the quotient the row. For i = 5 that is column 1,
            // row 1, which puts the button at x = -150, y = 70.
            const engine::Vector2 at{-450.0f + 300.0f * static_cast<float>(i % 4),
                                     180.0f - 110.0f * static_cast<float>(i / 4)};
            UIDialogMenu::ButtonInfoEx entry;
            entry.m_Kind = e.kind;
            entry.m_ButtonInfo = MakeEntry(root, e.name, at, {280, 90}, press, e.label);
            // Only the item entry gets a "new" mark. It hangs under the button's own object, so
            // hiding the entry hides the mark too.
            if (e.kind == UIDialogMenu::Kind::Item) {
                engine::SceneObject* mark = parts::Child(entry.m_ButtonInfo.m_TouchButton->GetSceneObject(), "NewIcon",
                                                         {120, 35}, {60, 40});
                parts::Picture(*mark, "Mark", {0, 0}, {60, 40}, "ui_icon_new");
                // Starts hidden, so a freshly built menu claims nothing new until the mark is
                // switched on through `m_NewIcon`.
                mark->SetActive(false);
                entry.m_NewIcon = mark;
            }
            d->m_ButtonInfoExTbl.push_back(std::move(entry));
            ++i;
        }
        d->m_AddTemplates = MenuSubDialogs();
        d->m_ButtonInfoOK = Ok(root, press);
    });

    eng.RegisterTemplate("UIDialogMenuSupport", [window, press](engine::SceneObject& root) {
        auto* d = parts::Window<UIDialogMenuSupport>(root, window, {0, 300}, {1200, 60});
        d->m_TitleMessageText->SetLabel("UI_OUTGAME_SUPPORT_HEADER");
        int i = 0;
        for (const SupportEntry& e : kSupportEntries) {
            // With i = 3 this is column 1, row 1, so x = 300 and y = 30. The last row ends up at y
            // = -90.
            const engine::Vector2 at{-300.0f + 600.0f * static_cast<float>(i % 2),
                                     150.0f - 120.0f * static_cast<float>(i / 2)};
            d->m_ButtonInfoExTbl.push_back({e.kind, MakeEntry(root, e.name, at, {560, 100}, press, e.label)});
            ++i;
        }
        d->m_AddTemplates = MenuSubDialogs();
        d->m_ButtonInfoOK = Ok(root, press);
    });

    eng.RegisterTemplate("UIDialogMenuSettings", [window, press](engine::SceneObject& root) {
        BuildSettings(*parts::Window<UIDialogMenuSettings>(root, window, {0, 300}, {1200, 60}), root, press, 0);
    });
    // The room music dialog's settings: the three volume rows only.
    eng.RegisterTemplate(UIDialogBGMSettings::TemplateName, [window, press](engine::SceneObject& root) {
        // `BuildSettings` takes a `UIDialogMenuSettings&`, so this dialog has to stay derived from
        // that class. The 1 leaves out the quality row but keeps the kinds and places of the
        // others.
        BuildSettings(*parts::Window<UIDialogBGMSettings>(root, window, {0, 300}, {1200, 60}), root, press, 1);
    });

    eng.RegisterTemplate("UIDialogWebViewInformation", [window, press](engine::SceneObject& root) {
        engine::SceneObject* page = engine::CreateObject("WebView", &root.GetTransform());
        // The two corner marks below are half this size away from the page's centre: 1160 / 2 =
        // 580 and 400 / 2 = 200. They are separate numbers, so a new page size means changing all
        // three places together.
        parts::Place(*page, {0, 40}, {1160, 400});
        page->AddComponent<engine::WebView>();
        engine::SceneObject* lt = engine::CreateObject("PointLeftTop", &page->GetTransform());
        parts::Place(*lt, {-580, 200}, {0, 0});
        engine::SceneObject* rb = engine::CreateObject("PointRightBottom", &page->GetTransform());
        parts::Place(*rb, {580, -200}, {0, 0});
        auto* d = parts::Window<UIDialogWebViewInformation>(root, window, {0, 300}, {1200, 60});
        d->m_PointLeftTop = lt;
        d->m_PointRightBottom = rb;
        engine::SceneObject* once = parts::Child(root, "ToggleTodayOnce", {-400, -300}, {320, 80});
        auto* toggle = once->AddComponent<engine::ui::Toggle>();
        toggle->m_Image = parts::Picture(*once, "Check", {-120, 0}, {60, 60}, "ui_toggle");
        parts::Text(*once, "Label", {40, 0}, {240, 70})->SetLabel("UI_OUTGAME_WEBVIEW_TODAY_ONCE");
        d->m_ToggleTodayOnce = toggle;
        // Made directly and not through `Ok`, because this button says OK where the menus say
        // close, and it stands at x = 200 beside the toggle.
        d->m_ButtonInfoOK = MakeEntry(root, "ButtonOK", {200, -300}, {320, 100}, press, "UI_OUTGAME_COMMON_OK_BUTTON");
    });
}
