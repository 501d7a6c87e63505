// The run's display widgets: digit counters, capped animated counters, pips,
// the distance labels with their bounds, the note-gain icon and the
// used-items strip with its superseded and failed loads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/catalogue/catalogue.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "run/hud_widgets.h"
#include "tests/master/master_data_fixture.h"
#include "ui/localize_text.h"

namespace {

using engine::catalogue::Catalogue;
using testdata::json;
using testdata::Table;

// Builds each widget in code on a bare scene object, fills its public fields, steps the engine and
// reads the outcome back from sprites, animator parameters and catalogue counts. SetUp supplies
// the item rows and their pictures, and Frame advances the engine by one sixtieth of a second.
// Strip and Shown work as a pair: one builds a row of slots, the other turns it into a list of
// strings to compare. The loading tests also count loaded assets and pending operations in the
// static Catalogue, so they depend on which pictures are still held at that point.
class HudWidgetsTest : public testdata::MasterDataFixture {
protected:
    void SetUp() override
    {
        MasterDataFixture::SetUp();
        // The "Picture" type is registered before the documents below are added under that name.
        Catalogue::RegisterAssetType<engine::catalogue::DocumentAsset>("Picture");
        // Item 1..5 with icons "I/<id>_icon"; 9 has no icon in the catalogue.
        json rows = json::array();
        // Only item 2 has a gain of 150; the others have 120. The address column holds "I/1"
        // without the "_icon" ending that the documents carry, and the expected sprites show the
        // full name.
        for (int id : {1, 2, 3, 4, 5, 9}) {
            rows.push_back({id, 8, 2, "I/" + std::to_string(id), id == 2 ? 150 : 120});
        }
        tables["MasterGameItem"] = {Table({"ID", "Genre", "SubCategory", "Address", "Gain"}, rows)};
        Start();
        // Item 9 is left out here, so it has a row but no picture. That differs from id 77 in a
        // later test, which has no row at all.
        for (int id : {1, 2, 3, 4, 5}) {
            Catalogue::AddDocument("I/" + std::to_string(id) + "_icon", {}, "Picture", json::object());
        }
    }

    // Makes a new controller per call. Its parameter names "Hit", "Value" and "On" are the ones
    // the tests assign to the widgets, so both sides must be renamed together.
    static std::shared_ptr<engine::AnimatorController> Controller()
    {
        auto c = std::make_shared<engine::AnimatorController>("Test");
        c->AddTrigger("Hit").AddInt("Value").AddBool("On").AddState({.name = "Idle", .length = 1.0f, .loop = true});
        return c;
    }
    engine::Animator* MakeAnimator(engine::SceneObject& o)
    {
        auto* a = o.AddComponent<engine::Animator>();
        a->SetController(Controller());
        return a;
    }
    engine::ui::Image* MakeImage(const std::string& name)
    {
        auto* o = engine::CreateObject(name);
        o->AddComponent<engine::ui::RectTransform>();
        return o->AddComponent<engine::ui::Image>();
    }
    void Frame() { eng.Step(1.0f / 60.0f); }

