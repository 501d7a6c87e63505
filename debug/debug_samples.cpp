/*
 * Opens dialogs, pop-ups, scrolls, banners and scenes with built-in arguments, so that they can be
 * tried without playing up to them. Most dialogs take one path: SampleParamsFor makes the
 * parameters, the caller adds message and callbacks, SampleOpen passes them to UIDialogManager,
 * and any follow-up step runs in a decided or closed callback. DialogSample picks its case by
 * button or digit key, SampleOption by the button numbers that Press understands. SampleOption's
 * OnStart adds the extra dialog templates and OnDestroy takes them out again.
 * RegisterDebugSampleTemplates has to run before its three dialogs can be opened by name.
 */
#include "debug/debug_samples.h"

#include <algorithm>

#include "app/ui_dialog_menu.h"
#include "cloud/connection.h"
#include "content/global_audio_player.h"
#include "core/scene_controller.h"
#include "core/scene_name_list.h"
#include "master/trell_database.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "run_entry/gacha_root.h"
#include "run_entry/ui_dialog_course_select.h"
#include "save/trell_save_data_manager.h"
#include "shop/ui_dialog_crystal_shop.h"
#include "ui/dialog_base.h"
#include "ui/template_parts.h"
#include "ui/ui_pop_up.h"
#include "ui/ui_templates.h"

namespace {

using QX::ZLDialog::UIDialogManager;
using SampleResult = UIDialogManager::ResultType;
using SampleParams = UIDialogManager::DialogParams;

// The fields not set here keep their defaults. The manager receives this same object, not a copy,
// which is why callers can later read from it which scene object the dialog became.
std::shared_ptr<SampleParams> SampleParamsFor(const std::string& templateName, std::vector<std::string> args = {})
{
    auto params = std::make_shared<SampleParams>();
    params->m_DialogTemplateName = templateName;
    params->m_StringArgs = std::move(args);
    return params;
}

// An empty template name opens nothing and gives null. Several of SampleOption's dialog names are
// fields that may be left empty, and their buttons then do nothing.
engine::SceneObject* SampleOpen(const std::shared_ptr<SampleParams>& params)
{
    if (params->m_DialogTemplateName.empty()) {
        return nullptr;
    }
    return UIDialogManager::OpenRegisteringTemplate(params);
}

// The closed callback is stored before the dialog opens, so it is in place however soon the dialog
// closes. Left out, it is an empty function.
engine::SceneObject* SampleOpen(const std::string& templateName, std::vector<std::string> args = {},
                                std::function<void(SampleResult)> closed = {})
{
    auto params = SampleParamsFor(templateName, std::move(args));
    params->m_ClosedCallback = std::move(closed);
    return SampleOpen(params);
}

// Closes an open dialog as its own decision would.
void SampleClose(const engine::Handle<engine::SceneObject>& dialog)
{
    // The handle may outlive its dialog; a dialog that is already gone is passed over, so callers
    // needn't check first.
    if (engine::SceneObject* o = dialog.Get()) {
        if (auto* base = o->GetComponent<QX::ZLDialog::UIDialogBase>()) {
            base->CloseWindow();
        }
    }
}

// Clears dialogs through the manager before asking for the title scene. Without a manager the
// scene still changes.
void SampleToTitle(const std::string& previous)
{
    if (UIDialogManager* manager = UIDialogManager::Instance()) {
        manager->RemoveForceBackDialogs();
    }
    QX::ZLScene::SceneController::ChangeScene(std::string(QX::ZLScene::SceneNameList::TITLE), previous, std::nullopt,
                                              std::nullopt, std::nullopt);
}

// The held count a grant dialog starts from: game items and constant items
// by their count, a piece by its room item's pieces.
int SampleHeld(int id)
{
    // Ids from 1000000000 up are pieces, and taking that offset away gives the room item:
    // 1101200006 belongs to 101200006. A room item the player doesn't hold counts as 0 pieces.
    if (id >= 1000000000) {
        const auto room = TrellSaveDataManager::GetRoomItem(id - 1000000000);
        return room ? room->GetPiece() : 0;
    }
    return TrellSaveDataManager::GetGameItemNum(id);
}

} // namespace

// ---- 1. empty templates ---------------------------------------------------------------------

void UIDialogNormalSample::OnCreate()
{
    // The flag is set after the base has run, so nothing the base's OnCreate does can replace it.
    // UIDialogNormalYNSample keeps the same order.
    UIDialogNormalOK::OnCreate();
    m_NoUseButtonAnimState = true;
}

