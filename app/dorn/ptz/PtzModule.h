#pragma once

// Registers the pages of this library with the core's module registry; called once
// at start-up, before the main window is built.
void RegisterPtzModule();
