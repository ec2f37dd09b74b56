#include "devices/upgrade/UpgradeDialog.h"

#include "devices/upgrade/DornUpdaterManager.h"
#include "ui_UpgradeDialog.h"

#include <KelConfig/CKelCloudUpgradeInfo.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelDevice.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/NotifierManager.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QVBoxLayout>

#include <memory>

namespace {
bool Running(const IVMSDataDEV* dev)
{
    return dev->GetUpgState() == -6 || dev->GetUpgState() == -4;
}
} // namespace

UpgradeDialog::UpgradeDialog(DornUpdaterManager* engine, QWidget* parent)
    : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
    , ui(new Ui::dlgupgrade)
    , m_engine(engine)
{
    auto* content = new QWidget(GetMainWidget());
    ui->setupUi(content);
    auto* layout = new QVBoxLayout(GetMainWidget());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    SetTitle(tr("ugm_authdisp.SysUpgrade"));
    ui->lblCurrentVerTip->setText(tr("K0416_CurrentVer") + QLatin1Char(':'));
    ui->label_5->setText(tr("K0417_CloudVer") + QLatin1Char(':'));
    ui->label_2->setText(tr("K0418_SelUpgrade") + QLatin1Char(':'));
    ui->tabWidget->setTabText(0, tr("K0415_LocalUpg"));
    ui->tabWidget->setTabText(1, tr("K0447_CloudUpgrade"));
    ui->btnCloudRefresh->setText(tr("K0414_Refresh"));
    ui->btnUpgrade->setText(tr("K0419_Upgrade"));
    ui->btnCancel->setText(tr("K0421_Cancel"));
    ui->progressBar->setRange(0, 100);
    m_localPage = ui->LocalUpgrade;
    m_cloudPage = ui->CloudUpgrade;
    ui->tabWidget->setTabBarAutoHide(true);
    ui->tabWidget->setCurrentIndex(1);
    connect(ui->btnSelectRom, &QPushButton::clicked, this, &UpgradeDialog::OnSelectRom);
    connect(ui->btnUpgrade, &QPushButton::clicked, this, &UpgradeDialog::OnUpgrade);
    connect(ui->btnCancel, &QPushButton::clicked, this, &UpgradeDialog::OnClose);
    connect(ui->btnCloudRefresh, &QPushButton::clicked, this, &UpgradeDialog::OnVersionRefresh);
    if (m_engine)
        connect(m_engine, &DornUpdaterManager::SignalProgress, this, &UpgradeDialog::OnDeviceUpgrading);
    setFixedSize(570, 270);
}

UpgradeDialog::~UpgradeDialog()
{
    ReleaseDevices();
    delete ui;
}

void UpgradeDialog::ReleaseDevices()
{
    for (IVMSDataDEV* dev : m_devices)
        dev->Release();
    m_devices.clear();
}

void UpgradeDialog::SetDevices(const QList<IVMSDataDEV*>& devices)
{
    ReleaseDevices();
    for (IVMSDataDEV* dev : devices) {
        if (dev && !m_devices.contains(dev)) {
            dev->AddRef();
            m_devices.append(dev);
        }
    }
    UpdateView();
}

void UpgradeDialog::SetDevice(IVMSDataDEV* device)
{
    ReleaseDevices();
    if (!device)
        return;
    device->AddRef();
    m_devices.append(device);
    UpdateView();
}

void UpgradeDialog::UpdateView()
{
    hide();
    for (IVMSDataDEV* dev : m_devices) {
        if (Running(dev)) {
            ui->tabWidget->setEnabled(false);
            ui->btnUpgrade->setEnabled(false);
            ui->progressBar->show();
            OnDeviceUpgrading();
            return;
        }
    }
    // The current-tab signal is not wanted while the tabs are rebuilt: it would query the cloud.
    const bool blocked = ui->tabWidget->blockSignals(true);
    if (m_devices.size() == 1) {
        ui->lblCurrentVer->setText(QString(m_devices.first()->GetNewVersion()).replace(QLatin1String("Build"), QLatin1String(" Build")));
        if (ui->tabWidget->count() == 1)
            ui->tabWidget->addTab(m_cloudPage, tr("K0447_CloudUpgrade"));
        ui->lblCurrentVerTip->show();
        ui->tabWidget->setCurrentIndex(0);
    } else {
        if (ui->tabWidget->count() > 1)
            ui->tabWidget->removeTab(1);
        ui->lblCurrentVerTip->hide();
        ui->lblCurrentVer->setText(tr("K0514_TotalSelDevice").replace(QLatin1String("%1"), QString::number(m_devices.size())));
    }
    ui->tabWidget->blockSignals(blocked);
    ui->tabWidget->setEnabled(true);
    ui->btnUpgrade->setEnabled(true);
    ui->progressBar->hide();
}

