// The menu's item list (see ui_dialog_menu_item.h).
//
//   1. DialogMenuItemCollectData
//   2. DialogMenuItemPlate
//   3. UIDialogMenuItem
//   4. The templates
#include "app/ui_dialog_menu_item.h"

#include <algorithm>

#include "app/ui_dialog_menu.h"
#include "core/const.h"
#include "master/trell_database.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "save/trell_save_data_manager.h"
#include "ui/dialog_manager.h"
#include "ui/item_icons.h"
#include "ui/template_parts.h"
#include "ui/touch_button.h"
#include "ui/ui_room_item_icon.h"
#include "ui/ui_templates.h"

namespace {

// Heads the row list whatever its sub-category is, and its row gets no "new" mark.
constexpr int32_t kMenuItemCrystal = Const::GameItem::CRYSTAL_ITEM_ID;
// The one listed row that comes from the constant-item table, so it is looked up by its id and not
// found by the game-item scan.
constexpr int32_t kMenuItemRoomExpansion = Const::ConstantItem::ROOM_EXPANSION_ID;

// The genre of an item id: its leading digit (8 game items, 9 constant items).
int MenuItemGenreOf(int32_t itemId) { return itemId / 100000000; }

} // namespace

// ================================================================ 1. DialogMenuItemCollectData

DialogMenuItemCollectData::Info::Info(const GameItemDataRow& row)
    : m_ItemId(row.ID)
    , m_Name(row.ItemName)
    , m_Description(row.Explain1)
    , m_Num(TrellSaveDataManager::GetGameItemNum(row.ID))
    , m_GameItemData(row)
    , m_DataType(DataType::GameItem)
{
}

// The data type is GameItem although the source is a constant item. That sends the plate down its
// game-item icon branch and keeps the entry out of GetPieceItemIdList. Code that must tell the two
// apart can test m_ConstantItemData.
DialogMenuItemCollectData::Info::Info(const ConstantItemDataRow& row)
    : m_ItemId(row.ID)
    , m_Name(row.ItemName)
    , m_Description(row.Explain1)
    , m_Num(TrellSaveDataManager::GetConstantItemNum(row.ID))
    , m_ConstantItemData(row)
    , m_DataType(DataType::GameItem)
{
}

// The count is handed in by the caller, which already has the held record. PieceItem selects the
// room-item icon in the plate and puts the id into GetPieceItemIdList.
DialogMenuItemCollectData::Info::Info(const RoomItemDataRow& row, int32_t piece)
    : m_ItemId(row.ID)
    , m_Name(row.ItemName)
    , m_Description(row.Explain1)
    , m_Num(piece)
    , m_RoomItemData(row)
    , m_DataType(DataType::PieceItem)
{
}

bool DialogMenuItemCollectData::UpdateCollect()
{
    // The entries gather in a local list that replaces m_InfoList in one move, so a second run
    // rebuilds the list and does not double it. A table that comes back null adds nothing.
    std::vector<Info> list;
    if (const auto* rows = TrellDatabase::GetGameItemAllData()) {
        for (const auto& row : *rows) {
            list.emplace_back(row);
        }
    }
    // Pieces of the rare room items still being collected. No row shows
    // them (the rows are game items and the room expansion).
    for (const auto& [id, held] : TrellSaveDataManager::GetAllIRoomtems()) {
        const auto* row = TrellDatabase::GetRoomItemData(id);
        // The null tests come first because both pointers are read right after. With ConvertNum
        // 10, a rare-3 item with 4 pieces is listed, while one with 10 pieces or one of rarity 2
        // is left out.
        if (row != nullptr && held && row->Rare >= 3 && held->piece < row->ConvertNum) {
            list.emplace_back(*row, held->piece);
        }
    }
    if (const auto* expansion = TrellDatabase::GetConstantItemData(kMenuItemRoomExpansion)) {
        list.emplace_back(*expansion);
    }
    m_InfoList = std::move(list);
    // GetInfoFromItemId answers null until this is set, so it follows the move of the finished
    // list.
    m_IsCompleted = true;
    m_Mode = Mode::End;
    return true;
}

