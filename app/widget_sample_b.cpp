#include "app/widget_sample_b.h"

#include <charconv>
#include <memory>

#include "core/date_time_utility.h"
#include "core/scene_controller.h"
#include "platform/os/text_excerpt.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "ui/dialog_manager.h"
#include "ui/dialog_widgets.h"
#include "ui/item_icons.h"
#include "ui/rank_up_widgets.h"
#include "ui/snap_banner.h"

namespace {

using QX::ZLDialog::UIDialogManager;
using QX::ZLUI::UISnapBannerController;

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

engine::SceneObject* Place(const std::string& templateName, engine::Transform& parent, engine::Vector2 at)
{
    engine::SceneObject* o = engine::Instantiate(templateName, &parent);
    if (o != nullptr) {
        engine::ui::RectTransform::Of(*o).SetAnchoredPosition(at);
    }
    return o;
}

// Icons by genre: a game item, a costume, a piece, a room item's first
// colour, and a room item whose picture the catalogue does not have.
constexpr int kIconIds[] = {801001001, 601000001, 1101000002, 101000002, 103000001};
// Cells: a count past the cap, none left, the crystal.
constexpr std::pair<int, int> kCells[] = {{801001001, 1000}, {802001001, 0}, {804100001, 40}};

void Emit(const std::string& line) { WidgetSampleB::traceEvent.Invoke(line); }

} // namespace

struct WidgetSampleB::Parts {
    std::vector<engine::Handle<UIItemIcon>> icons;
    std::vector<engine::Handle<UIGameItemIcon>> cells;
    engine::Handle<UIPieceMeter> meter;
    engine::Handle<UIRarityIconCtrl> stars;
    engine::Handle<UIUnlockLevelIcon> pips;
    engine::Handle<UIVeskRankHeart> heart;
    engine::Handle<UISnapBannerController> carousel;
    engine::Handle<QX::ZLDialog::DialogWidgetBirthDate> birth;
    engine::Handle<QX::ZLDialog::DialogWidgetSelector> selector;
    engine::Handle<QX::ZLDialog::DialogWidgetAudioSlider> volume;
};

WidgetSampleB* WidgetSampleB::Current()
{
    engine::Engine* eng = engine::Engine::Current();
    return eng ? eng->FindObjectOfType<WidgetSampleB>() : nullptr;
}

