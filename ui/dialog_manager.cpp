/*
 * Keeps the stack of open dialogs: one in front, the older ones in m_BackDialogTable with the
 * newest last, and a back plate sorted between them. CreateDialog resolves a template name through
 * the registry, instantiates it, hands over the record and puts the result in front. RemoveDialog
 * destroys a dialog and, if it was in front, brings the newest older one back. The registry counts
 * its users per name, so several components can add and remove the same template. The plate fades
 * in with the first dialog and out after the last.
 */
#include "ui/dialog_manager.h"

#include <algorithm>

#include "core/device_screen.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/ui/rect_transform.h"

namespace QX::ZLDialog {

const char* UIDialogManager::ToString(ResultType result)
{
    switch (result) {
    case ResultType::Unknown: return "Unknown";
    case ResultType::Yes: return "Yes";
    case ResultType::No: return "No";
    case ResultType::OK: return "OK";
    case ResultType::Delete: return "Delete";
    case ResultType::Submit: return "Submit";
    case ResultType::Cancel: return "Cancel";
    case ResultType::Back: return "Back";
    case ResultType::Copy: return "Copy";
    default: break;
    }
    // The results named above have returned by now; the rest are told apart by range: 25 gives
    // "Lang", 26 gives "Select" and 46 gives "Error".
    const int v = static_cast<int>(result);
    if (v >= 9 && v <= 25) {
        return "Lang";
    }
    return v >= 46 ? "Error" : "Select";
}

UIDialogManager::UIDialogManager()
{
    // NormalOK must stay in this table, since GetDialogTypeToTemplateName falls back to it and
    // reads the entry unchecked.
    m_DialogTypeToTemplateName = {
        {DialogType::NormalYN, "UIDialogNormalYN"},
        {DialogType::NormalOK, "UIDialogNormalOK"},
        {DialogType::WarningYN, "UIDialogWarningYN"},
        {DialogType::WebViewOK, "UIDialogWebViewOK"},
    };
}

void UIDialogManager::OnCreate()
{
    SimpleSingletonComponent::OnCreate();
    m_BackPlateFadeOrgSpeed = m_BackPlateFadeSpeed;
    if (m_Canvas) {
        m_Canvas->SetSortingOrder(m_BaseSortingOrder);
    }
    if (m_BackPlate) {
        m_BackPlateCanvas = m_BackPlate->GetComponent<engine::ui::Canvas>();
        m_BackPlateCanvasGroup = m_BackPlate->GetComponent<engine::ui::CanvasGroup>();
        m_BackPlateFadeRate = 0.0f;
        if (m_BackPlateCanvasGroup) {
            m_BackPlateCanvasGroup->SetAlpha(0.0f);
        }
        m_BackPlate->SetActive(false);
        // Covers every supported aspect, with room to spare.
        auto& rect = engine::ui::RectTransform::Of(*m_BackPlate);
        const engine::Vector2 size = rect.SizeDelta();
        const float w = 1.2f * static_cast<float>(QX::ZLDevice::DeviceScreen::OverLongSideWidth());
        const float h = 1.2f * static_cast<float>(QX::ZLDevice::DeviceScreen::OverLongSideHeight());
        // The larger size wins on each axis, so a plate that the template made bigger is not
        // shrunk.
        rect.SetSizeDelta({std::max(size.x, w), std::max(size.y, h)});
    }
    // With a base of 100 and an offset of 10 the plate sorts at 110, the front dialog at 111, and
    // the older dialogs go down from 109, behind the plate.
    m_BackPlateSortingOrder = m_BaseSortingOrder + m_SortingOrderOffsetBackPlate;
    if (m_BackPlateCanvas) {
        m_BackPlateCanvas->SetSortingOrder(m_BackPlateSortingOrder);
    }
    m_FrontSortingOrder = m_BackPlateSortingOrder + 1;
    m_BackDialogTable.clear();
    for (const std::string& name : m_Templates) {
        if (FindTemplate(name) != nullptr) {
            engine::Log::Warning("UIDialogManager: the template '" + name + "' is listed twice");
            continue;
        }
        // Entries from m_Templates are marked as not removable, so RemoveTemplate leaves them
        // alone unless forced.
        m_TemplateName.emplace_back(name, TemplateInfo{name, true, 1});
    }
}

void UIDialogManager::OnStart()
{
    if (m_BackPlate) {
        m_TouchButtonBackPlate = m_BackPlate->GetComponent<QX::ZLUI::TouchButton>();
    }
    if (m_TouchButtonBackPlate) {
        m_TouchButtonBackPlate->m_CheckPlayerInput = false;
        m_TouchButtonBackPlate->m_CheckDialogInput = false;
        m_TouchButtonBackPlate->ClearTouchFlag();
    }
}

void UIDialogManager::OnUpdate()
{
    CalcDeltaTime();
    UpdateBackPlateFade();
}

void UIDialogManager::CalcDeltaTime() { m_DeltaTime = engine::Time::UnscaledDeltaTime(); }

// The rate runs from 0 to 1 and the speed is per second: at speed 5 and steps of 0.05 s it changes
// by about 0.25 a step, so a full fade takes about four. The step that ends a fade still reaches
// SetAlpha, so the final 0 or 1 is written.
void UIDialogManager::UpdateBackPlateFade()
{
    switch (m_BackPlateFade) {
    case BackPlateFade::FadeIn:
        m_BackPlateFadeRate += m_BackPlateFadeSpeed * m_DeltaTime;
        if (m_BackPlateFadeRate >= 1.0f) {
            m_BackPlateFadeRate = 1.0f;
            m_BackPlateFade = BackPlateFade::None;
        }
        break;
    case BackPlateFade::FadeOut:
        m_BackPlateFadeRate -= m_BackPlateFadeSpeed * m_DeltaTime;
        if (m_BackPlateFadeRate <= 0.0f) {
            m_BackPlateFadeRate = 0.0f;
            m_BackPlateFade = BackPlateFade::None;
            if (m_BackPlate) {
                // The plate goes inactive only once the rate is 0, so the fade-out is seen to its
                // end.
                m_BackPlate->SetActive(false);
            }
        }
        break;
    case BackPlateFade::None: return;
    }
    if (m_BackPlateCanvasGroup) {
        m_BackPlateCanvasGroup->SetAlpha(m_BackPlateFadeRate);
    }
}

std::string UIDialogManager::GetDialogTypeToTemplateName(DialogType type) const
{
    auto it = m_DialogTypeToTemplateName.find(type);
    if (it == m_DialogTypeToTemplateName.end()) {
        it = m_DialogTypeToTemplateName.find(DialogType::NormalOK);
    }
    return it->second;
}

// Returns null and leaves the stack unchanged when the record is null, no template is found or the
// instantiation fails.
engine::SceneObject* UIDialogManager::CreateDialog(std::shared_ptr<DialogParams> params)
{
    if (params == nullptr) {
        return nullptr;
    }
    const std::string name = params->m_DialogType == DialogType::UseTemplateName
        ? params->m_DialogTemplateName
        : GetDialogTypeToTemplateName(params->m_DialogType);
    const std::string templateName = GetTemplate(name);
    if (templateName.empty()) {
        engine::Log::Warning("UIDialogManager: no dialog template '" + name +
                             "' is registered (add it with a DialogAutoAdder in the scene)");
        return nullptr;
    }
    engine::Transform* parent = m_Canvas ? &m_Canvas->GetTransform() : &GetTransform();
    engine::SceneObject* dialog = engine::Instantiate(templateName, parent);
    if (dialog == nullptr) {
        return nullptr;
    }
    // The record goes in before the dialog becomes front, and the event comes last, so its
    // listeners find the dialog already on the stack. An object without IDialogParams is stacked
    // all the same.
    if (auto* receiver = dialog->GetComponent<IDialogParams>()) {
        receiver->SetParams(params);
    }
    SetFrontDialog(dialog);
    dialogCreatedEvent.Invoke(dialog);
    return dialog;
}

void UIDialogManager::SetSortingOrder(engine::SceneObject* dialog, int order)
{
    if (dialog == nullptr) {
        return;
    }
    if (auto* canvas = dialog->GetComponent<engine::ui::Canvas>()) {
        canvas->SetSortingOrder(order);
    }
}

// A current front dialog moves to the back table. Only when there is none is the plate switched on
// and faded in, which is also the path RemoveFrontDialog takes to bring an older dialog back.
void UIDialogManager::SetFrontDialog(engine::SceneObject* dialog)
{
    if (m_FrontDialog) {
        m_BackDialogTable.emplace_back(m_FrontDialog);
        m_FrontDialog = nullptr;
        ReNumberSortingOrder();
    } else {
        if (m_BackPlate) {
            m_BackPlate->SetActive(true);
        }
        BackPlateFadeIn();
    }
    m_FrontDialog = dialog;
    SetSortingOrder(dialog, m_FrontSortingOrder);
}

// Walks from the newest back dialog to the oldest, giving each the next order below the plate but
// none below the base. With the plate at 103 and the base at 101, three dialogs get 102, 101 and
// 101.
void UIDialogManager::ReNumberSortingOrder()
{
    int order = m_BackPlateSortingOrder;
    for (auto it = m_BackDialogTable.rbegin(); it != m_BackDialogTable.rend(); ++it) {
        order = std::max(order - 1, m_BaseSortingOrder);
        SetSortingOrder(it->Get(), order);
    }
}

void UIDialogManager::RemoveFrontDialog()
{
    if (!m_FrontDialog) {
        return;
    }
    engine::Destroy(m_FrontDialog.Get());
    // Emptied before SetFrontDialog runs, which would otherwise push the destroyed dialog onto the
    // back table.
    m_FrontDialog = nullptr;
    // Destroyed entries are dropped on the way.
    while (!m_BackDialogTable.empty() && !m_BackDialogTable.back()) {
        m_BackDialogTable.pop_back();
    }
    if (!m_BackDialogTable.empty()) {
        engine::SceneObject* next = m_BackDialogTable.back().Get();
        // Taken out of the table first, so that the dialog is not held as front and as back at
        // once.
        m_BackDialogTable.pop_back();
        // The plate stays; its fade-in restarts from the current rate.
        SetFrontDialog(next);
    } else {
        BackPlateFadeOut();
    }
}

// Removes a dialog at any depth. One that is neither in front nor in the back table is not
// destroyed.
void UIDialogManager::RemoveDialog(engine::SceneObject* dialog)
{
    if (dialog == nullptr) {
        return;
    }
    if (m_FrontDialog.Get() == dialog) {
        RemoveFrontDialog();
        return;
    }
    const int index = SearchDialog(dialog);
    if (index >= 0) {
        // The other back dialogs keep their sorting orders, so their order among themselves does
        // not change.
        m_BackDialogTable.erase(m_BackDialogTable.begin() + index);
        engine::Destroy(dialog);
    }
}

// Destroys the older dialogs directly instead of closing them, so UIDialogBase does not reach the
// step that runs their closed callbacks. The front dialog and the plate stay.
void UIDialogManager::RemoveForceBackDialogs()
{
    for (auto it = m_BackDialogTable.rbegin(); it != m_BackDialogTable.rend(); ++it) {
        if (*it) {
            engine::Destroy(it->Get());
        }
    }
    m_BackDialogTable.clear();
}

int UIDialogManager::SearchDialog(engine::SceneObject* dialog) const
{
    for (size_t i = 0; i < m_BackDialogTable.size(); ++i) {
        if (m_BackDialogTable[i].Get() == dialog) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Matches part of the object's name, so "UIDialogNormal" also finds an object named
// "UIDialogNormalOK".
bool UIDialogManager::IsCreatedDialog(const std::string& name) const
{
    if (m_FrontDialog && m_FrontDialog->Name().find(name) != std::string::npos) {
        return true;
    }
    for (const auto& d : m_BackDialogTable) {
        if (d && d->Name().find(name) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Stays true after the last dialog has gone until the plate has finished fading out.
bool UIDialogManager::IsShow() const { return m_FrontDialog || m_BackPlateFade != BackPlateFade::None; }

std::vector<engine::SceneObject*> UIDialogManager::BackDialogs() const
{
    std::vector<engine::SceneObject*> out;
    for (const auto& d : m_BackDialogTable) {
        if (d) {
            out.push_back(d.Get());
        }
    }
    return out;
}

// ---- the template registry -------------------------------------------------------------

UIDialogManager::TemplateInfo* UIDialogManager::FindTemplate(const std::string& name)
{
    for (auto& [n, info] : m_TemplateName) {
        if (n == name) {
            return &info;
        }
    }
    return nullptr;
}

// A known name only gains a count, and templateName is then ignored: the first registration
// decides which template is used.
void UIDialogManager::AddTemplate(const std::string& name, const std::string& templateName)
{
    if (TemplateInfo* info = FindTemplate(name)) {
        ++info->m_Counter;
        return;
    }
    m_TemplateName.emplace_back(name, TemplateInfo{templateName, false, 1});
}

void UIDialogManager::RemoveTemplate(const std::string& name, bool force)
{
    TemplateInfo* info = FindTemplate(name);
    if (info == nullptr || (info->m_IsDontRemove && !force)) {
        return;
    }
    // Two adds need two removals: the count goes from 2 to 1 to 0, and only at 0 does the entry
    // go.
    if (--info->m_Counter <= 0) {
        // The erase ends the life of what info points to, so it must not be used after this.
        std::erase_if(m_TemplateName, [&](const auto& entry) { return entry.first == name; });
    }
}

void UIDialogManager::RemoveAllTemplates(bool withDontRemove)
{
    // Loops over a copy of the names, because RemoveTemplate can erase from m_TemplateName during
    // the loop.
    for (const std::string& name : GetTemplateList()) {
        RemoveTemplate(name, withDontRemove);
    }
}

std::vector<std::string> UIDialogManager::GetTemplateList() const
{
    std::vector<std::string> out;
    for (const auto& [name, info] : m_TemplateName) {
        out.push_back(name);
    }
    return out;
}

// The record must not be null, as its name is read before CreateDialog checks it. CreateDialog
// uses that name only if the record's type is UseTemplateName.
engine::SceneObject* UIDialogManager::OpenRegisteringTemplate(const std::shared_ptr<DialogParams>& params)
{
    UIDialogManager* dialogs = Instance();
    if (dialogs == nullptr) {
        return nullptr;
    }
    const std::string& name = params->m_DialogTemplateName;
    engine::Engine* eng = engine::Engine::Current();
    // Registers only at a count of zero, so opening the same dialog repeatedly does not raise the
    // count. The entry stays registered after the dialog closes.
    if (dialogs->TemplateCount(name) == 0 && eng != nullptr && eng->HasTemplate(name)) {
        dialogs->AddTemplate(name, name);
    }
    return dialogs->CreateDialog(params);
}

int UIDialogManager::TemplateCount(const std::string& name) const
{
    for (const auto& [n, info] : m_TemplateName) {
        if (n == name) {
            return info.m_Counter;
        }
    }
    return 0;
}

// The registry comes first and the resource path second; an empty result means that neither knows
// the name.
std::string UIDialogManager::GetTemplate(const std::string& name)
{
    if (TemplateInfo* info = FindTemplate(name)) {
        return info->m_Template;
    }
    return LoadTemplate(name);
}

std::string UIDialogManager::LoadTemplate(const std::string& name)
{
    if (m_ResourcesBasePath.empty()) {
        return {};
    }
    // A base path of "Dialogs" and the name "Notice" give "Dialogs/Notice". The path is returned
    // without being registered, so it is looked up again on the next call.
    const std::string path = m_ResourcesBasePath + "/" + name;
    engine::Engine* eng = engine::Engine::Current();
    return eng != nullptr && eng->HasTemplate(path) ? path : std::string();
}

// ---- DialogAutoAdder -------------------------------------------------------------------------

void UIDialogManager::AddExtraTemplates(const std::vector<std::string>& names, std::vector<std::string>& registered)
{
    UIDialogManager* manager = Instance();
    if (manager == nullptr) {
        return;
    }
    for (const std::string& name : names) {
        manager->AddTemplate(name, name);
        // Noted only after a real add, so RemoveExtraTemplates gives back exactly the counts taken
        // here.
        registered.push_back(name);
    }
}

void UIDialogManager::RemoveExtraTemplates(std::vector<std::string>& registered)
{
    if (UIDialogManager* manager = Instance()) {
        for (const std::string& name : registered) {
            manager->RemoveTemplate(name, false);
        }
    }
    // Cleared even without a manager, so a second call gives nothing back twice.
    registered.clear();
}

void DialogAutoAdder::OnCreate()
{
    m_IsAdded = false;
    AddTemplates();
}

// A second try, for a manager that did not exist yet at OnCreate; m_IsAdded keeps the templates
// from being counted twice.
void DialogAutoAdder::OnStart() { AddTemplates(); }

void DialogAutoAdder::OnDestroy() { RemoveTemplates(); }

void DialogAutoAdder::AddTemplates()
{
    UIDialogManager* manager = UIDialogManager::Instance();
    if (m_IsAdded || manager == nullptr) {
        return;
    }
    for (const std::string& t : m_AddTemplates) {
        manager->AddTemplate(t, t);
    }
    m_IsAdded = true;
}

void DialogAutoAdder::RemoveTemplates()
{
    UIDialogManager* manager = UIDialogManager::Instance();
    if (!m_IsAdded || manager == nullptr) {
        return;
    }
    // Reads the same list as AddTemplates, so m_AddTemplates must not change in between or the
    // counts no longer match.
    for (const std::string& t : m_AddTemplates) {
        manager->RemoveTemplate(t, false);
    }
}

} // namespace QX::ZLDialog

namespace QX::ZLUI {

// The listeners run first and on every click, even when no dialog is created. The name check then
// keeps a second copy from opening while one is on the stack.
void UICreateDialogButton::OnClick()
{
    m_ClickEvent.Invoke();
    auto* manager = QX::ZLDialog::UIDialogManager::Instance();
    if (manager == nullptr || manager->IsCreatedDialog(m_DialogName)) {
        return;
    }
    auto params = std::make_shared<QX::ZLDialog::UIDialogManager::DialogParams>();
    params->m_DialogTemplateName = m_DialogName;
    params->m_ClosedCallback = [](QX::ZLDialog::UIDialogManager::ResultType) {};
    manager->CreateDialog(params);
}

// With add false the callback is ignored, and listeners that were put on m_ClickEvent by other
// means stay.
void UICreateDialogButton::SetClickEvent(std::function<void()> callback, bool add)
{
    if (add) {
        m_Listeners.push_back(m_ClickEvent.Add(std::move(callback)));
        return;
    }
    // Callbacks cannot be compared, so a removal takes back every listener
    // this operation added.
    for (engine::ListenerId id : m_Listeners) {
        m_ClickEvent.Remove(id);
    }
    m_Listeners.clear();
}

} // namespace QX::ZLUI
