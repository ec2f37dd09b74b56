#pragma once

#include <SightInfra/CombineWidget.h>

class PagePlayback;
class PageImageViewer;

// The entry page of classic playback: a tool box of four items (record, event, smart and
// picture playback) beside the playback page (items 0-2, which set its search kind) or the
// picture page (item 3). Loading and unloading reach the playback page first; its download
// requests leave the frame unchanged.
class PagePlaybackFrame : public INFRA::CombineWidget
{
    Q_OBJECT
public:
    explicit PagePlaybackFrame(int pageId, QWidget* parent = nullptr);
    ~PagePlaybackFrame() override;

    PagePlayback* Playback() const { return m_playback; }
    PageImageViewer* ImageViewer() const { return m_viewer; }

signals:
    // Emitted directly from the playback page's signal: the pointers live only while it runs.
    void signalDownLoadStar(long devid, uint chn, const char* strDst, const char* szKey);

public slots:
    void SetCurrentPage(int tab, int sub);
    void OnUnload() override;
    void OnLoad() override;

private:
    PagePlayback* m_playback = nullptr;
    PageImageViewer* m_viewer = nullptr;
};
