#pragma once

// Registers the monitoring plan page of this library with the core's module registry; called once
// at start-up, before the main window is built.
void RegisterPtzModule();
