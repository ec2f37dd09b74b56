// Face lists, face pictures and face monitoring tasks of the CGI client against the simulated
// devices: the records, the device's rules and codes, query results that outlive changes, and a
// store that lasts over a restart.
#include <DevSimFaceStore.h>
#include <DevSimFaces.h>
#include <DevSimSmart.h>
#include <KelFSBase/IKelSmartFrame.h>
#include <KelFSBase/KelSmartFrameCodec.h>
#include <KelNetCGI/KelNetCGIFace.h>
#include <KelNetSDK/KelNetSDK.h>
#include <test/DeviceWorldTest.h>

#include <QBuffer>
#include <QImage>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QtTest>

#include <cstring>

namespace {

// Goes into the URL without escaping, so it must not contain characters that have a meaning there,
// such as '@', ':' or '/'.
const QString Password = QStringLiteral("lists123");

// A JPEG of exactly size bytes (comment segments after the start of the image), marked with a
// person when person > 0.
QByteArray Jpeg(int size, int person = 1)
{
    QByteArray jpeg;
    if (person > 0) {
        jpeg = DevSimFaces::FaceJpeg(DevSimFaces::Person{person, QStringLiteral("P"), 1, 30, 2});
    } else {
        // Without a person the picture is one plain colour and carries no mark. It is a proper
        // JPEG all the same, so the device stores it but finds no face when modelling.
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG");
    }
    // The bytes still missing. A base image already larger than size gives a negative number and
    // is returned as it is, so size must be the image's own length or at least 4 bytes more.
    int need = size - jpeg.size();
    QByteArray padding;
    while (need > 0) {
        // The largest comment segment: 2 marker bytes plus the 65535 that a 16-bit length can
        // state.
        int chunk = qMin(need, 65537);
        // A segment takes at least 4 bytes, 2 for the marker and 2 for the length, so a rest of 1
        // to 3 could not be filled. With 65539 missing, a full chunk would leave 2; taking 65533
        // leaves 6 for the next one.
        if (need - chunk > 0 && need - chunk < 4)
            chunk -= 4;
        QByteArray segment("\xFF\xFE", 2);
        // The length is written high byte first and counts its own two bytes but not the marker. A
        // chunk of 100 states 98 and holds 96 filler bytes.
        segment.append(char((chunk - 2) >> 8)).append(char((chunk - 2) & 0xFF));
        segment.append(QByteArray(chunk - 4, 'x'));
        padding += segment;
        need -= chunk;
    }
    // Directly after the two bytes of the start marker, which must stay first. Decoders skip
    // comment segments, so the image itself does not change.
    jpeg.insert(2, padding);
    return jpeg;
}

// Fills the fields a client sends with an upload. The record only points at the bytes of jpeg, so
// the array has to stay alive and unchanged for as long as the record's picture is used.
PIC_INFO Person(const std::string& name, const QByteArray& jpeg)
{
    PIC_INFO p{};
    KelCGIFaceText(p.name, name);
    KelCGIFaceText(p.gender, "F");
    KelCGIFaceText(p.certificateType, "IDENT");
    KelCGIFaceText(p.birthday, "1990-04-01");
    KelCGIFaceText(p.province, "North");
    KelCGIFaceText(p.certificateNumber, "ID-" + name);
    p.picture = reinterpret_cast<const unsigned char*>(jpeg.constData());
    p.pictureSize = uint32_t(jpeg.size());
    return p;
}

// Reads a fixed-width field that may be filled to its last byte: strnlen stops at width when there
// is no terminator.
QString Text(const char* field, size_t width)
{
    return QString::fromUtf8(field, int(strnlen(field, width)));
}

} // namespace

// Each test starts from the small world that init builds, with the lists Staff (id 0) and Visitors
// (id 1) and one task on channel 1, and talks to it through m_cgi. The helpers return plain
// values, with a failure shown as an empty or impossible one, so the tests can compare them
// directly.
class FaceListsTest : public QObject
{
    Q_OBJECT

    KelWorldDevice m_nvr;
    // Set to null whenever a test deletes the connection itself, so that cleanup does not delete
    // the same handle twice if the test stops in between.
    KEL_CGI m_cgi = nullptr;

    QByteArray Url() const
    {
        return QStringLiteral("http://admin:%1@127.0.0.1:%2/").arg(Password).arg(m_nvr.httpPort).toUtf8();
    }

    std::vector<FACE_LIST_INFO> Lists()
    {
        // Starting with three entries shows that the call replaces the vector's content and does
        // not append to it.
        std::vector<FACE_LIST_INFO> lists(3); // emptied by the call
        const int rc = KelCGIGetFaceList(m_cgi, &lists);
        if (rc != 0)
            qWarning("lists: %d", rc);
        return lists;
    }

    // Returns a pointer into the vector passed in, or null when no list has the name. On a
    // temporary such as Lists() it is good only within the same expression, so callers read the
    // count there and keep no pointer.
    const FACE_LIST_INFO* ListNamed(const std::vector<FACE_LIST_INFO>& lists, const char* name)
    {
        for (const FACE_LIST_INFO& l : lists)
            if (l.name == name)
                return &l;
        return nullptr;
    }

    // Opens a query and returns its handle, or an empty string when the device refuses. An empty
    // name and state -1 put no condition. The device drops old handles, so one kept for later
    // stops working after enough new queries.
    std::string Query(uint32_t list, const std::string& name = std::string(), int state = -1)
    {
        PIC_QUERY_COND cond;
        cond.listId = list;
        cond.name = name;
        cond.state = state;
        if (KelCGIGetHandleForPictureQuery(m_cgi, &cond) != 0)
            return std::string();
        return cond.handle;
    }

