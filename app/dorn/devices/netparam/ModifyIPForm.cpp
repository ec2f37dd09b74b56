#include "devices/netparam/ModifyIPForm.h"

#include "core/CVMSApplication.h"

#include <DornClient/DornClient.h>
#include <KelBase/CKelGuard.h>
#include <KelBase/KelBase.h>
#include <KelBase/KelRefPtr.h>
#include <KelConfig/CKelNetCfg.h>
#include <KelCore/KelDevice.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/IPEditWidget.h>
#include <SightInfra/NotifierManager.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QUdpSocket>

#include <limits>

namespace {

DORN_HANDLE Connection()
{
    CVMSApplication* app = CVMSApplication::GetInstance();
    return app ? app->GetServerHandle() : nullptr;
}

// The adapter the record names as its default, or null.
CKelNetAdapterCfg* DefaultAdapter(CKelNetCfg& cfg)
{
    QList<CKelNetAdapterCfg>& list = cfg.GetNetAdapterCfgList();
    const int eth = cfg.GetDefaultEth();
    return eth >= 0 && eth < list.size() ? &list[eth] : nullptr;
}

} // namespace

ModifyIPForm::ModifyIPForm(QWidget* parent)
    : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
{
    qRegisterMetaType<IVMSDataDEVSrhPtr>("IVMSDataDEVSrhPtr");
    setObjectName(QStringLiteral("ModifyIPForm"));
    resize(385, 408);
    SetTitle(tr("K0452_ModifyIP"));
    auto* grid = new QGridLayout(GetMainWidget());
    grid->setVerticalSpacing(9);
    for (int c = 0; c < 4; ++c)
        grid->setColumnStretch(c, 1);
    auto label = [&](int row, const char* key) {
        auto* l = new QLabel(tr(key), GetMainWidget());
        grid->addWidget(l, row, 0);
        return l;
    };
    auto editor = [&](int row, const char* key, const char* name) {
        label(row, key);
        auto* e = new INFRA::IPEditWidget(GetMainWidget());
        e->setObjectName(QLatin1String(name));
        e->setMaximumHeight(31);
        grid->addWidget(e, row, 1, 1, 3);
        return e;
    };
    label(0, QT_TR_NOOP("K0485_AdminPwd"));
    m_password = new QLineEdit(GetMainWidget());
    m_password->setObjectName(QStringLiteral("edtPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMaximumHeight(30);
    grid->addWidget(m_password, 0, 1, 1, 2);
    m_refresh = new QPushButton(tr("K0414_Refresh"), GetMainWidget());
    m_refresh->setObjectName(QStringLiteral("btnRefresh"));
    grid->addWidget(m_refresh, 0, 3);
    m_dhcpLabel = label(1, QT_TR_NOOP("K0481_DHCP"));
    m_dhcp = new QCheckBox(GetMainWidget());
    m_dhcp->setObjectName(QStringLiteral("chkDHCP"));
    grid->addWidget(m_dhcp, 1, 1, 1, 3);
    m_ip = editor(2, QT_TR_NOOP("K0403_IPAddress"), "edtIP");
    label(3, QT_TR_NOOP("K0448_MacAddr"));
    m_mac = new QLineEdit(GetMainWidget());
    m_mac->setObjectName(QStringLiteral("edtMAC"));
    m_mac->setEnabled(false);
    m_mac->setReadOnly(true);
    m_mac->setMaximumHeight(31);
    grid->addWidget(m_mac, 3, 1, 1, 3);
    m_mask = editor(4, QT_TR_NOOP("K0480_SubnetMask"), "edtMask");
    m_gateway = editor(5, QT_TR_NOOP("K0484_Gateway"), "edtGateway");
    m_dns1 = editor(6, QT_TR_NOOP("K0482_PrimaryDNS"), "edtDNS1");
    m_dns2 = editor(7, QT_TR_NOOP("K0483_SecondaryDNS"), "edtDNS2");
    grid->setRowStretch(8, 1);
    m_confirm = new QPushButton(tr("K0420_Confirm"), GetMainWidget());
    m_confirm->setObjectName(QStringLiteral("btnConfirm"));
    m_cancel = new QPushButton(tr("K0010_Cancel"), GetMainWidget());
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    m_cancel->setProperty("uitype", QStringLiteral("NagaitveButton"));
    grid->addWidget(m_confirm, 9, 2);
    grid->addWidget(m_cancel, 9, 3);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_confirm, &QPushButton::clicked, this, &ModifyIPForm::OnModifyNetParam);
    connect(m_dhcp, &QCheckBox::clicked, this, &ModifyIPForm::OnToggleDHCP);
    connect(m_refresh, &QPushButton::clicked, this, &ModifyIPForm::OnLoginDevice);
}

ModifyIPForm::~ModifyIPForm()
{
    // A load still running holds this dialog as its receiver.
    if (m_busy)
        m_busy->wait();
    CloseSockets();
    CKelGuard guard(m_lock);
    if (m_device)
        m_device->Release();
    if (m_row)
        m_row->Release();
    if (m_backup)
        m_backup->Release();
}

void ModifyIPForm::SetDevice(IVMSDataDEV* device)
{
    if (!device)
        return;
    CKelGuard guard(m_lock);
    if (m_device)
        m_device->Release();
    m_mode = 0;
    m_device = static_cast<IVMSDataDEV*>(device->Duplicate());
}

void ModifyIPForm::SetSearchDevice(IVMSDataDEVSrh* row)
{
    if (!row)
        return;
    CKelGuard guard(m_lock);
    if (m_row)
        m_row->Release();
    m_mode = 1;
    m_row = static_cast<IVMSDataDEVSrh*>(row->Duplicate());
}

void ModifyIPForm::showEvent(QShowEvent* event)
{
    INFRA::FrameLessDialog::showEvent(event);
    if (!m_loaded) {
        m_loaded = true;
        QTimer::singleShot(0, this, &ModifyIPForm::OnDelayLoading);
    }
}

void ModifyIPForm::OnDelayLoading()
{
    if (m_mode == 0) {
        m_password->setEnabled(false);
        if (m_busy)
            return;
        m_busy = INFRA::BusyLoading::animate(this, this, &ModifyIPForm::LoadNetCfg, nullptr);
        connect(m_busy, &INFRA::BusyLoading::returned, this, &ModifyIPForm::OnGetNetCfgReturn);
    } else {
        FillFromSearchDevice();
    }
}

void ModifyIPForm::OnLoginDevice()
{
    OnDelayLoading();
}

int ModifyIPForm::LoadNetCfg(void*)
{
    CKelGuard guard(m_lock);
    m_netCfg.reset(new CKelNetCfg);
    if (!m_device)
        return -1;
    void* session = m_device->Open(m_device->GetUser(), m_device->GetPwd());
    if (!session)
        return -2;
    const int rc = KelDeviceIoControl(session, KelIoCode::NetCfg, nullptr, m_netCfg.get(), 5000);
    IVMSDataDEV::Close(session);
    if (rc != 0 || m_netCfg->GetNetAdapterCfgList().isEmpty())
        return -2;
    return 0;
}

void ModifyIPForm::Fail(const char* title, const char* text)
{
    INFRA::NotifierManager::instance()->notify(tr(title), tr(text), 1, QStringLiteral("#"));
}

void ModifyIPForm::FailWithCode(int code)
{
    INFRA::NotifierManager::instance()->notify(tr("K0487_NetCfgFail"),
                                               QStringLiteral("%1,code=%2").arg(tr("K0489_NetCfgErr")).arg(code), 1,
                                               QStringLiteral("#"));
}

void ModifyIPForm::OnGetNetCfgReturn(int code)
{
    if (code == -1)
        return Fail(QT_TR_NOOP("K0487_NetCfgFail"), QT_TR_NOOP("K0492_NetCfgBadDevice"));
    if (code != 0)
        return Fail(QT_TR_NOOP("K0487_NetCfgFail"), QT_TR_NOOP("K0491_NetCfgFetchFail"));
    CKelGuard guard(m_lock);
    CKelNetAdapterCfg* adapter = m_netCfg ? DefaultAdapter(*m_netCfg) : nullptr;
    if (!adapter)
        return Fail(QT_TR_NOOP("K0487_NetCfgFail"), QT_TR_NOOP("K0491_NetCfgFetchFail"));
    m_password->setText(m_device ? m_device->GetPwd() : QString());
    m_ip->setText(QString::fromLatin1(adapter->GetHostIP()));
    m_dns1->setText(QString::fromLatin1(m_netCfg->GetPrimaryDNS()));
    m_gateway->setText(QString::fromLatin1(adapter->GetGateway()));
    m_dns2->setText(QString::fromLatin1(m_netCfg->GetSecondaryDNS()));
    m_mac->setText(QString::fromLatin1(adapter->GetMacAddr()));
    m_mask->setText(QString::fromLatin1(adapter->GetSubMask()));
    if (adapter->IsSupportDHCP()) {
        m_dhcp->setChecked(adapter->GetDHCPEnable() != 0);
        OnToggleDHCP();
    } else {
        m_dhcpLabel->hide();
        m_dhcp->hide();
    }
}

void ModifyIPForm::FillFromSearchDevice()
{
    if (!m_row)
        return;
    m_ip->setText(m_row->GetIP(0));
    m_dns1->setText(m_row->GetMajorDNS(0));
    m_gateway->setText(m_row->GetGateway(0));
    m_dns2->setText(m_row->GetMinorDNS(0));
    m_mac->setText(m_row->GetMacAddr());
    m_mask->setText(m_row->GetSubMask());
    if (m_row->GetDHCP() == 0) {
        m_dhcpLabel->hide();
        m_dhcp->hide();
        m_dhcp->setChecked(false);
    } else {
        m_dhcp->setChecked(m_row->GetDHCP() == 1);
    }
    OnToggleDHCP();
}

void ModifyIPForm::OnToggleDHCP()
{
    const bool manual = !m_dhcp->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(m_ip), static_cast<QWidget*>(m_dns1), static_cast<QWidget*>(m_gateway),
                       static_cast<QWidget*>(m_dns2), static_cast<QWidget*>(m_mask)})
        w->setEnabled(manual);
}

