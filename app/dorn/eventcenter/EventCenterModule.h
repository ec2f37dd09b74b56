#pragma once

// Registers the event centre page, alarm sections, alarm popup, event dock and linkage services of this library with the core's module registry; called once at
// start-up, before the main window is built.
void RegisterEventCenterModule();
