#pragma once
// The Yes/No dialog that confirms using a game item (the one-more-gacha
// ticket): the item's icon with the count held, and the counts before and
// after the use. Selection and closing are the base Yes/No dialog's.
//
// Its string arguments: [0] unused ("yes"), [1] item id, [2] count before,
// [3] count after, [4] message label of the body. A missing or empty entry
// leaves its value at -1; an entry that is not a number reads as 0.
#include <memory>

#include "ui/dialog_num_a_to_b.h"
#include "ui/dialog_standard.h"
#include "ui/item_icons.h"

class UIDialogUseGameItem : public QX::ZLDialog::UIDialogNormalYN {
public:
    int m_ItemId = -1;
    int m_SrcItemNum = -1;
    int m_DstItemNum = -1;
    engine::Handle<engine::SceneObject> m_IconRoot;
    engine::Handle<DialogNumAtoB> m_DialogNumAtoB;

    void SetParams(std::shared_ptr<DialogParams> params) override;
    // The item icon made under the icon root, null before SetParams.
    UIGameItemIcon* ItemIcon() const { return m_ItemIcon.Get(); }

protected:
    void OnCreate() override;

private:
    engine::Handle<UIGameItemIcon> m_ItemIcon;
};

namespace engine {
class Engine;
}
// The dialog templates of the gacha's result: "UIDialogUseGameItem" and
// "UIDialogGameItemNothing" (a plain OK notice that no ticket is held).
void RegisterGachaDialogTemplates(engine::Engine& eng);
