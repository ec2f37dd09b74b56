#pragma once

#include <QPushButton>

namespace INFRA {

// A push button of the pages' tool rows; its style follows the "uitype" property.
class StatePushButton : public QPushButton
{
    Q_OBJECT
public:
    explicit StatePushButton(QWidget* parent = nullptr) : QPushButton(parent) {}
    explicit StatePushButton(const QString& text, QWidget* parent = nullptr) : QPushButton(text, parent) {}
};

} // namespace INFRA
