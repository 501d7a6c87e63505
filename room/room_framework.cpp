#include "room/room_framework.h"
