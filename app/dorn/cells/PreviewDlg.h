#pragma once

// A small frameless window that plays one channel (or group video item) live in a one-cell
// live panel, on the sub stream and with the cell's optional tools switched off. The e-map
// opens it for a camera on a map.

#include <SightInfra/FrameLessDialog.h>

#include <memory>

class IVMSData;
class IVMSDataCHN;
class IVMSDataGRPVideoItem;
class PreviewCellPanel;

namespace Ui {
class PreviewDlgClass;
}

class PreviewDlg : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    explicit PreviewDlg(QWidget* parent = nullptr);
    ~PreviewDlg() override;

    void SetData(IVMSData* d);
    IVMSData* GetData() const { return data; }
    bool IsIdle() const;
    PreviewCellPanel* Panel() const { return panel; }

public slots:
    void OnClose() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void InitUi();
    void ShowChannel(IVMSDataCHN* channel);
    void ShowGroupItem(IVMSDataGRPVideoItem* item);
    void Open(unsigned groupId, unsigned devId, unsigned chnId, int chnIndex);

    std::unique_ptr<Ui::PreviewDlgClass> ui;
    IVMSData* data = nullptr;
    PreviewCellPanel* panel = nullptr;
};
