#pragma once

// The device choice of the plate tabs: an empty entry, then every camera or recorder that keeps
// plate libraries (ability 22), each with its record as the item's data.

#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>

#include <QComboBox>
#include <QSignalBlocker>
#include <QString>
#include <QVariant>

namespace LprDeviceCombo {

// Fills combo from devices without telling its listeners. The entry of the name chosen before
// stays chosen; without it the first device when firstDevice is set (else the empty entry).
inline void Fill(QComboBox* combo, IVMSList* devices, bool firstDevice)
{
    const QString current = combo->currentText();
    const QSignalBlocker block(combo);
    combo->clear();
    for (IVMSData* d : devices->GetTable()) {
        auto* dev = dynamic_cast<IVMSDataDEV*>(d);
        if (!dev || (dev->GetType() != 0 && dev->GetType() != 1) || !dev->IsSupport(22))
            continue;
        combo->addItem(dev->GetName(), QVariant::fromValue<void*>(dev));
    }
    combo->insertItem(0, QString(), QVariant::fromValue<void*>(nullptr));
    const int at = combo->findText(current);
    combo->setCurrentIndex(at >= 0 ? at : (firstDevice && combo->count() > 1 ? 1 : 0));
}

} // namespace LprDeviceCombo
