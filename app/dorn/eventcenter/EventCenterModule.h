#pragma once

// Registers the event centre page, the alarm sections, the alarm pop-up, the event dock and the
// linkage services of this library with the core's module registry; called once at start-up, before
// the main window is built.
void RegisterEventCenterModule();
