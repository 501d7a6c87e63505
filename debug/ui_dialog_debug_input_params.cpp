/*
 * Drives a developer dialog that edits saved values, grants items and starts a gacha test.
 * SetParams fills the lists and connects the controls; selecting an entry redraws its texts and
 * buttons, and a click checks the input and requests the change. Many requests are answered later
 * through callbacks, which hold a Handle to the dialog and look it up before touching it, since it
 * may be closed by then. Index 0 of an item list is the "-" placeholder, so a list and its
 * dropdown must keep the same order. OnDestroy disconnects the listeners and carries out a pending
 * scene change.
 */
#include "debug/ui_dialog_debug_input_params.h"

#include <algorithm>
#include <charconv>

#include "content/bundles/asset_loader.h"
#include "core/const.h"
#include "core/date_time_utility.h"
#include "core/scene_controller.h"
#include "core/scene_name_list.h"
#include "core/text_reading.h"
#include "master/trell_database.h"
#include "platform/engine/scene_object.h"
#include "run_entry/gacha_root.h"
#include "save/item/room_utility.h"
#include "save/trell_save_data_manager.h"
#include "ui/dialog_manager.h"
#include "ui/mess_database_manager.h"
#include "ui/template_parts.h"
#include "ui/ui_templates.h"

namespace {

using M = TrellSaveDataManager;

// The game item whose count RefreshCrystal shows and OnEndEditAddCrystal adds to.
constexpr int kCheatCrystalId = 804100001;

// Report is a static hook and may be unset, in which case the line is dropped. Being static, it
// also works from an answer that arrives after the dialog is gone.
void CheatReport(const std::string& line)
{
    if (UIDialogDebugInputParams::Report) {
        UIDialogDebugInputParams::Report("debug: cheat: " + line);
    }
}

// This and the small helpers below accept an empty handle, so a template may leave a control out
// and the handlers need no checks of their own.
void CheatSetText(const engine::Handle<QX::ZLMess::LocalizeRichTextUI>& text, const std::string& shown)
{
    if (text) {
        text->SetLabel(shown);
    }
}

void CheatShow(const engine::Handle<QX::ZLUI::TouchButton>& button, bool on)
{
    if (button) {
        button->GetSceneObject().SetActive(on);
    }
}

void CheatShowInput(const engine::Handle<engine::ui::InputField>& field, bool on)
{
    if (field) {
        field->GetSceneObject().SetActive(on);
    }
}

// A missing field reads as empty text, which CheatTolerantInt turns into nothing.
std::string CheatInputText(const engine::Handle<engine::ui::InputField>& field)
{
    return field ? field->Text() : std::string();
}

// Copies of the rows, "-" first, sorted by id; the table is left as it is.
template <class Row>
std::vector<const Row*> CheatSortedRows(const std::vector<Row>* rows)
{
    // The entries are pointers into the table's rows, so they are usable only while that vector
    // keeps its storage. The null at index 0 stands for "-", which makes a dropdown index usable
    // directly as a list index.
    std::vector<const Row*> list{nullptr};
    if (rows != nullptr) {
        for (const Row& row : *rows) {
            list.push_back(&row);
        }
    }
    // Sorting starts behind the null entry, because the comparison dereferences both sides. Rows
    // with ids 30, 10, 20 give {null, 10, 20, 30}; a missing table leaves just the null, and the
    // range is empty.
    std::stable_sort(list.begin() + 1, list.end(), [](const Row* a, const Row* b) { return a->ID < b->ID; });
    return list;
}

template <class Row>
void CheatFill(const engine::Handle<engine::ui::Dropdown>& dropdown, const std::vector<const Row*>& list)
{
    if (!dropdown) {
        return;
    }
    // The placeholder is written by hand and the loop starts at 1, because list[0] is null.
    std::vector<std::string> options{"-"};
    for (size_t i = 1; i < list.size(); ++i) {
        options.push_back(UIDialogDebugInputParams::OptionText(list[i]->ID, list[i]->ItemName));
    }
    dropdown->ClearOptions();
    dropdown->AddOptions(options);
    // Selects "-" without calling the listeners; SetParams makes the first redraw itself by
    // calling the handler with 0.
    dropdown->SetValueWithoutNotify(0);
}

// The tolerant parse of the gacha test's inputs: a leading whole number, else
// nothing.
std::optional<int> CheatTolerantInt(const std::string& text)
{
    // Skips leading blanks, which from_chars does not accept. " 12abc" gives 12 and "-5" gives -5;
    // "abc", "+5", blanks alone or a number too large for int give nothing.
    size_t at = text.find_first_not_of(" \t");
    if (at == std::string::npos) {
        return std::nullopt;
    }
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    if (ec != std::errc() || end == text.data() + at) {
        return std::nullopt;
    }
    return value;
}

void CheatSetInput(const engine::Handle<engine::ui::InputField>& field, const std::string& text)
{
    if (field) {
        field->SetText(text);
    }
}

// "-" and the names of an enum's values, in declaration order.
void CheatFillNames(const engine::Handle<engine::ui::Dropdown>& dropdown, const std::vector<std::string>& names)
{
    if (!dropdown) {
        return;
    }
    std::vector<std::string> options{"-"};
    // The names follow "-", so the first name has index 1.
    options.insert(options.end(), names.begin(), names.end());
    dropdown->ClearOptions();
    dropdown->AddOptions(options);
    dropdown->SetValueWithoutNotify(0);
}

// A missing dropdown reads as 0, the placeholder, which the click handlers reject.
int CheatIndexOf(const engine::Handle<engine::ui::Dropdown>& dropdown) { return dropdown ? dropdown->Value() : 0; }

} // namespace

// The id comes first, so entries with the same name can still be told apart. A label without a
// text leaves the name empty: id 12 shows as "12:".
std::string UIDialogDebugInputParams::OptionText(int id, const std::string& nameLabel)
{
    const QX::ZLMess::MessData* name = QX::ZLMess::MessDatabaseManager::GetData(nameLabel);
    return std::to_string(id) + ":" + (name != nullptr ? name->text : std::string());
}

std::optional<int> UIDialogDebugInputParams::ReadWhole(const std::string& text) { return QX::ParseDecimal(text); }

