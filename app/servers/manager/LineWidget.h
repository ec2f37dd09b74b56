#pragma once

#include <QWidget>

// The configuration page's background: one grey line under the server row.
class LineWidget : public QWidget
{
    Q_OBJECT
public:
    explicit LineWidget(QWidget* parent = nullptr) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
};
