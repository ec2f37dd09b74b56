#include "core/DornLogging.h"

Q_LOGGING_CATEGORY(lcDornStartup, "dorn.startup")
Q_LOGGING_CATEGORY(lcDornPanel, "dorn.controlpanel")
Q_LOGGING_CATEGORY(lcDornPreview, "dorn.preview")
Q_LOGGING_CATEGORY(lcDornCells, "dorn.cells")
Q_LOGGING_CATEGORY(lcDornPlayback, "dorn.playback")
Q_LOGGING_CATEGORY(lcDornEvents, "dorn.eventcenter")
