/*
 * Turns clicks on the graphics, music, effects and voice levels into previews, and commits them on
 * Yes or on a reset. Each level is held twice: the m_Org fields keep the committed value and the
 * m_Select fields the current pick. UpdateSelect passes clicks to Act, which previews a pick and
 * then waits briefly; UpdateDecideAnim finishes through SetAllData or CancelData. The information
 * dialog keeps the time of its daily toggle in the main save, and the BGM dialog has its own reset
 * to the loudest levels.
 */
#include "app/ui_dialog_menu_settings.h"

// Sections:
//   1. UIDialogMenuSettings: levels, highlights, commit and reset
//   2. UIDialogMenuSettings: the dialog's phases
//   3. UIDialogWebViewInformation
//   4. UIDialogBGMSettings

#include <cmath>

#include "app/menu_dialog_parts.h"
#include "content/audio_manager.h"
#include "content/global_audio_player.h"
#include "content/sound_type.h"
#include "core/date_time_utility.h"
#include "core/global_settings_manager.h"
#include "platform/engine/time.h"
#include "platform/ui/form_controls.h"
#include "save/trell_save_data_manager.h"
#include "ui/touch_button.h"
#include "ui/ui_sound.h"

using QX::ZLAudio::AudioManager;
using QX::ZLAudio::GlobalAudioPlayer;
using QX::ZLAudio::SoundType;
using M = TrellSaveDataManager;

// ---- 1. Levels, highlights, commit and reset ------------------------------------------------

int UIDialogMenuSettings::GetNowQuality() { return M::GetGraphicsLevel() - 1; }
// The three sound levels are used as stored. Only the quality is shifted by one between the save
// and its button index.
int UIDialogMenuSettings::GetNowBGMVolume() { return M::GetBGMVolume(); }
int UIDialogMenuSettings::GetNowSEVolume() { return M::GetSEVolume(); }
int UIDialogMenuSettings::GetNowVoiceVolume() { return M::GetVoiceVolume(); }

// Gives the first entry of the kind, or null when the template has none or its button is gone. The
// highlight loops test for that, so a layout may leave buttons out.
QX::ZLUI::TouchButton* UIDialogMenuSettings::EntryButton(Kind kind) const
{
    for (const auto& entry : m_ButtonInfoExTbl) {
        if (entry.m_Kind == kind) {
            return entry.m_ButtonInfo.m_TouchButton.Get();
        }
    }
    return nullptr;
}

void UIDialogMenuSettings::SelectQualityIcon(int index)
{
    using State = QX::ZLUI::TouchButtonAction::State;
    // The quality indexes double as Kind values, which is what allows the cast. Act relies on the
    // same match when it takes a Kind as the quality index.
    for (int i = QualityLowIdx; i <= QualityHighIdx; ++i) {
        if (QX::ZLUI::TouchButton* button = EntryButton(static_cast<Kind>(i))) {
            button->SetButtonState(i == index ? State::Select : State::Idle, true);
        }
    }
}

void UIDialogMenuSettings::SelectVolumeIcon(int level, const std::array<Kind, 4>& row)
{
    using State = QX::ZLUI::TouchButtonAction::State;
    for (int i = 0; i < static_cast<int>(row.size()); ++i) {
        if (QX::ZLUI::TouchButton* button = EntryButton(row[static_cast<size_t>(i)])) {
            // The level is a position in the row: level 2 selects the third button and sets the
            // other three to idle. A level outside 0 to 3 leaves the whole row idle.
            button->SetButtonState(i == level ? State::Select : State::Idle, true);
        }
    }
}

void UIDialogMenuSettings::ReadLevels()
{
    // Both copies start equal, so a cancel without any pick applies the levels that were already
    // committed.
    m_OrgQuality = m_SelectQuality = GetNowQuality();
    m_OrgBGMVolume = m_SelectBGMVolume = GetNowBGMVolume();
    m_OrgSEVolume = m_SelectSEVolume = GetNowSEVolume();
    m_OrgVoiceVolume = m_SelectVoiceVolume = GetNowVoiceVolume();
}