void UIDialogDebugInputParams::OnCreate()
{
    UIDialogNormalOK::OnCreate();
    m_NoUseButtonAnimState = true;
}

// Goes through m_ClickHooks so that OnDestroy can remove the click handlers with one call.
void UIDialogDebugInputParams::Hook(H<Button>& button, void (UIDialogDebugInputParams::*handler)())
{
    m_ClickHooks.Hook(*this, button, handler);
}

// For an item group the order is: build the sorted list, fill the dropdown, connect, then call the
// selection handler with 0. That last call puts the texts and buttons into their state for "-";
// without it they would keep what the template gave them until the first selection.
void UIDialogDebugInputParams::SetParams(std::shared_ptr<DialogParams> params)
{
    UIDialogNormalOK::SetParams(std::move(params));
    // The callbacks below capture this handle instead of relying on the raw pointer; Get gives
    // null once the dialog is gone.
    engine::Handle<UIDialogDebugInputParams> self(this);
    // Power, hearts, crystals: the end of edit of each number widget.
    const auto widget = [this, self](H<QX::ZLDialog::DialogWidgetInputNumber>& w,
                                     void (UIDialogDebugInputParams::*handler)(const std::string&)) {
        if (!w) {
            return;
        }
        // The widget is set up before the handler is attached, so the set-up itself cannot trigger
        // an edit.
        w->Setup("", 0);
        w->SetEnable(true);
        w->SetChangeEvent([self, handler](const std::string& text) {
            if (UIDialogDebugInputParams* dialog = self.Get()) {
                (dialog->*handler)(text);
            }
        });
    };
    widget(m_SetPowerWidget, &UIDialogDebugInputParams::OnEndEditSetPower);
    RefreshPower();
    widget(m_SetHeartWidget, &UIDialogDebugInputParams::OnEndEditSetHeart);
    RefreshHeart();
    widget(m_AddCrystalWidget, &UIDialogDebugInputParams::OnEndEditAddCrystal);
    RefreshCrystal();

    const auto onValue = [this, self](H<engine::ui::Dropdown>& dropdown,
                                      void (UIDialogDebugInputParams::*handler)(int)) {
        if (!dropdown) {
            return;
        }
        const engine::ListenerId id = dropdown->onValueChanged.Add([self, handler](int index) {
            if (UIDialogDebugInputParams* dialog = self.Get()) {
                (dialog->*handler)(index);
            }
        });
        // The listener id is needed to disconnect, so it is kept together with its dropdown until
        // OnDestroy.
        m_DropdownListeners.emplace_back(dropdown, id);
    };
    // Room items.
    m_AddRoomList = CheatSortedRows(TrellDatabase::GetRoomItemAllData());
    // The list stays in a member because the handlers later turn the dropdown's index back into a
    // row through it.
    CheatFill(m_AddRoomItemDropDownUtil, m_AddRoomList);
    onValue(m_AddRoomItemDropDownUtil, &UIDialogDebugInputParams::OnValueChangedAddRoom);
    Hook(m_AddRoomMaxButton, &UIDialogDebugInputParams::OnClickAddRoomMax);
    Hook(m_AddRoomNumButton, &UIDialogDebugInputParams::OnClickAddRoomNum);
    Hook(m_AddAllRoomItemsButton, &UIDialogDebugInputParams::OnClickAddAllRoomItems);
    OnValueChangedAddRoom(0);
    // Game items.
    m_AddGameList = CheatSortedRows(TrellDatabase::GetGameItemAllData());
    CheatFill(m_AddGameItemDropDownUtil, m_AddGameList);
    onValue(m_AddGameItemDropDownUtil, &UIDialogDebugInputParams::OnValueChangedAddGame);
    Hook(m_AddGameOneButton, &UIDialogDebugInputParams::OnClickAddGameOne);
    Hook(m_AddGameNumButton, &UIDialogDebugInputParams::OnClickAddGameNum);
    OnValueChangedAddGame(0);
    // Costumes.
    m_AddClothList = CheatSortedRows(TrellDatabase::GetClothItemAllData());
    CheatFill(m_AddClothItemDropDownUtil, m_AddClothList);
    onValue(m_AddClothItemDropDownUtil, &UIDialogDebugInputParams::OnValueChangedAddCloth);
    Hook(m_AddClothAllAddButton, &UIDialogDebugInputParams::OnClickAllAddCloth);
    OnValueChangedAddCloth(0);
    // Constant items.
    m_AddConstantList = CheatSortedRows(TrellDatabase::GetConstantItemAllData());
    CheatFill(m_AddConstantItemDropDownUtil, m_AddConstantList);
    onValue(m_AddConstantItemDropDownUtil, &UIDialogDebugInputParams::OnValueChangedAddConstant);
    Hook(m_AddConstantOneButton, &UIDialogDebugInputParams::OnClickAddConstantOne);
    Hook(m_AddConstantNumButton, &UIDialogDebugInputParams::OnClickAddConstantNum);
    OnValueChangedAddConstant(0);

    // Costumes' and room music's buttons that change nothing.
    Hook(m_DeleteRoomButton, &UIDialogDebugInputParams::OnClickDeleteRoom);
    Hook(m_AddClothOneButton, &UIDialogDebugInputParams::OnClickAddClothOne);
    Hook(m_AddClothAllDeleteButton, &UIDialogDebugInputParams::OnClickAllDeleteCloth);
    Hook(m_BGMDeleteButton, &UIDialogDebugInputParams::OnClickAllDeleteBGM);
    // Tutorial chapters and tips: listed, with no effect.
    std::vector<std::string> chapters;
    // Counts from 1 up to and including BIG_STEP_COUNT, so a chapter's dropdown index equals its
    // enum number and 0 is left for "-".
    for (int i = 1; i <= Const::TutorialOut::BIG_STEP_COUNT; ++i) {
        chapters.emplace_back(ToString(static_cast<Const::TutorialOut::BigStep>(i)));
    }
    CheatFillNames(m_AddTutorialBigStepDropDownUtil, chapters);
    onValue(m_AddTutorialBigStepDropDownUtil, &UIDialogDebugInputParams::OnValueChangedAddTutorialBitStep);
    Hook(m_AddTutorialBigStepOneButton, &UIDialogDebugInputParams::OnClickAddTutorialBigStepOne);
    Hook(m_AddTutorialBigStepAllAddButton, &UIDialogDebugInputParams::OnClickAllAddTutorialBigStep);
    Hook(m_AddTutorialBigStepAllDeleteButton, &UIDialogDebugInputParams::OnClickAllDeleteTutorialBigStep);
    // Starts hidden because "-" is selected after the fill.
    CheatShow(m_AddTutorialBigStepOneButton, false);
    CheatFillNames(m_AddTricksDropDownUtil, {"ClothesChangeTap"});
    onValue(m_AddTricksDropDownUtil, &UIDialogDebugInputParams::OnValueChangedAddTricks);
    Hook(m_AddTricksOneButton, &UIDialogDebugInputParams::OnClickAddTricksOne);
    Hook(m_AddTricksAllAddButton, &UIDialogDebugInputParams::OnClickAllAddTricks);
    Hook(m_AddTricksAllDeleteButton, &UIDialogDebugInputParams::OnClickAllDeleteTricks);
    CheatShow(m_AddTricksOneButton, false);
    // The gacha test.
    CheatSetInput(m_GachaCourseIDInputField, "10001");
    // The same count that OnClickChangeGacha falls back to when this field does not parse.
    CheatSetInput(m_GachaNoteNumInputField, "5000");
    Hook(m_ChangeGachaButton, &UIDialogDebugInputParams::OnClickChangeGacha);
    // No selection listener is connected for this list: the choice is read when the gacha button's
    // notice closes.
    m_AddPieceList = CheatSortedRows(TrellDatabase::GetPieceItemAllData());
    CheatFill(m_GachaFirstRewardPieceDropDownUtil, m_AddPieceList);
    // Event location, next recovery time (Japan time now), location event.
    if (m_UseEventLocationToggle) {
        const engine::ListenerId id = m_UseEventLocationToggle->onValueChanged.Add([self](bool on) {
            if (UIDialogDebugInputParams* dialog = self.Get()) {
                dialog->OnValueChangeUseEventLocation(on);
            }
        });
        // Toggles have their own listener list because their handles are of another type than the
        // dropdowns'.
        m_ToggleListeners.emplace_back(m_UseEventLocationToggle, id);
    }
    // The time is read once, so the five fields belong to the same moment; they do not advance
    // while the dialog is open. Japan is nine hours ahead of UTC: 20:30 UTC on 31 December fills
    // in 05:30 on 1 January of the next year.
    const os::DateTime jst = QX::ZLUtil::DateTimeUtility::JSTDateTimeFromUTC(QX::ZLUtil::DateTimeUtility::GetNowUTC());
    CheatSetInput(m_NextRecoverTimeYearInputField, std::to_string(jst.Year()));
    CheatSetInput(m_NextRecoverTimeMonthInputField, std::to_string(jst.Month()));
    CheatSetInput(m_NextRecoverTimeDayInputField, std::to_string(jst.Day()));
    CheatSetInput(m_NextRecoverTimeHourInputField, std::to_string(jst.Hour()));
    CheatSetInput(m_NextRecoverTimeMinInputField, std::to_string(jst.Minute()));
    Hook(m_NextRecoverTimeSetButton, &UIDialogDebugInputParams::OnClickSetNextRecoverTime);
    Hook(m_NextRecoverTimeClearButton, &UIDialogDebugInputParams::OnClickClearNextRecoverTime);
    Hook(m_GPSEventOnButton, &UIDialogDebugInputParams::OnClickOnGPSEvent);
    Hook(m_GPSEventOffButton, &UIDialogDebugInputParams::OnClickOffGPSEvent);
    // Downloaded content: only the template's binding of the delete-all
    // button reaches a handler (RegisterDebugInputParamsTemplate).
    if (m_BindDeleteAllContentBundle) {
        Hook(m_DeleteContentBundleAllDeleteButton, &UIDialogDebugInputParams::OnClickAllDeleteContentBundle);
    }
}

