#pragma once
// The room from a game script ("room ..."): wait until the room on screen
// is complete, and describe it.
//
//   room wait [MAX]   frames until the room is ready, no floor change runs
//                     and no item is being made (at most MAX, default 600)
//   room point ITEM   where a placed item's tap box shows on the screen
//                     ("room: item ID shows at (X, Y)", pixels), for the
//                     player's touch on it
//   room describe     the floor on screen and every placed item: its
//                     surface, origin cell, quarter turns and accessories
//                     (one id per point, "-" for a free point)
//
// The edit mode, as a player's touches drive it (each taps the control on
// screen, or touches the room through the camera, and waits until the room
// is settled: no camera switch, no item being made, no dialog opening):
//   room edit         the edit button
//   room add ID       the add button, the tab of the item's list, its icon
//                     and the place button of the add-items dialog
//   room drag X Y     a finger down on the selected furniture, moved to the
//                     screen point (X, Y) in pixels, and lifted
//   room tap X Y      a short touch on the room at the screen point
//   room turn | ok | erase | back   that button
#include <functional>
#include <string>
#include <vector>

class RoomFramework;

// "" for good arguments, else why not.
std::string CheckRoomScriptCommand(const std::vector<std::string>& args);
// Runs one command; false, with `error` set, when it cannot.
bool RunRoomScriptCommand(const std::vector<std::string>& args, std::string& error);
void SetRoomTrace(std::function<void(const std::string&)> report);

// The lines "room describe" traces, e.g.
//   room: floor 1 of 2, 3 of 40 counted items, design none
//   room: item 108000002 on Floor at (0, 5), turns 0
//   room: item 101700004 on Floor at (4, 3), turns 1, accessories [100500001, -]
//   room: item 109800001 on Floor at (4, 2), turns 0, the artist's
std::vector<std::string> DescribeRoom(const RoomFramework& room);
