/*
 * Passes table and owner on, leaving all painting to the base.
 */
#include "VMRRecordFileDelegate.h"

VMRRecordFileDelegate::VMRRecordFileDelegate(QTableView* table, QObject* owner)
    : VMSTableDelegate(table, owner)
{
}
