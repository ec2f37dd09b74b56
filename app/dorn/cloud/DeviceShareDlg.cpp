#include "cloud/DeviceShareDlg.h"

#include "cloud/CloudServers.h"

#include <SightCore/IVMSArray.h>
#include <SightCore/VMSCloudAccountNimbo.h>
#include <SightCore/VMSDataCloud.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/NotifierManager.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

QString Tr(const char* key)
{
    return QCoreApplication::translate("DeviceShareDlg", key);
}

enum Line { Apply, Device, Receiver, Type, Rights, Validity, ChannelHeader, ChannelList, DeviceHeader, DeviceList };

} // namespace

DeviceShareDlg::DeviceShareDlg(QWidget* parent) : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
{
    auto* form = new QWidget(GetMainWidget());
    form->setObjectName(QStringLiteral("DeviceShareDlgClass"));
    form->setMaximumWidth(800);
    auto* outer = new QVBoxLayout(GetMainWidget());
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(form);
    auto* column = new QVBoxLayout(form);
    auto line = [&](Line which, const char* name, const char* labelName, const char* labelKey, QWidget* content) {
        auto* w = new QWidget(form);
        w->setObjectName(QString::fromLatin1(name));
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 2, 0, 2);
        auto* label = new QLabel(labelKey ? Tr(labelKey) : QString(), w);
        if (labelName)
            label->setObjectName(QString::fromLatin1(labelName));
        content->setParent(w);
        h->addWidget(label, 1);
        h->addWidget(content, 5);
        column->addWidget(w);
        m_lines[which] = w;
    };
    m_deviceName = new QLabel();
    m_deviceName->setObjectName(QStringLiteral("deviceNameLbl"));
    line(Device, "horizontalWidget_1", "devNameLbl", "K354_CloudDevice", m_deviceName);
    m_receiver = new QLineEdit();
    m_receiver->setObjectName(QStringLiteral("shareToEdt"));
    line(Receiver, "horizontalWidget_2", "shareToLbl", "K039_DeviceOwner", m_receiver);
    auto* group = new QGroupBox();
    group->setObjectName(QStringLiteral("groupBox"));
    auto* gh = new QHBoxLayout(group);
    m_byDevice = new QRadioButton(Tr("K359_bydevice"), group);
    m_byDevice->setObjectName(QStringLiteral("byDevRbt"));
    m_byDevice->setChecked(true);
    m_byChannel = new QRadioButton(Tr("K306_byChannel"), group);
    m_byChannel->setObjectName(QStringLiteral("byChnRbt"));
    gh->addWidget(m_byDevice);
    gh->addWidget(m_byChannel);
    gh->addStretch(1);
    line(Type, "horizontalWidget_3", "shareTypeLbl", "K305_shareType", group);
    QWidget* rights = m_controls.BuildRights(nullptr);
    line(Rights, "horizontalWidget_4", "permissionsLbl", "K300_permissions", rights);
    QWidget* schedule = m_controls.BuildSchedule(nullptr, "DeviceShareDlgClass");
    line(Validity, "horizontalWidget_5", "validLbl", "K6585_ValidityPeriod", schedule);
    auto* apply = new QPushButton(Tr("K360_Applyallchannels"));
    apply->setObjectName(QStringLiteral("applyAllBtn"));
    line(Apply, "horizontalWidget_0", nullptr, nullptr, apply);
    auto* allChn = new QWidget();
    allChn->setObjectName(QStringLiteral("allChkWidget"));
    m_allChannels = new QCheckBox(Tr("K0019_All"), allChn);
    m_allChannels->setObjectName(QStringLiteral("allChnsChk"));
    m_allChannels->setChecked(true);
    (new QHBoxLayout(allChn))->addWidget(m_allChannels);
    line(ChannelHeader, "horizontalWidget_6", "chnLbl", "K0478_Channel", allChn);
    auto* scroll = new QScrollArea();
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setWidgetResizable(true);
    auto* frame = new QWidget();
    frame->setObjectName(QStringLiteral("frame"));
    m_channelLayout = new QVBoxLayout(frame);
    scroll->setWidget(frame);
    line(ChannelList, "horizontalWidget_7", nullptr, nullptr, scroll);
    auto* allDev = new QWidget();
    allDev->setObjectName(QStringLiteral("allDevWidget"));
    allDev->setStyleSheet(QStringLiteral("#allDevWidget{border:1px solid #404040;}"));
    m_allDevices = new QCheckBox(Tr("K0019_All"), allDev);
    m_allDevices->setObjectName(QStringLiteral("allDevsChk"));
    m_allDevices->setChecked(true);
    (new QHBoxLayout(allDev))->addWidget(m_allDevices);
    line(DeviceHeader, "horizontalWidget_8", "devLbl", "K3510_Device", allDev);
    auto* scroll2 = new QScrollArea();
    scroll2->setObjectName(QStringLiteral("scrollArea2"));
    scroll2->setWidgetResizable(true);
    auto* devFrame = new QWidget();
    m_deviceLayout = new QVBoxLayout(devFrame);
    m_deviceLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    scroll2->setWidget(devFrame);
    line(DeviceList, "horizontalWidget_9", nullptr, nullptr, scroll2);
    auto* buttons = new QWidget(form);
    buttons->setObjectName(QStringLiteral("operatesWidget"));
    auto* bh = new QHBoxLayout(buttons);
    bh->addStretch(1);
    m_confirm = new QPushButton(Tr("K0420_Confirm"), buttons);
    m_confirm->setObjectName(QStringLiteral("confirmBtn"));
    auto* cancel = new QPushButton(Tr("K0421_Cancel"), buttons);
    cancel->setObjectName(QStringLiteral("cancelBtn"));
    bh->addWidget(m_confirm);
    bh->addWidget(cancel);
    column->addWidget(buttons);

    m_controls.preview->setText(Tr("K0437_Preview"));
    m_controls.playback->setText(Tr("K0026_Playback"));
    m_controls.alarm->setText(Tr("K0631_Alarm"));
    m_controls.remote->setText(Tr("K0033_RemoteConfig"));
    for (QCheckBox* p : m_controls.periods)
        p->setText(Tr("K6444_Period"));
    SetTitle(Tr("K303_sharingtitle"));
    m_lines[DeviceHeader]->hide();
    m_lines[DeviceList]->hide();
    connect(m_confirm, &QPushButton::clicked, this, &DeviceShareDlg::OnComfirm);
    connect(cancel, &QPushButton::clicked, this, &DeviceShareDlg::OnCancel);
    connect(m_byDevice, &QRadioButton::clicked, this, &DeviceShareDlg::OnByDev);
    connect(m_byChannel, &QRadioButton::clicked, this, &DeviceShareDlg::OnByChn);
    connect(apply, &QPushButton::clicked, this, &DeviceShareDlg::OnApllyAll);
    for (QPushButton* b : m_controls.days)
        connect(b, &QPushButton::clicked, this, &DeviceShareDlg::OnWeekdays);
    connect(m_allChannels, &QCheckBox::stateChanged, this, &DeviceShareDlg::OnAllChnStateChanged);
    connect(m_allDevices, &QCheckBox::stateChanged, this, &DeviceShareDlg::OnAllDevStateChanged);
    resize(800, 600);
    m_devices = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
}

