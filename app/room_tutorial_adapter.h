#pragma once
// The tutorial manager as the room screen reaches it (RoomTutorialLink):
// each question and report goes to the manager alive at that moment; with
// none, no chapter is due and reports are dropped.
#include "room/room_tutorial_link.h"

RoomTutorialLink& TutorialManagerRoomLink();