void UIDialogNormalYNSample::OnCreate()
{
    UIDialogNormalYN::OnCreate();
    m_NoUseButtonAnimState = true;
}

// ---- 2. UIDebugSampleOption -----------------------------------------------------------------

void UIDebugSampleOption::OnClick()
{
    // The base's own click handling comes first, then the scene change is asked for, with
    // m_ThisSceneName as the scene being left.
    UIButtonProcess::OnClick();
    QX::ZLScene::SceneController::ChangeScene(m_NextSceneName, m_ThisSceneName, std::nullopt, std::nullopt,
                                              std::nullopt);
}

// ---- 3. DialogSample ------------------------------------------------------------------------

void DialogSample::Open(int no)
{
    // Makes parameters with a message but doesn't open them, so that a case can still add
    // callbacks or arguments.
    const auto withMessage = [](const char* templateName, const char* message) {
        auto params = SampleParamsFor(templateName);
        params->m_MessageKey = message;
        return params;
    };
    switch (no) {
    case 1: SampleOpen(withMessage("UIDialogNormalOK", "ARE YOU SURE?")); break;
    case 2: SampleOpen(withMessage("UIDialogNormalYN", "Are you sure?")); break;
    case 3: SampleOpen(withMessage("UIDialogWarningYN", "Are you sure?")); break;
    case 4: {
        // The first stays open on its decision: Yes asks again, and that Yes
        // closes the first; No closes the first at once.
        auto first = withMessage("UIDialogWarningYN", "Are you sure??");
        first->m_PushAndClose = false;
        // The callback is stored inside these parameters. Capturing the shared pointer would make
        // them own themselves and never be freed, so it holds a weak one and gives up when they
        // are gone.
        std::weak_ptr<SampleParams> firstParams = first;
        first->m_DecidedCallback = [firstParams, withMessage](SampleResult result) {
            const auto params = firstParams.lock();
            if (!params) {
                return;
            }
            // Read at the decision and not when the callback is made, because the dialog doesn't
            // exist before SampleOpen.
            const engine::Handle<engine::SceneObject> firstDialog = params->m_MySceneObject;
            if (result == SampleResult::Yes) {
                auto second = withMessage("UIDialogNormalYN", "Are you really sure???");
                // Hangs on the closing of the second dialog, so the first goes only after it. Any
                // answer but Yes leaves the first open for another decision.
                second->m_ClosedCallback = [firstDialog](SampleResult answer) {
                    if (answer == SampleResult::Yes) {
                        SampleClose(firstDialog);
                    }
                };
                SampleOpen(second);
            } else if (result == SampleResult::No) {
                SampleClose(firstDialog);
            }
        };
        SampleOpen(first);
        break;
    }
    case 5:
        SampleOpen(withMessage("UIDialogWarningYN", "Are you sure?"));
        // The first of three dialogs is open now; OnUpdate opens the others by this clock.
        // Choosing case 5 again in between starts the sequence over.
        m_TimedClock = 0.0f;
        m_TimedOpened = 1;
        break;
    case 6: {
        // The page address travels as the dialog's string argument, and the message stays empty.
        auto params = withMessage("UIDialogWebViewOK", "");
        params->m_StringArgs = {m_WebViewAddress};
        SampleOpen(params);
        break;
    }
    default: break;
    }
}

