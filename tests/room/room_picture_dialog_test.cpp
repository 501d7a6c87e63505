// The picture dialog: a picture the catalogue knows shows with its message
// band, which the first touch hides; a dialog told to show no message hides
// it at once; an address the catalogue does not know opens an empty dialog
// that still calls its show callback and closes with OK.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "core/input_touch_manager.h"
#include "platform/catalogue/catalogue.h"
#include "platform/catalogue/templates.h"
#include "platform/engine/input.h"
#include "platform/ui/event_system.h"
#include "room/ui_dialog_show_picture.h"
#include "tests/master/master_data_fixture.h"
#include "tests/support/save_folder.h"
#include "tools/driver/game_driver.h"
#include "ui/dialog_manager.h"
#include "ui/template_parts.h"
#include "ui/ui_templates.h"

namespace {

using QX::ZLDialog::UIDialogManager;
using Picture = UIDialogShowPicture;
// Opens the picture dialog through the dialog manager in a scene built in code, then plays it with
// taps and frame steps. SetUp registers one picture under this address, both as a template and in
// the catalogue, and makes the dialog's own template available to the manager. Open creates the
// dialog, hands it its extra parameters and waits until it takes input. The two callbacks report
// back through the fixture's shown and closed, which the tests read after tapping.
constexpr const char* kPicture = "RoomItem/104000002_1_Display";

class RoomPictureDialogTest : public testdata::MasterDataFixture {
protected:
    std::optional<vesktest::SaveFolder> folder;
    std::unique_ptr<tools::GameDriver> driver;
    Picture* dialog = nullptr;
    int shown = 0;
    // Empty until the closed callback runs, so has_value tells whether the dialog has closed and
    // the value tells with which result.
    std::optional<UIDialogManager::ResultType> closed;

    void SetUp() override
    {
        MasterDataFixture::SetUp();
        folder.emplace("vesk-room-picture");
        Start();
        // Done here and again in TearDown, so that template state does not pass from one test to
        // another.
        engine::catalogue::Templates::ResetForTesting();
        eng.CreateScene("Resident");
        engine::CreateObject("EventSystem")->AddComponent<engine::ui::EventSystem>();
        engine::CreateObject("InputTouchManager")->AddComponent<QX::ZLInput::InputTouchManager>();
        QX::ZLUI::RegisterUiTemplates(eng);
        RegisterRoomPictureTemplates(eng);
        QX::ZLUI::BuildUiResident(QX::ZLMess::LanguageCode::en_us);
        // A picture with a message band.
        eng.RegisterTemplate(kPicture, [](engine::SceneObject& root) {
            namespace parts = QX::ZLUI::parts;
            // The tests reach the band through this component: dialog->Picture()->m_MessageTop is
            // the child made below.
            auto* data = root.AddComponent<DialogShowPictureData>();
            data->m_Image = parts::Child(root, "Image", {0, 0}, {800, 500});
            data->m_MessageTop = parts::Child(root, "MessageTop", {0, -200}, {800, 100});
            data->m_MessageText = parts::Text(*data->m_MessageTop, "Text", {0, 0}, {780, 90});
        });
        engine::catalogue::Catalogue::AddDocument(kPicture, {}, "Template", testdata::json::object());
        engine::SceneObject* adder = engine::CreateObject("Dialogs");
        // The object stays inactive while the component is added and its list filled, so the list
        // is complete by the time the object becomes active.
        adder->SetActive(false);
        adder->AddComponent<QX::ZLDialog::DialogAutoAdder>()->m_AddTemplates = {Picture::TemplateName};
        adder->SetActive(true);
        driver = std::make_unique<tools::GameDriver>(eng);
        engine::Screen::SetResolution(1280, 720);
        driver->Step(2);
    }
    void TearDown() override
    {
        engine::Screen::Reset();
        // The driver was built on eng, so it goes before the base fixture is torn down.
        driver.reset();
        engine::catalogue::Templates::ResetForTesting();
        folder.reset();
        MasterDataFixture::TearDown();
    }

