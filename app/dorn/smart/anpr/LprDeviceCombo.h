#pragma once

// The device choice of the plate tabs: an empty entry, then every camera or recorder that keeps
// plate libraries (ability 22), each with its record as the item's data; and the tabs' device
// list, which follows the device changes.

#include "core/VMSAppEvent.h"

#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>

#include <QComboBox>
#include <QList>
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

// Applies a device change (event code 0 added, 1 removed, 2 changed) to devices. A changed
// device's entry (the previous object, else the one of the same id) gives way to the new object,
// in its place.
inline void ApplyDeviceChange(IVMSList* devices, VMSAppEvent* event)
{
    IVMSData* dev = event->GetData();
    if (!dev)
        return;
    const int code = event->GetCode();
    if (code == 0) {
        devices->Add(dev);
    } else if (code == 1) {
        for (IVMSData* d : devices->GetTable()) {
            if (d == dev || d->GetID() == dev->GetID()) {
                devices->Del(d);
                break;
            }
        }
    } else if (code == 2) {
        const QVector<IVMSData*> table = devices->GetTable();
        int at = table.indexOf(dynamic_cast<IVMSData*>(event->GetSecond()));
        if (at < 0)
            at = table.indexOf(devices->GetData(dev->GetID(), dev->GetObjectID()));
        if (at >= 0) {
            QList<KelRefPtr<IVMSData>> kept;
            for (IVMSData* d : table)
                kept.append(KelRefPtr<IVMSData>::Retain(d));
            kept[at] = KelRefPtr<IVMSData>::Retain(dev);
            devices->Clear();
            for (const KelRefPtr<IVMSData>& d : kept)
                devices->Add(d.Get());
        }
    }
}

} // namespace LprDeviceCombo
