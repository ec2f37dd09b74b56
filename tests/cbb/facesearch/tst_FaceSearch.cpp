// Face search and face databases of the network library against the simulated devices.
#include <DevSimFaces.h>
#include <KelNetSDK/KelFaceSearchShared.h>
#include <KelNetSDK/KelNetSDK.h>
#include <test/DeviceWorldTest.h>

#include <QDateTime>
#include <QMutex>
#include <QtTest>

#include <cstdlib>
#include <cstring>

namespace {

const QString Password = QStringLiteral("faces123");

struct Collected
{
    QMutex mutex;
    QList<QByteArray> records; // the 88 bytes as delivered
    QList<QByteArray> pictures;
    QList<int> kinds;
    int ends = 0;
};

int Collect(void* context, intptr_t, int message, int kind, const void* record)
{
    auto* c = static_cast<Collected*>(context);
    QMutexLocker lock(&c->mutex);
    if (message == 0) {
        const auto* hit = static_cast<const FaceSearchHit*>(record);
        c->records.append(QByteArray(static_cast<const char*>(record), sizeof(FaceSearchHit)));
        c->pictures.append(QByteArray(reinterpret_cast<const char*>(uintptr_t(hit->picture)), int(hit->length)));
        c->kinds.append(kind);
    } else if (message == 1) {
        ++c->ends;
    }
    return 0;
}

// Keeps each delivered picture as the library's shared buffer, beside a copy made at delivery.
struct Kept
{
    QMutex mutex;
    QList<QByteArray> shared;
    QList<QByteArray> copies;
    int sameBytes = 0; // deliveries whose shared buffer is the bytes the record points to
    int ends = 0;
};

int Keep(void* context, intptr_t, int message, int, const void* record)
{
    auto* k = static_cast<Kept*>(context);
    QMutexLocker lock(&k->mutex);
    if (message == 0) {
        const auto* hit = static_cast<const FaceSearchHit*>(record);
        const QByteArray shared = KelFaceSearchDeliveredPicture();
        if (shared.constData() == reinterpret_cast<const char*>(uintptr_t(hit->picture)) &&
            uint32_t(shared.size()) == hit->length)
            ++k->sameBytes;
        k->shared.append(shared);
        k->copies.append(QByteArray(reinterpret_cast<const char*>(uintptr_t(hit->picture)), int(hit->length)));
    } else if (message == 1) {
        ++k->ends;
    }
    return 0;
}

FaceSearchTime TimeOf(const QDateTime& dt)
{
    FaceSearchTime t{};
    t.year = uint32_t(dt.date().year());
    t.month = uint32_t(dt.date().month());
    t.day = uint32_t(dt.date().day());
    t.hour = uint32_t(dt.time().hour());
    t.minute = uint32_t(dt.time().minute());
    t.second = uint32_t(dt.time().second());
    return t;
}

qint64 SecondsOf(const FaceSearchTime& t)
{
    return QDateTime(QDate(int(t.year), int(t.month), int(t.day)), QTime(int(t.hour), int(t.minute), int(t.second)))
        .toSecsSinceEpoch();
}

const FaceSearchHit& Hit(const QByteArray& bytes)
{
    return *reinterpret_cast<const FaceSearchHit*>(bytes.constData());
}

// Yesterday's recorded day: 07:00-12:00 of the generated spans is recorded on every channel.
QDateTime Morning(int hour, int minute = 0)
{
    return QDateTime(QDate::currentDate().addDays(-1), QTime(hour, minute));
}

} // namespace

class FaceSearchTest : public QObject
{
    Q_OBJECT

    KelWorldDevice m_nvr;
    QByteArray m_url;

    void* Open()
    {
        void* h = nullptr;
        if (KelFaceSearchCreate(&h, m_url.constData()) != 0)
            return nullptr;
        return h;
    }