    // Pages count from 1 and hold 20 pictures: page 3 starts at offset 40. The pictures belong to
    // the result, which the caller hands to KelCGIReleasePictureQuery when done.
    int Page(const std::string& handle, int page, PIC_QUERY_RESULT* result)
    {
        PIC_QUERY_PAGE p;
        p.handle = handle;
        p.offset = (page - 1) * 20;
        p.count = 20;
        return KelCGIQueryPictureByHandle(m_cgi, &p, result);
    }

    // Returns the id the device gave, or 99 on failure. List ids end at 15, so 99 cannot be
    // mistaken for one. It is also put in the record beforehand, so a call that succeeds without
    // writing an id is noticed.
    uint32_t NewList(const char* name, int maximum = 0, int policy = 0, bool dynamic = false)
    {
        FACE_LIST_INFO l;
        l.name = name;
        l.maximum = maximum;
        l.fullPolicy = policy;
        l.dynamic = dynamic;
        l.id = 99;
        if (KelCGIAddFaceList(m_cgi, &l) != 0)
            return 99;
        return l.id;
    }

    // The device goes and comes back (as *again), its world seeding only the staff list.
    void Restart(KelWorldDevice* again)
    {
        // The client connection goes first, then the device. A QVERIFY or QCOMPARE that fails here
        // leaves only this helper, which is why callers check QTest::currentTestFailed afterwards.
        KelCGIConfigDelete(m_cgi);
        m_cgi = nullptr;
        QVERIFY(DeviceWorldTest::RemoveDevice(m_nvr.address, m_nvr.port));
        *again = m_nvr;
        // The new seed has neither Visitors nor tasks. Whatever a test finds beyond Staff after
        // the restart must have come from the device's store and not from the world.
        again->faces = QJsonDocument::fromJson(R"({"databases": [{"id": 0, "name": "Staff", "persons": [1, 45]}]})").object();
        QCOMPARE(DeviceWorldTest::AddDevice(*again), 0);
        // Url is still built from m_nvr; that works because *again is a copy with the same ports.
        QCOMPARE(KelCGIConfigCreate(&m_cgi, Url().constData()), 0);
    }

