#include "run_entry/gacha_screens.h"

// Sections: shared helpers; appearance; list; piece-get; result; templates
// and the scene.

#include <algorithm>

#include "cloud/connection.h"
#include "core/const.h"
#include "core/extensions/scene_object_extensions.h"
#include "core/scene_data_temporary.h"
#include "device/trell_ads_manager.h"
#include "master/room_tables.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "run/scene_to_run.h"
#include "run_entry/gacha_root.h"
#include "run_entry/scene_to_gacha.h"
#include "run_entry/ui_dialog_use_game_item.h"
#include "run_entry/vesk_message_window.h"
#include "save/item/room_utility.h"
#include "save/record_links.h"
#include "save/trell_save_data_manager.h"
#include "ui/dialog_manager.h"
#include "ui/item_icons.h"
#include "ui/rank_up_widgets.h"
#include "ui/template_parts.h"
#include "ui/touch_button.h"
#include "ui/ui_room_item_icon.h"

using QX::ZLDialog::UIDialogManager;

// ---------------------------------------------------------------- shared helpers

namespace {

float GachaDt() { return engine::Time::DeltaTime(); }

template <class T>
void GachaShow(const engine::Handle<T>& c, bool on)
{
    QX::SceneObjectExtensions::SafeSetActiveIfNotNull(c.Get(), on);
}

// A screen's own full-screen touch button takes the player's touch whatever
// the input and dialog checks say, and forgets a click from before it
// started.
void GachaPrepareTouchButton(const engine::Handle<QX::ZLUI::TouchButton>& button)
{
    if (QX::ZLUI::TouchButton* b = button.Get()) {
        b->SetCheckPlayerInput(false);
        b->SetCheckDialogInput(false);
        b->ClearTouchFlag();
    }
}

void GachaShowTouchButton(const engine::Handle<QX::ZLUI::TouchButton>& button, bool on)
{
    if (button && button->GetSceneObject().ActiveSelf() != on)
        button->GetSceneObject().SetActive(on);
}

// A screen's full-screen touch button on its own canvas, beneath the
// controller's buttons (Next and Skip stay in front of it); each click runs
// `tap` on the screen.
template <class Screen>
engine::Handle<QX::ZLUI::TouchButton> GachaScreenTouchButton(engine::SceneObject& root, Screen* screen)
{
    namespace parts = QX::ZLUI::parts;
    engine::SceneObject* o = parts::Child(root, "ScreenTouch", {0, 0}, {1920, 1080});
    o->AddComponent<engine::ui::Canvas>()->SetSortingOrder(5);
    QX::ZLUI::TouchButton* b = parts::MakeButton(*o, parts::PressController("GachaScreenTouchPress"), "");
    o->GetComponent<engine::ui::Image>()->SetColor({0, 0, 0, 0});
    b->onClicked.Add([s = engine::Handle<Screen>(screen)](engine::SceneObject*, const engine::ui::PointerEventData*) {
        if (Screen* target = s.Get())
            target->Tap();
    });
    o->SetActive(false);
    return b;
}

void GachaKill(engine::Handle<engine::SceneObject>& o)
{
    if (o)
        engine::Destroy(o.Get());
    o = {};
}

// A stand-in for a content object: an object named after what it shows.
engine::Handle<engine::SceneObject> GachaStandIn(const std::string& name, engine::SceneObject* parent)
{
    return parent ? engine::CreateObject(name, &parent->GetTransform()) : nullptr;
}

void GachaSetText(const engine::Handle<QX::ZLMess::LocalizeRichTextUI>& text, const std::string& label,
                  std::vector<std::string> args = {})
{
    if (text)
        text->SetLabel(label, std::move(args));
}

void GachaDestroyChildren(engine::SceneObject* parent)
{
    if (!parent)
        return;
    auto& t = parent->GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i)
        engine::Destroy(&t.GetChild(i)->GetSceneObject());
}

} // namespace

// ---------------------------------------------------------------- appearance

int32_t GachaAppearance::TemplateNoByRarity(int32_t maxRarity) { return maxRarity == 4 ? 3 : maxRarity == 3 ? 2 : 1; }

void GachaAppearance::Setup(GachaRoot* root, int32_t noteNum, std::function<void()> endFunc)
{
    m_Root = root;
    m_EndFunc = std::move(endFunc);
    m_NoteNum = noteNum;
    m_MaxRarity = root->m_MaxRarity;
    m_NoteDecOnce = m_AppearanceMoveSec > 0.0f ? static_cast<float>(noteNum) / m_AppearanceMoveSec : 0.0f;
    SetNoteNumText(noteNum);
    GachaShow(m_NoteDisp, false);
    m_Root->SetTouchButtonSkip(true);
    if (GachaRoot::IsTutorial()) {
        m_WaitTimer = m_TutorialFirstSec;
        m_Mode = Mode::WaitTutorialFirst;
        m_Root->SendTutorial(GachaRoot::TutorialStep::First);
        return;
    }
    Start3D();
}

void GachaAppearance::Start3D()
{
    m_Root->PlayEnvSE("Menu_SE_Gacha_Subspace_Environment");
    m_3DScene = GachaStandIn("GachaAppearance3D_" + std::to_string(TemplateNoByRarity(m_MaxRarity)),
                             m_Root->GachaAppearance3DTop());
    m_WaitTimer = m_Appearance3DWaitSec;
    m_Mode = Mode::Wait3D;
}

void GachaAppearance::SetNoteNumText(int32_t num)
{
    GachaSetText(m_NoteNumText, NOTE_SCORE_MESSAGE_KEY, {std::to_string(num)});
}

void GachaAppearance::ShotPoint()
{
    m_PointsInFlight.push_back(m_AppearanceMovePointSec);
    ++m_PointsShot;
}

void GachaAppearance::End()
{
    m_Mode = Mode::End;
    auto end = m_EndFunc;
    if (end)
        end();
}

void GachaAppearance::OnUpdate()
{
    const float dt = GachaDt();
    for (float& t : m_PointsInFlight)
        t -= dt;
    const auto arrived = std::count_if(m_PointsInFlight.begin(), m_PointsInFlight.end(),
                                       [](float t) { return t <= 0.0f; });
    if (arrived > 0) {
        std::erase_if(m_PointsInFlight, [](float t) { return t <= 0.0f; });
        // The first point to arrive lights the goal.
        if (!m_BlastEffect && m_Mode != Mode::End) {
            m_BlastEffect = GachaStandIn("GachaBlastEffect", m_Root->GachaAppearance3DTop());
            m_Root->PlayGameSE(m_Root->CueGoalEffectBlight());
        }
    }
    switch (m_Mode) {
    case Mode::WaitTutorialFirst:
        m_WaitTimer -= engine::Time::UnscaledDeltaTime();
        if (m_WaitTimer > 0.0f)
            break;
        m_Root->SetAnyTouchRaycast(true);
        if (m_Root->IsAnyTouch()) {
            m_Root->SetAnyTouchRaycast(false);
            m_Root->ClearAnyTouch();
            Start3D();
            m_Root->SendTutorial(GachaRoot::TutorialStep::FirstAnyTouched);
        }
        break;
    case Mode::Wait3D:
        m_WaitTimer -= dt;
        if (m_WaitTimer <= 0.0f) {
            m_WaitTimer = m_AppearanceWaitNoteDisp;
            m_AppearanceMovePointIntervalTimer = 0.0f;
            m_Mode = Mode::WaitNoteDisp;
        }
        break;
    case Mode::WaitNoteDisp:
        m_WaitTimer -= dt;
        if (m_WaitTimer <= 0.0f) {
            m_Root->PlayGameSE("Menu_SE_Gacha_NoteNumbers");
            m_Root->PlayGameSE("Menu_SE_Gacha_CountDown");
            GachaShow(m_NoteDisp, true);
            m_NoteNumWork = static_cast<float>(m_NoteNum);
            m_WaitTimer = m_AppearanceMoveSec;
            m_Mode = Mode::MovePoint;
        }
        break;
    case Mode::MovePoint:
        m_WaitTimer -= dt;
        m_NoteNumWork = std::max(m_NoteNumWork - dt * m_NoteDecOnce, 0.0f);
        m_AppearanceMovePointIntervalTimer -= dt;
        if (m_AppearanceMovePointIntervalTimer <= 0.0f) {
            m_AppearanceMovePointIntervalTimer += m_AppearanceMovePointIntervalSec;
            ShotPoint();
        }
        if (m_WaitTimer <= 0.0f) {
            m_NoteNumWork = 0.0f;
            m_Mode = Mode::MovePointWaitEnd;
        }
        SetNoteNumText(ShownNoteNum());
        break;
    case Mode::MovePointWaitEnd:
        if (m_PointsInFlight.empty()) {
            GachaKill(m_BlastEffect);
            m_Root->PlayGameSE(m_Root->CueLightScatter());
            GachaShow(m_NoteDisp, false);
            m_LastEffect = GachaStandIn("GachaLastEffect_" + std::to_string(TemplateNoByRarity(m_MaxRarity)),
                                        m_Root->GachaAppearance3DTop());
            m_WaitTimer = m_AppearanceLastEffectSec;
            m_Mode = Mode::LastEffect;
        }
        break;
    case Mode::LastEffect:
        m_WaitTimer -= dt;
        if (m_WaitTimer <= 0.0f)
            End();
        break;
    default: break;
    }
}

