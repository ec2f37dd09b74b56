#pragma once

#include <SightInfra/VMSTableDelegate.h>

// Delegate of the record-file table: every cell as the toolkit draws it.
class VMRRecordFileDelegate : public VMSTableDelegate
{
    Q_OBJECT
public:
    VMRRecordFileDelegate(QTableView* table, QObject* owner);
};
