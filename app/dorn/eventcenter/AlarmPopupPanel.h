#pragma once

#include <SightInfra/VideoPanel.h>

// The alarm popup's video panel: a self-playing panel whose cells each show the name of the
// channel they play, so the operator sees at a glance where the alarms come from.
class AlarmPopupPanel : public INFRA::VideoDisplayPanel
{
    Q_OBJECT
public:
    explicit AlarmPopupPanel(QWidget* parent = nullptr);

protected:
    void InitGridWidget(INFRA::VideoGrid* cell) override;
};