void DialogSample::OnUpdate()
{
    // m_TimedOpened is the number of dialogs opened so far, with 0 for no sequence running. The
    // clock isn't reset between them, so the second comes 1 s and the third 2 s after the start.
    // Unscaled time keeps it going while the game's time scale is 0.
    if (m_TimedOpened > 0 && m_TimedOpened < 3) {
        m_TimedClock += engine::Time::UnscaledDeltaTime();
        if (m_TimedOpened == 1 && m_TimedClock >= 1.0f) {
            auto params = SampleParamsFor("UIDialogNormalYN");
            params->m_MessageKey = "Are you sure?";
            SampleOpen(params);
            m_TimedOpened = 2;
        } else if (m_TimedOpened == 2 && m_TimedClock >= 2.0f) {
            // Being the else branch, this opens at most one dialog per frame: after a single frame
            // of 2.5 s the second dialog opens at once and the third in the next frame.
            auto params = SampleParamsFor("UIDialogNormalOK");
            params->m_MessageKey = "ARE YOU SURE?";
            SampleOpen(params);
            m_TimedOpened = 0;
        }
    }
    for (size_t i = 0; i < m_Buttons.size(); ++i) {
        if (QX::ZLUI::TouchButton* button = m_Buttons[i].Get(); button != nullptr && button->DidTouchClicked()) {
            button->ClearTouchFlag();
            // The place in m_Buttons decides the sample: index 0 opens number 1. A button beyond
            // the sixth reaches Open's default case and does nothing.
            Open(static_cast<int>(i) + 1);
            return;
        }
    }
    constexpr engine::KeyCode kDigits[] = {engine::KeyCode::Alpha1, engine::KeyCode::Alpha2, engine::KeyCode::Alpha3,
                                           engine::KeyCode::Alpha4, engine::KeyCode::Alpha5, engine::KeyCode::Alpha6};
    // Digits are looked at only if no button was clicked, and the lowest one pressed wins. Each
    // stands for the same sample as the button in that position.
    for (int no = 1; no <= 6; ++no) {
        if (engine::Input::GetKeyDown(kDigits[no - 1])) {
            Open(no);
            return;
        }
    }
    // Reached only in a frame in which neither a button nor a digit opened anything.
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
        if (UIDialogManager* manager = UIDialogManager::Instance()) {
            manager->RemoveForceBackDialogs();
        }
    }
}

// ---- 4. TestDialogInput ---------------------------------------------------------------------

void TestDialogInput::Show()
{
    // The base shows itself first, then the three inputs are set up with callbacks that write the
    // latest change into the label.
    UIDialogNormalYN::Show();
    engine::Handle<TestDialogInput> self(this);
    // Makes one callback per input, differing only in the leading text. That text is kept as a
    // bare pointer, so it has to be a string literal or something else that lives as long as the
    // callback.
    const auto report = [self](const char* what) {
        return [self, what](const std::string& value) {
            TestDialogInput* dialog = self.Get();
            if (dialog != nullptr && dialog->m_Label) {
                dialog->m_Label->m_label.reset();
                dialog->m_Label->SetText(std::string(what) + value);
            }
        };
    };
    if (m_BirthDate) {
        // The order is set up, connect, enable: the callback is in place before the input is
        // enabled.
        m_BirthDate->Setup("BIRTH DATE", 0, 0, 0);
        m_BirthDate->SetChangeEvent(report("BirthDate:"));
        m_BirthDate->SetEnable(true);
    }
    // Either input may be null, since the template leaves the field empty when the widget can't be
    // made. The loop then sets up just the other one.
    const std::pair<QX::ZLDialog::DialogWidgetInputNumber*, const char*> inputs[] = {{m_InputNum.Get(), "Input NUM"},
                                                                                     {m_InputDec.Get(), "Input DEC"}};
    for (const auto& [input, header] : inputs) {
        if (input != nullptr) {
            input->Setup(header, 10);
            // Both inputs share the loop, so the pointer tells which leading text belongs to this
            // one.
            input->SetChangeEvent(report(input == m_InputNum.Get() ? "Input NUM:" : "Input DEC:"));
            input->SetEnable(true);
        }
    }
}

// ---- 5. SampleOption ------------------------------------------------------------------------

const std::vector<int>& SampleOption::Numbers()
{
    // Built once and kept for the whole run, so the returned reference stays valid. The list and
    // the cases of Press belong together: a number without a case there makes Press return false.
    static const std::vector<int> numbers{
        1,           2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
        17,          18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32,
        kReturnButton, kGachaButton};
    return numbers;
}

std::vector<int> SampleOption::RoomItemScrollTestList()
{
    constexpr int kItems[] = {101200006, 101700005, 102100002, 103700001, 104600001,
                              104200001, 103800003, 103800002, 103500007, 103800001};
    // Gives 21 entries: -1 at index 0, the ten ids at 1 to 10 and the same ten at 11 to 20. An id
    // therefore doesn't identify one entry; 101200006 is at both 1 and 11.
    std::vector<int> list{-1};
    for (int round = 0; round < 2; ++round) {
        list.insert(list.end(), std::begin(kItems), std::end(kItems));
    }
    return list;
}

