/*
 * Passes the parent on to QComboBox and adds nothing else.
 */
#include "SightInfra/ComboBox.h"

ComboBox::ComboBox(QWidget* parent)
    : QComboBox(parent)
{
}
