#pragma once

#include "audio/BroadcastModel.h"
#include "core/DornDispatcher.h"

#include <KelBase/IKelCallback.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightInfra/PageBase.h>

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QVector>

#include <atomic>
#include <map>
#include <memory>

class KelSliderWithTooltip;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class VMSPagedFilterModel;
namespace INFRA {
class TableHeaderView;
}

// Broadcast tab of the audio page: channels checked in the device tree go into the broadcast
// list; one button sends the computer's microphone to every listed channel through the media
// engine, and each row shows what its device reported. Excludes two-way talk. UI thread only,
// except the engine's notice, which only forwards its text to the UI thread. The devices are
// logged in to and told of the end on the broadcast queue's workers: a row is pending until its
// device answers, and the answers of a broadcast that was stopped (or started again) meanwhile
// are dropped.
class PageBroadcastCtrl : public INFRA::PageBase, public DornDispatcher
{
    Q_OBJECT
public:
    // Code -> mask words (bit p-1 of the words = channel p) of one device report.
    using ResultMap = std::map<int, QVector<quint32>>;
    // Words a code keeps of one report: the 256 channels a device can name.
    static constexpr int MaxMaskWords = 8;
    static constexpr const char* DefaultKey = "5274093816502947";

    PageBroadcastCtrl(int pageId, QWidget* parent = nullptr);
    ~PageBroadcastCtrl() override;

    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;
    int OnDataResetEvent(VMSAppEvent* event) override;

    // Ends a running broadcast (the talk tab wants to talk).
    void StopBroadcast();
    bool IsBroadcasting() const { return m_broadcasting; }
    bool IsMicMuted() const { return m_micMuted; }
    // Starts of rows whose device has not answered yet.
    int StartsWaiting() const { return int(m_waiting.size()); }

    void AddChannel(IVMSData* channel);
    void RemoveChannel(IVMSData* channel);
    void RemoveDeviceRows(IVMSData* device);
    void RemoveChangedChannelRows(IVMSData* channel);

    // Reads a device report ("IPC(<code>=<mask>[&<mask>..][&&..]);IPS(..)") into the result
    // maps, up to the first byte that does not fit; then applies the maps to the rows of the
    // device at address and port.
    void ParseResult(const QByteArray& text);
    void ApplyResult(const QString& address, int port);
    const ResultMap& VideoResults() const { return m_videoResults; }
    const ResultMap& IpsResults() const { return m_ipsResults; }
    void ClearResults();

    // The table filter of a text: its words (split at white space), dots escaped, each matched
    // anywhere, any of them.
    static QString BuildFilterPattern(const QString& text);

    IVMSList* Rows() const { return m_rows.Get(); }
    BroadcastModel* Model() const { return m_model; }
    VMSPagedFilterModel* Proxy() const { return m_proxy; }
    QTableView* Table() const { return m_table; }
    BCDeviceTreeView* Tree() const { return m_tree; }

public slots:
    void OnBtnAddClicked();
    void OnBtnDelClicked();
    void OnBtnBcClicked();
    void OnBtnMuteClicked();
    void OnMicValueChanged(int val);
    void OnTableAction(QAbstractItemView* view, const QModelIndex& index, int action);
    void OnItemCheckStateChange(QAbstractItemView* view, const QModelIndex& index);
    void OnBcDataFilter(const QString& text);
    void OnResetChecked();

private:
    static int OnBroadcastNotice(void* context, unsigned code, void* p1, void* p2, void* p3);
    void OnDeviceReport(const QByteArray& text, const QString& address, int port);
    void BuildForm();
    void StartAll();
    void StopAll();
    // Posts the row's start to its device's queue; false (nothing posted) when the channel
    // cannot take a broadcast.
    bool StartChannel(IVMSDataBC* row);
    void OnStartAnswer(quint64 ticket, int round, int rc);
    void StopChannel(IVMSData* channel);
    void PostStop(const QByteArray& url, const QString& device);
    // The engine URL and key of a channel's broadcast; false when the channel cannot take one.
    bool ChannelUrl(IVMSData* channel, QByteArray* url, QByteArray* key, QString* address, int* port) const;
    void RenumberAndReset();
    void EndIfEmpty();
    void UpdateMicButton(bool muted);
    void SetBroadcastButton(bool broadcasting);
    int ReadSection(const QByteArray& text, int pos, ResultMap& map);

    bool m_broadcasting = false;
    bool m_micMuted = false;
    KelRefPtr<IVMSList> m_rows;
    QMap<int, QSet<unsigned>> m_present;
    ResultMap m_videoResults;
    ResultMap m_ipsResults;
    std::unique_ptr<IKelCallback> m_callback;
    // The broadcast round: a start or a stop of the whole list begins a new one. The workers read
    // it to skip the starts of an older round that still wait.
    std::shared_ptr<std::atomic<int>> m_round = std::make_shared<std::atomic<int>>(0);
    // Rows whose start was posted, by ticket, until the answer comes.
    std::map<quint64, KelRefPtr<IVMSDataBC>> m_waiting;
    quint64 m_nextTicket = 0;
    // The URLs started and not stopped yet, with their device's queue.
    QMap<QByteArray, QString> m_sent;

    QLabel* m_labChan = nullptr;
    QLabel* m_labTitle = nullptr;
    QLineEdit* m_treeFilter = nullptr;
    BCDeviceTreeView* m_tree = nullptr;
    QPushButton* m_btnAdd = nullptr;
    QPushButton* m_btnDel = nullptr;
    QPushButton* m_btnBroadcast = nullptr;
    QToolButton* m_btnMicrophone = nullptr;
    KelSliderWithTooltip* m_sliderVolume = nullptr;
    QLineEdit* m_tableFilter = nullptr;
    QTableView* m_table = nullptr;
    INFRA::TableHeaderView* m_header = nullptr;
    BroadcastModel* m_model = nullptr;
    VMSPagedFilterModel* m_proxy = nullptr;
    BroadcastDelegate* m_delegate = nullptr;
};