DeviceShareDlg::~DeviceShareDlg() = default;

void DeviceShareDlg::SetDevice(IVMSDataCloud* account, IVMSDataCloudDev* device)
{
    if (!account || !device)
        return;
    m_account = account;
    m_device = device;
    m_deviceName->setText(device->GetName());
    LoadChannels(device->GetCloudId().toUtf8());
    m_lines[Apply]->hide();
    if (m_rows.isEmpty())
        m_lines[Type]->hide();
    m_lines[ChannelHeader]->hide();
    m_lines[ChannelList]->hide();
}

void DeviceShareDlg::LoadChannels(const QByteArray& cloudId)
{
    const auto config = KelRefPtr<VMSCloudConfig>::Adopt(GetCloudConfig(CloudPlatformAccount));
    tag_NimboCLOUD_DEV_CHANNEL* list = nullptr;
    int count = 0;
    const QByteArray user = m_account->GetUser().toUtf8();
    const QByteArray password = m_account->GetPwd().toUtf8();
    const int rc = VMSCloudAccountNimbo::GetSubdevList(user.constData(), password.constData(), config.Get(),
                                                       cloudId.constData(), &list, &count);
    if (rc != 0 || count == 1 || !list) {
        free(list);
        for (Line l : {Apply, Type, ChannelHeader, ChannelList})
            m_lines[l]->hide();
        return;
    }
    std::vector<tag_NimboCLOUD_DEV_CHANNEL> records(list, list + count);
    free(list);
    std::stable_sort(records.begin(), records.end(),
                     [](const tag_NimboCLOUD_DEV_CHANNEL& a, const tag_NimboCLOUD_DEV_CHANNEL& b) { return a.channel < b.channel; });
    for (const tag_NimboCLOUD_DEV_CHANNEL& r : records) {
        auto* row = new ShareChannelItem(this);
        connect(row, &ShareChannelItem::stateChanged, this, &DeviceShareDlg::OnChnItemStateChanged);
        row->SetChannel(r.channel, QString::fromUtf8(r.name, int(strnlen(r.name, sizeof(r.name)))),
                        QString::fromUtf8(r.code, int(strnlen(r.code, sizeof(r.code)))));
        m_rows.append(row);
        m_channelLayout->addWidget(row);
    }
    m_channelLayout->addStretch(1);
}

