#pragma once
// One close-up action as the room character plays it in the costume worn: a
// costume row's animator and voice become the worn costume's variant, so only
// that variant is loaded for the action.
#include <cstdint>
#include <string>

#include "master/master_table.h"
#include "master/zoom_event_data.h"

class MainZoomData final : public IVeskActionData, public ITrellDatabaseAddressableData {
public:
    // Keeps its own copy of the row (the action may outlive a reload of the
    // table) and builds its key lists at once.
    MainZoomData(int32_t clothId, const ZoomEventDataRow& origin);

    // For a costume row worn in costume c (not 0): the row's animator + "_c";
    // else the row's animator.
    std::string ActionAnimatorKey() const override;
    // Animator + "_head", followed by "_c" under the same condition.
    std::string HeadActionAnimatorKey() const override;
    // The row's voice, followed by "_c" under the same condition.
    std::string VoiceName() const override;
    uint8_t TriggerID() const override { return m_Origin.Trigger; }
    std::string Effect1() const override { return m_Origin.VeskEffectEvent1; }
    std::string Effect2() const override { return m_Origin.VeskEffectEvent2; }
    std::string Effect3() const override { return m_Origin.VeskEffectEvent3; }
    std::string Effect4() const override { return m_Origin.VeskEffectEvent4; }
    std::string Sound1() const override { return m_Origin.VeskSEEvent1; }
    std::string Sound2() const override { return m_Origin.VeskSEEvent2; }
    std::string Sound3() const override { return m_Origin.VeskSEEvent3; }
    std::string Sound4() const override { return m_Origin.VeskSEEvent4; }

    // Run by the constructor: [ActionAnimatorKey, HeadActionAnimatorKey] when
    // the row has an animator, and the non-empty effects. Again lists them
    // twice.
    void Initialize() override;
    // Animator or Template keys; null for Sprite.
    const KeyList* GetAddressableLoadKeyList(TrellDatabaseTypes::ResourceType type) const override;

    const ZoomEventDataRow& Origin() const { return m_Origin; }
    int32_t ClothID() const { return m_ClothID; }

private:
    // "_<costume>" when this costume's variant applies to `text`.
    std::string Suffix(const std::string& text) const;

    ZoomEventDataRow m_Origin;
    int32_t m_ClothID = 0;
    KeyList AddressableLoadKey_Animator;
    KeyList AddressableLoadKey_Template;
};