void UIDialogDebugInputParams::OnDestroy()
{
    // Handlers are disconnected before the base's OnDestroy, so no control can call into a dialog
    // that is being torn down.
    m_ClickHooks.RemoveAll();
    for (auto& [dropdown, id] : m_DropdownListeners) {
        // A control may have been destroyed before the dialog; its handle is then empty and there
        // is nothing left to disconnect.
        if (dropdown) {
            dropdown->onValueChanged.Remove(id);
        }
    }
    for (auto& [toggle, id] : m_ToggleListeners) {
        if (toggle) {
            toggle->onValueChanged.Remove(id);
        }
    }
    m_DropdownListeners.clear();
    m_ToggleListeners.clear();
    UIDialogNormalOK::OnDestroy();
    // The gacha test sets this flag and closes the dialog; the scene change waits until the
    // listeners and the base are cleaned up. The flag is cleared first, so the change is requested
    // once.
    if (m_IsChangeGachaScene) {
        m_IsChangeGachaScene = false;
        QX::ZLScene::SceneController::ChangeScene(std::string(QX::ZLScene::SceneNameList::RUN_AFTER_GACHA),
                                                  std::string(), std::string(), std::string(), std::string());
    }
}

// ---- the gacha test and the downloaded content ---------------------------------------------

void UIDialogDebugInputParams::OnClickChangeGacha()
{
    // Opens a notice and leaves the actual work to its closed callback. The result is ignored, so
    // the gacha test goes ahead however the notice is closed.
    auto params = std::make_shared<QX::ZLDialog::UIDialogManager::DialogParams>();
    params->m_DialogTemplateName = "UIDialogTrellNormalOK";
    params->m_TitleMesKey = "警告";
    params->m_MessageKey = "TRELL_DEBUGがデファインされてないので、\n設定したパラメータは無視されます。\n\n"
                           "設定したパラメータを反映させたい場合は、\nTRELL_DEBUGをデファインしてください。\n"
                           "(ガチャシーンへのシーンチェンジは行います)";
    engine::Handle<UIDialogDebugInputParams> self(this);
    params->m_ClosedCallback = [self](QX::ZLDialog::UIDialogManager::ResultType) {
        UIDialogDebugInputParams* dialog = self.Get();
        // If this dialog went away while the notice was open, its inputs cannot be read, so no
        // setting is written and no scene change is asked for.
        if (dialog == nullptr) {
            return;
        }
        // The fixed values are written first and an input that parses then replaces them: "300" as
        // the note count gives 300, while "abc" leaves 5000. A course that does not parse leaves
        // the course id as it was.
        GachaRoot::GlobalUseDebugNote = true;
        GachaRoot::GlobalDebugNoteNum = 5000;
        GachaRoot::DoneOnceOneMore = false;
        if (const auto course = CheatTolerantInt(CheatInputText(dialog->m_GachaCourseIDInputField))) {
            GachaRoot::GlobalUseDebugCourseID = *course;
        }
        if (const auto notes = CheatTolerantInt(CheatInputText(dialog->m_GachaNoteNumInputField))) {
            GachaRoot::GlobalDebugNoteNum = *notes;
        }
        const int piece = CheatIndexOf(dialog->m_GachaFirstRewardPieceDropDownUtil);
        // "-" is index 0 and has no row, so it leaves the first reward as it was.
        if (piece > 0 && piece < static_cast<int>(dialog->m_AddPieceList.size())) {
            GachaRoot::GlobalFirstGetRewardID = dialog->m_AddPieceList[piece]->ID;
        }
        // A toggle the template does not have counts as off.
        const auto on = [](const H<engine::ui::Toggle>& toggle) { return toggle && toggle->IsOn(); };
        if (on(dialog->m_GachaToggleRare4)) {
            GachaRoot::GlobalDebugRare4 = true;
        }
        // Only the first piece toggle that is on counts.
        if (on(dialog->m_GachaTogglePiece9)) {
            GachaRoot::GlobalDebugPiece9 = true;
        } else if (on(dialog->m_GachaTogglePiece19)) {
            GachaRoot::GlobalDebugPiece19 = true;
        } else if (on(dialog->m_GachaTogglePiece29)) {
            GachaRoot::GlobalDebugPiece29 = true;
        } else if (on(dialog->m_GachaTogglePiece30)) {
            GachaRoot::GlobalDebugPiece30 = true;
        }
        // Set before SelectDecide, because OnDestroy reads it when the dialog goes away.
        dialog->m_IsChangeGachaScene = true;
        CheatReport("gacha test: to \"Gacha\" with the one-more draw offered again");
        dialog->SelectDecide();
    };
    QX::ZLDialog::UIDialogManager::OpenRegisteringTemplate(params);
}

