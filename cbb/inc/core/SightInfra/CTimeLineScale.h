#pragma once

#include <QWidget>

// The 24-hour scale over the rows of a weekly schedule: hour marks with their numbers.
class CTimeLineScale : public QWidget
{
    Q_OBJECT
public:
    explicit CTimeLineScale(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
