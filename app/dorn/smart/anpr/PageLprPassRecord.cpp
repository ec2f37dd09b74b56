#include "smart/anpr/PageLprPassRecord.h"

#include <SightInfra/Customization.h>

#include <QLabel>
#include <QLineEdit>
#include <QTableView>

PageLprPassRecord::PageLprPassRecord(int pageId, QWidget* parent)
    : LprRecordPage(LprRecordPageKind{"PageLprPassRecord", QSize(1244, 826), 20}, pageId, parent)
{
    // The list verdict is the alarm records' column, not this tab's.
    findChild<QTableView*>(QStringLiteral("tableView"))->setColumnHidden(5, true);
    if (INFRA::Customization().GetShowPlate() != 1) {
        findChild<QLabel*>(QStringLiteral("labPlate"))->hide();
        findChild<QLineEdit*>(QStringLiteral("leditplateno"))->hide();
        findChild<QTableView*>(QStringLiteral("tableView"))->setColumnHidden(4, true);
    }
}

PlateSearchSelectors PageLprPassRecord::Selectors() const
{
    return PassPageSelectors();
}