void UIDialogDebugInputParams::OnClickAllDeleteContentBundle()
{
    if (m_DeleteContentBundleDropDownUtil) {
        m_DeleteContentBundleDropDownUtil->ClearOptions();
    }
    AssetLoader::DeleteCache();
    AssetLoader::DeleteCatalog();
    // The cache and the catalog are already deleted at this point, so a failed save changes the
    // report line but does not bring them back.
    const bool saved = M::Save(true) == M::DataError::NoError;
    CheatReport(saved ? "downloaded content deleted" : "downloaded content deleted; the save was not written");
}

// ---- power, hearts, crystals ---------------------------------------------------------------

void UIDialogDebugInputParams::RefreshPower()
{
    // Shows the current value and the maximum as "7/10".
    CheatSetText(m_NowPowerText, std::to_string(M::GetAllPower()) + "/" + std::to_string(M::GetPowerMax()));
}

void UIDialogDebugInputParams::RefreshHeart()
{
    // The heart count doubles as the experience from which the rank is looked up; the text is the
    // count followed by the rank in brackets. The count is kept in 64 bits up to the display.
    const int64_t heart = M::GetHeart();
    CheatSetText(m_NowHeartText,
                 std::to_string(heart) + "(" + std::to_string(TrellDatabase::GetRankFromExp(heart)) + ")");
}

void UIDialogDebugInputParams::RefreshCrystal()
{
    CheatSetText(m_NowCrystalText, std::to_string(M::GetGameItemNum(kCheatCrystalId)));
}

void UIDialogDebugInputParams::OnEndEditSetPower(const std::string& text)
{
    // Text that is not a whole number is dropped without a message, and the shown power stays as
    // it is.
    const std::optional<int> value = ReadWhole(text);
    if (!value) {
        return;
    }
    engine::Handle<UIDialogDebugInputParams> self(this);
    // Copied out of the optional, because the callbacks run after this handler may have returned
    // and must not refer to its locals.
    const int power = *value;
    // The save is written in the success answer, after the new power has been accepted. A failure
    // answer does nothing here, so neither the save nor the shown text is touched.
    M::SetPower(
        power,
        [self, power](const ConnectionResponse&) {
            M::Save(false);
            CheatReport("power set to " + std::to_string(power));
            if (UIDialogDebugInputParams* dialog = self.Get()) {
                dialog->RefreshPower();
            }
        },
        [](const ConnectionResponse&) {})
        .Forget();
}

void UIDialogDebugInputParams::OnEndEditSetHeart(const std::string& text)
{
    const std::optional<int> value = ReadWhole(text);
    if (!value) {
        return;
    }
    // Hearts are set directly, without a request and its answer, so saving and redrawing can
    // follow at once. The report reads the value back instead of repeating the input, so it shows
    // what the save data really holds.
    M::SetHeart(*value);
    M::Save(false);
    CheatReport("hearts set to " + std::to_string(M::GetHeart()));
    RefreshHeart();
}

void UIDialogDebugInputParams::OnEndEditAddCrystal(const std::string& text)
{
    const std::optional<int> value = ReadWhole(text);
    if (!value) {
        return;
    }
    engine::Handle<UIDialogDebugInputParams> self(this);
    // Taken before the request, since the answer can read only the new count. The entry is an
    // amount to add, not a new total: with 100 held, entering 50 reports "100 -> 150" if the whole
    // amount is granted.
    const int before = M::GetGameItemNum(kCheatCrystalId);
    M::AddGameItem(
        kCheatCrystalId, *value,
        [self, before](const ConnectionResponse&) {
            M::Save(false);
            CheatReport("crystals held " + std::to_string(before) + " -> " +
                        std::to_string(M::GetGameItemNum(kCheatCrystalId)));
            if (UIDialogDebugInputParams* dialog = self.Get()) {
                dialog->RefreshCrystal();
            }
        },
        [](const ConnectionResponse&) {})
        .Forget();
}