void WidgetSampleB::OnStart()
{
    m_Parts = std::make_shared<Parts>();
    Parts& p = *m_Parts;
    engine::Transform& root = GetTransform();

    float x = -720;
    for (int id : kIconIds) {
        engine::SceneObject* o = Place("UIItemIcon", root, {x, 380});
        auto* icon = o->GetComponent<UIItemIcon>();
        icon->Setup(id, id == 801001001 ? 12 : 0);
        p.icons.emplace_back(icon);
        x += 200;
    }
    x = -720;
    int index = 0;
    for (auto [id, num] : kCells) {
        engine::SceneObject* o = Place("UIGameItemIcon", root, {x, 160});
        auto* cell = o->GetComponent<UIGameItemIcon>();
        cell->Setup(
            id, num,
            [](int item, int at) { Emit("cell " + std::to_string(at) + " clicked: item " + std::to_string(item)); },
            index++);
        p.cells.emplace_back(cell);
        x += 200;
    }
    p.meter = Place("UIPieceMeter", root, {-620, -20})->GetComponent<UIPieceMeter>();
    p.meter->SetupMeter(15, 10, true);
    p.stars = Place("UIRarityIconCtrl", root, {-620, -80})->GetComponent<UIRarityIconCtrl>();
    p.stars->Setup(3, true);
    p.pips = Place("UIUnlockLevelIcon", root, {-620, -140})->GetComponent<UIUnlockLevelIcon>();
    p.pips->Setup(2, 10, 10, 3);
    p.heart = Place("UIVeskRankHeart", root, {-620, -300})->GetComponent<UIVeskRankHeart>();
    p.heart->Setup(42, true);

    // The carousel: three banners in their window and one that has ended.
    engine::SceneObject* carouselObject = engine::CreateObject("Carousel", &root);
    auto& carouselRect = engine::ui::RectTransform::Of(*carouselObject);
    carouselRect.SetSizeDelta({1200, 400});
    carouselRect.SetAnchoredPosition({300, 260});
    engine::SceneObject* mask = engine::CreateObject("Mask", &carouselObject->GetTransform());
    engine::ui::RectTransform::Of(*mask);
    engine::SceneObject* content = engine::CreateObject("Content", &mask->GetTransform());
    auto& contentRect = engine::ui::RectTransform::Of(*content);
    contentRect.SetAnchors({0, 0.5f}, {0, 0.5f});
    contentRect.SetSizeDelta({0, 0});
    engine::SceneObject* markers = engine::CreateObject("Markers", &carouselObject->GetTransform());
    engine::ui::RectTransform::Of(*markers).SetAnchoredPosition({0, -230});
    auto* carousel = carouselObject->AddComponent<UISnapBannerController>();
    carousel->m_MaskObject = mask;
    carousel->m_ContentObject = content;
    carousel->m_MarkerObject = markers;
    carousel->m_MarkerTemplate = "UIBannerMarkerIcon";
    std::vector<UISnapBannerController::Info> banners;
    const int64_t now = QX::ZLUtil::DateTimeUtility::GetServerTimeToUnixTime();
    for (int i = 1; i <= 4; ++i) {
        UISnapBannerController::Info info("UISnapBanner");
        // Windows around the server time (headless it counts from 1970, so
        // the default window would drop them all); the fourth has ended.
        info.m_ShowStartTime = i == 4 ? now - 7200 : now - 3600;
        info.m_ShowEndTime = i == 4 ? now - 3600 : now + 30 * 86400;
        const std::string picture = "Banner/Event0" + std::to_string(i);
        info.m_CreateFunc = [picture, i](int, engine::SceneObject* banner) {
            if (auto* button = banner->GetComponent<QX::ZLUI::UISnapBannerButton>()) {
                button->LoadSprite(picture);
                button->SetText("UI_WIDGET_SAMPLE_BANNER", {std::to_string(i)});
            }
        };
        info.m_OnClickFunc = [](int at, engine::SceneObject*) { Emit("banner " + std::to_string(at) + " clicked"); };
        banners.push_back(info);
    }
    carousel->Setup(
        &banners, [](int at) { Emit("banner page " + std::to_string(at)); }, 0, nullptr);
    p.carousel = carousel;

    p.birth = Place("UIDialogWidgetBirthDate", root, {300, -120})->GetComponent<QX::ZLDialog::DialogWidgetBirthDate>();
    p.birth->Setup("UI_WIDGET_SAMPLE_BIRTH_DATE", 0, 0, 0);
    p.birth->SetChangeEvent([this](const std::string& date) {
        const bool real = m_Parts && m_Parts->birth && m_Parts->birth->CheckExistDate(date);
        Emit("birth date " + Quoted(date) +
             (date.empty() ? " (not chosen)"
                  : real   ? " (a real date)"
                           : " (no such date)"));
    });
    p.birth->SetEnable(true);

    static const std::vector<QX::ZLDialog::DialogWidgetSelector::ItemData> speeds = {
        {1, "UI_WIDGET_SAMPLE_SPEED_SLOW"}, {2, "UI_WIDGET_SAMPLE_SPEED_NORMAL"}, {3, "UI_WIDGET_SAMPLE_SPEED_FAST"}};
    p.selector = Place("UIDialogWidgetSelector", root, {300, -280})->GetComponent<QX::ZLDialog::DialogWidgetSelector>();
    p.selector->Setup("UI_WIDGET_SAMPLE_SPEED", 1, &speeds);
    p.selector->SetChangeEvent([](const std::string& v) { Emit("speed " + v); });
    p.selector->SetUseModify(true);
    p.selector->SetEnable(true);

    p.volume =
        Place("UIDialogWidgetAudioSlider", root, {300, -420})->GetComponent<QX::ZLDialog::DialogWidgetAudioSlider>();
    p.volume->Setup("UI_WIDGET_SAMPLE_VOLUME", 11, 5);
    p.volume->SetChangeEvent([](const std::string& v) { Emit("volume " + v); });
    p.volume->SetEnable(true);
    Emit("sample up");
}

