/*
 * Turns a copied action row and the costume worn into content keys: the constructor fills the
 * animator and template lists, and the name getters work their answers out anew from the same two
 * members.
 */
#include "master/main_zoom_data.h"

using ResourceType = TrellDatabaseTypes::ResourceType;

MainZoomData::MainZoomData(int32_t clothId, const ZoomEventDataRow& origin)
    : m_Origin(origin)
    , m_ClothID(clothId)
{
    // Both members are set by now, and the keys depend on them.
    MainZoomData::Initialize();
}

std::string MainZoomData::Suffix(const std::string& text) const
{
    // An empty animator or voice stays empty: a costume row without an action
    // (or without a voice) must not name a "_<costume>" key that no content
    // has.
    if (text.empty() || m_ClothID == 0 || m_Origin.Trigger != ZoomEventData::TRIGGER_CLOTH) {
        return {};
    }
    return "_" + std::to_string(m_ClothID);
}

std::string MainZoomData::ActionAnimatorKey() const
{
    return m_Origin.VeskActionAnimator + Suffix(m_Origin.VeskActionAnimator);
}

std::string MainZoomData::HeadActionAnimatorKey() const
{
    // The suffix goes last: animator "wave" in costume 7 on a costume row gives "wave_head_7".
    return m_Origin.VeskActionAnimator + "_head" + Suffix(m_Origin.VeskActionAnimator);
}

std::string MainZoomData::VoiceName() const { return m_Origin.VeskVoice + Suffix(m_Origin.VeskVoice); }

void MainZoomData::Initialize()
{
    const std::string animator = ActionAnimatorKey();
    // HeadActionAnimatorKey yields "_head" even for an empty animator, so this test keeps that key
    // out of the list.
    if (!animator.empty()) {
        AddressableLoadKey_Animator.push_back(animator);
        AddressableLoadKey_Animator.push_back(HeadActionAnimatorKey());
    }
    master::AddEffectKeys(*this, AddressableLoadKey_Template);
}

const KeyList* MainZoomData::GetAddressableLoadKeyList(ResourceType type) const
{
    switch (type) {
    case ResourceType::Animator: return &AddressableLoadKey_Animator;
    case ResourceType::Template: return &AddressableLoadKey_Template;
    default: return nullptr;
    }
}