// ---- room items -----------------------------------------------------------------------------

void UIDialogDebugInputParams::OnValueChangedAddRoom(int index)
{
    // The placeholder and an index outside the list both end up as a null row.
    const RoomItemData::Data* row = index >= 1 && index < static_cast<int>(m_AddRoomList.size()) ? m_AddRoomList[index]
                                                                                                 : nullptr;
    // Without a row the texts are blanked and the controls that act on one item are hidden. The
    // button for adding all room items does not depend on the selection and is left alone.
    if (row == nullptr) {
        CheatSetText(m_AddRoomRareText, " ");
        CheatSetText(m_AddRoomNumText, " ");
        CheatShow(m_AddRoomMaxButton, false);
        CheatShow(m_DeleteRoomButton, false);
        if (m_AddRoomNumTop) {
            m_AddRoomNumTop->SetActive(false);
        }
        return;
    }
    const int rare = row->Rare;
    const int cap = RoomUtility::GetPieceMax(row->ID);
    const bool held = M::HaveRoomItem(row->ID);
    CheatSetText(m_AddRoomRareText, "Rare:" + std::to_string(rare));
    std::string count;
    if (held) {
        // Below rarity 3 an item is simply held or not; from 3 on it is counted in pieces. With 3
        // of 10 pieces a rarity 4 item shows "3/10", and when not held the text gives the cap in
        // brackets.
        const auto item = M::GetRoomItem(row->ID);
        count = rare < 3 ? std::string("持ってる")
                         : std::to_string(item ? item->GetPiece() : 0) + "/" + std::to_string(cap);
    } else {
        count = rare < 3 ? std::string("持ってない") : "持ってない(" + std::to_string(cap) + ")";
    }
    CheatSetText(m_AddRoomNumText, count);
    // The delete button needs a held item, while MAX is offered for whichever row is selected.
    CheatShow(m_DeleteRoomButton, held);
    CheatShow(m_AddRoomMaxButton, true);
    if (m_AddRoomNumTop) {
        // The same border as "rare < 3" above: entering a number makes sense only for items
        // counted in pieces.
        m_AddRoomNumTop->SetActive(rare > 2);
    }
}

// The common last step of the room item grants. The index serves just to redraw the row
// afterwards, and refresh is false for the bulk grant, which would otherwise redraw the selection
// area for rows the user has not selected.
void UIDialogDebugInputParams::GrantRoom(int index, int id, int count, bool refresh)
{
    engine::Handle<UIDialogDebugInputParams> self(this);
    M::AddRoomItem(
        id, count,
        [self, index, id, refresh](const ConnectionResponse&) {
            M::Save(false);
            // Reads the item back after the grant, so the report gives the resulting total and not
            // the amount asked for; an absent item counts as 0.
            const auto item = M::GetRoomItem(id);
            CheatReport("room item " + std::to_string(id) + " held " + std::to_string(item ? item->GetPiece() : 0) +
                        " pieces");
            if (UIDialogDebugInputParams* dialog = self.Get(); dialog != nullptr && refresh) {
                dialog->OnValueChangedAddRoom(index);
            }
        },
        [](const ConnectionResponse&) {})
        .Forget();
}

// Brings one room item up to its cap, or does nothing when it is already there. It is called for a
// single row and, by the bulk button, for the whole list, so it checks the index itself.
void UIDialogDebugInputParams::AddRoomUpToCap(int index, bool refresh)
{
    if (index < 1 || index >= static_cast<int>(m_AddRoomList.size())) {
        return;
    }
    const RoomItemData::Data& row = *m_AddRoomList[index];
    // An item below rarity 3 has no pieces to count: it is granted once with a count of 0, and a
    // second click finds it held and sends nothing.
    if (row.Rare < 3) {
        if (!M::HaveRoomItem(row.ID)) {
            GrantRoom(index, row.ID, 0, refresh);
        }
        return;
    }
    // Asking with 0 further pieces tells whether the item is at its limit already.
    if (RoomUtility::IsRoomItemLimit(row.ID, 0).first) {
        return;
    }
    const int cap = RoomUtility::GetPieceMax(row.ID);
    // Asks for a full cap and subtracts the part that does not fit. With a cap of 10 and 4 pieces
    // held, 4 of the 10 are too many and 6 are granted.
    GrantRoom(index, row.ID, cap - RoomUtility::IsRoomItemLimit(row.ID, cap).second, refresh);
}

void UIDialogDebugInputParams::OnClickAddRoomMax() { AddRoomUpToCap(CheatIndexOf(m_AddRoomItemDropDownUtil), true); }

void UIDialogDebugInputParams::OnClickAddRoomNum()
{
    const int index = CheatIndexOf(m_AddRoomItemDropDownUtil);
    if (index < 1 || index >= static_cast<int>(m_AddRoomList.size())) {
        return;
    }
    const RoomItemData::Data& row = *m_AddRoomList[index];
    // Below rarity 3 the number field plays no part; the click does the same as MAX.
    if (row.Rare < 3) {
        AddRoomUpToCap(index, true);
        return;
    }
    const std::optional<int> n = ReadWhole(CheatInputText(m_AddRoomNumInputField));
    if (!n || *n <= 0 || RoomUtility::IsRoomItemLimit(row.ID, 0).first) {
        return;
    }
    // The entered number is cut to what still fits: with a cap of 10 and 8 held, an entry of 5 has
    // 3 too many and grants 2.
    GrantRoom(index, row.ID, *n - RoomUtility::IsRoomItemLimit(row.ID, *n).second, true);
}

void UIDialogDebugInputParams::OnClickAddAllRoomItems()
{
    // Starts at 1 to pass over the null entry. The grants are sent one after another without
    // waiting for their answers, and each answer writes the save itself.
    for (int index = 1; index < static_cast<int>(m_AddRoomList.size()); ++index) {
        AddRoomUpToCap(index, false);
    }
}

// ---- game items -----------------------------------------------------------------------------

