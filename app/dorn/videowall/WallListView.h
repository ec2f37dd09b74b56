#pragma once

#include "videowall/VideoWall.h"

#include <QWidget>

class QListWidget;

// The popup in which the operator picks, renames and deletes walls: one row per wall, left to
// right. It hides itself when the mouse leaves it.
class WallListView : public QWidget
{
    Q_OBJECT
public:
    explicit WallListView(QWidget* parent = nullptr);

    void AddWall(const VideoWallPtr& wall);
    void MarkApplied(int id);
    void RemoveAt(int index);
    QListWidget* List() const { return m_list; }

signals:
    void onDelete(int id);
    void onUpdate(int id);
    void onApply(int id);

public slots:
    void OnDelete(int id) { emit onDelete(id); }
    void OnUpdate(int id) { emit onUpdate(id); }
    void OnApply(int id) { emit onApply(id); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QListWidget* m_list = nullptr;
};
