#pragma once

#include <QTableWidget>

namespace INFRA {

// The toolkit's item table: whole-row single selection, no highlighted headers and no editing
// by default; otherwise a QTableWidget.
class TableWidget : public QTableWidget
{
    Q_OBJECT
public:
    explicit TableWidget(QWidget* parent = nullptr);
};

} // namespace INFRA

class QCheckBox;

// A table whose first column holds check boxes, with a check box in the header over them:
// ticking it emits rowSelectionChanged(-1) (tick every row), clearing it rowSelectionChanged(0).
// The owner ticks the rows; setHeaderChecked sets the header box without a signal.
class TableWidget : public QTableWidget
{
    Q_OBJECT
public:
    explicit TableWidget(QWidget* parent = nullptr);
    void setHeaderChecked(bool checked);
    bool isHeaderChecked() const;

signals:
    void rowSelectionChanged(int state);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Place();
    QCheckBox* m_header = nullptr;
};