void UpgradeDialog::on_tabWidget_currentChanged(int index)
{
    if (index == 1)
        OnVersionRefresh();
}

void UpgradeDialog::OnVersionRefresh()
{
    if (m_devices.size() != 1 || m_versionRead)
        return;
    IVMSDataDEV* dev = m_devices.first();
    dev->SetUpgState(1);
    // The device is asked on the worker pool, with a copy of its own; the answer comes back here.
    auto copy = KelRefPtr<IVMSDataDEV>::Adopt(static_cast<IVMSDataDEV*>(dev->Duplicate()));
    auto version = std::make_shared<QString>();
    m_versionRead = INFRA::BusyLoading::run(this, [copy, version] {
        void* session = copy->Open(copy->GetUser(), copy->GetPwd());
        if (!session)
            return -1;
        CKelCloudUpgradeInfo info;
        const int rc = KelDeviceIoControl(session, KelIoCode::CloudUpgradeQuery, &info, nullptr, 5000);
        if (rc == 0)
            *version = QString::fromUtf8(info.GetVerNew());
        IVMSDataDEV::Close(session);
        return rc == 0 ? 0 : -2;
    });
    connect(m_versionRead.data(), &INFRA::BusyLoading::returned, this, [this, version](int rc) {
        if (rc == -1)
            INFRA::NotifierManager::instance()->notify(tr("K0487_NetCfgFail"), tr("K0492_NetCfgBadDevice"), 1, QStringLiteral("#"));
        else
            ui->lblCloudVer->setText(rc == 0 ? *version : tr("K0502_UpgOtherErr"));
    });
}

void UpgradeDialog::OnSelectRom()
{
    const QString path = QFileDialog::getOpenFileName(this, tr("K0418_SelUpgrade"), QDir::currentPath(), tr("K0479_RomExtension"));
    ui->edtUPgradeRom->setText(QDir::toNativeSeparators(path));
}

void UpgradeDialog::OnUpgrade()
{
    int kind = 0;
    QString text;
    if (ui->tabWidget->currentWidget() == m_localPage) {
        text = ui->edtUPgradeRom->text();
        if (text.isEmpty()) {
            INFRA::NotifierManager::instance()->notify(tr("K4604_LbWarning"), tr("K8988_NoLocalUpgradeFiles"), 1, QStringLiteral("#"));
            return;
        }
    } else {
        kind = 1;
        text = ui->lblCloudVer->text();
        // The failure text of the query is no version either.
        if (text.isEmpty() || text == tr("K0502_UpgOtherErr") || text == QLatin1String("---")) {
            INFRA::NotifierManager::instance()->notify(tr("K4604_LbWarning"), tr("K8664_NoUpgradeFiles"), 1, QStringLiteral("#"));
            return;
        }
    }
    const QByteArray local = text.toLocal8Bit().left(1023);
    for (IVMSDataDEV* dev : m_devices) {
        if (m_engine)
            m_engine->Upgrade(dev, kind, local.constData());
    }
    ReleaseDevices();
    accept();
}

int UpgradeDialog::OverallPercent() const
{
    if (m_devices.isEmpty())
        return 0;
    if (m_devices.size() == 1)
        return m_devices.first()->GetUpgPecent();
    const double share = 100.0 / m_devices.size();
    double sum = 0;
    bool any = false;
    for (IVMSDataDEV* dev : m_devices) {
        if (Running(dev)) {
            any = true;
            sum += dev->GetUpgPecent() * share / 100.0;
        } else {
            sum += share;
        }
    }
    return any ? int(sum + 1e-9) : 100;
}

void UpgradeDialog::OnDeviceUpgrading()
{
    if (m_devices.isEmpty())
        return;
    ui->progressBar->setValue(OverallPercent());
}

void UpgradeDialog::OnCancel()
{
    // Only the close button and Cancel end the dialog (through OnClose).
}

void UpgradeDialog::OnClose()
{
    ReleaseDevices();
    ui->lblCloudVer->clear();
    INFRA::FrameLessDialog::OnClose();
}