bool GachaAppearance::DoSkip()
{
    if (m_Mode == Mode::End) {
        return false;
    }
    m_Root->SetTouchButtonSkip(false);
    m_Root->StopGameSE("Menu_SE_Gacha_CountDown");
    m_Root->StopGameSE("Menu_SE_Gacha_Subspace");
    m_Root->StopGameSE(m_Root->CueLightScatter());
    m_Root->StopGameSE(m_Root->CueGoalEffectBlight());
    End();
    return true;
}

void GachaAppearance::OnDestroy()
{
    GachaKill(m_3DScene);
    GachaKill(m_LastEffect);
    GachaKill(m_BlastEffect);
}

// ---------------------------------------------------------------- list

void GachaRingIcon::SetRemoveEffect(bool on) { GachaShow(m_RemoveEffectObject, on); }

void GachaRingIcon::SetDispMainObjects(bool on)
{
    for (auto& o : m_MainObjects)
        GachaShow(o, on);
}

const char* GachaList::GetCrystalOrRingTemplate(int32_t itemType, int32_t rarity)
{
    switch (static_cast<GachaRoot::ItemType>(itemType)) {
    case GachaRoot::ItemType::CrystalSmall: return "CrystalSmall";
    case GachaRoot::ItemType::CrystalLarge: return "CrystalLarge";
    case GachaRoot::ItemType::Item: return rarity > 3 ? "RingRare4" : "Ring";
    }
    return "";
}

void GachaList::Setup(GachaRoot* root, std::function<void()> endFunc)
{
    m_Root = root;
    m_EndFunc = std::move(endFunc);
    m_Index = 0;
    m_AppearanceTime = 0.0f;
    m_FirstWaitTime = m_FirstWaitSec;
    m_Root->SetTouchButtonNext(false);
    m_Root->SetTouchButtonSkip(false);
    GachaShowTouchButton(m_TouchButton, false);
    m_Mode = Mode::FirstWait;
}

void GachaList::OnStart() { GachaPrepareTouchButton(m_TouchButton); }

void GachaList::Tap() { m_Tapped = true; }

void GachaList::ShowBox(bool withCue)
{
    const auto& box = m_Root->m_BoxInfoList[static_cast<size_t>(m_Index)];
    int32_t rarity = 0;
    if (const GachaRoot::ItemData* d = m_Root->GetItemData(box.m_ItemId))
        rarity = d->m_Rarity;
    Info info;
    info.m_Box = GachaStandIn(GetCrystalOrRingTemplate(static_cast<int32_t>(box.m_ItemType), rarity),
                              &GetSceneObject());
    info.m_IsCrystal = box.m_ItemType != GachaRoot::ItemType::Item;
    if (!info.m_IsCrystal && info.m_Box) {
        auto* ring = info.m_Box->AddComponent<GachaRingIcon>();
        ring->m_MainObjects.push_back(GachaStandIn("RingMain", info.m_Box.Get()));
        ring->m_RemoveEffectObject = GachaStandIn("RemoveEffect", info.m_Box.Get());
        ring->SetRemoveEffect(false);
        info.m_RingIcon = ring;
    }
    m_InfoList.push_back(info);
    ++m_Index;
    if (withCue)
        m_Root->PlayGameSE("Menu_SE_Gacha_LineUp");
}

void GachaList::SkipAppearance()
{
    while (m_Index < static_cast<int32_t>(m_Root->m_BoxInfoList.size()))
        ShowBox(false);
    m_Root->SetTouchButtonNext(true);
    GachaShowTouchButton(m_TouchButton, false);
    m_Mode = Mode::SkipAppearance;
}

void GachaList::OnUpdate()
{
    const float dt = GachaDt();
    const auto boxes = static_cast<int32_t>(m_Root->m_BoxInfoList.size());
    switch (m_Mode) {
    case Mode::FirstWait:
        m_FirstWaitTime -= dt;
        if (m_FirstWaitTime <= 0.0f) {
            GachaShowTouchButton(m_TouchButton, true);
            m_Mode = Mode::Appearance;
        }
        m_Tapped = false;
        break;
    case Mode::Appearance:
        if (m_Tapped) {
            m_Tapped = false;
            // The tutorial explains the line-up: a tap does not hurry it.
            if (!GachaRoot::IsTutorial()) {
                SkipAppearance();
                break;
            }
        }
        m_AppearanceTime -= dt / m_AppearanceSec;
        if (m_AppearanceTime <= 0.0f) {
            if (m_Index < boxes) {
                ShowBox(true);
                m_AppearanceTime = 1.0f;
            } else {
                if (GachaRoot::IsTutorial())
                    m_Root->SendTutorial(GachaRoot::TutorialStep::ListDispEnd);
                m_Root->SetTouchButtonNext(true);
                GachaShowTouchButton(m_TouchButton, false);
                m_Mode = Mode::Normal;
            }
        }
        break;
    case Mode::SkipAppearance: m_Mode = Mode::Normal; break;
    case Mode::Flash:
        m_FlashTime += dt / m_FlashSec;
        if (m_FlashTime >= 1.0f) {
            RemoveRing();
            m_Mode = Mode::RemoveRing;
        }
        break;
    case Mode::RemoveRing:
        m_RemoveTime += dt / m_RemoveSec;
        if (m_RemoveTime >= 1.0f) {
            m_Mode = Mode::End;
            auto end = m_EndFunc;
            if (end)
                end();
        }
        break;
    default: break;
    }
}

void GachaList::StartFlash()
{
    m_FlashTime = 0.0f;
    m_Root->PlayGameSE("Menu_SE_Gacha_Jewel_Blight");
    if (!m_Root->m_ResultRoomOrPieceItemList.empty())
        GachaRoot::PlayVoice("Voice_Vesk_Gacha_Start");
}

void GachaList::RemoveRing()
{
    m_RemoveTime = 0.0f;
    for (auto& info : m_InfoList) {
        if (GachaRingIcon* ring = info.m_RingIcon.Get()) {
            ring->SetRemoveEffect(true);
            ring->SetDispMainObjects(false);
        }
    }
    m_Root->PlayGameSE("Menu_SE_Gacha_Jewel_Disappear");
}

bool GachaList::DoNext()
{
    if (m_Mode != Mode::Normal) {
        return false;
    }
    m_Root->SetTouchButtonNext(false);
    StartFlash();
    m_Mode = Mode::Flash;
    return true;
}

// ---------------------------------------------------------------- piece-get

float GachaPieceGet::GetRotXFromSubCategory(int32_t subCategory)
{
    // Floors and rugs lie flat; every other kind faces the camera.
    return subCategory == 5 || subCategory == 8 ? -45.0f : 0.0f;
}

bool GachaPieceGet::CheckRotateSubCategory(int32_t subCategory)
{
    return subCategory != 1 && subCategory != 3 && subCategory != 4;
}

int32_t GachaPieceGet::EffectNoByRarity(int32_t rarity) { return rarity == 4 ? 3 : rarity == 3 ? 2 : 1; }

void GachaPieceGet::Setup(GachaRoot* root, std::function<void()> endFunc)
{
    m_Root = root;
    m_EndFunc = std::move(endFunc);
    m_Root->SetTouchButtonSkip(true);
    HideAll();
    m_Index = GetNextItemBox(0);
    SetupDatas();
    StartRingZoomIn();
}

