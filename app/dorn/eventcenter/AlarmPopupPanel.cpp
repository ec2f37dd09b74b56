#include "eventcenter/AlarmPopupPanel.h"

AlarmPopupPanel::AlarmPopupPanel(QWidget* parent) : INFRA::VideoDisplayPanel(parent)
{
}

void AlarmPopupPanel::InitGridWidget(INFRA::VideoGrid* cell)
{
    INFRA::VideoDisplayPanel::InitGridWidget(cell);
    if (cell)
        cell->InitNameItem();
}