void UIDialogDebugInputParams::OnValueChangedAddGame(int index)
{
    // Checked before the list is used: entry 0 is null, and the conditional below reads the row
    // only when one is chosen.
    const bool chosen = index >= 1 && index < static_cast<int>(m_AddGameList.size());
    CheatSetText(m_AddGameNumText, chosen ? "Num:" + std::to_string(M::GetGameItemNum(m_AddGameList[index]->ID)) : " ");
    CheatShow(m_AddGameOneButton, chosen);
    CheatShow(m_AddGameNumButton, chosen);
    CheatShowInput(m_AddGameNumInputField, chosen);
}

void UIDialogDebugInputParams::OnClickAddGameOne()
{
    const int index = CheatIndexOf(m_AddGameItemDropDownUtil);
    // The button is hidden while "-" is selected, but the handler checks again, because using
    // entry 0 would dereference null.
    if (index < 1 || index >= static_cast<int>(m_AddGameList.size())) {
        return;
    }
    engine::Handle<UIDialogDebugInputParams> self(this);
    // The id is copied, so the answer can save and report without the dialog or its list.
    const int id = m_AddGameList[index]->ID;
    M::AddGameItem(
        id, 1,
        [self, index, id](const ConnectionResponse&) {
            M::Save(false);
            CheatReport("game item " + std::to_string(id) + " held " + std::to_string(M::GetGameItemNum(id)));
            if (UIDialogDebugInputParams* dialog = self.Get()) {
                dialog->OnValueChangedAddGame(index);
            }
        },
        [](const ConnectionResponse&) {})
        .Forget();
}

// One button both adds and takes away, depending on the number's sign. With 8 held, 5 adds 5, -3
// takes 3, -20 takes 8, and 0 takes all 8.
void UIDialogDebugInputParams::OnClickAddGameNum()
{
    const int index = CheatIndexOf(m_AddGameItemDropDownUtil);
    if (index < 1 || index >= static_cast<int>(m_AddGameList.size())) {
        return;
    }
    const std::optional<int> n = ReadWhole(CheatInputText(m_AddGameNumInputField));
    if (!n) {
        return;
    }
    const int id = m_AddGameList[index]->ID;
    const int held = M::GetGameItemNum(id);
    engine::Handle<UIDialogDebugInputParams> self(this);
    // Shared by the adding and the removing request, since both end with a save, a report of the
    // new count and a redraw. It is passed by copy.
    auto done = [self, index, id](const ConnectionResponse&) {
        M::Save(false);
        CheatReport("game item " + std::to_string(id) + " held " + std::to_string(M::GetGameItemNum(id)));
        if (UIDialogDebugInputParams* dialog = self.Get()) {
            dialog->OnValueChangedAddGame(index);
        }
    };
    if (*n > 0) {
        M::AddGameItem(id, *n, done, [](const ConnectionResponse&) {}).Forget();
        return;
    }
    // Below 0 takes away what is asked, never more than is held; 0 takes
    // away everything held.
    const int take = *n < 0 ? std::min(-*n, held) : held;
    // With nothing held there is nothing to take, so no request is sent.
    if (take <= 0) {
        return;
    }
    M::SubGameItem(id, take, done, [](const ConnectionResponse&) {}).Forget();
}

// ---- costumes -------------------------------------------------------------------------------

void UIDialogDebugInputParams::OnValueChangedAddCloth(int index)
{
    const bool chosen = index >= 1 && index < static_cast<int>(m_AddClothList.size());
    CheatShow(m_AddClothOneButton, chosen);
    // The caption doubles as the sign of ownership: "DELETE" for a held costume, "ADD" for one
    // that is not. A button can carry several labels, so the caption is set on the whole list.
    if (chosen && m_AddClothOneButton) {
        for (const auto& label : m_AddClothOneButton->m_ButtonTexts) {
            if (label) {
                label->SetLabel(M::HaveClothItem(m_AddClothList[index]->ID) ? "DELETE" : "ADD");
            }
        }
    }
}

void UIDialogDebugInputParams::OnClickAllAddCloth()
{
    // Rebuilt on each click with the costumes not held at that moment. It is a member because
    // ProcAddClothList goes through it across several answers, long after this handler has
    // returned.
    m_ClothAllList.clear();
    if (const auto* rows = TrellDatabase::GetClothItemAllData()) {
        for (const auto& row : *rows) {
            if (!M::HaveClothItem(row.ID)) {
                m_ClothAllList.push_back(row.ID);
            }
        }
    }
    // Saves and reports once at the end of the run instead of after each costume. With nothing
    // missing, this happens straight away.
    ProcAddClothList(0, [] {
        M::Save(false);
        CheatReport("costumes added");
    });
}

// Grants the costume at the given position and calls itself with the next one from the answer. For
// the list {11, 12}, position 0 grants 11, its answer grants 12, and the answer to that reaches
// position 2, where the selection is redrawn and done is called.
void UIDialogDebugInputParams::ProcAddClothList(size_t position, std::function<void()> done)
{
    if (position >= m_ClothAllList.size()) {
        // An empty list means nothing was granted, so the selected costume's caption is still
        // right and needs no redraw.
        if (!m_ClothAllList.empty()) {
            OnValueChangedAddCloth(CheatIndexOf(m_AddClothItemDropDownUtil));
        }
        if (done) {
            done();
        }
        return;
    }
    // One grant in flight at a time: the next starts from either answer.
    engine::Handle<UIDialogDebugInputParams> self(this);
    // Used for success and failure alike, so one refused costume does not stop the rest. The
    // callback done is copied along from step to step. If the dialog has been closed, the run ends
    // here.
    auto next = [self, position, done](const ConnectionResponse&) {
        if (UIDialogDebugInputParams* dialog = self.Get()) {
            dialog->ProcAddClothList(position + 1, done);
        }
    };
    M::AddCloth(m_ClothAllList[position], next, next).Forget();
}

// ---- constant items -------------------------------------------------------------------------

void UIDialogDebugInputParams::OnValueChangedAddConstant(int index)
{
    // Works like the game item row: without a chosen entry the count is blank and the buttons and
    // the number field are hidden.
    const bool chosen = index >= 1 && index < static_cast<int>(m_AddConstantList.size());
    CheatSetText(m_AddConstantNumText,
                 chosen ? "Num:" + std::to_string(M::GetConstantItemNum(m_AddConstantList[index]->ID)) : " ");
    CheatShow(m_AddConstantOneButton, chosen);
    CheatShow(m_AddConstantNumButton, chosen);
    CheatShowInput(m_AddConstantNumInputField, chosen);
}