void GachaPieceGet::HideAll()
{
    GachaShow(m_ItemIconRoot, false);
    GachaShow(m_NewMark, false);
    GachaShow(m_PieceNameText, false);
    GachaShow(m_PieceNumText, false);
    GachaShow(m_PieceMeter, false);
    GachaShow(m_UnlockLevel, false);
    GachaShow(m_ItemNameText, false);
    GachaShow(m_CompleteMessage, false);
    GachaShow(m_CompleteStars, false);
    GachaShow(m_CompleteNewMark, false);
    GachaShow(m_ConvertCrystalArea, false);
    GachaShow(m_MessageWindow, false);
    GachaShow(m_VoiceWindow, false);
}

int32_t GachaPieceGet::GetNextItemBox(int32_t startIdx) const
{
    const auto& boxes = m_Root->m_BoxInfoList;
    for (int32_t i = std::max(startIdx, 0); i < static_cast<int32_t>(boxes.size()); ++i) {
        if (boxes[static_cast<size_t>(i)].m_ItemType == GachaRoot::ItemType::Item)
            return i;
    }
    return -1;
}

void GachaPieceGet::SetupDatas()
{
    if (m_Index < 0)
        return;
    const auto& box = m_Root->m_BoxInfoList[static_cast<size_t>(m_Index)];
    GachaRoot::ItemData* record = m_Root->GetItemData(box.m_ItemId);
    if (!record)
        return;
    const auto effect = GachaRoot::CalcGetPiece(box, *record);
    m_IsNowLevelUp = effect.m_IsNowLevelUp;
    m_ToLevel = effect.m_ToLevel;
    m_OverPiece = effect.m_OverPiece;
    m_Rarity = record->m_Rarity;
    if (m_RarityStars)
        m_RarityStars->Setup(m_Rarity, true);
    GachaSetText(m_PieceNumText, "UI_OUTGAME_GACHA_AFTER_GET_PIECE_NUM",
                 {std::to_string(effect.m_FromPiece), std::to_string(effect.m_ToPiece)});
    if (UIPieceMeter* meter = m_PieceMeter.Get()) {
        if (effect.m_ToLevel > 2)
            meter->SetupMeterComplete();
        else
            meter->SetupMeter(effect.m_ToPiece, record->m_PieceNeed, false);
    }
    if (m_UnlockLevel)
        m_UnlockLevel->Setup(effect.m_UnlockLevel, effect.m_ToTotalPiece, record->m_PieceNeed, m_Rarity);
    GachaSetText(m_PieceNameText, box.m_ItemName);
    GachaSetText(m_ItemNameText, box.m_ItemName);
    if (engine::SceneObject* iconRoot = m_ItemIconRoot.Get()) {
        GachaDestroyChildren(iconRoot);
        GachaRoot::GetItemIcon(box.m_ItemId, effect.m_ToTotalPiece, *iconRoot);
    }
    record->AddPieceNow(box.m_PartsNum);
}

void GachaPieceGet::StartRingZoomIn()
{
    GachaKill(m_Ring);
    GachaKill(m_RingEffect);
    m_Ring = GachaStandIn(m_Rarity == 4 ? "RingRare4" : "Ring", m_RingRoot ? m_RingRoot.Get() : &GetSceneObject());
    if (m_Ring)
        m_Ring->GetTransform().SetLocalScale({m_RingIconBeginScale, m_RingIconBeginScale, 1.0f});
    m_Root->PlayGameSE("Menu_SE_Gacha_Jewel_Move");
    m_Touched = false;
    GachaShowTouchButton(m_TouchButton, true);
    m_WaitTimer = 1.0f;
    m_Mode = Mode::RingZoomIn;
}

void GachaPieceGet::ChangeRingToIcon()
{
    GachaKill(m_Ring);
    if (m_Index >= 0) {
        const int32_t itemId = m_Root->m_BoxInfoList[static_cast<size_t>(m_Index)].m_ItemId;
        GachaShow(m_NewMark, m_Root->IsNewIcon(itemId));
        m_Root->EntryNewIcon(itemId);
    }
    GachaShow(m_ItemIconRoot, true);
}

void GachaPieceGet::ShowPieceAppearance()
{
    GachaShow(m_PieceNameText, true);
    m_Root->PlayGameSE("Menu_SE_Gacha_Piece_Appearance");
    m_Root->PlayLoopSE(m_Root->GetCueStarPop(m_Rarity));
    m_Root->CreatePieceEffect3DObject("GachaShowEffect_" + std::to_string(EffectNoByRarity(m_Rarity)));
    GachaKill(m_FrameEffect);
    m_FrameEffect = GachaStandIn(m_Rarity == 4 ? "IconFrameEffect_2" : "IconFrameEffect_1", &GetSceneObject());
}

void GachaPieceGet::SkipStartShowItemName()
{
    m_Touched = false;
    GachaKill(m_RingEffect);
    ChangeRingToIcon();
    ShowPieceAppearance();
    GachaShow(m_PieceNumText, true);
    GachaShow(m_PieceMeter, true);
    GachaShow(m_UnlockLevel, true);
    GachaShow(m_ItemNameText, true);
    m_WaitTimer = m_ItemNameSec;
    m_Mode = Mode::ShowItemName;
}

void GachaPieceGet::ClearObjects()
{
    m_Load.Release();
    m_Root->DeletePieceGet3DObject();
    m_Root->DeletePieceEffect3D();
    GachaKill(m_FrameEffect);
    m_Root->StopLoopSE();
}

bool GachaPieceGet::SetupNext()
{
    const int32_t next = GetNextItemBox(m_Index + 1);
    if (next < 0) {
        m_Index = -1;
        return false;
    }
    m_Index = next;
    m_Root->SetTouchButtonSkip(false);
    m_Mode = Mode::WhiteOut;
    m_Root->StartWhiteOut(
        [this] {
            HideAll();
            ClearObjects();
            SetupDatas();
        },
        [this] {
            m_Root->SetTouchButtonSkip(true);
            StartRingZoomIn();
            m_Root->SetMode(GachaRoot::Mode::GachaPieceGet);
        });
    return true;
}

void GachaPieceGet::AfterItemName()
{
    m_Touched = false;
    GachaShowTouchButton(m_TouchButton, false);
    if (m_IsNowLevelUp) {
        m_Mode = Mode::WhiteOut;
        m_Root->StartWhiteOut(
            [this] {
                ClearObjects();
                StartShowComplete();
            },
            [this] {
                m_Mode = Mode::ShowCompleteZoomIn;
                m_Root->SetMode(GachaRoot::Mode::GachaPieceGet);
            });
    } else if (m_ToLevel == GachaRoot::LevelMax && m_OverPiece > 0) {
        StartConvertThroughFade();
    } else if (!SetupNext()) {
        m_Mode = Mode::End;
        // The tutorial goes on by itself once the last item has shown.
        if (GachaRoot::IsTutorial())
            DoNext();
        else
            m_Root->SetTouchButtonNext(true);
    }
}

void GachaPieceGet::Load3DObjectWithExist(const RoomItemDataRow& row)
{
    m_Requested3DAddress = row.GetAddress(-1);
    const float scale = static_cast<float>(row.PreviewScale) / 100.0f;
    const float y = static_cast<float>(row.PreviewPositionY) / 100.0f;
    const std::string address = m_Requested3DAddress;
    // An address the catalogue does not list shows no model; a load that a
    // later item superseded is dropped (and released) by the load record.
    m_Load.Start(*this, address, [this, address, scale, y](bool ok) {
        if (ok)
            m_Root->CreatePieceGet3DObject(address, scale, y);
    });
}

void GachaPieceGet::StartShowComplete()
{
    m_Root->DeletePieceGet3DObject();
    m_Root->StopLoopSE();
    const auto& box = m_Root->m_BoxInfoList[static_cast<size_t>(m_Index)];
    m_SubCategory = 0;
    if (const RoomItemDataRow* row = GachaRoot::GetRoomItemData(box.m_ItemId)) {
        Load3DObjectWithExist(*row);
        m_SubCategory = row->SubCategory;
    }
    m_3DRotX = GetRotXFromSubCategory(m_SubCategory);
    m_CanRotate = CheckRotateSubCategory(m_SubCategory);
    GachaShow(m_ItemIconRoot, false);
    GachaShow(m_NewMark, false);
    GachaShow(m_PieceNameText, false);
    GachaShow(m_PieceNumText, false);
    GachaShow(m_PieceMeter, false);
    GachaShow(m_UnlockLevel, false);
    m_RequestShowCompleteEnd = false;
    m_3DRotYNow = m_3DRotY;
    if (engine::SceneObject* objectTop = m_Root->GetPieceGet3DObjectTransform())
        objectTop->GetTransform().SetLocalEulerAngles({0.0f, m_3DRotYNow, 0.0f});
    if (engine::SceneObject* top = m_Root->GetPieceGet3DTransform()) {
        top->GetTransform().SetLocalEulerAngles({m_3DRotX, 0.0f, 0.0f});
        top->GetTransform().SetLocalPosition(m_3DStartPos);
    }
    m_Rate = 0.0f;
}

