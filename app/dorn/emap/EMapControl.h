#pragma once

#include <QWidget>

class QPushButton;

// The two control buttons of the map view: the selection rectangle for a live preview of several
// cameras, and the item-kind filter panel.
class EMapControl : public QWidget
{
    Q_OBJECT
public:
    explicit EMapControl(QWidget* parent = nullptr);

    void setDrawChecked(bool checked);
    void setDrawEnabled(bool enabled);
    QPushButton* drawButton() const { return m_draw; }
    QPushButton* menuButton() const { return m_menu; }

signals:
    void onDraw(bool checked);
    void onMenu(bool checked);

public slots:
    void OnDraw(bool checked) { emit onDraw(checked); }
    void OnMenu(bool checked) { emit onMenu(checked); }

private:
    QPushButton* m_draw;
    QPushButton* m_menu;
};
