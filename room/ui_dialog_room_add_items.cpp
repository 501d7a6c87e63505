#include "room/ui_dialog_room_add_items.h"

#include <string>

#include "data/master/trell_database.h"
#include "data/save/trell_save_data_manager.h"
#include "platform/engine/engine.h"
#include "ui/template_parts.h"
#include "ui/ui_room_item_icon.h"
#include "ui/ui_templates.h"

namespace parts = QX::ZLUI::parts;
using engine::SceneObject;
using QX::ZLUI::TouchButtonAction;
using Mode = QX::ZLDialog::UIDialogBase::Mode;

void UIDialogRoomAddItems::SetParamsExtra(std::shared_ptr<DialogParamsExtra> extra)
{
    m_DialogParamsExtra = std::move(extra);
    m_FloorInfoDict.clear();
    if (m_DialogParamsExtra) {
        for (const FloorInfo& info : m_DialogParamsExtra->m_FloorInfoList) {
            m_FloorInfoDict.emplace(info.m_ItemId, info.m_Floor);
        }
    }
}

int UIDialogRoomAddItems::GetFloor(int itemId) const
{
    const auto it = m_FloorInfoDict.find(itemId);
    return it == m_FloorInfoDict.end() ? 0 : it->second;
}

bool UIDialogRoomAddItems::IsComplete(int itemId)
{
    const auto item = TrellSaveDataManager::GetRoomItem(itemId);
    const auto* row = TrellDatabase::GetRoomItemData(itemId);
    if (item == nullptr || row == nullptr) {
        return false;
    }
    return row->Rare < 3 || item->GetPiece() >= row->ConvertNum;
}

void UIDialogRoomAddItems::OnStart()
{
    UIDialogNormalOK::OnStart();
    if (m_ButtonPlace) {
        m_ButtonPlace->m_CheckPlayerInput = false;
        m_ButtonPlace->m_CheckDialogInput = false;
        m_ButtonPlace->ClearTouchFlag();
        m_ButtonPlace->SetButtonState(TouchButtonAction::State::Disable, true);
        m_ButtonPlace->onClicked.Add([this](SceneObject*, const engine::ui::PointerEventData*) {
            if (GetMode() == Mode::Select && m_PlaceEnabled) {
                m_RequestPlace = true;
            }
        });
    }
}

void UIDialogRoomAddItems::FirstUpdateSelect()
{
    const int first = m_DialogParamsExtra ? m_DialogParamsExtra->m_FirstSelectIndex : 0;
    if (m_DialogTabController) {
        m_DialogTabController->Setup(first, [this](int index) { SelectTab(index); });
    }
}

void UIDialogRoomAddItems::SelectTab(int index)
{
    if (!m_DialogTabController || index < 0 || index >= 8) {
        return;
    }
    m_SelectedId = -1;
    m_PlaceEnabled = false;
    if (m_ButtonPlace) {
        m_ButtonPlace->SetButtonState(TouchButtonAction::State::Disable, true);
    }
    SceneObject* page = m_DialogTabController->GetTabObject(index);
    engine::Transform* viewport = page != nullptr ? page->GetTransform().Find("Viewport") : nullptr;
    engine::Transform* found = viewport != nullptr ? viewport->Find("Content") : nullptr;
    SceneObject* content = found != nullptr ? &found->GetSceneObject() : nullptr;
    if (content == nullptr || !content->GetTransform().Children().empty()) {
        return;
    }
    // The owned, complete items of the tab's list category, in the order
    // the save lists them.
    const int sub = TabSubCategories[index];
    float x = -440;
    int n = 0;
    for (const auto& [id, item] : TrellSaveDataManager::GetAllIRoomtems()) {
        const auto* row = TrellDatabase::GetRoomItemData(id);
        if (row == nullptr || row->SubCategory != sub || !IsComplete(id)) {
            continue;
        }
        SceneObject* o = engine::Instantiate("UIRoomItemIcon", &content->GetTransform());
        if (o == nullptr) {
            return;
        }
        o->SetName("RoomItem_" + std::to_string(id));
        parts::Place(*o, {x, 0}, {180, 180});
        if (auto* icon = o->GetComponent<UIRoomItemIcon>()) {
            icon->Setup(
                row, [this](const UIRoomItemIcon::Data& data, int) { OnItemClick(data.m_ItemId); },
                item ? item->GetPiece() : 0, n, true, GetFloor(id), false);
        }
        x += 200;
        ++n;
    }
}

void UIDialogRoomAddItems::OnItemClick(int itemId)
{
    m_SelectedId = itemId;
    const int floor = GetFloor(itemId);
    const int now = m_DialogParamsExtra ? m_DialogParamsExtra->m_NowFloor : 1;
    const bool owned = TrellSaveDataManager::HaveRoomItem(itemId) && IsComplete(itemId);
    // Placed nowhere: set; in the room shown now: select; in another room:
    // set, disabled.
    m_IsSelectType = floor != 0 && floor == now;
    m_PlaceEnabled = owned && (floor == 0 || floor == now);
    if (m_ButtonPlaceText) {
        m_ButtonPlaceText->SetLabel(std::string(m_IsSelectType ? SelectButtonLabel : SetButtonLabel));
    }
    if (m_ButtonPlace) {
        m_ButtonPlace->SetButtonState(
            m_PlaceEnabled ? TouchButtonAction::State::Idle : TouchButtonAction::State::Disable, true);
    }
}