    // A strip of `slots` slots, woken.
    Trell::RunItemIcon* Strip(int slots)
    {
        auto* o = engine::CreateObject("Strip");
        // Kept inactive while the slots are added, so that the strip wakes with itemIcons already
        // complete.
        o->SetActive(false);
        auto* strip = o->AddComponent<Trell::RunItemIcon>();
        for (int i = 0; i < slots; ++i) {
            // The slot's root and its icon are separate objects: the root can be hidden as a
            // whole, or stay active with only its image disabled.
            auto* slot = engine::CreateObject("Slot" + std::to_string(i), &o->GetTransform());
            auto* rect = slot->AddComponent<engine::ui::RectTransform>();
            auto* icon = engine::CreateObject("Icon", &slot->GetTransform())->AddComponent<engine::ui::Image>();
            strip->itemIcons.push_back({rect, icon});
        }
        o->SetActive(true);
        return strip;
    }
    // Gives one string per slot: "-" for a hidden root, "empty" for an active root with a disabled
    // image, otherwise the sprite's name. The root is tested first, so a hidden slot reads "-"
    // whatever its icon holds.
    static std::vector<std::string> Shown(const Trell::RunItemIcon& strip)
    {
        std::vector<std::string> out;
        for (const auto& slot : strip.itemIcons) {
            if (!slot.root->GetSceneObject().ActiveSelf()) {
                out.push_back("-");
            } else if (!slot.icon->Enabled()) {
                out.push_back("empty");
            } else {
                out.push_back(slot.icon->Sprite());
            }
        }
        return out;
    }
};

// ---- value widgets ----------------------------------------------------------------------

TEST_F(HudWidgetsTest, ImageCounterShowsLeadingZerosAndCapsAtAllNines)
{
    struct Case {
        int digits;
        int value;
        std::string shown;
    };
    // Four digits hold at most 9999, so 12345 is drawn as "9999"; a single digit draws 10 as "9".
    for (const Case& c : std::vector<Case>{{4, 7, "0007"}, {4, 12345, "9999"}, {4, 42, "0042"}, {1, 10, "9"}}) {
        auto* o = engine::CreateObject("Counter");
        auto* counter = o->AddComponent<Trell::ImageCounter>();
        for (int i = 0; i < c.digits; ++i) {
            // Index 0 is the leftmost digit, since the sprites are joined in index order below and
            // must read "0007" for 7.
            counter->digits.emplace_back(MakeImage("D" + std::to_string(i)));
        }
        for (int d = 0; d < 10; ++d) {
            // Each sprite is named after its own index, so a drawn sprite name is the digit
            // itself.
            counter->digitSprites.push_back(std::to_string(d));
        }
        counter->SetCount(c.value); // before start: shown at start
        Frame();
        std::string shown;
        for (auto& d : counter->digits) {
            shown += d->Sprite();
        }
        EXPECT_EQ(shown, c.shown) << c.value;
    }
    // A counter without digits must survive its start, and its largest value is 0.
    auto* empty = engine::CreateObject("Empty")->AddComponent<Trell::ImageCounter>();
    Frame();
    EXPECT_EQ(empty->MaxValue(), 0);
}

TEST_F(HudWidgetsTest, AnimatorCounterCapsTheValueAndTriggersOnlyOnChange)
{
    auto* o = engine::CreateObject("Life");
    o->SetActive(false); // wakes once configured
    auto* a = MakeAnimator(*o);
    auto* counter = o->AddComponent<Trell::AnimatorCounter>();
    counter->animator = a;
    counter->triggerParameter = "Hit";
    counter->valueParameter = "Value";
    counter->maxValue = 3;
    o->SetActive(true);
    Frame();
    // Starting up does not count as a change, so the trigger is still clear.
    EXPECT_FALSE(a->IsTriggerSet("Hit"));
    counter->SetCount(5);
    EXPECT_TRUE(a->IsTriggerSet("Hit"));
    EXPECT_EQ(a->GetInteger("Value"), 3);
    // The trigger is cleared by hand, otherwise the next check would see the one set by the call
    // before.
    a->ResetTrigger("Hit");
    counter->SetCount(5); // the value held: no trigger
    EXPECT_FALSE(a->IsTriggerSet("Hit"));
    // The value is still 3 after the cap, yet this call sets the trigger regardless.
    counter->SetCountAndForceTrigger(5);
    EXPECT_TRUE(a->IsTriggerSet("Hit"));
    a->ResetTrigger("Hit");
    // Hidden and shown again: the integer comes back without the trigger.
    a->SetInteger("Value", 0);
    o->SetActive(false);
    o->SetActive(true);
    EXPECT_EQ(a->GetInteger("Value"), 3);
    EXPECT_FALSE(a->IsTriggerSet("Hit"));
}

TEST_F(HudWidgetsTest, PipsLightUpToTheirCountAndHideWithoutAnOffSprite)
{
    auto* row = engine::CreateObject("Pips");
    row->SetActive(false);
    auto* pips = row->AddComponent<Trell::AnimatorCountIndicator>();
    pips->enabledParameter = "On";
    std::vector<engine::Animator*> animators;
    for (int i = 0; i < 3; ++i) {
        animators.push_back(MakeAnimator(*engine::CreateObject("Pip", &row->GetTransform())));
        pips->counts.emplace_back(animators.back());
    }
    row->SetActive(true);
    Frame();
    // The counts run on the same pips, so the order matters: 5 lights all three, 0 must then turn
    // them off, and 2 lights just the first two.
    for (const auto& [count, lit] : std::vector<std::pair<int, int>>{{5, 3}, {0, 0}, {2, 2}}) {
        pips->SetCount(count);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(animators[static_cast<size_t>(i)]->GetBool("On"), i < lit) << count << " pip " << i;
        }
    }

