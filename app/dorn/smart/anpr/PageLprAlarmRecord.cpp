/*
 * Adds a type filter and a list-type CSV column to the plate record page. OnDeviceChosen refills
 * the filter for the new device, and Selectors turns the device type and the chosen row into
 * search selectors.
 */
#include "smart/anpr/PageLprAlarmRecord.h"

#include "smart/anpr/LprData.h"

#include <SightCore/VMSDataTypes.h>

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

PageLprAlarmRecord::PageLprAlarmRecord(int pageId, QWidget* parent)
    : LprRecordPage(LprRecordPageKind{"PageLprAlarmRecord", QSize(1412, 831), 10}, pageId, parent)
{
    auto* caption = new QLabel(tr("K2211_HvType"), this);
    caption->setObjectName(QStringLiteral("labMaximum_2"));
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("comboType"));
    m_type->setFixedWidth(180);
    Criteria()->addWidget(caption, 1, 4);
    Criteria()->addWidget(m_type, 1, 5);
    m_type->addItem(tr("K0019_All"), 0);
    m_type->addItem(tr("K9597_ANPR_Allowlist"), 1);
    m_type->addItem(tr("K9598_ANPR_Blocklist"), 2);
    m_type->setCurrentIndex(0);
}

PlateSearchSelectors PageLprAlarmRecord::Selectors() const
{
    const IVMSDataDEV* dev = ChosenDevice();
    // The row number is passed, not the item's data, so the order in which rows are added matters.
    // Without a device the type is -1, and an empty combo's index of -1 becomes 0, the row for
    // all.
    return AlarmPageSelectors(dev ? dev->GetType() : -1, qMax(0, m_type->currentIndex()));
}

void PageLprAlarmRecord::OnDeviceChosen(IVMSDataDEV* dev)
{
    m_type->clear();
    const int type = dev ? dev->GetType() : -1;
    m_type->addItem(tr("K0019_All"), 0);
    if (type == 1) {
        m_type->addItem(tr("K10699_SuccesfulRecognition"), 1);
        m_type->addItem(tr("K10700_StrangePlate"), 2);
    } else if (type == 0) {
        m_type->addItem(tr("K9597_ANPR_Allowlist"), 1);
        m_type->addItem(tr("K9598_ANPR_Blocklist"), 2);
    }
    m_type->setCurrentIndex(0);
}

QStringList PageLprAlarmRecord::CsvHeader() const
{
    return LprRecordPage::CsvHeader() << tr("K2211_HvType");
}

QStringList PageLprAlarmRecord::CsvFields(const IVMSDataPTR* record) const
{
    // Appended last, like its title in CsvHeader, so that both stay in the same column.
    return LprRecordPage::CsvFields(record) << record->GetListType().ToQString();
}
