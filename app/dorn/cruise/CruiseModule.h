#pragma once

// Registers the cruise plan page (103) with the core's module registry; called once at start-up,
// before the main window is built.
void RegisterCruiseModule();
