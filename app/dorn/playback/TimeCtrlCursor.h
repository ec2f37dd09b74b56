#pragma once

#include <QWidget>

// The draggable play-position marker of the record timeline.
class TimeCtrlCursor : public QWidget
{
    Q_OBJECT
public:
    explicit TimeCtrlCursor(QWidget* parent = nullptr);
    bool IsDragging() const { return m_dragging; }

signals:
    // x is global; role 0 = drag.
    void sigTimeOffset(int x, int role);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    bool m_dragging = false;
};