const DialogMenuItemCollectData::Info* DialogMenuItemCollectData::GetInfoFromItemId(int32_t itemId) const
{
    if (!m_IsCompleted) {
        return nullptr;
    }
    const auto it = std::find_if(m_InfoList.begin(), m_InfoList.end(),
                                 [itemId](const Info& i) { return i.m_ItemId == itemId; });
    // The pointer refers into m_InfoList. Rebuilding the list or removing an entry invalidates it,
    // so callers copy what they keep, as the plate does with m_Info.
    return it == m_InfoList.end() ? nullptr : &*it;
}

std::vector<int32_t> DialogMenuItemCollectData::GetPieceItemIdList() const
{
    std::vector<int32_t> ids;
    for (const auto& i : m_InfoList) {
        if (i.m_DataType == DataType::PieceItem) {
            ids.push_back(i.m_ItemId);
        }
    }
    return ids;
}

void DialogMenuItemCollectData::RemoveInfo(const Info* info)
{
    // Matches by address, not by item id: a copy of an entry removes nothing. The entries behind
    // the removed one move up, so pointers taken earlier must be fetched again.
    std::erase_if(m_InfoList, [info](const Info& i) { return &i == info; });
}

// ================================================================ 2. DialogMenuItemPlate

void DialogMenuItemPlate::Setup(const DialogMenuItemCollectData::Info* info, int index, UIDialogMenuItem* dialog)
{
    m_UIDialogMenuItem = dialog;
    m_MyIndex = index;
    m_Mode = Mode::Normal;
    // Without an entry the row still keeps its dialog and index, but m_Info stays unset and the
    // texts and icon are not filled. Only the "new" mark has to be switched off here.
    if (info == nullptr) {
        if (m_ItemNewIconTop) {
            m_ItemNewIconTop->SetActive(false);
        }
        return;
    }
    m_Info = *info;
    bool isNew = false;
    if (info->m_DataType == DialogMenuItemCollectData::DataType::PieceItem) {
        if (engine::SceneObject* o = engine::Instantiate(m_RoomItemIconTemplate, &m_ItemIconTop->GetTransform())) {
            if (auto* icon = o->GetComponent<UIRoomItemIcon>()) {
                icon->Setup(&*info->m_RoomItemData, nullptr, -1, index, true, 0, false);
                icon->SetPieceItemIcon(true);
                icon->SetTouchable(false);
            }
        }
    } else {
        if (engine::SceneObject* o = engine::Instantiate(m_GameItemIconTemplate, &m_ItemIconTop->GetTransform())) {
            if (auto* icon = o->GetComponent<UIGameItemIcon>()) {
                icon->Setup(info->m_ItemId, -1, nullptr, index);
                icon->SetTouchable(false);
            }
        }
        // The test has to run before the id is saved as seen: this row then still shows its mark,
        // and the next dialog built finds the id already seen. The crystal is ruled out before the
        // lookup.
        if (info->m_ItemId != kMenuItemCrystal && UIDialogMenu::IsNewIcon(info->m_ItemId)) {
            if (dialog != nullptr) {
                dialog->SaveIsNewIcon(info->m_ItemId);
            }
            isNew = true;
        }
    }
    if (m_ItemNewIconTop) {
        m_ItemNewIconTop->SetActive(isNew);
    }
    if (m_NameText) {
        m_NameText->SetLabel(info->m_Name);
    }
    if (m_ForPaidObject) {
        // Only entries made from a game-item row can show this. The room expansion has no
        // m_GameItemData, so its object is hidden.
        m_ForPaidObject->SetActive(info->m_GameItemData && info->m_GameItemData->GetLocation == 3);
    }
    if (m_DescriptionText) {
        m_DescriptionText->SetLabel(info->m_Description);
    }
    if (m_NumText) {
        m_NumText->SetLocalizeText(std::to_string(info->m_Num), {});
    }
}

bool DialogMenuItemPlate::IsNewShown() const { return m_ItemNewIconTop && m_ItemNewIconTop->ActiveSelf(); }

void DialogMenuItemPlate::OnUpdate()
{
    // The rows only show: their button takes no input from the first frame.
    if (!m_ButtonOff) {
        // Set before the button is looked up, so the work is tried once per row even when there is
        // no button.
        m_ButtonOff = true;
        if (auto* button = m_ButtonInfo.m_TouchButton.Get()) {
            button->SetCheckDialogInput(false);
            button->SetCheckPlayerInput(false);
            button->ClearTouchFlag();
        }
    }
}

