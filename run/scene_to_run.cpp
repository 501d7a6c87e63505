/*
 * Returns one static record, created at the first call.
 */
#include "run/scene_to_run.h"

#include "core/scene_data_temporary.h"

::SceneToRun& QX::ZLScene::SceneDataTemporary::SceneToRun()
{
    static ::SceneToRun s_record;
    return s_record;
}
