#pragma once

#include <SightInfra/VideoPanel.h>

class IVMSDataCruiseTask;

// The layout a task's windows are shown in: a stored custom layout when the task says so, else a
// predefined one; the predefined layout 4 when neither exists.
INFRA::VideoPanelLayout CruiseTaskLayout(const IVMSDataCruiseTask* task);
// A stored custom layout (empty, not valid, when there is none), or a predefined layout (16 for
// an id that names none).
INFRA::VideoPanelLayout CruiseLayout(unsigned id, bool predefined);