std::vector<std::string> WidgetSampleB::Describe() const
{
    std::vector<std::string> out;
    if (!m_Parts) {
        return out;
    }
    const Parts& p = *m_Parts;
    for (const auto& icon : p.icons) {
        if (!icon) {
            continue;
        }
        std::string line = "icon " + std::to_string(icon->m_ItemId) + ": ";
        if (icon->IsPictureShown()) {
            line += "picture " + Quoted(icon->m_IconImage->GetComponent<engine::ui::Image>()->Sprite());
        } else {
            line += "picture hidden (" +
                (icon->RequestedAddress().empty() ? std::string("no address")
                                                  : Quoted(icon->RequestedAddress()) + " unknown") +
                ")";
        }
        if (icon->m_NumText && icon->m_NumText->GetSceneObject().ActiveSelf() && icon->m_ItemNum > 0) {
            line += ", count " + Quoted(icon->m_NumText->Text());
        }
        out.push_back(line);
    }
    for (const auto& cell : p.cells) {
        if (!cell) {
            continue;
        }
        UINumIcon* badge = cell->m_UINumIcon.Get();
        std::string line = "cell " + std::to_string(cell->m_ItemId) + ": ";
        if (badge == nullptr || !badge->m_FrameObject->ActiveSelf()) {
            line += "no badge";
        } else {
            const char* colour = badge->m_Pattern == UINumIcon::Pattern::Red ? "red"
                : badge->m_Pattern == UINumIcon::Pattern::Blue               ? "blue"
                                                                             : "normal";
            line += "badge " + Quoted(badge->m_NumText->Text()) + " " + colour;
        }
        line += cell->m_UIItemIcon && cell->m_UIItemIcon->IsPictureShown() ? ", picture shown" : ", picture hidden";
        out.push_back(line);
    }
    if (p.meter) {
        const float fill = p.meter->m_MeterFront->GetSceneObject().ActiveSelf()
            ? engine::ui::RectTransform::Of(p.meter->m_MeterFront->GetSceneObject()).Size().x /
                engine::ui::RectTransform::Of(p.meter->m_MeterBack->GetSceneObject()).Size().x
            : 0.0f;
        out.push_back("piece meter: " + Quoted(p.meter->m_MeterText->Text()) + ", fill " +
                      std::to_string(static_cast<int>(fill * 100.0f + 0.5f)) + "%");
    }
    if (p.stars) {
        int shown = 0;
        for (const auto& star : p.stars->m_UIRarityIconTable) {
            shown += star && star->GetSceneObject().ActiveSelf() ? 1 : 0;
        }
        out.push_back("rarity: " + std::to_string(shown) + " stars");
    }
    if (p.pips) {
        std::string pips;
        for (const auto& pip : p.pips->m_IconImages) {
            pips += !pip->GetSceneObject().ActiveSelf() ? '-' : pip->Sprite() == p.pips->m_IconEnableSprite ? 'o' : 'x';
        }
        out.push_back("unlock pips: " + pips);
    }
    if (p.heart) {
        out.push_back("rank heart: " + std::to_string(p.heart->m_RankNumber) + " in " + p.heart->m_NumTop->Name());
    }
    if (p.carousel) {
        std::string markers;
        for (const auto& m : p.carousel->MarkerIconList()) {
            markers += m && m->IsSelected() ? '*' : '.';
        }
        out.push_back("banners: " + std::to_string(p.carousel->BannerList().size()) + " in their window, page " +
                      std::to_string(p.carousel->SelectIndex()) + ", markers " + markers);
    }
    if (p.birth) {
        const auto [y, m, d] = p.birth->GetDateYMD();
        out.push_back("birth date: " + y + " " + m + " " + d + ", value " + Quoted(p.birth->GetValue()));
    }
    if (p.selector) {
        out.push_back("speed: value " + p.selector->GetValue() +
                      (p.selector->IsChanged() ? ", changed" : ", unchanged"));
    }
    if (p.volume) {
        out.push_back("volume: value " + p.volume->GetValue() + ", text " + Quoted(p.volume->m_ValueText->Text()) +
                      ", picture " + Quoted(p.volume->m_VolumeImage->Sprite()));
    }
    return out;
}

