#pragma once
// Every record the save files hold, in one include.
//
// How null is modelled. The format can hold nil for any record, string,
// collection or array element. In memory a member is nullable (std::optional)
// only where a null has a meaning of its own: where a hook replaces it (the
// main save's and the options' members, the progress records' collections, the
// analytics list), where a new record holds it (the user info's strings, the
// room's grid targets and accessory lists). Everywhere else a member always
// holds a value, and a nil read for it gives a new record or an empty
// collection, the same value an absent key would leave after the hooks.
#include "save/item_account_records.h"
#include "save/progress_records.h"
#include "save/small_file_records.h"
#include "save/trell_player_room_data.h"
#include "save/trell_save_data.h"
