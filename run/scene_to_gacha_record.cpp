// The gacha's hand-over record lives with the run, which fills it when a
// cleared run leaves toward the gacha (the gacha's library links the run's).
#include "core/scene_data_temporary.h"
#include "run_entry/scene_to_gacha.h"

::SceneToGacha& QX::ZLScene::SceneDataTemporary::SceneToGacha()
{
    static ::SceneToGacha s_record;
    return s_record;
}