    // The ids and names of a list's first page.
    QStringList FirstPage(uint32_t list)
    {
        QStringList page;
        PIC_QUERY_RESULT result;
        if (Page(Query(list), 1, &result) != 0)
            return page;
        // The first entry is the total of the query, followed by one "id name" text per picture. A
        // failed query gives an empty list, so a caller that expects a total notices it.
        page << QString::number(result.total);
        for (const PIC_INFO& p : result.pictures)
            page << QStringLiteral("%1 %2").arg(p.id).arg(Text(p.name, 64));
        KelCGIReleasePictureQuery(&result);
        return page;
    }

private slots:
    void init()
    {
        // The simulated store outlasts a removed device, so what the previous test left has to be
        // emptied before the same device is added again.
        DeviceWorldTest::Clear();
        m_nvr = KelWorldDevice();
        m_nvr.name = QStringLiteral("NVR-Lists");
        m_nvr.password = Password;
        m_nvr.type = 1;
        m_nvr.abilities = {0, 1, 20, 25, 26, 27};
        // Three channels, counted from 1. The tasks test relies on channel 3 existing and channel
        // 4 being refused.
        for (const char* name : {"Lobby", "Entrance", "Stairs"})
            m_nvr.channels.append(KelWorldChannel(QString::fromLatin1(name)));
        // "persons" is a range with both ends in it: 1 to 45 gives Staff 45 pictures, 46 to 48
        // gives Visitors 3. In a task's mask, bit n stands for the list with id n, so mask 1 links
        // Staff.
        m_nvr.faces = QJsonDocument::fromJson(R"({"databases": [{"id": 0, "name": "Staff", "persons": [1, 45]},
                {"id": 1, "name": "Visitors", "persons": [46, 48], "dynamic": true}],
                "tasks": {"1": [{"name": "Staff watch", "threshold": 80, "type": 0, "enable": true, "mask": 1}]}})")
                          .object();
        QCOMPARE(DeviceWorldTest::AddDevice(m_nvr), 0);
        QCOMPARE(KelCGIConfigCreate(&m_cgi, Url().constData()), 0);
    }

    void cleanup()
    {
        KelCGIConfigDelete(m_cgi);
        m_cgi = nullptr;
    }

    // Texts are cut to the field's width less one byte, never inside a UTF-8 character.
    void textCut_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("70 bytes in 64") << QByteArray(70, 'n') << 64 << QByteArray(63, 'n');
        QTest::newRow("63 bytes in 64 whole") << QByteArray(63, 'p') << 64 << QByteArray(63, 'p');
        // 62 letters and a two-byte character make 64 bytes, and the field has room for 63. A
        // plain cut would keep the first half of the character, so the whole of it is dropped.
        QTest::newRow("two-byte letter across the end") << QByteArray(62, 'a') + "\xC3\xA9" << 64 << QByteArray(62, 'a');
        // A width of 4 leaves 3 bytes of text. The letter and the three-byte character need 4, so
        // only the letter stays.
        QTest::newRow("three-byte letter across the end") << QByteArray(1, 'a') + "\xE2\x82\xAC" << 4 << QByteArray("a");
        QTest::newRow("letter that fits") << QByteArray("\xC3\xA9") << 4 << QByteArray("\xC3\xA9");
        QTest::newRow("empty") << QByteArray() << 32 << QByteArray();
    }
    void textCut()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, width);
        QFETCH(QByteArray, sent);
        QByteArray field(width + 1, '\x7f'); // the byte past the field must stay
        KelCGIFaceText(field.data(), size_t(width), std::string(text.constData(), size_t(text.size())));
        // This constructor reads up to the first zero, so the comparison also proves that the text
        // is terminated inside the field.
        QCOMPARE(QByteArray(field.constData()), sent);
        // The field is filled with 0x7f beforehand, so the count shows that the whole rest was
        // zeroed and not just one terminator written. For one letter in a width of 4 that makes 3
        // zeros.
        QCOMPARE(field.left(width).count('\0'), width - sent.size());
        QCOMPARE(field.at(width), '\x7f');
    }

    // The world's lists; add, rename, delete; the device's refusals with their codes.
    void lists()
    {
        std::vector<FACE_LIST_INFO> lists = Lists();
        QCOMPARE(int(lists.size()), 2);
        QVERIFY(ListNamed(lists, "Staff"));
        QCOMPARE(int(ListNamed(lists, "Staff")->count), 45);
        QVERIFY(ListNamed(lists, "Visitors")->dynamic);

        const uint32_t id = NewList("Guests", 100, 1);
        // Ids 0 and 1 are taken by the seeded lists, so the first new list gets 2.
        QCOMPARE(id, 2u);
        FACE_LIST_INFO second;
        second.name = "Second dynamic";
        second.dynamic = true;
        // A device keeps one dynamic list at most, and Visitors already is that one.
        QCOMPARE(KelCGIAddFaceList(m_cgi, &second), -9);
        FACE_LIST_INFO unnamed;
        unnamed.name = "  ";
        // A name of spaces counts as no name.
        QCOMPARE(KelCGIAddFaceList(m_cgi, &unnamed), -6);

        FACE_LIST_INFO renamed;
        // The id picks the list to change, and the record's other fields are its new values. The
        // name and maximum change while the id stays.
        renamed.id = id;
        renamed.name = "Guests 2";
        renamed.maximum = 50;
        QCOMPARE(KelCGIModifyFaceList(m_cgi, &renamed), 0);
        lists = Lists();
        QVERIFY(!ListNamed(lists, "Guests"));
        QCOMPARE(ListNamed(lists, "Guests 2")->maximum, 50);
        QCOMPARE(ListNamed(lists, "Guests 2")->id, id);

        // No ids means nothing to delete, not everything: the two seeded lists and the renamed one
        // are still there.
        QCOMPARE(KelCGIDelFaceList(m_cgi, {}), 0);
        QCOMPARE(int(Lists().size()), 3);
        QCOMPARE(KelCGIDelFaceList(m_cgi, {int(id)}), 0);
        QCOMPARE(int(Lists().size()), 2);
    }

    // Ids run 0-15; a seventeenth list finds none free. A freed id is given again.
    void listIds()
    {
        // Fourteen new lists, with ids 2 to 15, join the two seeded ones and use up all sixteen
        // ids.
        for (uint32_t want = 2; want < 16; ++want)
            QCOMPARE(NewList(qPrintable(QStringLiteral("L%1").arg(want))), want);
        FACE_LIST_INFO l;
        l.name = "Seventeenth";
        QCOMPARE(KelCGIAddFaceList(m_cgi, &l), -7);
        QCOMPARE(KelCGIDelFaceList(m_cgi, {7}), 0);
        QCOMPARE(NewList("Again"), 7u);
    }

    // Pictures the device takes and refuses.
    void addPicture_data()
    {
        QTest::addColumn<QByteArray>("jpeg");
        QTest::addColumn<int>("code");
        QTest::newRow("131072 bytes") << Jpeg(131072) << 0;
        QTest::newRow("131073 bytes") << Jpeg(131073) << 0;
        QTest::newRow("4194303 bytes") << Jpeg(4194303) << 0;
        // The limit is 4 MiB, and the size must stay below it: one byte less is taken, exactly
        // 4194304 is refused with -12. The sizes around 131072 above are both accepted.
        QTest::newRow("4194304 bytes") << Jpeg(4194304) << -12;
        QTest::newRow("not a JPEG") << QByteArray("\x89PNG\r\n\x1a\n-----------", 19) << -11;
        // A start marker and one complete comment segment, then nothing. It begins like a JPEG but
        // holds no image, so looking at the first bytes alone would let it through.
        QTest::newRow("JPEG start only") << QByteArray("\xFF\xD8\xFF\xFE\x00\x04xx", 8) << -11;
    }
    void addPicture()
    {
        QFETCH(QByteArray, jpeg);
        QFETCH(int, code);
        const uint32_t list = NewList("Target");
        PIC_INFO p = Person("Ada", jpeg);
        // A value that must not survive. The device gives its own id, the call writes it back, and
        // the query below has to report the same one.
        p.id = 12345;
        QCOMPARE(KelCGIAddFacePicture(m_cgi, list, &p), code);
        PIC_QUERY_RESULT result;
        QCOMPARE(Page(Query(list), 1, &result), 0);
        // A refused picture leaves no entry behind, so the total stays 0 for the failing rows.
        QCOMPARE(result.total, code == 0 ? 1 : 0);
        if (code == 0) {
            const PIC_INFO& got = result.pictures.at(0);
            QCOMPARE(got.id, p.id);
            QCOMPARE(got.state, 0u);
            QCOMPARE(Text(got.name, 64), QStringLiteral("Ada"));
            QCOMPARE(Text(got.province, 64), QStringLiteral("North"));
            // Person leaves the resolution empty, so this text was worked out on the way from the
            // picture itself.
            QCOMPARE(Text(got.resolution, 32), QStringLiteral("180x220"));
            // The stored picture is the upload byte for byte, padding included; it is not encoded
            // again.
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(got.picture), int(got.pictureSize)), jpeg);
        }
        KelCGIReleasePictureQuery(&result);
    }

    // 45 pictures in pages of 20; a name narrows the query; a page past the end is empty.
    void paging_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("count");
        QTest::newRow("page 1") << QString() << 1 << 45 << 20;
        QTest::newRow("page 3") << QString() << 3 << 45 << 5;
        // Page 4 starts at offset 60, past the 45 pictures. That is no error: the call succeeds,
        // returns no pictures and still states the full total.
        QTest::newRow("page 4") << QString() << 4 << 45 << 0;
        QTest::newRow("by name") << QStringLiteral("anna") << 1 << 3 << 3;
        QTest::newRow("no such name") << QStringLiteral("Nobody") << 1 << 0 << 0;
    }
    void paging()
    {
        QFETCH(QString, name);
        QFETCH(int, page);
        QFETCH(int, total);
        QFETCH(int, count);
        PIC_QUERY_RESULT result;
        QCOMPARE(Page(Query(0, name.toStdString()), page, &result), 0);
        QCOMPARE(result.total, total);
        QCOMPARE(int(result.pictures.size()), count);
        for (const PIC_INFO& p : result.pictures) {
            QVERIFY(p.picture && p.pictureSize > 0);
            // MarkOf gives the person number hidden in a generated face, so a positive value shows
            // that the page delivered real face pictures and not just any bytes.
            QVERIFY(DevSimFaces::MarkOf(QByteArray(reinterpret_cast<const char*>(p.picture), int(p.pictureSize))) > 0);
            QVERIFY(Text(p.gender, 4) == QLatin1String("M") || Text(p.gender, 4) == QLatin1String("F"));
        }
        KelCGIReleasePictureQuery(&result);
    }

    // A result's pictures stay as they were after the device deletes them and the connection
    // is gone; the next query into the same result replaces them.
    void resultOwnsPictures()
    {
        PIC_QUERY_RESULT result;
        QCOMPARE(Page(Query(0), 1, &result), 0);
        QCOMPARE(int(result.pictures.size()), 20);
        QList<QByteArray> before;
        std::vector<int> ids;
        for (const PIC_INFO& p : result.pictures) {
            // Made from a pointer and a length, so this is a deep copy that no longer depends on
            // the result's memory.
            before.append(QByteArray(reinterpret_cast<const char*>(p.picture), int(p.pictureSize)));
            ids.push_back(int(p.id));
        }
        QCOMPARE(KelCGIDelFacePicture(m_cgi, ids), 0);
        KelCGIConfigDelete(m_cgi);
        m_cgi = nullptr;
        for (int i = 0; i < before.size(); ++i)
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(result.pictures[size_t(i)].picture),
                                int(result.pictures[size_t(i)].pictureSize)),
                     before[i]);
        QCOMPARE(KelCGIConfigCreate(&m_cgi, Url().constData()), 0);
        // The result is passed in again without a release, which the call must allow. Of 45
        // pictures 20 were deleted, so 25 remain.
        QCOMPARE(Page(Query(0), 1, &result), 0);
        QCOMPARE(result.total, 25);
        KelCGIReleasePictureQuery(&result);
        QCOMPARE(int(result.pictures.size()), 0);
    }

    // A full list of policy 1 refuses; one of policy 0 drops its oldest picture.
    void fullPolicy_data()
    {
        QTest::addColumn<int>("policy");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("left");
        // Both rows fill a list of two with A and B and then add C. Policy 1 refuses C with -7 and
        // keeps A and B; policy 0 takes C and drops A, the oldest.
        QTest::newRow("stop") << 1 << -7 << QStringList{QStringLiteral("A"), QStringLiteral("B")};
        QTest::newRow("overwrite") << 0 << 0 << QStringList{QStringLiteral("B"), QStringLiteral("C")};
    }
    void fullPolicy()
    {
        QFETCH(int, policy);
        QFETCH(int, code);
        QFETCH(QStringList, left);
        const uint32_t list = NewList("Two", 2, policy);
        const QByteArray jpeg = Jpeg(2000);
        for (const char* name : {"A", "B"}) {
            PIC_INFO p = Person(name, jpeg);
            QCOMPARE(KelCGIAddFacePicture(m_cgi, list, &p), 0);
        }
        PIC_INFO third = Person("C", jpeg);
        QCOMPARE(KelCGIAddFacePicture(m_cgi, list, &third), code);
        PIC_QUERY_RESULT result;
        QCOMPARE(Page(Query(list), 1, &result), 0);
        QStringList names;
        for (const PIC_INFO& p : result.pictures)
            names << Text(p.name, 64);
        // Compares the order as well as the names: a page lists pictures in the order they were
        // added.
        QCOMPARE(names, left);
        KelCGIReleasePictureQuery(&result);
    }

    // New pictures are unmodelled; modelling gives a face 1 and any other picture 2; a query by
    // state finds them; an empty id list changes nothing.
    void modelling()
    {
        const uint32_t list = NewList("Model");
        // Person 7 gives a marked face, person 0 a plain picture. Modelling must tell the two
        // apart by their content, since the sizes are equal.
        const QByteArray face = Jpeg(3000, 7), other = Jpeg(3000, 0);
        PIC_INFO a = Person("Face", face), b = Person("Other", other);
        QCOMPARE(KelCGIAddFacePicture(m_cgi, list, &a), 0);
        QCOMPARE(KelCGIAddFacePicture(m_cgi, list, &b), 0);
        QCOMPARE(KelCGIManualModel(m_cgi, {}), 0);
        PIC_QUERY_RESULT result;
        // Both pictures are still in state 0, which shows that the empty id list above was not
        // taken as "model everything".
        QCOMPARE(Page(Query(list, std::string(), 0), 1, &result), 0);
        QCOMPARE(result.total, 2);
        QCOMPARE(KelCGIManualModel(m_cgi, {int(a.id), int(b.id)}), 0);
        QCOMPARE(Page(Query(list, std::string(), 0), 1, &result), 0);
        QCOMPARE(result.total, 0);
        QCOMPARE(Page(Query(list, std::string(), 1), 1, &result), 0);
        QCOMPARE(result.total, 1);
        QCOMPARE(result.pictures.at(0).id, a.id);
        QCOMPARE(Page(Query(list, std::string(), 2), 1, &result), 0);
        QCOMPARE(result.total, 1);
        QCOMPARE(result.pictures.at(0).id, b.id);
        KelCGIReleasePictureQuery(&result);
    }

    // Modify changes the person, not the picture; copy grows the target list; a stale or
    // unknown handle is refused.
    void modifyAndCopy()
    {
        PIC_QUERY_RESULT result;
        // Kept in a variable because the copy further down needs the handle of a query and not
        // just ids.
        const std::string handle = Query(0);
        QCOMPARE(Page(handle, 1, &result), 0);
        // Copies the record but not the picture: first.picture still points into result. The bytes
        // are therefore saved next, before result is used for another query.
        PIC_INFO first = result.pictures.at(0);
        const QByteArray jpeg(reinterpret_cast<const char*>(first.picture), int(first.pictureSize));
        KelCGIFaceText(first.name, "Renamed Person");
        KelCGIFaceText(first.gender, "U");
        // No picture in the record means that the stored one is to stay. The query after it checks
        // that the bytes are unchanged.
        first.picture = nullptr;
        first.pictureSize = 0;
        QCOMPARE(ModifyFacePictureInfo(m_cgi, 0, &first), 0);
        // Part of a name is enough: "Renamed" finds "Renamed Person".
        QCOMPARE(Page(Query(0, "Renamed"), 1, &result), 0);
        QCOMPARE(result.total, 1);
        QCOMPARE(Text(result.pictures.at(0).gender, 4), QStringLiteral("U"));
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(result.pictures.at(0).picture), int(result.pictures.at(0).pictureSize)),
                 jpeg);

        QCOMPARE(KelCGICopytToForPicture(m_cgi, handle, 0, {1}, {int(first.id)}), 0);
        // Visitors had 3 pictures and gets the fourth, while Staff keeps its 45, so this is a copy
        // and not a move. The copy carries an id of its own.
        QCOMPARE(int(ListNamed(Lists(), "Visitors")->count), 4);
        QCOMPARE(int(ListNamed(Lists(), "Staff")->count), 45);
        QCOMPARE(Page(Query(1, "Renamed"), 1, &result), 0);
        QCOMPARE(result.total, 1);
        QVERIFY(result.pictures.at(0).id != first.id);
        QCOMPARE(KelCGICopytToForPicture(m_cgi, "no-such-handle", 0, {1}, {int(first.id)}), -6);
        // With a valid handle and no ids the call succeeds and copies nothing, and the count stays
        // at 4.
        QCOMPARE(KelCGICopytToForPicture(m_cgi, handle, 0, {1}, {}), 0);
        QCOMPARE(int(ListNamed(Lists(), "Visitors")->count), 4);
        KelCGIReleasePictureQuery(&result);
    }

    // The device keeps a bounded number of query handles; the oldest expire first.
    void handlesExpire()
    {
        const std::string oldest = Query(0);
        // Sixteen newer queries are enough to push out the first one. It is then answered with -6,
        // the code that an unknown handle gets too, while a fresh query still works.
        for (int i = 0; i < 16; ++i)
            QVERIFY(!Query(0).empty());
        PIC_QUERY_RESULT result;
        QCOMPARE(Page(oldest, 1, &result), -6);
        QCOMPARE(Page(Query(0), 1, &result), 0);
        KelCGIReleasePictureQuery(&result);
    }

    // Tasks: the seeded one has id 1, new ones count on; every field comes back as it went,
    // the parts the client does not read too; the maximum is 4; an empty channel loads.
    void tasks()
    {
        FaceTaskList list;
        QCOMPARE(KelCGIGetFaceTask(m_cgi, 1, &list), 0);
        QCOMPARE(int(list.tasks.size()), 1);
        QCOMPARE(list.tasks[0].id, 1u);
        QCOMPARE(list.tasks[0].name, std::string("Staff watch"));

        FaceTaskRecord t;
        // A wrong id on purpose: the device replaces it with the next free one, 2.
        t.id = 77;
        t.name = "Visitors";
        t.threshold = 73;
        t.type = 2;
        t.memo = "North, ";
        t.enable = true;
        t.listMask = 0x3;
        for (size_t i = 0; i < sizeof t.entries; ++i)
            t.entries[i] = uint8_t(i * 7);
        t.block.w0 = 0xdeadbeef;
        t.block.b60 = 9;
        // The length of 49 is needed because of the zero inside the text; a plain C string would
        // end there after 35 characters. The last byte counted is the literal's own terminator, so
        // the text also ends in a zero.
        t.block.entries[15].text = std::string("a long text past the inline buffer \0 with a zero", 49);
        t.block.w856 = 42;
        FaceTaskExtra x;
        x.a = 1;
        x.s1 = "first";
        // Three zero bytes, not an empty text. The record has to carry lengths and not rely on
        // terminators for this to come back.
        x.s2 = std::string(3, '\0');
        x.c = 5;
        t.extra.push_back(x);
        QCOMPARE(KelCGIAddFaceTask(m_cgi, 1, &t), 0);
        QCOMPARE(t.id, 2u);
        QCOMPARE(KelCGIGetFaceTask(m_cgi, 1, &list), 0);
        QCOMPARE(int(list.tasks.size()), 2);
        // A reference into list, valid until list is filled again. The record to change is
        // therefore copied out before the next KelCGIGetFaceTask.
        const FaceTaskRecord& back = list.tasks[1];
        QCOMPARE(back.id, 2u);
        QCOMPARE(back.name, t.name);
        QCOMPARE(back.threshold, 73);
        QCOMPARE(back.type, 2);
        QCOMPARE(back.memo, t.memo);
        QCOMPARE(back.enable, true);
        QCOMPARE(back.listMask, 3u);
        QCOMPARE(std::memcmp(back.entries, t.entries, sizeof t.entries), 0);
        QCOMPARE(back.block.w0, 0xdeadbeefu);
        QCOMPARE(int(back.block.b60), 9);
        QCOMPARE(back.block.entries[15].text, t.block.entries[15].text);
        QCOMPARE(back.block.w856, 42u);
        QCOMPARE(int(back.extra.size()), 1);
        QCOMPARE(back.extra[0].s1, x.s1);
        QCOMPARE(back.extra[0].s2, x.s2);
        QCOMPARE(back.extra[0].c, 5u);

        FaceTaskRecord changed = back;
        changed.enable = false;
        QCOMPARE(KelCGIModifyFaceTask(m_cgi, 1, &changed), 0);
        QCOMPARE(KelCGIGetFaceTask(m_cgi, 1, &list), 0);
        QCOMPARE(list.tasks[1].enable, false);
        // Changing one flag sends the whole record back, so the parts that the client only carries
        // along must not be lost on the way.
        QCOMPARE(list.tasks[1].block.entries[15].text, t.block.entries[15].text);

        FaceTaskRecord more;
        more.name = "More";
        QCOMPARE(KelCGIAddFaceTask(m_cgi, 1, &more), 0);
        QCOMPARE(KelCGIAddFaceTask(m_cgi, 1, &more), 0);
        // The seeded task, "Visitors" and two times "More" make four; the fifth is refused. Equal
        // names are allowed.
        QCOMPARE(KelCGIAddFaceTask(m_cgi, 1, &more), -8);

        // The list still holds the tasks of channel 1 from the call before, so finding it empty
        // shows that the call clears it. Channel 4 does not exist on this device and gives an
        // error instead.
        QCOMPARE(KelCGIGetFaceTask(m_cgi, 3, &list), 0);
        QVERIFY(list.tasks.empty());
        QCOMPARE(KelCGIGetFaceTask(m_cgi, 4, &list), -6);

        // Copies task 2 of channel 1 to channel 3. Ids count per channel, so it becomes task 1
        // there, with its memo and long text intact.
        QCOMPARE(KelCGICopyToForTask(m_cgi, 1, {3}, {2}), 0);
        QCOMPARE(KelCGIGetFaceTask(m_cgi, 3, &list), 0);
        QCOMPARE(int(list.tasks.size()), 1);
        QCOMPARE(list.tasks[0].id, 1u);
        QCOMPARE(list.tasks[0].memo, std::string("North, "));
        QCOMPARE(list.tasks[0].block.entries[15].text, t.block.entries[15].text);

        // An empty id list deletes nothing: the four tasks of channel 1 remain. Naming 1 and 2
        // then leaves two.
        QCOMPARE(KelCGIDeleteFaceTask(m_cgi, 1, {}), 0);
        QCOMPARE(KelCGIGetFaceTask(m_cgi, 1, &list), 0);
        QCOMPARE(int(list.tasks.size()), 4);
        QCOMPARE(KelCGIDeleteFaceTask(m_cgi, 1, {1, 2}), 0);
        QCOMPARE(KelCGIGetFaceTask(m_cgi, 1, &list), 0);
        QCOMPARE(int(list.tasks.size()), 2);
    }

    // A device without the feature refuses with -10.
    void withoutFeature()
    {
        // Declares no face lists and none of the recorder's abilities, so it stands for a device
        // without the feature. List and task calls are refused alike, though the connection itself
        // is made without trouble.
        KelWorldDevice cam;
        cam.name = QStringLiteral("IPC-Plain");
        cam.password = Password;
        cam.address = QStringLiteral("127.0.0.1");
        cam.channels.append(KelWorldChannel(QStringLiteral("Yard")));
        QCOMPARE(DeviceWorldTest::AddDevice(cam), 0);
        KEL_CGI cgi = nullptr;
        QCOMPARE(KelCGIConfigCreate(&cgi, QStringLiteral("http://admin:%1@127.0.0.1:%2/").arg(Password).arg(cam.httpPort).toUtf8().constData()), 0);
        std::vector<FACE_LIST_INFO> lists;
        QCOMPARE(KelCGIGetFaceList(cgi, &lists), -10);
        FaceTaskList tasks;
        QCOMPARE(KelCGIGetFaceTask(cgi, 1, &tasks), -10);
        KelCGIConfigDelete(cgi);
    }

    // A live face meets the channel's enabled tasks: a face of a linked list at the threshold or
    // above comes with its library picture and the face block; a task switched off, a list not
    // linked, type "not match" or a threshold above the similarity give nothing. A face in no
    // list joins the dynamic list while its auto import is on.
    void liveComparison_data()
    {
        QTest::addColumn<QString>("task");
        QTest::addColumn<int>("person");
        QTest::addColumn<bool>("compared");
        // Person 7 is in Staff, the list with id 0, which mask 1 links. The similarity comes from
        // the device's "score" range of 85 to 99, so a threshold of 80 is reached every time and
        // one of 100 never.
        QTest::newRow("match") << R"({"enable": true, "type": 0, "threshold": 80, "mask": 1})" << 7 << true;
        QTest::newRow("all") << R"({"enable": true, "type": 2, "threshold": 80, "mask": 1})" << 7 << true;
        QTest::newRow("switched off") << R"({"enable": false, "type": 0, "threshold": 80, "mask": 1})" << 7 << false;
        // Mask 2 links only the list with id 1, Visitors, and person 7 is not in it.
        QTest::newRow("list not linked") << R"({"enable": true, "type": 0, "threshold": 80, "mask": 2})" << 7 << false;
        QTest::newRow("not match") << R"({"enable": true, "type": 1, "threshold": 80, "mask": 1})" << 7 << false;
        QTest::newRow("threshold above") << R"({"enable": true, "type": 0, "threshold": 100, "mask": 1})" << 7 << false;
        // Mask 3 links both lists, but 55 lies outside 1 to 45 and 46 to 48. Nothing can match,
        // and the face goes to the dynamic list instead.
        QTest::newRow("person in no list") << R"({"enable": true, "type": 0, "threshold": 80, "mask": 3})" << 55 << false;
    }
    void liveComparison()
    {
        QFETCH(QString, task);
        QFETCH(int, person);
        QFETCH(bool, compared);
        KelWorldDevice d = m_nvr;
        d.port = 1; // a device of its own: no store of the simulated one
        d.faces = QJsonDocument::fromJson(R"({"databases": [{"id": 0, "name": "Staff", "persons": [1, 45]},
                {"id": 1, "name": "Visitors", "persons": [46, 48], "dynamic": true, "autoImport": true}], "score": [85, 99]})")
                      .object();
        // The row's single task is put on channel 1, the channel that Compare is asked about
        // below.
        d.faces.insert(QStringLiteral("tasks"), QJsonObject{{QStringLiteral("1"), QJsonArray{QJsonDocument::fromJson(task.toUtf8()).object()}}});
        QByteArray library, block;
        QCOMPARE(DevSimFaceStore::Compare(d, 1, person, 12345, &library, &block), compared);
        if (compared) {
            QCOMPARE(DevSimFaces::MarkOf(library), person);
            QCOMPARE(block.size(), 512);
            // The block is read by byte offsets: the person's name at 60 and the list's name at
            // 256, both ending in a zero, and the similarity at 188.
            QCOMPARE(QByteArray(block.constData() + 60), DevSimFaces::PersonOf(d, person).name.toUtf8());
            // The similarity is a little-endian number in tenths, so scores of 85 to 99 read as
            // 850 to 990.
            const quint32 tenths = qFromLittleEndian<quint32>(block.constData() + 188);
            QVERIFY(tenths >= 850 && tenths <= 990);
            QCOMPARE(QByteArray(block.constData() + 256), QByteArray("Staff"));
        }
        // Auto import takes the face that is in no list.
        int visitors = 0;
        // Read from d after the call, because Compare writes an imported face back into the
        // device's own description.
        for (const QJsonValue& v : d.faces.value(QLatin1String("databases")).toArray())
            if (v.toObject().value(QLatin1String("name")).toString() == QLatin1String("Visitors"))
                visitors = v.toObject().value(QLatin1String("faces")).toArray().size();
        // Visitors starts with three faces. Person 55 is imported as the fourth; person 7 is
        // already in Staff, so the rows with that person leave it at three, whether or not the
        // task matched.
        QCOMPARE(visitors, person == 55 ? 4 : 3);
        DevSimFaceStore::Wipe();
    }

    // A scripted face frame carries the comparison as the client library reads it: the library
    // picture and the 512-byte face block; a frame without one carries neither.
    void comparisonInFrame()
    {
        KelWorldDevice d = m_nvr;
        d.port = 2;
        d.faces = QJsonDocument::fromJson(R"({"databases": [{"id": 0, "name": "Staff", "persons": [1, 60]}],
                "tasks": {"1": [{"enable": true, "type": 0, "threshold": 50, "mask": 1}]}})").object();
        // The face in a scripted frame follows from port, channel and sequence number. The
        // comparison and the frame below use the same port, channel 1 and 7; with other numbers
        // the library picture would belong to someone else. Staff goes up to 60 here to cover the
        // person chosen.
        const int person = DevSimSmartFacePerson(d.port, 1, 7);
        QByteArray library, block;
        QVERIFY(DevSimFaceStore::Compare(d, 1, person, 7, &library, &block));
        IKelSmartFrame frame;
        QCOMPARE(KelSmartFrameCodec::Parse(DevSimSmartFrame(0, d.name, QStringLiteral("Lobby"), 1, d.port, 1000, 7, library, block), &frame), 0);
        QVERIFY(frame.GetComparePicture());
        QCOMPARE(frame.GetFrameFaceInfo().size(), 512);
        QCOMPARE(QByteArray(frame.GetFrameFaceInfo().constData() + 256), QByteArray("Staff"));
        // The same kind of frame without a library picture or block. Parsing must still succeed,
        // and both parts must read as absent.
        IKelSmartFrame plain;
        QCOMPARE(KelSmartFrameCodec::Parse(DevSimSmartFrame(0, d.name, QStringLiteral("Lobby"), 1, d.port, 1000, 8), &plain), 0);
        QVERIFY(!plain.GetComparePicture());
        QVERIFY(plain.GetFrameFaceInfo().isEmpty());
        DevSimFaceStore::Wipe();
    }

    // Pictures added since the store was last written whole are there when the device comes
    // back, the oldest dropped where the list was full, and ids run on; a journal cut short in
    // a line (a write that never ended) gives back its whole lines, and what comes after lasts.
    void addedPicturesLast_data()
    {
        QTest::addColumn<bool>("cut");
        QTest::newRow("as written") << false;
        QTest::newRow("cut in a line") << true;
    }
    void addedPicturesLast()
    {
        QFETCH(bool, cut);
        KelWorldDevice again;
        // The third list gets id 2, the number used in the broken journal line below. Its maximum
        // of 3 with policy 0 makes each picture after the third drop the oldest.
        const uint32_t list = NewList("Rolling", 3, 0);
        QList<QByteArray> jpegs;
        QList<uint32_t> ids;
        for (int i = 0; i < 5; ++i) {
            // Size and person differ from picture to picture, so a mix-up after the restart cannot
            // go unnoticed in the byte comparison.
            jpegs << Jpeg(3000 + i, i + 1);
            PIC_INFO p = Person("Added " + std::to_string(i), jpegs.last());
            QCOMPARE(KelCGIAddFacePicture(m_cgi, list, &p), 0);
            ids << p.id;
        }
        if (cut) {
            // The journal lies in a folder named after the device's address and port. The file
            // object ends with this block, which closes it and writes out the partial line before
            // the restart reads it.
            QFile journal(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                          QStringLiteral("/devsim-faces/%1-%2/added.jsonl").arg(m_nvr.address).arg(m_nvr.port));
            QVERIFY(journal.exists());
            QVERIFY(journal.open(QIODevice::WriteOnly | QIODevice::Append));
            // An entry broken off inside its object and without a line end, as a write stopped
            // halfway would leave it.
            journal.write(R"({"list": 2, "drop": 0, "face": {"id": 9)");
        }
        // Checks names, ids and bytes of the list's first page in order. A failed QCOMPARE returns
        // from the lambda only, so the test asks currentTestFailed before it goes on.
        auto expect = [&](const QStringList& names, const QList<uint32_t>& wantIds, const QList<QByteArray>& wantJpegs) {
            PIC_QUERY_RESULT result;
            QCOMPARE(Page(Query(list), 1, &result), 0);
            QCOMPARE(result.total, names.size());
            for (int i = 0; i < names.size(); ++i) {
                const PIC_INFO& got = result.pictures.at(size_t(i));
                QCOMPARE(Text(got.name, 64), names[i]);
                QCOMPARE(got.id, wantIds[i]);
                QCOMPARE(QByteArray(reinterpret_cast<const char*>(got.picture), int(got.pictureSize)), wantJpegs[i]);
            }
            KelCGIReleasePictureQuery(&result);
        };
        Restart(&again);
        QVERIFY(!QTest::currentTestFailed());
        // Five pictures went into a list of three, so 0 and 1 were dropped. mid(2) picks the ids
        // and pictures of the three that are left.
        expect({QStringLiteral("Added 2"), QStringLiteral("Added 3"), QStringLiteral("Added 4")}, ids.mid(2), jpegs.mid(2));

        QVERIFY(!QTest::currentTestFailed());
        const QByteArray later = Jpeg(3100, 9);
        PIC_INFO p = Person("Later", later);
        QCOMPARE(KelCGIAddFacePicture(m_cgi, list, &p), 0);
        // The new id must be higher than those given before the restart, including those of
        // dropped pictures, so an id does not come to mean another person.
        QVERIFY(p.id > ids.last());
        Restart(&again);
        // "Later" pushed out "Added 2". That it survives a second restart shows that entries
        // written after a broken line are not lost along with it.
        expect({QStringLiteral("Added 3"), QStringLiteral("Added 4"), QStringLiteral("Later")}, ids.mid(3) << p.id,
               jpegs.mid(3) << later);
    }

    // A picture added to a seeded list after a write that came before the list's faces were
    // listed one by one: they keep their ids and order over a restart.
    void addedToSeededList()
    {
        // Adding a task makes the device write its store while Staff is still described by its
        // range of persons and not face by face.
        FaceTaskRecord t;
        t.name = "Early task";
        QCOMPARE(KelCGIAddFaceTask(m_cgi, 2, &t), 0);
        PIC_INFO p = Person("Newcomer", Jpeg(3000, 7));
        QCOMPARE(KelCGIAddFacePicture(m_cgi, 0, &p), 0);
        const QStringList before = FirstPage(0);
        // The 45 seeded pictures and the new one. FirstPage puts the total first and then up to 20
        // pictures, so the comparison after the restart covers the count and the ids and names of
        // that page.
        QCOMPARE(before.value(0), QStringLiteral("46"));
        KelWorldDevice again;
        Restart(&again);
        QCOMPARE(FirstPage(0), before);
    }

    // Lists, pictures and tasks are where the device left them after it comes back, and the
    // face databases of the search library see the same lists.
    void lastsOverRestart()
    {
        const uint32_t list = NewList("Kept");
        const QByteArray jpeg = Jpeg(5000, 3);
        PIC_INFO p = Person("Kept Person", jpeg);
        QCOMPARE(KelCGIAddFacePicture(m_cgi, list, &p), 0);
        FaceTaskRecord t;
        t.name = "Kept task";
        // Text in a part of the task that the client merely passes through, to show that the store
        // keeps such parts too.
        t.block.entries[0].text = "opaque";
        QCOMPARE(KelCGIAddFaceTask(m_cgi, 2, &t), 0);
        QCOMPARE(KelCGIDelFaceList(m_cgi, {1}), 0);

        KelWorldDevice again;
        Restart(&again);
        QVERIFY(!QTest::currentTestFailed());
        const std::vector<FACE_LIST_INFO> lists = Lists();
        // Staff from the seed and Kept from the store. The deleted list must not come back.
        QCOMPARE(int(lists.size()), 2);
        QVERIFY(!ListNamed(lists, "Visitors"));
        QCOMPARE(int(ListNamed(lists, "Kept")->count), 1);
        PIC_QUERY_RESULT result;
        QCOMPARE(Page(Query(list), 1, &result), 0);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(result.pictures.at(0).picture), int(result.pictures.at(0).pictureSize)), jpeg);
        KelCGIReleasePictureQuery(&result);
        FaceTaskList tasks;
        QCOMPARE(KelCGIGetFaceTask(m_cgi, 2, &tasks), 0);
        QCOMPARE(int(tasks.tasks.size()), 1);
        QCOMPARE(tasks.tasks[0].block.entries[0].text, std::string("opaque"));

        void* search = nullptr;
        // A second client library opens its own handle on the same device. It must see the same
        // two lists, which ties both interfaces to one store.
        QCOMPARE(KelFaceSearchCreate(&search, Url().constData()), 0);
        FaceDatabaseList dbs{};
        QCOMPARE(KelFaceSearchDatabaseSearch(search, &dbs), 0);
        QCOMPARE(int(dbs.count), 2);
        // The index is a position and not a list id: Kept has id 2 but comes second, because id 1
        // was deleted.
        QCOMPARE(QByteArray(dbs.databases[1].name), QByteArray("Kept"));
        KelFaceSearchDelete(search);

        // An emptied world starts from the world's lists again.
        DeviceWorldTest::Clear();
        QCOMPARE(DeviceWorldTest::AddDevice(again), 0);
        // Clearing the world also empties the device's store, so only Staff from the seed in again
        // is left and Kept is gone.
        QCOMPARE(int(Lists().size()), 1);
    }
};

// A QCoreApplication is enough: the test uses QImage only to build and encode pictures in memory,
// which needs no display.
QTEST_GUILESS_MAIN(FaceListsTest)
#include "tst_FaceLists.moc"