    void Run(void* h, Collected* c, const FaceAttrQuery* attr, const FaceSampleQuery* sample)
    {
        QCOMPARE(KelFaceSearchAttach(h, c, &Collect), 0);
        if (attr)
            KelFaceSearchPictureAttr(h, attr);
        else
            KelFaceSearchPictureExt(h, sample);
        QTRY_COMPARE_WITH_TIMEOUT(c->ends, 1, 30000);
    }

    FaceAttrQuery Attr(quint64 mask, int gender, int max)
    {
        FaceAttrQuery q{};
        q.channelMask = mask;
        q.start = TimeOf(Morning(8));
        q.end = TimeOf(Morning(9));
        q.gender = gender;
        q.maxResults[0] = q.maxResults[1] = q.maxResults[2] = max;
        return q;
    }

    QByteArray DatabasePicture(void* h, uint32_t id)
    {
        uint8_t* data = nullptr;
        uint32_t length = 0;
        if (KelFaceSearchDatabaseGetPicture(h, id, &data, &length) != 0)
            return QByteArray();
        const QByteArray out(reinterpret_cast<const char*>(data), int(length));
        std::free(data);
        return out;
    }

private slots:
    void init()
    {
        DeviceWorldTest::Clear();
        KelFaceSearchSetSettings(KelFaceSearchSettings());
        m_nvr = KelWorldDevice();
        m_nvr.name = QStringLiteral("NVR-Faces");
        m_nvr.password = Password;
        m_nvr.type = 1;
        m_nvr.abilities = {0, 1, 20};
        for (const char* name : {"Lobby", "Entrance", "Stairs"}) {
            KelWorldChannel ch(QString::fromLatin1(name));
            ch.faceSnapshots = true;
            m_nvr.channels.append(ch);
        }
        m_nvr.faces = QJsonDocument::fromJson(R"({"databases": [{"id": 0, "name": "Staff", "persons": [1, 45]},
                                                                {"id": 1, "name": "Visitors", "persons": [46, 48]}],
                                                 "score": [85, 99]})")
                          .object();
        QCOMPARE(DeviceWorldTest::AddDevice(m_nvr), 0);
        m_url = QStringLiteral("http://admin:%1@127.0.0.1:%2/").arg(Password).arg(m_nvr.httpPort).toUtf8();
    }

    void createChecksAccount()
    {
        void* h = nullptr;
        const QByteArray wrong = QStringLiteral("http://admin:nope@127.0.0.1:%1/").arg(m_nvr.httpPort).toUtf8();
        QVERIFY(KelFaceSearchCreate(&h, wrong.constData()) != 0);
        QVERIFY(!h);
        h = Open();
        QVERIFY(h);
        KelFaceSearchDelete(h);
    }

    // The mask, the span, the gender and the maximum are honoured; hits come in time order.
    void featureSearch_data()
    {
        QTest::addColumn<quint64>("mask");
        QTest::addColumn<int>("gender");
        QTest::addColumn<int>("max");
        QTest::newRow("lobby+stairs female") << quint64(0x5) << 2 << 500;
        QTest::newRow("entrance male") << quint64(0x2) << 1 << 500;
        QTest::newRow("all, at most 7") << quint64(0x7) << 0 << 7;
    }
    void featureSearch()
    {
        QFETCH(quint64, mask);
        QFETCH(int, gender);
        QFETCH(int, max);
        void* h = Open();
        QVERIFY(h);
        Collected c;
        const FaceAttrQuery q = Attr(mask, gender, max);
        Run(h, &c, &q, nullptr);
        KelFaceSearchDelete(h);
        QVERIFY(!c.records.isEmpty());
        QVERIFY(c.records.size() <= max);
        qint64 last = 0;
        for (int i = 0; i < c.records.size(); ++i) {
            const FaceSearchHit& hit = Hit(c.records[i]);
            QCOMPARE(c.kinds[i], 1);
            QVERIFY2(mask & (quint64(1) << hit.feature.channel), "a channel outside the mask");
            if (gender)
                QCOMPARE(int(hit.feature.gender), gender);
            QCOMPARE(int(hit.feature.hasAttributes), 1);
            const qint64 t = SecondsOf(hit.feature.time);
            QVERIFY(t >= Morning(8).toSecsSinceEpoch() && t <= Morning(9).toSecsSinceEpoch());
            QVERIFY(t >= last);
            last = t;
            QVERIFY(c.pictures[i].startsWith("\xFF\xD8"));
            QVERIFY(c.pictures[i].size() < 131072);
            QVERIFY(DevSimFaces::MarkOf(c.pictures[i]) > 0);
            QVERIFY(strnlen(hit.feature.name, 32) < 32);
        }
        if (max == 7)
            QCOMPARE(c.records.size(), 7);
    }

    // A caller may keep a delivered picture as the library's own buffer: it is the record's bytes,
    // and the hits after it never write over it. Outside a delivery there is none.
    void sharedPictures()
    {
        QVERIFY(KelFaceSearchDeliveredPicture().isNull());
        void* h = Open();
        QVERIFY(h);
        Kept k;
        QCOMPARE(KelFaceSearchAttach(h, &k, &Keep), 0);
        const FaceAttrQuery q = Attr(0x7, 0, 500);
        KelFaceSearchPictureAttr(h, &q);
        QTRY_COMPARE_WITH_TIMEOUT(k.ends, 1, 30000);
        KelFaceSearchDelete(h);
        QVERIFY(k.shared.size() > 10);
        QCOMPARE(k.sameBytes, k.shared.size());
        for (int i = 0; i < k.shared.size(); ++i) {
            QCOMPARE(k.shared[i], k.copies[i]);
            QVERIFY(DevSimFaces::MarkOf(k.shared[i]) > 0);
            if (i > 0)
                QVERIFY(k.shared[i].constData() != k.shared[i - 1].constData());
        }
        QVERIFY(KelFaceSearchDeliveredPicture().isNull());
    }

    // A database sample of one person finds only that person, each hit at least the threshold;
    // the matched index is the best sample's; an unmarked picture finds nothing.
    void sampleSearch()
    {
        void* h = Open();
        QVERIFY(h);
        FaceDbPicture* list = nullptr;
        uint32_t count = 0;
        QCOMPARE(KelFaceSearchDatabasePictureListSearch(h, 1u << 0, nullptr, &list, &count), 0);
        QCOMPARE(count, 45u);
        // A person seen in the span: take the one of the first snapshot there.
        KelWorldDevice world = m_nvr;
        DevSimWorld::FillDefaults(world, QDateTime::currentSecsSinceEpoch());
        const QList<DevSimFaces::Snapshot> seen = DevSimFaces::Snapshots(
            world, 0x7, Morning(8).toSecsSinceEpoch(), Morning(9).toSecsSinceEpoch(), QDateTime::currentSecsSinceEpoch());
        int person = 0;
        for (const auto& s : seen)
            if (s.person <= 45) {
                person = s.person;
                break;
            }
        QVERIFY(person > 0);
        const QByteArray target = DatabasePicture(h, list[person - 1].pictureId);
        const QByteArray other = DatabasePicture(h, list[person % 45].pictureId);
        std::free(list);
        QCOMPARE(DevSimFaces::MarkOf(target), person);
        const int otherPerson = DevSimFaces::MarkOf(other);
        QVERIFY(otherPerson > 0 && otherPerson != person);
        int targetHits = 0;

        FaceSampleQuery q{};
        q.channelMask = 0x7;
        q.start = TimeOf(Morning(8));
        q.end = TimeOf(Morning(9));
        q.sampleFlag = 1;
        q.similarity = 80;
        q.source = 1;
        q.maxResults[0] = q.maxResults[1] = 500;
        q.samples[0] = {uint64_t(uintptr_t(other.constData())), uint32_t(other.size()), 0};
        q.samples[1] = {uint64_t(uintptr_t(target.constData())), uint32_t(target.size()), 0};
        Collected c;
        Run(h, &c, nullptr, &q);
        QVERIFY(!c.records.isEmpty());
        for (int i = 0; i < c.records.size(); ++i) {
            const FaceSearchHit& hit = Hit(c.records[i]);
            QCOMPARE(c.kinds[i], 0);
            // Either sample's person, matched to that sample.
            const int seenPerson = DevSimFaces::MarkOf(c.pictures[i]);
            QVERIFY(seenPerson == person || seenPerson == otherPerson);
            QVERIFY(hit.sample.similarity >= 8500 && hit.sample.similarity <= 9900);
            QCOMPARE(int(hit.sample.sampleIndex), seenPerson == person ? 1 : 0);
            targetHits += seenPerson == person ? 1 : 0;
        }
        QVERIFY(targetHits > 0);

        // An unmarked picture: score 0, under any threshold above 0.
        QByteArray plain = target;
        plain.replace("DORNFACE", "XXXXXXXX");
        q.samples[0] = {uint64_t(uintptr_t(plain.constData())), uint32_t(plain.size()), 0};
        q.samples[1] = {};
        Collected none;
        KelFaceSearchDetach(h, &c, &Collect);
        Run(h, &none, nullptr, &q);
        QCOMPARE(none.records.size(), 0);
        KelFaceSearchDelete(h);
    }

    // The device drops the connection part way, or stays silent: the end still comes, once.
    void endWithoutDevice_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::newRow("dropped") << false;
        QTest::newRow("silent") << true;
    }
    void endWithoutDevice()
    {
        QFETCH(bool, silent);
        DeviceWorldTest::Clear();
        if (silent) {
            KelFaceSearchSettings s;
            s.readTimeoutMs = 300;
            KelFaceSearchSetSettings(s);
        } else {
            m_nvr.faces.insert(QStringLiteral("cutAfter"), 3);
        }
        QCOMPARE(DeviceWorldTest::AddDevice(m_nvr), 0);
        void* h = Open();
        QVERIFY(h);
        if (silent)
            QVERIFY(DeviceWorldTest::HoldCgi(m_nvr.address, m_nvr.port, "/cgi-bin/facesearch", true));
        Collected c;
        const FaceAttrQuery q = Attr(0x7, 0, 100);
        Run(h, &c, &q, nullptr);
        QCOMPARE(c.records.size(), silent ? 0 : 3);
        QTest::qWait(100);
        QCOMPARE(c.ends, 1);
        if (silent)
            DeviceWorldTest::HoldCgi(m_nvr.address, m_nvr.port, "/cgi-bin/facesearch", false);
        KelFaceSearchDelete(h);
    }

    // A snapshot over the length limit ends the search instead of being read.
    void snapshotLengthCapped()
    {
        KelFaceSearchSettings s;
        s.maxSnapshotBytes = 1000;
        KelFaceSearchSetSettings(s);
        void* h = Open();
        QVERIFY(h);
        Collected c;
        const FaceAttrQuery q = Attr(0x7, 0, 100);
        Run(h, &c, &q, nullptr);
        QCOMPARE(c.records.size(), 0);
        QCOMPARE(c.ends, 1);
        KelFaceSearchDelete(h);
    }

    // After detach returns, the callback is not called again, though the search runs on.
    void noCallbackAfterDetach()
    {
        void* h = Open();
        QVERIFY(h);
        Collected c;
        QCOMPARE(KelFaceSearchAttach(h, &c, &Collect), 0);
        FaceAttrQuery q = Attr(0x7, 0, 1000);
        q.end = TimeOf(Morning(11, 59));
        KelFaceSearchPictureAttr(h, &q);
        QTRY_VERIFY_WITH_TIMEOUT([&] { QMutexLocker l(&c.mutex); return !c.records.isEmpty(); }(), 30000);
        QCOMPARE(KelFaceSearchDetach(h, &c, &Collect), 0);
        int seen = 0;
        {
            QMutexLocker l(&c.mutex);
            seen = c.records.size() + c.ends;
        }
        QTest::qWait(300);
        {
            QMutexLocker l(&c.mutex);
            QCOMPARE(c.records.size() + c.ends, seen);
        }
        KelFaceSearchDelete(h);
    }

    void databases()
    {
        void* h = Open();
        QVERIFY(h);
        FaceDatabaseList list;
        std::memset(&list, 0xAB, sizeof list);
        QCOMPARE(KelFaceSearchDatabaseSearch(h, &list), 0);
        QCOMPARE(list.count, 2u);
        QCOMPARE(QByteArray(list.databases[0].name), QByteArray("Staff"));
        QCOMPARE(list.databases[1].id, 1u);
        QCOMPARE(QByteArray(list.databases[1].name), QByteArray("Visitors"));

        // A name filter finds the persons whose name holds it.
        FacePictureFilter filter{};
        std::strcpy(filter.name, "Anna");
        FaceDbPicture* pictures = nullptr;
        uint32_t count = 0;
        QCOMPARE(KelFaceSearchDatabasePictureListSearch(h, 1u << 0, &filter, &pictures, &count), 0);
        QVERIFY(count > 0 && count < 45);
        for (uint32_t i = 0; i < count; ++i)
            QVERIFY(QByteArray(pictures[i].name).contains("Anna"));
        std::free(pictures);
        pictures = nullptr;
        QCOMPARE(KelFaceSearchDatabasePictureListSearch(h, 1u << 1, nullptr, &pictures, &count), 0);
        QCOMPARE(count, 3u);
        const QByteArray jpeg = DatabasePicture(h, pictures[0].pictureId);
        std::free(pictures);
        QVERIFY(jpeg.startsWith("\xFF\xD8"));

        // Create, add a face, and find both again; more than four databases read as four.
        for (const char* name : {"Guests", "Contractors", "Night shift"})
            QCOMPARE(KelFaceSearchDatabaseAdd(h, name, 0), 0);
        QCOMPARE(KelFaceSearchDatabaseSearch(h, &list), 0);
        QCOMPARE(list.count, 4u);
        QCOMPARE(QByteArray(list.databases[2].name), QByteArray("Guests"));
        FaceDbPicture record{};
        std::strcpy(record.name, "Neu Person");
        record.gender = 2;
        record.certificateType = 3;
        record.birthYear = 1990;
        record.birthMonth = 4;
        record.birthDay = 2;
        const FacePictureBuffer buffer{uint64_t(uintptr_t(jpeg.constData())), uint32_t(jpeg.size()), 0};
        QCOMPARE(KelFaceSearchFacePictureAdd(h, &buffer, 2, &record, 0), 0);
        QCOMPARE(KelFaceSearchDatabasePictureListSearch(h, 1u << 2, nullptr, &pictures, &count), 0);
        QCOMPARE(count, 1u);
        QCOMPARE(QByteArray(pictures[0].name), QByteArray("Neu Person"));
        QCOMPARE(int(pictures[0].certificateType), 3);
        QCOMPARE(pictures[0].birthYear, 1990u);
        QCOMPARE(DatabasePicture(h, pictures[0].pictureId), jpeg);
        std::free(pictures);
        QVERIFY(KelFaceSearchFacePictureAdd(h, &buffer, 9, &record, 0) != 0);
        KelFaceSearchDelete(h);
    }

    void picInfoMapping()
    {
        QCOMPARE(DevSimFaces::PicInfoGender(0), QStringLiteral("U"));
        QCOMPARE(DevSimFaces::PicInfoGender(2), QStringLiteral("F"));
        QCOMPARE(DevSimFaces::PicInfoCertificate(2), QStringLiteral("IDENT"));
        QCOMPARE(DevSimFaces::PicInfoCertificate(3), QStringLiteral("PAST"));
        QCOMPARE(DevSimFaces::PicInfoBirthday(1990, 4, 2), QStringLiteral("1990-04-02"));
    }
};

QTEST_GUILESS_MAIN(FaceSearchTest)
#include "tst_FaceSearch.moc"
