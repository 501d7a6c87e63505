#pragma once
// What the action rows (room item reactions, artist events, close-up and
// boot actions) share: the character-action
// properties read from the row's own columns, and the content keys an action
// preloads.
#include <string>
#include <utility>

#include "master/master_table.h"

namespace master {

// IVeskActionData of a row type with the columns VeskVoice,
// VeskActionAnimator, Trigger, VeskEffectEvent1-4 and VeskSEEvent1-4.
template <class Row>
class VeskActionRow : public IVeskActionData {
public:
    std::string ActionAnimatorKey() const override { return self().VeskActionAnimator; }
    std::string HeadActionAnimatorKey() const override { return self().VeskActionAnimator + "_head"; }
    std::string VoiceName() const override { return self().VeskVoice; }
    uint8_t TriggerID() const override { return self().Trigger; }
    std::string Effect1() const override { return self().VeskEffectEvent1; }
    std::string Effect2() const override { return self().VeskEffectEvent2; }
    std::string Effect3() const override { return self().VeskEffectEvent3; }
    std::string Effect4() const override { return self().VeskEffectEvent4; }
    std::string Sound1() const override { return self().VeskSEEvent1; }
    std::string Sound2() const override { return self().VeskSEEvent2; }
    std::string Sound3() const override { return self().VeskSEEvent3; }
    std::string Sound4() const override { return self().VeskSEEvent4; }

    std::string GetVeskHeadActionAnimatorAddress() const { return HeadActionAnimatorKey(); }

private:
    const Row& self() const { return static_cast<const Row&>(*this); }
};

// Appends an action's animator and its head variant to the animator keys,
// when the action has one.
inline void AddActionAnimatorKeys(const IVeskActionData& action, KeyList& animators)
{
    std::string animator = action.ActionAnimatorKey();
    if (!animator.empty()) {
        animators.push_back(std::move(animator));
        animators.push_back(action.HeadActionAnimatorKey());
    }
}

// The key list of an action row of one kind: animators, templates, and
// pictures only for rows that have such a list.
inline const KeyList* ActionKeyList(TrellDatabaseTypes::ResourceType type, const KeyList& animators,
                                    const KeyList& templates, const KeyList* sprites = nullptr)
{
    switch (type) {
    case TrellDatabaseTypes::ResourceType::Animator: return &animators;
    case TrellDatabaseTypes::ResourceType::Template: return &templates;
    case TrellDatabaseTypes::ResourceType::Sprite: return sprites;
    }
    return nullptr;
}

// Appends the non-empty effects of an action to its template keys.
inline void AddEffectKeys(const IVeskActionData& action, KeyList& templates)
{
    for (std::string (IVeskActionData::*effect)() const :
         {&IVeskActionData::Effect1, &IVeskActionData::Effect2, &IVeskActionData::Effect3, &IVeskActionData::Effect4}) {
        std::string key = (action.*effect)();
        if (!key.empty()) {
            templates.push_back(std::move(key));
        }
    }
}

} // namespace master
