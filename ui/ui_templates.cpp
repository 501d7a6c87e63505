/*
 * Registers the templates for dialogs, buttons, message tables and fonts, and builds the resident
 * objects that use them. RegisterUiTemplates only stores builders, which run when a template is
 * instantiated; BuildUiResident creates the font loader, the message manager and the dialog canvas
 * at once. The two halves meet through template names: the managers are given strings that have to
 * match the registered ones exactly. The language table and the font families are each read by
 * both halves, which keeps those names in step.
 */
#include "ui/ui_templates.h"

#include <memory>

#include "platform/animation/animator.h"
#include "platform/catalogue/catalogue.h"
#include "platform/os/file_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/webview/web_view.h"
#include "ui/data_widget_templates.h"
#include "ui/dialog_standard.h"
#include "ui/font_loader.h"
#include "ui/mess_database_manager.h"
#include "ui/template_parts.h"

namespace QX::ZLUI {
namespace {

using QX::ZLMess::FontType;
using QX::ZLMess::LanguageCode;

// Fonts per family; message tables name them in their second field.
struct FamilyFonts {
    FontType type;
    std::vector<std::string> fonts;
};
// Each font name is also a template name: RegisterUiTemplates registers it with the path "Fonts/"
// plus the name, and BuildUiResidentObjects hands the same list to the message manager. A font
// added here reaches both.
const std::vector<FamilyFonts>& Families()
{
    static const std::vector<FamilyFonts> families = {
        {FontType::ja, {"VeskGothic-Regular", "VeskGothic-Bold"}},
        {FontType::other, {"VeskSans-Regular", "VeskSans-Bold"}},
    };
    return families;
}

using parts::Place;
using parts::Text;

// The window shared by the four dialogs.
template <class Dialog>
Dialog* Window(engine::SceneObject& root, const std::shared_ptr<engine::AnimatorController>& window)
{
    return parts::Window<Dialog>(root, window, {0, 40}, {1200, 360});
}

// Declared ahead for BuildUiResident; the later unnamed namespace in this file is the same one, so
// the definition there matches.
void BuildUiResidentObjects(LanguageCode language);

} // namespace

// Open and Close each play for 0.2 seconds and move on to Idle and Closed by exit time, without a
// trigger. Close is accepted during Open as well, so a dialog can be dismissed before it has
// finished opening. Closed has no way out, so a closed window does not open again through this
// controller.
std::shared_ptr<engine::AnimatorController> DialogWindowController()
{
    auto c = std::make_shared<engine::AnimatorController>("DialogWindow");
    c->AddTrigger("Open")
        .AddTrigger("Close")
        .AddState({.name = "Hidden", .length = 1.0f, .loop = true})
        .AddState({.name = "Open", .length = 0.2f})
        .AddState({.name = "Idle", .length = 1.0f, .loop = true})
        .AddState({.name = "Close", .length = 0.2f})
        .AddState({.name = "Closed", .length = 1.0f, .loop = true})
        .AddTransition({.from = "Hidden", .to = "Open", .conditions = {engine::AnimatorCondition::Trigger("Open")}})
        .AddTransition({.from = "Idle", .to = "Open", .conditions = {engine::AnimatorCondition::Trigger("Open")}})
        .AddTransition({.from = "Open", .to = "Idle", .hasExitTime = true})
        .AddTransition({.from = "Idle", .to = "Close", .conditions = {engine::AnimatorCondition::Trigger("Close")}})
        .AddTransition({.from = "Open", .to = "Close", .conditions = {engine::AnimatorCondition::Trigger("Close")}})
        .AddTransition({.from = "Close", .to = "Closed", .hasExitTime = true});
    return c;
}

// An empty result means the language has no table, and both callers test for it. They also cut the
// path by fixed lengths, so each path has to keep the "messages/" prefix and a four-character
// extension.
std::string MessageTableFileOf(LanguageCode code)
{
    switch (code) {
    case LanguageCode::ja: return "messages/ja.tsv";
    // The English variants share one table.
    case LanguageCode::en_us:
    case LanguageCode::en_gb:
    case LanguageCode::en_au: return "messages/en.tsv";
    default: return {};
    }
}

void RegisterUiTemplates(engine::Engine& eng)
{
    engine::catalogue::Catalogue::RegisterAssetType<engine::ui::FontAsset>("RichTextFont");
    // Both controllers are made once and captured by value, so the builders keep them after this
    // function returns and the instances share them.
    const auto window = DialogWindowController();
    const auto press = parts::PressController("TouchButtonPress");
    eng.RegisterTemplate("UIDialogNormalOK", [window, press](engine::SceneObject& root) {
        auto* d = Window<QX::ZLDialog::UIDialogNormalOK>(root, window);
        d->m_ButtonInfoOK = parts::StateButton(root, "ButtonOK", {0, -250}, press);
        d->m_ButtonInfoOK.m_Message->SetLabel("UI_OUTGAME_COMMON_OK_BUTTON");
    });
    // The second parameter is there only to name the dialog class for the template lambda. Callers
    // pass a null pointer, and it is never dereferenced.
    auto yesNo = [window, press]<class Dialog>(engine::SceneObject& root, Dialog*) {
        auto* d = Window<Dialog>(root, window);
        // Slot 0 is Yes on the left and slot 1 is No on the right; the labels below follow the
        // same order.
        d->m_ButtonInfos[0] = parts::StateButton(root, "ButtonYes", {-240, -250}, press);
        d->m_ButtonInfos[1] = parts::StateButton(root, "ButtonNo", {240, -250}, press);
        d->m_ButtonInfos[0].m_Message->SetLabel("UI_OUTGAME_COMMON_YES_BUTTON");
        d->m_ButtonInfos[1].m_Message->SetLabel("UI_OUTGAME_COMMON_NO_BUTTON");
    };
    eng.RegisterTemplate("UIDialogNormalYN", [yesNo](engine::SceneObject& root) {
        yesNo(root, static_cast<QX::ZLDialog::UIDialogNormalYN*>(nullptr));
    });
    // The game's own Yes/No dialog (the mail's delete, the outfit scene's leave).
    eng.RegisterTemplate("UIDialogTrellNormalYN", [yesNo](engine::SceneObject& root) {
        yesNo(root, static_cast<QX::ZLDialog::UIDialogNormalYN*>(nullptr));
    });
    eng.RegisterTemplate("UIDialogWarningYN", [yesNo](engine::SceneObject& root) {
        yesNo(root, static_cast<QX::ZLDialog::UIDialogWarningYN*>(nullptr));
        // Relies on the window built by yesNo having put an Image on the root, so it has to come
        // after that call.
        root.GetComponent<engine::ui::Image>()->SetSprite("ui_dialog_window_warning");
    });
    eng.RegisterTemplate("UIDialogWebViewOK", [window, press](engine::SceneObject& root) {
        engine::SceneObject* page = engine::CreateObject("WebView", &root.GetTransform());
        Place(*page, {0, 20}, {1160, 440});
        page->AddComponent<engine::WebView>();
        engine::SceneObject* lt = engine::CreateObject("PointLeftTop", &page->GetTransform());
        // The two points sit on the page's corners: half of 1160 by 440 is 580 by 220. A change to
        // the page size has to be carried over to both.
        Place(*lt, {-580, 220}, {0, 0});
        engine::SceneObject* rb = engine::CreateObject("PointRightBottom", &page->GetTransform());
        Place(*rb, {580, -220}, {0, 0});
        auto* d = Window<QX::ZLDialog::UIDialogWebViewOK>(root, window);
        // The points can be handed over only now, because the dialog component does not exist
        // until Window has returned.
        d->m_PointLeftTop = lt;
        d->m_PointRightBottom = rb;
        d->m_ButtonInfoOK = parts::StateButton(root, "ButtonOK", {0, -280}, press);
        d->m_ButtonInfoOK.m_Message->SetLabel("UI_OUTGAME_COMMON_OK_BUTTON");
    });
    eng.RegisterTemplate("UITouchButton", [press](engine::SceneObject& root) {
        Place(root, {0, 0}, {320, 110});
        auto* image = root.AddComponent<engine::ui::Image>();
        auto* animator = root.AddComponent<engine::Animator>();
        animator->SetController(press);
        auto* button = root.AddComponent<TouchButton>();
        button->m_Animator = animator;
        button->m_IsAnimation = true;
        // One image serves both as the button's look and as its touch area.
        button->m_ButtonImages.emplace_back(image);
        button->m_RaycastImages.emplace_back(image);
        button->m_ButtonTexts.emplace_back(Text(root, "Label", {0, 0}, {300, 90}));
    });

    // Message tables, read when the manager instantiates them.
    for (int i = 0; i < QX::ZLMess::kLanguageCodeCount; ++i) {
        const auto code = static_cast<LanguageCode>(i);
        const std::string file = MessageTableFileOf(code);
        if (file.empty()) {
            continue;
        }
        // Drops the 9 characters of "messages/" and the 4 of the extension: "messages/en.tsv" has
        // 15, so 2 remain and the name is "MessDatabase_en". The three English codes all arrive at
        // this name, each with the same file.
        eng.RegisterTemplate("MessDatabase_" + file.substr(9, file.size() - 13), [file](engine::SceneObject& root) {
            const std::string& assets = engine::catalogue::Catalogue::Root();
            // The asset root is read when the template is instantiated, not at registration, so it
            // may be set in between. With no root the component is still added, but with a null
            // database.
            auto db = assets.empty() ? nullptr
                                     : QX::ZLMess::MessDatabase::FromFile(os::FileSystem::Combine(assets, file));
            root.AddComponent<QX::ZLMess::MessAssetData>()->Editor_SetMessDatabase(std::move(db));
        });
    }
    for (const FamilyFonts& family : Families()) {
        for (const std::string& font : family.fonts) {
            eng.RegisterTemplate(font, [font](engine::SceneObject& root) {
                root.AddComponent<QX::ZLMess::FontAssetData>()->Editor_SetFontPath("Fonts/" + font);
            });
        }
    }

    // The widgets that read the game data (item icons, rank, banners, forms).
    RegisterDataWidgetTemplates(eng);
}

void BuildUiResident(LanguageCode language)
{
    // Without a current engine there is nothing to build into, and the call does nothing.
    engine::Engine* eng = engine::Engine::Current();
    if (eng == nullptr) {
        return;
    }
    // Held back so every field is set before the creation hooks read them.
    eng->Build([language] { BuildUiResidentObjects(language); });
}

namespace {
void BuildUiResidentObjects(LanguageCode language)
{
    engine::CreateObject("FontLoader")->AddComponent<QX::ZLMess::FontLoader>();

    engine::SceneObject* messObject = engine::CreateObject("MessDatabaseManager");
    auto* mess = messObject->AddComponent<QX::ZLMess::MessDatabaseManager>();
    mess->m_languageCode = language;
    for (int i = 0; i < QX::ZLMess::kLanguageCodeCount; ++i) {
        const auto code = static_cast<LanguageCode>(i);
        const std::string file = MessageTableFileOf(code);
        // The code's number is the index, so each language has an entry even when it has no table;
        // its template name is then empty.
        auto& entry = mess->m_languageDatas[static_cast<size_t>(i)];
        entry.code = code;
        entry.fontType = code == LanguageCode::ja ? FontType::ja : FontType::other;
        // Has to produce the same name as the registration in RegisterUiTemplates, or the manager
        // would ask for a template that does not exist.
        entry.languageTemplate = file.empty() ? std::string() : "MessDatabase_" + file.substr(9, file.size() - 13);
    }
    for (const FamilyFonts& family : Families()) {
        // The family's enum value is used as the index, so it has to stay within the manager's
        // font array.
        mess->m_languageFonts[static_cast<size_t>(family.type)].fontTemplates = family.fonts;
    }

    engine::SceneObject* canvasObject = engine::CreateObject("DialogCanvas");
    auto& canvasRect = engine::ui::RectTransform::Of(*canvasObject);
    (void)canvasRect;
    auto* canvas = canvasObject->AddComponent<engine::ui::Canvas>();
    engine::SceneObject* plate = engine::CreateObject("BackPlate", &canvasObject->GetTransform());
    Place(*plate, {0, 0}, {1920, 1080});
    plate->AddComponent<engine::ui::Canvas>();
    plate->AddComponent<engine::ui::CanvasGroup>();
    auto* dim = plate->AddComponent<engine::ui::Image>();
    dim->SetColor({0, 0, 0, 0.6f});
    // The full-screen plate has a touch button of its own, with the click sound turned off so that
    // a touch on the dimmed background stays silent.
    plate->AddComponent<TouchButton>()->m_IsOnClickedPlaySE = false;
    auto* manager = canvasObject->AddComponent<QX::ZLDialog::UIDialogManager>();
    manager->m_Canvas = canvas;
    manager->m_BackPlate = plate;
    // These names have to match templates registered by RegisterUiTemplates.
    manager->m_Templates = {"UIDialogNormalOK", "UIDialogNormalYN", "UIDialogWarningYN", "UIDialogWebViewOK"};
}

} // namespace

} // namespace QX::ZLUI
