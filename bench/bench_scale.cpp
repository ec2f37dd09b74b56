// A store of N devices with 10 channels each, built and read through the client library, and
// the device tree and device table over it (offscreen, the shipped style sheet loaded). Each
// figure is printed with a plain Qt/SQLite baseline doing the same work in the same run and the
// ratio of the two:
//   add, add-dialog path (one device and then its channels per call) and import path (the
//   device list import's own call: devices only, 300 per call; the channels follow from the
//   devices, added apart here); login + sync + fetch of every device and channel, with the
//   password key derivation alone beside it; device tree load to the first frame; tree filter
//   keystroke, collapsed and expanded; keystroke in the device manager page's own filter box,
//   sorted by name and unsorted; resident memory; the longest wait of a cheap client-library
//   call while the device link checks the devices (some at the in-process device simulator, the
//   rest at closed loopback ports).
// Usage: bench_scale [-n N]... (default: -n 100 -n 1000 -n 3000)
#include "DornCrypto.h"
#include "core/AppStartup.h"
#include "core/CVMSApplication.h"
#include "core/VMSAppEvent.h"
#include "devices/DevManagerForm.h"
#include "devices/devlist/DeviceListFile.h"
#include "devices/DeviceDataModel.h"
#include "devices/DevNodeCreator.h"
#include "devices/DornDeviceTreeView.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelDevice.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/Customization.h>
#include <SightInfra/VMSPermWidget.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTestStore.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QIcon>
#include <QJsonDocument>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeView>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int ChannelsPerDevice = 10;
constexpr int ImportBatch = 300;
const char* const StorePassword = "bench-scale-pass1";
const char* const DevicePassword = "bench-dev-pass1";

double Ms(const QElapsedTimer& t)
{
    return t.nsecsElapsed() / 1e6;
}

long RssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

void Row(const char* what, double product, double baseline, const char* unit = "ms")
{
    std::printf("  %-44s %10.1f %s   baseline %9.1f %s   ratio %7.2f\n", what, product, unit, baseline, unit,
                baseline > 0 ? product / baseline : 0.0);
    std::fflush(stdout);
}

QString ShippedStyleSheet()
{
    const QDir program(QStringLiteral(DORN_PROGRAM_DIR));
    auto read = [&](const char* name) {
        QFile f(program.filePath(QLatin1String(name)));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    const QString defaultQss = read("res/default/qss/default.qss");
    if (defaultQss.isEmpty())
        return QString();
    const INFRA::Customization custom(program.filePath(QStringLiteral("custom.ini")));
    return BuildAppStyleSheet(defaultQss, read("res/default/qss/picture.qss"), custom.GetUxColor());
}

// Loopback ports bound and held but never listening: a connect there is refused at once, and
// no other program can take them while the benchmark runs.
class ClosedPorts
{
public:
    int Take()
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof(a);
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
            if (fd >= 0)
                ::close(fd);
            return 0;
        }
        m_fds.push_back(fd);
        return ntohs(a.sin_port);
    }
    ~ClosedPorts()
    {
        for (int fd : m_fds)
            ::close(fd);
    }

private:
    std::vector<int> m_fds;
};

struct Estate
{
    QVector<KelRefPtr<IVMSDataDEV>> devices;
    QVector<QVector<KelRefPtr<IVMSDataCHN>>> channels; // per device, device id still 0
};

KelRefPtr<IVMSDataDEV> MakeDevice(int i, int port)
{
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    dev->SetName(QStringLiteral("Device %1").arg(i + 1, 4, 10, QLatin1Char('0')));
    dev->SetAddress(QStringLiteral("127.0.0.1"));
    dev->SetIPPort(port);
    dev->SetUser(QStringLiteral("admin"));
    dev->SetPwd(QString::fromLatin1(DevicePassword));
    dev->SetProtocal(QStringLiteral("vesk"));
    dev->SetEnabled(true);
    dev->SetAddressMode(1);
    dev->SetChanNumber(ChannelsPerDevice);
    return dev;
}

Estate MakeEstate(int n, const std::function<int(int)>& portOf)
{
    Estate e;
    for (int i = 0; i < n; ++i) {
        e.devices.append(MakeDevice(i, portOf(i)));
        QVector<KelRefPtr<IVMSDataCHN>> chans;
        for (int c = 0; c < ChannelsPerDevice; ++c) {
            auto chn = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
            chn->SetChnIndex(c + 1);
            chn->SetChnName(QStringLiteral("Camera %1-%2").arg(i + 1, 4, 10, QLatin1Char('0')).arg(c + 1));
            chn->SetChnStatus(1);
            chans.append(chn);
        }
        e.channels.append(chans);
    }
    return e;
}

