#pragma once

#include <QTableWidget>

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