void GachaPieceGet::EndCompleteZoomIn()
{
    const auto& box = m_Root->m_BoxInfoList[static_cast<size_t>(m_Index)];
    const RoomItemDataRow* row = GachaRoot::GetRoomItemData(box.m_ItemId);
    const std::string messageKey = row ? row->VeskMessage : std::string();
    const std::string voiceKey = row ? row->VeskVoice : std::string();
    // The hearts of this level-up went into the save with the draw; the
    // count-up and the rank-up show them.
    const GachaRoot::LevelUp* up = nullptr;
    for (const auto& u : m_Root->m_Applied.m_LevelUps) {
        if (u.m_BoxIndex == m_Index)
            up = &u;
    }
    // What the level reached unlocks: level 2 the artist's message, level 3
    // her voice; level 1 completes the room item.
    struct Unlock {
        bool messageLocked, messageShown, voiceLocked, voiceShown, newMark;
        const char* cue;
        const char* label;
    };
    const Unlock unlock = m_ToLevel == 3
        ? Unlock{false, false, false, true, false, "Menu_SE_Gacha_Voice_Unlock", "UI_OUTGAME_GACHA_GET_VESK_VOICE"}
        : m_ToLevel == 2
        ? Unlock{false, true, true, false, false, "Menu_SE_Gacha_Message_Unlock", "UI_OUTGAME_GACHA_GET_VESK_MESSAGE"}
        : Unlock{true, false, true, false, true, "Menu_SE_Gacha_RoomItem_Get", "UI_OUTGAME_GACHA_ROOM_ITEM_COMPLETE"};
    const bool heart = m_ToLevel >= 2;
    std::string label = "UI_OUTGAME_GACHA_ROOM_ITEM_COMPLETE";
    if (m_ToLevel >= 1 && m_ToLevel <= 3) {
        if (m_MessageWindow) {
            m_MessageWindow->Setup(messageKey, unlock.messageLocked);
            GachaShow(m_MessageWindow, unlock.messageShown);
        }
        if (m_VoiceWindow) {
            m_VoiceWindow->Setup(voiceKey, unlock.voiceLocked);
            GachaShow(m_VoiceWindow, unlock.voiceShown);
        }
        GachaShow(m_CompleteNewMark, unlock.newMark);
        m_Root->PlayGameSE(unlock.cue);
        label = unlock.label;
    }
    GachaSetText(m_CompleteMessage, label);
    if (m_CompleteStars)
        m_CompleteStars->Setup(m_Rarity, true);
    GachaShow(m_CompleteMessage, true);
    GachaShow(m_CompleteStars, true);
    if (engine::SceneObject* top = m_Root->GetPieceGet3DTransform())
        top->GetTransform().SetLocalPosition(m_3DEndPos);
    m_Root->PlayLoopSE(m_Root->GetCueLightTurn(m_Rarity));
    m_Root->CreatePieceCompleteEffect3DObject("GachaCompleteEffect_" + std::to_string(EffectNoByRarity(m_Rarity)));
    m_Mode = Mode::ShowCompleteRotation;
    if (!heart || !up) {
        m_Root->SetTouchButtonNext(true);
        return;
    }
    m_IsNowHeartProc = true;
    m_ShownHearts += up->m_AddExp;
    const int32_t before = up->m_RankBefore;
    const int32_t after = up->m_RankAfter;
    engine::Handle<GachaPieceGet> self(this);
    auto counted = [self, before, after] {
        if (!self)
            return;
        if (after <= before) {
            self->EndHeartProc();
            return;
        }
        auto params = std::make_shared<UIDialogManager::DialogParams>();
        params->m_DialogTemplateName = "UIDialogRankUp";
        params->m_StringArgs = {std::to_string(before), std::to_string(after)};
        params->m_ClosedCallback = [self](UIDialogManager::ResultType) {
            if (self)
                self->EndHeartProc();
        };
        UIDialogManager* manager = UIDialogManager::Instance();
        if (!manager || !manager->CreateDialog(params))
            self->EndHeartProc();
    };
    engine::SceneObject* heartRoot = m_HeartRoot ? m_HeartRoot.Get() : &GetSceneObject();
    engine::SceneObject* o = engine::Instantiate("UIHeartCountCtrl", &heartRoot->GetTransform());
    UIHeartCountCtrl* ctrl = o ? o->GetComponent<UIHeartCountCtrl>() : nullptr;
    if (ctrl)
        ctrl->Setup(before, up->m_AddExp, m_HeartTotalSec, counted, true);
    else
        counted();
}

void GachaPieceGet::EndHeartProc()
{
    m_IsNowHeartProc = false;
    m_Root->SetTouchButtonNext(true);
}

void GachaPieceGet::AfterComplete()
{
    m_Root->SetTouchButtonNext(false);
    m_RequestShowCompleteEnd = false;
    if (m_MessageWindow)
        m_MessageWindow->Finish();
    if (m_VoiceWindow)
        m_VoiceWindow->Finish();
    if (m_ToLevel == GachaRoot::LevelMax && m_OverPiece > 0) {
        StartConvertThroughFade();
    } else if (!SetupNext()) {
        m_Mode = Mode::End;
        DoNext();
    }
}

void GachaPieceGet::SetCrystalNum(int32_t num)
{
    GachaSetText(m_CrystalNumText, GACHA_PIECEGET_CRYSTAL_NUM_FORMAT_MESSAGE_KEY,
                 {std::to_string(std::min(num, m_Root->CrystalMax()))});
}

void GachaPieceGet::SetupShowConvertCrystal()
{
    GachaShow(m_ItemIconRoot, true);
    GachaShow(m_PieceMeter, true);
    GachaShow(m_UnlockLevel, true);
    GachaShow(m_PieceNameText, false);
    GachaShow(m_PieceNumText, false);
    GachaShow(m_CompleteMessage, false);
    GachaShow(m_CompleteStars, false);
    GachaShow(m_ConvertCrystalArea, true);
    GachaShow(m_MessageWindow, false);
    GachaShow(m_VoiceWindow, false);
    m_RequestShowCompleteEnd = false;
    ClearObjects();
    m_GetCrystalNum = RoomUtility::GetConvertCrystalNum(m_OverPiece,
                                                        m_Root->m_BoxInfoList[static_cast<size_t>(m_Index)].m_ItemId);
    m_ConvertCrystalInc = m_ConvertCrystalSec > 0.0f ? static_cast<float>(m_GetCrystalNum) / m_ConvertCrystalSec : 0.0f;
    m_CrystalNumWork = 0.0f;
    SetCrystalNum(m_Root->m_CrystalNum);
}

void GachaPieceGet::StartShowConvertCrystal()
{
    GachaKill(m_ConvertEffect);
    m_ConvertEffect = GachaStandIn("ConvertCrystalEffect", &GetSceneObject());
    m_WaitTimer = m_ConvertCrystalSec;
    m_ConvertCrystalMoveTimer = m_ConvertCrystalMoveIntervalSec;
    m_CrystalPointsInFlight.push_back(m_ConvertCrystalMoveSec);
    m_Root->PlayGameSE("Menu_SE_Gacha_CountDown");
    m_Mode = Mode::ShowConvertCrystal;
    m_Root->SetMode(GachaRoot::Mode::GachaPieceGet);
}

void GachaPieceGet::StartConvertThroughFade()
{
    m_Mode = Mode::WhiteOut;
    m_Root->StartWhiteOut([this] { SetupShowConvertCrystal(); }, [this] { StartShowConvertCrystal(); });
}

void GachaPieceGet::Finish()
{
    m_Mode = Mode::End;
    m_Root->SetTouchButtonNext(false);
    ClearObjects();
    auto end = m_EndFunc;
    if (end)
        end();
}

