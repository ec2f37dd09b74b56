// Smart result records, the base library's lists, the worker threads and the comparison panel,
// built from records made in code: references taken and given back, bounded newest-first queues,
// list matching of plates, pictures written and dropped.

#include "smart/FaceComparePanel.h"
#include "smart/ISmartPanelBase.h"
#include "smart/SmartInfo.h"
#include "smart/SmartThreads.h"

#include <KelBase/KelListT.h>

#include <QDateTime>
#include <QLabel>
#include <QtTest>

#include <cstring>

namespace {

struct Counted
{
    static int alive;
    Counted() { ++alive; }
    ~Counted() { --alive; }
};
int Counted::alive = 0;

CPacket* NewPacket(const QByteArray& bytes = QByteArray("jpeg"))
{
    auto* p = new CPacket;
    p->SetData(bytes);
    return p;
}

// A panel that records what the result thread gives it.
class RecordingPanel : public ISmartPanelBase
{
public:
    explicit RecordingPanel(int capacity) : m_capacity(capacity) {}
    int Capacity() override { return m_capacity; }
    void SetItem(int index, ISmartInfo* info) override { items.append({index, info}); }
    void Refresh() override { ++refreshes; }
    QList<QPair<int, ISmartInfo*>> items;
    int refreshes = 0;

private:
    int m_capacity;
};

ILicencePlateInfo* Plate(const QStringList& lists, int nvr = 0, int kind = 0)
{
    tag_KelSMART_FRAME_LPROBJ rec{};
    rec.listKind = uint8_t(kind);
    rec.listCount = uint8_t(lists.size());
    for (int i = 0; i < lists.size() && i < 8; ++i)
        KelSmartRecord::SetText(rec.listNames[i], 32, lists[i]);
    auto* p = new ILicencePlateInfo(nullptr, nullptr, nullptr, &rec);
    p->SetType(1);
    p->SetNvrFlag(nvr);
    return p;
}

IHumanShapeInfo* Human(CPacket* scene, int id)
{
    tag_KelSMART_FRAME_PEDSOBJ obj{};
    obj.head.id = uint32_t(id);
    auto* h = new IHumanShapeInfo(nullptr, scene, &obj, nullptr, nullptr, QRect());
    h->SetType(2);
    return h;
}

} // namespace

class TestSmartRecords : public QObject
{
    Q_OBJECT

private slots:
    // --- lists -----------------------------------------------------------------------------------

    void listEndsAndPool()
    {
        CKelListT<int> list;
        int v[20];
        for (int i = 0; i < 17; ++i)
            list.AddTail(&v[i]);
        QCOMPARE(list.GetCount(), 17);
        QCOMPARE(list.PoolSize(), 32); // 16 nodes at a time
        list.AddHead(&v[17]);
        QCOMPARE(list.GetHead(), &v[17]);
        QCOMPARE(list.GetTail(), &v[16]);
        QCOMPARE(list.RemoveTail(), &v[16]);
        QCOMPARE(list.RemoveHead(), &v[17]);
        QCOMPARE(list.GetAt(3), &v[3]);
        QCOMPARE(list.GetAt(16), nullptr);
        // Freed nodes go back to the pool: refilling does not grow it.
        while (list.RemoveHead()) {}
        for (int i = 0; i < 20; ++i)
            list.AddHead(&v[i % 17]);
        QCOMPARE(list.PoolSize(), 32);
        QVERIFY(list.IsEmpty() == false);
        list.RemoveAll(); // borrowed elements stay
    }

    void owningListDeletes()
    {
        {
            CKelListP<Counted> list;
            for (int i = 0; i < 5; ++i)
                list.AddTail(new Counted);
            delete list.RemoveHead(); // taken out: the caller's
            QCOMPARE(Counted::alive, 4);
            list.RemoveAll();
            QCOMPARE(Counted::alive, 0);
            list.AddHead(new Counted);
            list.AddHead(new Counted);
        }
        QCOMPARE(Counted::alive, 0);
    }

    // --- records ---------------------------------------------------------------------------------

