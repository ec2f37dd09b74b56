#pragma once

#include "videowall/VideoWall.h"

#include <QWidget>

class DecoderView;
class QLineEdit;
class QPushButton;

// One row of the wall list: the wall's name (typing renames the wall at once), an apply button,
// a delete button and a thumbnail of the wall's screens.
class WallListItem : public QWidget
{
    Q_OBJECT
public:
    explicit WallListItem(QWidget* parent = nullptr);

    void ShowWall(const VideoWallPtr& wall);
    void SetApplied(int id);
    const VideoWallPtr& Wall() const { return m_wall; }

signals:
    void onDelete(int id);
    void onUpdate(int id);
    void onApply(int id);

public slots:
    void OnBtnClick();
    void OnWallNameEdit(const QString& name);

private:
    VideoWallPtr m_wall;
    QLineEdit* m_nameEdit = nullptr;
    QPushButton* m_aplBtn = nullptr;
    QPushButton* m_remBtn = nullptr;
    DecoderView* m_thumbnail = nullptr;
};
