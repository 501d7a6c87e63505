#include "app/ui_dialog_menu.h"

#include "data/item/room_utility.h"
#include "data/save/trell_save_data_manager.h"

bool UIDialogMenu::IsNewIcon(int itemId)
{
    return !TrellSaveDataManager::CheckMenuItemViewList(itemId) && RoomUtility::GetItemNum(itemId) > 0;
}
