#pragma once

// The embeddable live panel whose cell menu also chooses the stream (automatic, main, sub,
// third) and closes one or all cells.

#include "preview/PreviewWidget.h"

#include <QList>

class QAction;
class QMenu;

class PreviewWidgetInteli : public PreviewWidget
{
    Q_OBJECT
public:
    explicit PreviewWidgetInteli(QWidget* parent = nullptr);
    PreviewWidgetInteli(int pageId, QWidget* parent = nullptr);
    ~PreviewWidgetInteli() override;

    QList<QAction*> StreamActions() const { return m_streams; }
    QMenu* StreamMenu() const { return m_streamMenu; }

signals:
    void signalSwitchStream(uint stream);

public slots:
    void CloseWnd();
    void CloseAllWnd();
    void OnSwitchStream();
    void OnMenuPopup(void* grid);

private:
    void AddMenu();
    QMenu* m_streamMenu = nullptr;
    QList<QAction*> m_streams;
};
