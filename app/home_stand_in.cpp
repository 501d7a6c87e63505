/*
 * Opens the course select dialog from a minimal scene and starts the run chosen in it. OnCreate
 * adds the dialog templates to the manager, which has to happen before OpenCourseSelect. The
 * choice travels through SceneDataTemporary: the dialog's setting function writes it, and the
 * closed callback reads it before changing scene.
 */
#include "app/home_stand_in.h"

#include <memory>

#include "core/const.h"
#include "core/scene_controller.h"
#include "core/scene_data_temporary.h"
#include "core/scene_name_list.h"
#include "platform/engine/scene_object.h"
#include "run/scene_to_run.h"
#include "run_entry/ui_dialog_course_select.h"
#include "ui/dialog_manager.h"

using QX::ZLDialog::UIDialogManager;
using QX::ZLScene::SceneController;
using QX::ZLScene::SceneNameList;

namespace {
// One program-wide handle to the last dialog opened, which OpenedCourseSelect reads.
engine::Handle<UIDialogCourseSelect>& Opened()
{
    static engine::Handle<UIDialogCourseSelect> opened;
    return opened;
}
void Say(const std::string& line)
{
    if (HomeStandIn::Report) {
        HomeStandIn::Report(line);
    }
}
} // namespace

void HomeStandIn::OnCreate()
{
    if (UIDialogManager* manager = UIDialogManager::Instance()) {
        for (const char* name : {"UIDialogCourseSelect", "UIDialogPowerEmpty", "UIDialogTrellNormalOK"}) {
            manager->AddTemplate(name, name);
        }
    }
}

UIDialogCourseSelect* HomeStandIn::OpenedCourseSelect() { return Opened().Get(); }

bool HomeStandIn::OpenCourseSelect()
{
    UIDialogManager* manager = UIDialogManager::Instance();
    if (manager == nullptr) {
        return false;
    }
    auto params = std::make_shared<UIDialogManager::DialogParams>();
    params->m_DialogTemplateName = "UIDialogCourseSelect";
    params->m_ClosedCallback = [](UIDialogManager::ResultType result) {
        // Any result but Yes leaves the scene as it is and is only reported.
        if (result != UIDialogManager::ResultType::Yes) {
            Say("course select: closed without a run");
            return;
        }
        const SceneToRun& run = QX::ZLScene::SceneDataTemporary::SceneToRun();
        std::string items;
        for (int id : run.UseItems) {
            items += (items.empty() ? "" : ", ") + std::to_string(id);
        }
        Say("course select: run course " + std::to_string(run.RunCourseId) + " with items [" + items + "]");
        SceneController::ChangeScene(std::string(SceneNameList::RUN), std::string(SceneNameList::MAIN), "", "", "");
    };
    engine::SceneObject* o = manager->CreateDialog(params);
    // The dialog may not be created or may lack the component; both count as a failure, and the
    // stored handle keeps its earlier value.
    auto* dialog = o ? o->GetComponent<UIDialogCourseSelect>() : nullptr;
    if (dialog == nullptr) {
        return false;
    }
    auto extra = std::make_shared<UIDialogCourseSelect::DialogParamsExtra>();
    extra->m_CourseIdTable = {Const::RunCourse::NORMAL, Const::RunCourse::RARE};
    extra->m_SettingFunc = [](int32_t courseId, std::vector<int32_t> itemIds) {
        SceneToRun& run = QX::ZLScene::SceneDataTemporary::SceneToRun();
        // Cleared first, so that items from an earlier choice do not carry over. Ids of 0 or less
        // are skipped: 3, 0, 5 adds 3 and 5.
        run.Clear();
        run.SetCourseId(courseId);
        for (int32_t id : itemIds) {
            if (id > 0) {
                run.AddItem(id);
            }
        }
    };
    // These parameters go to the component itself, so they can be set only after CreateDialog has
    // returned it.
    dialog->SetParamsExtra(extra);
    Opened() = dialog;
    return true;
}

void BuildHomeStandInScene() { engine::CreateObject("Main")->AddComponent<HomeStandIn>(); }
