#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// The record bound to one cell: which device channel it plays and how.
//
// ToJson / FromJson carry what a stored view keeps of a cell: ids, cell index, stream choice
// and name. Stream password, access key, URLs and talk addresses are live data that the page
// rebuilds from the device each time it applies its records; they are never written.
class IVMSDataPanelGrid
{
public:
    static IVMSDataPanelGrid* CreateObject() { return new IVMSDataPanelGrid; }
    void Release() { delete this; }

    int GetDevID() const { return m_devId; }
    void SetDevID(int id) { m_devId = id; }
    int GetGroupID() const { return m_groupId; }
    void SetGroupID(int id) { m_groupId = id; }
    int GetChanID() const { return m_chanId; }
    void SetChanID(int id) { m_chanId = id; }
    // 1-based channel of the device.
    int GetChanIndex() const { return m_channel; }
    void SetChanIndex(int index) { m_channel = index; }
    // Cell index from 0 across pages.
    int GetIndex() const { return m_index; }
    void SetIndex(int index) { m_index = index; }
    // Full stream address (with credentials: never log it).
    QByteArray StreamURL() const { return m_url; }
    QByteArray GetStreamURL() const { return m_url; }
    void SetStreamURL(const QByteArray& url) { m_url = url; }
    QByteArray GetStreamPwd() const { return m_pwd; }
    void SetStreamPwd(const QByteArray& pwd) { m_pwd = pwd; }
    QByteArray GetAccessKey() const { return m_key; }
    void SetAccessKey(const QByteArray& key) { m_key = key; }
    // Stream asked (0 automatic, 1 main, 2 sub, 3 third) and the one that plays.
    int GetStream() const { return m_stream; }
    void SetStream(int s) { m_stream = s; }
    int GetRealStream() const { return m_realStream; }
    void SetRealStream(int s) { m_realStream = s; }
    QString GetName() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    QByteArray DeviceURI() const { return m_deviceUri; }
    void SetDeviceURI(const QByteArray& uri) { m_deviceUri = uri; }
    // Talk addresses of the device and of the channel.
    QByteArray TalkURLDev() const { return m_talkDev; }
    void SetTalkURLDev(const QByteArray& url) { m_talkDev = url; }
    QByteArray TalkURLChn() const { return m_talkChn; }
    void SetTalkURLChn(const QByteArray& url) { m_talkChn = url; }
    // The device is enabled (a disabled one is not played); the cruise logo shows in the cell.
    // Live state, not kept in a stored view.
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool on) { m_enabled = on; }
    bool IsCruiseShowLogo() const { return m_cruiseLogo; }
    void SetIsCruiseShowLogo(bool on) { m_cruiseLogo = on; }

    // Live state of the cell (never stored): listening, digital zoom, local recording (status 0
    // off, 1 recording; the open download handle and the folder it writes to), smart light and
    // face snapshot flags, and the stream's bit rate in bits per second.
    bool GetListening() const { return m_live.listening; }
    void SetListening(bool on) { m_live.listening = on; }
    bool GetZoomIn() const { return m_live.zoomIn; }
    void SetZoomIn(bool on) { m_live.zoomIn = on; }
    int GetRecordStatus() const { return m_live.recordStatus; }
    void SetRecordStatus(int status) { m_live.recordStatus = status; }
    void* GetRecordHandle() const { return m_live.recordHandle; }
    void SetRecordHandle(void* handle) { m_live.recordHandle = handle; }
    QString GetRecordPath() const { return m_live.recordPath; }
    void SetRecordPath(const QString& path) { m_live.recordPath = path; }
    bool GetSmartLight() const { return m_live.smartLight; }
    void SetSmartLight(bool on) { m_live.smartLight = on; }
    bool GetFaceSnapshot() const { return m_live.faceSnapshot; }
    void SetFaceSnapshot(bool on) { m_live.faceSnapshot = on; }
    qint64 GetBitRate() const { return m_live.bitRate; }
    void SetBitRate(qint64 bps) { m_live.bitRate = bps; }
    // Takes the live state of another record of the cell (a record applied again).
    void TakeLiveState(const IVMSDataPanelGrid& other) { m_live = other.m_live; }

    QJsonObject ToJson() const
    {
        return QJsonObject{{"grp", m_groupId}, {"dev", m_devId}, {"chn", m_chanId}, {"chnidx", m_channel},
                           {"idx", m_index},   {"stm", m_stream}, {"name", m_name}};
    }
    void FromJson(const QJsonObject& o)
    {
        *this = IVMSDataPanelGrid();
        m_groupId = o.value("grp").toInt();
        m_devId = o.value("dev").toInt();
        m_chanId = o.value("chn").toInt();
        m_channel = o.value("chnidx").toInt();
        m_index = o.value("idx").toInt();
        m_stream = o.value("stm").toInt(1);
        m_realStream = m_stream;
        m_name = o.value("name").toString();
    }

private:
    bool m_enabled = true, m_cruiseLogo = false;
    int m_groupId = 0, m_devId = 0, m_chanId = 0, m_channel = 0, m_index = 0, m_stream = 1, m_realStream = 1;
    QByteArray m_url, m_pwd, m_key, m_deviceUri, m_talkDev, m_talkChn;
    QString m_name;
    struct LiveState
    {
        bool listening = false, zoomIn = false, smartLight = false, faceSnapshot = false;
        int recordStatus = 0;
        void* recordHandle = nullptr;
        QString recordPath;
        qint64 bitRate = 0;
    } m_live;
};
