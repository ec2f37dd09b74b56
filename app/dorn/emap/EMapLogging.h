#pragma once

#include <QLoggingCategory>

// Debug log of the electronic map.
Q_DECLARE_LOGGING_CATEGORY(lcDornEMap)