void UIDialogDebugInputParams::OnClickAddConstantOne()
{
    const int index = CheatIndexOf(m_AddConstantItemDropDownUtil);
    if (index < 1 || index >= static_cast<int>(m_AddConstantList.size())) {
        return;
    }
    engine::Handle<UIDialogDebugInputParams> self(this);
    const int id = m_AddConstantList[index]->ID;
    // Constant items are granted through RoomUtility, whose success callback takes a pointer to
    // the response. It is not used here; the callback just redraws the count, if the dialog still
    // exists.
    RoomUtility::AddItem(
        id, 1, true,
        [self, index](const ConnectionResponse*) {
            if (UIDialogDebugInputParams* dialog = self.Get()) {
                dialog->OnValueChangedAddConstant(index);
            }
        },
        [](const ConnectionResponse&) {});
}

void UIDialogDebugInputParams::OnClickAddConstantNum()
{
    const int index = CheatIndexOf(m_AddConstantItemDropDownUtil);
    const std::optional<int> n = ReadWhole(CheatInputText(m_AddConstantNumInputField));
    // Unlike the game items, 0 and negative numbers are refused: this button can add but not take
    // away. The index is tested here as well, before the list is read.
    if (index < 1 || index >= static_cast<int>(m_AddConstantList.size()) || !n || *n <= 0) {
        return;
    }
    engine::Handle<UIDialogDebugInputParams> self(this);
    RoomUtility::AddItem(
        m_AddConstantList[index]->ID, *n, true,
        [self, index](const ConnectionResponse*) {
            if (UIDialogDebugInputParams* dialog = self.Get()) {
                dialog->OnValueChangedAddConstant(index);
            }
        },
        [](const ConnectionResponse&) {});
}

// ---- the template ---------------------------------------------------------------------------