bool ModifyIPForm::CheckSubnetMask(const QString& mask)
{
    bool ok = false;
    const quint32 m = INFRA::IPEditWidget::IPV4StringToInteger(mask, &ok);
    if (!ok)
        return false;
    const quint32 n = ~m;
    return ((n + 1u) & n) == 0;
}

bool ModifyIPForm::CheckGateway(const QString& ip, const QString& gateway, const QString& mask)
{
    bool okIp = false, okGw = false, okMask = false;
    const quint32 a = INFRA::IPEditWidget::IPV4StringToInteger(ip, &okIp);
    const quint32 g = INFRA::IPEditWidget::IPV4StringToInteger(gateway, &okGw);
    const quint32 m = INFRA::IPEditWidget::IPV4StringToInteger(mask, &okMask);
    return okIp && okGw && okMask && (a & m) == (g & m);
}

bool ModifyIPForm::CheckValues(const QString& ip, const QString& gateway, const QString& mask)
{
    bool ok1 = false, ok2 = false, ok3 = false;
    const quint32 a = INFRA::IPEditWidget::IPV4StringToInteger(ip, &ok1);
    const quint32 g = INFRA::IPEditWidget::IPV4StringToInteger(gateway, &ok2);
    const quint32 m = INFRA::IPEditWidget::IPV4StringToInteger(mask, &ok3);
    if (!ok1 || !ok2 || !ok3 || a == 0 || g == 0 || m == 0 || (a & 0xFF) == 0xFF)
        return false;
    // Every bit from the lowest set one up to bit 31.
    const quint32 low = m & (~m + 1u);
    if ((m | (low - 1u)) != 0xFFFFFFFFu)
        return false;
    return (g & m) == (a & m);
}

