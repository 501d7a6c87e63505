/*
 * Registers the builders of the mail box, of its two kinds of plate and of the dialog for a single
 * mail. The box's builder stores the names of the plate templates and of the icon sprites in its
 * dialog component, and the plates are separate templates, so they can be instantiated one per
 * mail. Both plate kinds go through one shared function and differ by a single text. The dialogs
 * share one press controller, and the plates have their own.
 */
#include "shop/mail_templates.h"

#include <memory>

#include "platform/engine/scene_object.h"
#include "shop/shop_dialog_util.h"
#include "shop/ui_dialog_mail.h"
#include "shop/ui_dialog_mail_message.h"
#include "ui/template_parts.h"
#include "ui/ui_templates.h"

namespace parts = QX::ZLUI::parts;
using engine::SceneObject;
using MailPress = std::shared_ptr<engine::AnimatorController>;

namespace {

// Builds either kind of plate. The component is added first and its members are filled as the
// children are made.
void MailPlate(SceneObject& root, const MailPress& press, bool vesk)
{
    parts::Root(root, {1000, 120});
    auto* plate = root.AddComponent<DialogMailHeaderPlate>();
    SceneObject* b = parts::Child(root, "Button", {0, 0}, {1000, 120});
    plate->m_ButtonInfo.m_TouchButton = parts::MakeButton(*b, press, "ui_mail_plate");
    // The animator is read from the button object after MakeButton, which is the call that
    // receives the press controller.
    plate->m_ButtonInfo.m_Animator = b->GetComponent<engine::Animator>();
    plate->m_IconImage = parts::Picture(root, "Icon", {-420, 0}, {100, 100});
    plate->m_MessageText = parts::Text(root, "Title", {0, 20}, {700, 60});
    plate->m_RemainDateText = parts::Text(root, "RemainDate", {350, -30}, {260, 50});
    // Only this kind has a sender text. On a system plate m_FromVeskText stays unset, so code that
    // handles both kinds has to test it before use.
    if (vesk) {
        plate->m_FromVeskText = parts::Text(root, "FromVesk", {-100, -30}, {400, 50});
    }
}

} // namespace

void RegisterMailTemplates(engine::Engine& eng)
{
    const MailPress window = QX::ZLUI::DialogWindowController();
    const MailPress press = parts::PressController("MailButtonPress");
    const MailPress platePress = parts::PressController("MailPlatePress", true);

    eng.RegisterTemplate("UIDialogMail", [window, press](SceneObject& root) {
        auto* d = parts::Window<UIDialogMail>(root, window, {0, 300}, {1200, 60});
        d->m_TitleMessageText->SetLabel(std::string("UI_OUTGAME_MAIL_HEADER"));
        root.AddComponent<DialogMailHeaderCollectData>();
        SceneObject* view = parts::Child(root, "ScrollView", {0, 20}, {1040, 480});
        auto* scroll = view->AddComponent<engine::ui::ScrollRect>();
        // The mask clips plates that are scrolled beyond the 1040 by 480 view.
        view->AddComponent<engine::ui::Mask>();
        // The content starts exactly as large as the view, so there is nothing to scroll until it
        // is made taller.
        scroll->m_Content = &parts::Place(*parts::Child(*view, "Content", {0, 0}, {1040, 480}), {0, 0}, {1040, 480});
        d->m_ScrollRect = scroll;
        // These two names must match the plate templates registered further down in this function.
        d->m_MailHeaderPlateSystemTemplate = "UIMailHeaderPlateSystem";
        d->m_MailHeaderPlateVeskTemplate = "UIMailHeaderPlateVesk";
        d->m_AddTemplates = {"UIDialogMailMessage", "UIDialogItemGet", "UIDialogTrellNormalOK",
                             "UIDialogTrellNormalYN"};
        // A mail without a present has two icons, new and opened. A mail with a present has three,
        // because an opened mail may still hold its present; there is no icon for a present
        // received from an unopened mail.
        d->m_SprSystem_NotOpened = "ui_mail_system_new";
        d->m_SprSystem_Opened = "ui_mail_system_open";
        d->m_SprSystemWithPresent_NotOpenedNotReceived = "ui_mail_system_present_new";
        d->m_SprSystemWithPresent_OpenedNotReceived = "ui_mail_system_present_open";
        d->m_SprSystemWithPresent_OpenedReceived = "ui_mail_system_present_received";
        d->m_SprVesk_NotOpened = "ui_mail_vesk_new";
        d->m_SprVesk_Opened = "ui_mail_vesk_open";
        d->m_SprVeskWithPresent_NotOpenedNotReceived = "ui_mail_vesk_present_new";
        d->m_SprVeskWithPresent_OpenedNotReceived = "ui_mail_vesk_present_open";
        d->m_SprVeskWithPresent_OpenedReceived = "ui_mail_vesk_present_received";
        SceneObject* layout = shop::FrameLayout(root);
        // The slot decides the meaning of a button: here 0 is Close and 1 is AllGet. Swapping the
        // two lines' indices would swap the actions, not just the places.
        d->m_ButtonInfos[0] = QX::ZLUI::parts::StateButton(*layout, "UIDialogButtonClose", {-240, -300}, press,
                                                           "UI_OUTGAME_COMMON_CLOSE_BUTTON");
        d->m_ButtonInfos[1] = QX::ZLUI::parts::StateButton(*layout, "UIDialogButtonAllGet", {240, -300}, press,
                                                           "UI_OUTGAME_MAIL_ALL_GET_BUTTON");
    });
    eng.RegisterTemplate("UIMailHeaderPlateSystem",
                         [platePress](SceneObject& root) { MailPlate(root, platePress, false); });
    eng.RegisterTemplate("UIMailHeaderPlateVesk",
                         [platePress](SceneObject& root) { MailPlate(root, platePress, true); });
    eng.RegisterTemplate("UIDialogMailMessage", [window, press](SceneObject& root) {
        auto* d = parts::Window<UIDialogMailMessage>(root, window, {0, 300}, {1200, 60});
        // As in the box, the data collector sits on the same root object as the dialog.
        root.AddComponent<DialogMailMessageCollectData>();
        d->m_HeaderImage = parts::Picture(root, "HeaderIcon", {-500, 220}, {100, 100});
        d->m_HeaderText = parts::Text(root, "Header", {0, 220}, {900, 80});
        d->m_MainText = parts::Text(root, "Body", {0, 40}, {1000, 240});
        d->m_FromVeskText = parts::Text(root, "FromVesk", {0, 150}, {600, 50});
        d->m_PresentRemainText = parts::Text(root, "PresentRemain", {300, -120}, {400, 50});
        SceneObject* notice = parts::Child(root, "NoticeTop", {0, -170}, {800, 60});
        d->m_NoticeTop = notice;
        d->m_NoticeText = parts::Text(*notice, "Notice", {0, 0}, {800, 60});
        // The notice starts hidden. Its text is a child of NoticeTop, so switching that one object
        // shows or hides both.
        notice->SetActive(false);
        SceneObject* layout = shop::FrameLayout(root);
        // Close is slot 1 here, while in the mail box it is slot 0. Neither button gets a label at
        // build time, since the first one may stand for receiving or for deleting.
        d->m_ButtonInfos[0] = QX::ZLUI::parts::StateButton(*layout, "UIDialogButtonFirst", {-240, -300}, press,
                                                           nullptr);
        d->m_ButtonInfos[1] = QX::ZLUI::parts::StateButton(*layout, "UIDialogButtonClose", {240, -300}, press, nullptr);
    });
}