void UIDialogMenuSettings::HighlightAll()
{
    SelectQualityIcon(m_SelectQuality);
    SelectVolumeIcon(m_SelectBGMVolume, m_BGMVolumeKindTbl);
    SelectVolumeIcon(m_SelectSEVolume, m_SEVolumeKindTbl);
    SelectVolumeIcon(m_SelectVoiceVolume, m_VoiceVolumeKindTbl);
}

void UIDialogMenuSettings::ApplyQuality(int index)
{
    // The index counts from 0 and the conversion takes the level as saved, which counts from 1:
    // index 2 is passed on as level 3.
    GlobalSettingsManager::SetGraphicQuality(GlobalSettingsManager::ConvLevelToQuality(index + 1), true, false);
}

void UIDialogMenuSettings::ApplyMusic(int level) { SetBGMVolume(GlobalSettingsManager::ConvLevelToVolume(level)); }

void UIDialogMenuSettings::SetBGMVolume(float volume)
{
    // The old volume has to be copied before the next line overwrites it. Both fields change even
    // when the audio manager already has the volume and is not called.
    m_PreBGMVolume = m_BGMVolume;
    m_BGMVolume = volume;
    // The other categories stay as they are.
    if (AudioManager::GetVolume(SoundType::BGM) != volume) {
        AudioManager::SetVolume(volume, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f);
    }
}

// The argument's type decides its meaning: SetBGMVolume(1) converts level 1 to a volume, while
// SetBGMVolume(1.0f) sets that volume directly.
void UIDialogMenuSettings::SetBGMVolume(int level) { ApplyMusic(level); }

void UIDialogMenuSettings::ChangeBGMOrgVolume() { ApplyMusic(m_OrgBGMVolume); }

void UIDialogMenuSettings::CancelData()
{
    // Only the audible and visible state goes back. The m_Select fields keep the discarded picks
    // until the levels are read or set again.
    ApplyQuality(m_OrgQuality);
    ChangeBGMOrgVolume();
}

void UIDialogMenuSettings::SetAllData()
{
    m_OrgQuality = m_SelectQuality;
    m_OrgBGMVolume = m_SelectBGMVolume;
    m_OrgSEVolume = m_SelectSEVolume;
    m_OrgVoiceVolume = m_SelectVoiceVolume;
    // Adds back the step that GetNowQuality takes off: a pick of 0 is saved as 1 and read again as
    // 0.
    M::SetSoundGraphicsLevel(m_SelectBGMVolume, m_SelectSEVolume, m_SelectVoiceVolume, m_SelectQuality + 1);
    M::SaveOption();
    m_BGMVolume = GlobalSettingsManager::ConvLevelToVolume(m_SelectBGMVolume);
    m_SEVolume = GlobalSettingsManager::ConvLevelToVolume(m_SelectSEVolume);
    m_VoiceVolume = GlobalSettingsManager::ConvLevelToVolume(m_SelectVoiceVolume);
    // The effects volume is passed twice, so the fourth category follows the effects level. The
    // two categories given -1 keep their volume.
    AudioManager::SetVolume(m_BGMVolume, m_SEVolume, m_VoiceVolume, m_SEVolume, -1.0f, -1.0f);
}

void UIDialogMenuSettings::InitData()
{
    M::SoundInitialize();
    // Must follow SoundInitialize, because it reads back the levels that call leaves in the save
    // manager. It also replaces the m_Org fields, so answering No after a reset returns to the
    // reset levels and not to the earlier ones.
    ReadLevels();
    ApplyMusic(m_SelectBGMVolume);
    ApplyQuality(m_SelectQuality);
    SetAllData();
    HighlightAll();
}

