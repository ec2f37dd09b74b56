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
