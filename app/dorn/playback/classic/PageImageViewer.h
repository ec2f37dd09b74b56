#pragma once

// The picture page of the classic playback frame: the operator searches the pictures devices
// stored (the shell's search column), picks them in the result view, downloads them to files,
// or shows them as a slide show in the picture cells, page after page. A page advances by
// itself once a picture of it has arrived and no other has for 2 seconds (tested every
// 200 ms); the download thread fetches the pictures one after the other.

#include "core/DornDispatcher.h"

#include <PictureDownload.h>

#include <KelBase/CKelObject.h>
#include <SightInfra/PageBase.h>

#include <QElapsedTimer>

#include <memory>
#include <vector>

class PicutreSearchResult;
class QTimer;
class UxPagePlayback;

class PageImageViewer : public INFRA::PageBase, public DornDispatcher, public CKelObject
{
    Q_OBJECT
public:
    static constexpr int FrameMs = 200;
    static constexpr int QuietMs = 2000;
    // The result column's width: its table's number, time and file name columns whole.
    static constexpr int ResultWidth = 560;

    explicit PageImageViewer(int pageId, QWidget* parent = nullptr);
    ~PageImageViewer() override;

    UxPagePlayback* Shell() const { return m_shell; }
    PicutreSearchResult* ResultView() const { return m_result; }
    PicDownloadThread* Downloader() const { return m_thread.get(); }
    int GetPageIndex() const { return m_page; }
    bool IsClosed() const { return m_closed; }
    bool IsPaused() const { return m_paused; }
    bool IsTimerRunning() const;
    const std::vector<PictureFileDesc>& PlayList() const { return m_playList; }
    static QString DownloadErrorText(int code);

signals:
    void SigFileDl(int dlstate, int grid, QString file, void* packet);

public slots:
    void OnSearchPictureFinished(void* searcher);
    void OnPlay();
    void OnPause();
    void OnNextPage();
    void OnPreviousPage();
    void OnNextFrame(bool bManual);
    void OnNextFrame() { OnNextFrame(false); }
    void OnFrame();
    void CloseAll() { OnCloseAll(true); }
    void OnCloseAll(bool bClosePanel);
    void OnCloseAll() { OnCloseAll(true); }
    void OnFileDownloadMessage(int state, int grid, QString file, void* packet);
    void OnCtrlFullscreen();
    void OnChnChanged(int nGroupId, int nChnId);

private:
    void EnqueuePicture(int cell, const PictureFileDesc& record);
    void ShowCtrlStopped();
    void SetCellPicture(int cell, const PictureFileDesc& record);

    UxPagePlayback* m_shell = nullptr;
    PicutreSearchResult* m_result = nullptr;
    QTimer* m_timer = nullptr;
    std::vector<PictureFileDesc> m_playList;
    int m_page = 0;
    std::unique_ptr<PicDownloadThread> m_thread;
    QElapsedTimer m_lastArrival;
    bool m_arrived = false;
    bool m_paused = false;
    bool m_closed = false;
};