void UIDialogMenuSettings::PlaySample(bool voice, int level)
{
    // The volume goes with the sample itself and the audio manager's category volume is not
    // touched, so a cancel has nothing to undo for effects and voice. Stopping the cue first makes
    // quick clicks restart the sample.
    const float volume = GlobalSettingsManager::ConvLevelToVolume(level);
    if (voice) {
        GlobalAudioPlayer::StopAudio(m_CueVoice);
        GlobalAudioPlayer::PlaySound(SoundType::VOICE, m_CueVoice, true, 0.0f, volume, 0.0f, 0, m_CueVoice);
        m_SamplePlayedVoice = volume;
    } else {
        GlobalAudioPlayer::StopAudio(m_CueSE);
        GlobalAudioPlayer::PlaySound(SoundType::GameSE, m_CueSE, true, 0.0f, volume, 0.0f, 0, m_SheetSE);
        m_SamplePlayedSE = volume;
    }
}

// ---- 2. The dialog's phases ---------------------------------------------------------------------

void UIDialogMenuSettings::OnCreate()
{
    UIDialogNormalYN::OnCreate();
    m_NoUseButtonAnimState = true;
}

void UIDialogMenuSettings::OnStart()
{
    UIDialogNormalYN::OnStart();
    QX::ZLDialog::UIDialogManager::AddExtraTemplates(m_AddTemplates, m_RegisteredTemplates);
    for (const auto& entry : m_ButtonInfoExTbl) {
        menudialog::QuietEntry(entry.m_ButtonInfo);
    }
    ReadLevels();
    HighlightAll();
    // Brings the volume fields in line with the saved levels without calling the audio manager;
    // opening the dialog changes no sound.
    m_BGMVolume = m_PreBGMVolume = GlobalSettingsManager::ConvLevelToVolume(m_OrgBGMVolume);
    m_SEVolume = GlobalSettingsManager::ConvLevelToVolume(m_OrgSEVolume);
    m_VoiceVolume = GlobalSettingsManager::ConvLevelToVolume(m_OrgVoiceVolume);
}

void UIDialogMenuSettings::OnDestroy()
{
    QX::ZLDialog::UIDialogManager::RemoveExtraTemplates(m_RegisteredTemplates);
    UIDialogNormalYN::OnDestroy();
}

void UIDialogMenuSettings::Show()
{
    // A finished dialog is left in End, where UpdateSelect ignores input, so showing it again has
    // to start from Top.
    m_SelectMode = SelectMode::Top;
    UIDialogNormalYN::Show();
}

void UIDialogMenuSettings::UpdateSelect()
{
    switch (m_SelectMode) {
    case SelectMode::Top:
        // Yes and No come before the entries: on a pass with such a touch no level button is
        // looked at.
        if (DidTouchEvent()) {
            // Yes or No: a click decides, a touch-down only selects.
            UIDialogNormalYN::UpdateSelect();
            return;
        }
        for (const auto& entry : m_ButtonInfoExTbl) {
            // Act moves the mode away from Top when it accepts a click. Stopping here keeps a
            // second button clicked in the same pass from starting another change.
            if (m_SelectMode != SelectMode::Top) {
                break;
            }
            if (menudialog::Clicked(entry.m_ButtonInfo)) {
                Act(entry.m_Kind);
            }
        }
        return;
    // The quality wait lasts a single pass, while the sound waits below run for AUDIO_WAIT_TIME.
    case SelectMode::WaitChangeQuality: m_SelectMode = SelectMode::Top; return;
    case SelectMode::WaitChangeBGMVolume:
    case SelectMode::WaitChangeSEVolume:
    case SelectMode::WaitChangeVoiceVolume:
        // Unscaled time lets the wait finish even when the game's time scale is zero. The timer is
        // cleared on expiry so that the next wait starts from nothing.
        m_SelectedWaitTimer += engine::Time::UnscaledDeltaTime();
        if (m_SelectedWaitTimer >= AUDIO_WAIT_TIME) {
            m_SelectMode = SelectMode::Top;
            m_SelectedWaitTimer = 0.0f;
        }
        return;
    // Clicks are ignored in both modes. Initialize ends when the confirmation's callback sets Top
    // again.
    case SelectMode::Initialize:
    case SelectMode::End: return;
    }
}

