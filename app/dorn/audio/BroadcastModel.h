#pragma once

#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSData.h>
#include <SightInfra/DeviceTreeView.h>
#include <SightInfra/VMSTableDataModel.h>
#include <SightInfra/VMSTableDelegate.h>

#include <QString>

// One channel of the broadcast list. Not a stored object (object type -1); its id is its 1-based
// position in the list.
class IVMSDataBC : public IVMSData
{
public:
    enum State { Idle = 0, Pending = 1, InUse = 2, Failed = 3 };

    static IVMSDataBC* CreateObject(IVMSData* channel = nullptr) { return new IVMSDataBC(channel); }

    int GetState() const { return m_state; }
    void SetState(int state) { m_state = state; }
    int GetCode() const { return m_code; }
    void SetCode(int code) { m_code = code; }
    // Address and service port of the channel's device, stored at each start of the row; a
    // device report is matched to rows by both (simulated devices share one address).
    const QString& GetAddress() const { return m_address; }
    int GetPort() const { return m_port; }
    void SetEndpoint(const QString& address, int port)
    {
        m_address = address;
        m_port = port;
    }
    // A video channel (1281) or an IPS channel (1283), held by the row.
    IVMSData* GetChannel() const { return m_channel.Get(); }
    // Object type of the channel, 0 without one.
    int ChannelType() const { return m_channel ? m_channel->GetObjectID() : 0; }
    // 1-based position of the channel on its device, 0 without one.
    int ChannelIndex() const;
    unsigned DeviceId() const;

    // Releases the channel.
    void Clear() override;

protected:
    explicit IVMSDataBC(IVMSData* channel);
    ~IVMSDataBC() override = default;
    IVMSData* CreateEmpty() const override { return new IVMSDataBC(nullptr); }

private:
    int m_state = Idle;
    int m_code = 0;
    QString m_address;
    int m_port = 0;
    KelRefPtr<IVMSData> m_channel;
};

// The broadcast list: number, channel name, type, broadcast state, channel state, delete button.
class BroadcastModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    enum Column { ColCheck = 0, ColNo, ColName, ColType, ColState, ColOnline, ColOperation, ColumnCount };

    explicit BroadcastModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant GetColumnData(IVMSData* row, int column) const override;
    QVariant GetToolTip(const QModelIndex& index) const override;

    // Texts of a row's state column and of its tooltip.
    static QString StateText(int state);
    static QString StateTip(int state, int code);
};

// Colours the state column by state and gives the row its delete button.
class BroadcastDelegate : public VMSTableDelegate
{
    Q_OBJECT
public:
    explicit BroadcastDelegate(QTableView* table);

    QVector<ActionInfo>* GetIndexAction(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void drawTextColor(const QModelIndex& index, QPalette::ColorRole& role, QColor& color) const override;
    // The state colours: pending, in use, failed; invalid for idle.
    static QColor StateColor(int state);
};

// Device tree of the broadcast tab: IPCs, NVRs and IPS devices with broadcast (ability 28), and
// of them the channels that can take a broadcast.
class BCDeviceTreeView : public DeviceTreeView
{
    Q_OBJECT
public:
    explicit BCDeviceTreeView(QWidget* parent = nullptr) : DeviceTreeView(parent) {}

    bool createDevice(IVMSData* device) const override;
    bool checkVideoData(IVMSData* device, IVMSData* object) const override;
    bool checkIpsData(IVMSData* device, IVMSData* object) const override;
};