    // With an off sprite, an unlit pip stays enabled and swaps its picture. Without one it keeps
    // the "on" sprite and its image is disabled instead.
    for (const bool withOff : {true, false}) {
        auto* o = engine::CreateObject("Lives");
        auto* indicator = o->AddComponent<Trell::CountIndicator>();
        for (int i = 0; i < 3; ++i) {
            indicator->counts.emplace_back(MakeImage("L" + std::to_string(i)));
        }
        indicator->on = "on";
        indicator->off = withOff ? "off" : "";
        indicator->SetCount(1);
        Frame();
        if (withOff) {
            // With a count of 1, index 0 is lit and index 1 is the first unlit pip.
            EXPECT_EQ(indicator->counts[1]->Sprite(), "off");
            EXPECT_TRUE(indicator->counts[1]->Enabled());
        } else {
            EXPECT_EQ(indicator->counts[1]->Sprite(), "on");
            EXPECT_FALSE(indicator->counts[1]->Enabled());
        }
        EXPECT_EQ(indicator->counts[0]->Sprite(), "on");
        EXPECT_TRUE(indicator->counts[0]->Enabled());
    }
}

TEST_F(HudWidgetsTest, DistanceLabelsHaveExclusiveBoundsAndAreSetOnlyOnAChange)
{
    auto* o = engine::CreateObject("Gauge");
    auto* gauge = o->AddComponent<Trell::DistanceGauge>();
    auto* pointer = engine::CreateObject("Pointer", &o->GetTransform())->AddComponent<engine::ui::RectTransform>();
    gauge->pointer = pointer;
    auto* text = engine::CreateObject("Comment", &o->GetTransform())->AddComponent<QX::ZLMess::LocalizeRichTextUI>();
    gauge->comment = text;
    // Each number is an upper bound that its label does not include: 0.4 gives index 0, 0.5
    // already gives index 1, and 1.2 lies past the last bound and gives -1.
    gauge->commentLabels = {{0.5f, "FIRST"}, {1.1f, "SECOND"}};
    Frame();
    struct Case {
        float ratio;
        int index;
    };
    for (const Case& c : std::vector<Case>{{0.1f, 0}, {0.4f, 0}, {0.5f, 1}, {1.0f, 1}, {1.2f, -1}}) {
        gauge->SetRatio(c.ratio);
        EXPECT_EQ(gauge->CommentIndex(), c.index) << c.ratio;
        // The pointer moves by its anchors, both set to the ratio, and 1.2 is not clamped to 1.
        EXPECT_FLOAT_EQ(pointer->AnchorMin().x, c.ratio);
        EXPECT_FLOAT_EQ(pointer->AnchorMax().x, c.ratio);
    }
    // The last ratio, 1.2, matched no label, so the text still holds the one set for 0.5 and 1.0.
    EXPECT_EQ(text->label().value_or(""), "SECOND");
}

// ---- pictures --------------------------------------------------------------------------

TEST_F(HudWidgetsTest, NoteGainIconShowsThePictureAndOnlyAMatchingGainLabel)
{
    auto* o = engine::CreateObject("Gain");
    auto* icon = o->AddComponent<Trell::NoteGainIcon>();
    icon->itemIcon = MakeImage("Item");
    icon->gainIcon = MakeImage("GainLabel");
    icon->gainSprites = {{150, "x1.5"}};
    icon->SetItem(1); // gain 120: no label entry
    Frame();
    Frame();
    EXPECT_TRUE(icon->itemIcon->Enabled());
    EXPECT_EQ(icon->itemIcon->Sprite(), "I/1_icon");
    EXPECT_FALSE(icon->gainIcon->Enabled());
    // Compared as a difference, so the check holds whatever else is loaded: destroying the icon
    // must release exactly one picture.
    const size_t held = Catalogue::LoadedAssetCount();
    engine::Destroy(o);
    Frame();
    EXPECT_EQ(Catalogue::LoadedAssetCount(), held - 1);
}

