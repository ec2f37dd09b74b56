/*
 * Loads a group's video item into the edit form, plays its stream in the preview and sends the
 * edited group through the server session. SetItem has to come first: it fetches the device,
 * starts the preview, fills the fields and keeps references to the item and its group.
 * startPreview runs again when the device's key changes. Saving edits a copy of the group, so the
 * kept item still holds the old values for comparison.
 */
#include "groups/VideoItemEdit.h"

#include "groups/VideoItemPreview.h"
#include "ui_VideoItemEdit.h"

#include <DornClient/DornClient.h>
#include <KelBase/CKelString.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/ClientCfg.h>
#include <SightInfra/Customization.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/ToastLabel.h>

#include <QVBoxLayout>

namespace {

DORN_HANDLE Session()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}

// Decides both which credentials go into the stream address and whether the protocol fields are
// shown. A null device counts as direct, and so does a cloud device whose login type is 4.
bool ThroughCloud(const IVMSDataDEV* dev)
{
    return dev && dev->GetCloud() != 0 && dev->GetCloudLoginType() != 4;
}

} // namespace

VideoItemEdit::VideoItemEdit(QWidget* parent)
    : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
    , ui(new Ui::VideoItemEdit)
{
    ui->setupUi(GetMainWidget());
    SetTitle(tr("K0643_ModifyMonitor"));
    // Each entry carries its code as item data, and saving reads that code, not the position: RTSP
    // sits at index 1 but stores 3.
    ui->comboBoxStreamType->addItem(tr("K0435_MainStream"), 1);
    ui->comboBoxStreamType->addItem(tr("K0436_SubStream"), 2);
    ui->comboBoxStreamType->addItem(tr("K0642_ThirdStream"), 3);
    ui->comboBoxProtocol->addItem(INFRA::Customization().GetProtocol(), 1);
    ui->comboBoxProtocol->addItem(QStringLiteral("RTSP"), 3);
    ui->comboBoxProtocol->addItem(QStringLiteral("onvif"), 2);
    ui->comboBoxTransProtocol->addItem(QStringLiteral("TCP"), 1);
    ui->comboBoxTransProtocol->addItem(QStringLiteral("UDP"), 2);
    ui->comboBoxTransProtocol->addItem(QStringLiteral("MULTICAST"), 3);

    connect(ui->btnOk, &QPushButton::clicked, this, &VideoItemEdit::on_btnOk_clicked);
    connect(ui->btnCancel, &QPushButton::clicked, this, &VideoItemEdit::on_btnCancel_clicked);
    // Connected after the boxes are filled, so adding the first protocol entry does not run the
    // slot.
    connect(ui->comboBoxProtocol, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &VideoItemEdit::OnProtocolChanged);
    connect(this, &VideoItemEdit::SignalDeviceKeyChanged, this, &VideoItemEdit::OnDeviceKeyChanged);

    // Stays null when no factory is installed, which is why each use of m_preview tests it first.
    m_preview = CreateVideoItemPreview(ui->openGLWidget);
    if (m_preview) {
        auto* layout = new QVBoxLayout(ui->openGLWidget);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_preview->Widget());
    }
    resize(480, 600);
}

VideoItemEdit::~VideoItemEdit()
{
    // The preview goes while the child widgets still exist; the base class deletes those only
    // after this body has run.
    if (m_preview)
        m_preview->Stop();
    m_preview.reset();
    delete ui;
}

void VideoItemEdit::Select(QComboBox* box, int value)
{
    // findData gives -1 for a code the box lacks, and the current selection then stays as it is.
    const int i = box->findData(value);
    if (i >= 0)
        box->setCurrentIndex(i);
}

void VideoItemEdit::SetItem(IVMSData* groupData, IVMSDataGRPItem* itemData)
{
    auto* group = VMSDataCast<IVMSDataGRP>(groupData);
    auto* item = VMSDataCast<IVMSDataGRPVideoItem>(itemData);
    if (!group || !item)
        return;
    // Must precede startPreview, which reads m_device to choose the credentials. Adopt takes over
    // the reference the call returned, whereas the borrowed item and group below are retained.
    m_device = KelRefPtr<IVMSDataDEV>::Adopt(
        VMSDataCast<IVMSDataDEV>(DornGetVMSObject(Session(), VMSType::Device, item->GetDevId())));
    // Runs before the stream box is set because it turns stream type 0 into 1; the box has no
    // entry for 0.
    startPreview(item);
    ui->lineEditName->setText(item->GetName());
    Select(ui->comboBoxStreamType, item->GetStreamType());
    // Compared in lower case, so "ONVIF" also selects code 2. Text that matches none of the three
    // leaves the box unchanged.
    const QString protocol = item->GetProtocol().toLower();
    if (protocol == QLatin1String("onvif"))
        Select(ui->comboBoxProtocol, 2);
    else if (protocol == QLatin1String("vesk"))
        Select(ui->comboBoxProtocol, 1);
    else if (protocol == QLatin1String("rtsp"))
        Select(ui->comboBoxProtocol, 3);
    Select(ui->comboBoxTransProtocol, item->GetTransProtocol());
    m_item = KelRefPtr<IVMSDataGRPVideoItem>::Retain(item);
    m_group = KelRefPtr<IVMSDataGRP>::Retain(group);

    const bool cloud = ThroughCloud(m_device.Get());
    for (QWidget* w : std::initializer_list<QWidget*>{ui->labelProtocol, ui->comboBoxProtocol, ui->labelTranProtocol,
                                                      ui->comboBoxTransProtocol})
        w->setVisible(!cloud);
    // Disabling only blocks the operator: the selections made above still apply and are read back
    // on saving.
    ui->comboBoxProtocol->setEnabled(false);
    ui->comboBoxTransProtocol->setEnabled(false);
    const bool rtsp = m_device && m_device->GetProtocal().compare(QLatin1String("rtsp"), Qt::CaseInsensitive) == 0;
    ui->labelStreamType->setVisible(!rtsp);
    ui->comboBoxStreamType->setVisible(!rtsp);
}

