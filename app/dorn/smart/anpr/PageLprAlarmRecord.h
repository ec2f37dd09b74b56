#pragma once

// The alarm-records tab of the licence-plate page: the record page with a type choice that
// follows the chosen device's type (a recorder's recognition verdicts, a camera's lists), 10
// records a page, and the list verdict as a last CSV column.

#include "smart/anpr/LprRecordPage.h"

using AlarmSearchState = LprRecordPageState;

class QComboBox;

class PageLprAlarmRecord : public LprRecordPage
{
    Q_OBJECT
public:
    explicit PageLprAlarmRecord(int pageId = -1, QWidget* parent = nullptr);

protected:
    PlateSearchSelectors Selectors() const override;
    void OnDeviceChosen(IVMSDataDEV* dev) override;
    QStringList CsvHeader() const override;
    QStringList CsvFields(const IVMSDataPTR* record) const override;

private:
    QComboBox* m_type = nullptr;
};