bool WidgetSampleB::OpenRankUp(const std::string& src, const std::string& dst)
{
    UIDialogManager* manager = UIDialogManager::Instance();
    if (manager == nullptr) {
        return false;
    }
    auto params = std::make_shared<UIDialogManager::DialogParams>();
    params->m_DialogTemplateName = "UIDialogRankUp";
    params->m_TitleMesKey = "UI_OUTGAME_RANKUP_TITLE";
    params->m_StringArgs = {src, dst};
    params->m_ClosedCallback = [](UIDialogManager::ResultType r) {
        Emit(std::string("rank-up closed with ") + UIDialogManager::ToString(r));
    };
    engine::SceneObject* o = manager->CreateDialog(params);
    if (o == nullptr) {
        return false;
    }
    engine::Handle<UIDialogRankUp> dialog(o->GetComponent<UIDialogRankUp>());
    // The celebration's steps, as the player sees them.
    struct Watch : engine::Component {
        engine::Handle<UIDialogRankUp> dialog;
        bool heart = false;
        bool ok = false;
        UIDialogRankUp::SelectMode mode = UIDialogRankUp::SelectMode::None;
        void OnUpdate() override
        {
            UIDialogRankUp* d = dialog.Get();
            if (d == nullptr) {
                engine::Destroy(this);
                return;
            }
            if (!heart && d->m_VeskRankHeart && d->m_VeskRankHeart->IsVisibleImage()) {
                heart = true;
                Emit("rank-up heart shown: rank " + std::to_string(d->DstRank()) + " (from " +
                     std::to_string(d->SrcRank()) + ")");
            }
            if (d->GetSelectMode() != mode && d->GetSelectMode() == UIDialogRankUp::SelectMode::OtherShow) {
                Emit("rank-up at the cap: notice opened");
            }
            mode = d->GetSelectMode();
            if (!ok && d->IsOKButtonShown()) {
                ok = true;
                Emit("rank-up OK shown");
            }
        }
    };
    GetSceneObject().AddComponent<Watch>()->dialog = dialog;
    return true;
}

bool WidgetSampleB::SetBirthDate(int year, int month, int day)
{
    if (!m_Parts || !m_Parts->birth) {
        return false;
    }
    auto& b = *m_Parts->birth;
    const std::pair<engine::Handle<QX::ZLDialog::DialogWidgetDropdown>, int> parts[] = {
        {b.m_DropdownYear, year}, {b.m_DropdownMonth, month}, {b.m_DropdownDay, day}};
    // As the player picks them: one dropdown after the other.
    for (const auto& [dropdown, number] : parts) {
        const int index = QX::ZLDialog::DialogWidgetBirthDate::SearchIndexFromDropdown(dropdown.Get(),
                                                                                       std::to_string(number));
        dropdown->SetValue(index >= 0 ? index : dropdown->OptionCount() - 1);
    }
    return true;
}

bool WidgetSampleB::PageBanner(bool next)
{
    return m_Parts && m_Parts->carousel && (next ? m_Parts->carousel->RequestNext() : m_Parts->carousel->RequestPrev());
}