void UIDialogRoomAddItems::UpdateSelect()
{
    const bool place = m_RequestPlace;
    m_RequestPlace = false;
    QX::ZLUI::TouchButton* ok = m_ButtonInfoOK.m_TouchButton.Get();
    if (ok != nullptr && ok->DidTouchEvent() && ok->DidTouchClicked()) {
        m_ResultItemId = -1;
        m_ResultIsSelectType = false;
        SelectDecide();
    } else if (place && m_PlaceEnabled) {
        m_ResultItemId = m_SelectedId;
        m_ResultIsSelectType = m_IsSelectType;
        SelectDecide();
    }
}

void UIDialogRoomAddItems::UpdateDecideAnim()
{
    if (m_DialogParamsExtra) {
        auto& func = m_ResultIsSelectType ? m_DialogParamsExtra->m_SelectFunc : m_DialogParamsExtra->m_PlaceFunc;
        if (func) {
            auto call = func;
            call(m_ResultItemId);
        }
    }
    UIDialogNormalOK::UpdateDecideAnim();
}

// ---- the templates ------------------------------------------------------------------------------

void RegisterRoomAddItemsTemplates(engine::Engine& eng)
{
    const auto window = QX::ZLUI::DialogWindowController();
    const auto press = parts::PressController("RoomAddItemsPress");
    auto button = [press](SceneObject& parent, const std::string& name, engine::Vector2 at, const char* label) {
        SceneObject* o = parts::Child(parent, name.c_str(), at, {300, 100});
        QX::ZLUI::TouchButton* b = parts::MakeButton(*o, press, "ui_button_base");
        auto* text = parts::Text(*o, "Label", {0, 0}, {280, 80});
        text->SetLabel(std::string(label));
        b->m_ButtonTexts.emplace_back(text);
        return b;
    };
    eng.RegisterTemplate(UIDialogRoomAddItems::PageTemplateName, [](SceneObject& root) {
        parts::Root(root, {1200, 220});
        SceneObject* viewport = parts::Child(root, "Viewport", {0, 0}, {1200, 220});
        parts::Child(*viewport, "Content", {0, 0}, {1200, 220});
    });
    eng.RegisterTemplate(UIDialogRoomAddItems::TemplateName, [window, button](SceneObject& root) {
        auto* d = parts::Window<UIDialogRoomAddItems>(root, window, {0, 300}, {1200, 60});
        d->m_TitleMessageText->SetLabel(std::string("UI_OUTGAME_ROOM_ADD_ITEMS_HEADER"));
        SceneObject* tab = parts::Child(root, "Tab", {0, 170}, {1280, 100});
        SceneObject* strip = parts::Child(*tab, "DialogTab8", {0, 0}, {1280, 100});
        SceneObject* pages = parts::Child(root, "Pages", {0, -20}, {1200, 220});
        auto* tabs = root.AddComponent<DialogTabController>();
        tabs->m_Top = pages;
        tabs->m_ContentTemplate = UIDialogRoomAddItems::PageTemplateName;
        for (int i = 0; i < 8; ++i) {
            QX::ZLUI::TouchButton* b = button(*strip, "UIDialogButton" + std::to_string(i + 1),
                                              {-560.0f + 160.0f * static_cast<float>(i), 0},
                                              ("UI_OUTGAME_ROOM_ITEM_TAB" + std::to_string(i + 1)).c_str());
            parts::Place(b->GetSceneObject(), {-560.0f + 160.0f * static_cast<float>(i), 0}, {150, 100});
            DialogTabController::TabInfo info;
            info.m_ButtonInfo = {b->m_ButtonTexts.front().Get(), b, nullptr};
            tabs->m_TabInfoTbl.push_back(info);
        }
        d->m_DialogTabController = tabs;
        SceneObject* frame = parts::Child(root, "Frame", {0, 0}, {1280, 720});
        SceneObject* layout = parts::Child(*frame, "Layout", {0, 0}, {1280, 720});
        QX::ZLUI::TouchButton* place = button(*layout, "UIDialogButton_Place", {300, -280},
                                              UIDialogRoomAddItems::SetButtonLabel);
        d->m_ButtonPlace = place;
        d->m_ButtonPlaceText = place->m_ButtonTexts.front();
        QX::ZLUI::TouchButton* ok = button(*layout, "UIDialogButtonOK", {-300, -280}, "UI_OUTGAME_COMMON_OK_BUTTON");
        d->m_ButtonInfoOK = {ok->m_ButtonTexts.front().Get(), ok, nullptr};
    });
}
