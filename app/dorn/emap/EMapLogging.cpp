/*
 * Defines the "dorn.emap" logging category used for the map's debug messages.
 */
#include "emap/EMapLogging.h"

Q_LOGGING_CATEGORY(lcDornEMap, "dorn.emap")
