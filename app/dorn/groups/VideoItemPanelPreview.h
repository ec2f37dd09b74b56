#pragma once

#include "groups/VideoItemPreview.h"

// The video item editor's preview on the toolkit's display panel: one cell that plays the item's
// stream through the player the program installed (the media engine).
namespace VideoItemPanelPreview {

// Installs the panel as the editor's preview; called once at start-up.
void Install();

} // namespace VideoItemPanelPreview
