// The people counting page: its query over the devices' CGI (simulated devices in this process),
// the selection rules of its tree, its chart axes, its table and its CSV export.
#include "../ShippedPictures.h"
#include "../TextsWhole.h"
#include "support/KeyTranslator.h"
#include "core/CVMSApplication.h"
#include "smart/PagePeopleCounting.h"
#include "smart/PeopleCountingData.h"

#include <DevSimCounting.h>
#include <DeviceSimulator.h>
#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/CustomChart.h>
#include <SightInfra/DateEdit2.h>
#include <SightInfra/GroupTreeView.h>
#include <SightInfra/MultiMessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/VMSPermWidget.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>
#include "support/AppStore.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSet>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChartView>
#include <QtCharts/QLegendMarker>
#include <QtTest>

#include <cstring>
#include <limits>
#include <memory>

namespace {

CVMSApplication* app()
{
    return CVMSApplication::GetInstance();
}

struct Store : AppStore
{
    Store() : AppStore("People-Count-Phrase1") {}
};

template <class T>
KelRefPtr<T> Make()
{
    return KelRefPtr<T>::Adopt(T::CreateObject());
}

// Hourly counts of a world channel: entered base + h, exited 2 * base + h.
QJsonObject Counts(int base)
{
    QJsonArray in, out;
    for (int h = 0; h < 24; ++h) {
        in.append(base + h);
        out.append(2 * base + h);
    }
    return QJsonObject{{QStringLiteral("entered"), in}, {QStringLiteral("exited"), out}};
}

KelWorldChannel CountingChannel(const QString& name, int base)
{
    KelWorldChannel c(name, {}, false);
    c.abilities = {DevSimCounting::Ability};
    c.counting = Counts(base);
    return c;
}

QString Bytes(const char* field, int width)
{
    return QString::fromLatin1(field, int(strnlen(field, size_t(width))));
}

bool AllZero(const char* p, int n)
{
    for (int i = 0; i < n; ++i)
        if (p[i] != 0)
            return false;
    return true;
}

PeopleFlowResult Result(int count, int entered, int exited)
{
    PeopleFlowResult r{};
    r.count = count;
    for (int i = 0; i < 32; ++i) {
        r.entries[i].slot = unsigned(i + 100);
        r.entries[i].entered = entered;
        r.entries[i].exited = exited;
    }
    return r;
}

__AolAct ItemAct(unsigned item, unsigned group)
{
    __AolAct a;
    a.kind = 1;
    a.a = item;
    a.b = group;
    a.c = 0;
    return a;
}

INFRA::MultiMessageBox* Messages()
{
    return INFRA::MultiMessageBox::Instance();
}

INFRA::NotifierManager* Toasts()
{
    return INFRA::NotifierManager::instance();
}

} // namespace

class TestPeopleCounting : public QObject
{
    Q_OBJECT

    std::unique_ptr<Store> m_store;
    std::unique_ptr<PagePeopleCounting> m_page;
    std::unique_ptr<ShippedLook> m_look;
    KelWorldDevice m_a, m_b, m_c;
    unsigned m_devA = 0, m_devB = 0, m_devC = 0;
    QVector<unsigned> m_chA, m_chB, m_chC; // stored channel ids, in channel order
    unsigned m_gA = 0, m_gB = 0, m_gSix = 0, m_gMixed = 0;

    DORN_HANDLE h() { return m_store->h; }
    PagePeopleCounting& page() { return *m_page; }
    template <typename T>
    T* child(const char* name) { return page().findChild<T*>(QString::fromLatin1(name)); }
    INFRA::CustomChart* chart() { return child<INFRA::CustomChart>("chart"); }
    QComboBox* combo(const char* name) { return child<QComboBox>(name); }

    unsigned storeDevice(const QString& name, const KelWorldDevice& w)
    {
        auto dev = Make<IVMSDataDEV>();
        dev->SetName(name);
        dev->SetAddress(QStringLiteral("127.0.0.1"));
        dev->SetIPPort(w.port);
        dev->SetUser(QStringLiteral("admin"));
        dev->SetPwd(w.password);
        dev->SetProtocal(QStringLiteral("vesk"));
        dev->SetEnabled(true);
        dev->SetAddressMode(1);
        DornCreateData(h(), VMSCategory::Device, dev.Get());
        return dev->GetID();
    }
    QVector<unsigned> channelsOf(unsigned dev)
    {
        QVector<unsigned> ids;
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        DornGetVideoChnList(h(), dev, list.Get());
        QMap<int, unsigned> byIndex;
        for (IVMSData* d : list->GetTable())
            byIndex.insert(static_cast<IVMSDataCHN*>(d)->GetChnIndex(), d->GetID());
        for (unsigned id : byIndex)
            ids << id;
        return ids;
    }
    unsigned addGroup(const QString& name, const QVector<unsigned>& channels)
    {
        auto g = Make<IVMSDataGRP>();
        g->SetName(name);
        for (unsigned id : channels) {
            auto chn = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h(), VMSType::Channel, id));
            auto dev = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h(), VMSType::Device, chn->GetRelateDataID(257)));
            g->InsertItem(VMSDataCast<IVMSDataDEV>(dev.Get()), chn.Get());
        }
        DornAddGroup(h(), g.Get());
        return g->GetID();
    }
    // The group's video item of a stored channel.
    unsigned itemOf(unsigned groupId, unsigned chnId)
    {
        auto g = KelRefPtr<IVMSDataGRP>::Adopt(VMSDataCast<IVMSDataGRP>(DornGetVMSObject(h(), 769, groupId)));
        auto chn = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h(), VMSType::Channel, chnId));
        for (int i = 0; g && chn && i < g->GetVideoItemCount(); ++i) {
            IVMSDataGRPVideoItem* v = g->GetVideoItemByIndex(i);
            if (v->GetDevId() == chn->GetRelateDataID(257) &&
                v->GetChnIndex() == static_cast<IVMSDataCHN*>(chn.Get())->GetChnIndex())
                return v->GetID();
        }
        return 0;
    }
    QStandardItem* groupRow(const QString& name)
    {
        QStandardItemModel* m = page().Tree()->itemModel();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->item(r)->text() == name)
                return m->item(r);
        return nullptr;
    }
    QStandardItem* channelRow(const QString& group, const QString& name)
    {
        QStandardItem* g = groupRow(group);
        for (int c = 0; g && c < g->rowCount(); ++c)
            if (g->child(c)->text() == name)
                return g->child(c);
        return nullptr;
    }
    QStringList channelTexts(const QString& group)
    {
        QStringList out;
        QStandardItem* g = groupRow(group);
        for (int c = 0; g && c < g->rowCount(); ++c)
            out << g->child(c)->text();
        return out;
    }
    // Ticks or unticks a row as the user does.
    void tick(QStandardItem* row, bool on = true)
    {
        QVERIFY(row);
        row->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    void tickChannels(const QString& group, const QStringList& names)
    {
        for (const QString& n : names)
            tick(channelRow(group, n));
    }
    void search()
    {
        child<QPushButton>("btnCount")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!page().RunningQuery(), 30000);
        QCoreApplication::processEvents();
    }
    QList<double> seriesValues(int i)
    {
        const QList<INFRA::GroupItem> s = chart()->GetGroupItems();
        return i < s.size() ? s[i].values : QList<double>();
    }
    void waitOnline(unsigned dev, bool online)
    {
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                     auto d = Make<IVMSDataDEV>();
                                     return DornGetDev(h(), dev, d.Get()) == 0 && (d->IsOnline() == 1) == online;
                                 }()),
                                 20000);
    }
    void selectReport(int report, const QDate& date)
    {
        combo("cbreporttype")->setCurrentIndex(report);
        child<INFRA::DateEdit2>("dateEdit1")->SetDate(date);
    }
    QStringList tableColumn(int c)
    {
        QAbstractItemModel* m = child<QTableView>("tableView")->model();
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, c).data().toString();
        return out;
    }
    QStringList tableHeaders()
    {
        QAbstractItemModel* m = child<QTableView>("tableView")->model();
        QStringList out;
        for (int c = 0; c < m->columnCount(); ++c)
            out << m->headerData(c, Qt::Horizontal).toString();
        return out;
    }