void RegisterWidgetSampleB(engine::Engine& eng)
{
    eng.RegisterScene(WidgetSampleB::SCENE_NAME, [](engine::Scene&) {
        engine::SceneObject* canvas = engine::CreateObject("WidgetCanvas");
        engine::ui::RectTransform::Of(*canvas);
        canvas->AddComponent<engine::ui::Canvas>();
        auto* adder = canvas->AddComponent<QX::ZLDialog::DialogAutoAdder>();
        adder->m_AddTemplates = {"UIDialogRankUp", "UIDialogTrellNormalOK"};
        canvas->AddComponent<WidgetSampleB>();
    });
}

namespace {

bool WholeNumberIn(const std::string& s, int low, int high, int& out)
{
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && !s.empty() && out >= low && out <= high;
}

// The rank heart draws three digits.
constexpr int kHighestRank = 999;

} // namespace

std::string CheckWidgetSampleBCommand(const std::vector<std::string>& args)
{
    const char* kUsage = "expected 'widgets-b open|describe|next|prev', 'widgets-b rankup SRC DST' or "
                         "'widgets-b birth Y M D'";
    if (args.empty()) {
        return kUsage;
    }
    const std::string& verb = args[0];
    int n = 0;
    if (verb == "open" || verb == "describe" || verb == "next" || verb == "prev") {
        return args.size() == 1 ? std::string() : "expected 'widgets-b " + verb + "' without arguments";
    }
    if (verb == "rankup") {
        if (args.size() != 3) {
            return "expected 'widgets-b rankup SRC DST'";
        }
        for (size_t i = 1; i < 3; ++i) {
            if (!WholeNumberIn(args[i], 1, kHighestRank, n)) {
                return "widgets-b rankup takes ranks from 1 to " + std::to_string(kHighestRank) + ", not " +
                    os::QuotedExcerpt(args[i]);
            }
        }
        return {};
    }
    if (verb == "birth") {
        if (args.size() != 4) {
            return "expected 'widgets-b birth Y M D'";
        }
        const struct {
            const char* what;
            int low;
            int high;
        } parts[] = {
            {"a year from 1 to 9999", 1, 9999}, {"a month from 1 to 12", 1, 12}, {"a day from 1 to 31", 1, 31}};
        for (size_t i = 0; i < 3; ++i) {
            if (!WholeNumberIn(args[i + 1], parts[i].low, parts[i].high, n)) {
                return std::string("widgets-b birth takes ") + parts[i].what + ", not " +
                    os::QuotedExcerpt(args[i + 1]);
            }
        }
        return {};
    }
    return "unknown widgets-b command " + os::QuotedExcerpt(verb) + "; " + kUsage;
}

bool RunWidgetSampleBCommand(const std::vector<std::string>& args,
                             const std::function<void(const std::string&)>& report)
{
    if (!CheckWidgetSampleBCommand(args).empty()) {
        return false;
    }
    const std::string& verb = args[0];
    if (verb == "open") {
        QX::ZLScene::SceneController::ChangeScene(WidgetSampleB::SCENE_NAME, "", "", "", "");
        return true;
    }
    WidgetSampleB* sample = WidgetSampleB::Current();
    if (sample == nullptr) {
        return false;
    }
    if (verb == "describe") {
        for (const std::string& line : sample->Describe()) {
            report(line);
        }
        return true;
    }
    if (verb == "rankup") {
        return sample->OpenRankUp(args[1], args[2]);
    }
    if (verb == "next" || verb == "prev") {
        return sample->PageBanner(verb == "next");
    }
    // "birth": the check above read the three numbers.
    int ymd[3] = {};
    for (int i = 0; i < 3; ++i) {
        const std::string& a = args[static_cast<size_t>(i) + 1];
        std::from_chars(a.data(), a.data() + a.size(), ymd[i]);
    }
    return sample->SetBirthDate(ymd[0], ymd[1], ymd[2]);
}
