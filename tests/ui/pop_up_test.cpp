// Pop-up toasts: one at a time in the order requested, the slide timeline,
// phase times replaced when not positive, the arrival callback, templates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "tests/ui/ui_test_fixture.h"
#include "ui/ui_pop_up.h"
#include "ui/ui_sound.h"

using namespace QX::ZLUI;

namespace {

class PopUpTest : public uitest::UiTest {
protected:
    PopUpTest()
    {
        eng.RegisterTemplate("Toast", [](engine::SceneObject& root) {
            engine::ui::RectTransform::Of(root).SetAnchoredPosition({0, 300});
            auto* toast = root.AddComponent<UITrellPopUpNormal>();
            auto* text = engine::CreateObject("Text", &root.GetTransform());
            engine::ui::RectTransform::Of(*text);
            toast->m_Text = text->AddComponent<QX::ZLMess::LocalizeRichTextUI>();
        });
        eng.RegisterTemplate("NotAToast", [](engine::SceneObject& root) { engine::ui::RectTransform::Of(root); });
        eng.RegisterTemplate("PopUps/Named", [](engine::SceneObject& root) {
            engine::ui::RectTransform::Of(root);
            root.AddComponent<UIPopUpBase>();
        });
        auto* canvas = engine::CreateObject("Canvas");
        engine::ui::RectTransform::Of(*canvas);
        canvas->AddComponent<engine::ui::Canvas>();
        manager = canvas->AddComponent<UIPopUpManager>();
        manager->m_Top = canvas;
        manager->m_PopUpDefaultTemplate = "Toast";
        eng.Step();
    }

    UIPopUpBase* Queue(const std::string& text, std::vector<std::string>* arrivals = nullptr)
    {
        engine::SceneObject* o = manager->CreatePopUp(text, [arrivals, text] {
            if (arrivals != nullptr) {
                arrivals->push_back(text);
            }
        });
        return o != nullptr ? o->GetComponent<UIPopUpBase>() : nullptr;
    }

