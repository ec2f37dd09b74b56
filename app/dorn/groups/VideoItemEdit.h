#pragma once

#include <KelBase/KelRefPtr.h>
#include <SightInfra/FrameLessDialog.h>

#include <memory>

class IVideoItemPreview;
class IVMSData;
class IVMSDataDEV;
class IVMSDataGRP;
class IVMSDataGRPItem;
class IVMSDataGRPVideoItem;
struct VideoItemPreviewRequest;

namespace Ui {
class VideoItemEdit;
}

// The dialog in which one video item of a group is renamed and given its stream, with a live
// preview of the channel above the fields. Saving stores the group with the item changed; a
// failed store keeps the dialog open with what was typed. The preview stops when the dialog
// closes.
class VideoItemEdit : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    explicit VideoItemEdit(QWidget* parent = nullptr);
    ~VideoItemEdit() override;

    void SetItem(IVMSData* group, IVMSDataGRPItem* item);
    // The request of the last preview started (its address carries credentials: tests only).
    const VideoItemPreviewRequest* LastPreview() const { return m_lastPreview.get(); }
    bool HasPreviewPanel() const { return m_preview != nullptr; }

signals:
    void SignalDeviceKeyChanged(uint devid);

public slots:
    void OnDeviceKeyChanged(uint devid);
    void OnProtocolChanged(int nIndex);
    void on_btnOk_clicked();
    void on_btnCancel_clicked();

protected:
    void done(int result) override;

private:
    void startPreview(IVMSDataGRPVideoItem* item);
    static void Select(class QComboBox* box, int value);

    Ui::VideoItemEdit* ui;
    KelRefPtr<IVMSDataGRP> m_group;
    KelRefPtr<IVMSDataGRPVideoItem> m_item;
    KelRefPtr<IVMSDataDEV> m_device;
    std::unique_ptr<IVideoItemPreview> m_preview;
    std::unique_ptr<VideoItemPreviewRequest> m_lastPreview;
};
