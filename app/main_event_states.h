#pragma once
// The three close-up states of the home machine (the day's artist events,
// the boot action, the close-up the player opens), made for MainState's
// state list. Their classes are MainState's nested ones; only the machine
// needs to make them.
#include "app/main_state.h"

QX::ZLState::StatePtr<MainState> MakeVeskEventState(MainState* owner);
QX::ZLState::StatePtr<MainState> MakeBootEventState(MainState* owner);
QX::ZLState::StatePtr<MainState> MakeZoomControlState(MainState* owner);
// Whether `state` is the close-up with its buttons on.
bool ZoomStateTakesInput(const QX::ZLState::IState<MainState>& state);