void DeviceShareDlg::SetDevices(IVMSDataCloud* account, IVMSList* devices)
{
    if (!account || !devices)
        return;
    m_account = account;
    m_devices->Clear();
    QHBoxLayout* current = nullptr;
    for (int i = 0; i < devices->GetCount(); ++i) {
        auto* dev = VMSDataCast<IVMSDataCloudDev>(devices->GetDataByIndex(i));
        if (!dev)
            continue;
        if (m_deviceBoxes.size() % 3 == 0) {
            current = new QHBoxLayout();
            m_deviceLayout->addLayout(current);
        }
        auto* box = new QCheckBox(this);
        connect(box, &QCheckBox::stateChanged, this, &DeviceShareDlg::OnDevItemStateChanged);
        current->addWidget(box);
        m_deviceBoxes.append(box);
        m_devices->Add(dev);
        box->setChecked(true);
        box->setText(dev->GetCloudId());
    }
    m_deviceLayout->addStretch(1);
    for (Line l : {Apply, Device, Type, ChannelHeader, ChannelList})
        m_lines[l]->hide();
    m_lines[DeviceHeader]->show();
    m_lines[DeviceList]->show();
}

void DeviceShareDlg::OnByDev()
{
    for (Line l : {Apply, ChannelHeader, ChannelList})
        m_lines[l]->hide();
}

void DeviceShareDlg::OnByChn()
{
    for (Line l : {Apply, ChannelHeader, ChannelList})
        m_lines[l]->show();
}

void DeviceShareDlg::OnWeekdays()
{
    for (QPushButton* b : m_controls.days) {
        if (b->isChecked())
            return;
    }
    if (auto* clicked = qobject_cast<QPushButton*>(sender()))
        clicked->setChecked(true);
}

void DeviceShareDlg::OnApllyAll()
{
    const QString rights = QString::fromLatin1(m_controls.Rights());
    const QString periods = QString::fromLatin1(m_controls.Periods(true));
    const QString weekdays = QString::fromLatin1(m_controls.Weekdays());
    for (ShareChannelItem* row : m_rows) {
        row->SetChecked(m_allChannels->checkState() != Qt::Unchecked);
        row->SetPeriodsChecked(m_controls.periods[0]->isChecked(), m_controls.periods[1]->isChecked(),
                               m_controls.periods[2]->isChecked());
        row->LoadSubDevice(rights, weekdays, periods);
    }
}

void DeviceShareDlg::OnAllChnStateChanged(int state)
{
    for (ShareChannelItem* row : m_rows) {
        const bool blocked = row->blockSignals(true);
        row->SetChecked(m_allChannels->checkState() != Qt::Unchecked);
        row->blockSignals(blocked);
    }
    const bool blocked = m_allChannels->blockSignals(true);
    m_allChannels->setCheckState(state != 0 ? Qt::Checked : Qt::Unchecked);
    m_allChannels->blockSignals(blocked);
    m_confirm->setEnabled(state != 0);
}

void DeviceShareDlg::OnChnItemStateChanged(int)
{
    int checked = 0;
    for (ShareChannelItem* row : m_rows)
        checked += row->IsChecked() ? 1 : 0;
    const bool blocked = m_allChannels->blockSignals(true);
    m_allChannels->setCheckState(checked == m_rows.size() ? Qt::Checked : checked > 0 ? Qt::PartiallyChecked : Qt::Unchecked);
    m_allChannels->blockSignals(blocked);
    m_confirm->setEnabled(checked > 0);
}

void DeviceShareDlg::OnAllDevStateChanged(int state)
{
    for (QCheckBox* box : m_deviceBoxes) {
        const bool blocked = box->blockSignals(true);
        box->setChecked(m_allDevices->checkState() != Qt::Unchecked);
        box->blockSignals(blocked);
    }
    const bool blocked = m_allDevices->blockSignals(true);
    m_allDevices->setCheckState(state != 0 ? Qt::Checked : Qt::Unchecked);
    m_allDevices->blockSignals(blocked);
    m_confirm->setEnabled(state != 0);
}

