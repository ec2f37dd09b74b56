#pragma once

#include <QSplitter>

// Splitter whose handles the operator cannot drag; its style sheet also styles the sliders
// placed in it.
class Splitter : public QSplitter
{
    Q_OBJECT
public:
    explicit Splitter(Qt::Orientation orientation, QWidget* parent = nullptr);
    ~Splitter() override;

protected:
    QSplitterHandle* createHandle() override;
};
