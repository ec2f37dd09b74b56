#pragma once

// The live page's preview data as the PTZ panel reads it (the cell records of a view by cell
// index), with the video panel whose cells it binds to.

#include <SightCore/VMSDataView.h>
#include <SightInfra/VideoPanel.h>
