#include "debug/ui_dialog_debug_lists.h"

#include "debug/debug_master_viewers.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/rect_transform.h"
#include "ui/template_parts.h"
#include "ui/ui_templates.h"

namespace {

constexpr float kDebugListLineHeight = 40.0f;

// A text shown as it is: not a message label, so a change of language
// leaves it.
void DebugListLiteral(QX::ZLMess::LocalizeRichTextUI& text, const std::string& shown)
{
    text.m_label.reset();
    text.m_ReserveLabel.reset();
    text.SetText(shown);
}

} // namespace

void UIDialogDebugTextList::OnCreate()
{
    UIDialogNormalOK::OnCreate();
    m_NoUseButtonAnimState = true;
}

void UIDialogDebugTextList::SetParams(std::shared_ptr<DialogParams> params)
{
    UIDialogNormalOK::SetParams(std::move(params));
    if (QX::ZLMess::LocalizeRichTextUI* status = m_StatusText.Get()) {
        DebugListLiteral(*status, MakeStatus());
    }
    for (const std::string& text : MakeLines()) {
        AddLine(text);
    }
}

void UIDialogDebugTextList::AddLine(const std::string& text)
{
    engine::SceneObject* content = m_Content.Get();
    if (content == nullptr) {
        return;
    }
    const auto index = static_cast<float>(content->GetTransform().Children().size());
    engine::SceneObject* line = engine::CreateObject("Line", &content->GetTransform());
    QX::ZLUI::parts::Place(*line, {0, -index * kDebugListLineHeight}, {1100, kDebugListLineHeight});
    auto* label = line->AddComponent<QX::ZLMess::LocalizeRichTextUI>();
    label->SetRaycastTarget(false);
    DebugListLiteral(*label, text);
}

std::vector<std::string> UIDialogDebugTextList::Lines() const
{
    std::vector<std::string> out;
    engine::SceneObject* content = m_Content.Get();
    if (content == nullptr) {
        return out;
    }
    for (engine::Transform* child : content->GetTransform().Children()) {
        if (const auto* label = child->GetSceneObject().GetComponent<QX::ZLMess::LocalizeRichTextUI>()) {
            out.push_back(label->Text());
        }
    }
    return out;
}

std::string UIDialogDebugTextList::Status() const
{
    const QX::ZLMess::LocalizeRichTextUI* status = m_StatusText.Get();
    return status != nullptr ? status->Text() : std::string();
}

std::string UIDialogDebugRoomItemList::MakeStatus() const { return debugview::RoomItemListStatus(); }
std::vector<std::string> UIDialogDebugRoomItemList::MakeLines() const { return debugview::RoomItemListLines(); }

std::string UIDialogDebugShopList::MakeStatus() const { return debugview::ShopListStatus(); }
std::vector<std::string> UIDialogDebugShopList::MakeLines() const { return debugview::ShopListTexts(); }

std::string UIDialogDebugCrystalShopList::MakeStatus() const { return debugview::CrystalShopListStatus(); }
std::vector<std::string> UIDialogDebugCrystalShopList::MakeLines() const { return debugview::CrystalShopListTexts(); }

std::string UIDialogDebugPlayerLevelList::MakeStatus() const { return debugview::PlayerLevelStatus(); }
std::vector<std::string> UIDialogDebugPlayerLevelList::MakeLines() const { return debugview::PlayerLevelTexts(); }

std::vector<std::string> UIDialogDebugInfos::MakeLines() const { return debugview::InfoLines(); }

const std::vector<std::string>& DebugListTemplateNames()
{
    static const std::vector<std::string> names{"UIDialogDebugRoomItemList", "UIDialogDebugShopList",
                                                "UIDialogDebugCrystalShopList", "UIDialogDebugPlayerLevelList",
                                                "UIDialogDebugInfos"};
    return names;
}

namespace {

template <class Dialog>
void RegisterDebugList(engine::Engine& eng, const std::string& name)
{
    namespace parts = QX::ZLUI::parts;
    const auto window = QX::ZLUI::DialogWindowController();
    const auto press = parts::PressController("TouchButtonPress");
    eng.RegisterTemplate(name, [window, press, name](engine::SceneObject& root) {
        auto* d = parts::Window<Dialog>(root, window, {0, 300}, {800, 60});
        d->m_TitleMessageText->SetLabel(name);
        d->m_StatusText = parts::Text(root, "Status", {0, 230}, {1100, 50});
        engine::SceneObject* scroll = parts::Child(root, "ScrollView", {0, 0}, {1150, 400});
        auto* view = scroll->AddComponent<engine::ui::ScrollRect>();
        engine::SceneObject* content = parts::Child(*scroll, "Content", {0, 180}, {1100, 0});
        view->m_Content = &engine::ui::RectTransform::Of(*content);
        d->m_ScrollView = view;
        d->m_Content = content;
        engine::SceneObject* ok = parts::Child(root, "ButtonOK", {0, -280}, {300, 70});
        QX::ZLUI::TouchButton* button = parts::MakeButton(*ok, press, "ui_button_base");
        auto* label = parts::Text(*ok, "Label", {0, 0}, {280, 60});
        label->SetLabel("UI_OUTGAME_COMMON_OK_BUTTON");
        button->m_ButtonTexts.emplace_back(label);
        d->m_ButtonInfoOK = {label, button, nullptr};
    });
}

} // namespace

void RegisterDebugListTemplates(engine::Engine& eng)
{
    const auto& names = DebugListTemplateNames();
    RegisterDebugList<UIDialogDebugRoomItemList>(eng, names[0]);
    RegisterDebugList<UIDialogDebugShopList>(eng, names[1]);
    RegisterDebugList<UIDialogDebugCrystalShopList>(eng, names[2]);
    RegisterDebugList<UIDialogDebugPlayerLevelList>(eng, names[3]);
    RegisterDebugList<UIDialogDebugInfos>(eng, names[4]);
}
