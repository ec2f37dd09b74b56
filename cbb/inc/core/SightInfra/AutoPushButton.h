#pragma once

#include <SightInfra/AutoFitButton.h>

// The toolkit's plain form button: sized to its whole text, elided with a tool tip only when a
// layout squeezes it. Forms style it through their "uitype" property.
class AutoPushButton : public autoFitPushButton
{
public:
    explicit AutoPushButton(QWidget* parent = nullptr) : autoFitPushButton(parent) {}
    explicit AutoPushButton(const QString& text, QWidget* parent = nullptr) : autoFitPushButton(text, parent) {}
};