// Fresh copies, so that every run starts from unstored objects.
KelRefPtr<IVMSList> ChannelList(const Estate& e, int device, unsigned devId)
{
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    for (const auto& chn : e.channels[device]) {
        auto copy = KelRefPtr<IVMSDataCHN>::Adopt(static_cast<IVMSDataCHN*>(chn->Duplicate()));
        copy->SetDeviceId(devId);
        list->Add(copy.Get());
    }
    return list;
}

bool AddDialogPath(DORN_HANDLE h, const Estate& e)
{
    for (int i = 0; i < e.devices.size(); ++i) {
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        auto dev = KelRefPtr<IVMSData>::Adopt(e.devices[i]->Duplicate());
        list->Add(dev.Get());
        if (DornCreateData(h, VMSCategory::Device, list.Get()) != 0 || dev->GetID() == 0)
            return false;
        if (DornBatchAddChn(h, ChannelList(e, i, dev->GetID()).Get(), false) != 0)
            return false;
    }
    return true;
}

// The device list import: its records, as a file read gives them.
QVector<DevImportRecord> ImportRecordsOf(const Estate& e)
{
    QVector<DevImportRecord> records;
    for (const auto& dev : e.devices) {
        DevImportRecord r;
        r.name = dev->GetName().toStdString();
        r.address = dev->GetAddress().toStdString();
        r.user = dev->GetUser().toStdString();
        r.password = dev->GetPwd().toStdString();
        r.port = dev->GetIPPort();
        r.fromCfg = 1;
        r.addressMode = dev->GetAddressMode();
        records.append(r);
    }
    return records;
}

// The channels of the stored devices (by name), 300 devices' worth per call, as they would
// come from the devices themselves.
bool AddChannelsOf(DORN_HANDLE h, const Estate& e)
{
    auto stored = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornBatchGetDev(h, stored.Get());
    QHash<QString, unsigned> ids;
    for (IVMSData* d : stored->GetTable())
        ids.insert(static_cast<IVMSDataDEV*>(d)->GetName(), d->GetID());
    for (int first = 0; first < e.devices.size(); first += ImportBatch) {
        auto chans = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        for (int i = first; i < qMin(first + ImportBatch, e.devices.size()); ++i) {
            const unsigned id = ids.value(e.devices[i]->GetName());
            if (id == 0)
                return false;
            const KelRefPtr<IVMSList> own = ChannelList(e, i, id);
            for (IVMSData* c : own->GetTable())
                chans->Add(c);
        }
        if (DornBatchAddChn(h, chans.Get(), false) != 0)
            return false;
    }
    return true;
}

// Plain SQLite: the same objects as JSON rows, in one transaction (the devices alone, or with
// their channels).
double BaselineAdd(const QString& file, const Estate& e, bool withChannels = true)
{
    const QString name = QUuid::createUuid().toString();
    double ms = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.open();
        QSqlQuery(db).exec(QStringLiteral("CREATE TABLE objects(type INTEGER, id INTEGER, cat INTEGER, json BLOB, "
                                          "PRIMARY KEY(type, id))"));
        QElapsedTimer t;
        t.start();
        db.transaction();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO objects(type, id, cat, json) VALUES(?, ?, ?, ?)"));
        unsigned chnId = 0;
        for (int i = 0; i < e.devices.size(); ++i) {
            q.addBindValue(int(VMSType::Device));
            q.addBindValue(i + 1);
            q.addBindValue(int(VMSCategory::Device));
            q.addBindValue(QJsonDocument(e.devices[i]->ToJson()).toJson(QJsonDocument::Compact));
            q.exec();
            for (const auto& chn : withChannels ? e.channels[i] : QVector<KelRefPtr<IVMSDataCHN>>()) {
                QJsonObject o = chn->ToJson();
                o.insert(QStringLiteral("devid"), i + 1);
                q.addBindValue(int(VMSType::Channel));
                q.addBindValue(++chnId);
                q.addBindValue(int(VMSCategory::Channel));
                q.addBindValue(QJsonDocument(o).toJson(QJsonDocument::Compact));
                q.exec();
            }
        }
        db.commit();
        ms = Ms(t);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ms;
}

