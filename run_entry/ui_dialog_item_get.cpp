#include "run_entry/ui_dialog_item_get.h"

#include <charconv>

#include "data/master/trell_database.h"
#include "data/save/trell_save_data_manager.h"
#include "platform/engine/scene_object.h"
#include "run_entry/ui_course_select_widgets.h"
#include "ui/localize_text.h"
#include "ui/template_parts.h"
#include "ui/ui_templates.h"

namespace parts = QX::ZLUI::parts;
using engine::SceneObject;

namespace {
int ReadInt(const std::vector<std::string>& args, size_t i)
{
    if (i >= args.size()) {
        return 0;
    }
    int v = 0;
    const std::string& s = args[i];
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && end == s.data() + s.size() ? v : 0;
}
} // namespace

// ---- 1. UIDialogItemGet ----------------------------------------------------------------

void UIDialogItemGet::SetParams(std::shared_ptr<DialogParams> params)
{
    UIDialogNormalOK::SetParams(params);
    const std::vector<std::string> none;
    const std::vector<std::string>& args = params ? params->m_StringArgs : none;
    m_ItemId = ReadInt(args, 0);
    m_BeforeNum = ReadInt(args, 1);
    m_GetNum = ReadInt(args, 2);
    if (m_ItemNameText) {
        const auto* item = TrellDatabase::GetGameItemData(m_ItemId);
        m_ItemNameText->SetLabel(item ? std::optional<std::string>(item->ItemName) : std::nullopt);
    }
    if (m_CountText) {
        m_CountText->SetLabel(std::string("UI_OUTGAME_COMMON_ITEM_GET_NUM"),
                              {std::to_string(m_BeforeNum), std::to_string(m_BeforeNum + m_GetNum)});
    }
}

// ---- 2. Templates ----------------------------------------------------------------------

void RegisterItemGetTemplate(engine::Engine& eng)
{
    const auto window = QX::ZLUI::DialogWindowController();
    const auto press = parts::PressController("ItemGetPress");
    eng.RegisterTemplate("UIDialogItemGet", [window, press](SceneObject& root) {
        auto* d = parts::Window<UIDialogItemGet>(root, window, {0, 120}, {1000, 100});
        d->m_TitleMessageText->SetLabel(std::string("UI_OUTGAME_COMMON_ITEM_GET_HEADER"));
        d->m_ItemNameText = parts::Text(root, "ItemName", {0, 20}, {1000, 80});
        d->m_CountText = parts::Text(root, "Count", {0, -80}, {1000, 80});
        SceneObject* frame = parts::Child(root, "Frame", {0, 0}, {1280, 720});
        SceneObject* layout = parts::Child(*frame, "Layout", {0, 0}, {1280, 720});
        SceneObject* ok = parts::Child(*layout, "UIDialogButtonOK", {0, -250}, {320, 110});
        QX::ZLUI::TouchButton* button = parts::MakeButton(*ok, press, "ui_button_base");
        auto* text = parts::Text(*ok, "Label", {0, 0}, {300, 90});
        text->SetLabel(std::string("UI_OUTGAME_COMMON_OK_BUTTON"));
        button->m_ButtonTexts.emplace_back(text);
        d->m_ButtonInfoOK = {text, button, nullptr};
    });
}

// ---- 3. GrantVideoReward ---------------------------------------------------------------

void GrantVideoReward(int itemId, int num, std::function<void()> closed)
{
    using M = TrellSaveDataManager;
    const int before = M::GetGameItemNum(itemId);
    M::AddGameItem(itemId, num);
    M::Save();
    course_select::OpenDialogThen(
        "UIDialogItemGet", {std::to_string(itemId), std::to_string(before), std::to_string(num)}, std::move(closed));
}