void GachaPieceGet::OnUpdate()
{
    const float dt = GachaDt();
    const bool touched = m_Touched;
    for (float& t : m_CrystalPointsInFlight)
        t -= dt;
    std::erase_if(m_CrystalPointsInFlight, [](float t) { return t <= 0.0f; });
    switch (m_Mode) {
    case Mode::RingZoomIn:
        if (touched) {
            SkipStartShowItemName();
            break;
        }
        m_WaitTimer -= m_RingIconScaleSec > 0.0f ? dt / m_RingIconScaleSec : 1.0f;
        if (m_Ring) {
            const float s = std::max(m_WaitTimer, 0.0f) * (m_RingIconBeginScale - 1.0f) + 1.0f;
            m_Ring->GetTransform().SetLocalScale({s, s, 1.0f});
        }
        if (m_WaitTimer <= 0.0f) {
            m_Root->PlayGameSE("Menu_SE_Gacha_Jewel_Change");
            m_RingEffect = GachaStandIn("RingToIconEffect", &GetSceneObject());
            m_WaitTimer = m_ChangeRingToIconEffectSec;
            m_Mode = Mode::ChangeRingToIconEffect;
        }
        break;
    case Mode::ChangeRingToIconEffect:
        if (touched) {
            SkipStartShowItemName();
            break;
        }
        m_WaitTimer -= dt;
        if (m_WaitTimer <= m_ChangeRingToIconOffSec && m_Ring)
            ChangeRingToIcon();
        if (m_WaitTimer <= 0.0f) {
            if (m_Ring)
                ChangeRingToIcon();
            m_Root->PlayGameSE("Menu_SE_Gacha_Piece_Blight");
            GachaKill(m_RingEffect);
            m_RingEffect = GachaStandIn("IconFlashEffect", &GetSceneObject());
            m_WaitTimer = m_ChangeIconFlashEffectSec;
            m_Mode = Mode::ChangeIconFlashEffect;
        }
        break;
    case Mode::ChangeIconFlashEffect:
        if (touched) {
            SkipStartShowItemName();
            break;
        }
        m_WaitTimer -= dt;
        if (m_WaitTimer <= 0.0f) {
            GachaKill(m_RingEffect);
            ShowPieceAppearance();
            m_WaitTimer = m_PieceNameSec;
            m_Mode = Mode::ShowPieceName;
        }
        break;
    case Mode::ShowPieceName:
        m_WaitTimer -= dt;
        if (m_WaitTimer <= 0.0f) {
            GachaShow(m_PieceNumText, true);
            GachaShow(m_PieceMeter, true);
            GachaShow(m_UnlockLevel, true);
            m_WaitTimer = m_PieceGetNumSec;
            m_Mode = Mode::ShowPieceGetNum;
        }
        break;
    case Mode::ShowPieceGetNum:
        m_WaitTimer -= dt;
        if (m_WaitTimer <= 0.0f) {
            GachaShow(m_ItemNameText, true);
            m_Root->PlayGameSE("Menu_SE_Gacha_Piece_Get");
            m_Touched = false;
            m_WaitTimer = m_ItemNameSec;
            m_Mode = Mode::ShowItemName;
        }
        break;
    case Mode::ShowItemName:
        m_WaitTimer -= dt;
        if (m_WaitTimer <= 0.0f || touched)
            AfterItemName();
        break;
    case Mode::ShowCompleteZoomIn: {
        m_Rate += m_3DZoomInSec > 0.0f ? dt / m_3DZoomInSec : 1.0f;
        const float r = std::clamp(m_Rate, 0.0f, 1.0f);
        if (engine::SceneObject* top = m_Root->GetPieceGet3DTransform()) {
            top->GetTransform().SetLocalPosition({m_3DStartPos.x + (m_3DEndPos.x - m_3DStartPos.x) * r,
                                                  m_3DStartPos.y + (m_3DEndPos.y - m_3DStartPos.y) * r,
                                                  m_3DStartPos.z + (m_3DEndPos.z - m_3DStartPos.z) * r});
        }
        if (m_Rate >= 1.0f)
            EndCompleteZoomIn();
        break;
    }
    case Mode::ShowCompleteRotation:
        if (m_CanRotate && m_3DIncRotYSpeedSec > 0.0f) {
            m_3DRotYNow += dt * 360.0f / m_3DIncRotYSpeedSec;
            if (engine::SceneObject* objectTop = m_Root->GetPieceGet3DObjectTransform())
                objectTop->GetTransform().SetLocalEulerAngles({0.0f, m_3DRotYNow, 0.0f});
        }
        if (!m_IsNowHeartProc && m_RequestShowCompleteEnd)
            AfterComplete();
        break;
    case Mode::ShowConvertCrystal:
        m_WaitTimer -= dt;
        m_CrystalNumWork = std::min(m_CrystalNumWork + dt * m_ConvertCrystalInc, static_cast<float>(m_GetCrystalNum));
        m_ConvertCrystalMoveTimer -= dt;
        if (m_ConvertCrystalMoveTimer <= 0.0f && m_WaitTimer > 0.0f) {
            m_ConvertCrystalMoveTimer += m_ConvertCrystalMoveIntervalSec;
            m_CrystalPointsInFlight.push_back(m_ConvertCrystalMoveSec);
        }
        SetCrystalNum(m_Root->m_CrystalNum + static_cast<int32_t>(m_CrystalNumWork));
        if (m_WaitTimer <= 0.0f) {
            m_Root->PlayGameSE("Menu_SE_Gacha_Piece_Disappear");
            GachaDestroyChildren(m_ItemIconRoot.Get());
            GachaShow(m_PieceMeter, false);
            GachaShow(m_UnlockLevel, false);
            GachaShow(m_ItemNameText, false);
            m_CrystalNumWork = static_cast<float>(m_GetCrystalNum);
            m_Root->m_CrystalNum += m_GetCrystalNum;
            m_Mode = Mode::WaitEndConvertCrystal;
        }
        break;
    case Mode::WaitEndConvertCrystal:
        if (m_CrystalPointsInFlight.empty()) {
            GachaKill(m_ConvertEffect);
            if (!SetupNext()) {
                m_Root->SetTouchButtonNext(true);
                m_Mode = Mode::End;
            }
        }
        break;
    default: break;
    }
    if (touched)
        m_Touched = false;
}

bool GachaPieceGet::DoNext()
{
    if (m_Mode == Mode::End) {
        Finish();
        return true;
    }
    if (m_Mode == Mode::ShowCompleteRotation) {
        m_RequestShowCompleteEnd = true;
    }
    return false;
}

bool GachaPieceGet::DoSkip()
{
    if (m_Mode == Mode::End) {
        return false;
    }
    m_Root->SetTouchButtonSkip(false);
    m_Root->StopGameSE("Menu_SE_Gacha_CountDown");
    Finish();
    return true;
}

void GachaPieceGet::OnStart() { GachaPrepareTouchButton(m_TouchButton); }

void GachaPieceGet::OnDestroy() { m_Load.Release(); }

// ---------------------------------------------------------------- result

bool GachaResult::CanDisplayOneMore() { return !GachaRoot::IsTutorial() && !GachaRoot::DoneOnceOneMore; }

int32_t GachaResult::GetOneMoreGachaNum()
{
    return TrellSaveDataManager::GetGameItemNum(Const::GameItem::ONEMORE_GACHA_ITEM_ID);
}

int32_t GachaResult::GetUseAdMovie() { return TrellSaveDataManager::GetGachaAdMovieNum(); }

void GachaResult::Setup(GachaRoot* root, std::function<void(const std::string&)> endFunc)
{
    m_Root = root;
    m_EndFunc = std::move(endFunc);
    m_Root->SetTouchButtonSkip(false);
    m_Root->SetTouchButtonNext(true);
    // The outcome was written right after the draw; this screen shows it
    // from there and writes nothing of it again.
    m_NowGetCrytalNum = m_Root->m_Applied.m_GrantedCrystalNum;
    GachaSetText(m_CrystalNumText, GachaPieceGet::GACHA_PIECEGET_CRYSTAL_NUM_FORMAT_MESSAGE_KEY,
                 {std::to_string(m_NowGetCrytalNum)});
    GachaShow(m_ItemNameText, false);
    CreateItemList();
    SetupTicketIcon();
    CheckVisibleFooter();
    // A video is ready by the time the player asks for one.
    TrellAdsManager::Load();
    // SendResult has nothing left to send: the save and the analytics event
    // went with the draw.
    m_Mode = Mode::Normal;
    if (GachaRoot::IsTutorial())
        m_Root->SendTutorial(GachaRoot::TutorialStep::ResultStart);
}