void DeviceShareDlg::OnDevItemStateChanged(int)
{
    int checked = 0;
    for (QCheckBox* box : m_deviceBoxes)
        checked += box->isChecked() ? 1 : 0;
    const bool blocked = m_allDevices->blockSignals(true);
    m_allDevices->setCheckState(checked == m_deviceBoxes.size() ? Qt::Checked
                                : checked > 0                   ? Qt::PartiallyChecked
                                                                : Qt::Unchecked);
    m_allDevices->blockSignals(blocked);
    m_confirm->setEnabled(checked > 0);
}

void DeviceShareDlg::OnCancel()
{
    OnClose();
}

void DeviceShareDlg::OnComfirm()
{
    if (m_devices->GetCount() > 0)
        ShareDevices();
    else if (m_share)
        ModifyShare();
    else
        ShareOneDevice();
}

void DeviceShareDlg::SetShareRecord(IVMSDataCloud* account, IVMSCloudShareDevice* share)
{
    if (!share || !account)
        return;
    m_account = account;
    m_share = share;
    m_deviceName->setText(share->GetDeviceid());
    m_receiver->setText(share->GetAccount());
    m_receiver->setEnabled(false);
    LoadChannels(share->GetDeviceid().toUtf8());
    const QString mode = share->GetShareMode().toLower().trimmed();
    if (mode == QLatin1String("whole")) {
        m_byDevice->setChecked(true);
        m_controls.Load(share->GetPowers(), share->GetWeekdays(), share->GetPeriods());
        const int count = share->GetPeriods().split(QLatin1Char(','), Qt::SkipEmptyParts).size();
        for (int i = 0; i < 3; ++i)
            m_controls.periods[i]->setChecked(i < count);
        for (Line l : {Apply, ChannelHeader, ChannelList})
            m_lines[l]->hide();
    } else if (mode == QLatin1String("subdev")) {
        m_byChannel->setChecked(true);
        KelRefPtr<IVMSArray> subs = KelRefPtr<IVMSArray>::Adopt(share->GetSubDevs());
        for (int i = 0; i < m_rows.size(); ++i) {
            ShareChannelItem* row = m_rows[i];
            row->SetChecked(false);
            for (int j = 0; j < subs->GetCount(); ++j) {
                const auto* sub = VMSDataCast<IVMSCloudShareSubDevice>(subs->Get(j));
                if (sub && sub->GetSubCode() == QStringLiteral("ch%1").arg(i + 1)) {
                    row->LoadSubDevice(sub->GetPowers(), sub->GetWeekdays(), sub->GetPeriods());
                    row->SetChecked(true);
                }
            }
        }
    }
}

void DeviceShareDlg::ModifyShare()
{
    const QByteArray cloudId = m_share->GetDeviceid().toUtf8();
    const auto config = KelRefPtr<VMSCloudConfig>::Adopt(
        GetCloudConfig(cloudId.startsWith("um") ? CloudPlatformCloudId : CloudPlatformAccount));
    tag_NimboCLOUD_SHARE_DEVICE record;
    memset(&record, 0, sizeof(record));
    VMSCloudAccountNimbo::CopyText(record.accountId, sizeof(record.accountId), m_share->GetAccountid().toUtf8());
    VMSCloudAccountNimbo::CopyText(record.cloudId, sizeof(record.cloudId), cloudId);
    VMSCloudAccountNimbo::CopyText(record.account, sizeof(record.account), m_share->GetAccount().toUtf8());
    record.hsFlag = m_share->GetIshsDevice();
    const int result = SendShare(&record, cloudId, config.Get());
    // Edit mode names no receiver problem of its own: every failure is a general one.
    Report(result, false);
}

// Sends a filled share record as the dialog's kind says: the whole device under the chosen
// rights, weekdays and periods, or the ticked channels with their own.
int DeviceShareDlg::SendShare(tag_NimboCLOUD_SHARE_DEVICE* record, const QByteArray& cloudId, VMSCloudConfig* config)
{
    const QByteArray user = m_account->GetUser().toUtf8();
    const QByteArray password = m_account->GetPwd().toUtf8();
    int result = -1;
    if (m_byDevice->isChecked()) {
        VMSCloudAccountNimbo::CopyText(record->rights, sizeof(record->rights), m_controls.Rights());
        VMSCloudAccountNimbo::CopyText(record->periods, sizeof(record->periods), m_controls.Periods());
        VMSCloudAccountNimbo::CopyText(record->weekdays, sizeof(record->weekdays), m_controls.Weekdays());
        result = VMSCloudAccountNimbo::AddFriendShare(user.constData(), password.constData(), config, record);
    }
    if (m_byChannel->isChecked()) {
        std::vector<ShareSubDeviceRecord> channels;
        for (ShareChannelItem* row : m_rows) {
            if (!row->IsChecked())
                continue;
            ShareSubDeviceRecord r;
            row->FillSubDevice(&r);
            channels.push_back(r);
        }
        record->channels = channels.data();
        record->channelCount = int(channels.size());
        result = VMSCloudAccountNimbo::ShareSubdevs(user.constData(), password.constData(), cloudId.constData(),
                                                    config, record);
        record->channels = nullptr;
    }
    return result;
}

