/*
 * Registers the builders of the check-in dialog and of its help page. Each builder puts a window
 * with a dialog component on the root it is given, creates the child objects and stores them in
 * the component's members, so the dialog's code has its texts and buttons at hand. Both builders
 * share one window controller and one press controller, created once per call. Fixed labels are
 * set during the build, while texts that depend on the event start without one.
 */
#include "shop/event_check_in_templates.h"

#include <memory>

#include "platform/engine/scene_object.h"
#include "shop/shop_dialog_util.h"
#include "shop/ui_dialog_event_check_in.h"
#include "ui/template_parts.h"
#include "ui/ui_templates.h"

namespace parts = QX::ZLUI::parts;
using engine::SceneObject;
using CheckInPress = std::shared_ptr<engine::AnimatorController>;

void RegisterEventCheckInTemplates(engine::Engine& eng)
{
    // The builders capture these shared pointers by value, so the controllers stay alive as long
    // as a registered builder holds them, after this function has returned.
    const CheckInPress window = QX::ZLUI::DialogWindowController();
    const CheckInPress press = parts::PressController("CheckInButtonPress");
    eng.RegisterTemplate("UIDialogEventCheckIn", [window, press](SceneObject& root) {
        // Window comes first because it yields the component that the later steps fill, with
        // m_TitleMessageText already set for the next line.
        auto* d = parts::Window<UIDialogEventCheckIn>(root, window, {0, 300}, {1200, 60});
        d->m_TitleMessageText->SetLabel(std::string("UI_OUTGAME_CHECKIN_HEADER"));
        d->m_AddTemplates = {"UIDialogItemGet", "UIDialogEventCheckInHelp", "UIDialogTrellNormalOK"};
        SceneObject* gps = parts::Child(root, "DisableGPSTop", {0, 0}, {1000, 300});
        parts::Text(*gps, "Text", {0, 0}, {1000, 200})->SetLabel(std::string("UI_OUTGAME_CHECKIN_DISABLE_GPS"));
        d->m_DiableGPSTop = gps;
        SceneObject* checkIn = parts::Child(root, "CheckInTop", {0, -100}, {1000, 240});
        d->m_CheckInTop = checkIn;
        // The check-in text and date get no label here, unlike the fixed texts around them.
        d->m_CheckInText = parts::Text(*checkIn, "CheckInText", {0, 80}, {1000, 60});
        d->m_CheckInTextDate = parts::Text(*checkIn, "CheckInDate", {0, 20}, {1000, 60});
        d->m_ButtonInfoCheckIn = QX::ZLUI::parts::StateButton(*checkIn, "UIDialogButtonCheckIn", {0, -70}, press,
                                                              "UI_OUTGAME_CHECKIN_CHECKINLIST_BUTTON_CHECKIN");
        SceneObject* event = parts::Child(root, "NowEventTop", {0, 150}, {1000, 240});
        d->m_NowEventTop = event;
        d->m_NowEventTextHeader = parts::Text(*event, "Header", {0, 90}, {1000, 60});
        d->m_NowEventTextHeader->SetLabel(std::string("UI_OUTGAME_CHECKIN_EVENTLIST_HEADER"));
        d->m_NowEventTextTitle = parts::Text(*event, "Title", {0, 30}, {1000, 60});
        d->m_NowEventTextAddress = parts::Text(*event, "Address", {0, -30}, {1000, 60});
        d->m_NowEventTextDate = parts::Text(*event, "Period", {0, -90}, {1000, 60});
        // This button hangs directly from the root, whereas OK goes under the frame's layout, so
        // the two are found by different object paths.
        d->m_ButtonInfoHelp = QX::ZLUI::parts::StateButton(root, "UIDialogButtonHelp", {500, 280}, press,
                                                           "UI_OUTGAME_CHECKIN_HELP_BUTTON");
        d->m_ButtonInfoOK = QX::ZLUI::parts::StateButton(*shop::FrameLayout(root), "UIDialogButtonOK", {0, -300}, press,
                                                         "UI_OUTGAME_COMMON_CLOSE_BUTTON");
    });
    eng.RegisterTemplate("UIDialogEventCheckInHelp", [window, press](SceneObject& root) {
        // The help page needs no class of its own: a UIDialogNormalOK with a title, a message and
        // one button is enough.
        auto* d = parts::Window<QX::ZLDialog::UIDialogNormalOK>(root, window, {0, 40}, {1100, 400});
        d->m_TitleMessageText->SetLabel(std::string("UI_OUTGAME_CHECKIN_HELP_HEADER"));
        d->m_MessageText->SetLabel(std::string("UI_OUTGAME_CHECKIN_HELP_TEXT"));
        d->m_ButtonInfoOK = QX::ZLUI::parts::StateButton(*shop::FrameLayout(root), "UIDialogButtonOK", {0, -300}, press,
                                                         "UI_OUTGAME_COMMON_OK_BUTTON");
    });
}