// Plain SQLite: every row selected and its JSON parsed.
double BaselineLoad(const QString& file, QVector<QJsonObject>* out)
{
    const QString name = QUuid::createUuid().toString();
    double ms = 0;
    {
        QElapsedTimer t;
        t.start();
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT type, id, json FROM objects ORDER BY type, id"));
        while (q.next())
            out->append(QJsonDocument::fromJson(q.value(2).toByteArray()).object());
        ms = Ms(t);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ms;
}

void FirstFrame(QWidget* w)
{
    w->show();
    QCoreApplication::processEvents();
    w->repaint();
}

double Keystroke(QWidget* w, const std::function<void()>& apply)
{
    QElapsedTimer t;
    t.start();
    apply();
    QCoreApplication::processEvents();
    w->repaint();
    return Ms(t);
}

struct Strokes
{
    double mean = 0, worst = 0;
};

Strokes Type(QWidget* w, const QStringList& texts, const std::function<void(const QString&)>& apply)
{
    Strokes s;
    for (const QString& text : texts) {
        const double ms = Keystroke(w, [&] { apply(text); });
        s.mean += ms / texts.size();
        s.worst = qMax(s.worst, ms);
    }
    return s;
}

const QStringList& TreeTexts()
{
    static const QStringList texts = {QStringLiteral("D"), QStringLiteral("De"), QStringLiteral("Dev"),
                                      QStringLiteral("Device 0"), QStringLiteral("Device 00"),
                                      QStringLiteral("Camera"), QStringLiteral("Camera 0"),
                                      QStringLiteral("Camera 001"), QStringLiteral("Camera 0012-"),
                                      QString()};
    return texts;
}

const QStringList& TableTexts()
{
    static const QStringList texts = {QStringLiteral("D"), QStringLiteral("De"), QStringLiteral("Dev"),
                                      QStringLiteral("Device 0"), QStringLiteral("Device 00"),
                                      QStringLiteral("Device 001"), QStringLiteral("127.0"), QString()};
    return texts;
}

struct Figures
{
    double addDialog = 0, addDialogBase = 0, import = 0, importBase = 0, chans = 0, chansBase = 0, load = 0,
           loadBase = 0, keyDerivation = 0, tree = 0,
           treeBase = 0, waitMax = 0, waitBase = 0;
    Strokes treeCollapsed, treeExpanded, treeBaseCollapsed, treeBaseExpanded, tableSorted, tableUnsorted,
        tableBaseSorted, tableBaseUnsorted;
    long rss = 0, rssBase = 0;
};

// The longest and the typical time of a cheap client-library call while the link runs.
void MeasureWaits(DORN_HANDLE h, int devices, int ms, double* worst, double* typical)
{
    std::vector<double> times;
    QElapsedTimer total;
    total.start();
    unsigned id = 1;
    double worstAt = 0, worstMs = 0;
    while (total.elapsed() < ms) {
        QElapsedTimer t;
        t.start();
        IVMSData* d = DornGetVMSObject(h, VMSType::Device, id);
        times.push_back(Ms(t));
        if (times.back() > worstMs) {
            worstMs = times.back();
            worstAt = Ms(total) - worstMs;
        }
        if (d)
            d->Release();
        id = id % unsigned(devices) + 1;
        QThread::usleep(200);
    }
    std::printf("  (longest wait began %.0f ms after login; %zu calls)\n", worstAt, times.size());
    std::sort(times.begin(), times.end());
    *worst = times.empty() ? 0 : times.back();
    *typical = times.empty() ? 0 : times[times.size() / 2];
}

int RunSize(int n, const QString& styleSheet)
{
    std::printf("== %d devices x %d channels (%d objects)\n", n, ChannelsPerDevice, n * (ChannelsPerDevice + 1));
    Figures f;
    ClosedPorts closed;
    // Up to 200 devices at the simulator (the link keeps sessions to them), the rest refused.
    const int simulated = qMin(n, 200);
    QVector<int> ports(n);
    for (int i = 0; i < n; ++i) {
        if (i < simulated) {
            KelWorldDevice d;
            d.name = QStringLiteral("sim-%1").arg(i);
            d.password = QString::fromLatin1(DevicePassword);
            d.lockAfter = 0;
            // No channels of their own: the link would add them to the imported devices
            // before (or beside) the channels the benchmark adds.
            do
                d.port = DeviceWorldTest::FreePort();
            while (DeviceWorldTest::AddDevice(d) != 0);
            ports[i] = d.port;
        } else {
            ports[i] = closed.Take();
        }
    }
    const Estate estate = MakeEstate(n, [&](int i) { return ports[i]; });
    QTemporaryDir base;

    // 1. Adds.
    {
        f.addDialogBase = BaselineAdd(base.filePath(QStringLiteral("dialog.db")), estate);
        DornTestStore store(StorePassword);
        QElapsedTimer t;
        t.start();
        if (!store.ok() || !AddDialogPath(store.h, estate))
            return 1;
        f.addDialog = Ms(t);
    }
    f.importBase = BaselineAdd(base.filePath(QStringLiteral("devices.db")), estate, false);
    const QString baseFile = base.filePath(QStringLiteral("import.db"));
    f.chansBase = BaselineAdd(baseFile, estate) - f.importBase;
    DornTestStore store(StorePassword);
    {
        const QVector<DevImportRecord> records = ImportRecordsOf(estate);
        int created = 0;
        QElapsedTimer t;
        t.start();
        if (!store.ok() || DeviceListFile::ImportRecords(store.h, records, &created) != 0 || created != n)
            return 1;
        f.import = Ms(t);
        t.restart();
        if (!AddChannelsOf(store.h, estate))
            return 1;
        f.chans = Ms(t);
    }
    Row("add, add-dialog path", f.addDialog, f.addDialogBase);
    Row("add, device list import (devices)", f.import, f.importBase);
    Row("add, their channels (300 devices' per call)", f.chans, f.chansBase);

    // 2. Login + sync + fetch all, on a second connection to the same store file.
    const long rssStart = RssKb();
    QVector<QJsonObject> baseRows;
    f.loadBase = BaselineLoad(baseFile, &baseRows);
    const long rssBaseRows = RssKb();
    DORN_HANDLE h = nullptr;
    KelRefPtr<IVMSList> devices = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    KelRefPtr<IVMSList> channels = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    {
        // The password key derivation of a login, on its own (the login runs it beside the
        // read of the store).
        QElapsedTimer kdf;
        kdf.start();
        DornCrypto::HashPassword(StorePassword, QByteArray(DornCrypto::SaltSize, '\x5a'), DornCrypto::DefaultIterations);
        f.keyDerivation = Ms(kdf);
        QElapsedTimer t;
        t.start();
        KelRefPtr<IVMSDataUSR> user;
        int rc = DornCreateServer(store.path.constData(), &h);
        if (rc == 0)
            rc = DornUserLogin(h, "admin", StorePassword, user.Out());
        if (rc != 0) {
            std::printf("login failed: %d\n", rc);
            return 1;
        }
        const double login = Ms(t);
        rc = DornSyncronizeData(h, -1, true);
        if (rc != 0) {
            std::printf("sync failed: %d\n", rc);
            return 1;
        }
        const double sync = Ms(t) - login;
        DornBatchGetDev(h, devices.Get());
        DornGetVMSObjectAll(h, VMSType::Channel, channels.Get());
        f.load = Ms(t);
        std::printf("  (open + login %.1f ms, sync %.1f ms, fetch %.1f ms; password key derivation alone %.1f ms)\n",
                    login, sync, f.load - login - sync, f.keyDerivation);
    }
    if (devices->GetCount() != n || channels->GetCount() != n * ChannelsPerDevice) {
        std::printf("store holds %d devices and %d channels\n", devices->GetCount(), channels->GetCount());
        return 1;
    }
    Row("login + sync + fetch all", f.load, f.loadBase);

    // 3. Device tree, with the shipped style sheet, and a plain Qt tree of the same rows.
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    if (app)
        app->SetServerHandle(h);
    qApp->setStyleSheet(styleSheet);
    const long rssBeforeBaseTree = RssKb();
    QStandardItemModel baseTreeModel;
    QSortFilterProxyModel baseTreeFilter;
    QTreeView baseTree;
    {
        QElapsedTimer t;
        t.start();
        const QIcon devIcon(QStringLiteral(":res/default/image/common/device.png"));
        const QIcon chnIcon(QStringLiteral(":res/default/image/common/chn_video_offline.png"));
        QHash<unsigned, QStandardItem*> byId;
        for (const QJsonObject& o : baseRows) {
            if (o.contains(QStringLiteral("devid")))
                continue;
            auto* item = new QStandardItem(devIcon, o.value(QStringLiteral("name")).toString());
            byId.insert(unsigned(o.value(QStringLiteral("id")).toInt()), item);
            baseTreeModel.appendRow(item);
        }
        for (const QJsonObject& o : baseRows) {
            if (QStandardItem* owner = byId.value(unsigned(o.value(QStringLiteral("devid")).toInt())))
                owner->appendRow(new QStandardItem(chnIcon, o.value(QStringLiteral("name")).toString()));
        }
        baseTreeFilter.setRecursiveFilteringEnabled(true);
        baseTreeFilter.setFilterCaseSensitivity(Qt::CaseInsensitive);
        baseTreeFilter.setSourceModel(&baseTreeModel);
        baseTree.setHeaderHidden(true);
        baseTree.setUniformRowHeights(true);
        baseTree.setModel(&baseTreeFilter);
        baseTree.resize(320, 800);
        FirstFrame(&baseTree);
        f.treeBase = Ms(t);
    }
    const long rssBaseTree = RssKb() - rssBeforeBaseTree;
    const long rssBeforeTree = RssKb();
    DornDeviceTreeView tree;
    {
        QElapsedTimer t;
        t.start();
        tree.SetNodeFlags(DevNodeCreator::VideoChannels);
        KelRefPtr<IVMSList> list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        DornBatchGetDev(h, list.Get());
        tree.AddDevices(list.Get());
        tree.resize(320, 800);
        FirstFrame(&tree);
        f.tree = Ms(t);
    }
    Row("device tree, load to first frame", f.tree, f.treeBase);
    auto baseTreeFilterText = [&](const QString& text) { baseTreeFilter.setFilterFixedString(text.trimmed()); };
    f.treeBaseCollapsed = Type(&baseTree, TreeTexts(), baseTreeFilterText);
    f.treeCollapsed = Type(&tree, TreeTexts(), [&](const QString& text) { tree.Filter(text); });
    Row("tree keystroke, collapsed (mean)", f.treeCollapsed.mean, f.treeBaseCollapsed.mean);
    Row("tree keystroke, collapsed (worst)", f.treeCollapsed.worst, f.treeBaseCollapsed.worst);
    baseTree.expandAll();
    tree.expandAll();
    QCoreApplication::processEvents();
    f.treeBaseExpanded = Type(&baseTree, TreeTexts(), baseTreeFilterText);
    f.treeExpanded = Type(&tree, TreeTexts(), [&](const QString& text) { tree.Filter(text); });
    Row("tree keystroke, expanded (mean)", f.treeExpanded.mean, f.treeBaseExpanded.mean);
    Row("tree keystroke, expanded (worst)", f.treeExpanded.worst, f.treeBaseExpanded.worst);
    const long rssTree = RssKb() - rssBeforeTree;

    // 4. Device table: the page's model and filter model, and a plain Qt table of the same rows.
    const long rssBeforeBaseTable = RssKb();
    QStandardItemModel baseTableModel(0, DeviceDataModel::ColumnCount);
    for (const QJsonObject& o : baseRows) {
        if (o.contains(QStringLiteral("devid")))
            continue;
        QList<QStandardItem*> items;
        for (int c = 0; c < DeviceDataModel::ColumnCount; ++c) {
            const QString key = c == DeviceDataModel::ColName      ? QStringLiteral("name")
                                : c == DeviceDataModel::ColAddress ? QStringLiteral("addr")
                                                                   : QStringLiteral("model");
            items.append(new QStandardItem(o.value(key).toString()));
        }
        baseTableModel.appendRow(items);
    }
    QSortFilterProxyModel baseTableFilter;
    baseTableFilter.setSourceModel(&baseTableModel);
    baseTableFilter.setFilterCaseSensitivity(Qt::CaseInsensitive);
    baseTableFilter.setFilterKeyColumn(DeviceDataModel::ColName);
    QTableView baseTable;
    baseTable.setModel(&baseTableFilter);
    baseTable.resize(1200, 700);
    FirstFrame(&baseTable);
    const long rssBaseTable = RssKb() - rssBeforeBaseTable;
    auto baseTableText = [&](const QString& text) {
        baseTableFilter.setFilterRegExp(QRegExp(DevManagerForm::MakeFilterPattern(text.trimmed()), Qt::CaseInsensitive));
    };

    // The device manager page itself, loaded as the client's start loads it; a keystroke is a
    // change of its filter box's text.
    const long rssBeforeTable = RssKb();
    INFRA::VMSPermWidget::SetCurrentRights({}, IVMSDataUSR::SuperUser);
    DevManagerForm page;
    {
        VMSAppEvent init(VMSAppEventType::AllInitialised);
        page.OnDataInitEvent(&init);
        page.SetInitialised(true);
    }
    auto* filterBox = page.findChild<QLineEdit*>(QStringLiteral("edtDevFilter"));
    auto* table = page.findChild<QTableView*>(QStringLiteral("m_TblDevTable"));
    if (!filterBox || !table || page.GetDeviceModel()->rowCount() != n) {
        std::printf("the device manager page shows %d devices\n", page.GetDeviceModel()->rowCount());
        return 1;
    }
    page.resize(1200, 700);
    FirstFrame(&page);
    const long rssTable = RssKb() - rssBeforeTable;
    auto tableText = [&](const QString& text) { filterBox->setText(text); };
    f.tableBaseUnsorted = Type(&baseTable, TableTexts(), baseTableText);
    f.tableUnsorted = Type(table, TableTexts(), tableText);
    baseTableFilter.sort(DeviceDataModel::ColName);
    table->sortByColumn(DeviceDataModel::ColName, Qt::AscendingOrder);
    QCoreApplication::processEvents();
    f.tableBaseSorted = Type(&baseTable, TableTexts(), baseTableText);
    f.tableSorted = Type(table, TableTexts(), tableText);
    Row("table keystroke, unsorted (mean)", f.tableUnsorted.mean, f.tableBaseUnsorted.mean);
    Row("table keystroke, sorted by name (mean)", f.tableSorted.mean, f.tableBaseSorted.mean);
    Row("table keystroke, sorted by name (worst)", f.tableSorted.worst, f.tableBaseSorted.worst);

    // 5. Memory: what the second connection's objects, tree and table added, against the
    // parsed rows and the plain models.
    f.rss = rssTree + rssTable + (rssBeforeBaseTree - rssBaseRows);
    f.rssBase = (rssBaseRows - rssStart) + rssBaseTree + rssBaseTable;
    Row("resident memory added", f.rss / 1024.0, f.rssBase / 1024.0, "MB");

    // The other connections log out first: their links would write the same file meanwhile.
    if (app)
        app->SetServerHandle(nullptr);
    DornDeleteServer(h);
    h = nullptr;
    DornUserLogout(store.h, "admin", StorePassword);

    // 6. A third connection logs in: its link's first check of every device, then checks every
    // 100 ms. A cheap call (one device by id) must not wait long behind them meanwhile.
    KelDeviceNetSettings net = KelDeviceGetNetSettings();
    const KelDeviceNetSettings saved = net;
    net.heartbeatMs = 100;
    KelDeviceSetNetSettings(net);
    {
        DORN_HANDLE h3 = nullptr;
        KelRefPtr<IVMSDataUSR> user;
        if (DornCreateServer(store.path.constData(), &h3) != 0 || DornUserLogin(h3, "admin", StorePassword, user.Out()) != 0)
            return 1;
        // As the client does: synchronise at once (the call that loads the store), then work
        // while the link makes its first check of every device and the checks that follow.
        DornSyncronizeData(h3, -1, true);
        MeasureWaits(h3, n, 4000, &f.waitMax, &f.waitBase);
        DornDeleteServer(h3);
    }
    KelDeviceSetNetSettings(saved);
    Row("longest call wait after login (link checks)", f.waitMax, f.waitBase);

    tree.hide();
    page.hide();
    DeviceWorldTest::Clear();
    std::printf("  per channel: tree %.2f us, login %.2f us, table sorted %.3f us; per device: import %.2f us\n",
                f.tree * 1000 / (n * ChannelsPerDevice), f.load * 1000 / (n * ChannelsPerDevice),
                f.tableSorted.mean * 1000 / (n * ChannelsPerDevice), f.import * 1000 / n);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The client's own application object: the device manager page reads its connection.
    CVMSApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "-n") == 0)
            sizes.append(qMax(1, atoi(argv[++i])));
    }
    if (sizes.isEmpty())
        sizes = {100, 1000, 3000};
    DornInitialize();
    DeviceWorldTest::Simulator();
    const QString styleSheet = ShippedStyleSheet();
    if (styleSheet.isEmpty())
        std::printf("(no shipped style sheet found under %s)\n", DORN_PROGRAM_DIR);
    int rc = 0;
    for (int n : sizes)
        rc |= RunSize(n, styleSheet);
    DornInvalidate();
    return rc;
}
