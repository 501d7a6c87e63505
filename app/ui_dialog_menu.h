#pragma once
// The main menu dialog: as far as the item list needs it so far, the rule of
// its "new" marks.
#include "ui/dialog_standard.h"

class UIDialogMenu : public QX::ZLDialog::UIDialogNormalOK {
public:
    // The item is held (at least one) and not yet marked as seen in the menu.
    static bool IsNewIcon(int itemId);
};
