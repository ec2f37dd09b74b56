#include "PicutreSearchResult.h"

#include "core/CVMSApplication.h"
#include "core/DornLogging.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <KelFSBase/KelFSBase.h>
#include <Platform/Platform.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/AutoPushButton.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/TableView.h>
#include <SightInfra/VMSDelegate.h>
#include <SightInfra/VMSPermWidget.h>
#include <SightInfra/VMSUtility.h>

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSettings>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

DORN_HANDLE ServerHandle()
{
    CVMSApplication* app = CVMSApplication::GetInstance();
    return app ? app->GetServerHandle() : nullptr;
}

template <typename T>
KelRefPtr<T> Object(int type, unsigned id)
{
    DORN_HANDLE h = ServerHandle();
    auto obj = KelRefPtr<IVMSData>::Adopt(h ? DornGetVMSObject(h, type, id) : nullptr);
    return KelRefPtr<T>::Retain(dynamic_cast<T*>(obj.Get()));
}

const char* const PictureTarget = "filew://local/type=pic&format=jpg&pathname=";
// Compact: the result column beside the pictures (560 px); wide: the popped-out dialog.
const int CompactWidths[4] = {30, 50, 180, 250};
const int WideWidths[4] = {30, 150, 360, 400};

QString TwoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// One name of a folder path made safe; empty when nothing safe is left.
QString SafeName(QString name)
{
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    VMSUtility::ReplaceSpecialCharacters(name);
    return name;
}

QList<ActionInfo>& PlayMarkerList()
{
    static QList<ActionInfo> list;
    return list;
}

// The play icon of the marked row, right of its number.
QList<ActionInfo>* PlayMarkerActions(QAbstractItemView* view, const QStyleOptionViewItem&, const QModelIndex& index)
{
    QList<ActionInfo>& list = PlayMarkerList();
    if (qobject_cast<INFRA::TableView*>(view) && qobject_cast<QStandardItemModel*>(view->model())) {
        list.clear();
        if (index.column() == 1 && index.data(PicutreSearchResult::MarkRole).toInt() != 0)
            list << ActionInfo(20, QStringLiteral(":res/default/image/playback/playback-triplay.png"), QString(), -1, QString(), QString());
    }
    return &list;
}

} // namespace

