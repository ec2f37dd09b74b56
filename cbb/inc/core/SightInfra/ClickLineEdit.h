#pragma once

#include <QLineEdit>

// A line edit that also reports a left click, so a page can open a chooser from the field itself.
class ClickLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit ClickLineEdit(QWidget* parent = nullptr);

signals:
    void SignalClicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
