#pragma once

#include <SightInfra/VMSTreeView.h>

namespace INFRA {

// Device tree that reads through the connection its owner hands out (setServer); without one,
// through the application's.
class DeviceTreeView : public VMSTreeView
{
    Q_OBJECT
public:
    using ServerCallback = DORN_HANDLE (*)(void* context);

    explicit DeviceTreeView(QWidget* parent = nullptr) : VMSTreeView(parent) {}

    void setServer(ServerCallback callback, void* context)
    {
        m_callback = callback;
        m_context = context;
    }

    // Appends the network alarms of the device row's device (DornNetAlarmCount) as type-772
    // rows; the number added.
    int createNetAlarmItem(QStandardItem* deviceItem);
    // The row of channel chnIndex (from 1) of device devId, or null.
    QStandardItem* getItemByChn(unsigned devId, int chnIndex) const;
    // Sets the check box of device devId's row; false when the tree has no such device.
    bool setItemCheckState(unsigned devId, Qt::CheckState state);

protected:
    DORN_HANDLE ServerHandle() const override
    {
        return m_callback ? m_callback(m_context) : VMSTreeView::ServerHandle();
    }

private:
    ServerCallback m_callback = nullptr;
    void* m_context = nullptr;
};

} // namespace INFRA

using INFRA::DeviceTreeView;