    UIPopUpManager* manager = nullptr;
};

// Three toasts requested in one frame run one after another, never two at
// once, each 0.5 s in, 1 s still and 0.5 s out.
TEST_F(PopUpTest, QueuedToastsShowOneAfterAnotherWithoutOverlap)
{
    engine::Handle<UIPopUpBase> toasts[3] = {Queue("A"), Queue("B"), Queue("C")};
    for (const auto& t : toasts) {
        ASSERT_TRUE(t);
        EXPECT_FALSE(t->GetSceneObject().ActiveSelf()) << "a queued toast waits hidden";
    }
    constexpr double kDt = 0.125; // exact in binary: phase ends fall on frames
    std::vector<int> inFrame(3, -1), endFrame(3, -1);
    for (int frame = 0; frame < 60; ++frame) {
        eng.Step(kDt);
        int shown = 0;
        for (int i = 0; i < 3; ++i) {
            const bool live = toasts[i].IsValid();
            const auto mode = live ? toasts[i]->GetMode() : UIPopUpBase::Mode::End;
            if (mode == UIPopUpBase::Mode::In && inFrame[i] < 0) {
                inFrame[i] = frame;
            }
            if ((!live || mode == UIPopUpBase::Mode::End) && endFrame[i] < 0 && inFrame[i] >= 0) {
                endFrame[i] = frame;
            }
            if (live &&
                (mode == UIPopUpBase::Mode::In || mode == UIPopUpBase::Mode::Show || mode == UIPopUpBase::Mode::Out)) {
                ++shown;
            }
        }
        EXPECT_LE(shown, 1) << "frame " << frame;
    }
    for (int i = 0; i < 3; ++i) {
        ASSERT_GE(inFrame[i], 0) << i;
        ASSERT_GE(endFrame[i], 0) << i;
        // 2 s of slides and rest, at 8 frames a second.
        EXPECT_EQ(endFrame[i] - inFrame[i], 16) << i;
        if (i > 0) {
            EXPECT_GT(inFrame[i], endFrame[i - 1] - 1) << "toast " << i << " started before the previous one ended";
            EXPECT_LE(inFrame[i] - endFrame[i - 1], 1) << "toast " << i << " waited too long";
        }
    }
}

// The slide: from the manager's hidden y (plus the toast's offset) to the
// laid-out position and back, linearly, with the arrival callback on arrival.
TEST_F(PopUpTest, SlideTimelineAndArrivalCallback)
{
    std::vector<std::string> arrivals;
    UIPopUpBase* toast = Queue("A", &arrivals);
    toast->m_CustomOfsHideY = 50.0f;
    engine::Handle<UIPopUpBase> t(toast);
    auto y = [&] { return engine::ui::RectTransform::Of(t->GetSceneObject()).AnchoredPosition().y; };
    eng.Step(0.125); // the manager shows it
    ASSERT_EQ(t->GetMode(), UIPopUpBase::Mode::In);
    EXPECT_FLOAT_EQ(t->HidePos().y, 500.0f);
    EXPECT_FLOAT_EQ(t->ShowPos().y, 300.0f);
    EXPECT_FLOAT_EQ(y(), 500.0f);
    EXPECT_TRUE(arrivals.empty()) << "called when queued or shown, not on arrival";
    eng.Step(0.125); // the toast's first step: a quarter of the slide
    EXPECT_FLOAT_EQ(y(), 450.0f);
    eng.Step(0.125);
    eng.Step(0.125);
    EXPECT_FLOAT_EQ(y(), 350.0f);
    EXPECT_TRUE(arrivals.empty());
    eng.Step(0.125);
    EXPECT_FLOAT_EQ(y(), 300.0f);
    EXPECT_EQ(t->GetMode(), UIPopUpBase::Mode::Show);
    EXPECT_EQ(arrivals, std::vector<std::string>{"A"});
    eng.StepFrames(8, 0.125);
    EXPECT_EQ(t->GetMode(), UIPopUpBase::Mode::Out);
    eng.Step(0.125);
    EXPECT_FLOAT_EQ(y(), 350.0f);
    eng.StepFrames(3, 0.125);
    EXPECT_FALSE(t.IsValid()) << "a finished toast is destroyed";
    EXPECT_EQ(manager->NowPopUp(), nullptr);
    EXPECT_EQ(arrivals.size(), 1u);
}

// A phase time of 0 or less is replaced by 0.5 s, and the value is stored.
TEST_F(PopUpTest, NonPositivePhaseTimesBecomeHalfASecond)
{
    struct Case {
        float in, show, out;
    };
    for (const Case c : {Case{0, 0, 0}, Case{-1, -2, -3}}) {
        engine::Handle<UIPopUpBase> t(Queue("A"));
        t->m_InSec = c.in;
        t->m_ShowSec = c.show;
        t->m_OutSec = c.out;
        int frames = 0;
        while (t.IsValid() && frames < 100) {
            eng.Step(0.125);
            ++frames;
            if (t && t->GetMode() == UIPopUpBase::Mode::Out) {
                EXPECT_FLOAT_EQ(t->m_InSec, 0.5f);
                EXPECT_FLOAT_EQ(t->m_ShowSec, 0.5f);
                EXPECT_FLOAT_EQ(t->m_OutSec, 0.5f);
            }
        }
        // Show frame + 3 phases of 4 frames.
        EXPECT_EQ(frames, 13) << c.in;
    }
}

// A toast destroyed by its scene while shown frees the slot for the next.
TEST_F(PopUpTest, DestroyedCurrentToastFreesTheSlot)
{
    engine::Handle<UIPopUpBase> first(Queue("A"));
    engine::Handle<UIPopUpBase> second(Queue("B"));
    eng.Step(0.125);
    ASSERT_EQ(manager->NowPopUp(), first.Get());
    engine::Destroy(&first->GetSceneObject());
    eng.Step(0.125);
    EXPECT_EQ(manager->NowPopUp(), second.Get());
    EXPECT_EQ(second->GetMode(), UIPopUpBase::Mode::In);
}

TEST_F(PopUpTest, TemplatesThatCannotMakeAToast)
{
    EXPECT_EQ(manager->CreatePopUp(std::string(), "A", {}), nullptr) << "no template";
    EXPECT_EQ(manager->CreatePopUp("NoSuchTemplate", "A", {}), nullptr);
    EXPECT_EQ(manager->CreatePopUpByName("Named", "A", {}), nullptr) << "an empty resources path loads nothing";
    manager->m_ResourcesBasePath = "PopUps";
    EXPECT_EQ(manager->CreatePopUpByName("Missing", "A", {}), nullptr);
    EXPECT_NE(manager->CreatePopUpByName("Named", "A", {}), nullptr);
    EXPECT_EQ(manager->QueuedCount(), 1u);
    engine::SceneObject* plain = manager->CreatePopUp("NotAToast", "A", {});
    ASSERT_NE(plain, nullptr) << "returned";
    EXPECT_EQ(manager->QueuedCount(), 1u) << "but never queued";
}

// The app's toast plays its in-cue when it starts to slide in and its
// out-cue when it starts to slide out.
TEST_F(PopUpTest, AppToastPlaysItsCues)
{
    std::vector<std::string> cues;
    UISound::SetMenuSEPlayer(
        [&](const std::string& sheet, const std::string& cue) { cues.push_back(sheet + "/" + cue); });
    engine::Handle<UIPopUpBase> t(Queue("A"));
    eng.Step(0.125);
    EXPECT_EQ(cues, std::vector<std::string>{"MenuCommon_SE/Menu_SE_Achievement"});
    eng.StepFrames(12, 0.125);
    EXPECT_EQ(cues, (std::vector<std::string>{"MenuCommon_SE/Menu_SE_Achievement", "MenuCommon_SE/Menu_SE_Pagefeed"}));
    UISound::SetMenuSEPlayer({});
}

// The message is the label given, with no arguments.
TEST_F(PopUpTest, MessageIsTheLabel)
{
    UIPopUpBase* t = Queue("UI_SOME_NOTICE");
    EXPECT_EQ(t->m_Text->Text(), "UI_SOME_NOTICE");
}

} // namespace