void DeviceShareDlg::Notify(const char* title, const char* text, int kind)
{
    if (INFRA::NotifierManager* n = INFRA::NotifierManager::instance())
        n->notify(Tr(title), Tr(text), kind, QStringLiteral("#"));
}

bool DeviceShareDlg::CheckReceiver(const QString& receiver)
{
    if (receiver.isEmpty()) {
        Notify("K2356_Fail", "K0051_UsernameIsEmpty", 1);
        return false;
    }
    if (m_account && receiver == m_account->GetUser()) {
        Notify("K2356_Fail", "K349_cannotshareonself", 1);
        return false;
    }
    return true;
}

void DeviceShareDlg::Report(int result, bool noAccountText)
{
    m_result = result;
    if (result == 0) {
        Notify("K4712_Success", "K319_shareSuccess", 0);
        OnClose();
    } else if (result == -11 && noAccountText) {
        Notify("K2356_Fail", "K298_noAccount", 1);
    } else {
        Notify("K2356_Fail", "K2356_Fail", 1);
    }
}

void DeviceShareDlg::ShareOneDevice()
{
    if (!m_device || !m_account) {
        Notify("K2356_Fail", "K2356_Fail", 1);
        return;
    }
    const QString receiver = m_receiver->text();
    if (!CheckReceiver(receiver))
        return;
    const QByteArray cloudId = m_device->GetCloudId().toUtf8();
    const auto config = KelRefPtr<VMSCloudConfig>::Adopt(
        GetCloudConfig(cloudId.startsWith("um") ? CloudPlatformCloudId : CloudPlatformAccount));
    tag_NimboCLOUD_SHARE_DEVICE record;
    memset(&record, 0, sizeof(record));
    VMSCloudAccountNimbo::CopyText(record.account, sizeof(record.account), receiver.toUtf8());
    VMSCloudAccountNimbo::CopyText(record.cloudId, sizeof(record.cloudId), cloudId);
    const int result = SendShare(&record, cloudId, config.Get());
    Report(result, true);
}

void DeviceShareDlg::ShareDevices()
{
    const QString receiver = m_receiver->text();
    if (!CheckReceiver(receiver))
        return;
    const auto config = KelRefPtr<VMSCloudConfig>::Adopt(GetCloudConfig(CloudPlatformAccount));
    QStringList chosen;
    for (QCheckBox* box : m_deviceBoxes) {
        if (box->isChecked())
            chosen << box->text();
    }
    std::vector<tag_NimboCLOUD_SHARE_DEVICE> records;
    for (int i = 0; i < m_devices->GetCount(); ++i) {
        const auto* dev = VMSDataCast<IVMSDataCloudDev>(m_devices->GetDataByIndex(i));
        if (!dev || !chosen.contains(dev->GetCloudId()))
            continue;
        tag_NimboCLOUD_SHARE_DEVICE r;
        memset(&r, 0, sizeof(r));
        const QByteArray id = dev->GetCloudId().toUtf8();
        VMSCloudAccountNimbo::CopyText(r.account, sizeof(r.account), receiver.toUtf8());
        VMSCloudAccountNimbo::CopyText(r.cloudId, sizeof(r.cloudId), id);
        r.hsFlag = id.startsWith("um") ? 1 : 0;
        VMSCloudAccountNimbo::CopyText(r.rights, sizeof(r.rights), m_controls.Rights());
        VMSCloudAccountNimbo::CopyText(r.periods, sizeof(r.periods), m_controls.Periods());
        VMSCloudAccountNimbo::CopyText(r.weekdays, sizeof(r.weekdays), m_controls.Weekdays());
        records.push_back(r);
    }
    if (records.empty()) {
        Notify("K2356_Fail", "K2356_Fail", 1);
        return;
    }
    const QByteArray user = m_account->GetUser().toUtf8();
    const QByteArray password = m_account->GetPwd().toUtf8();
    Report(VMSCloudAccountNimbo::AddDeviceShare(user.constData(), password.constData(), config.Get(), records.data(),
                                                int(records.size())),
           true);
}
