#pragma once

// Registers the account, configuration and log sections of this library with the core's module
// registry; called once at start-up, before the main window is built.
void RegisterSettingsModule();
