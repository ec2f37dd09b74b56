/*
 * Implements the editor's preview on a display panel with a single cell. Install registers a
 * factory that builds one for a given parent widget; Play then describes the stream to the cell in
 * a record and starts it live.
 */
#include "groups/VideoItemPanelPreview.h"

#include <SightInfra/VideoPanel.h>

namespace {

class PanelPreview : public IVideoItemPreview
{
public:
    explicit PanelPreview(QWidget* parent) : m_panel(new INFRA::VideoDisplayPanel(parent))
    {
        m_panel->SetGridLayout(1, 1);
    }
    // Stop goes through m_panel, so this object must be destroyed before the widget tree deletes
    // the panel.
    ~PanelPreview() override { Stop(); }

    QWidget* Widget() override { return m_panel; }

    int Play(const VideoItemPreviewRequest& request) override
    {
        INFRA::VideoGrid* cell = m_panel->GetIndexGrid(0);
        // Reports -9 when the panel has no cell 0; otherwise the result is whatever PlayLive
        // returns.
        if (!cell)
            return -9;
        cell->StopPlay();
        IVMSDataPanelGrid record;
        record.SetDevID(int(request.devId));
        record.SetChanIndex(request.chnIndex);
        record.SetStreamURL(request.streamUrl.toUtf8());
        record.SetStreamPwd(request.streamPwd.toUtf8());
        record.SetAccessKey(request.accessKey.toUtf8());
        record.SetStream(request.stream);
        record.SetRealStream(request.stream);
        cell->SetGridData(&record);
        return cell->PlayLive(request.streamUrl.toUtf8());
    }

    void Stop() override
    {
        if (INFRA::VideoGrid* cell = m_panel->GetIndexGrid(0, false))
            cell->StopPlay();
    }

private:
    // Owned by the editor's widget tree.
    INFRA::VideoDisplayPanel* m_panel;
};

} // namespace

void VideoItemPanelPreview::Install()
{
    SetVideoItemPreviewFactory([](QWidget* parent) -> std::unique_ptr<IVideoItemPreview> {
        return std::make_unique<PanelPreview>(parent);
    });
}
