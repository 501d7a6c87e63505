#include "app/home_dialogs.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "app/tutorial_manager.h"
#include "cloud/connection.h"
#include "core/const.h"
#include "data/item/room_utility.h"
#include "data/master/crystal_shop_data.h"
#include "data/master/item_tables.h"
#include "data/master/purchase_shop_manager.h"
#include "data/master/trell_database.h"
#include "data/save/trell_save_data_manager.h"
#include "platform/engine/scene_object.h"
#include "run_entry/ui_course_select_widgets.h"
#include "ui/localize_text.h"
#include "ui/template_parts.h"
#include "ui/touch_button.h"
#include "ui/ui_templates.h"

namespace parts = QX::ZLUI::parts;
using engine::SceneObject;
using M = TrellSaveDataManager;
using Press = std::shared_ptr<engine::AnimatorController>;
using Mode = QX::ZLDialog::UIDialogBase::Mode;

namespace {

const Press& ButtonPress()
{
    static const Press press = parts::PressController("HomeDialogPress");
    return press;
}

// A labelled button; `clicked` runs on its click while `dialog` takes
// choices.
QX::ZLUI::TouchButton* Button(SceneObject& parent, const char* name, engine::Vector2 at, const char* label,
                              QX::ZLDialog::UIDialogBase* dialog, std::function<void()> clicked)
{
    SceneObject* o = parts::Child(parent, name, at, {320, 110});
    QX::ZLUI::TouchButton* button = parts::MakeButton(*o, ButtonPress(), "ui_button_base");
    auto* text = parts::Text(*o, "Label", {0, 0}, {300, 90});
    text->SetLabel(std::string(label));
    button->m_ButtonTexts.emplace_back(text);
    if (clicked) {
        engine::Handle<QX::ZLDialog::UIDialogBase> owner(dialog);
        button->onClicked.Add([owner, clicked](SceneObject*, const engine::ui::PointerEventData*) {
            if (owner && owner->GetMode() == Mode::Select) {
                clicked();
            }
        });
    }
    return button;
}

// "Frame/Layout/<name>": where every dialog keeps its closing buttons.
SceneObject* FrameLayout(SceneObject& root)
{
    SceneObject* frame = parts::Child(root, "Frame", {0, 0}, {1280, 720});
    return parts::Child(*frame, "Layout", {0, 0}, {1280, 720});
}

QX::ZLDialog::UIDialogBase::ButtonInfo OkButton(SceneObject& layout, const char* name = "UIDialogButtonOK",
                                                engine::Vector2 at = {0, -280})
{
    auto* button = Button(layout, name, at, "UI_OUTGAME_COMMON_OK_BUTTON", nullptr, nullptr);
    return {button->m_ButtonTexts.front().Get(), button, nullptr};
}

void DestroyChildren(SceneObject& parent)
{
    std::vector<SceneObject*> children;
    for (auto* c : parent.GetTransform().Children()) {
        children.push_back(&c->GetSceneObject());
    }
    for (SceneObject* c : children) {
        c->SetActive(false);
        engine::Destroy(c);
    }
}

int ReadInt(const std::vector<std::string>& args, size_t i)
{
    int v = 0;
    if (i < args.size()) {
        std::from_chars(args[i].data(), args[i].data() + args[i].size(), v);
    }
    return v;
}

// The count held before a grant, as the item-get dialog shows it.
// What the item-get dialog counts from: a room item's pieces, else the held count.
int HeldNum(int itemId) { return RoomUtility::GetItemNum(itemId); }

void ShowItemGet(int itemId, int before, int got, std::function<void()> closed)
{
    course_select::OpenDialogThen(
        "UIDialogItemGet", {std::to_string(itemId), std::to_string(before), std::to_string(got)}, std::move(closed));
}

Trell::NewIconData* NewIcons()
{
    auto* save = M::SaveData();
    return save && save->newIconData ? &*save->newIconData : nullptr;
}

} // namespace

// ---- 1. UIDialogShop -----------------------------------------------------------------------