void ModifyIPForm::OnModifyNetParam()
{
    if (!CheckSubnetMask(m_mask->text()))
        return Fail(QT_TR_NOOP("K2356_Fail"), QT_TR_NOOP("K6940_SubnetmaskInvalid"));
    if (!CheckGateway(m_ip->text(), m_gateway->text(), m_mask->text()))
        return Fail(QT_TR_NOOP("K2356_Fail"), QT_TR_NOOP("K6425_GatewayAddressIllegal"));
    if (m_mode == 0)
        ModifyByDevice();
    else
        ModifyByBroadcast();
}

bool ModifyIPForm::CheckNetParam()
{
    if (!CheckValues(m_ip->text(), m_gateway->text(), m_mask->text())) {
        Fail(QT_TR_NOOP("K0487_NetCfgFail"), QT_TR_NOOP("K0490_NetCfgBadParam"));
        return false;
    }
    KelRefPtr<IVMSList> list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    const QByteArray ip = m_ip->text().toLatin1();
    const int count = DornQueryDataByKey(Connection(), 257, list.Get(), 2, ip.constData(), false);
    if (count > 0 && m_device && m_device->GetAddress() != m_ip->text()) {
        Fail(QT_TR_NOOP("K0487_NetCfgFail"), QT_TR_NOOP("K0519_IPConfict"));
        return false;
    }
    return true;
}

