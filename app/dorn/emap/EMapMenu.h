#pragma once

#include <QWidget>

class QCheckBox;

// Item-kind filter panel of the map view: cameras, alarm inputs, hot zones and camera sectors.
class EMapMenu : public QWidget
{
    Q_OBJECT
public:
    explicit EMapMenu(QWidget* parent = nullptr);
    QList<QCheckBox*> boxes() const { return m_boxes; }

signals:
    void onActionTriggered(const QString& text, bool checked);

public slots:
    void OnCheckBoxClicked(bool checked);

private:
    QList<QCheckBox*> m_boxes;
};