PicutreSearchResult::PicutreSearchResult(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PicutreSearchResult"));
    auto* top = new QHBoxLayout;
    top->setContentsMargins(2, 2, 2, 2);
    m_groupLabel = new QLabel(this);
    m_groupBox = new QComboBox(this);
    m_groupBox->setObjectName(QStringLiteral("m_cbGroup"));
    m_channelLabel = new QLabel(this);
    m_channelBox = new QComboBox(this);
    m_channelBox->setObjectName(QStringLiteral("m_cbChannel"));
    for (QComboBox* box : {m_groupBox, m_channelBox})
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Channel entries ("1 (device name)") are the longer ones.
    m_groupBox->setMinimumWidth(140);
    m_channelBox->setMinimumWidth(200);
    top->addWidget(m_groupLabel);
    top->addWidget(m_groupBox);
    top->addWidget(m_channelLabel);
    top->addWidget(m_channelBox);
    top->addSpacerItem(new QSpacerItem(106, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    m_table = new INFRA::TableView(this);
    m_table->setObjectName(QStringLiteral("m_tablePictures"));
    m_model = new QStandardItemModel(m_table);
    m_model->setColumnCount(4);
    m_table->setModel(m_model);

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(25, 5, 25, 5);
    bottom->addSpacerItem(new QSpacerItem(40, 40, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_download = new AutoPushButton(this);
    m_download->setObjectName(QStringLiteral("m_btnDownload"));
    m_download->setFixedWidth(150);
    // The shipped style's minimum width would otherwise size the button to "Download" and cut
    // "Downloading"; 150 px wide with the style's 16 px padding.
    m_download->setStyleSheet(QStringLiteral("QPushButton{min-width:116px;max-width:116px;}"));
    bottom->addWidget(m_download);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(top);
    layout->addWidget(m_table, 1);
    layout->addLayout(bottom);
    // Room for a page of pictures beside the panel.
    setMinimumHeight(480);
    RetranslateUi();
    OnRefreshResultTable();
    m_table->SetColumnWidth({0, 1, 2, 3});
    SetColumnWidths(CompactWidths);

    auto* delegate = new VMSDelegate(m_table, this);
    delegate->SetActionAlign(2);
    delegate->SetActionButtonRepo(&PlayMarkerActions);
    m_table->setItemDelegate(delegate);

    const QSettings ini(QDir::currentPath() + QStringLiteral("/custom.ini"), QSettings::IniFormat);
    m_stallMs = qMax(1000, ini.value(QStringLiteral("Playback/pictureStallMs"), 30000).toInt());

    connect(m_groupBox, SIGNAL(currentIndexChanged(int)), this, SLOT(OnGroupSelChanged(int)));
    connect(m_channelBox, SIGNAL(currentIndexChanged(int)), this, SLOT(OnChanSelChanged(int)));
    connect(m_download, &QPushButton::clicked, this, &PicutreSearchResult::OnDownloadPicture);
    connect(this, &PicutreSearchResult::signalDownloadMsg, this, &PicutreSearchResult::OnDownloadMessage);
}

PicutreSearchResult::~PicutreSearchResult()
{
    m_cancel = true;
    if (m_job.joinable())
        m_job.join();
}

void PicutreSearchResult::RetranslateUi()
{
    m_groupLabel->setText(tr("K0453_DevGroup"));
    m_channelLabel->setText(tr("K0478_Channel"));
    m_model->setHorizontalHeaderLabels({QString(), tr("K4738_No"), tr("K4759_Time"), tr("K5015_Pic")});
    if (!m_busy)
        m_download->setText(tr("K0069_strDownLoad"));
    else
        m_download->setText(tr("K0498_UpgDownloding"));
}

void PicutreSearchResult::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        RetranslateUi();
    QWidget::changeEvent(event);
}

void PicutreSearchResult::SetColumnWidths(const int (&widths)[4])
{
    for (int c = 0; c < 4; ++c)
        m_table->setColumnWidth(c, widths[c]);
}

void PicutreSearchResult::OnResultPop()
{
    SetColumnWidths(WideWidths);
}

void PicutreSearchResult::OnResultCollapsed()
{
    SetColumnWidths(CompactWidths);
}

void PicutreSearchResult::SetSearchResult(const MediaSearchRequest& request, const VMSMediaSearch::Results& results)
{
    m_request = request;
    m_results.clear();
    for (const auto& entry : results) {
        if (entry.second)
            m_results.emplace(entry.first, *entry.second);
    }
    m_groupBox->clear();
    for (const auto& group : m_request.channels) {
        auto grp = Object<IVMSDataGRP>(VMSType::Group, unsigned(group.first));
        if (grp)
            m_groupBox->addItem(QStringLiteral("%1").arg(grp->GetName()), group.first);
    }
    m_groupBox->setCurrentIndex(m_groupBox->count() > 0 ? 0 : -1);
}

void PicutreSearchResult::ClearResult()
{
    if (!m_model)
        return;
    m_groupBox->clear();
    m_channelBox->clear();
    m_model->removeRows(0, m_model->rowCount());
    m_marked = nullptr;
}

void PicutreSearchResult::OnGroupSelChanged(int index)
{
    m_groupIndex = index;
    m_channelBox->clear();
    if (index < 0)
        return;
    const auto it = m_request.channels.find(m_groupBox->itemData(index).toInt());
    if (it == m_request.channels.end())
        return;
    for (const QPair<int, int>& pair : it->second) {
        auto dev = Object<IVMSDataDEV>(VMSType::Device, unsigned(pair.first));
        QJsonObject data{{QStringLiteral("chan"), pair.second}, {QStringLiteral("dev"), pair.first}};
        data.insert(QStringLiteral("key"), dev ? dev->GetAccessKey() : QString());
        const QString text = dev ? QStringLiteral("%1 (%2)").arg(pair.second).arg(dev->GetName()) : QStringLiteral("%1 (%2)").arg(pair.second).arg(pair.first);
        m_channelBox->addItem(text, QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact)));
    }
    m_channelBox->setCurrentIndex(m_channelBox->count() > 0 ? 0 : -1);
}

void PicutreSearchResult::OnChanSelChanged(int index)
{
    m_channelIndex = index;
    m_marked = nullptr;
    OnRefreshResultTable();
    emit SigChnChanged(-1, -1);
}

QString PicutreSearchResult::SaveFileName(const QString& uri, int channel, const CKelTime& end)
{
    for (const QString& part : uri.split(QLatin1Char('&'))) {
        if (!part.startsWith(QLatin1String("idx")))
            continue;
        QString idx = part.mid(4);
        VMSUtility::ReplaceSpecialCharacters(idx);
        CKelString iso;
        end.BuildISO8601(iso);
        return QStringLiteral("c%1_t%2_i%3.jpg").arg(channel).arg(iso.ToQString(), idx);
    }
    return QString();
}

void PicutreSearchResult::OnRefreshResultTable()
{
    m_model->removeRows(0, m_model->rowCount());
    m_marked = nullptr;
    m_table->SetHeaderChecked(Qt::Unchecked);
    if (m_groupIndex < 0 || m_channelIndex < 0)
        return;
    const auto group = m_request.channels.find(m_groupBox->itemData(m_groupIndex).toInt());
    if (group == m_request.channels.end())
        return;
    const QJsonObject filter = QJsonDocument::fromJson(m_channelBox->itemData(m_channelIndex).toString().toUtf8()).object();
    const unsigned devFilter = unsigned(filter.value(QLatin1String("dev")).toInt(0));
    const int chanFilter = filter.isEmpty() ? -1 : filter.value(QLatin1String("chan")).toInt(-1);
    const QString key = filter.value(QLatin1String("key")).toString();
    for (const QPair<int, int>& pair : group->second) {
        const int c = pair.second;
        if (chanFilter > 0 && c != chanFilter)
            continue;
        for (const auto& entry : m_results) {
            const unsigned d = entry.first;
            // Only the pair's own device: another device's files of the same channel number
            // belong to its own pair (and would list twice).
            if ((devFilter != 0 && d != devFilter) || d != unsigned(pair.first))
                continue;
            auto dev = Object<IVMSDataDEV>(VMSType::Device, d);
            QString address;
            if (dev)
                address = dev->GetCloud() != 0 && dev->GetCloudLoginType() != 4 ? dev->GetCloudID() : dev->GetAddress();
            else
                qCDebug(lcDornPlayback, "!!OnRefreshResultTable=>can not load devid=%u", d);
            const CKelFileDescList& files = entry.second;
            for (int i = 0; i < files.GetCount(); ++i) {
                const CKelFileDesc* f = files.GetAt(i);
                if (f->GetChannelNum() + 1 != c)
                    continue;
                const QString uri = f->GetUri().ToQString();
                CKelString start, end;
                f->GetTimeS().BuildISO8601(start);
                f->GetTimeE().BuildISO8601(end);
                auto* item = new QStandardItem;
                item->setData(d, DeviceRole);
                item->setData(qulonglong(f->GetLength()), LengthRole);
                item->setData(uri, UriRole);
                item->setData(start.ToQString(), StartRole);
                item->setData(end.ToQString(), EndRole);
                item->setData(address, AddressRole);
                item->setData(c, ChannelRole);
                item->setData(SaveFileName(uri, c, f->GetTimeE()), SaveNameRole);
                // The row's own device's key (the chosen entry's is the same device's; an entry
                // without a device lists several devices, each with its own key).
                item->setData(dev ? dev->GetAccessKey() : key, KeyRole);
                item->setEditable(false);
                m_model->appendRow(item);
                const int row = m_model->rowCount() - 1;
                auto* number = new QStandardItem(QString::number(row + 1));
                number->setData(0, MarkRole);
                number->setEditable(false);
                const CKelTime& t = f->GetTimeS();
                const QString when = QStringLiteral("%1%2%3 %4:%5:%6")
                                         .arg(t.GetYear())
                                         .arg(TwoDigits(t.GetMonth()), TwoDigits(t.GetDay()), TwoDigits(t.GetHour()),
                                              TwoDigits(t.GetMinute()), TwoDigits(t.GetSecond()));
                auto* time = new QStandardItem(when);
                time->setToolTip(when);
                time->setEditable(false);
                auto* name = new QStandardItem(f->GetFileName().ToQString());
                name->setToolTip(name->text());
                name->setEditable(false);
                m_model->setItem(row, 1, number);
                m_model->setItem(row, 2, time);
                m_model->setItem(row, 3, name);
            }
        }
    }
}

QString PicutreSearchResult::DownloadBase()
{
    const QString option = DornConfiguration::GetDornConfig()->GetFileOption().GetSavePath();
    return QDir::cleanPath((option.isEmpty() ? Platform::LocalFolder(QStringLiteral("c:/Picture")) : option) + QStringLiteral("/Download"));
}

QString PicutreSearchResult::PictureFolder(const QString& address, const QString& channelName)
{
    const QString base = DownloadBase();
    const QString device = SafeName(address);
    if (device.isEmpty())
        return QString();
    QString path = base + QLatin1Char('/') + device;
    if (!channelName.isEmpty()) {
        const QString channel = SafeName(channelName);
        if (channel.isEmpty())
            return QString();
        path += QLatin1Char('/') + channel;
    }
    const QString clean = QDir::cleanPath(path);
    if (!clean.startsWith(base + QLatin1Char('/')) || QFile::encodeName(clean).size() > 255)
        return QString();
    return clean;
}

QString PicutreSearchResult::ChosenChannelName() const
{
    if (m_groupIndex < 0 || m_channelIndex < 0)
        return QString();
    const QJsonObject entry = QJsonDocument::fromJson(m_channelBox->itemData(m_channelIndex).toString().toUtf8()).object();
    const int chan = entry.value(QLatin1String("chan")).toInt(0);
    const unsigned dev = unsigned(entry.value(QLatin1String("dev")).toInt(0));
    if (chan < 1)
        return QString();
    // The group's item of the chosen device and channel (whatever the order of its items).
    auto grp = Object<IVMSDataGRP>(VMSType::Group, unsigned(m_groupBox->itemData(m_groupIndex).toInt()));
    if (!grp)
        return QString();
    for (int i = 0; i < grp->GetVideoItemCount(); ++i) {
        IVMSDataGRPVideoItem* item = grp->GetVideoItemByIndex(i);
        if (item && item->GetDevId() == dev && item->GetChnIndex() == chan)
            return item->GetName();
    }
    return QString();
}

void PicutreSearchResult::GetSelectedPictures(std::vector<PictureFileDesc>& out, const QSet<int>& rows)
{
    out.clear();
    const QString channelName = ChosenChannelName();
    for (int i = 0; i < m_model->rowCount(); ++i) {
        if (!m_table->IsRowSelected(i) || (!rows.isEmpty() && !rows.contains(i)))
            continue;
        const QStandardItem* item = m_model->item(i, 0);
        if (!item)
            continue;
        PictureFileDesc r;
        r.SetLength(item->data(LengthRole).toULongLong());
        r.SetChannelNum(item->data(ChannelRole).toInt());
        r.SetUri(CKelString(item->data(UriRole).toString().toLatin1()));
        CKelTime s, e;
        s.ParseISO8601(item->data(StartRole).toString().toLatin1().constData());
        e.ParseISO8601(item->data(EndRole).toString().toLatin1().constData());
        r.SetTimeS(s);
        r.SetTimeE(e);
        r.streamKey = CKelString(item->data(KeyRole).toString());
        r.devAddress = CKelString(item->data(AddressRole).toString().toLatin1());
        const QString saveName = item->data(SaveNameRole).toString().remove(QLatin1Char('\n'));
        r.SetSaveFileName(CKelString(saveName));
        r.devId = int(item->data(DeviceRole).toUInt());
        r.row = i;
        const QString folder = PictureFolder(r.devAddress.ToQString(), channelName);
        if (!folder.isEmpty() && (QDir(folder).exists() || QDir().mkpath(folder))) {
            const QString local = folder + QLatin1Char('/') + saveName;
            if (QFile::encodeName(local).size() <= 255)
                r.localPath = local;
        }
        out.push_back(r);
    }
}

void PicutreSearchResult::FindGroupVideoItem(unsigned devId, int channel, unsigned* itemId, unsigned* groupId)
{
    if (itemId)
        *itemId = 0;
    if (groupId)
        *groupId = 0;
    DORN_HANDLE h = ServerHandle();
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    if (!h || DornGetGroupList(h, list.Get(), 0) < 0)
        return;
    for (IVMSData* d : list->GetTable()) {
        auto* grp = dynamic_cast<IVMSDataGRP*>(d);
        if (!grp)
            continue;
        for (int i = 0; i < grp->GetVideoItemCount(); ++i) {
            IVMSDataGRPVideoItem* item = grp->GetVideoItemByIndex(i);
            if (item && item->GetDevId() == devId && item->GetChnIndex() == channel) {
                if (itemId)
                    *itemId = item->GetID();
                if (groupId)
                    *groupId = item->GetGroupId();
                return;
            }
        }
    }
}

void PicutreSearchResult::ResetDownloadButton()
{
    m_busy = false;
    m_download->setText(tr("K0069_strDownLoad"));
}

void PicutreSearchResult::OnDownloadPicture()
{
    if (m_busy) {
        emit signalDownloadMsg(2);
        return;
    }
    std::vector<PictureFileDesc> pictures;
    GetSelectedPictures(pictures);
    if (pictures.empty()) {
        emit signalDownloadMsg(1);
        return;
    }
    // One job per device, in the order the devices first appear among the selected rows.
    QList<int> devices;
    std::map<int, std::vector<const PictureFileDesc*>> byDevice;
    for (const PictureFileDesc& p : pictures) {
        if (!byDevice.count(p.devId))
            devices << p.devId;
        byDevice[p.devId].push_back(&p);
    }
    std::vector<PictureFileDownloadJob> jobs;
    QString openPath;
    for (int devId : devices) {
        const PictureFileDesc& first = *byDevice[devId].front();
        unsigned itemId = 0, groupId = 0;
        FindGroupVideoItem(unsigned(devId), first.GetChannelNum(), &itemId, &groupId);
        if (!itemId || !groupId || !INFRA::VMSPermWidget::VerifyUserPermission(13, __AolAct{1, itemId, groupId, 0}, nullptr)) {
            emit signalDownloadMsg(3);
            return;
        }
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        DORN_HANDLE h = ServerHandle();
        const bool haveDev = h && DornGetDev(h, unsigned(devId), dev.Get()) == 0;
        auto* files = new CKelFileDescList(true);
        QString folder;
        for (const PictureFileDesc* p : byDevice[devId]) {
            if (p->localPath.isEmpty() || p->GetSaveFileName().IsEmpty()) {
                delete files;
                emit signalDownloadMsg(-1);
                return;
            }
            if (folder.isEmpty())
                folder = p->localPath.left(p->localPath.lastIndexOf(QLatin1Char('/')));
            auto* copy = new CKelFileDesc(*p);
            if (haveDev)
                AddSubDeviceAuth(dev.Get(), copy);
            files->Add(copy);
        }
        if (pictures.size() == 1)
            openPath = first.localPath;
        else if (devices.size() == 1)
            openPath = folder;
        else
            openPath = DownloadBase(); // the devices' folders side by side
        jobs.emplace_back(QString::fromLatin1(PictureTarget) + QString::fromUtf8(KelLocalTarget::Escape(folder.toUtf8())), files, first.streamKey, openPath);
    }
    m_busy = true;
    m_download->setText(tr("K0498_UpgDownloding"));
    if (m_job.joinable())
        m_job.join(); // the last one has reported already
    m_cancel = false;
    const int stallMs = m_stallMs;
    m_job = std::thread([this, jobs = std::move(jobs), openPath, stallMs]() mutable {
        int rc = 0;
        for (PictureFileDownloadJob& job : jobs) {
            rc = job.Run(&m_cancel, stallMs);
            if (rc != 0)
                break;
        }
        if (!m_cancel)
            QMetaObject::invokeMethod(this, "signalDownloadMsg", Qt::QueuedConnection, Q_ARG(int, rc), Q_ARG(QString, rc == 0 ? openPath : QString()));
    });
}

void PicutreSearchResult::OnDownloadMessage(int res, QString path)
{
    switch (res) {
    case 0:
        INFRA::MessageBox::Information(this, QString(), tr("K6013_Downloaded"));
        VMSUtility::OpenPicture(path);
        ResetDownloadButton();
        break;
    case 1:
        INFRA::MessageBox::Warning(this, QString(), tr("K3521_SelectDownloadFile"));
        ResetDownloadButton();
        break;
    case 2:
        INFRA::MessageBox::Warning(this, QString(), tr("K3519_DownloadWaiting"));
        break;
    case 3:
        INFRA::MessageBox::Warning(this, QString(), tr("K4755_ErrNoPri"));
        break;
    default:
        INFRA::MessageBox::Warning(this, QString(), tr("K3522_MsgDownloadFileErr"));
        ResetDownloadButton();
        break;
    }
}

void PicutreSearchResult::MarkCurrentRow(int row)
{
    if (row != -1) {
        if (m_marked)
            m_marked->setData(0, MarkRole);
        m_marked = nullptr;
        QStandardItem* item = m_model->item(row, 1);
        if (item) {
            item->setData(1, MarkRole);
            m_marked = item;
        }
    } else if (m_marked) {
        m_marked->setData(0, MarkRole);
        m_marked = nullptr;
    }
    m_table->viewport()->update();
}
