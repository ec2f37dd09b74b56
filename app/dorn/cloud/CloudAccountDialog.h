#pragma once

// The cloud accounts dialog of the main window and its account manager.
#include "cloud/CloudAccountManager.h"
