#pragma once

// Logging categories of SightClient's subsystems. Their debug lines go to the debug log (the
// program routes Qt's messages there), never to the terminal unless asked for; enable or quiet
// them one by one with QT_LOGGING_RULES (for example "dorn.preview.debug=false").

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcDornStartup)
Q_DECLARE_LOGGING_CATEGORY(lcDornPanel)
Q_DECLARE_LOGGING_CATEGORY(lcDornPreview)
Q_DECLARE_LOGGING_CATEGORY(lcDornCells)
Q_DECLARE_LOGGING_CATEGORY(lcDornPlayback)
Q_DECLARE_LOGGING_CATEGORY(lcDornEvents)
