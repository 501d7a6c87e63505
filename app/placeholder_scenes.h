#pragma once
// Stand-ins for scenes whose screens are not built yet: "Logo" waits a moment
// and changes to "Title" behind the standard fade and loading icon.
#include "platform/engine/component.h"
#include "platform/engine/task.h"

class LogoPlaceholder : public engine::Component {
protected:
    void OnStart() override;

private:
    engine::Task<void> Run();
};