// Makes new parameters on each call, so two open lists don't share them.
std::shared_ptr<UIDialogRoomAddItems::DialogParamsExtra> SampleOption::RoomItemListParams()
{
    auto extra = std::make_shared<UIDialogRoomAddItems::DialogParamsExtra>();
    extra->m_NowFloor = 1;
    // These do nothing but are real functions. Left unset, a std::function throws
    // std::bad_function_call when it is called.
    extra->m_PlaceFunc = [](int) {};
    extra->m_SelectFunc = [](int) {};
    extra->m_FloorInfoList = {{101700004, 1}, {102500003, 1}, {104200001, 2}, {104500001, 2}};
    extra->m_FirstSelectIndex = 5;
    return extra;
}

// The result tells whether the number is known, not whether something opened: 21 gives true even
// without a scroll strip in the scene. A case whose component is missing does nothing.
bool SampleOption::Press(int no)
{
    const std::string item = std::to_string(m_VeskMessageItemId);
    switch (no) {
    case 1: SampleOpen(m_Button1DialogName); return true;
    case 6: SampleOpen(m_Button6DialogName); return true;
    case 15: SampleOpen(m_Button15DialogName); return true;
    case 2: {
        auto params = SampleParamsFor(m_TestDialogName);
        // Only fields that are filled replace the defaults of the parameters, so an empty title or
        // message leaves the default in place.
        if (!m_TestTitle.empty()) {
            params->m_TitleMesKey = m_TestTitle;
        }
        if (!m_TestMessage.empty()) {
            params->m_MessageKey = m_TestMessage;
        }
        if (!m_TestButtonKeys.empty()) {
            params->m_ButtonKeys = m_TestButtonKeys;
        }
        if (!m_TestArgs.empty()) {
            params->m_MessageArgs = m_TestArgs;
        }
        SampleOpen(params);
        return true;
    }
    case 3: SampleOpen("UIDialogRankUp", {std::to_string(m_RankFrom), std::to_string(m_RankTo)}); return true;
    case 4: SampleOpen(m_Button4DialogName, {std::to_string(m_ShopSelection)}); return true;
    case 5: {
        // Copied into locals because the second dialog opens when the first closes, and this
        // component may be gone by then.
        const int game = m_ItemGetGameItemId;
        const int gameNum = m_ItemGetGameItemNum;
        // The arguments are id, count held and count granted: for 3 pieces held and 2 granted, the
        // last two are "3" and "2". Nothing is added to the save data here.
        SampleOpen("UIDialogItemGet",
                   {std::to_string(m_ItemGetPieceId), std::to_string(SampleHeld(m_ItemGetPieceId)),
                    std::to_string(m_ItemGetPieceNum)},
                   [game, gameNum](SampleResult) {
                       // The held count is read when the first dialog closes, not when the button
                       // is pressed.
                       SampleOpen("UIDialogItemGet",
                                  {std::to_string(game), std::to_string(SampleHeld(game)), std::to_string(gameNum)});
                   });
        return true;
    }
    case 7:
    case 8: {
        engine::SceneObject* dialog = SampleOpen(no == 7 ? m_Button7DialogName : m_Button8DialogName);
        // The list settings don't fit into string arguments, so they are handed to the component
        // once the dialog exists. If the opening failed or the template has no such component,
        // that step is skipped.
        if (auto* list = dialog != nullptr ? dialog->GetComponent<UIDialogRoomAddItems>() : nullptr) {
            list->SetParamsExtra(RoomItemListParams());
        }
        return true;
    }
    case 9: {
        // The pause stays open on its decision: No asks whether to leave,
        // whose Yes closes the pause; any other decision closes it.
        auto pause = SampleParamsFor("UIDialogPause", {"10", "20", "30"});
        pause->m_PushAndClose = false;
        // Weak for the reason given in DialogSample::Open: the callback lives inside the
        // parameters it looks at.
        std::weak_ptr<SampleParams> pauseParams = pause;
        pause->m_DecidedCallback = [pauseParams](SampleResult result) {
            const auto params = pauseParams.lock();
            if (!params) {
                return;
            }
            const engine::Handle<engine::SceneObject> pauseDialog = params->m_MySceneObject;
            if (result != SampleResult::No) {
                SampleClose(pauseDialog);
                return;
            }
            // The question passes its answer through its closed callback, so it is gone before the
            // pause closes. Any answer but Yes returns to the open pause.
            SampleOpen("UIDialogPauseExit", {}, [pauseDialog](SampleResult answer) {
                if (answer == SampleResult::Yes) {
                    SampleClose(pauseDialog);
                }
            });
        };
        SampleOpen(pause);
        return true;
    }
    case 10: SampleOpen("UIDialogRankRewards", {std::to_string(TrellSaveDataManager::GetHeart())}); return true;
    case 11: SampleOpen("UIDialogVeskMessage", {item}); return true;
    case 14: SampleOpen("UIDialogVeskVoiceMessage", {item}); return true;
    case 12:
    case 13: {
        auto params = SampleParamsFor(no == 12 ? "UINetworkErrorOK" : "UINetworkErrorRetry");
        params->m_MessageKey = "A sample network error.";
        // The OK dialog leads to the title however it is closed; the retry dialog does so only on
        // No, and on Yes it just closes.
        params->m_ClosedCallback = [no](SampleResult result) {
            if (no == 12 || result == SampleResult::No) {
                SampleToTitle("SampleOption");
            }
        };
        SampleOpen(params);
        return true;
    }
    case 16:
        // Only Yes leads on to the title; with any other result the sample scene stays.
        SampleOpen("UIDialogCodeTransfer", {}, [](SampleResult result) {
            if (result == SampleResult::Yes) {
                SampleToTitle("SampleOption");
            }
        });
        return true;
    case 17: {
        engine::SceneObject* dialog = SampleOpen("UIDialogCourseSelect");
        auto* select = dialog != nullptr ? dialog->GetComponent<UIDialogCourseSelect>() : nullptr;
        if (select != nullptr) {
            auto extra = std::make_shared<UIDialogCourseSelect::DialogParamsExtra>();
            extra->m_CourseIdTable = {10001, 10002};
            // The dialog keeps the callback and may outlive this component, so the choice is
            // written only if the sample still exists.
            engine::Handle<SampleOption> self(this);
            extra->m_SettingFunc = [self](int32_t courseId, std::vector<int32_t> itemIds) {
                if (SampleOption* sample = self.Get()) {
                    sample->m_SelectedCourse = courseId;
                    // Keeps the second item of the choice: {501, 502} stores 502, while a list of
                    // one or none stores 0.
                    sample->m_SelectedSecondItem = itemIds.size() >= 2 ? itemIds[1] : 0;
                }
            };
            select->SetParamsExtra(extra);
        }
        return true;
    }
    case 18: SampleOpen("UIDialogPowerEmpty", {"2"}); return true;
    case 19: SampleOpen("UIDialogShowPicture", {"DialogShowPictureTest", "1"}); return true;
    case 20: SampleOpen("UIDialogCompleteRoomItem", {item}); return true;
    case 21:
        // Set up once; later presses build it again (taken only once it is
        // built).
        if (RoomItemHorizontalScroll* strip = m_RoomItemHorizontalScroll.Get()) {
            if (strip->GetMode() == RoomItemHorizontalScroll::Mode::None) {
                strip->Setup(m_RoomItemScrollList, [](int) {}, m_RoomItemScrollFirstSelect);
            } else {
                strip->Resetup(m_RoomItemScrollList, m_RoomItemScrollFirstSelect);
            }
        }
        return true;
    case 22:
        SampleOpen("UIDialogRoomItemChange",
                   {std::to_string(m_ChangeSourceItemId), std::to_string(m_ChangeTargetItemId)});
        return true;
    case 23: SampleOpen("UIDialogInputBirthDay"); return true;
    case 24: SampleOpen("UIDialogLicenseAgreement"); return true;
    case 25: SampleOpen("UIDialogMenuGachaRate"); return true;
    case 29: SampleOpen("UIDialogEventCheckIn"); return true;
    case 26:
        SampleOpen("UIDialogEventEffect",
                   {"RoomItem_103100001_12002", "0.8", "1.2", "1.1", "60", "1.3", "CaptureCamera", "Menu_SE_LankUp",
                    "MenuCommon_SE", "3"});
        return true;
    case 27:
        if (UIClothItemSelector* selector = m_ClothSelector.Get()) {
            // Ids are collected in table order. Without a table the list stays empty and the
            // selector is still set up, with nothing selected.
            std::vector<int> ids;
            if (const auto* rows = TrellDatabase::GetClothItemAllData()) {
                for (const auto& row : *rows) {
                    ids.push_back(row.ID);
                }
            }
            const auto worn = std::find(ids.begin(), ids.end(), TrellSaveDataManager::GetClothID());
            // Turns the worn cloth's id into its position: 5 in {3, 5, 9} gives 1, and an id not
            // in the table gives -1. This has to be done before the list is moved into Setup,
            // which ends the use of `worn` and `ids` here.
            const int first = worn == ids.end() ? -1 : static_cast<int>(worn - ids.begin());
            selector->Setup(
                std::move(ids), [](int) {}, [](int) {}, [](int) {}, [](int) {}, first);
        }
        return true;
    case 31:
        if (QX::ZLUI::UISnapBannerController* banner = m_SnapBanner.Get()) {
            // The create functions are put into the entries before Setup receives them. They
            // capture nothing, so they don't depend on this component.
            for (auto& info : m_TestBannerList) {
                info.m_CreateFunc = [](int index, engine::SceneObject* made) {
                    // The object may be null or lack the button component; that banner then gets
                    // no text. Index 2 passes "2" as the argument for "BANNER_{0}".
                    auto* content = made != nullptr ? made->GetComponent<QX::ZLUI::UISnapBannerButton>() : nullptr;
                    if (content != nullptr) {
                        content->SetText("BANNER_{0}", {std::to_string(index)});
                    }
                };
            }
            // The list is passed by address, so it is a member and not a local: it must still be
            // there after Press returns.
            banner->Setup(&m_TestBannerList, {}, 0, nullptr);
        }
        return true;
    case 28: {
        auto params = SampleParamsFor("UIDialogDebugMailMessage");
        params->m_TitleMesKey = m_MailHeader;
        params->m_MessageKey = m_MailBody;
        SampleOpen(params);
        return true;
    }
    case 30:
        if (QX::ZLUI::UIPopUpManager* popUps = QX::ZLUI::UIPopUpManager::Instance()) {
            popUps->CreatePopUp("UITrellPopUpNormal", m_PopUpLines, {});
        }
        return true;
    case 32:
        // The address comes from Connection, unlike that of DialogSample's web view, which is a
        // field of the component.
        SampleOpen("UIDialogWebViewInformation", {Connection::GetURL(Connection::URLType::WEBVIEW_INFO)});
        return true;
    case kReturnButton:
        QX::ZLScene::SceneController::ChangeScene(std::string(QX::ZLScene::SceneNameList::TITLE), "SampleOption",
                                                  std::nullopt, std::nullopt, std::nullopt);
        return true;
    case kGachaButton:
        // These are static values of GachaRoot, set before the change so that the next scene finds
        // them. They outlast this scene, and nothing here sets them back.
        GachaRoot::GlobalUseDebugNote = true;
        GachaRoot::GlobalDebugNoteNum = 5000;
        GachaRoot::DoneOnceOneMore = false;
        QX::ZLScene::SceneController::ChangeScene("Gacha", "SampleOption", std::nullopt, std::nullopt, std::nullopt);
        return true;
    default: return false;
    }
}

