#pragma once
// The course select and the power shortage over small master tables, a new
// player's save and cloud status, and the dialog stack. The shop and
// item-get dialogs of other screens are stood in for by plain OK dialogs
// that keep the arguments they were opened with.
#include <gtest/gtest.h>

#include <optional>

#include "cloud/connection.h"
#include "device/trell_ads_manager.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "run_entry/course_select_templates.h"
#include "run_entry/ui_dialog_course_select.h"
#include "run_entry/ui_dialog_power_empty.h"
#include "save/trell_save_data_manager.h"
#include "tests/master/master_data_fixture.h"
#include "tests/support/ad_service.h"
#include "tests/support/cloud_backend.h"
#include "tests/support/save_folder.h"
#include "ui/dialog_manager.h"
#include "ui/template_parts.h"
#include "ui/ui_templates.h"

namespace courseselecttest {

using testdata::json;
using testdata::Table;
using M = TrellSaveDataManager;
using QX::ZLDialog::UIDialogManager;

constexpr float kDt = 1.0f / 60.0f;
// Game items: (id, get location, destination, max, gain).
constexpr int kPower1 = 801001001;     // video, local
constexpr int kNoteGain = 801002001;   // video, local
constexpr int kBarrier = 801003001;    // video, local
constexpr int kPower5 = 802001001;     // crystal shop, local, +5
constexpr int kNoteGain15 = 802002001; // crystal shop, local
constexpr int kPower12 = 803001001;    // pack shop, cloud, +12
constexpr int kContinue = 803005001;   // pack shop, local

class CourseSelectFixture : public testdata::MasterDataFixture {
protected:
    std::optional<vesktest::SaveFolder> folder;
    // What the stand-in dialogs were opened with: template, string arguments.
    std::vector<std::pair<std::string, std::vector<std::string>>> opened;
    // The course table's rows, which a test may change before SetUp.
    // 10001: the list stops at the 0, so kContinue is never offered.
    json courseRows = json::array(
        {{10001, 1, 1, 1, "Course/course_normal", json::array({kPower1, kNoteGain, kBarrier, 0, kContinue}),
          json::array({1, 1, 2, 0, 2})},
         {10002, 1, 2, 1, "Course/course_rare", json::array({kNoteGain, kPower12}), json::array({2, 1})}});

    void SetUp() override
    {
        MasterDataFixture::SetUp();
        folder.emplace("vesk-course-select");
        vesktest::ResetCloud();
        Connection::InitializeCloud();
        device::VideoAdService::ResetForTesting();
        tables["MasterGameItem"] = {
            Table({"ID", "Genre", "SubCategory", "ItemName", "Explain1", "Destination", "Max", "GetLocation", "Gain"},
                  json::array({{kPower1, 8, 1, "ITEM_NAME_P1", "ITEM_EXPLAIN_P1", 0, 999, 1, 1},
                               {kNoteGain, 8, 2, "ITEM_NAME_NG", "ITEM_EXPLAIN_NG", 0, 999, 1, 120},
                               {kBarrier, 8, 3, "ITEM_NAME_B", "ITEM_EXPLAIN_B", 0, 999, 1, 1},
                               {kPower5, 8, 1, "ITEM_NAME_P5", "ITEM_EXPLAIN_P5", 0, 999, 2, 5},
                               {kNoteGain15, 8, 2, "ITEM_NAME_NG15", "ITEM_EXPLAIN_NG15", 0, 999, 2, 150},
                               {kPower12, 8, 1, "ITEM_NAME_P12", "ITEM_EXPLAIN_P12", 1, 99, 3, 12},
                               {kContinue, 8, 5, "ITEM_NAME_C", "ITEM_EXPLAIN_C", 0, 99, 3, 1}}))};
        tables["MasterRunCourse"] = {
            Table({"ID", "CourseKind", "Power", "GachaID", "Address", "ItemID", "ItemPlaced"}, courseRows)};
        Start();
        ASSERT_EQ(M::Load(), M::DataError::FileNotFound);
        engine::Time::SetTimeScale(1.0f);
        QX::ZLUI::RegisterUiTemplates(eng);
        RegisterCourseSelectTemplates(eng);
        const auto window = QX::ZLUI::DialogWindowController();
        for (const char* name : {"UIDialogShop", "UIDialogCrystalShop", "UIDialogItemGet"}) {
            eng.RegisterTemplate(name, [this, name, window](engine::SceneObject& root) {
                QX::ZLUI::parts::Window<StandIn>(root, window, {0, 0}, {100, 100})->owner = this;
                root.GetComponent<StandIn>()->name = name;
            });
        }
        eng.CreateScene("Main");
        QX::ZLUI::BuildUiResident(QX::ZLMess::LanguageCode::en_us);
        Frames(2);
        for (const char* name : {"UIDialogCourseSelect", "UIDialogPowerEmpty", "UIDialogShop", "UIDialogCrystalShop",
                                 "UIDialogItemGet", "UIDialogTrellNormalOK"}) {
            UIDialogManager::Instance()->AddTemplate(name, name);
        }
    }
    void TearDown() override
    {
        device::VideoAdService::ResetForTesting();
        Connection::ResetForTesting();
        folder.reset();
        MasterDataFixture::TearDown();
    }

    // A stand-in dialog: keeps its arguments; Close() closes it with OK.
    class StandIn : public QX::ZLDialog::UIDialogNormalOK {
    public:
        CourseSelectFixture* owner = nullptr;
        std::string name;
        void SetParams(std::shared_ptr<DialogParams> params) override
        {
            UIDialogNormalOK::SetParams(params);
            if (owner != nullptr && params) {
                owner->opened.emplace_back(name, params->m_StringArgs);
            }
        }
    };

    void SetPower(int power, json more = json::object())
    {
        json d = Connection::NewPlayerStatusDocument();
        d["power"] = power;
        for (auto it = more.begin(); it != more.end(); ++it) {
            d[it.key()] = it.value();
        }
        ASSERT_TRUE(vesktest::SetStatusDocument(d));
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            eng.Step(kDt);
        }
    }
    // Opens a dialog of the stack and steps until it takes choices.
    template <class D>
    D* OpenDialog(const std::string& name, std::vector<std::string> args = {},
                  std::function<void(UIDialogManager::ResultType)> closed = nullptr)
    {
        auto params = std::make_shared<UIDialogManager::DialogParams>();
        params->m_DialogTemplateName = name;
        params->m_StringArgs = std::move(args);
        params->m_ClosedCallback = std::move(closed);
        engine::SceneObject* o = UIDialogManager::Instance()->CreateDialog(params);
        if (o == nullptr) {
            return nullptr;
        }
        return o->GetComponent<D>();
    }
    template <class D>
    void UntilSelectable(D* d)
    {
        for (int i = 0; i < 120 && d->GetMode() != QX::ZLDialog::UIDialogBase::Mode::Select; ++i) {
            Frames(1);
        }
        Frames(20); // the window opens for 0.2 s before it takes choices
        ASSERT_EQ(d->GetMode(), QX::ZLDialog::UIDialogBase::Mode::Select);
    }
    // Closes the front stand-in dialog with OK and steps until it is gone.
    void CloseFrontStandIn()
    {
        engine::SceneObject* front = UIDialogManager::Instance()->FrontDialog();
        ASSERT_NE(front, nullptr);
        auto* standIn = front->GetComponent<StandIn>();
        ASSERT_NE(standIn, nullptr);
        UntilSelectable(standIn);
        standIn->SelectDecide();
        Frames(60);
    }
};

} // namespace courseselecttest