void GachaResult::OnStart()
{
    if (QX::ZLUI::TouchButton* video = m_ButtonInfoVideo.m_TouchButton.Get()) {
        engine::Handle<GachaResult> self(this);
        video->onClicked.Add([self](engine::SceneObject*, const engine::ui::PointerEventData*) {
            if (self)
                self->OnClickVideo();
        });
    }
}

void GachaResult::CreateItemList()
{
    m_ItemIconList.clear();
    m_ItemIconIds.clear();
    m_SelectIndex = -1;
    const auto& boxes = m_Root->m_ResultRoomOrPieceItemList;
    GachaShow(m_NoPiecesArea, boxes.empty());
    if (boxes.empty())
        return;
    GachaRoot::PlayVoice("Voice_Vesk_Gacha_Result");
    engine::SceneObject* content = m_ListContent ? m_ListContent.Get() : &GetSceneObject();
    engine::Handle<GachaResult> self(this);
    for (size_t i = 0; i < boxes.size(); ++i) {
        const auto& box = boxes[i];
        m_ItemIconIds.push_back(box.m_ItemId);
        engine::SceneObject* o = engine::Instantiate("UIRoomItemIcon", &content->GetTransform());
        UIRoomItemIcon* icon = o ? o->GetComponent<UIRoomItemIcon>() : nullptr;
        m_ItemIconList.emplace_back(icon);
        if (!icon)
            continue;
        o->SetName("RoomItem_" + std::to_string(box.m_ItemId));
        icon->Setup(
            GachaRoot::GetRoomItemData(box.m_ItemId),
            [self](const UIRoomItemIcon::Data&, int index) {
                if (self)
                    self->OnItemClick(index);
            },
            box.m_PartsNum, static_cast<int>(i), true, 0, false);
        if (GachaRoot::IsPieceItem(box.m_ItemId))
            icon->SetPieceItemIcon(true);
    }
}

std::vector<std::string> GachaResult::ItemIconNames() const
{
    std::vector<std::string> names;
    for (int32_t id : m_ItemIconIds)
        names.push_back("RoomItem_" + std::to_string(id));
    return names;
}

void GachaResult::OnItemClick(int32_t selectIndex)
{
    m_SelectIndex = selectIndex;
    for (size_t i = 0; i < m_ItemIconList.size(); ++i) {
        if (UIRoomItemIcon* icon = m_ItemIconList[i].Get())
            icon->SetSelect(static_cast<int32_t>(i) == selectIndex);
    }
    const auto& boxes = m_Root->m_ResultRoomOrPieceItemList;
    if (selectIndex < 0 || static_cast<size_t>(selectIndex) >= boxes.size())
        return;
    const std::string& name = boxes[static_cast<size_t>(selectIndex)].m_ItemName;
    GachaSetText(m_ItemNameText, name);
    GachaShow(m_ItemNameText, !name.empty());
}

UIGameItemIcon* GachaResult::TicketIcon() const { return m_TicketIcon.Get(); }

void GachaResult::SetupTicketIcon()
{
    if (!m_TicketIconRoot)
        return;
    engine::SceneObject* o = engine::Instantiate("UIGameItemIcon", &m_TicketIconRoot->GetTransform());
    m_TicketIcon = o ? o->GetComponent<UIGameItemIcon>() : nullptr;
    if (UIGameItemIcon* icon = m_TicketIcon.Get()) {
        engine::Handle<GachaResult> self(this);
        icon->Setup(
            Const::GameItem::ONEMORE_GACHA_ITEM_ID, GetOneMoreGachaNum(),
            [self](int, int) {
                if (self)
                    self->OnClickOneMoreGacha();
            },
            0);
    }
}

void GachaResult::CheckVisibleFooter()
{
    GachaShow(m_FooterText, true);
    m_UseAdMovieNum = GetUseAdMovie();
    const std::vector<std::string> args = {std::to_string(m_UseAdMovieNum)};
    if (CanDisplayOneMore()) {
        m_FooterLabel = "UI_OUTGAME_GACHA_ONE_MORE_TEXT";
        m_VideoButtonLook = m_UseAdMovieNum > 0 ? "Idle" : "Disable";
    } else {
        m_FooterLabel = "UI_OUTGAME_GACHA_ONE_MORE_DONT_TEXT";
        if (UIGameItemIcon* icon = m_TicketIcon.Get()) {
            icon->SetGrayMask(true);
            icon->SetTouchable(false);
        }
        m_VideoButtonLook = "Disable";
    }
    if (QX::ZLUI::TouchButton* video = m_ButtonInfoVideo.m_TouchButton.Get()) {
        using State = QX::ZLUI::TouchButtonAction::State;
        video->SetButtonState(m_VideoButtonLook == "Idle" ? State::Idle : State::Disable, true);
    }
    GachaSetText(m_FooterText, m_FooterLabel, args);
}

bool GachaResult::OpenDialog(const std::string& templateName, std::vector<std::string> args, const std::string& title,
                             const std::string& message, std::function<void(bool yes)> closed)
{
    UIDialogManager* manager = UIDialogManager::Instance();
    if (!manager) {
        engine::Log::Error("gacha: no dialog manager to open \"" + templateName + "\"");
        return false;
    }
    auto params = std::make_shared<UIDialogManager::DialogParams>();
    params->m_DialogTemplateName = templateName;
    params->m_StringArgs = std::move(args);
    params->m_TitleMesKey = title;
    params->m_MessageKey = message;
    engine::Handle<GachaResult> self(this);
    params->m_ClosedCallback = [self, closed](UIDialogManager::ResultType result) {
        if (self && closed)
            closed(result == UIDialogManager::ResultType::Yes);
    };
    return manager->CreateDialog(params) != nullptr;
}

bool GachaResult::OnClickOneMoreGacha()
{
    // The ticket icon takes no touch when one more draw is not offered.
    if (m_Mode != Mode::Normal || !CanDisplayOneMore()) {
        return false;
    }
    const int32_t held = GetOneMoreGachaNum();
    if (held <= 0) {
        if (!OpenDialog("UIDialogGameItemNothing", {}, {}, "UI_OUTGAME_GACHA_ITEM_NOTHING_TEXT",
                        [this](bool) { m_Mode = Mode::Normal; })) {
            return false;
        }
        m_Mode = Mode::ShowDialog;
        return true;
    }
    const std::vector<std::string> args = {"yes", std::to_string(Const::GameItem::ONEMORE_GACHA_ITEM_ID),
                                           std::to_string(held), std::to_string(held - m_OneMoreGachaCost),
                                           "UI_OUTGAME_GACHA_ITEM_USE_CONFIRM"};
    if (!OpenDialog("UIDialogUseGameItem", args, {}, {}, [this](bool yes) {
            if (!yes) {
                m_Mode = Mode::Normal;
                return;
            }
            m_Mode = Mode::OneMoreGacha;
            SendUseOneMoreGacha();
        })) {
        return false;
    }
    m_Mode = Mode::ShowDialog;
    return true;
}

bool GachaResult::MarkOneMoreDraw(bool writeNow)
{
    // The draw the spend pays for: the same course and notes once more.
    GachaRoot::SetPendingDraw(QX::ZLScene::SceneDataTemporary::SceneToRun().RunCourseId,
                              QX::ZLScene::SceneDataTemporary::SceneToGacha().NotesNum);
    if (!writeNow) {
        return true;
    }
    // Forced past the first-time tutorial's hold-back, as a run's paid draw
    // is: the cloud takes the ticket next, and a draw held back in memory
    // would be lost with the app while the ticket stays spent.
    if (TrellSaveDataManager::Save(true) == TrellSaveDataManager::DataError::NoError) {
        return true;
    }
    GachaRoot::ClearPendingDraw();
    GachaRoot::Note("one more draw: the save could not be written; nothing was spent");
    ShowWriteError();
    return false;
}

void GachaResult::ShowWriteError()
{
    m_Mode = Mode::Normal;
    if (OpenDialog("UIDialogTrellNormalOK", {}, "UI_OUTGAME_COMMON_SAVE_FAILED_HEADER",
                   "UI_OUTGAME_COMMON_SAVE_FAILED_TEXT", [this](bool) { m_Mode = Mode::Normal; })) {
        m_Mode = Mode::ShowDialog;
    }
}

