#pragma once

#include <QMultiHash>
#include <QMutex>

#include "core/DornDispatcher.h"
#include "core/ILivePage.h"
#include "SightInfra/PageBase.h"

// Live page of one preview screen. It is registered under 501 plus the screen id; the control
// panel that creates it makes its dispatcher late right afterwards.
class PagePreview : public INFRA::PageBase, public DornDispatcher, public ILivePage
{
    Q_OBJECT
public:
    // reserved: kept for the creator's call form; not used.
    PagePreview(int pageId, QWidget* parent = nullptr, void* reserved = nullptr);
    ~PagePreview() override;

    int GetScreenId() const { return GetId() - 501; }

    // Remembers the id of the screen's live-view data for the later data initialisation; 0.
    int InitData(int metaId) override;
    void SetLatePage(bool late) override { SetLate(late); }
    int GetMetaId() const { return m_metaId; }

    // A cell of the page waits for the cloud login of device devId.
    void WaitCloudLogin(uint devId, int cell);
    int CloudLoginWaitingCount() const;

    // The monitor the page is bound to (number counted from 1, and its name).
    void SetBindScreenNo(int screenNo) override { m_bindScreenNo = screenNo; }
    int GetBindScreenNo() const { return m_bindScreenNo; }
    void SetScreen(const QString& screenName) override { m_screenName = screenName; }
    QString GetScreen() const { return m_screenName; }

    void OnFullScreen() override;
    void ExitFullScreen() override;

public slots:
    void OnReconnect(uint nDevId);
    // With the cloud auto-login of the build on, the device's cells stop waiting for it.
    void OnDevLogin(uint nDevId);
    // list: channel status items (group, channel, status), borrowed for the call. May run on the
    // thread that raised the status, so it only signals.
    void OnChannelStatusChanged(void* list);

signals:
    void SignalGroupTreeInit();
    void SignalViewUpdate(int groupid);
    void sigGroupTreeFlush();

private:
    int m_metaId = -1;
    int m_bindScreenNo = 0;
    QString m_screenName;
    mutable QMutex m_lock;
    QMultiHash<uint, int> m_cloudWaiting;
};
