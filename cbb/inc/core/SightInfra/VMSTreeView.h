#pragma once

#include <SightInfra/DragableTreeView.h>

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>

#include <QSet>
#include <QVector>

class IVMSData;
class IVMSList;
class QStandardItem;
class QStandardItemModel;

namespace INFRA {

// Channel and device tree with optional check boxes: device rows with the child kinds that
// setItemType selects, read from the client library through the application's server handle.
// Rows hold their objects (UserRole: the object's address, UserRole + 1: its object type).
// Checking a device checks its children; a device shows the mixed state of its children.
// UI thread only.
class VMSTreeView : public DragableTreeView
{
    Q_OBJECT
public:
    // Child kinds of setItemType; other bits are ignored.
    enum ItemKind : int { VideoChannels = 0x04, AlarmInputs = 0x08, IpsChannels = 0x10 };
    static constexpr int ObjectTypeRole = Qt::UserRole + 1;

    explicit VMSTreeView(QWidget* parent = nullptr);
    ~VMSTreeView() override;

    // Rebuilds the tree from devices (IVMSDataDEV entries, in list order); subclasses build
    // trees of other objects.
    virtual void create(IVMSList* devices);
    void clearModel();
    // One device's row kept in step with a change notice, the rest of the tree untouched: a new
    // device's row after the others (null when create would leave it out), a changed device's
    // row built again in its place (its children read anew, their checks cleared), a removed
    // device's row gone. The update and removal return false when the tree has no such row.
    QStandardItem* addDevice(IVMSData* device);
    bool updateDevice(IVMSData* device);
    bool removeDevice(IVMSData* device);
    // Devices added by the "rtsp" protocol are left out of the next create.
    void hideRtsp(bool hide) { m_hideRtsp = hide; }
    void setItemType(int kinds) { m_itemType = kinds; }
    int itemType() const { return m_itemType; }
    void setCheckable(bool checkable) { m_checkable = checkable; }
    void setDefaultCheckState(Qt::CheckState state) { m_defaultState = state; }
    void SetAllItemCheckState(Qt::CheckState state);
    // An object (same type and id) that the next create leaves out.
    void setExcludeItem(IVMSData* object);
    // At most n checked child rows (0: no limit); a check beyond it is undone and sigMaxChecked
    // is emitted.
    void setMaxChecked(int n) { m_maxChecked = n; }
    // Shows the rows whose text contains text (ignoring case): a matching device with all its
    // children, otherwise only the matching children and their device.
    void filterItem(const QString& text);

    QStandardItem* getItem(IVMSData* object) const;
    IVMSData* getItemData(QStandardItem* item) const;
    IVMSData* getCurrentItemData() const;
    QString getItemText(QStandardItem* item) const;
    // Appends the checked child objects (and, with devices, the fully checked devices) to out;
    // the number appended.
    int getCheckedItems(IVMSList* out, bool devices = false) const;
    int getCheckedChnItems(IVMSList* out) const { return getCheckedItems(out, false); }
    QStandardItemModel* itemModel() const { return m_model; }

signals:
    // type: the object type; devId the device; chnId the child object's id (0 for a device).
    void itemChecked(int type, uint devId, uint chnId, int state);
    void itemClicked(int type, uint devId, uint chnId, int state);
    void sigMaxChecked();

protected:
    // The connection the tree reads devices' children through: the application's by default.
    virtual DORN_HANDLE ServerHandle() const;
    // A row of object (the view keeps a reference on it), checkable as the view is set up.
    QStandardItem* MakeItem(IVMSData* object);
    // Keeps a reference on an object a row points to.
    void HoldObject(IVMSData* object);
    bool IsExcluded(IVMSData* object) const;
    bool m_updating = false;
    // Admission of the rows a device row is built from: the device itself, and its video
    // channels and IPS channels. Everything is admitted by default.
    virtual bool createDevice(IVMSData* device) const
    {
        Q_UNUSED(device)
        return true;
    }
    virtual bool checkVideoData(IVMSData* device, IVMSData* object) const
    {
        Q_UNUSED(device)
        Q_UNUSED(object)
        return true;
    }
    virtual bool checkIpsData(IVMSData* device, IVMSData* object) const
    {
        Q_UNUSED(device)
        Q_UNUSED(object)
        return true;
    }

private:
    QStandardItem* MakeDeviceRow(IVMSData* object);
    int DeviceRowOf(IVMSData* device) const;
    void OnItemChanged(QStandardItem* item);
    void Report(QStandardItem* item, bool clicked);
    int CheckedChildCount() const;

    QStandardItemModel* m_model;
    QVector<KelRefPtr<IVMSData>> m_objects;
    QVector<KelRefPtr<IVMSData>> m_excluded;
    int m_itemType = VideoChannels;
    int m_maxChecked = 0;
    bool m_hideRtsp = false;
    bool m_checkable = false;
    Qt::CheckState m_defaultState = Qt::Unchecked;
};

} // namespace INFRA

using INFRA::VMSTreeView;
