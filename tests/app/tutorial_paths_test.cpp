// The objects the tutorial's first chapters name are in the content of the
// screens they take place on: each step's targets, finger, arrow and window
// points are found in the dialog, panel or scene that owns the step, built as
// the game builds it, and each target holds a button a click can end the
// step with.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/tutorial_manager.h"
#include "app/tutorial_widgets.h"
#include "platform/catalogue/catalogue.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "run/run_screen_templates.h"
#include "run_entry/gacha_root.h"
#include "run_entry/gacha_screens.h"
#include "tests/ui/ui_test_fixture.h"
#include "ui/touch_button.h"
#include "ui/ui_templates.h"

namespace {

using SmallStep = Const::TutorialOut::SmallStep;
using BigStep = Const::TutorialOut::BigStep;

// Where a step takes place.
enum class Owner {
    None,         // the step names no object
    RankUpDialog, // the result's rank-up dialog "UIDialogRankUp"
    RunResult,    // the run's result panel on the run's canvas
    Gacha,        // the post-run gacha scene
};

const std::map<int, Owner>& StepOwners()
{
    static const std::map<int, Owner> owners = {
        {2, Owner::RankUpDialog}, {3, Owner::RunResult}, {4, Owner::None},   {5, Owner::RunResult},
        {6, Owner::RunResult},    {7, Owner::Gacha},     {8, Owner::None},   {9, Owner::Gacha},
        {10, Owner::None},        {11, Owner::Gacha},    {12, Owner::Gacha}, {13, Owner::Gacha},
        {14, Owner::Gacha},       {15, Owner::Gacha},
    };
    return owners;
}

std::vector<std::string_view> Split(std::string_view path)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t slash = path.find('/', start);
        parts.push_back(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) {
            return parts;
        }
        start = slash + 1;
    }
}

// The object below `root` (itself included) whose name and ancestors' names
// end with `path`, active or not: the content holds it, whether or not the
// screen shows it yet.
engine::SceneObject* FindIn(engine::SceneObject& root, std::string_view path)
{
    const std::vector<std::string_view> parts = Split(path);
    const engine::SceneObject* at = &root;
    bool match = true;
    for (size_t i = parts.size(); i-- > 0;) {
        if (at == nullptr || at->Name() != parts[i]) {
            match = false;
            break;
        }
        const engine::Transform* parent = at->GetTransform().Parent();
        at = parent != nullptr ? &parent->GetSceneObject() : nullptr;
    }
    if (match) {
        return &root;
    }
    for (engine::Transform* child : root.GetTransform().Children()) {
        if (engine::SceneObject* found = FindIn(child->GetSceneObject(), path)) {
            return found;
        }
    }
    return nullptr;
}

class TutorialPathsTest : public uitest::UiTest {
protected:
    std::map<Owner, engine::SceneObject*> roots;

    void SetUp() override
    {
        engine::catalogue::Catalogue::SetRoot(VESK_ASSETS_DIR);
        engine::catalogue::Catalogue::LoadIndex("catalogue_ui.json");
        QX::ZLUI::RegisterUiTemplates(eng);
        QX::ZLUI::BuildUiResident(QX::ZLMess::LanguageCode::en_us);
        Trell::RegisterRunScreenTemplates(eng);
        RegisterGachaTemplates(eng);
        // Each owner as the game makes it, apart from the others.
        roots[Owner::RankUpDialog] = engine::Instantiate("UIDialogRankUp");
        engine::SceneObject* canvas = engine::CreateObject("RunCanvas");
        ASSERT_NE(Trell::PlaceResultPanel(*canvas), nullptr);
        roots[Owner::RunResult] = canvas;
        BuildGachaScene();
        for (engine::SceneObject* r : eng.ActiveScene()->RootObjects()) {
            if (r->Name() == "GachaRoot") {
                roots[Owner::Gacha] = r;
            }
        }
        for (const auto& [owner, root] : roots) {
            ASSERT_NE(root, nullptr) << static_cast<int>(owner);
        }
    }
};

TEST_F(TutorialPathsTest, EveryObjectTheFirstRunAndGachaChaptersNameIsInTheScreenThatOwnsTheStep)
{
    int checked = 0;
    for (BigStep chapter : {BigStep::FirstRunResult_, BigStep::FirstGacha_}) {
        for (int s = TutorialManager::FirstSmallStep(chapter); TutorialManager::IsStepOf(chapter, s); ++s) {
            const auto step = static_cast<SmallStep>(s);
            const auto it = StepOwners().find(s);
            ASSERT_NE(it, StepOwners().end()) << ToString(step) << " has no owner in the table";
            const TutorialManager::Data data = TutorialManager::StepSetting(step);
            std::vector<std::string> paths = data.m_TargetButtonNameList;
            for (const auto* point : {&data.m_FingerPointName, &data.m_ArrowPointName, &data.m_WindowPointName}) {
                if (point->has_value()) {
                    paths.push_back(**point);
                }
            }
            if (it->second == Owner::None) {
                EXPECT_TRUE(paths.empty()) << ToString(step) << " names objects but has no owner";
                continue;
            }
            EXPECT_FALSE(paths.empty()) << ToString(step);
            engine::SceneObject& root = *roots.at(it->second);
            for (const std::string& path : paths) {
                EXPECT_NE(FindIn(root, path), nullptr)
                    << ToString(step) << ": no \"" << path << "\" in " << root.Name();
                ++checked;
            }
            // A click can end the step only through a button inside a target.
            for (const std::string& target : data.m_TargetButtonNameList) {
                engine::SceneObject* found = FindIn(root, target);
                if (found != nullptr) {
                    EXPECT_NE(found->GetComponentInChildren<QX::ZLUI::TouchButton>(true), nullptr)
                        << ToString(step) << ": \"" << target << "\" holds no button";
                }
            }
        }
    }
    EXPECT_GT(checked, 0);
}

// The gacha's scene buttons are the ones the gacha takes its player's
// touches from: shown while the gacha takes them, their clicks its requests.
TEST_F(TutorialPathsTest, TheGachaScenesButtonsFollowWhatTheGachaTakes)
{
    engine::SceneObject& gacha = *roots.at(Owner::Gacha);
    engine::SceneObject* next = FindIn(gacha, "Canvas/UISafeAnchorBottom/GachaButtonNext");
    engine::SceneObject* any = FindIn(gacha, "GachaRoot/Canvas/AnyTouch");
    ASSERT_NE(next, nullptr);
    ASSERT_NE(any, nullptr);
    eng.StepFrames(2);
    EXPECT_FALSE(next->ActiveSelf());
    EXPECT_FALSE(any->ActiveSelf());
    GachaRoot* root = gacha.GetComponent<GachaRoot>();
    root->SetTouchButtonNext(true);
    root->SetAnyTouchRaycast(true);
    eng.StepFrames(2);
    EXPECT_TRUE(next->ActiveInHierarchy());
    EXPECT_TRUE(any->ActiveInHierarchy());
    driver.Tap("Test:GachaRoot/Canvas/AnyTouch");
    EXPECT_TRUE(root->IsAnyTouch()) << "a touch on the area is the gacha's touch";
    root->SetTouchButtonNext(false);
    eng.StepFrames(2);
    EXPECT_FALSE(next->ActiveSelf());
}

} // namespace
