/*
 * Passes the room screen's tutorial questions and reports on to the tutorial manager. The manager
 * is looked up again in every call, so no pointer to one that has since gone is kept.
 */
#include "app/room_tutorial_adapter.h"

#include <utility>

#include "app/tutorial_manager.h"

namespace {

class ManagerRoomLink final : public RoomTutorialLink {
public:
    bool isTutorialRunning() override
    {
        TutorialManager* m = TutorialManager::Instance();
        return m != nullptr && m->isTutorialRunning();
    }
    bool isTutorialRoomtoMakeOver() override
    {
        const TutorialManager* m = TutorialManager::Instance();
        return m != nullptr && m->isTutorialRoomtoMakeOver();
    }
    bool isTutorialRoomAppreciation() override
    {
        const TutorialManager* m = TutorialManager::Instance();
        return m != nullptr && m->isTutorialRoomAppreciation();
    }
    bool isTutorialRoomEdit() override
    {
        const TutorialManager* m = TutorialManager::Instance();
        return m != nullptr && m->isTutorialRoomEdit();
    }
    // With no manager, endCallback is destroyed without being called, so a caller can't take its
    // call for granted.
    void StartRoomChapter(BigStep bigStep, std::function<void()> endCallback) override
    {
        if (TutorialManager* m = TutorialManager::Instance()) {
            m->StartTutorial(bigStep, std::move(endCallback), false);
        }
    }
    void RoomItemSetState(RoomItemFrameState state) override
    {
        if (TutorialManager* m = TutorialManager::Instance()) {
            m->RoomItemSetState(state);
        }
    }
    void RoomItemDrag(bool drag) override
    {
        if (TutorialManager* m = TutorialManager::Instance()) {
            m->RoomItemDrag(drag);
        }
    }
};

} // namespace

RoomTutorialLink& TutorialManagerRoomLink()
{
    // Built on the first call and kept until the program exits. It holds no state, so callers may
    // keep the reference while managers come and go.
    static ManagerRoomLink link;
    return link;
}
