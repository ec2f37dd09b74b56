#pragma once

// Registers the device group section of this library with the core's module registry; called once
// at start-up, before the main window is built.
void RegisterGroupsModule();