namespace {
// The device could not be opened (no IO-control answers this).
constexpr int NoSession = std::numeric_limits<int>::min();

// What the device is told: the form's values, copied for the worker.
struct NetChange
{
    QByteArray dns1, dns2, ip, gateway, mask;
    bool dhcp = false;
};

// Worker: read the device's network, write the change, and restart the device into it when it
// took the write. The result of the write, or NoSession.
int WriteNetChange(IVMSDataDEV* device, const NetChange& c)
{
    void* session = device->Open(device->GetUser(), device->GetPwd());
    if (!session)
        return NoSession;
    CKelNetCfg cfg;
    KelDeviceIoControl(session, KelIoCode::NetCfg, nullptr, &cfg, 5000);
    cfg.SetPrimaryDNS(c.dns1.constData(), c.dns1.size());
    cfg.SetSecondaryDNS(c.dns2.constData(), c.dns2.size());
    int r = -1;
    if (CKelNetAdapterCfg* adapter = DefaultAdapter(cfg)) {
        adapter->SetGateway(c.gateway.constData(), c.gateway.size());
        adapter->SetSubMask(c.mask.constData(), c.mask.size());
        adapter->SetHostIP(c.ip.constData(), c.ip.size());
        adapter->SetDHCPEnable(c.dhcp ? 1 : 0);
        r = KelDeviceIoControl(session, KelIoCode::WriteNetCfg, &cfg, nullptr, 5000);
    }
    if (r == 0)
        KelDeviceIoControl(session, KelIoCode::Reboot, nullptr, nullptr, 5000);
    IVMSDataDEV::Close(session);
    return r;
}
} // namespace

void ModifyIPForm::ModifyByDevice()
{
    if (!m_device)
        return Fail(QT_TR_NOOP("K0487_NetCfgFail"), QT_TR_NOOP("K0492_NetCfgBadDevice"));
    if (!CheckNetParam() || m_busy)
        return;
    NetChange change;
    change.dns1 = m_dns1->text().toLatin1();
    change.dns2 = m_dns2->text().toLatin1();
    change.ip = m_ip->text().toLatin1();
    change.gateway = m_gateway->text().toLatin1();
    change.mask = m_mask->text().toLatin1();
    change.dhcp = m_dhcp->isChecked();
    // The device is asked on the worker pool, with a copy of its own, under the form's overlay.
    auto device = KelRefPtr<IVMSDataDEV>::Adopt(static_cast<IVMSDataDEV*>(m_device->Duplicate()));
    m_busy = INFRA::BusyLoading::run(this, [device, change] { return WriteNetChange(device.Get(), change); });
    const QString newAddress = m_ip->text();
    connect(m_busy, &INFRA::BusyLoading::returned, this, [this, newAddress](int r) {
        if (r == NoSession)
            return Fail(QT_TR_NOOP("K0487_NetCfgFail"), QT_TR_NOOP("K0492_NetCfgBadDevice"));
        if (r == 0) {
            KelRefPtr<IVMSDataDEV> clone = KelRefPtr<IVMSDataDEV>::Adopt(static_cast<IVMSDataDEV*>(m_device->Clone()));
            const QString oldAddress = m_device->GetAddress();
            clone->SetAddress(newAddress);
            if (!oldAddress.isEmpty())
                clone->SetAccessUrl(QString(m_device->GetAccessUrl()).replace(oldAddress, newAddress));
            r = DornUpdateDev(Connection(), clone.Get());
        }
        if (r == 0) {
            INFRA::NotifierManager::instance()->notify(tr("K0488_NetCfgPass"), tr("K0489_NetCfgSucess"), 0, QStringLiteral("#"));
            accept();
            return;
        }
        FailWithCode(r);
    });
}

