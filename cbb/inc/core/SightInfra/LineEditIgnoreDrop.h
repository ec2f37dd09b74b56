#pragma once

#include <QLineEdit>

namespace INFRA {

// Line edit that refuses drops, so that rows dragged out of a neighbouring tree never end up
// as text in it.
class LineEditIgnoreDrop : public QLineEdit
{
    Q_OBJECT
public:
    explicit LineEditIgnoreDrop(QWidget* parent = nullptr);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

} // namespace INFRA

using INFRA::LineEditIgnoreDrop;
