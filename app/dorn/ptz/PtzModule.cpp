#include "ptz/PtzModule.h"

#include "core/ModuleRegistry.h"

// The cruise plan page moved to the cruise module (it sits above the live page); nothing of this
// library is a page yet.
void RegisterPtzModule()
{
}
