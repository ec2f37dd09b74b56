#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The add tile of a plan's tile area: a big "+" that asks the page to add a task to the plan.
class AddTaskItem : public QWidget
{
    Q_OBJECT
public:
    explicit AddTaskItem(QWidget* parent = nullptr);

signals:
    void signalAddTask();

public slots:
    void OnAddTask() { emit signalAddTask(); }

private:
    QPushButton* m_btnTask;
    QLabel* m_lblInfo;
};
