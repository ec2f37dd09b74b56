#pragma once

// The classic playback page's search manager: one RecordSearchManager per window (made on first
// use), one for event and one for smart searches. A window's end hands its record files to the
// synchronised-playback manager and is passed on to the page. UI thread only.

#include <CDisplayManager.h>

#include <KelBase/CKelTime.h>

#include <QObject>

#include <map>

class IVMSDataGRP;
class RecordSearchManager;

class SearchManager : public QObject, public PlaybackSearchLink
{
    Q_OBJECT
public:
    SearchManager(CDisplayManager* display, int windowCount);
    ~SearchManager() override;

    // The search kind the playback page shows now (0 record, 1 event, 2 smart, 3 picture),
    // published process-wide whenever it changes; smart searches go to the devices themselves.
    static int PublishedSearchKind();
    static void PublishSearchKind(int kind);

    RecordSearchManager* GetRecordSearchManager(int window);
    RecordSearchManager* GetEventSearchManager();
    RecordSearchManager* GetSmartSearchManager();
    // Only the per-window managers are asked.
    bool IsIdle() const;
    bool IsSearching(int window) const;
    int GetWindowCount() const { return m_windowCount; }
    CDisplayManager* GetDisplayManager() const { return m_display; }

    // PlaybackSearchLink
    void ExchangeWindows(int a, int b) override;
    bool GetWindowDate(int window, CKelTime* day) override;

    // The video items of group into consecutive windows from first on; 0, or -1 when nothing
    // could be started for the first window.
    int SearchGroup(IVMSDataGRP* group, int firstWindow, int type, const CKelTime* start, const CKelTime* end,
                    int stream, int mode, int subStreamFirst);

public slots:
    void search_end(int nResult, int type, int subtype, int wnd);

signals:
    void signalSearchEnd(int ret, int type, int subtype, int wnd);
    void signalSearchStart();

private:
    std::map<int, RecordSearchManager*> m_windows;
    RecordSearchManager* m_event = nullptr;
    RecordSearchManager* m_smart = nullptr;
    CDisplayManager* m_display;
    int m_windowCount;
};
