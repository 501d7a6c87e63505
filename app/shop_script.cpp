/*
 * Turns the words of a "shop ..." script command into finger taps on the shop dialogs' own
 * buttons, and sends what the front shop shows to a trace callback. CheckShopScriptCommand has to
 * accept the words first, because RunShopScriptCommand indexes and parses the same words without
 * checking them again. The runner looks up the front dialog anew for each command and keeps no
 * shop state between calls. Opening a shop steps the engine in a loop until the dialog appears;
 * the other presses return what the tap helper reports.
 */
#include "app/shop_script.h"

#include <charconv>

#include "app/home_script.h"
#include "master/purchase_shop_manager.h"
#include "platform/engine/engine.h"
#include "shop/ui_dialog_crystal_shop.h"
#include "shop/ui_dialog_shop.h"
#include "ui/dialog_manager.h"
#include "ui/dialog_tab_controller.h"
#include "ui/script_finger.h"

namespace {

// Keeps the one trace callback in a function-local static, built on first use, so it is ready even
// when set during static initialization. The reference lets SetShopTrace replace it in place.
std::function<void(const std::string&)>& ShopTrace()
{
    static std::function<void(const std::string&)> report;
    return report;
}

void ShopSay(const std::string& line)
{
    if (ShopTrace()) {
        ShopTrace()("shop: " + line);
    }
}

// Accepts a whole decimal int and nothing else. "12x" parses as 12 but stops before the x, so the
// result is false although out already holds 12. An empty string, a leading plus or space and an
// overflowing number fail with out unchanged.
bool ShopInt(const std::string& s, int& out)
{
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// Sees only the front dialog, so a shop lying under another dialog is not found. Null stands for
// no manager, no dialog, or a front dialog without component D.
template <class D>
D* ShopFront()
{
    auto* manager = QX::ZLDialog::UIDialogManager::Instance();
    engine::SceneObject* front = manager ? manager->FrontDialog() : nullptr;
    return front ? front->GetComponent<D>() : nullptr;
}

// A finger on the button, where it stands.
bool ShopClick(QX::ZLUI::TouchButton* button, const std::string& what, std::string& error)
{
    return finger::TapShown(button != nullptr ? &button->GetSceneObject() : nullptr, what, error);
}

bool ShopTab(DialogTabController* tabs, int n, std::string& error)
{
    // The script counts tabs from 1 and the table from 0, and the range is tested before the entry
    // is indexed. The command check allows up to 3, but the table decides here: tab 3 on a table
    // of two entries gives the error.
    if (tabs == nullptr || n < 1 || n > static_cast<int>(tabs->m_TabInfoTbl.size()) ||
        !tabs->m_TabInfoTbl[static_cast<size_t>(n - 1)].m_ButtonInfo.m_TouchButton) {
        error = "the shop has no tab " + std::to_string(n);
        return false;
    }
    return ShopClick(tabs->m_TabInfoTbl[static_cast<size_t>(n - 1)].m_ButtonInfo.m_TouchButton.Get(),
                     "the shop's tab " + std::to_string(n), error);
}

// Searches the standard, original and premium cells in that order and returns the first match. A
// cell that is inactive in the hierarchy does not match, so a row has to be on display before it
// can be picked.
CrystalShopCellBase* ShopCell(const UIDialogCrystalShop& shop, int rowId)
{
    auto shown = [rowId](CrystalShopCellBase* c) {
        return c != nullptr && c->ID() == rowId && c->GetSceneObject().ActiveInHierarchy();
    };
    for (const auto& c : shop.StandardCells()) {
        if (shown(c.Get())) {
            return c.Get();
        }
    }
    for (const auto& c : shop.OriginalCells()) {
        if (shown(c.Get())) {
            return c.Get();
        }
    }
    for (const auto& c : shop.PremiumCells()) {
        if (shown(c.Get())) {
            return c.Get();
        }
    }
    return nullptr;
}

// Gives for example "standard row 3: item 12 x5 for 100, 2 left, new".
std::string ShopCellLine(const char* section, const CrystalShopCellBase& c)
{
    return std::string(section) + " row " + std::to_string(c.ID()) + ": item " + std::to_string(c.ItemId()) + " x" +
        std::to_string(c.GetNum()) + " for " + std::to_string(c.Cost()) + ", " +
        (c.IsUnlimited() ? std::string("unlimited") : std::to_string(c.RemainNum()) + " left") +
        (c.IsMaskShown() ? ", masked" : "") + (c.IsNewMarkShown() ? ", new" : "");
}

std::vector<std::string> DescribeCrystalShop(const UIDialogCrystalShop& shop)
{
    std::vector<std::string> lines;
    lines.push_back("crystal shop: " + std::to_string(UIDialogCrystalShop::GetNowCrystal()) + " crystals, tab " +
                    std::to_string(shop.CurrentTab() + 1) + ", selected " +
                    (shop.SelectItemId() < 0 ? std::string("nothing") : "index " + std::to_string(shop.SelectIndex())));
    // Standard and premium cells are listed whether active or not, original cells only when
    // active. A row listed here can therefore still be refused by ShopCell, which wants an active
    // cell in all three sections.
    for (const auto& c : shop.StandardCells()) {
        lines.push_back(ShopCellLine("standard", *c));
    }
    for (const auto& c : shop.OriginalCells()) {
        if (c->GetSceneObject().ActiveInHierarchy()) {
            lines.push_back(ShopCellLine("original", *c));
        }
    }
    for (const auto& c : shop.PremiumCells()) {
        lines.push_back(ShopCellLine("premium", *c));
    }
    return lines;
}

std::vector<std::string> DescribePackShop(const UIDialogShop& shop)
{
    // Joins the ids as in "5 (2 left), 7 (no limit)". The remaining number is asked for only when
    // the pack has a row with a limit above 0.
    auto list = [](const std::vector<int>& ids) {
        std::string out;
        for (int id : ids) {
            const PurchaseShopData::Data* row = PurchaseShopManager::GetPurchaseShopData(id);
            out += (out.empty() ? "" : ", ") + std::to_string(id) +
                (row != nullptr && row->Limit > 0 ? " (" + std::to_string(UIDialogShop::GetRemainNum(id)) + " left)"
                                                  : std::string(" (no limit)"));
        }
        return out.empty() ? std::string("none") : out;
    };
    std::vector<std::string> lines;
    lines.push_back("pack shop: tab " + std::to_string(shop.CurrentTab() + 1) + ", recommended " +
                    list(shop.RecommendPacks()));
    for (int t = 0; t < 3; ++t) {
        lines.push_back("pack shop: tab " + std::to_string(t + 1) + " " + list(shop.TabPacks(t)));
    }
    return lines;
}

} // namespace

void SetShopTrace(std::function<void(const std::string&)> report) { ShopTrace() = std::move(report); }

// Checks the form of the command, not whether a shop is up or a row exists; an empty result means
// accepted. The list must hold at least the verb, since at(0) throws on an empty one.
std::string CheckShopScriptCommand(const std::vector<std::string>& a)
{
    int n = 0;
    const std::string& verb = a.at(0);
    if ((verb == "exchange" || verb == "yes" || verb == "no" || verb == "describe") && a.size() == 1) {
        return {};
    }
    if (verb == "open" && a.size() == 2 && (a[1] == "crystal" || a[1] == "packs")) {
        return {};
    }
    if (verb == "open" && a.size() == 3 && a[1] == "packs") {
        return "shop open packs takes no pack: it is the home screen's shop button, which preselects none "
               "(a pack's plate is reached by 'shop tab N', or through the course select's 'course pick buy ID')";
    }
    if (verb == "tab" && a.size() == 2 && ShopInt(a[1], n) && n >= 1 && n <= 3) {
        return {};
    }
    if ((verb == "pick" || verb == "claim") && a.size() == 2 && ShopInt(a[1], n)) {
        return {};
    }
    return "shop takes open crystal|packs, tab 1|2|3, pick ROW, exchange, yes, no, claim PACK or describe";
}

bool RunShopScriptCommand(const std::vector<std::string>& a, std::string& error)
{
    const std::string& verb = a.at(0);
    if (verb == "open") {
        // A finger on the home screen's crystal or shop button, as a player
        // opens the shops; done when the shop is in front.
        if (FindHomeState() == nullptr) {
            error = "the shops open from the home screen (\"Main\"), which is not up";
            return false;
        }
        const bool wantCrystal = a[1] == "crystal";
        if (!PressHomeButton(wantCrystal ? "crystal" : "shop", error)) {
            return false;
        }
        engine::Engine* eng = engine::Engine::Current();
        // The front dialog is tested before each of at most 180 steps, so a shop already in front
        // returns without stepping. Without an engine the loop does not run and the error follows
        // at once.
        for (int i = 0; eng != nullptr && i < 180; ++i) {
            if (wantCrystal ? ShopFront<UIDialogCrystalShop>() != nullptr : ShopFront<UIDialogShop>() != nullptr) {
                return true;
            }
            eng->Step();
        }
        error = std::string("the home screen's ") + (wantCrystal ? "crystal" : "shop") + " button opened no shop";
        return false;
    }
    // Answered before the shop lookup below, because ShopFront sees only the front dialog, and
    // during the question that is the confirmation and not the shop.
    if (verb == "yes" || verb == "no") {
        auto* confirm = ShopFront<UIDialogUseCrystal>();
        if (confirm == nullptr || confirm->GetMode() != QX::ZLDialog::UIDialogBase::Mode::Select) {
            error = "no exchange confirmation takes choices";
            return false;
        }
        const auto which = verb == "yes" ? QX::ZLDialog::UIDialogNormalYN::ButtonIdx::Yes
                                         : QX::ZLDialog::UIDialogNormalYN::ButtonIdx::No;
        return ShopClick(confirm->m_ButtonInfos[static_cast<size_t>(which)].m_TouchButton.Get(),
                         "the confirmation's " + verb + " button", error);
    }
    auto* crystal = ShopFront<UIDialogCrystalShop>();
    auto* packs = ShopFront<UIDialogShop>();
    if (crystal == nullptr && packs == nullptr) {
        error = "no shop is in front";
        return false;
    }
    if (verb == "describe") {
        for (const std::string& line : crystal ? DescribeCrystalShop(*crystal) : DescribePackShop(*packs)) {
            ShopSay(line);
        }
        return true;
    }
    int n = 0;
    if (verb == "tab") {
        ShopInt(a[1], n);
        // The two shops keep their tab controller in different places. A missing link on the way
        // gives null, which ShopTab turns into its error.
        DialogTabController* tabs = crystal
            ? (crystal->m_CrystalShopOriginal ? crystal->m_CrystalShopOriginal->GetTabController() : nullptr)
            : (packs->TabTop() ? packs->TabTop()->m_DialogTabController.Get() : nullptr);
        return ShopTab(tabs, n, error);
    }
    if (crystal != nullptr) {
        if (verb == "pick") {
            ShopInt(a[1], n);
            CrystalShopCellBase* cell = ShopCell(*crystal, n);
            if (cell == nullptr || !cell->m_IconButton) {
                error = "no cell of row " + a[1] + " is shown";
                return false;
            }
            return ShopClick(cell->m_IconButton.Get(), "the cell of row " + a[1], error);
        }
        if (verb == "exchange" && crystal->m_ButtonInfoExchange.m_TouchButton) {
            return ShopClick(crystal->m_ButtonInfoExchange.m_TouchButton.Get(), "the exchange button", error);
        }
        error = "the crystal shop takes tab, pick, exchange or describe";
        return false;
    }
    if (verb == "claim") {
        ShopInt(a[1], n);
        // A plate on the current tab is preferred; the lookup with -1 runs only when that tab has
        // none for the pack.
        engine::SceneObject* plate = packs->FindPlate(n, packs->CurrentTab());
        plate = plate ? plate : packs->FindPlate(n, -1);
        QX::ZLUI::TouchButton* button = nullptr;
        // A plate is recognised by its component, the large kind tried first. No plate, or one
        // with neither component, leaves the button null and leads to the error below.
        if (auto* large = plate ? plate->GetComponent<DialogShopLargePlate>() : nullptr) {
            button = large->m_ButtonInfo.m_TouchButton.Get();
        } else if (auto* small = plate ? plate->GetComponent<DialogShopSmallOne>() : nullptr) {
            button = small->m_ButtonInfo.m_TouchButton.Get();
        }
        if (button != nullptr) {
            return ShopClick(button, "the plate of pack " + a[1], error);
        }
        error = PurchaseShopManager::GetOnSaleData(n) == nullptr ? "pack " + a[1] + " is not on sale"
                                                                 : "the pack shop shows no plate of pack " + a[1];
        return false;
    }
    error = "the pack shop takes tab, claim or describe";
    return false;
}