private slots:
    void initTestCase()
    {
        static KeyTranslator translator{{"K10660_SearchFailed", 2}, {"K10536_DeviceOffline", 1},
                                        {"K9528_PeopleCounting_most1channel", 1}};
        qApp->installTranslator(&translator);
        Messages()->SetShowMs(200);
        Toasts()->SetShowMs(200);
        DornTest::SetDeviceRecheckInterval(50);
        INFRA::VMSPermWidget::SetCurrentRights({}, IVMSDataUSR::SuperUser);
        DeviceWorldTest::Clear();
        m_a.name = QStringLiteral("NVR-A in the world");
        m_a.password = QStringLiteral("nvr-a-secret1");
        m_a.type = 1;
        m_a.channels = {CountingChannel("A1", 10), CountingChannel("A2", 20), CountingChannel("A3", 30),
                        CountingChannel("A4", 40), KelWorldChannel(QStringLiteral("A5 plain"), {}, false)};
        m_b.name = QStringLiteral("IPC-B in the world");
        m_b.password = QStringLiteral("ipc-b-secret1");
        m_b.channels = {CountingChannel("B1", 100), CountingChannel("B2", 200)};
        m_c.name = QStringLiteral("NVR-C in the world");
        m_c.password = QStringLiteral("nvr-c-secret1");
        m_c.type = 1;
        for (int i = 1; i <= 6; ++i)
            m_c.channels << CountingChannel(QStringLiteral("C%1").arg(i), i);
        QCOMPARE(DeviceWorldTest::AddDevice(m_a), 0);
        QCOMPARE(DeviceWorldTest::AddDevice(m_b), 0);
        QCOMPARE(DeviceWorldTest::AddDevice(m_c), 0);

        m_store.reset(new Store);
        QCOMPARE(m_store->rc, int(DornResult::Ok));
        m_devA = storeDevice(QStringLiteral("NVR/A:1"), m_a);
        m_devB = storeDevice(QStringLiteral("IPC-B"), m_b);
        m_devC = storeDevice(QStringLiteral("NVR-C"), m_c);
        for (unsigned d : {m_devA, m_devB, m_devC})
            QVERIFY(DornTest::WaitDeviceState(h(), d, 28, 0, 20000));
        m_chA = channelsOf(m_devA);
        m_chB = channelsOf(m_devB);
        m_chC = channelsOf(m_devC);
        QCOMPARE(m_chA.size(), 5);
        QCOMPARE(m_chB.size(), 2);
        QCOMPARE(m_chC.size(), 6);
        m_gA = addGroup(QStringLiteral("Group A"), m_chA);
        m_gB = addGroup(QStringLiteral("Group B"), m_chB);
        m_gSix = addGroup(QStringLiteral("Six"), m_chC);
        m_gMixed = addGroup(QStringLiteral("Mixed"), {m_chA[0], m_chB[0]});
        QVERIFY(DornTest::WaitIdle(h(), 5000));
    }

    void cleanupTestCase()
    {
        m_page.reset();
        m_store.reset();
        DeviceWorldTest::Clear();
    }

    void init()
    {
        INFRA::VMSPermWidget::SetCurrentRights({}, IVMSDataUSR::SuperUser);
        Messages()->ResetLast();
        Toasts()->ResetLast();
        // The checks of records, sums, lines and the date field need no page.
        static const QSet<QByteArray> withoutPage{"addCounts", "simulatedBuckets", "simulatedSumsSaturate", "csvLine",
                                                  "dateEditModes"};
        if (withoutPage.contains(QTest::currentTestFunction()))
            return;
        // The look test sees the page in the program's texts, pictures and style.
        if (QByteArray(QTest::currentTestFunction()) == "look")
            m_look.reset(new ShippedLook);
        m_page.reset(new PagePeopleCounting(117));
        page().resize(1280, 720);
        QCOMPARE(app()->LoadMeta(), 0);
        QTRY_VERIFY(page().IsInitialised());
        QTRY_VERIFY(groupRow(QStringLiteral("Group A")));
        Messages()->ResetLast();
        Toasts()->ResetLast();
    }

    void cleanup()
    {
        m_page.reset();
        m_look.reset();
        INFRA::VMSPermWidget::SetCurrentRights({}, IVMSDataUSR::SuperUser);
    }

    // --- Request records ---------------------------------------------------------------------

    void requestBytes_data()
    {
        QTest::addColumn<int>("report");
        QTest::addColumn<QDate>("date1");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("start");
        QTest::newRow("custom 1-7 March") << 4 << QDate() << QDate(2024, 3, 1) << QDate(2024, 3, 7) << "custom"
                                          << "2024-03-07t23:59:59z" << "2024-03-01t00:00:00z";
        QTest::newRow("day 5 March") << 0 << QDate(2024, 3, 5) << QDate() << QDate() << "day" << "2024-03-05t00:00:00z" << "";
        QTest::newRow("week") << 1 << QDate(2024, 3, 6) << QDate() << QDate() << "week" << "2024-03-06t00:00:00z" << "";
        QTest::newRow("month") << 2 << QDate(2024, 2, 1) << QDate() << QDate() << "month" << "2024-02-01t00:00:00z" << "";
        QTest::newRow("year") << 3 << QDate(2023, 12, 31) << QDate() << QDate() << "year" << "2023-12-31t00:00:00z" << "";
    }
    void requestBytes()
    {
        QFETCH(int, report);
        QFETCH(QDate, date1);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QString, type);
        QFETCH(QString, time);
        QFETCH(QString, start);
        page().Setup().reportType = report;
        page().Setup().date1 = date1;
        page().Setup().first = first;
        page().Setup().last = last;
        page().ResetQueryBuffers();
        page().BuildRequest(0);
        const PeopleFlowRequest& r = page().Request();
        const char* raw = reinterpret_cast<const char*>(&r);
        QCOMPARE(Bytes(raw, 16), type);
        QVERIFY(AllZero(raw + type.size(), 16 - type.size()));
        QCOMPARE(Bytes(raw + 20, 32), time);
        QVERIFY(AllZero(raw + 20 + time.size(), 32 - time.size()));
        QCOMPARE(Bytes(raw + 52, 32), start);
        QVERIFY(AllZero(raw + 52 + start.size(), 32 - start.size()));
        // The channel field is set by the query, not by the request.
        page().ResetQueryBuffers();
        std::memcpy(const_cast<char*>(raw) + 16, "\x03\0\0\0", 4);
        page().BuildRequest(0);
        QCOMPARE(qFromLittleEndian<quint32>(raw + 16), 3u);
    }

    void secondPeriodDiffersOnlyInTime()
    {
        page().Setup().reportType = 1;
        page().Setup().date1 = QDate(2024, 3, 6);
        page().Setup().date2 = QDate(2024, 2, 7);
        page().ResetQueryBuffers();
        page().BuildRequest(0);
        QByteArray before(reinterpret_cast<const char*>(&page().Request()), 84);
        page().BuildRequest(1);
        QByteArray after(reinterpret_cast<const char*>(&page().Request()), 84);
        QCOMPARE(before.size(), 84);
        for (int i = 0; i < 84; ++i)
            if (i < 20 || i >= 52)
                QCOMPARE(after[i], before[i]);
        QCOMPARE(Bytes(after.constData() + 20, 32), QStringLiteral("2024-02-07t00:00:00z"));
    }

    // --- Sums --------------------------------------------------------------------------------

    void addCounts_data()
    {
        QTest::addColumn<int>("sumCount");
        QTest::addColumn<int>("addCount");
        QTest::addColumn<int>("base");
        QTest::addColumn<int>("add");
        QTest::addColumn<int>("summed"); // entries that must have changed
        QTest::addColumn<int>("expected");
        QTest::newRow("24 + 24") << 24 << 24 << 5 << 7 << 24 << 12;
        QTest::newRow("add holds 0") << 24 << 0 << 5 << 7 << 0 << 5;
        QTest::newRow("sum holds 0") << 0 << 24 << 5 << 7 << 0 << 5;
        QTest::newRow("33 held to 32") << 33 << 33 << 5 << 7 << 32 << 12;
        QTest::newRow("-1 adds nothing") << -1 << 24 << 5 << 7 << 0 << 5;
        QTest::newRow("saturated high") << 24 << 24 << std::numeric_limits<int>::max() << 1 << 24 << std::numeric_limits<int>::max();
        QTest::newRow("saturated low") << 24 << 24 << std::numeric_limits<int>::min() << -1 << 24 << std::numeric_limits<int>::min();
    }
    void addCounts()
    {
        QFETCH(int, sumCount);
        QFETCH(int, addCount);
        QFETCH(int, base);
        QFETCH(int, add);
        QFETCH(int, summed);
        QFETCH(int, expected);
        PeopleFlowResult sum = Result(sumCount, base, base);
        std::memset(sum.reserved, 0xAB, sizeof sum.reserved);
        const PeopleFlowResult more = Result(addCount, add, add);
        AddPeopleFlowCounts(sum, more);
        QCOMPARE(int(sum.count), sumCount);
        QCOMPARE(int(sum.reserved[15]), 0xAB);
        for (int i = 0; i < 32; ++i) {
            QCOMPARE(sum.entries[i].slot, unsigned(i + 100));
            QCOMPARE(sum.entries[i].entered, i < summed ? expected : base);
            QCOMPARE(sum.entries[i].exited, i < summed ? expected : base);
        }
        QCOMPARE(PeopleFlowEntryCount(Result(sumCount, 0, 0)), qBound(0, sumCount, 32));
    }

    // --- The simulated counting channel -------------------------------------------------------

    void simulatedBuckets_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<int>("buckets");
        QTest::addColumn<qint64>("firstEntered");
        QTest::addColumn<qint64>("lastEntered");
        // Hourly 10 entered; Monday factor 1, Tuesday 2, ... Sunday 7; 2024-03-05 (a Tuesday)
        // differs: 1 an hour.
        QTest::newRow("day") << "day" << QDate(2024, 3, 4) << QDate() << 24 << qint64(10) << qint64(10);
        QTest::newRow("differing day") << "day" << QDate(2024, 3, 5) << QDate() << 24 << qint64(1) << qint64(1);
        QTest::newRow("week of a Thursday") << "week" << QDate(2024, 3, 7) << QDate() << 7 << qint64(240) << qint64(240 * 7);
        QTest::newRow("week holding the differing day") << "week" << QDate(2024, 3, 4) << QDate() << 7 << qint64(240) << qint64(1680);
        QTest::newRow("February 2024") << "month" << QDate(2024, 2, 1) << QDate() << 29 << qint64(240 * 4) << qint64(240 * 4);
        QTest::newRow("year") << "year" << QDate(2023, 6, 1) << QDate() << 12 << qint64(0) << qint64(0);
        QTest::newRow("custom of 40 days") << "custom" << QDate(2024, 4, 9) << QDate(2024, 3, 1) << 32 << qint64(240 * 5) << qint64(-1);
        QTest::newRow("custom, one day") << "custom" << QDate(2024, 3, 4) << QDate(2024, 3, 4) << 1 << qint64(240) << qint64(240);
        QTest::newRow("custom reversed") << "custom" << QDate(2024, 3, 1) << QDate(2024, 3, 9) << 0 << qint64(0) << qint64(0);
        QTest::newRow("unknown type") << "hour" << QDate(2024, 3, 1) << QDate() << 0 << qint64(0) << qint64(0);
    }
    void simulatedBuckets()
    {
        QFETCH(QString, type);
        QFETCH(QDate, date);
        QFETCH(QDate, first);
        QFETCH(int, buckets);
        QFETCH(qint64, firstEntered);
        QFETCH(qint64, lastEntered);
        KelWorldChannel c(QStringLiteral("counting"));
        QJsonArray ten, one;
        for (int h = 0; h < 24; ++h) {
            ten.append(10);
            one.append(1);
        }
        c.counting = QJsonObject{{"entered", ten}, {"exited", ten}, {"weekday", QJsonArray{1, 2, 3, 4, 5, 6, 7}},
                                 {"dates", QJsonObject{{"2024-03-05", QJsonObject{{"entered", one}, {"exited", one}}}}}};
        const QList<DevSimCounting::Bucket> out = DevSimCounting::Report(c, type, date, first);
        QCOMPARE(out.size(), buckets);
        if (type == QLatin1String("year")) {
            // January 2023: 31 days of factors over its weekdays.
            qint64 january = 0;
            for (int d = 1; d <= 31; ++d)
                january += 240 * QDate(2023, 1, d).dayOfWeek();
            QCOMPARE(out.first().entered, january);
            return;
        }
        if (buckets == 0)
            return;
        QCOMPARE(out.first().entered, firstEntered);
        if (lastEntered >= 0)
            QCOMPARE(out.last().entered, lastEntered);
        if (type == QLatin1String("week") && date == QDate(2024, 3, 4))
            QCOMPARE(out[1].entered, qint64(24)); // the differing Tuesday
    }

    void simulatedSumsSaturate()
    {
        KelWorldChannel c(QStringLiteral("busy"));
        QJsonArray many;
        for (int h = 0; h < 24; ++h)
            many.append(double(std::numeric_limits<int>::max()));
        c.counting = QJsonObject{{"entered", many}, {"exited", many}};
        const QList<DevSimCounting::Bucket> day = DevSimCounting::Report(c, QStringLiteral("week"), QDate(2024, 3, 4), QDate());
        QCOMPARE(day.first().entered, qint64(std::numeric_limits<int>::max()) * 24);
        QCOMPARE(DevSimCounting::Clamp32(day.first().entered), std::numeric_limits<int>::max());
        QCOMPARE(DevSimCounting::Clamp32(qint64(std::numeric_limits<int>::min()) - 5), std::numeric_limits<int>::min());
        QCOMPARE(DevSimCounting::Clamp32(-5), -5);
    }

    // --- Tree and selection ------------------------------------------------------------------

    void treeListsOnlyCountingCameras()
    {
        QCOMPARE(channelTexts(QStringLiteral("Group A")), (QStringList{"A1", "A2", "A3", "A4"}));
        QCOMPARE(channelTexts(QStringLiteral("Six")).size(), 6);
        QCOMPARE(channelTexts(QStringLiteral("Mixed")), (QStringList{"A1", "B1"}));
    }

    // Group notices: an added group shows its counting cameras, a changed one its new items, a
    // removed one goes; ticks of the other groups stay.
    void groupNotices()
    {
        tickChannels(QStringLiteral("Group B"), {"B1"});
        const unsigned late = addGroup(QStringLiteral("Late"), {m_chA[4], m_chA[3]});
        QTRY_VERIFY(groupRow(QStringLiteral("Late")));
        QCOMPARE(channelTexts(QStringLiteral("Late")), QStringList{"A4"});
        auto g = KelRefPtr<IVMSDataGRP>::Adopt(VMSDataCast<IVMSDataGRP>(DornGetVMSObject(h(), 769, late)));
        QVERIFY(g);
        auto chn = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h(), VMSType::Channel, m_chC[0]));
        auto dev = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h(), VMSType::Device, m_devC));
        QVERIFY(g->InsertItem(VMSDataCast<IVMSDataDEV>(dev.Get()), chn.Get()));
        g->AddChangeItems(1, IVMSDataGRP::ChangeItem(770, g->GetVideoItemByIndex(g->GetVideoItemCount() - 1)->GetID()));
        QCOMPARE(DornModifyGroup(h(), g.Get()), 0);
        QTRY_COMPARE(channelTexts(QStringLiteral("Late")), (QStringList{"A4", "C1"}));
        QCOMPARE(DornDeleteGroup(h(), late), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!groupRow(QStringLiteral("Late")), 20000);
        QCOMPARE(channelRow(QStringLiteral("Group B"), QStringLiteral("B1"))->checkState(), Qt::Checked);
        QCOMPARE(page().Selection(0).size(), 1);
    }

    void byCameraLimits_data()
    {
        QTest::addColumn<int>("period");
        QTest::addColumn<QStringList>("ticks");
        QTest::addColumn<int>("kept");
        QTest::addColumn<QString>("toast");
        QTest::newRow("fifth camera") << 0 << QStringList{"A1", "A2", "A3", "A4", "C1"} << 4 << "K9528_PeopleCounting_most1channel[4]";
        QTest::newRow("second camera, two periods") << 1 << QStringList{"A1", "A2"} << 1 << "K9528_PeopleCounting_most1channel[1]";
        QTest::newRow("four cameras") << 0 << QStringList{"A1", "A2", "A3", "C1"} << 4 << "";
    }
    void byCameraLimits()
    {
        QFETCH(int, period);
        QFETCH(QStringList, ticks);
        QFETCH(int, kept);
        QFETCH(QString, toast);
        combo("cbperiodtype")->setCurrentIndex(period);
        for (const QString& t : ticks)
            tick(t.startsWith('C') ? channelRow(QStringLiteral("Six"), t) : channelRow(QStringLiteral("Group A"), t));
        QCOMPARE(page().Selection(0).size(), kept);
        QCOMPARE(Toasts()->LastNotice().text, toast);
        // The refused row is unticked again; the kept ones stay ticked.
        QStandardItem* lastRow = ticks.last().startsWith('C') ? channelRow(QStringLiteral("Six"), ticks.last())
                                                              : channelRow(QStringLiteral("Group A"), ticks.last());
        QCOMPARE(lastRow->checkState(), toast.isEmpty() ? Qt::Checked : Qt::Unchecked);
        QCOMPARE(channelRow(QStringLiteral("Group A"), QStringLiteral("A1"))->checkState(), Qt::Checked);
    }

    void groupOfSixRefusedAsWhole()
    {
        tick(groupRow(QStringLiteral("Six")));
        QVERIFY(page().Selection(0).isEmpty());
        QCOMPARE(groupRow(QStringLiteral("Six"))->checkState(), Qt::Unchecked);
        for (const QString& c : channelTexts(QStringLiteral("Six")))
            QCOMPARE(channelRow(QStringLiteral("Six"), c)->checkState(), Qt::Unchecked);
        QCOMPARE(Toasts()->LastNotice().text, QStringLiteral("K9528_PeopleCounting_most1channel[4]"));
    }

    void byDeviceOneDevice_data()
    {
        QTest::addColumn<QString>("first");   // group/channel or group
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("kept");
        QTest::newRow("camera of a second device") << "Group A/A1" << "Group B/B1" << 1;
        QTest::newRow("group of two devices") << "" << "Mixed" << 0;
        QTest::newRow("same device") << "Group A/A1" << "Group A/A2" << 2;
    }
    void byDeviceOneDevice()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, kept);
        combo("cbdisplaymode")->setCurrentIndex(1);
        auto row = [&](const QString& path) {
            const QStringList p = path.split('/');
            return p.size() == 2 ? channelRow(p[0], p[1]) : groupRow(p[0]);
        };
        if (!first.isEmpty())
            tick(row(first));
        tick(row(second));
        QCOMPARE(page().Selection(1).size(), kept);
        QCOMPARE(row(second)->checkState(), kept == 2 ? Qt::Checked : Qt::Unchecked);
        if (kept < 2)
            QCOMPARE(Toasts()->LastNotice().text, QStringLiteral("K9529_PeopleCounting_samedevice"));
        QVERIFY(page().Selection(0).isEmpty());
    }

    void modesKeepTheirTicksPeriodClears()
    {
        tickChannels(QStringLiteral("Group A"), {"A1", "A2"});
        combo("cbdisplaymode")->setCurrentIndex(1);
        QCOMPARE(channelRow(QStringLiteral("Group A"), QStringLiteral("A1"))->checkState(), Qt::Unchecked);
        tick(channelRow(QStringLiteral("Group B"), QStringLiteral("B2")));
        combo("cbdisplaymode")->setCurrentIndex(0);
        QCOMPARE(channelRow(QStringLiteral("Group A"), QStringLiteral("A1"))->checkState(), Qt::Checked);
        QCOMPARE(channelRow(QStringLiteral("Group A"), QStringLiteral("A2"))->checkState(), Qt::Checked);
        QCOMPARE(groupRow(QStringLiteral("Group A"))->checkState(), Qt::PartiallyChecked);
        QCOMPARE(channelRow(QStringLiteral("Group B"), QStringLiteral("B2"))->checkState(), Qt::Unchecked);
        QCOMPARE(page().Selection(1).size(), 1);
        // A period change empties the current mode only.
        combo("cbperiodtype")->setCurrentIndex(1);
        QVERIFY(page().Selection(0).isEmpty());
        QCOMPARE(page().Selection(1).size(), 1);
        QCOMPARE(channelRow(QStringLiteral("Group A"), QStringLiteral("A1"))->checkState(), Qt::Unchecked);
        QVERIFY(child<INFRA::DateEdit2>("dateEdit2")->isVisibleTo(&page()));
    }

    // A group tick takes only the cameras the user may count on (and the tree shows), and the
    // search reads only those it still may.
    void groupTickHonoursRight()
    {
        const unsigned a1 = itemOf(m_gA, m_chA[0]), a3 = itemOf(m_gA, m_chA[2]);
        AolMap rights;
        rights.insert(UA_MainView, {});
        rights.insert(UA_PeopleCounting, {ItemAct(a1, m_gA), ItemAct(a3, m_gA)});
        INFRA::VMSPermWidget::ApplyUserAOL(rights, IVMSDataUSR::Operator);
        tick(groupRow(QStringLiteral("Group A")));
        QCOMPARE(page().Selection(0).size(), 2);
        QCOMPARE(page().Selection(0)[0].itemId, a1);
        QCOMPARE(page().Selection(0)[1].itemId, a3);
        QCOMPARE(groupRow(QStringLiteral("Group A"))->checkState(), Qt::PartiallyChecked);
        QCOMPARE(channelRow(QStringLiteral("Group A"), QStringLiteral("A2"))->checkState(), Qt::Unchecked);
        QCOMPARE(Toasts()->LastNotice().text, QStringLiteral("K0215_TheresChannelNoAuth"));
        // A single camera without the right is refused.
        tick(channelRow(QStringLiteral("Group A"), QStringLiteral("A4")));
        QCOMPARE(Toasts()->LastNotice().text, QStringLiteral("K4755_ErrNoPri"));
        QCOMPARE(page().Selection(0).size(), 2);
        // The right taken away: the search reads none of them.
        rights.insert(UA_PeopleCounting, {ItemAct(a3, m_gA)});
        INFRA::VMSPermWidget::ApplyUserAOL(rights, IVMSDataUSR::Operator);
        page().TakeQuerySetup();
        QCOMPARE(page().Setup().selection.size(), 1);
        QCOMPARE(page().Setup().selection[0].itemId, a3);
    }

    void filter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("groups");   // shown groups
        QTest::addColumn<QStringList>("channels"); // shown channels of Group A
        QTest::newRow("spaces only") << "   " << QStringList{"Group A", "Group B", "Six", "Mixed"} << QStringList{"A1", "A2", "A3", "A4"};
        QTest::newRow("one channel") << "A3" << QStringList{"Group A"} << QStringList{"A3"};
        QTest::newRow("group name") << "Six" << QStringList{"Six"} << QStringList{};
        QTest::newRow("case matters") << "a3" << QStringList{} << QStringList{};
    }
    void filter()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, groups);
        QFETCH(QStringList, channels);
        child<QLineEdit>("edtSearch")->setText(text);
        QStringList shown, shownChannels;
        QStandardItemModel* m = page().Tree()->itemModel();
        for (int r = 0; r < m->rowCount(); ++r) {
            if (page().Tree()->isRowHidden(r, QModelIndex()))
                continue;
            shown << m->item(r)->text();
        }
        QStandardItem* a = groupRow(QStringLiteral("Group A"));
        for (int c = 0; c < a->rowCount(); ++c)
            if (!page().Tree()->isRowHidden(r0(a), QModelIndex()) && !page().Tree()->isRowHidden(c, a->index()))
                shownChannels << a->child(c)->text();
        shown.removeAll(QStringLiteral("K6927_DefaultGroup"));
        QCOMPARE(shown, groups);
        QCOMPARE(shownChannels, channels);
    }
    int r0(QStandardItem* item) { return item->row(); }

    void comboRows()
    {
        QComboBox* period = combo("cbperiodtype");
        auto* view = qobject_cast<QListView*>(period->view());
        period->setCurrentIndex(1);
        combo("cbreporttype")->setCurrentIndex(4);
        QCOMPARE(period->currentIndex(), 0);
        QVERIFY(view->isRowHidden(1));
        QVERIFY(!(qobject_cast<QStandardItemModel*>(period->model())->item(1)->flags() & Qt::ItemIsEnabled));
        QVERIFY(!child<INFRA::DateEdit2>("dateEdit2")->isVisibleTo(&page()));
        QCOMPARE(child<INFRA::DateEdit2>("dateEdit1")->GetEditMode(), 4);
        combo("cbreporttype")->setCurrentIndex(0);
        QVERIFY(!view->isRowHidden(1));
        QVERIFY(qobject_cast<QStandardItemModel*>(period->model())->item(1)->flags() & Qt::ItemIsEnabled);
        QCOMPARE(child<INFRA::DateEdit2>("dateEdit1")->GetEditMode(), 0);
        // A row that does not exist changes nothing.
        PagePeopleCounting::SetComboRowEnabled(period, 7, false);
        PagePeopleCounting::SetComboRowEnabled(nullptr, 0, false);
        QCOMPARE(period->count(), 2);
    }

    // --- Axes --------------------------------------------------------------------------------

    void axis_data()
    {
        QTest::addColumn<int>("report");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<QString>("firstLabel");
        QTest::addColumn<QString>("lastLabel");
        QTest::addColumn<bool>("dense");
        const QDate none;
        QTest::newRow("day") << 0 << QDate(2024, 3, 5) << none << none << 24 << "00-01" << "23-24" << true;
        QTest::newRow("week") << 1 << QDate(2024, 3, 5) << none << none << 7 << "K3749_Monday" << "K3748_Sunday" << false;
        QTest::newRow("February 2024") << 2 << QDate(2024, 2, 10) << none << none << 29 << "01" << "29" << true;
        QTest::newRow("April") << 2 << QDate(2023, 4, 30) << none << none << 30 << "01" << "30" << true;
        QTest::newRow("year") << 3 << QDate(2024, 7, 1) << none << none << 12 << "01" << "12" << false;
        QTest::newRow("custom 7 days") << 4 << none << QDate(2024, 3, 1) << QDate(2024, 3, 7) << 7 << "2024-03-01" << "2024-03-07" << false;
        QTest::newRow("custom 8 days") << 4 << none << QDate(2024, 3, 1) << QDate(2024, 3, 9) << 9 << "2024-03-01" << "2024-03-09" << true;
        QTest::newRow("custom 1-21") << 4 << none << QDate(2024, 3, 1) << QDate(2024, 3, 21) << 21 << "2024-03-01" << "2024-03-21" << true;
        QTest::newRow("custom 1-22") << 4 << none << QDate(2024, 3, 1) << QDate(2024, 3, 22) << 22 << "24-03-01" << "24-03-22" << true;
        QTest::newRow("one day") << 4 << none << QDate(2024, 3, 1) << QDate(2024, 3, 1) << 24 << "00-01" << "23-24" << true;
        QTest::newRow("reversed") << 4 << none << QDate(2024, 3, 9) << QDate(2024, 3, 1) << 0 << "" << "" << false;
    }
    void axis()
    {
        QFETCH(int, report);
        QFETCH(QDate, date);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(int, ticks);
        QFETCH(QString, firstLabel);
        QFETCH(QString, lastLabel);
        QFETCH(bool, dense);
        combo("cbreporttype")->setCurrentIndex(report);
        auto* edit = child<INFRA::DateEdit2>("dateEdit1");
        if (report == 4)
            edit->SetRange(first, last);
        else
            edit->SetDate(date);
        page().SetupXAxis();
        const QStringList labels = chart()->GetTickLablels();
        QCOMPARE(labels.size(), ticks);
        QCOMPARE(chart()->GetTickPositions().size(), ticks);
        if (ticks > 0) {
            QCOMPARE(labels.first(), firstLabel);
            QCOMPARE(labels.last(), lastLabel);
            QCOMPARE(chart()->GetTickPositions().last(), ticks - 1 + 0.2);
        }
        QCOMPARE(chart()->IsDense(), dense);
        QCOMPARE(chart()->GetTickLabelRotation(), 0);
        QCOMPARE(chart()->GetXLabel(), QStringLiteral("K4759_Time"));
    }

    // --- Searches against the devices ---------------------------------------------------------

    void dailyByCamera()
    {
        selectReport(0, QDate::currentDate());
        tickChannels(QStringLiteral("Group A"), {"A1", "A2"});
        search();
        QCOMPARE(Messages()->NoticeCount(), 0);
        const QList<INFRA::GroupItem> series = chart()->GetGroupItems();
        QCOMPARE(series.size(), 4);
        QCOMPARE(series[0].group, 1);
        QCOMPARE(series[1].group, 16);
        QCOMPARE(series[0].name, QStringLiteral("A1 K9524_PeopleCounting_PeopleEnter"));
        QCOMPARE(series[3].name, QStringLiteral("A2 K9525_PeopleCounting_PeopleExit"));
        QCOMPARE(series[0].values.size(), 24);
        for (int hr = 0; hr < 24; ++hr) {
            QCOMPARE(series[0].values[hr], double(10 + hr));
            QCOMPARE(series[1].values[hr], double(20 + hr));
            QCOMPARE(series[2].values[hr], double(20 + hr));
        }
        QCOMPARE(chart()->DrawnSeries().size(), 4);
        // The table: 24 hourly rows, a time column and one column per series.
        QCOMPARE(tableHeaders(), (QStringList{"K4759_Time", series[0].name, series[1].name, series[2].name, series[3].name}));
        const QStringList times = tableColumn(0);
        QCOMPARE(times.size(), 24);
        QCOMPARE(times.first(), QStringLiteral("00:00-01:00"));
        QCOMPARE(times.last(), QStringLiteral("23:00-24:00"));
        QCOMPARE(tableColumn(2)[5], QStringLiteral("25"));
        // Unticking "exited" drops those series and their columns; the rows keep their labels.
        child<QCheckBox>("checkBoxExited")->click();
        QCOMPARE(chart()->DrawnSeries(), (QStringList{series[0].name, series[2].name}));
        QCOMPARE(tableHeaders(), (QStringList{"K4759_Time", series[0].name, series[2].name}));
        QCOMPARE(tableColumn(0), times);
        QCOMPARE(tableColumn(2)[5], QStringLiteral("25"));
        QCOMPARE(page().ProposedExportName(), QStringLiteral("Entered_") + QDate::currentDate().toString("yyyy-MM-dd") + ".csv");
    }

    // The page at 1280 x 720 in the program's look: every text whole, and each bar series drawn
    // in the colour its legend entry shows, also after a series is hidden.
    void look()
    {
        QVERIFY(m_look && m_look->loaded);
        // The pictures go to DORN_SHOT_DIR when it is set, else to the test's own folder.
        QTemporaryDir shots;
        const QDir dir(qEnvironmentVariableIsSet("DORN_SHOT_DIR") ? qEnvironmentVariable("DORN_SHOT_DIR") : shots.path());
        page().show();
        QVERIFY(QTest::qWaitForWindowExposed(&page()));
        selectReport(0, QDate::currentDate());
        tickChannels(QStringLiteral("Group A"), {"A1", "A2"});
        search();
        for (int round = 0; round < 2; ++round) {
            if (round == 1)
                child<QCheckBox>("checkBoxExited")->click();
            QCoreApplication::processEvents();
            auto* view = chart()->findChild<QtCharts::QChartView*>(QStringLiteral("chartView"));
            QVERIFY(view);
            const QImage drawn = view->grab().toImage();
            QVERIFY(page().grab().save(dir.filePath(QStringLiteral("people-counting-%1.png").arg(round))));
            int series = 0;
            for (QtCharts::QAbstractSeries* s : view->chart()->series()) {
                auto* bars = qobject_cast<QtCharts::QBarSeries*>(s);
                if (!bars)
                    continue;
                const QList<QtCharts::QLegendMarker*> markers = view->chart()->legend()->markers(bars);
                QCOMPARE(markers.size(), bars->count());
                for (int i = 0; i < bars->count(); ++i) {
                    const QColor bar = bars->barSets().at(i)->brush().color();
                    QCOMPARE(markers.at(i)->brush().color(), bar);
                    // The colour is on the screen: as a bar and as its legend swatch.
                    int seen = 0;
                    for (int y = 0; y < drawn.height(); y += 2)
                        for (int x = 0; x < drawn.width(); x += 2)
                            seen += drawn.pixel(x, y) == bar.rgb() ? 1 : 0;
                    QVERIFY2(seen > 20, qPrintable(bar.name()));
                    ++series;
                }
            }
            QCOMPARE(series, round == 0 ? 4 : 2);
            // The check boxes under the chart read as its legend: each wears its bars' colour.
            if (round == 0) {
                auto* bars = qobject_cast<QtCharts::QBarSeries*>(view->chart()->series().value(0));
                QVERIFY(bars);
                const QList<INFRA::GroupItem> items = chart()->GetGroupItems();
                for (const QPair<const char*, int>& box : QList<QPair<const char*, int>>{{"checkBoxEntered", 1}, {"checkBoxExited", 16}}) {
                    int first = 0;
                    while (first < items.size() && items[first].group != box.second)
                        ++first;
                    QVERIFY(first < bars->count());
                    const QColor bar = bars->barSets().at(first)->brush().color();
                    const QImage shown = child<QCheckBox>(box.first)->grab().toImage();
                    int seen = 0;
                    for (int y = 0; y < shown.height(); ++y)
                        for (int x = 0; x < shown.width(); ++x)
                            seen += shown.pixel(x, y) == bar.rgb() ? 1 : 0;
                    QVERIFY2(seen > 20, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(box.first), bar.name())));
                }
            }
            const QStringList cut = TextsWhole::CutTexts(&page());
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1String(" | "))));
        }
    }

    void reports_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("report");
        QTest::addColumn<int>("period");
        QTest::addColumn<QDate>("date1");
        QTest::addColumn<QDate>("date2");
        QTest::addColumn<QStringList>("cameras"); // of Group A
        QTest::addColumn<int>("series");
        QTest::addColumn<int>("entries");
        QTest::addColumn<double>("firstEntered"); // of the first series
        // A day of A1 enters sum(10 + h) = 516 people, A2 sum(20 + h) = 756.
        QTest::newRow("weekly, two periods") << 0 << 1 << 1 << QDate(2024, 3, 6) << QDate(2024, 2, 7) << QStringList{"A1"} << 4 << 7 << 516.0;
        QTest::newRow("monthly February") << 0 << 2 << 0 << QDate(2024, 2, 10) << QDate() << QStringList{"A1"} << 2 << 29 << 516.0;
        QTest::newRow("annual") << 0 << 3 << 0 << QDate(2023, 5, 5) << QDate() << QStringList{"A1"} << 2 << 12 << 516.0 * 31;
        QTest::newRow("custom 22 days") << 0 << 4 << 0 << QDate(2024, 3, 1) << QDate(2024, 3, 22) << QStringList{"A1"} << 2 << 22 << 516.0;
        QTest::newRow("by device, two cameras") << 1 << 0 << 0 << QDate(2024, 3, 5) << QDate() << QStringList{"A1", "A2"} << 2 << 24 << 30.0;
        QTest::newRow("by device, two periods") << 1 << 1 << 1 << QDate(2024, 3, 6) << QDate(2024, 2, 7) << QStringList{"A1", "A2"} << 4 << 7 << 516.0 + 756;
    }
    void reports()
    {
        QFETCH(int, mode);
        QFETCH(int, report);
        QFETCH(int, period);
        QFETCH(QDate, date1);
        QFETCH(QDate, date2);
        QFETCH(QStringList, cameras);
        QFETCH(int, series);
        QFETCH(int, entries);
        QFETCH(double, firstEntered);
        combo("cbdisplaymode")->setCurrentIndex(mode);
        combo("cbreporttype")->setCurrentIndex(report);
        combo("cbperiodtype")->setCurrentIndex(period);
        if (report == 4) {
            child<INFRA::DateEdit2>("dateEdit1")->SetRange(date1, date2);
        } else {
            child<INFRA::DateEdit2>("dateEdit1")->SetDate(date1);
            child<INFRA::DateEdit2>("dateEdit2")->SetDate(date2.isValid() ? date2 : date1);
        }
        tickChannels(QStringLiteral("Group A"), cameras);
        const int requests = DeviceWorldTest::Simulator()->PeopleFlowRequests(m_a.address, m_a.port);
        const int sessions = DeviceWorldTest::Simulator()->CgiSessions(m_a.address, m_a.port);
        search();
        QCOMPARE(Messages()->NoticeCount(), 0);
        QCOMPARE(chart()->GetGroupItems().size(), series);
        QCOMPARE(seriesValues(0).size(), entries);
        QCOMPARE(seriesValues(0).first(), firstEntered);
        QCOMPARE(chart()->GetTickLablels().size(), entries);
        // Every channel and period over one connection per camera (by camera) or per device.
        QCOMPARE(DeviceWorldTest::Simulator()->PeopleFlowRequests(m_a.address, m_a.port) - requests,
                 cameras.size() * (period + 1));
        QCOMPARE(DeviceWorldTest::Simulator()->CgiSessions(m_a.address, m_a.port) - sessions, mode == 1 ? 1 : cameras.size());
        if (period == 1) {
            QVERIFY(chart()->GetGroupItems()[0].name.startsWith(child<INFRA::DateEdit2>("dateEdit1")->text() + ' '));
            QVERIFY(chart()->GetGroupItems()[2].name.startsWith(child<INFRA::DateEdit2>("dateEdit2")->text() + ' '));
        } else if (mode == 1) {
            QCOMPARE(chart()->GetGroupItems()[0].name, QStringLiteral("NVR/A:1 K9524_PeopleCounting_PeopleEnter"));
        }
        if (report == 4)
            QCOMPARE(tableColumn(0).first(), QStringLiteral("24-03-01"));
    }

    void byDeviceFailingSecondChannel()
    {
        combo("cbdisplaymode")->setCurrentIndex(1);
        selectReport(0, QDate(2024, 3, 5));
        tickChannels(QStringLiteral("Group A"), {"A1", "A2", "A3"});
        QVERIFY(DeviceWorldTest::Simulator()->SetCountingNext(m_a.address, m_a.port, 2, QJsonObject{{"code", -7}}));
        search();
        QCOMPARE(Messages()->NoticeCount(), 1);
        QCOMPARE(Messages()->LastNotice().title, QStringLiteral("K2356_Fail"));
        QCOMPARE(Messages()->LastNotice().text, QStringLiteral("K10660_SearchFailed[A2][-7]"));
        QCOMPARE(Messages()->LastNotice().type, 1);
        QCOMPARE(chart()->GetGroupItems().size(), 2);
        for (int hr = 0; hr < 24; ++hr) {
            QCOMPARE(seriesValues(0)[hr], double(10 + hr + 30 + hr));
            QCOMPARE(seriesValues(1)[hr], double(20 + hr + 60 + hr));
        }
    }

    // A device that tells more entries than a result holds, or fewer than none.
    void entryCountsHeld_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("entries");
        QTest::newRow("40") << 40 << 32;
        QTest::newRow("-1") << -1 << 0;
        QTest::newRow("0") << 0 << 0;
    }
    void entryCountsHeld()
    {
        QFETCH(int, count);
        QFETCH(int, entries);
        selectReport(0, QDate(2024, 3, 5));
        tickChannels(QStringLiteral("Group A"), {"A1"});
        QVERIFY(DeviceWorldTest::Simulator()->SetCountingNext(m_a.address, m_a.port, 1, QJsonObject{{"count", count}}));
        search();
        QCOMPARE(seriesValues(0).size(), entries);
        // The table shows 0 where a series has no value.
        QCOMPARE(tableColumn(1).size(), 24);
        QCOMPARE(tableColumn(1).last(), entries > 0 ? QStringLiteral("33") : QStringLiteral("0"));
    }

    void customRangeBeyond32Entries()
    {
        combo("cbreporttype")->setCurrentIndex(4);
        child<INFRA::DateEdit2>("dateEdit1")->SetRange(QDate(2024, 3, 1), QDate(2024, 4, 9));
        tickChannels(QStringLiteral("Group A"), {"A1"});
        QVERIFY(DeviceWorldTest::Simulator()->SetCountingNext(m_a.address, m_a.port, 1, QJsonObject{{"count", 40}}));
        search();
        QCOMPARE(chart()->GetTickLablels().size(), 40);
        QCOMPARE(seriesValues(0).size(), 32);
        QCOMPARE(tableColumn(1).size(), 40);
        QCOMPARE(tableColumn(1)[31], QStringLiteral("516"));
        QCOMPARE(tableColumn(1)[32], QStringLiteral("0"));
    }

    void offlineDeviceByCamera()
    {
        selectReport(0, QDate(2024, 3, 5));
        tickChannels(QStringLiteral("Group B"), {"B1", "B2"});
        tickChannels(QStringLiteral("Group A"), {"A1"});
        QVERIFY(DeviceWorldTest::SetOnline(m_b.address, m_b.port, false));
        waitOnline(m_devB, false);
        const int sessionsA = DeviceWorldTest::Simulator()->CgiSessions(m_a.address, m_a.port);
        const int sessionsB = DeviceWorldTest::Simulator()->CgiSessions(m_b.address, m_b.port);
        search();
        QVERIFY(DeviceWorldTest::SetOnline(m_b.address, m_b.port, true));
        QCOMPARE(Messages()->NoticeCount(), 2);
        QCOMPARE(Messages()->LastNotice().text, QStringLiteral("K10536_DeviceOffline[B2]"));
        QCOMPARE(DeviceWorldTest::Simulator()->CgiSessions(m_a.address, m_a.port) - sessionsA, 1);
        QCOMPARE(DeviceWorldTest::Simulator()->CgiSessions(m_b.address, m_b.port) - sessionsB, 0);
        QCOMPARE(chart()->GetGroupItems().size(), 2);
        QCOMPARE(chart()->GetGroupItems()[0].name, QStringLiteral("A1 K9524_PeopleCounting_PeopleEnter"));
        waitOnline(m_devB, true);
    }

    // The connection does not open: by camera the channel fails with that code; by device every
    // online channel does, and no further call is made.
    void connectionNotOpened_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("by camera") << 0;
        QTest::newRow("by device") << 1;
    }
    void connectionNotOpened()
    {
        QFETCH(int, mode);
        combo("cbdisplaymode")->setCurrentIndex(mode);
        selectReport(0, QDate(2024, 3, 5));
        tickChannels(QStringLiteral("Group A"), {"A1", "A2"});
        page().TakeQuerySetup();
        page().Setup().cgiUrls[m_devA] = QByteArray("http://admin:wrong@127.0.0.1:") + QByteArray::number(DeviceWorldTest::FreePort());
        const int requests = DeviceWorldTest::Simulator()->PeopleFlowRequests(m_a.address, m_a.port);
        const int rc = page().QueryReport(reinterpret_cast<void*>(quintptr(mode)));
        QCoreApplication::processEvents();
        QVERIFY(rc != 0);
        QCOMPARE(Messages()->NoticeCount(), 2);
        QCOMPARE(Messages()->LastNotice().text, QStringLiteral("K10660_SearchFailed[A2][%1]").arg(rc));
        QVERIFY(page().Results().isEmpty());
        QVERIFY(page().Succeeded().isEmpty());
        QCOMPARE(DeviceWorldTest::Simulator()->PeopleFlowRequests(m_a.address, m_a.port), requests);
        page().OnQueryFinished();
        QVERIFY(chart()->GetGroupItems().isEmpty());
    }

    void twoSearchesInARow()
    {
        selectReport(0, QDate(2024, 3, 5));
        tickChannels(QStringLiteral("Group A"), {"A1"});
        QVERIFY(DeviceWorldTest::Simulator()->SetCountingNext(m_a.address, m_a.port, 1, QJsonObject{{"code", -5}}));
        search();
        QCOMPARE(Messages()->NoticeCount(), 1);
        QVERIFY(chart()->GetGroupItems().isEmpty());
        QCOMPARE(tableHeaders(), (QStringList{"K4759_Time", "K9570_PeopleCounting_Data", "K9570_PeopleCounting_Data"}));
        QCOMPARE(tableColumn(0).size(), 0);
        search();
        QCOMPARE(Messages()->NoticeCount(), 1);
        QCOMPARE(chart()->GetGroupItems().size(), 2);
        QCOMPARE(seriesValues(0).first(), 10.0);
    }

    void searchWithoutSelection()
    {
        search();
        QCOMPARE(Toasts()->LastNotice().text, QStringLiteral("K0649_PleaseSelectChannels"));
        QVERIFY(chart()->IsEmptyChart());
        QVERIFY(chart()->DrawnSeries().isEmpty());
        QCOMPARE(chart()->GetTickLablels().size(), 24);
    }

    // A failure names the camera of the record's own group item, wherever it stands in its group.
    void failureNamesTheGroupItem()
    {
        selectReport(0, QDate(2024, 3, 5));
        tick(channelRow(QStringLiteral("Mixed"), QStringLiteral("B1")));
        QVERIFY(DeviceWorldTest::Simulator()->SetCountingNext(m_b.address, m_b.port, 1, QJsonObject{{"code", -9}}));
        search();
        QCOMPARE(Messages()->NoticeCount(), 1);
        QCOMPARE(Messages()->LastNotice().text, QStringLiteral("K10660_SearchFailed[B1][-9]"));
        QVERIFY(chart()->GetGroupItems().isEmpty());
    }

    void dateEditModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("text");
        QTest::newRow("day") << 0 << "2024-03-05";
        QTest::newRow("week") << 1 << "2024-03-05";
        QTest::newRow("month") << 2 << "2024-03";
        QTest::newRow("year") << 3 << "2024";
        QTest::newRow("range") << 4 << "2024-03-01 - 2024-03-07";
    }
    void dateEditModes()
    {
        QFETCH(int, mode);
        QFETCH(QString, text);
        INFRA::DateEdit2 edit;
        edit.SetEditMode(mode);
        edit.SetDate(QDate(2024, 3, 5));
        edit.SetRange(QDate(2024, 3, 1), QDate(2024, 3, 7));
        edit.SetEditMode(9); // not a mode: unchanged
        QCOMPARE(edit.GetEditMode(), mode);
        QCOMPARE(edit.text(), text);
        QCOMPARE(edit.GetDate(), QDate(2024, 3, 5));
        // Picking through the calendars: a range is put in order.
        edit.ShowCalendar();
        QVERIFY(edit.Popup());
        auto* first = edit.Popup()->findChild<QCalendarWidget*>(QStringLiteral("calendarFirst"));
        QVERIFY(first);
        if (mode == 4) {
            auto* last = edit.Popup()->findChild<QCalendarWidget*>(QStringLiteral("calendarLast"));
            first->setSelectedDate(QDate(2024, 4, 9));
            last->setSelectedDate(QDate(2024, 4, 2));
            edit.Popup()->findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
            QDate a, b;
            edit.GetDate(a, b);
            QCOMPARE(a, QDate(2024, 4, 2));
            QCOMPARE(b, QDate(2024, 4, 9));
        } else {
            emit first->clicked(QDate(2024, 6, 20));
            QCOMPARE(edit.GetDate(), QDate(2024, 6, 20));
        }
        QVERIFY(!edit.Popup());
    }

    // --- Table and export --------------------------------------------------------------------

    void tableRows_data()
    {
        QTest::addColumn<int>("report");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QStringList>("rows"); // first and last
        QTest::newRow("month") << 2 << QDate(2024, 2, 3) << QDate() << QStringList{"01", "29"};
        QTest::newRow("year") << 3 << QDate(2024, 2, 3) << QDate() << QStringList{"01", "12"};
        QTest::newRow("one custom day") << 4 << QDate(2024, 2, 3) << QDate(2024, 2, 3) << QStringList{"00-01", "23-24"};
        QTest::newRow("day") << 0 << QDate(2024, 2, 3) << QDate() << QStringList{"00:00-01:00", "23:00-24:00"};
    }
    void tableRows()
    {
        QFETCH(int, report);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QStringList, rows);
        combo("cbreporttype")->setCurrentIndex(report);
        if (report == 4)
            child<INFRA::DateEdit2>("dateEdit1")->SetRange(first, last);
        else
            child<INFRA::DateEdit2>("dateEdit1")->SetDate(first);
        page().SetupXAxis();
        chart()->SetGroupItems({INFRA::GroupItem(1, "A in", {1.9, -2.7}), INFRA::GroupItem(16, "A out", {5})});
        chart()->SetEmptyChart(false);
        page().RefreshTable();
        const QStringList labels = tableColumn(0);
        QCOMPARE(labels.first(), rows.first());
        QCOMPARE(labels.last(), rows.last());
        QCOMPARE(tableColumn(1).mid(0, 3), (QStringList{"1", "-2", "0"}));
        QCOMPARE(tableColumn(2).mid(0, 2), (QStringList{"5", "0"}));
    }

    void exportNames_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("period");
        QTest::addColumn<bool>("entered");
        QTest::addColumn<bool>("exited");
        QTest::addColumn<QString>("name");
        QTest::newRow("both") << 0 << 0 << true << true << "Entered_And_Exited_2024-03-05.csv";
        QTest::newRow("exited") << 0 << 0 << false << true << "Exited_2024-03-05.csv";
        QTest::newRow("none") << 0 << 0 << false << false << "_2024-03-05.csv";
        QTest::newRow("by device, two periods") << 1 << 1 << true << false << "Entered2024-03-05_2024-02-06_NVR_A_1.csv";
        QTest::newRow("by camera, two periods") << 0 << 1 << true << true << "Entered_And_Exited2024-03-05_2024-02-06_A1.csv";
    }
    void exportNames()
    {
        QFETCH(int, mode);
        QFETCH(int, period);
        QFETCH(bool, entered);
        QFETCH(bool, exited);
        QFETCH(QString, name);
        combo("cbdisplaymode")->setCurrentIndex(mode);
        combo("cbperiodtype")->setCurrentIndex(period);
        child<INFRA::DateEdit2>("dateEdit1")->SetDate(QDate(2024, 3, 5));
        child<INFRA::DateEdit2>("dateEdit2")->SetDate(QDate(2024, 2, 6));
        tickChannels(QStringLiteral("Group A"), {"A1"});
        search();
        child<QCheckBox>("checkBoxEntered")->setChecked(entered);
        child<QCheckBox>("checkBoxExited")->setChecked(exited);
        QCOMPARE(page().ProposedExportName(), name);
    }

    void csvLine_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("header") << QStringList{"Time", "A", "B"} << QByteArray("\tTime,\tA,\tB");
        QTest::newRow("comma") << QStringList{"a,b", "c"} << QByteArray("\"\ta,b\",\tc");
        QTest::newRow("quote") << QStringList{"say \"hi\""} << QByteArray("\"\tsay \"\"hi\"\"\"");
        QTest::newRow("line breaks") << QStringList{"x\ny", "z\r"} << QByteArray("\"\tx\ny\",\"\tz\r\"");
        QTest::newRow("empty") << QStringList{"", "1"} << QByteArray("\t,\t1");
    }
    void csvLine()
    {
        QFETCH(QStringList, fields);
        QFETCH(QByteArray, line);
        QCOMPARE(PagePeopleCounting::CsvLine(fields).toUtf8(), line);
    }

    void exportFile()
    {
        QTemporaryDir dir;
        QString asked;
        const QString path = dir.filePath(QStringLiteral("out.csv"));
        QString askedFilter;
        page().SetSaveFileAsker([&](QWidget*, const QString&, const QString& start, const QString& filter) {
            asked = start;
            askedFilter = filter;
            return path;
        });
        // Nothing happens while the table is empty.
        child<QPushButton>("btnExport")->click();
        QVERIFY(asked.isEmpty());
        selectReport(0, QDate(2024, 3, 5));
        tickChannels(QStringLiteral("Group A"), {"A1"});
        search();
        child<QPushButton>("btnExport")->click();
        QCOMPARE(asked, QStringLiteral("Entered_And_Exited_2024-03-05.csv"));
        QCOMPARE(askedFilter, QStringLiteral("CSV Files (*.csv)"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
        const QList<QByteArray> lines = bytes.split('\n');
        QCOMPARE(lines.size(), 26); // header, 24 rows, the empty rest after the last line end
        QCOMPARE(lines[0], QByteArray("\tK4759_Time,\tA1 K9524_PeopleCounting_PeopleEnter,\tA1 K9525_PeopleCounting_PeopleExit\r"));
        QCOMPARE(lines[1], QByteArray("\t00:00-01:00,\t10,\t20\r"));
        QCOMPARE(lines[24], QByteArray("\t23:00-24:00,\t33,\t43\r"));
        QCOMPARE(Toasts()->LastNotice().text, QStringLiteral("K0646_SaveSuccess"));
        // A cancelled dialog writes nothing.
        page().SetSaveFileAsker([](QWidget*, const QString&, const QString&, const QString&) { return QString(); });
        QCOMPARE(page().ExportCsv(QStringLiteral("x.csv")), -1);
    }
};

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication application(argc, argv);
    TestPeopleCounting test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_peoplecount.moc"