    // Returns void because the ASSERT macros need it; a failed one ends this function, not the
    // calling test.
    void Open(const std::string& address, bool showMessage)
    {
        auto params = std::make_shared<UIDialogManager::DialogParams>();
        params->m_DialogTemplateName = Picture::TemplateName;
        params->m_StringArgs = {address};
        params->m_ClosedCallback = [this](UIDialogManager::ResultType r) { closed = r; };
        engine::SceneObject* o = UIDialogManager::Instance()->CreateDialog(params);
        ASSERT_NE(o, nullptr);
        dialog = o->GetComponent<Picture>();
        ASSERT_NE(dialog, nullptr);
        auto extra = std::make_shared<Picture::DialogParamsExtra>();
        extra->m_IsShowMesasge = showMessage;
        extra->m_ShowFunc = [this] { ++shown; };
        // No frame runs between CreateDialog and this call, so the extra parameters are in place
        // before the driver's next step.
        dialog->SetParamsExtra(extra);
        ASSERT_TRUE(
            driver->StepUntil([this] { return dialog->CurrentSelectMode() == Picture::SelectMode::Normal; }, 180));
        driver->Step(60);
    }
    // Takes a path below the dialog's cloned root and returns whether the driver could tap it. The
    // five frames let the dialog react before the caller checks anything.
    bool Tap(const char* path)
    {
        const bool tapped = driver->Tap(std::string("DialogCanvas/UIDialogShowPicture(Clone)/") + path);
        driver->Step(5);
        return tapped;
    }
};

TEST_F(RoomPictureDialogTest, TheFirstTouchHidesTheMessageAndOKCloses)
{
    Open(kPicture, true);
    EXPECT_EQ(shown, 1);
    ASSERT_NE(dialog->Picture(), nullptr);
    EXPECT_TRUE(dialog->Picture()->m_MessageTop->ActiveSelf());
    ASSERT_TRUE(Tap("TouchButtonAnyTouch"));
    EXPECT_FALSE(dialog->Picture()->m_MessageTop->ActiveSelf());
    EXPECT_TRUE(dialog->IsMessageOff());
    EXPECT_FALSE(closed.has_value()) << "the first touch only hides the message";
    ASSERT_TRUE(Tap("Frame/Layout/UIDialogButtonOK"));
    // Closing takes some frames, so this waits for the callback, up to 120 of them.
    ASSERT_TRUE(driver->StepUntil([this] { return closed.has_value(); }, 120));
}

TEST_F(RoomPictureDialogTest, NoMessageHidesTheBandAndTheAnyTouchButtonAtOnce)
{
    Open(kPicture, false);
    ASSERT_NE(dialog->Picture(), nullptr);
    EXPECT_FALSE(dialog->Picture()->m_MessageTop->ActiveSelf());
    // With no band to hide, the button that catches the first touch is switched off as well.
    EXPECT_FALSE(dialog->m_TouchButtonAnyTouch->GetSceneObject().ActiveSelf());
    EXPECT_EQ(shown, 1);
}

TEST_F(RoomPictureDialogTest, AnUnknownAddressOpensAnEmptyDialogThatStillClosesWithOK)
{
    Open("RoomItem/999999999_Display", true);
    // Open has already waited for Normal mode, so a missing picture shows as null here and does
    // not keep the dialog from getting ready.
    EXPECT_EQ(dialog->Picture(), nullptr);
    EXPECT_EQ(shown, 1) << "the show callback still runs";
    ASSERT_TRUE(Tap("Frame/Layout/UIDialogButtonOK"));
    ASSERT_TRUE(driver->StepUntil([this] { return closed.has_value(); }, 120));
    EXPECT_EQ(*closed, UIDialogManager::ResultType::OK);
}

} // namespace