void UIDialogMenuSettings::Act(Kind kind)
{
    const int k = static_cast<int>(kind);
    // The chain tests upper bounds only, so Kind must keep its order: quality, music, effects,
    // voice, then the reset. Within a run the level is the distance from its Off entry;
    // SEVolumeOff + 2 fails the first two tests and gives effects level 2.
    if (k <= static_cast<int>(Kind::QualityHigh)) {
        m_SelectQuality = k;
        ApplyQuality(k);
        SelectQualityIcon(k);
        m_SelectMode = SelectMode::WaitChangeQuality;
    } else if (k <= static_cast<int>(Kind::BGMVolumeL)) {
        m_SelectBGMVolume = k - static_cast<int>(Kind::BGMVolumeOff);
        ApplyMusic(m_SelectBGMVolume);
        SelectVolumeIcon(m_SelectBGMVolume, m_BGMVolumeKindTbl);
        m_SelectMode = SelectMode::WaitChangeBGMVolume;
    } else if (k <= static_cast<int>(Kind::SEVolumeL)) {
        m_SelectSEVolume = k - static_cast<int>(Kind::SEVolumeOff);
        PlaySample(false, m_SelectSEVolume);
        SelectVolumeIcon(m_SelectSEVolume, m_SEVolumeKindTbl);
        m_SelectMode = SelectMode::WaitChangeSEVolume;
    } else if (k <= static_cast<int>(Kind::VoiceVolumeL)) {
        m_SelectVoiceVolume = k - static_cast<int>(Kind::VoiceVolumeOff);
        PlaySample(true, m_SelectVoiceVolume);
        SelectVolumeIcon(m_SelectVoiceVolume, m_VoiceVolumeKindTbl);
        m_SelectMode = SelectMode::WaitChangeVoiceVolume;
    } else {
        auto params = menudialog::MakeParams("UIDialogTrellNormalYN");
        params->m_MessageKey = DIALOG_INITIALIZE_DIALOG_MESSAGE_KEY;
        params->m_TitleMesKey = "UI_OUTGAME_SETTING_RESET_CONFIRM_HEADER";
        // The confirmation can outlive this dialog. The handle turns null in that case, where a
        // captured raw pointer would dangle.
        engine::Handle<UIDialogMenuSettings> self(this);
        params->m_ClosedCallback = [self](menudialog::Result result) {
            if (!self) {
                return;
            }
            if (result == menudialog::Result::Yes) {
                self->InitData();
            }
            self->m_SelectMode = SelectMode::Top;
        };
        // Set before opening, so that a callback which runs during Open is not overwritten
        // afterwards. If nothing opens, no callback will come and the mode has to be put back
        // here.
        m_SelectMode = SelectMode::Initialize;
        if (menudialog::Open(params) == nullptr) {
            m_SelectMode = SelectMode::Top;
        }
    }
}

void UIDialogMenuSettings::UpdateDecideAnim()
{
    if (m_SelectType == SelectType::No) {
        // The previews go back; the effects and voice levels never reached
        // the audio manager.
        CancelData();
        if (m_DialogParams) {
            m_DialogParams->m_PushAndClose = true;
        }
        UIDialogNormalYN::UpdateDecideAnim();
        return;
    }
    if (m_SelectType != SelectType::Yes) {
        return;
    }
    if (m_DialogParams) {
        m_DialogParams->m_PushAndClose = false;
    }
    // The levels are committed before the completion notice opens, so they are kept however that
    // notice ends. The base step is not called for Yes; the callback below reports the answer and
    // closes the window instead.
    SetAllData();
    engine::Handle<UIDialogMenuSettings> self(this);
    auto done = [self](menudialog::Result) {
        if (!self) {
            return;
        }
        if (self->m_DialogParams) {
            self->m_DialogParams->m_PushAndClose = true;
        }
        self->CallbackYes();
        self->CloseWindow();
        self->m_SelectMode = SelectMode::End;
    };
    auto params = menudialog::OkParams("UI_OUTGAME_SETTING_COMPLETE_HEADER", DIALOG_APPLY_DIALOG_MESSAGE_KEY, done);
    m_SelectMode = SelectMode::End;
    if (menudialog::Open(params) == nullptr) {
        // Without the notice nothing else would run the callback, and this window would stay open.
        done(menudialog::Result::OK);
    }
}