TEST_F(HudWidgetsTest, TheStripShowsAtMostItsSlotsAndHidesTheRest)
{
    Trell::RunItemIcon* strip = Strip(3);
    // Five items meet three slots: the first three are shown in the order given, and 4 and 5 are
    // dropped.
    strip->SetItems({1, 2, 3, 4, 5});
    Frame();
    Frame();
    EXPECT_EQ(Shown(*strip), (std::vector<std::string>{"I/1_icon", "I/2_icon", "I/3_icon"}));
    strip->SetItems({});
    Frame();
    EXPECT_EQ(Shown(*strip), (std::vector<std::string>{"-", "-", "-"}));
    // An id without a row: the slot shows, empty.
    strip->SetItems({77});
    Frame();
    EXPECT_EQ(Shown(*strip), (std::vector<std::string>{"empty", "-", "-"}));
}

TEST_F(HudWidgetsTest, RequestsDuringALoadAreServedAfterItAndOnlyTheLatestIsLoaded)
{
    // The latency keeps the first load running while the next three requests arrive.
    Catalogue::SetLatencyFrames(5);
    Trell::RunItemIcon* strip = Strip(2);
    strip->SetItems({1});
    Frame();
    EXPECT_EQ(strip->LoadsStarted(), 1);
    strip->SetItems({2});
    strip->SetItems({3});
    strip->SetItems({4, 5});
    // Three frames have passed since the request, short of the latency of five, so the load of
    // item 1 is still pending.
    eng.StepFrames(2);
    EXPECT_EQ(strip->LoadsStarted(), 1); // nothing else while the first loads
    // Once the first has loaded, only the last request is loaded; the first
    // picture is kept until then.
    ASSERT_TRUE(eng.StepUntil([&] { return strip->LoadsStarted() > 1; }, 10));
    // One load for item 1 plus two for items 4 and 5 makes 3. Items 2 and 3 were replaced before
    // their turn and never loaded.
    EXPECT_EQ(strip->LoadsStarted(), 3);
    // The single loaded asset is item 1's picture, held while 4 and 5 are still loading.
    EXPECT_EQ(Catalogue::LoadedAssetCount(), 1u);
    ASSERT_TRUE(eng.StepUntil([&] { return Shown(*strip)[0] == "I/4_icon"; }, 20));
    EXPECT_EQ(strip->LoadsStarted(), 3);
    // The first load's picture went once the new ones had loaded.
    EXPECT_EQ(Catalogue::LoadedAssetCount(), 2u);
    EXPECT_EQ(Shown(*strip), (std::vector<std::string>{"I/4_icon", "I/5_icon"}));
}

TEST_F(HudWidgetsTest, AFailedIconLoadLeavesAnEmptySlotAndLaterRequestsStillShow)
{
    Trell::RunItemIcon* strip = Strip(2);
    // The failing item comes first, to show that it does not keep the item after it from
    // appearing.
    strip->SetItems({9, 1}); // 9's picture is not in the catalogue
    Frame();
    Frame();
    EXPECT_EQ(Shown(*strip), (std::vector<std::string>{"empty", "I/1_icon"}));
    // A second request shows that the failure did not leave the strip waiting on a load that never
    // completes.
    strip->SetItems({2, 3});
    Frame();
    Frame();
    EXPECT_EQ(Shown(*strip), (std::vector<std::string>{"I/2_icon", "I/3_icon"}));
}

TEST_F(HudWidgetsTest, ADestroyedStripReleasesItsPicturesAndTheLoadsStillRunning)
{
    Trell::RunItemIcon* strip = Strip(2);
    strip->SetItems({1, 2});
    Frame();
    Frame();
    // Raised only after the first pair has loaded, so at the destroy below the strip holds two
    // pictures and has two more loads in progress.
    Catalogue::SetLatencyFrames(3);
    strip->SetItems({3, 4});
    Frame();
    engine::Destroy(&strip->GetSceneObject());
    // Six frames outlast the latency of three, so the interrupted loads have time to finish and
    // anything they kept would show in the counts.
    for (int i = 0; i < 6; ++i) {
        Frame();
    }
    EXPECT_EQ(Catalogue::LoadedAssetCount(), 0u);
    EXPECT_EQ(Catalogue::PendingOperationCount(), 0u);
}

} // namespace
