// Which canvases are roots: a canvas with no enabled canvas on any object
// above it. The answer is kept between changes of the hierarchy and its
// components; each kind of change must show in the next answer.
#include <gtest/gtest.h>

#include "tests/platform/ui/ui_fixture.h"

using namespace engine;
using namespace engine::ui;

namespace {

using CanvasRootTest = uitest::UiTest;

TEST_F(CanvasRootTest, ARootIsACanvasWithNoEnabledCanvasAbove)
{
    SceneObject* middle = Element("Middle", canvasObject, {0, 0}, {100, 100}, false);
    SceneObject* inner = MakeCanvas("Inner", 2);
    inner->GetTransform().SetParent(&middle->GetTransform());
    Canvas* nested = inner->GetComponent<Canvas>();
    EXPECT_TRUE(canvas->IsRootCanvas());
    EXPECT_FALSE(nested->IsRootCanvas());
    EXPECT_FALSE(nested->IsRootCanvas());

    canvas->SetEnabled(false);
    EXPECT_TRUE(nested->IsRootCanvas());
    canvas->SetEnabled(true);
    EXPECT_FALSE(nested->IsRootCanvas());

    inner->GetTransform().SetParent(nullptr);
    EXPECT_TRUE(nested->IsRootCanvas());
    inner->GetTransform().SetParent(&middle->GetTransform());
    EXPECT_FALSE(nested->IsRootCanvas());

    // A canvas added on the way up, then destroyed.
    canvasObject->GetTransform().SetParent(nullptr);
    Canvas* added = middle->AddComponent<Canvas>();
    canvas->SetEnabled(false);
    EXPECT_FALSE(nested->IsRootCanvas());
    Destroy(added);
    EXPECT_TRUE(nested->IsRootCanvas());
}

} // namespace