// ================================================================ 3. UIDialogMenuItem

void UIDialogMenuItem::OnCreate()
{
    UIDialogNormalOK::OnCreate();
    m_CollectData = GetSceneObject().GetComponent<DialogMenuItemCollectData>();
    // m_RegisteredTemplates is passed to both the add and the remove call, which pairs what this
    // dialog registers with what OnDestroy takes back.
    QX::ZLDialog::UIDialogManager::AddExtraTemplates(m_AddTemplates, m_RegisteredTemplates);
}

void UIDialogMenuItem::OnDestroy()
{
    QX::ZLDialog::UIDialogManager::RemoveExtraTemplates(m_RegisteredTemplates);
    UIDialogNormalOK::OnDestroy();
}

void UIDialogMenuItem::Show()
{
    m_SelectMode = SelectMode::Top;
    // Lets FirstUpdateSelect call BuildList again on a repeated show. The rows are still not
    // doubled, because BuildList returns as soon as it finds plates.
    m_DoneFirstUpdateSelect = false;
    UIDialogNormalOK::Show();
}

const std::string& UIDialogMenuItem::GetTemplate(int32_t itemId) const
{
    // Integer division keeps the leading digit of a nine-digit id: 812345678 / 100000000 gives 8,
    // so that id gets the row with a description.
    const int genre = MenuItemGenreOf(itemId);
    return genre == 8 || genre == 9 ? m_ItemPanelWithDescTemplate : m_ItemPanelTemplate;
}

void UIDialogMenuItem::SaveIsNewIcon(int32_t itemId) { TrellSaveDataManager::AddMenuItemViewList(itemId); }

std::vector<int32_t> UIDialogMenuItem::RowItemIds()
{
    // Pairs compare by first member, then by second, so a plain sort gives sub-category order with
    // ties broken by id. The pairs (2, 5), (1, 9), (1, 3) yield the ids 3, 9, 5.
    std::vector<std::pair<int32_t, int32_t>> keyed; // (sub-category, id)
    if (const auto* rows = TrellDatabase::GetGameItemAllData()) {
        for (const auto& row : *rows) {
            if (row.ID != kMenuItemCrystal) {
                keyed.emplace_back(row.SubCategory, row.ID);
            }
        }
    }
    std::sort(keyed.begin(), keyed.end());
    // The crystal was skipped in the scan above, so adding it here lists it exactly once. Both
    // fixed ids are present even when the game-item table is null.
    std::vector<int32_t> ids{kMenuItemCrystal};
    for (const auto& [sub, id] : keyed) {
        ids.push_back(id);
    }
    ids.push_back(kMenuItemRoomExpansion);
    return ids;
}

void UIDialogMenuItem::FirstUpdateSelect()
{
    UIDialogNormalOK::FirstUpdateSelect();
    if (!m_DoneFirstUpdateSelect) {
        m_DoneFirstUpdateSelect = true;
        BuildList();
    }
}

void UIDialogMenuItem::BuildList()
{
    // The test is on the plates made, not on a flag, so a pass that produced no plate does not
    // block a later one.
    if (!m_Plates.empty()) {
        return; // once per dialog
    }
    const DialogMenuItemCollectData* data = m_CollectData.Get();
    engine::ui::RectTransform* content = m_ScrollRect ? m_ScrollRect->Content() : nullptr;
    m_Page1ItemIdList = RowItemIds();
    m_Page2ItemIdList.clear();
    for (size_t i = 0; i < m_Page1ItemIdList.size(); ++i) {
        const int32_t id = m_Page1ItemIdList[i];
        // Without a scroll view the rows go directly under the dialog itself.
        engine::Transform* parent = content ? &content->GetSceneObject().GetTransform()
                                            : &GetSceneObject().GetTransform();
        engine::SceneObject* o = engine::Instantiate(GetTemplate(id), parent);
        auto* plate = o ? o->GetComponent<DialogMenuItemPlate>() : nullptr;
        if (plate == nullptr) {
            // A row that cannot be made is skipped, but the index passed to Setup still counts it.
            // If the second of three ids fails, m_Plates holds two plates with indexes 0 and 2, so
            // GetIndex is a position in m_Page1ItemIdList and not in m_Plates.
            continue;
        }
        plate->Setup(data ? data->GetInfoFromItemId(id) : nullptr, static_cast<int>(i), this);
        m_Plates.emplace_back(plate);
    }
    // Keeps the ids the rows marked as seen.
    TrellSaveDataManager::Save(false);
}

