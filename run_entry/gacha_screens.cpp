#include "run_entry/gacha_screens.h"

// Sections: appearance; list; piece-get; result; templates and the scene.

#include <algorithm>

#include "core/const.h"
#include "data/item/room_utility.h"
#include "data/save/trell_save_data_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "run_entry/gacha_root.h"

namespace {

float Dt() { return engine::Time::DeltaTime(); }

} // namespace

// ---------------------------------------------------------------- appearance

void GachaAppearance::Setup(GachaRoot* root, int32_t noteNum, std::function<void()> endFunc)
{
    m_Root = root;
    m_EndFunc = std::move(endFunc);
    m_NoteNum = noteNum;
    m_NoteDecOnce = m_AppearanceMoveSec > 0.0f ? static_cast<float>(noteNum) / m_AppearanceMoveSec : 0.0f;
    m_Root->SetTouchButtonSkip(true);
    // Sound: "Menu_SE_Gacha_Subspace_Environment" on the environment source.
    m_WaitTimer = m_Appearance3DWaitSec;
    m_Mode = Mode::Wait3D;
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
    const float dt = Dt();
    for (float& t : m_PointsInFlight)
        t -= dt;
    // A point that arrived is gone (the first one lights the goal's blast).
    std::erase_if(m_PointsInFlight, [](float t) { return t <= 0.0f; });
    switch (m_Mode) {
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
            // Sound: "Menu_SE_Gacha_NoteNumbers" and "Menu_SE_Gacha_CountDown".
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
        break;
    case Mode::MovePointWaitEnd:
        if (m_PointsInFlight.empty()) {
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
    End();
    return true;
}

// ---------------------------------------------------------------- list

void GachaList::Setup(GachaRoot* root, std::function<void()> endFunc)
{
    m_Root = root;
    m_EndFunc = std::move(endFunc);
    m_Index = 0;
    m_AppearanceTime = 0.0f;
    m_FirstWaitTime = m_FirstWaitSec;
    m_Root->SetTouchButtonNext(false);
    m_Root->SetTouchButtonSkip(false);
    m_Mode = Mode::FirstWait;
}

void GachaList::Tap() { m_Tapped = true; }

void GachaList::SkipAppearance()
{
    m_Index = static_cast<int32_t>(m_Root->m_BoxInfoList.size());
    m_Root->SetTouchButtonNext(true);
    m_Mode = Mode::SkipAppearance;
}

void GachaList::OnUpdate()
{
    const float dt = Dt();
    const auto boxes = static_cast<int32_t>(m_Root->m_BoxInfoList.size());
    switch (m_Mode) {
    case Mode::FirstWait:
        m_FirstWaitTime -= dt;
        if (m_FirstWaitTime <= 0.0f)
            m_Mode = Mode::Appearance;
        m_Tapped = false;
        break;
    case Mode::Appearance:
        if (m_Tapped) {
            m_Tapped = false;
            SkipAppearance();
            break;
        }
        m_AppearanceTime -= dt / m_AppearanceSec;
        if (m_AppearanceTime <= 0.0f) {
            if (m_Index < boxes) {
                // Sound: "Menu_SE_Gacha_LineUp" as each box appears.
                ++m_Index;
                m_AppearanceTime = 1.0f;
            } else {
                m_Root->SetTouchButtonNext(true);
                m_Mode = Mode::Normal;
            }
        }
        break;
    case Mode::SkipAppearance: m_Mode = Mode::Normal; break;
    case Mode::Flash:
        m_FlashTime += dt / m_FlashSec;
        if (m_FlashTime >= 1.0f) {
            // Sound: "Menu_SE_Gacha_Jewel_Disappear" as the rings go.
            m_RemoveTime = 0.0f;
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

bool GachaList::DoNext()
{
    if (m_Mode != Mode::Normal) {
        return false;
    }
    m_Root->SetTouchButtonNext(false);
    // Sound: "Menu_SE_Gacha_Jewel_Blight"; the voice "Voice_Vesk_Gacha_Start"
    // when an item box was drawn.
    m_FlashTime = 0.0f;
    m_Mode = Mode::Flash;
    return true;
}

// ---------------------------------------------------------------- piece-get

void GachaPieceGet::Setup(GachaRoot* root, std::function<void()> endFunc)
{
    m_Root = root;
    m_EndFunc = std::move(endFunc);
    m_Root->SetTouchButtonSkip(true);
    m_Index = GetNextItemBox(0);
    SetupDatas();
    StartRingZoomIn();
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
    record->AddPieceNow(box.m_PartsNum);
}

void GachaPieceGet::StartRingZoomIn()
{
    // Sound: "Menu_SE_Gacha_Jewel_Move".
    m_Touched = false;
    m_WaitTimer = m_RingIconScaleSec;
    m_Mode = Mode::RingZoomIn;
}

void GachaPieceGet::SkipStartShowItemName()
{
    m_Touched = false;
    if (m_Index >= 0)
        m_Root->EntryNewIcon(m_Root->m_BoxInfoList[static_cast<size_t>(m_Index)].m_ItemId);
    m_WaitTimer = m_ItemNameSec;
    m_Mode = Mode::ShowItemName;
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
    m_Root->StartWhiteOut([this] { SetupDatas(); },
                          [this] {
                              m_Root->SetTouchButtonSkip(true);
                              StartRingZoomIn();
                              m_Root->SetMode(GachaRoot::Mode::GachaPieceGet);
                          });
    return true;
}

void GachaPieceGet::StartConvertThroughFade()
{
    m_Mode = Mode::WhiteOut;
    m_Root->StartWhiteOut(
        [this] {
            m_GetCrystalNum = RoomUtility::GetConvertCrystalNum(
                m_OverPiece, m_Root->m_BoxInfoList[static_cast<size_t>(m_Index)].m_ItemId);
        },
        [this] {
            // Sound: "Menu_SE_Gacha_CountDown" while the crystals count up.
            m_WaitTimer = m_ConvertCrystalSec;
            m_Mode = Mode::ShowConvertCrystal;
            m_Root->SetMode(GachaRoot::Mode::GachaPieceGet);
        });
}

void GachaPieceGet::AfterItemName()
{
    m_Touched = false;
    if (m_IsNowLevelUp) {
        m_Mode = Mode::WhiteOut;
        m_Root->StartWhiteOut([] {},
                              [this] {
                                  m_Rate = 0.0f;
                                  m_RequestShowCompleteEnd = false;
                                  m_Mode = Mode::ShowCompleteZoomIn;
                                  m_Root->SetMode(GachaRoot::Mode::GachaPieceGet);
                              });
    } else if (m_ToLevel == GachaRoot::LevelMax && m_OverPiece > 0) {
        StartConvertThroughFade();
    } else if (!SetupNext()) {
        m_Mode = Mode::End;
        m_Root->SetTouchButtonNext(true);
    }
}

void GachaPieceGet::AfterComplete()
{
    m_Root->SetTouchButtonNext(false);
    m_RequestShowCompleteEnd = false;
    if (m_ToLevel == GachaRoot::LevelMax && m_OverPiece > 0) {
        StartConvertThroughFade();
    } else if (!SetupNext()) {
        m_Mode = Mode::End;
        DoNext();
    }
}

void GachaPieceGet::Finish()
{
    m_Mode = Mode::End;
    m_Root->SetTouchButtonNext(false);
    auto end = m_EndFunc;
    if (end)
        end();
}

void GachaPieceGet::OnUpdate()
{
    const float dt = Dt();
    const bool touched = m_Touched;
    switch (m_Mode) {
    case Mode::RingZoomIn:
    case Mode::ChangeRingToIconEffect:
    case Mode::ChangeIconFlashEffect:
        if (touched) {
            SkipStartShowItemName();
            break;
        }
        m_WaitTimer -= dt;
        if (m_WaitTimer > 0.0f)
            break;
        if (m_Mode == Mode::RingZoomIn) {
            m_WaitTimer = m_ChangeRingToIconEffectSec;
            m_Mode = Mode::ChangeRingToIconEffect;
        } else if (m_Mode == Mode::ChangeRingToIconEffect) {
            if (m_Index >= 0)
                m_Root->EntryNewIcon(m_Root->m_BoxInfoList[static_cast<size_t>(m_Index)].m_ItemId);
            m_WaitTimer = m_ChangeIconFlashEffectSec;
            m_Mode = Mode::ChangeIconFlashEffect;
        } else {
            m_WaitTimer = m_PieceNameSec;
            m_Mode = Mode::ShowPieceName;
        }
        break;
    case Mode::ShowPieceName:
        m_WaitTimer -= dt;
        if (m_WaitTimer <= 0.0f) {
            m_WaitTimer = m_PieceGetNumSec;
            m_Mode = Mode::ShowPieceGetNum;
        }
        break;
    case Mode::ShowPieceGetNum:
        m_WaitTimer -= dt;
        if (m_WaitTimer <= 0.0f) {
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
    case Mode::ShowCompleteZoomIn:
        m_Rate += dt / m_3DZoomInSec;
        if (m_Rate >= 1.0f) {
            // The hearts of this level-up were saved with the draw; the
            // count-up shows them.
            for (const auto& up : m_Root->m_Applied.m_LevelUps) {
                if (up.m_BoxIndex == m_Index)
                    m_ShownHearts += up.m_AddExp;
            }
            m_Root->SetTouchButtonNext(true);
            m_Mode = Mode::ShowCompleteRotation;
        }
        break;
    case Mode::ShowCompleteRotation:
        if (m_RequestShowCompleteEnd)
            AfterComplete();
        break;
    case Mode::ShowConvertCrystal:
        m_WaitTimer -= dt;
        if (m_WaitTimer <= 0.0f) {
            // Sound: "Menu_SE_Gacha_Piece_Disappear".
            m_Root->m_CrystalNum += m_GetCrystalNum;
            m_WaitTimer = m_ConvertCrystalMoveSec;
            m_Mode = Mode::WaitEndConvertCrystal;
        }
        break;
    case Mode::WaitEndConvertCrystal:
        m_WaitTimer -= dt;
        if (m_WaitTimer <= 0.0f && !SetupNext()) {
            m_Root->SetTouchButtonNext(true);
            m_Mode = Mode::End;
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
    Finish();
    return true;
}

// ---------------------------------------------------------------- result

bool GachaResult::CanDisplayOneMore() { return !GachaRoot::DoneOnceOneMore; }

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
    m_ItemIconNames.clear();
    for (const auto& box : m_Root->m_ResultRoomOrPieceItemList) {
        m_ItemIconNames.push_back("RoomItem_" + std::to_string(box.m_ItemId));
    }
    // Sound: "Voice_Vesk_Gacha_Result" when an item box was drawn.
    CheckVisibleFooter();
    // SendResult has nothing left to send: the save and the analytics event
    // went with the draw.
    m_Mode = Mode::Normal;
}

void GachaResult::CheckVisibleFooter()
{
    m_FooterLabel = CanDisplayOneMore() ? "UI_OUTGAME_GACHA_ONE_MORE_TEXT" : "UI_OUTGAME_GACHA_ONE_MORE_DONT_TEXT";
}

bool GachaResult::DoNext()
{
    if (m_Mode != Mode::Normal) {
        return false;
    }
    m_Mode = Mode::End;
    auto end = m_EndFunc;
    if (end)
        end("Main");
    return true;
}

bool GachaResult::OnClickOneMoreGacha()
{
    if (m_Mode != Mode::Normal || !CanDisplayOneMore() || GetOneMoreGachaNum() < m_OneMoreGachaCost) {
        return false;
    }
    m_Mode = Mode::OneMoreGacha;
    TrellSaveDataManager::SubGameItem(Const::GameItem::ONEMORE_GACHA_ITEM_ID, m_OneMoreGachaCost, OnOneMoreSpent(),
                                      OnOneMoreRefused())
        .Forget();
    return true;
}

bool GachaResult::OnClickVideo()
{
    if (m_Mode != Mode::Normal || !CanDisplayOneMore() || GetUseAdMovie() <= 0 ||
        RoomUtility::IsGameItemLimit(Const::GameItem::ONEMORE_GACHA_ITEM_ID, 1)) {
        return false;
    }
    m_AdMovieShown = false;
    m_AdMovieResult = false;
    m_Mode = Mode::WaitSendAdMovie;
    engine::Handle<GachaResult> self(this);
    auto done = [self](bool rewarded, int) {
        if (!self)
            return;
        self->m_AdMovieShown = true;
        self->m_AdMovieResult = rewarded;
    };
    if (ShowVideo)
        ShowVideo(done);
    else
        done(false, 4);
    return true;
}

std::function<void(const ConnectionResponse&)> GachaResult::OnOneMoreSpent()
{
    engine::Handle<GachaResult> self(this);
    return [self](const ConnectionResponse&) {
        if (!self)
            return;
        TrellSaveDataManager::Save();
        self->m_Mode = Mode::ChangeSceneOneMore;
    };
}

std::function<void(const ConnectionResponse&)> GachaResult::OnOneMoreRefused()
{
    engine::Handle<GachaResult> self(this);
    return [self](const ConnectionResponse&) {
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

void GachaResult::OnUpdate()
{
    switch (m_Mode) {
    case Mode::WaitSendAdMovie:
        if (!m_AdMovieShown)
            break;
        if (!m_AdMovieResult) {
            m_Mode = Mode::Normal;
            break;
        }
        m_Mode = Mode::SendAdMovieCount;
        TrellSaveDataManager::SubGachaAdMovieNum(OnOneMoreSpent(), OnOneMoreRefused()).Forget();
        break;
    case Mode::ChangeSceneOneMore: ChangeSceneOneMore(); break;
    default: break;
    }
}

// ---------------------------------------------------------------- templates and the scene

void RegisterGachaTemplates(engine::Engine& eng)
{
    eng.RegisterTemplate("GachaAppearance", [](engine::SceneObject& root) { root.AddComponent<GachaAppearance>(); });
    eng.RegisterTemplate("GachaList", [](engine::SceneObject& root) { root.AddComponent<GachaList>(); });
    eng.RegisterTemplate("GachaPieceGet", [](engine::SceneObject& root) { root.AddComponent<GachaPieceGet>(); });
    eng.RegisterTemplate("GachaResult", [](engine::SceneObject& root) { root.AddComponent<GachaResult>(); });
}

void BuildGachaScene() { engine::CreateObject("GachaRoot")->AddComponent<GachaRoot>(); }