void ModifyIPForm::ModifyByBroadcast()
{
    if (!m_row || m_pending)
        return;
    // A password the packet cannot carry whole is refused before anything is sent.
    if (!NetParamPacket::PasswordBytes(m_password->text(), nullptr))
        return Fail(QT_TR_NOOP("K0487_NetCfgFail"), QT_TR_NOOP("K0490_NetCfgBadParam"));
    // The device takes these values as they stand: refuse what no device can use.
    if (!CheckValues(m_ip->text(), m_gateway->text(), m_mask->text()))
        return Fail(QT_TR_NOOP("K0487_NetCfgFail"), QT_TR_NOOP("K0490_NetCfgBadParam"));
    if (m_backup)
        m_backup->Release();
    m_backup = IVMSDataDEVSrh::CreateObject();
    m_backup->Copy(m_row, 1);
    if (OpenSockets() != 0) {
        m_row->Copy(m_backup, 1);
        return;
    }
    const int r = ModifyNetwork_V3();
    if (r != 0) {
        m_pending = true;
        FinishBroadcast(r);
    }
}

void ModifyIPForm::FinishBroadcast(int code)
{
    if (!m_pending)
        return;
    m_pending = false;
    if (m_replyTimer)
        m_replyTimer->stop();
    CloseSockets();
    delete m_broadcastBusy.data();
    if (code == 0) {
        INFRA::NotifierManager::instance()->notify(tr("K0488_NetCfgPass"), tr("K0489_NetCfgSucess"), 0, QStringLiteral("#"));
        accept();
        return;
    }
    FailWithCode(code);
    if (m_row && m_backup)
        m_row->Copy(m_backup, 1);
}

int ModifyIPForm::OpenSockets()
{
    CloseSockets();
    m_settings = NetParamSettings::Load();
    const auto share = QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint;
    m_send = new QUdpSocket(this);
    const QString nic = m_row ? m_row->GetNetWorkCardIP().trimmed() : QString();
    const QHostAddress local = nic.isEmpty() ? QHostAddress(QHostAddress::AnyIPv4) : QHostAddress(nic);
    if (local.isNull() || !m_send->bind(local, quint16(m_settings.sendPort), share)) {
        CloseSockets();
        return -4;
    }
    m_receive = new QUdpSocket(this);
    if (!m_receive->bind(QHostAddress(m_settings.replyAddress), quint16(m_settings.replyPort), share)) {
        CloseSockets();
        return -6;
    }
    return 0;
}

void ModifyIPForm::CloseSockets()
{
    // Closed now, deleted later: this may run inside the reply socket's own signal.
    for (QUdpSocket* s : {m_send, m_receive}) {
        if (!s)
            continue;
        s->disconnect(this);
        s->close();
        s->deleteLater();
    }
    m_send = nullptr;
    m_receive = nullptr;
}

bool ModifyIPForm::ReplyFromDevice(const QString& sender, const QString& newIp) const
{
    const QHostAddress from(sender);
    return (!m_row->GetIP(0).isEmpty() && from.isEqual(QHostAddress(m_row->GetIP(0)), QHostAddress::ConvertV4MappedToIPv4)) ||
           from.isEqual(QHostAddress(newIp), QHostAddress::ConvertV4MappedToIPv4);
}

