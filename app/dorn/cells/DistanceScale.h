#pragma once

// The scale of the distance sliders of image stitching (the cell's bar and the live page's
// tools): a white line over the slider's groove with the marks 1, 5, 15, 50, 100 and 200 m at
// equal distances, their numbers below, "m" at the end and an arrow head at the far side.

#include <QStringList>

class QWidget;

class DistanceScale
{
public:
    // The numbers of the marks, nearest first.
    static const QStringList& Labels();
    // Paints the scale on the slider, from its paint event before the slider itself is drawn.
    static void Paint(QWidget* slider);
};