void GachaResult::SendUseOneMoreGacha()
{
    constexpr int32_t ticket = Const::GameItem::ONEMORE_GACHA_ITEM_ID;
    // A local ticket is taken in memory and written with the draw it pays
    // for in one save; a cloud-held one is taken by the cloud, so the draw
    // is written first and the next start draws it whatever follows.
    const bool local = Trell::links::GameItemIsLocal(ticket);
    if (!MarkOneMoreDraw(!local)) {
        return;
    }
    const int32_t held = GetOneMoreGachaNum();
    TrellSaveDataManager::SubGameItem(ticket, m_OneMoreGachaCost, OnOneMoreSpent(false, local, held),
                                      OnOneMoreRefused(!local))
        .Forget();
}

bool GachaResult::OnClickVideo()
{
    if (m_Mode != Mode::Normal || !CanDisplayOneMore() || GetUseAdMovie() <= 0) {
        return false;
    }
    if (RoomUtility::IsGameItemLimit(Const::GameItem::ONEMORE_GACHA_ITEM_ID, 1)) {
        // The video's reward would pass the ticket's cap: say so, show none.
        return OpenDialog("UIDialogTrellNormalOK", {}, "UI_OUTGAME_COMMON_ITEM_OVER_HEADER",
                          "UI_OUTGAME_COMMON_CM_ITEM_OVER_TEXT", nullptr);
    }
    m_AdMovieShown = false;
    m_AdMovieResult = false;
    m_AdMovieRefused = false;
    m_Mode = Mode::WaitSendAdMovie;
    engine::Handle<GachaResult> self(this);
    // The reward is due only for a video watched to the end.
    TrellAdsManager::Show([self](bool rewarded, AdsErrorCode code) {
        if (!self)
            return;
        self->m_AdMovieShown = true;
        self->m_AdMovieResult = rewarded && code == AdsErrorCode::NoError;
        self->m_AdMovieRefused = !rewarded && code != AdsErrorCode::NoReward;
    });
    return true;
}

std::function<void(const ConnectionResponse&)> GachaResult::OnOneMoreSpent(bool byVideo, bool localTicket,
                                                                           int32_t heldBefore)
{
    engine::Handle<GachaResult> self(this);
    return [self, byVideo, localTicket, heldBefore](const ConnectionResponse&) {
        if (!self)
            return;
        if (byVideo)
            Connection::SendKPILogAdImpressionEvent(Const::KPI::AdMovieScene::Gacha, 0);
        constexpr int32_t ticket = Const::GameItem::ONEMORE_GACHA_ITEM_ID;
        if (TrellSaveDataManager::Save() != TrellSaveDataManager::DataError::NoError) {
            if (localTicket) {
                // Neither the spend nor the draw reached the file: the player
                // keeps the ticket and is told.
                TrellSaveDataManager::AddGameItem(ticket, self->m_OneMoreGachaCost);
                GachaRoot::ClearPendingDraw();
                GachaRoot::Note("one more draw: the save could not be written; the ticket is kept (held " +
                                std::to_string(GetOneMoreGachaNum()) + ")");
                self->ShowWriteError();
                return;
            }
            // The cloud took its part and the draw was written before it.
            engine::Log::Error("gacha: the save after one more draw's spend failed");
        }
        if (!byVideo) {
            GachaRoot::Note("one more draw: ticket " + std::to_string(ticket) + " spent (held " +
                            std::to_string(heldBefore) + " -> " + std::to_string(GetOneMoreGachaNum()) +
                            "), the draw it pays for saved with it");
        } else {
            GachaRoot::Note("one more draw: a video watched, the draw it pays for saved");
        }
        if (UIGameItemIcon* icon = self->m_TicketIcon.Get())
            icon->SetNum(GetOneMoreGachaNum());
        self->m_Mode = Mode::ChangeSceneOneMore;
    };
}

std::function<void(const ConnectionResponse&)> GachaResult::OnOneMoreRefused(bool markWritten)
{
    engine::Handle<GachaResult> self(this);
    return [self, markWritten](const ConnectionResponse&) {
        // Nothing was spent: the draw is not owed.
        GachaRoot::ClearPendingDraw();
        if (markWritten && TrellSaveDataManager::Save() != TrellSaveDataManager::DataError::NoError)
            engine::Log::Error("gacha: the save after a refused one more draw failed");
        if (self)
            self->m_Mode = Mode::Normal;
    };
}

void GachaResult::ChangeSceneOneMore()
{
    GachaRoot::DoneOnceOneMore = true;
    m_Mode = Mode::End;
    auto end = m_EndFunc;
    if (end)
        end("JumpScene");
}

bool GachaResult::DoNext()
{
    if (m_Mode != Mode::Normal) {
        return false;
    }
    m_Mode = Mode::End;
    if (GachaRoot::IsTutorial())
        m_Root->SendTutorial(GachaRoot::TutorialStep::End);
    auto end = m_EndFunc;
    if (end)
        end("Main");
    return true;
}

void GachaResult::OnUpdate()
{
    switch (m_Mode) {
    case Mode::WaitSendAdMovie:
        if (!m_AdMovieShown)
            break;
        if (!m_AdMovieResult) {
            m_Mode = Mode::Normal;
            if (m_AdMovieRefused) {
                GachaRoot::Note("one more draw: no video could be shown; nothing spent");
                OpenDialog("UIDialogTrellNormalOK", {}, "UI_OUTGAME_COMMON_CM_NOT_READY_HEADER",
                           "UI_OUTGAME_COMMON_CM_NOT_READY_TEXT", nullptr);
            }
            break;
        }
        // The cloud counts the video: the draw it pays for is written first.
        if (!MarkOneMoreDraw(true)) {
            break;
        }
        m_Mode = Mode::SendAdMovieCount;
        TrellSaveDataManager::SubGachaAdMovieNum(OnOneMoreSpent(true, false, 0), OnOneMoreRefused(true)).Forget();
        break;
    case Mode::ChangeSceneOneMore: ChangeSceneOneMore(); break;
    default: break;
    }
}

// ---------------------------------------------------------------- the animated rarity star

engine::Animator* GachaRarityStarWithAnim::Anim() const
{
    engine::SceneObject* top = m_AnimTop.Get();
    return top != nullptr ? top->GetComponent<engine::Animator>() : nullptr;
}

void GachaRarityStarWithAnim::Setup(GachaRoot* root, std::function<void()> endFunc)
{
    m_Root = root;
    m_EndFunc = std::move(endFunc);
    if (engine::SceneObject* top = m_AnimTop.Get()) {
        top->SetActive(false);
    }
    m_Mode = Mode::Wait;
}

void GachaRarityStarWithAnim::StartAnim()
{
    if (engine::SceneObject* top = m_AnimTop.Get()) {
        top->SetActive(true);
    }
    if (engine::Animator* a = Anim()) {
        a->Play("ZoomIn", 0, 0.0f);
    }
    m_Mode = Mode::Play;
}

void GachaRarityStarWithAnim::SetEnd()
{
    if (engine::SceneObject* top = m_AnimTop.Get()) {
        top->SetActive(true);
    }
    if (engine::Animator* a = Anim()) {
        a->Play("Idle", 0, 0.0f);
    }
    m_Mode = Mode::End;
}

void GachaRarityStarWithAnim::OnUpdate()
{
    if (m_Mode != Mode::Play) {
        return;
    }
    // A star without its animation has nothing to wait for.
    engine::Animator* a = Anim();
    if (a != nullptr && !a->IsInState(0, "Idle")) {
        return;
    }
    m_Mode = Mode::End;
    if (m_EndFunc) {
        m_EndFunc();
    }
}

// ---------------------------------------------------------------- templates and the scene