    void cloneReferencesPictures_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("face") << 0;
        QTest::newRow("plate") << 1;
        QTest::newRow("human") << 2;
        QTest::newRow("vehicle") << 3;
    }

    void cloneReferencesPictures()
    {
        QFETCH(int, kind);
        CPacket* a = NewPacket();
        CPacket* b = NewPacket();
        CPacket* c = NewPacket();
        const PackedDeviceTime t = (23u << 26) | (11u << 22) | (5u << 17) | (14u << 12) | (7u << 6) | 9u;
        ISmartInfo* r = nullptr;
        int pictures = 3;
        switch (kind) {
        case 0: {
            tag_KelSMART_FRAME_FACEOBJ obj{};
            obj.head.id = 7;
            auto* f = new INimboSmartFace(a, b, c, nullptr, nullptr, &obj, &t, QRect(1, 2, 3, 4), 250);
            f->SetScenePath(QStringLiteral("/s.jpg"));
            r = f;
            break;
        }
        case 1:
            r = new ILicencePlateInfo(a, b, c, nullptr);
            break;
        case 2:
            r = new IHumanShapeInfo(a, b, nullptr, nullptr, &t, QRect(1, 2, 3, 4));
            pictures = 2;
            break;
        default:
            r = new IVehicleShapeInfo(a, b, nullptr, nullptr, &t, QRect(1, 2, 3, 4));
            pictures = 2;
            break;
        }
        r->SetType(kind);
        r->SetChannelLabel(QStringLiteral("Gate_Cam"));
        r->SetDevId(12);
        r->SetChnIndex(3);
        r->SetNvrFlag(1);
        QCOMPARE(a->GetRef(), 2);
        ISmartInfo* copy = r->Clone();
        QVERIFY(copy);
        QCOMPARE(copy->GetRef(), 1);
        QCOMPARE(a->GetRef(), 3);
        QCOMPARE(b->GetRef(), 3);
        QCOMPARE(c->GetRef(), pictures == 3 ? 3 : 1);
        QCOMPARE(copy->GetType(), kind);
        QCOMPARE(copy->GetChannelLabel(), QStringLiteral("Gate_Cam"));
        QCOMPARE(copy->GetDevId(), 12);
        QCOMPARE(copy->GetChnIndex(), 3);
        QCOMPARE(copy->GetNvrFlag(), 1);
        if (auto* f = dynamic_cast<INimboSmartFace*>(copy)) {
            QCOMPARE(f->GetScenePath(), QStringLiteral("/s.jpg"));
            QCOMPARE(f->GetFaceObject().head.id, 7u);
            QCOMPARE(f->GetCaptureTime().GetMS(), 250);
            QCOMPARE(f->GetCaptureTime().GetYear(), 2023);
        }
        r->Release();
        QCOMPARE(a->GetRef(), 2);
        copy->Release();
        QCOMPARE(a->GetRef(), 1);
        QCOMPARE(b->GetRef(), 1);
        QCOMPARE(c->GetRef(), 1);
        a->Release();
        b->Release();
        c->Release();
    }

    void copyFromOtherKindTakesBaseOnly()
    {
        CPacket* scene = NewPacket();
        IHumanShapeInfo* h = Human(scene, 4);
        h->SetInfoText1(QStringLiteral("one"));
        auto* v = new IVehicleShapeInfo;
        v->CopyFrom(h);
        QCOMPARE(v->GetInfoText1(), QStringLiteral("one"));
        QCOMPARE(v->GetType(), 2);
        QCOMPARE(v->GetScenePicture(), nullptr);
        QCOMPARE(scene->GetRef(), 2);
        v->CopyFrom(nullptr); // changes nothing
        QCOMPARE(v->GetInfoText1(), QStringLiteral("one"));
        v->Release();
        h->Release();
        scene->Release();
    }

    // A plate keeps the computer's time at construction, not the device's.
    void plateTimeIsLocal()
    {
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        ILicencePlateInfo* p = Plate({});
        const QDateTime at = p->GetCaptureTime().ToQDateTime();
        QVERIFY(at >= before && at <= QDateTime::currentDateTime().addSecs(1));
        QVERIFY(!p->GetCaptureTime().IsUTC());
        p->Release();
    }

    void faceDefaultsAndNullRecords()
    {
        auto* f = new INimboSmartFace(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, QRect());
        QCOMPARE(f->GetDevId(), -1);
        QCOMPARE(f->GetFaceObject().head.id, 0u);
        QVERIFY(!f->GetCaptureTime().IsEmpty());
        f->Release();
    }

    void compareInfoFields()
    {
        unsigned char block[512] = {};
        std::memcpy(block + 60, "Ann", 3);
        const uint32_t sim = 876;
        std::memcpy(block + 188, &sim, 4);
        std::memset(block + 256, 'x', 256); // no NUL: read within its field
        IFaceCompareInfo info(nullptr, nullptr, block);
        QCOMPARE(info.GetName(), QStringLiteral("Ann"));
        QCOMPARE(info.GetSimilarity(), 876u);
        QCOMPARE(info.GetListName().size(), 256);
        IFaceCompareInfo zero(nullptr, nullptr, nullptr);
        QCOMPARE(zero.GetSimilarity(), 0u);
        QVERIFY(zero.GetName().isEmpty());
    }

    // --- result thread ---------------------------------------------------------------------------

    void capacityKeepsNewest()
    {
        IShowBlend blend;
        RecordingPanel panel(4);
        blend.SetSnapPanel(&panel);
        CPacket* scenes[6];
        for (int i = 0; i < 6; ++i) {
            scenes[i] = NewPacket();
            blend.AddResult(Human(scenes[i], i));
        }
        QCOMPARE(blend.SnapCount(), 4);
        // The two oldest were released (their records gone, so their pictures too).
        QCOMPARE(scenes[0]->GetRef(), 1);
        QCOMPARE(scenes[1]->GetRef(), 1);
        QCOMPARE(scenes[2]->GetRef(), 2);
        blend.Feed();
        QCOMPARE(panel.items.size(), 4);
        QCOMPARE(panel.refreshes, 1);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(panel.items[i].first, i);
            auto* h = static_cast<IHumanShapeInfo*>(panel.items[i].second);
            QCOMPARE(int(h->GetObjectRecord().head.id), 5 - i);
        }
        blend.Feed(); // nothing changed: no second pass
        QCOMPARE(panel.refreshes, 1);
        blend.Clear();
        for (CPacket* s : scenes) {
            QCOMPARE(s->GetRef(), 1);
            s->Release();
        }
    }

    void noPanelReleases()
    {
        IShowBlend blend;
        CPacket* scene = NewPacket();
        blend.AddResult(Human(scene, 1));
        QCOMPARE(scene->GetRef(), 1);
        QCOMPARE(blend.SnapCount(), 0);
        scene->Release();
    }

    void matchLists_data()
    {
        QTest::addColumn<QStringList>("lists");
        QTest::addColumn<int>("nvr");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("match");
        QTest::newRow("both, any case") << QStringList{"allowlist", "BLOCKLIST"} << 0 << 0 << 1 << 3;
        QTest::newRow("allow") << QStringList{"Other", "AllowList"} << 0 << 0 << 1 << 1;
        QTest::newRow("block") << QStringList{"Blocklist"} << 0 << 0 << 1 << 2;
        QTest::newRow("none") << QStringList{"Allowlist2"} << 0 << 0 << 1 << 0;
        QTest::newRow("recorder kind 1") << QStringList{} << 1 << 1 << 1 << 3;
        QTest::newRow("recorder kind 2") << QStringList{} << 1 << 2 << 1 << 4;
        QTest::newRow("recorder kind 0") << QStringList{"Allowlist"} << 1 << 0 << 1 << 0;
        QTest::newRow("not a plate result") << QStringList{"Allowlist"} << 0 << 0 << 2 << 0;
    }

    void matchLists()
    {
        QFETCH(QStringList, lists);
        QFETCH(int, nvr);
        QFETCH(int, kind);
        QFETCH(int, type);
        QFETCH(int, match);
        IShowBlend blend;
        RecordingPanel snap(10), compare(10);
        blend.SetSnapPanel(&snap);
        blend.SetComparePanel(&compare);
        ILicencePlateInfo* p = Plate(lists, nvr, kind);
        p->SetType(type);
        p->AddRef();
        blend.AddResult(p);
        QCOMPARE(blend.CompareCount(), match ? 1 : 0);
        QCOMPARE(p->GetListMatch(), match);
        QCOMPARE(p->GetRef(), match ? 3 : 2);
        blend.Clear();
        QCOMPARE(p->GetRef(), 1);
        p->Release();
    }

    // A record that is not a plate never reaches the list check, whatever its type says.
    void matchListsReadsOnlyPlates()
    {
        IHumanShapeInfo* h = Human(nullptr, 1);
        h->SetType(1);
        QCOMPARE(IShowBlend::MatchLists(h), 0);
        h->Release();
        QCOMPARE(IShowBlend::MatchLists(nullptr), 0);
    }

    void threadFeedsPanel()
    {
        IShowBlend blend;
        RecordingPanel panel(3);
        blend.SetSnapPanel(&panel);
        QVERIFY(blend.ThreadStart());
        blend.AddResult(Human(nullptr, 1));
        QTRY_VERIFY_WITH_TIMEOUT(blend.SnapCount() == 1 && !panel.items.isEmpty(), 10000);
        blend.Stop();
        QVERIFY(!blend.IsRunning());
    }

    // --- face comparisons ------------------------------------------------------------------------

    void compareWithoutRowsKeepsOne()
    {
        IFaceCompare fc;
        FaceComparePanel panel;
        fc.SetPanel(&panel);
        QCOMPARE(panel.RowCount(), 0);
        fc.AddResult(new IFaceCompareInfo(nullptr, nullptr, nullptr));
        fc.AddResult(new IFaceCompareInfo(nullptr, nullptr, nullptr));
        QCOMPARE(fc.Count(), 1);
        fc.SetPanel(nullptr);
        CPacket* snap = NewPacket();
        fc.AddResult(new IFaceCompareInfo(snap, nullptr, nullptr)); // no panel: deleted at once
        QCOMPARE(snap->GetRef(), 1);
        snap->Release();
    }

    void comparePanelRows()
    {
        FaceComparePanel panel;
        panel.resize(250, 902);
        panel.SetPanelWidth(250);
        QCOMPARE(panel.EnsureRows(1080), 5);
        QCOMPARE(panel.RowHeight(), 182);
        panel.Arrange();
        int shown = 0;
        for (unsigned i = 0; i < 5; ++i)
            if (!panel.GetRow(i)->isHidden())
                ++shown;
        QCOMPARE(shown, 4);
        QCOMPARE(panel.GetRow(1)->y() - panel.GetRow(0)->y(), 182 + 57);
        QCOMPARE(panel.GetRow(3)->y(), 3 * (182 + 57));
        QCOMPARE(panel.GetRow(5), nullptr);
        // Below 368 pixels only row 0 stays.
        panel.resize(250, 367);
        panel.Arrange();
        QVERIFY(panel.GetRow(1)->isHidden());
    }

    void compareRowTexts_data()
    {
        QTest::addColumn<unsigned>("tenths");
        QTest::addColumn<QString>("text");
        QTest::newRow("876") << 876u << "87.6%";
        QTest::newRow("1000") << 1000u << "100.0%";
        QTest::newRow("0") << 0u << "0.0%";
    }

    void compareRowTexts()
    {
        QFETCH(unsigned, tenths);
        QFETCH(QString, text);
        FaceComparePanel panel;
        panel.SetPanelWidth(250);
        panel.EnsureRows(400);
        FaceCompareView* row = panel.GetRow(0);
        QVERIFY(row);
        QVERIFY(row->SimilarityLabel()->isHidden());
        unsigned char block[512] = {};
        std::memcpy(block + 188, &tenths, 4);
        const QString list(80, QLatin1Char('L'));
        std::memcpy(block + 256, list.toUtf8().constData(), 80);
        CPacket* snap = NewPacket();
        IFaceCompareInfo info(snap, nullptr, block);
        row->SetInfo(&info);
        QCoreApplication::processEvents();
        QCOMPARE(row->SimilarityLabel()->text(), text);
        QVERIFY(!row->SimilarityLabel()->isHidden());
        QCOMPARE(row->ListLabel()->toolTip(), list);
        QVERIFY(row->ListLabel()->text().endsWith(QChar(0x2026)));
        QCOMPARE(row->TimeLabel()->text(), QStringLiteral("00:00:00"));
        snap->Release();
    }

    // --- pictures --------------------------------------------------------------------------------

    void picturesWrittenAndDropped()
    {
        const QString dir = QDir::temp().filePath(QStringLiteral("pics"));
        QDir().mkpath(dir);
        CPacket* p = NewPacket(QByteArray("\xff\xd8pic", 5));
        {
            IPictureSave save;
            save.Queue(new IPictureInfo(p, dir + QStringLiteral("/a.jpg")));
            save.Queue(new IPictureInfo(p, QString()));                          // no name
            save.Queue(new IPictureInfo(p, dir + QStringLiteral("/no/such/b.jpg"))); // no folder
            save.Queue(nullptr);
            QCOMPARE(save.Pending(), 3);
            save.SaveNext();
            save.SaveNext();
            save.SaveNext();
            QCOMPARE(save.Written(), 1);
            QFile f(dir + QStringLiteral("/a.jpg"));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("\xff\xd8pic", 5));
            // Destroyed with pictures waiting: they go unwritten.
            save.Queue(new IPictureInfo(p, dir + QStringLiteral("/c.jpg")));
        }
        QVERIFY(!QFile::exists(dir + QStringLiteral("/c.jpg")));
        QCOMPARE(p->GetRef(), 1);
        p->Release();
    }

    void pictureQueueBound()
    {
        IPictureSave save;
        save.SetBound(3);
        CPacket* p = NewPacket();
        const QString dir = QDir::temp().filePath(QStringLiteral("bound"));
        QDir().mkpath(dir);
        for (int i = 0; i < 5; ++i)
            save.Queue(new IPictureInfo(p, dir + QStringLiteral("/%1.jpg").arg(i)));
        QCOMPARE(save.Pending(), 3);
        QCOMPARE(save.Dropped(), 2);
        QCOMPARE(p->GetRef(), 4);
        save.SaveNext();
        QVERIFY(QFile::exists(dir + QStringLiteral("/2.jpg"))); // the oldest two were dropped
        QVERIFY(!QFile::exists(dir + QStringLiteral("/0.jpg")));
        p->Release();
    }
};

QTEST_MAIN(TestSmartRecords)
#include "tst_smartrecords.moc"