void UIDialogMenuItem::UpdateSelect()
{
    if (m_SelectMode == SelectMode::Top) {
        UIDialogNormalOK::UpdateSelect();
    }
}

// ================================================================ 4. The templates

void RegisterMenuItemTemplates(engine::Engine& eng)
{
    namespace parts = QX::ZLUI::parts;
    // Captured by value below, as is the row builder, so the template lambdas stay valid after
    // this function has returned.
    const auto window = QX::ZLUI::DialogWindowController();
    const auto press = parts::PressController("TouchButtonPress");
    auto row = [press](engine::SceneObject& root, bool withDescription) {
        // The row with a description is 60 units taller. Its name is raised by 50 to leave room
        // for the text at -40, while the plain row keeps its name at 0.
        parts::Place(root, {0, 0}, {1100, withDescription ? 200.0f : 140.0f});
        auto* plate = root.AddComponent<DialogMenuItemPlate>();
        plate->m_ButtonInfo.m_TouchButton = parts::MakeButton(root, press, "ui_menu_item_plate");
        plate->m_ItemIconTop = parts::Child(root, "ItemIconTop", {-460, 0}, {120, 120});
        plate->m_ItemNewIconTop = parts::Child(root, "NewIcon", {-510, 50}, {60, 40});
        parts::Picture(*plate->m_ItemNewIconTop, "Mark", {0, 0}, {60, 40}, "ui_icon_new");
        plate->m_NameText = parts::Text(root, "Name", {-100, withDescription ? 50.0f : 0.0f}, {560, 60});
        if (withDescription) {
            plate->m_DescriptionText = parts::Text(root, "Description", {-100, -40}, {560, 100});
        }
        plate->m_NumText = parts::Text(root, "Num", {400, 0}, {200, 60});
        plate->m_ForPaidObject = parts::Child(root, "ForPaid", {300, 60}, {80, 40});
        parts::Picture(*plate->m_ForPaidObject, "Mark", {0, 0}, {80, 40}, "ui_icon_for_paid");
    };
    eng.RegisterTemplate("DialogMenuItemPlate", [row](engine::SceneObject& root) { row(root, false); });
    eng.RegisterTemplate("DialogMenuItemPlateWithDesc", [row](engine::SceneObject& root) { row(root, true); });
    eng.RegisterTemplate("UIDialogMenuItem", [window, press](engine::SceneObject& root) {
        // The collector must sit on the same object as the dialog, because OnCreate looks for it
        // there. Without it each row would be set up with a null entry.
        root.AddComponent<DialogMenuItemCollectData>();
        auto* d = parts::Window<UIDialogMenuItem>(root, window, {0, 300}, {1200, 60});
        d->m_TitleMessageText->SetLabel("UI_OUTGAME_MENU_ITEM_HEADER");
        // The scroll view: a viewport and a top-anchored content the rows go under.
        engine::SceneObject* list = parts::Child(root, "ScrollView", {0, 20}, {1120, 480});
        auto* scroll = list->AddComponent<engine::ui::ScrollRect>();
        engine::SceneObject* viewport = parts::Child(*list, "Viewport", {0, 0}, {1120, 480});
        engine::SceneObject* content = engine::CreateObject("Content", &viewport->GetTransform());
        auto& contentRect = engine::ui::RectTransform::Of(*content);
        // Anchors and pivot both sit at the top centre, so a change in the content's height
        // extends it downwards and the first row stays at the top edge of the viewport.
        contentRect.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
        contentRect.SetPivot({0.5f, 1.0f});
        contentRect.SetSizeDelta({1120, 480});
        contentRect.SetAnchoredPosition({0, 0});
        scroll->m_Content = &contentRect;
        scroll->m_Viewport = &engine::ui::RectTransform::Of(*viewport);
        d->m_ScrollRect = scroll;
        d->m_ButtonInfoOK = parts::PlainButton(root, "ButtonOK", {0, -290}, press, "UI_OUTGAME_COMMON_OK_BUTTON");
    });
}
