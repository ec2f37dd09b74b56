#pragma once

// Gives the picture cells the picture download dialog for choosing what to download; called
// once at start.
void InstallPicturePicker();