// ---- 3. UIDialogWebViewInformation -----------------------------------------------------------

int64_t UIDialogWebViewInformation::GetTodayOnceTime() { return M::GetMainSceneWebviewUnixTime(); }

void UIDialogWebViewInformation::SetTodayOnceTime(int64_t serverUtc)
{
    // The time is written to the save at once. Zero stands for the toggle being off.
    M::SetMainSceneWebviewUnixTime(serverUtc);
    M::Save(false);
}

bool UIDialogWebViewInformation::TestIsNext()
{
    using QX::ZLUtil::DateTimeUtility;
    const int64_t stored = GetTodayOnceTime();
    // Nothing stored means there is no day to compare with, so the answer is false and not "a new
    // day".
    if (stored <= 0) {
        return false;
    }
    const os::DateTime storedJst = DateTimeUtility::JSTDateTimeFromUTC(
        DateTimeUtility::UnixTimeUTCToDateTimeUTC(stored));
    const os::DateTime nowJst = DateTimeUtility::JSTDateTimeFromUTC(
        DateTimeUtility::UnixTimeUTCToDateTimeUTC(DateTimeUtility::GetServerTimeToUnixTime()));
    // The limit is the Japanese midnight after the stored time, not 24 hours after it. Stored at
    // 23:50, the answer turns true at 00:00, ten minutes later; stored at 00:10, it takes 23 hours
    // and 50 minutes.
    return !(nowJst < storedJst.Date().AddHours(24));
}

void UIDialogWebViewInformation::PlaySE() { QX::ZLUI::UISound::PlayMenuSE(m_SndSheet, m_SndCue); }

void UIDialogWebViewInformation::OnStart()
{
    UIDialogWebViewOK::OnStart();
    if (m_ToggleTodayOnce) {
        // Set without notifying and before the listener is added, so opening the page neither
        // plays the toggle sound nor writes the save.
        m_ToggleTodayOnce->SetIsOnWithoutNotify(IsTodayOnce());
        m_ToggleListener = m_ToggleTodayOnce->onValueChanged.Add([this](bool on) { OnToggle(on); });
    }
}

void UIDialogWebViewInformation::OnDestroy()
{
    if (m_ToggleTodayOnce) {
        // The listener captures this object, so it must be gone before the dialog is destroyed
        // while the toggle may still report changes.
        m_ToggleTodayOnce->onValueChanged.Remove(m_ToggleListener);
    }
    m_ToggleListener = 0;
    UIDialogWebViewOK::OnDestroy();
}

void UIDialogWebViewInformation::OnToggle(bool on)
{
    PlaySE();
    // The sound has already played, but an unchanged state writes nothing, which keeps the time
    // stored earlier.
    if (on == IsTodayOnce()) {
        return;
    }
    SetTodayOnceTime(on ? QX::ZLUtil::DateTimeUtility::GetServerTimeToUnixTime() : 0);
}

// ---- 4. UIDialogBGMSettings -----------------------------------------------------------------

void UIDialogBGMSettings::InitData()
{
    // All three sound levels come from this constant. Unlike the settings dialog's reset, nothing
    // is read back from the save first.
    constexpr int loudest = VolumeLIdx;
    m_OrgBGMVolume = m_SelectBGMVolume = loudest;
    m_OrgSEVolume = m_SelectSEVolume = loudest;
    m_OrgVoiceVolume = m_SelectVoiceVolume = loudest;
    // The graphics level stays the committed one.
    m_SelectQuality = m_OrgQuality;
    // Plays the music at m_OrgBGMVolume, so that field must already hold the new level.
    ChangeBGMOrgVolume();
    SetAllData();
    SelectVolumeIcon(m_SelectBGMVolume, m_BGMVolumeKindTbl);
    SelectVolumeIcon(m_SelectSEVolume, m_SEVolumeKindTbl);
    SelectVolumeIcon(m_SelectVoiceVolume, m_VoiceVolumeKindTbl);
}
