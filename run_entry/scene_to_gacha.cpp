/*
 * Keeps one SceneToGacha record for the whole process, returned by reference.
 */
#include "run_entry/scene_to_gacha.h"

#include "core/scene_data_temporary.h"

::SceneToGacha& QX::ZLScene::SceneDataTemporary::SceneToGacha()
{
    static ::SceneToGacha s_record;
    return s_record;
}