void VideoItemEdit::startPreview(IVMSDataGRPVideoItem* item)
{
    // Written into the caller's own item, so the comparison on saving also sees 1 and not 0.
    if (item->GetStreamType() == 0)
        item->SetStreamType(1);
    CKelString url;
    if (ThroughCloud(m_device.Get())) {
        ClientCfg* cfg = ClientCfg::GetInstance();
        item->GetURL(item->GetStreamType(), url, cfg->GetCloudPreviewUser().toUtf8().constData(),
                     cfg->GetCloudPreviewPassword().toUtf8().constData());
    } else {
        item->GetURL(item->GetStreamType(), url, item->GetDevUser().toUtf8().constData(),
                     item->GetDevPwd().toUtf8().constData());
    }
    // Without an address nothing is stopped or replaced; an earlier preview and its recorded
    // request remain.
    if (url.IsEmpty())
        return;
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    DornGetDev(Session(), item->GetDevId(), dev.Get());
    auto request = std::make_unique<VideoItemPreviewRequest>();
    request->devId = item->GetDevId();
    request->streamPwd = dev->GetPwd();
    request->accessKey = dev->GetAccessKey();
    request->chnIndex = dev->GetChanNumber();
    request->streamUrl = url.ToQString();
    request->stream = item->GetStreamType();
    if (m_preview) {
        m_preview->Stop();
        m_preview->Play(*request);
    }
    // Moved only after Play has used it, and recorded even when there is no preview panel.
    m_lastPreview = std::move(request);
}

void VideoItemEdit::OnDeviceKeyChanged(uint devid)
{
    if (!m_device || !m_item || devid != m_device->GetID())
        return;
    // Fetched again so that the choice between cloud and device credentials rests on current data.
    // Other devices' ids, and signals that arrive before SetItem, were turned away above.
    m_device = KelRefPtr<IVMSDataDEV>::Adopt(
        VMSDataCast<IVMSDataDEV>(DornGetVMSObject(Session(), VMSType::Device, devid)));
    startPreview(m_item.Get());
}

void VideoItemEdit::OnProtocolChanged(int)
{
    const int value = ui->comboBoxProtocol->currentData().toInt();
    QComboBox* streams = ui->comboBoxStreamType;
    // The third stream is offered for every protocol except onvif (code 2). Switching to onvif
    // drops index 2 and selects the main stream; leaving it appends the entry again. The count
    // checks keep repeated calls from removing or adding it twice.
    if (value == 2 && streams->count() == 3) {
        streams->removeItem(2);
        streams->setCurrentIndex(0);
    } else if (value != 2 && streams->count() < 3) {
        streams->addItem(tr("K0642_ThirdStream"), 3);
    }
}

void VideoItemEdit::on_btnOk_clicked()
{
    // A name made only of blanks counts as empty, and outer blanks are not saved.
    const QString name = ui->lineEditName->text().trimmed();
    if (name.isEmpty()) {
        INFRA::ToastLabel::pop(ui->lineEditName, tr("K0051_UsernameIsEmpty"), 0, 12, 3000);
        return;
    }
    if (!m_group || !m_item)
        return;
    auto copy = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
    copy->Copy(m_group.Get(), 1);
    // Looked up by id inside the copy, so the setters below change what is sent and leave m_item
    // alone.
    IVMSDataGRPVideoItem* mine = copy->GetVideoItem(m_item->GetID());
    if (!mine)
        return;
    const int stream = ui->comboBoxStreamType->currentData().toInt();
    const int protocol = ui->comboBoxProtocol->currentData().toInt();
    const int trans = ui->comboBoxTransProtocol->currentData().toInt();
    mine->SetName(name);
    mine->SetStreamType(stream);
    mine->SetProtocolType(protocol);
    mine->SetTransProtocol(trans);
    // True when stream, protocol or transport differs from the kept item: going from stream 1 to 2
    // adds the reopen hint to the message, a mere rename does not.
    const bool reopen = stream != m_item->GetStreamType() || protocol != m_item->GetProtocolType() ||
                        trans != m_item->GetTransProtocol();
    copy->ClearChangeItems();
    if (DornModifyGroup(Session(), copy.Get()) != 0) {
        // Nothing typed is lost: the operator can try again or cancel.
        INFRA::NotifierManager::instance()->notify(tr("K2356_Fail"), tr("K0645_SaveFailed"), 1, QStringLiteral("#"));
        return;
    }
    INFRA::NotifierManager::instance()->notify(
        tr("K2354_Success"), tr("K0646_SaveSuccess") + (reopen ? tr("K0647_EffectiveAfterReopenStream") : QString()),
        0, QStringLiteral("#"));
    done(1);
}

void VideoItemEdit::on_btnCancel_clicked()
{
    reject();
}

// Saving arrives here with 1 and cancelling through reject(), so both ways of closing stop the
// preview.
void VideoItemEdit::done(int result)
{
    // The preview ends with the dialog: a hidden editor keeps no stream open.
    if (m_preview)
        m_preview->Stop();
    INFRA::FrameLessDialog::done(result);
}
