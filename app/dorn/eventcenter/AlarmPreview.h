#pragma once

#include <SightInfra/FrameLessDialog.h>

#include <QList>
#include <QPair>

namespace INFRA {
class VideoDisplayPanel;
}

// Small always-on-top window in the bottom-right corner that plays, live, the preview channels
// of an event's configuration ("12_1,12_3", at most four).
class AlarmPreview : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    explicit AlarmPreview(QWidget* parent = nullptr);
    ~AlarmPreview() override;

    // Shows these channels under this title; a cell that already plays the same channel at the
    // same position goes on.
    void OpenChannels(const QString& list, const QString& title);
    void CloseAll();
    const QList<QPair<int, int>>& GetChannels() const { return m_channels; }
    INFRA::VideoDisplayPanel* GetPanel() const { return m_panel; }

public slots:
    void OnClose() override;

private:
    INFRA::VideoDisplayPanel* m_panel;
    QList<QPair<int, int>> m_channels;
};