void RegisterDebugInputParamsTemplate(engine::Engine& eng)
{
    namespace parts = QX::ZLUI::parts;
    // Both controllers are captured by value in the builder, which runs when the dialog is
    // created, after this function has returned.
    const auto window = QX::ZLUI::DialogWindowController();
    const auto press = parts::PressController("TouchButtonPress");
    eng.RegisterTemplate("UIDialogDebugInputParams", [window, press](engine::SceneObject& root) {
        auto* d = parts::Window<UIDialogDebugInputParams>(root, window, {0, 300}, {1200, 60});
        d->m_TitleMessageText->SetLabel("Debug");
        // Capturing by reference is enough for the helpers in here, because they are used only
        // while the builder is running.
        const auto button = [&press](engine::SceneObject& parent, const char* name, engine::Vector2 at,
                                     const char* label) {
            engine::SceneObject* o = parts::Child(parent, name, at, {160, 60});
            QX::ZLUI::TouchButton* b = parts::MakeButton(*o, press, "ui_button_base");
            auto* text = parts::Text(*o, "Label", {0, 0}, {150, 50});
            text->SetLabel(label);
            // Without this entry OnValueChangedAddCloth would find no label on the costume button
            // to switch between "ADD" and "DELETE".
            b->m_ButtonTexts.emplace_back(text);
            return engine::Handle<QX::ZLUI::TouchButton>(b);
        };
        const auto input = [](engine::SceneObject& parent, const char* name, engine::Vector2 at) {
            engine::SceneObject* o = parts::Child(parent, name, at, {200, 60});
            auto* field = o->AddComponent<engine::ui::InputField>();
            field->m_Image = o->AddComponent<engine::ui::Image>();
            field->m_Image->SetSprite("ui_input_field");
            return engine::Handle<engine::ui::InputField>(field);
        };
        const auto widget = [&root](const char* name, engine::Vector2 at) {
            // Builds the widget from another template, which must be registered by the time this
            // dialog is created. If it cannot be made, the empty handle returned below lets
            // SetParams pass over the widget.
            engine::SceneObject* o = engine::Instantiate("UIDialogWidgetInputNumber", &root.GetTransform());
            if (o == nullptr) {
                return engine::Handle<QX::ZLDialog::DialogWidgetInputNumber>();
            }
            // The three number widgets come from the same template, so each gets its own name
            // here.
            o->SetName(name);
            parts::Place(*o, at, {600, 80});
            return engine::Handle<QX::ZLDialog::DialogWidgetInputNumber>(
                o->GetComponent<QX::ZLDialog::DialogWidgetInputNumber>());
        };
        const auto dropdown = [&root](const char* name, engine::Vector2 at) {
            engine::SceneObject* o = parts::Child(root, name, at, {400, 60});
            auto* list = o->AddComponent<engine::ui::Dropdown>();
            list->m_Image = o->AddComponent<engine::ui::Image>();
            list->m_Image->SetSprite("ui_dropdown");
            return engine::Handle<engine::ui::Dropdown>(list);
        };
        // The rows are 70 units apart, from 220 down to -270 and again from -400 on; the gap
        // between leaves room for the OK button at -330. A new row has to keep to this spacing or
        // it will overlap its neighbours.
        d->m_SetPowerWidget = widget("Power", {-300, 220});
        d->m_NowPowerText = parts::Text(root, "PowerNow", {200, 220}, {300, 60});
        d->m_SetHeartWidget = widget("Heart", {-300, 150});
        d->m_NowHeartText = parts::Text(root, "HeartNow", {200, 150}, {300, 60});
        d->m_AddCrystalWidget = widget("Crystal", {-300, 80});
        d->m_NowCrystalText = parts::Text(root, "CrystalNow", {200, 80}, {300, 60});

        d->m_AddRoomItemDropDownUtil = dropdown("RoomItem", {-400, 10});
        d->m_AddRoomRareText = parts::Text(root, "RoomRare", {-100, 10}, {160, 60});
        d->m_AddRoomNumText = parts::Text(root, "RoomNum", {80, 10}, {200, 60});
        d->m_AddRoomMaxButton = button(root, "RoomMax", {260, 10}, "MAX");
        d->m_DeleteRoomButton = button(root, "RoomDelete", {430, 10}, "DELETE");
        engine::SceneObject* numTop = parts::Child(root, "RoomNumTop", {0, -60}, {600, 60});
        // The number field and its button are children of this object, so OnValueChangedAddRoom
        // shows or hides the pair with one SetActive.
        d->m_AddRoomNumTop = numTop;
        d->m_AddRoomNumInputField = input(*numTop, "Input", {-100, 0});
        d->m_AddRoomNumButton = button(*numTop, "Add", {120, 0}, "ADD");
        d->m_AddAllRoomItemsButton = button(root, "RoomAll", {430, -60}, "ALL");

        d->m_AddGameItemDropDownUtil = dropdown("GameItem", {-400, -130});
        d->m_AddGameNumText = parts::Text(root, "GameNum", {-100, -130}, {160, 60});
        d->m_AddGameOneButton = button(root, "GameOne", {80, -130}, "+1");
        d->m_AddGameNumInputField = input(root, "GameNumInput", {260, -130});
        d->m_AddGameNumButton = button(root, "GameAdd", {460, -130}, "ADD");

        d->m_AddClothItemDropDownUtil = dropdown("ClothItem", {-400, -200});
        d->m_AddClothOneButton = button(root, "ClothOne", {-100, -200}, "ADD");
        d->m_AddClothAllAddButton = button(root, "ClothAll", {80, -200}, "ALL");

        d->m_AddConstantItemDropDownUtil = dropdown("ConstantItem", {-400, -270});
        d->m_AddConstantNumText = parts::Text(root, "ConstantNum", {-100, -270}, {160, 60});
        d->m_AddConstantOneButton = button(root, "ConstantOne", {80, -270}, "+1");
        d->m_AddConstantNumInputField = input(root, "ConstantNumInput", {260, -270});
        d->m_AddConstantNumButton = button(root, "ConstantAdd", {460, -270}, "ADD");

        const auto toggle = [&root](const char* name, engine::Vector2 at) {
            engine::SceneObject* o = parts::Child(root, name, at, {60, 60});
            return engine::Handle<engine::ui::Toggle>(o->AddComponent<engine::ui::Toggle>());
        };
        d->m_AddClothAllDeleteButton = button(root, "ClothAllDelete", {260, -200}, "ALL DEL");
        d->m_BGMDeleteButton = button(root, "BGMDelete", {430, -200}, "BGM DEL");

        d->m_GachaCourseIDInputField = input(root, "GachaCourse", {-500, -400});
        d->m_GachaNoteNumInputField = input(root, "GachaNotes", {-280, -400});
        d->m_GachaFirstRewardPieceDropDownUtil = dropdown("GachaFirstPiece", {0, -400});
        d->m_ChangeGachaButton = button(root, "GachaChange", {300, -400}, "GACHA");
        // These toggles are read when the gacha notice closes. No listener is connected to them,
        // so switching one has no effect before that.
        d->m_GachaToggleRare4 = toggle("GachaRare4", {-500, -470});
        d->m_GachaTogglePiece9 = toggle("GachaPiece9", {-420, -470});
        d->m_GachaTogglePiece19 = toggle("GachaPiece19", {-340, -470});
        d->m_GachaTogglePiece29 = toggle("GachaPiece29", {-260, -470});
        d->m_GachaTogglePiece30 = toggle("GachaPiece30", {-180, -470});

        d->m_AddTutorialBigStepDropDownUtil = dropdown("TutorialStep", {-400, -540});
        d->m_AddTutorialBigStepOneButton = button(root, "TutorialOne", {-100, -540}, "ADD");
        d->m_AddTutorialBigStepAllAddButton = button(root, "TutorialAll", {80, -540}, "ALL");
        d->m_AddTutorialBigStepAllDeleteButton = button(root, "TutorialAllDelete", {260, -540}, "ALL DEL");
        d->m_AddTricksDropDownUtil = dropdown("Tricks", {-400, -610});
        d->m_AddTricksOneButton = button(root, "TricksOne", {-100, -610}, "ADD");
        d->m_AddTricksAllAddButton = button(root, "TricksAll", {80, -610}, "ALL");
        d->m_AddTricksAllDeleteButton = button(root, "TricksAllDelete", {260, -610}, "ALL DEL");
        d->m_UseEventLocationToggle = toggle("EventLocation", {-500, -680});
        d->m_EventLatitudeInputField = input(root, "EventLatitude", {-300, -680});
        d->m_EventEventLongitudeInputField = input(root, "EventLongitude", {-80, -680});
        d->m_NextRecoverTimeYearInputField = input(root, "RecoverYear", {-500, -750});
        d->m_NextRecoverTimeMonthInputField = input(root, "RecoverMonth", {-290, -750});
        d->m_NextRecoverTimeDayInputField = input(root, "RecoverDay", {-80, -750});
        d->m_NextRecoverTimeHourInputField = input(root, "RecoverHour", {130, -750});
        d->m_NextRecoverTimeMinInputField = input(root, "RecoverMin", {340, -750});
        d->m_NextRecoverTimeSetButton = button(root, "RecoverSet", {-100, -820}, "SET");
        d->m_NextRecoverTimeClearButton = button(root, "RecoverClear", {80, -820}, "CLEAR");
        d->m_GPSEventIDInputField = input(root, "GPSEventID", {-400, -890});
        d->m_GPSEventOnButton = button(root, "GPSEventOn", {-100, -890}, "ON");
        d->m_GPSEventOffButton = button(root, "GPSEventOff", {80, -890}, "OFF");
        d->m_DeleteContentBundleDropDownUtil = dropdown("ContentBundle", {-400, -960});
        d->m_DeleteContentBundleOneButton = button(root, "ContentBundleOne", {-100, -960}, "DEL");
        d->m_DeleteContentBundleAllDeleteButton = button(root, "ContentBundleAll", {80, -960}, "ALL DEL");
        // SetParams hooks the delete-all button only when this is set, so it has to be set while
        // the template is being built.
        d->m_BindDeleteAllContentBundle = true;

        // PlainButton returns the complete button info that the base dialog works with, whereas
        // the helper above gives just the touch button.
        d->m_ButtonInfoOK = parts::PlainButton(root, "ButtonOK", {0, -330}, press, "UI_OUTGAME_COMMON_OK_BUTTON",
                                               {.size = {320, 60}, .labelSize = {300, 50}});
    });
}