void RegisterGachaTemplates(engine::Engine& eng)
{
    namespace parts = QX::ZLUI::parts;
    RegisterGachaDialogTemplates(eng);
    eng.RegisterTemplate("GachaAppearance", [](engine::SceneObject& root) {
        auto* a = root.AddComponent<GachaAppearance>();
        a->m_NoteDisp = engine::CreateObject("NoteDisp", &root.GetTransform());
        a->m_NoteNumText = parts::Text(*a->m_NoteDisp, "NoteNum", {0, 0}, {600, 100});
    });
    auto star = std::make_shared<engine::AnimatorController>("GachaRarityStar");
    star->AddState({.name = "Idle", .length = 1.0f, .loop = true})
        .AddState({.name = "ZoomIn", .length = 0.5f})
        .AddTransition({.from = "ZoomIn", .to = "Idle", .hasExitTime = true});
    eng.RegisterTemplate("GachaRarityStarWithAnim", [star](engine::SceneObject& root) {
        auto* s = root.AddComponent<GachaRarityStarWithAnim>();
        engine::SceneObject* top = engine::CreateObject("AnimTop", &root.GetTransform());
        top->AddComponent<engine::Animator>()->SetController(star);
        s->m_AnimTop = top;
    });
    eng.RegisterTemplate("GachaList", [](engine::SceneObject& root) {
        auto* l = root.AddComponent<GachaList>();
        l->m_TouchButton = GachaScreenTouchButton(root, l);
    });
    eng.RegisterTemplate("GachaPieceGet", [](engine::SceneObject& root) {
        auto* p = root.AddComponent<GachaPieceGet>();
        auto child = [&root](const char* name) { return engine::CreateObject(name, &root.GetTransform()); };
        auto widget = [&root]<class T>(const char* templateName, T*) -> engine::Handle<T> {
            engine::SceneObject* o = engine::Instantiate(templateName, &root.GetTransform());
            return o ? o->GetComponent<T>() : nullptr;
        };
        p->m_RingRoot = child("RingRoot");
        p->m_ItemIconRoot = child("ItemIconRoot");
        p->m_NewMark = child("NewMark");
        p->m_PieceNameText = parts::Text(root, "PieceName", {0, 300}, {800, 80});
        p->m_PieceNumText = parts::Text(root, "PieceNum", {0, 220}, {800, 80});
        p->m_PieceMeter = widget("UIPieceMeter", static_cast<UIPieceMeter*>(nullptr));
        p->m_RarityStars = widget("UIRarityIconCtrl", static_cast<UIRarityIconCtrl*>(nullptr));
        p->m_UnlockLevel = widget("UIUnlockLevelIcon", static_cast<UIUnlockLevelIcon*>(nullptr));
        p->m_ItemNameText = parts::Text(root, "ItemName", {0, -220}, {800, 80});
        p->m_CompleteMessage = parts::Text(root, "CompleteMessage", {0, 300}, {800, 80});
        p->m_CompleteNewMark = child("CompleteNewMark");
        p->m_CompleteStars = widget("UIRarityIconCtrl", static_cast<UIRarityIconCtrl*>(nullptr));
        engine::SceneObject* message = child("MessageWindow");
        auto* window = message->AddComponent<VeskMessageWindow>();
        window->m_MessageText = parts::Text(*message, "Text", {0, 0}, {800, 120});
        window->m_LockObject = engine::CreateObject("Lock", &message->GetTransform());
        p->m_MessageWindow = window;
        engine::SceneObject* voice = child("VoiceWindow");
        auto* voiceWindow = voice->AddComponent<VeskMessageVoiceWindow>();
        voiceWindow->m_MessageText = parts::Text(*voice, "Text", {0, 0}, {800, 120});
        voiceWindow->m_LockObject = engine::CreateObject("Lock", &voice->GetTransform());
        voiceWindow->m_VoiceButton = engine::CreateObject("VoiceButton", &voice->GetTransform());
        p->m_VoiceWindow = voiceWindow;
        p->m_ConvertCrystalArea = child("ConvertCrystal");
        p->m_CrystalNumText = parts::Text(*p->m_ConvertCrystalArea, "CrystalNum", {0, 0}, {600, 80});
        p->m_HeartRoot = child("HeartRoot");
        p->m_TouchButton = GachaScreenTouchButton(root, p);
    });
    eng.RegisterTemplate("GachaResult", [](engine::SceneObject& root) {
        // Its own canvas in front of the scene's buttons, so the ticket's icon
        // takes a finger where it stands: beside the one-more explanation.
        parts::Root(root, {1920, 1080});
        root.AddComponent<engine::ui::Canvas>()->SetSortingOrder(11);
        auto* r = root.AddComponent<GachaResult>();
        r->m_TicketIconRoot = parts::Child(root, "TicketIconRoot", {-300, -300}, {110, 110});
        r->m_ButtonInfoVideo = parts::StateButton(root, "GachaButtonVideo", {300, -380},
                                                  parts::PressController("GachaVideoPress"),
                                                  "UI_OUTGAME_COMMON_GET_BY_VIDEO", {.selectLook = false});
        r->m_ListContent = engine::CreateObject("ItemList", &root.GetTransform());
        r->m_NoPiecesArea = engine::CreateObject("NoPieces", &root.GetTransform());
        r->m_CrystalNumText = parts::Text(root, "CrystalNum", {0, 300}, {600, 80});
        r->m_ItemNameText = parts::Text(root, "ItemName", {0, -200}, {800, 80});
        r->m_FooterText = parts::Text(root, "Footer", {0, -300}, {1000, 80});
    });
}

void GachaButtons::OnUpdate()
{
    const GachaRoot* root = GachaRoot::Current();
    auto show = [](const engine::Handle<engine::SceneObject>& o, bool on) {
        if (o && o->ActiveSelf() != on) {
            o->SetActive(on);
        }
    };
    show(m_AnyTouch, root != nullptr && root->IsAnyTouchRaycast());
    show(m_Next, root != nullptr && root->IsNextShown());
    show(m_Skip, root != nullptr && root->IsSkipShown());
}

void BuildGachaScene()
{
    namespace parts = QX::ZLUI::parts;
    engine::SceneObject* rootObject = engine::CreateObject("GachaRoot");
    auto* root = rootObject->AddComponent<GachaRoot>();
    engine::SceneObject* canvas = parts::Child(*rootObject, "Canvas", {0, 0}, {1920, 1080});
    canvas->AddComponent<engine::ui::Canvas>()->SetSortingOrder(10);
    auto* buttons = canvas->AddComponent<GachaButtons>();
    const auto press = parts::PressController("GachaButtonPress");
    engine::Handle<GachaRoot> self(root);
    auto button = [&](engine::SceneObject& parent, const char* name, engine::Vector2 at, engine::Vector2 size,
                      const char* sprite, void (GachaRoot::*request)()) {
        engine::SceneObject* o = parts::Child(parent, name, at, size);
        QX::ZLUI::TouchButton* b = parts::MakeButton(*o, press, sprite);
        b->onClicked.Add([self, request](engine::SceneObject*, const engine::ui::PointerEventData*) {
            if (GachaRoot* r = self.Get()) {
                (r->*request)();
            }
        });
        o->SetActive(false);
        return o;
    };
    // The whole screen, behind the other buttons.
    buttons->m_AnyTouch = button(*canvas, "AnyTouch", {0, 0}, {1920, 1080}, "", &GachaRoot::RequestAnyTouch);
    buttons->m_AnyTouch->GetComponent<engine::ui::Image>()->SetColor({0, 0, 0, 0});
    engine::SceneObject* bottom = parts::Child(*canvas, "UISafeAnchorBottom", {0, -440}, {1920, 200});
    buttons->m_Next = button(*bottom, "GachaButtonNext", {600, 0}, {320, 110}, "ui_button_base",
                             &GachaRoot::RequestNext);
    buttons->m_Skip = button(*bottom, "GachaButtonSkip", {-600, 0}, {320, 110}, "ui_button_base",
                             &GachaRoot::RequestSkip);
    // Where the first gacha's tutorial puts its message windows and arrows:
    // the note count, the box line-up, then the result's crystals, its room
    // items, and its one-more and video buttons.
    engine::SceneObject* points = parts::Child(*canvas, "TutorialPoints", {0, 0}, {1920, 1080});
    parts::Child(*points, "WindowPoint_FirstGacha_Start", {0, -250}, {900, 220});
    parts::Child(*points, "WindowPoint_FirstGacha_CrystalandJewalDescription", {0, 250}, {900, 220});
    const struct {
        const char* step;
        engine::Vector2 arrow;
    } results[] = {
        {"FirstGacha_AttentionCrystalScreenTap", {0, 300}},
        {"FirstGacha_AttentionRoomItemScreenTap", {0, 0}},
        {"FirstGacha_AttentionOneMoreGachaButtonScreenTap", {-300, -300}},
        {"FirstGacha_AttentionVideoADViewButtonScreenTap", {300, -300}},
    };
    for (const auto& r : results) {
        parts::Child(*points, (std::string("WindowPoint_") + r.step).c_str(), {0, -150}, {900, 220});
        parts::Child(*points, (std::string("ArrowPoint_") + r.step).c_str(), r.arrow, {200, 100});
    }
}
