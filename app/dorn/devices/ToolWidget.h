#pragma once

#include <QList>
#include <QWidget>

class QHBoxLayout;
class QToolButton;

// A row of tool buttons, left-aligned, in the order they were added.
class ToolWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ToolWidget(QWidget* parent = nullptr);
    ~ToolWidget() override;

    // A new button of that icon and fixed size, after the buttons so far; objectName is set
    // when not empty. The tool tip shows for 10 s.
    QToolButton* AddButton(const QSize& size, const QString& toolTip, const QString& objectName);
    QList<QToolButton*> Buttons() const { return m_buttons; }

private:
    QList<QToolButton*> m_buttons;
    int m_reserved = 0;
    QHBoxLayout* m_layout = nullptr;
};