// Differs from PlaySoundTest only in sound type, cue and sheet. The cue names the sound and the
// sheet is passed last.
void SampleOption::PlayVoiceTest() const
{
    QX::ZLAudio::GlobalAudioPlayer::PlaySound(QX::ZLAudio::SoundType::VOICE, m_VoiceCue, false, 0.0f, -1.0f, 0.0f, 0,
                                              m_VoiceSheet);
}

void SampleOption::PlaySoundTest() const
{
    QX::ZLAudio::GlobalAudioPlayer::PlaySound(QX::ZLAudio::SoundType::MenuSE, m_EffectCue, false, 0.0f, -1.0f, 0.0f, 0,
                                              m_EffectSheet);
}

bool SampleOption::CheckNewCrystalShop() { return UIDialogCrystalShop::CheckIsNewCrystalShop(); }

bool SampleOption::CheckNewGameMenu() { return UIDialogMenu::CheckIsNewGameIcon(); }

// Prepares the scene so that Press can open its dialogs: a manager is made if there is none, then
// the extra templates are added.
void SampleOption::OnStart()
{
    if (QX::ZLUI::UITextLineScroll* line = m_TextLineScroll.Get()) {
        line->Test1();
    }
    engine::Engine* eng = engine::Engine::Current();
    // Makes a manager only if a template is named and registered and no object bears the manager's
    // name yet, so a manager brought along from another scene is kept.
    if (eng != nullptr && !m_DialogManagerTemplate.empty() && eng->FindObject(m_DialogManagerName) == nullptr &&
        eng->HasTemplate(m_DialogManagerTemplate)) {
        if (engine::SceneObject* made = engine::Instantiate(m_DialogManagerTemplate)) {
            // The copy gets the name that the test above looks for; otherwise the next start of
            // this scene wouldn't find it and would make a second one.
            made->SetName(m_DialogManagerName);
        }
    }
    // OnDestroy passes the same m_Added to RemoveExtraTemplates, so the two calls form a pair and
    // m_Added mustn't be changed in between.
    UIDialogManager::AddExtraTemplates(m_DialogTemplates, m_Added);
}