int ModifyIPForm::ModifyNetwork_V3()
{
    if (!m_row || !m_send || !m_receive)
        return -1;
    NetParamValues v;
    v.mac = NetParamPacket::MacBytes(m_row->GetMacAddr());
    if (!NetParamPacket::PasswordBytes(m_password->text(), &v.password))
        return -1;
    v.ip = m_ip->text();
    v.gateway = m_gateway->text();
    v.mask = m_mask->text();
    v.dns1 = m_dns1->text();
    v.dns2 = m_dns2->text();
    v.dhcp = m_dhcp->isChecked();
    const QByteArray request = NetParamPacket::BuildRequest(v);
    KelPrintf("netparam: packet length %d\n", int(request.size()));
    if (m_send->writeDatagram(request, QHostAddress(m_settings.destination), quint16(m_settings.destinationPort)) != request.size()) {
        KelPrintf("netparam: send error %s\n", qPrintable(m_send->errorString()));
        return -8;
    }
    // The reply is awaited on the event loop, under an overlay: the window stays live.
    m_request = request;
    m_values = v;
    m_pending = true;
    connect(m_receive, &QUdpSocket::readyRead, this, &ModifyIPForm::OnBroadcastReadable);
    if (!m_replyTimer) {
        m_replyTimer = new QTimer(this);
        m_replyTimer->setSingleShot(true);
        connect(m_replyTimer, &QTimer::timeout, this, [this] { FinishBroadcast(-1); });
    }
    m_replyTimer->start(m_settings.replyWaitMs);
    if (!m_broadcastBusy)
        m_broadcastBusy = INFRA::BusyLoading::animate(this);
    if (m_receive->hasPendingDatagrams())
        QMetaObject::invokeMethod(this, &ModifyIPForm::OnBroadcastReadable, Qt::QueuedConnection);
    return 0;
}

void ModifyIPForm::OnBroadcastReadable()
{
    if (!m_pending || !m_receive || !m_row)
        return;
    const NetParamValues& v = m_values;
    QByteArray reply;
    while (m_receive->hasPendingDatagrams()) {
        QByteArray d(int(qMax<qint64>(0, m_receive->pendingDatagramSize())), '\0');
        QHostAddress sender;
        const qint64 n = m_receive->readDatagram(d.data(), d.size(), &sender);
        d.resize(int(qMax<qint64>(0, n)));
        // Only the device itself answers: from its old address or from the new one.
        if (!ReplyFromDevice(sender.toString(), v.ip)) {
            KelPrintf("netparam: reply from another host skipped\n");
            continue;
        }
        const int check = NetParamPacket::CheckReply(d, v.mac);
        if (check != NetParamPacket::Accepted) {
            KelPrintf("netparam: reply skipped (%s, %d bytes)\n", qPrintable(NetParamPacket::ReplyText(check)), int(d.size()));
            continue;
        }
        reply = d;
        break;
    }
    if (reply.isEmpty())
        return; // still waiting, until the deadline
    if (NetParamPacket::Result(reply) == 0) {
        KelPrintf("netparam: the device refused the change\n");
        return FinishBroadcast(-1);
    }
    if (!NetParamPacket::EchoMatches(m_request, reply)) {
        KelPrintf("netparam: the device answered other values\n");
        return FinishBroadcast(-1);
    }
    KelRefPtr<IVMSDataDEVSrh> clone = KelRefPtr<IVMSDataDEVSrh>::Adopt(static_cast<IVMSDataDEVSrh*>(m_row->Clone()));
    const QString oldIp = m_row->GetIP(0);
    clone->SetIP(v.ip, 0, 0);
    if (!oldIp.isEmpty())
        clone->SetDeviceURL(QString(m_row->GetDeviceURL()).replace(oldIp, v.ip));
    clone->SetSrhPwd(m_password->text());
    clone->SetGateway(v.gateway, 0, 0);
    clone->SetSubMask(v.mask, 0);
    clone->setMajorDNS(v.dns1, 0, 0);
    clone->setMinorDNS(v.dns2, 0, 0);
    emit SigUpdateSearchModel(m_row, clone.Get());
    FinishBroadcast(0);
}
