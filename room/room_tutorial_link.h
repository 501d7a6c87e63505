#pragma once
// The guided tutorial as the room screen reaches it: whether a room chapter
// is due, starting it with an end callback, and the placement reports of
// the make-over chapter's OK step. The tutorial manager lives in the app
// and installs itself here while it exists; with nothing installed no
// chapter is due and every report is dropped. Main thread only.
#include <functional>

#include "core/const.h"

// The states of the footprint frame under a selected room item
// (RoomItemUIFrame::State).
enum class RoomItemFrameState {
    Hide = 0,
    CanPlace = 1,
    CannotPlace = 2
};

class RoomTutorialLink {
public:
    using BigStep = Const::TutorialOut::BigStep;

    virtual ~RoomTutorialLink() = default;

    virtual bool isTutorialRunning() = 0;
    virtual bool isTutorialRoomtoMakeOver() = 0;
    virtual bool isTutorialRoomAppreciation() = 0;
    virtual bool isTutorialRoomEdit() = 0;
    // Starts a chapter, no save at its start; `endCallback` (may be empty)
    // runs once after the chapter's own end.
    virtual void StartRoomChapter(BigStep bigStep, std::function<void()> endCallback) = 0;
    virtual void RoomItemSetState(RoomItemFrameState state) = 0;
    virtual void RoomItemDrag(bool drag) = 0;

    static RoomTutorialLink* Installed() { return s_installed; }
    static void Install(RoomTutorialLink* link) { s_installed = link; }

private:
    static inline RoomTutorialLink* s_installed = nullptr;
};