void SampleOption::OnDestroy() { UIDialogManager::RemoveExtraTemplates(m_Added); }

// Passes on at most one click per frame. The flag is cleared before Press, since Press may change
// the scene, and the return ends the walk over m_Buttons right after it.
void SampleOption::OnUpdate()
{
    for (auto& [no, handle] : m_Buttons) {
        if (QX::ZLUI::TouchButton* button = handle.Get(); button != nullptr && button->DidTouchClicked()) {
            button->ClearTouchFlag();
            Press(no);
            return;
        }
    }
}

// ---- 6. templates ---------------------------------------------------------------------------

void RegisterDebugSampleTemplates(engine::Engine& eng)
{
    namespace parts = QX::ZLUI::parts;
    // Both controllers are made once and shared by the templates. The builders below run only when
    // a template is used, long after this function has returned, so they capture by value;
    // references to these locals would dangle.
    const auto window = QX::ZLUI::DialogWindowController();
    const auto press = parts::PressController("TouchButtonPress");
    const auto button = [press](engine::SceneObject& root, const char* name, engine::Vector2 at, const char* label) {
        return parts::PlainButton(root, name, at, press, label, {.size = {300, 70}, .labelSize = {280, 60}});
    };
    eng.RegisterTemplate("UIDialogNormalSample", [window, button](engine::SceneObject& root) {
        auto* d = parts::Window<UIDialogNormalSample>(root, window, {0, 100}, {1000, 200});
        d->m_ButtonInfoOK = button(root, "ButtonOK", {0, -250}, "UI_OUTGAME_COMMON_OK_BUTTON");
    });
    // Index 0 is Yes and index 1 is No. Taking the base class lets UIDialogNormalYNSample and
    // TestDialogInput share these buttons.
    const auto yesNo = [button](engine::SceneObject& root, QX::ZLDialog::UIDialogNormalYN& d) {
        d.m_ButtonInfos[0] = button(root, "ButtonYes", {-200, -250}, "UI_OUTGAME_COMMON_YES_BUTTON");
        d.m_ButtonInfos[1] = button(root, "ButtonNo", {200, -250}, "UI_OUTGAME_COMMON_NO_BUTTON");
    };
    eng.RegisterTemplate("UIDialogNormalYNSample", [window, yesNo](engine::SceneObject& root) {
        yesNo(root, *parts::Window<UIDialogNormalYNSample>(root, window, {0, 100}, {1000, 200}));
    });
    eng.RegisterTemplate("TestDialogInput", [window, yesNo](engine::SceneObject& root) {
        // Builds its inputs from two other templates, which must be registered by the time this
        // dialog is made, though not yet when this function runs.
        auto* d = parts::Window<TestDialogInput>(root, window, {0, 200}, {1000, 60});
        yesNo(root, *d);
        d->m_Label = parts::Text(root, "Label", {0, 150}, {1000, 60});
        // If the widget can't be made, the field stays empty and Show leaves that input out.
        if (engine::SceneObject* birth = engine::Instantiate("UIDialogWidgetBirthDate", &root.GetTransform())) {
            parts::Place(*birth, {0, 40}, {900, 160});
            d->m_BirthDate = birth->GetComponent<QX::ZLDialog::DialogWidgetBirthDate>();
        }
        // Both number inputs come from one template and are told apart by name. The name is
        // compared as a std::string, because == on two char pointers would compare addresses and
        // not text.
        for (const auto& [name, y] : {std::pair{"InputNum", -60.0f}, std::pair{"InputDec", -150.0f}}) {
            if (engine::SceneObject* input = engine::Instantiate("UIDialogWidgetInputNumber", &root.GetTransform())) {
                input->SetName(name);
                parts::Place(*input, {0, y}, {900, 120});
                (std::string(name) == "InputNum"
                     ? d->m_InputNum
                     : d->m_InputDec) = input->GetComponent<QX::ZLDialog::DialogWidgetInputNumber>();
            }
        }
    });
}
