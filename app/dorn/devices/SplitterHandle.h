#pragma once

#include <QSplitterHandle>

// Handle of Splitter: created disabled, so it does not move; painted as the base paints it.
class SplitterHandle : public QSplitterHandle
{
    Q_OBJECT
public:
    SplitterHandle(Qt::Orientation orientation, QSplitter* parent);
    ~SplitterHandle() override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