std::vector<int> UIDialogShop::DisplayPacks()
{
    std::vector<std::pair<int, int>> packs; // priority, id
    for (const auto& [id, item] : Connection::GetPurchaseShopItemList()) {
        if (!item.IsHide && PurchaseShopManager::GetPurchaseShopData(id) != nullptr && M::CheckShopDisplay(id)) {
            packs.emplace_back(item.Priority, id);
        }
    }
    std::stable_sort(packs.begin(), packs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<int> ids;
    for (const auto& p : packs) {
        ids.push_back(p.second);
    }
    return ids;
}

bool UIDialogShop::CheckIsNewIcon()
{
    const auto& lineup = Connection::GetPurchaseShopItemList();
    const Trell::NewIconData* icons = NewIcons();
    for (int id : DisplayPacks()) {
        const auto* row = PurchaseShopManager::GetPurchaseShopData(id);
        // (IsFreePurchaseItemReceived: true while the free pack may still be
        // claimed.)
        if (row->ShopType == Const::PurchaseShop::ShopType::FREE && M::IsFreePurchaseItemReceived(id)) {
            return true;
        }
        if (icons != nullptr && !icons->CheckPurchaseShopViewItem(id, std::to_string(lineup.at(id).StartTime))) {
            return true;
        }
    }
    return false;
}

void UIDialogShop::SetParams(std::shared_ptr<DialogParams> params)
{
    UIDialogNormalOK::SetParams(params);
    m_SelectShopId = params ? ReadInt(params->m_StringArgs, 0) : 0;
    BuildRows();
    if (Trell::NewIconData* icons = NewIcons()) {
        const auto& lineup = Connection::GetPurchaseShopItemList();
        for (int id : m_ShownPacks) {
            icons->AddPurchaseShopViewItem(id, std::to_string(lineup.at(id).StartTime));
        }
        M::Save();
    }
}

void UIDialogShop::BuildRows()
{
    SceneObject* list = nullptr;
    for (auto* c : GetTransform().Children()) {
        if (c->GetSceneObject().Name() == "ShopList") {
            list = &c->GetSceneObject();
        }
    }
    if (list == nullptr) {
        return;
    }
    DestroyChildren(*list);
    m_ShownPacks = DisplayPacks();
    float y = 200;
    for (int id : m_ShownPacks) {
        const std::string name = "ShopItem_" + std::to_string(id);
        SceneObject* row = parts::Child(*list, name.c_str(), {0, y}, {1000, 100});
        const auto* data = PurchaseShopManager::GetPurchaseShopData(id);
        parts::Text(*row, "Name", {-200, 0}, {500, 80})->SetLabel(std::optional<std::string>(data->ShopItemName));
        if (id == m_SelectShopId) {
            parts::Picture(*row, "Selected", {0, 0}, {1000, 100}, "ui_shop_select");
        }
        if (data->ShopType == Const::PurchaseShop::ShopType::FREE && M::IsFreePurchaseItemReceived(id)) {
            engine::Handle<UIDialogShop> self(this);
            Button(*row, "UIDialogButton_Get", {350, 0}, "UI_OUTGAME_SHOP_FREE_GET_BUTTON", this, [self, id] {
                M::BuyFreeShopId(
                    id,
                    [self](int, int) {
                        if (self) {
                            self->BuildRows();
                        }
                    },
                    [](int, int) {});
            });
        }
        y -= 110;
    }
}

// ---- 2. UIDialogCrystalShop, UIDialogUseCrystal ------------------------------------------------

namespace {
std::vector<const CrystalShopDataRow*> OriginalRows(int tab)
{
    std::vector<const CrystalShopDataRow*> rows;
    const auto* table = TrellDatabase::GetCrystalShopDataList(Connection::GetCrystalShopLineupId());
    if (table == nullptr) {
        return rows;
    }
    for (const auto& row : table->DataList) {
        if (row.Kind == UIDialogCrystalShop::KindOriginal && (tab == 0 || row.Tab == tab)) {
            rows.push_back(&row);
        }
    }
    std::stable_sort(rows.begin(), rows.end(), [](auto* a, auto* b) { return a->Priority < b->Priority; });
    return rows;
}
} // namespace

bool UIDialogCrystalShop::CheckIsNewCrystalShop()
{
    const Trell::NewIconData* icons = NewIcons();
    if (icons == nullptr) {
        return false;
    }
    for (const CrystalShopDataRow* row : OriginalRows(0)) {
        if (!icons->CheckShopViewItemList(*row)) {
            return true;
        }
    }
    return false;
}

void UIDialogCrystalShop::SetParams(std::shared_ptr<DialogParams> params)
{
    UIDialogNormalOK::SetParams(params);
    RefreshCrystal();
    ShowTab(1);
}

void UIDialogCrystalShop::RefreshCrystal()
{
    if (m_CrystalNumText) {
        m_CrystalNumText->SetLabel(std::string("UI_OUTGAME_CRYSTAL_SHOP_NUM"),
                                   {std::to_string(M::GetGameItemNum(Const::GameItem::CRYSTAL_ITEM_ID))});
    }
}

void UIDialogCrystalShop::ShowTab(int tab)
{
    m_Tab = tab;
    m_SelectedId = 0;
    if (!m_EntryRoot) {
        return;
    }
    DestroyChildren(*m_EntryRoot);
    Trell::NewIconData* icons = NewIcons();
    float x = -400;
    for (const CrystalShopDataRow* row : OriginalRows(tab)) {
        SceneObject* one = parts::Child(*m_EntryRoot, "CrystalShopOriginalOne", {x, 0}, {200, 240});
        SceneObject* top = parts::Child(*one, "IconTop", {0, 20}, {180, 180});
        SceneObject* icon = parts::Child(*top, "Icon", {0, 0}, {180, 180});
        const int id = row->ID;
        Button(*icon, "RoomItemIconSquare", {0, 0}, "", this, [this, id] { Select(id); });
        parts::Text(*one, "Price", {0, -100}, {200, 40})->SetLabel(std::nullopt, {std::to_string(row->Crystal)});
        if (icons != nullptr) {
            icons->AddCrystalShopViewItemList(*row);
        }
        x += 220;
    }
    if (icons != nullptr) {
        M::Save();
    }
}

void UIDialogCrystalShop::Select(int id) { m_SelectedId = id; }

void UIDialogCrystalShop::Exchange()
{
    const CrystalShopDataRow* row = TrellDatabase::GetCrystalShopData(Connection::GetCrystalShopLineupId(),
                                                                      m_SelectedId);
    if (row == nullptr || m_Exchanging) {
        return;
    }
    const int held = M::GetGameItemNum(Const::GameItem::CRYSTAL_ITEM_ID);
    if (held < row->Crystal || M::GetCrystalShopExchangeNum(*row) <= 0) {
        course_select::OpenDialogThen("UIDialogTrellNormalOK", {}, nullptr, "UI_OUTGAME_CRYSTAL_SHOP_HEADER",
                                      held < row->Crystal ? "UI_OUTGAME_CRYSTAL_SHOP_SHORTAGE_TEXT"
                                                          : "UI_OUTGAME_CRYSTAL_SHOP_LIMIT_TEXT");
        return;
    }
    m_Exchanging = true;
    engine::Handle<UIDialogCrystalShop> self(this);
    const CrystalShopDataRow copy = *row;
    auto params = std::make_shared<DialogParams>();
    params->m_DialogTemplateName = "UIDialogUseCrystal";
    params->m_StringArgs = {std::to_string(row->Crystal), std::to_string(held)};
    params->m_ClosedCallback = [self, copy](ResultType result) {
        if (!self) {
            return;
        }
        if (result == ResultType::Yes) {
            self->DoExchange(copy);
        } else {
            self->m_Exchanging = false;
        }
    };
    auto* manager = QX::ZLDialog::UIDialogManager::Instance();
    if (manager == nullptr || manager->CreateDialog(params) == nullptr) {
        m_Exchanging = false;
    }
}

void UIDialogCrystalShop::DoExchange(const CrystalShopDataRow& row)
{
    engine::Handle<UIDialogCrystalShop> self(this);
    const int before = HeldNum(row.Item);
    auto done = [self, row, before](const ConnectionResponse&) {
        if (!self) {
            return;
        }
        self->RefreshCrystal();
        if (TutorialManager* tutorial = TutorialManager::Instance()) {
            tutorial->TutorialCrystalShopEndFlag();
        }
        ShowItemGet(row.Item, before, row.GetNum, [self] {
            if (self) {
                self->m_Exchanging = false;
            }
        });
    };
    auto failed = [self](const ConnectionResponse&) {
        if (self) {
            self->m_Exchanging = false;
        }
    };
    if (row.Limit == Const::CrystalShop::UNLIMITED_NUM) {
        StartRoutine(M::ConvertCrystalToItem(row, done, failed));
        return;
    }
    // A limited entry is counted in the cloud before it is exchanged.
    StartRoutine(M::SubCrystalShopExchangeNum(
        row,
        [self, row, done, failed](const ConnectionResponse&) {
            if (self) {
                self->StartRoutine(M::ConvertCrystalToItem(row, done, failed));
            }
        },
        failed));
}

void UIDialogUseCrystal::SetParams(std::shared_ptr<DialogParams> params)
{
    UIDialogNormalYN::SetParams(params);
    if (m_MessageText && params) {
        m_MessageText->SetLabel(
            std::string("UI_OUTGAME_CRYSTAL_SHOP_USE_TEXT"),
            {std::to_string(ReadInt(params->m_StringArgs, 0)), std::to_string(ReadInt(params->m_StringArgs, 1))});
    }
}

// ---- 4. Templates ------------------------------------------------------------------------------

void RegisterHomeDialogTemplates(engine::Engine& eng, bool keepRegistered)
{
    const Press window = QX::ZLUI::DialogWindowController();
    auto add = [&eng, keepRegistered](const char* name, engine::TemplateBuilder builder) {
        if (!keepRegistered || !eng.HasTemplate(name)) {
            eng.RegisterTemplate(name, std::move(builder));
        }
    };
    add("UIDialogShop", [window](SceneObject& root) {
        auto* d = parts::Window<UIDialogShop>(root, window, {0, 300}, {1200, 60});
        d->m_TitleMessageText->SetLabel(std::string("UI_OUTGAME_SHOP_HEADER"));
        parts::Child(root, "ShopList", {0, 0}, {1000, 500});
        d->m_ButtonInfoOK = OkButton(*FrameLayout(root));
    });
    add("UIDialogCrystalShop", [window](SceneObject& root) {
        auto* d = parts::Window<UIDialogCrystalShop>(root, window, {0, 300}, {1200, 60});
        d->m_TitleMessageText->SetLabel(std::string("UI_OUTGAME_CRYSTAL_SHOP_HEADER"));
        SceneObject* layout = parts::Child(root, "Layout", {0, 0}, {1280, 720});
        SceneObject* body = parts::Child(*layout, "BodyTop", {0, 250}, {1280, 100});
        SceneObject* top = parts::Child(*body, "Top", {0, 0}, {1280, 100});
        SceneObject* num = parts::Child(*top, "CrystalNumTop", {400, 0}, {300, 80});
        d->m_CrystalNumText = parts::Text(*num, "Num", {0, 0}, {300, 80});
        SceneObject* original = parts::Child(root, "CrystalShopOriginal", {0, 0}, {1280, 500});
        d->m_OriginalRoot = original;
        for (int tab = 1; tab <= 3; ++tab) {
            SceneObject* t = parts::Child(*original, ("CrystalShopTab" + std::to_string(tab)).c_str(),
                                          {-400.0f + 250.0f * static_cast<float>(tab - 1), 150}, {240, 110});
            Button(*t, "UIDialogButton2", {0, 0}, ("UI_OUTGAME_CRYSTAL_SHOP_TAB" + std::to_string(tab)).c_str(), d,
                   [d, tab] { d->ShowTab(tab); });
        }
        d->m_EntryRoot = parts::Child(*original, "Entries", {0, -40}, {1280, 260});
        SceneObject* frameLayout = FrameLayout(root);
        Button(*frameLayout, "UIDialogButton_Exchange", {300, -280}, "UI_OUTGAME_CRYSTAL_SHOP_EXCHANGE", d,
               [d] { d->Exchange(); });
        d->m_ButtonInfoOK = OkButton(*frameLayout, "UIDialogButtonOK", {-300, -280});
    });
    add("UIDialogUseCrystal", [window](SceneObject& root) {
        auto* d = parts::Window<UIDialogUseCrystal>(root, window, {0, 80}, {1000, 200});
        d->m_TitleMessageText->SetLabel(std::string("UI_OUTGAME_CRYSTAL_SHOP_HEADER"));
        SceneObject* layout = FrameLayout(root);
        auto* yes = Button(*layout, "UIDialogButtonYes", {240, -250}, "UI_OUTGAME_COMMON_YES_BUTTON", nullptr, nullptr);
        auto* no = Button(*layout, "UIDialogButtonNo", {-240, -250}, "UI_OUTGAME_COMMON_NO_BUTTON", nullptr, nullptr);
        d->m_ButtonInfos[0] = {yes->m_ButtonTexts.front().Get(), yes, nullptr};
        d->m_ButtonInfos[1] = {no->m_ButtonTexts.front().Get(), no, nullptr};
    });
}
