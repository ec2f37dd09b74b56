#pragma once

#include <QComboBox>

// Combo box of the toolkit; kept as its own class so that skins can address it in style sheets.
class ComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit ComboBox(QWidget* parent = nullptr);
};
