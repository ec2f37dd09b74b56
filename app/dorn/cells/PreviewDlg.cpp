/*
 * Shows one channel or group video item in a one-cell live panel. SetData keeps a clone of the
 * object, and its type decides how the ids for the request are gathered; both ways end in Open,
 * which starts the cell and then switches its tools off. Closing resets the cell, while the panel
 * and the clone stay until the destructor.
 */
#include "PreviewDlg.h"
#include "ui_PreviewDlg.h"

#include "CellDataAccess.h"
#include "PreviewCellPanel.h"

#include <KelBase/KelRefPtr.h>
#include <SightCore/VMSDataGRP.h>
#include <SightInfra/VMSUtility.h>

#include <QHBoxLayout>

PreviewDlg::PreviewDlg(QWidget* parent)
    : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint), ui(new Ui::PreviewDlgClass)
{
    QWidget* main = GetMainWidget();
    if (main->objectName().isEmpty())
        main->setObjectName(QStringLiteral("PreviewDlgClass"));
    ui->setupUi(main);
    InitUi();
    resize(400, 300);
}

PreviewDlg::~PreviewDlg()
{
    // Deleted by hand so that the panel and its cells go while the dialog and its form still
    // exist; Qt takes it out of its parent, so it is not deleted twice.
    delete panel;
    panel = nullptr;
    if (data)
        data->Release();
}

void PreviewDlg::InitUi()
{
    SetIcon(VMSUtility::GetStyleFolder() + QStringLiteral("image/controlpanel/btn_MainView.png"));
    panel = new PreviewCellPanel(ui->wgtPreview);
    panel->SetGridLayout(1, 1, -1, -1);
    panel->installEventFilter(this);
    auto* layout = new QHBoxLayout(ui->wgtPreview);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
}

// Null is ignored and leaves the current picture alone. An object of another type is stored, but
// nothing is opened for it.
void PreviewDlg::SetData(IVMSData* d)
{
    if (!d)
        return;
    IVMSData* copy = d->Clone();
    if (data)
        data->Release();
    data = copy;
    switch (d->GetObjectID()) {
    case VMSType::GroupVideoItem:
        ShowGroupItem(static_cast<IVMSDataGRPVideoItem*>(d));
        break;
    case VMSType::Channel:
        ShowChannel(static_cast<IVMSDataCHN*>(d));
        break;
    default: break;
    }
}

void PreviewDlg::Open(unsigned groupId, unsigned devId, unsigned chnId, int chnIndex)
{
    const PreviewCellInfo info(groupId, devId, chnId, chnIndex, 2, 0, 1, 1, 0);
    panel->OpenChannels(0, PreviewCellInfos{info});
    FeatureSwitches off;
    for (int i = 0; i < 7; ++i)
        off.Set(i, false);
    // Must follow OpenChannels, because the panel passes the switches only to working cells.
    panel->SetToolOptions(off);
}

void PreviewDlg::ShowChannel(IVMSDataCHN* channel)
{
    // Adopt takes over the reference the lookup returned and drops it on return. Without a known
    // device nothing opens.
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(CellData::Lookup<IVMSDataDEV>(VMSType::Device, channel->GetDeviceId()));
    if (!dev)
        return;
    Open(0, dev->GetID(), channel->GetID(), channel->GetChnIndex());
}

void PreviewDlg::ShowGroupItem(IVMSDataGRPVideoItem* item)
{
    // The item's own id goes in as the channel id, which is how a request with a group id is read.
    Open(item->GetGroupId(), item->GetDevId(), item->GetID(), item->GetChnIndex());
}

bool PreviewDlg::IsIdle() const
{
    return !panel->IsCellWorking(0);
}

void PreviewDlg::OnClose()
{
    Resotre();
    panel->ResetCells();
    INFRA::FrameLessDialog::OnClose();
}

bool PreviewDlg::eventFilter(QObject* watched, QEvent* event)
{
    return INFRA::FrameLessDialog::eventFilter(watched, event);
}

void PreviewDlg::resizeEvent(QResizeEvent* event)
{
    INFRA::FrameLessDialog::resizeEvent(event);
}
