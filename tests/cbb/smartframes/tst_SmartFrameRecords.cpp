// Binary smart frames: the byte records the smart results copy, the frame's binary form read
// back whole, every kind of bad input refused with its own code and a reason, and frames from a
// simulated device's smart-metadata stream.

#include <DeviceSimulator.h>
#include <test/DeviceWorldTest.h>
#include <KelBase/CKelMsg.h>
#include <KelCore/KelSmart.h>
#include <KelFSBase/KelSmartFrameCodec.h>

#include <QMutex>
#include <QtEndian>
#include <QtTest>

#include <memory>

namespace {

CPacket* Picture(const QByteArray& bytes)
{
    auto* p = new CPacket;
    p->SetData(bytes);
    return p;
}

tag_KelSMART_PICINFO Info(const QString& a, const QString& b, const QString& c)
{
    tag_KelSMART_PICINFO i{};
    KelSmartRecord::SetText(i.textA, 32, a);
    KelSmartRecord::SetText(i.textB, 32, b);
    KelSmartRecord::SetText(i.textC, 64, c);
    return i;
}

// A frame of the given type with two objects, pictures, picture information and records.
std::unique_ptr<IKelSmartFrame> Sample(int type)
{
    auto f = std::make_unique<IKelSmartFrame>();
    CKelTime t;
    t.SetYear(2026), t.SetMonth(3), t.SetDay(14), t.SetHour(9), t.SetMinute(26), t.SetSecond(53), t.SetMS(589);
    f->SetHead(type, 2, t.GetTimeMS());
    f->SetScene(Picture("scene-jpeg"));
    QByteArray pic(128, '\0');
    std::memcpy(pic.data(), "dev-A", 5);
    std::memcpy(pic.data() + 32, "chn-2", 5);
    f->SetPicInfo(pic);
    for (int k = 0; k < 2; ++k) {
        IKelSmartObject* o = nullptr;
        switch (type) {
        case KelSmartType::Face: {
            auto* face = new IKelSmartFace;
            face->SetMatch(875 + k, QString());
            face->Head()->faceId = 40 + k;
            face->Attr()->presence = 0x01;
            face->Attr()->age = 31;
            face->Attr()->featureLength = 4;
            std::memcpy(face->Attr()->feature, "\x01\x02\x03\x04", 4);
            face->FaceObject()->head.presence = 0x02;
            face->FaceObject()->head.value = 0x02;
            f->AddFace(face);
            o = face;
            f->SetCompare(k == 0 ? Picture("library-face") : f->GetComparePicture());
            QByteArray block(512, '\0');
            std::memcpy(block.data() + 60, "Ann", 3);
            f->SetFrameFaceInfo(block);
            break;
        }
        case KelSmartType::LicensePlate: {
            auto* p = new IKelSmartLicensePlate;
            p->SetPlate(QStringLiteral("AB%1").arg(k), QStringLiteral("NL"), 2);
            p->LicensePlateObj()->listCount = 2;
            KelSmartRecord::SetText(p->LicensePlateObj()->listNames[0], 32, QStringLiteral("staff"));
            KelSmartRecord::SetText(p->LicensePlateObj()->listNames[1], 32, QStringLiteral("visitors"));
            f->AddLicensePlate(p);
            o = p;
            break;
        }
        case KelSmartType::HumanShape: {
            auto* h = new IKelSmartHumanShape;
            h->HumanShapeAttr()->presence = 0x06;
            h->HumanShapeAttr()->coatColour = 3;
            h->HumanShapeAttr()->dressColour = 5;
            h->HumanShapeObj()->head.presence = 0x01;
            f->AddHumanShape(h);
            o = h;
            break;
        }
        default: {
            auto* v = new IKelSmartVehicleShape;
            v->VehicleShapeAttr()->presence = 0x03;
            v->VehicleShapeAttr()->colour = 7;
            v->VehicleShapeAttr()->brand = 0x1234;
            f->AddVehicleShape(v);
            o = v;
            break;
        }
        }
        o->Set(7 + k, QRect(10 * k + 1, 2, 30, 40));
        // The second object has no extra picture and no picture information.
        o->SetPackets(Picture(QByteArray("object-") + char('0' + k)), k == 0 ? Picture("extra") : nullptr);
        if (k == 0)
            o->SetPicInfo(Info(QStringLiteral("dev-A"), QStringLiteral("chn-2"), QStringLiteral("lane 1")));
    }
    return f;
}

QByteArray Bytes(const CPacket* p)
{
    return p ? QByteArray(reinterpret_cast<const char*>(p->FrameGetData()), p->FrameGetLength()) : QByteArray();
}

const IKelSmartObject* ObjectOf(const IKelSmartFrame& f, int i)
{
    switch (f.GetType()) {
    case KelSmartType::Face: return f.GetFace(i);
    case KelSmartType::LicensePlate: return f.GetLicensePlate(i);
    case KelSmartType::HumanShape: return f.GetHumanShape(i);
    default: return f.GetVehicleShape(i);
    }
}

void SetU32(QByteArray* b, int at, quint32 v)
{
    qToLittleEndian<quint32>(v, reinterpret_cast<uchar*>(b->data() + at));
}

} // namespace

class TestSmartFrameRecords : public QObject
{
    Q_OBJECT

private slots:
    void textFields_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QString>("text");
        QTest::newRow("ends at the NUL") << QByteArray("abc\0def", 7) << QStringLiteral("abc");
        QTest::newRow("full width, no NUL") << QByteArray("abcdefgh") << QStringLiteral("abcdefgh");
        QTest::newRow("empty") << QByteArray(8, '\0') << QString();
        QTest::newRow("utf-8") << QByteArray("caf\xc3\xa9\0\0\0", 8) << QStringLiteral("caf\u00e9");
    }
    void textFields()
    {
        QFETCH(QByteArray, field);
        QFETCH(QString, text);
        QCOMPARE(KelSmartRecord::Text(field.constData(), field.size()), text);
    }

    void textIsCutWhole()
    {
        // A text longer than its field keeps a NUL at the end and never half a character.
        char field[8];
        KelSmartRecord::SetText(field, 8, QStringLiteral("ab\u00e9\u00e9\u00e9\u00e9"));
        QCOMPARE(field[7], '\0');
        QCOMPARE(KelSmartRecord::Text(field, 8), QStringLiteral("ab\u00e9\u00e9"));
        KelSmartRecord::SetText(field, 8, QStringLiteral("\u4e2d\u6587\u5b57"));
        QCOMPARE(KelSmartRecord::Text(field, 8), QStringLiteral("\u4e2d\u6587"));
    }

    void plateListNames_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("joined");
        QTest::newRow("none") << 0 << QStringList{QStringLiteral("x")} << QString();
        QTest::newRow("two") << 2 << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")} << QStringLiteral("a,b");
        QTest::newRow("empty names") << 3 << QStringList{QString(), QString(), QString()} << QString();
        QTest::newRow("count over 8 reads 8") << 200 << QStringList{"1", "2", "3", "4", "5", "6", "7", "8"} << QStringLiteral("1,2,3,4,5,6,7,8");
    }
    void plateListNames()
    {
        QFETCH(int, count);
        QFETCH(QStringList, names);
        QFETCH(QString, joined);
        tag_KelSMART_FRAME_LPROBJ p{};
        p.listCount = uint8_t(count);
        for (int i = 0; i < names.size(); ++i)
            KelSmartRecord::SetText(p.listNames[i], 32, names[i]);
        QCOMPARE(KelSmartRecord::ListNames(p), joined);
        // The pages read the bytes at their offsets.
        const char* raw = reinterpret_cast<const char*>(&p);
        QCOMPARE(int(uchar(raw[67])), count);
        if (!names.isEmpty())
            QCOMPARE(KelSmartRecord::Text(raw + 68, 32), names[0]);
    }

    void boxes_data()
    {
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QRect>("back");
        QTest::newRow("box") << QRect(1, 2, 30, 40) << QRect(1, 2, 30, 40);
        QTest::newRow("empty") << QRect() << QRect();
        QTest::newRow("negative corner clamps") << QRect(-5, -5, 10, 10) << QRect(0, 0, 5, 5);
    }
    void boxes()
    {
        QFETCH(QRect, rect);
        QFETCH(QRect, back);
        tag_KelSMART_OBJHEAD h{};
        KelSmartRecord::SetBox(&h, rect);
        QCOMPARE(KelSmartRecord::Box(h), back);
        if (!rect.isEmpty()) {
            const auto* raw = reinterpret_cast<const uchar*>(&h);
            QCOMPARE(int(qFromLittleEndian<quint16>(raw + 8)), back.left());
            QCOMPARE(int(qFromLittleEndian<quint16>(raw + 14)), back.top() + back.height());
        }
    }

    void frameReadsBackWhole_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("face") << int(KelSmartType::Face);
        QTest::newRow("plate") << int(KelSmartType::LicensePlate);
        QTest::newRow("human") << int(KelSmartType::HumanShape);
        QTest::newRow("vehicle") << int(KelSmartType::VehicleShape);
    }
    void frameReadsBackWhole()
    {
        QFETCH(int, type);
        const auto sent = Sample(type);
        const QByteArray bytes = KelSmartFrameCodec::Build(*sent);
        IKelSmartFrame got;
        QString why = QStringLiteral("stale");
        QCOMPARE(KelSmartFrameCodec::Parse(bytes, &got, &why), 0);
        QVERIFY(why.isEmpty());
        QCOMPARE(got.GetType(), type);
        QCOMPARE(got.GetChannel(), 2);
        QCOMPARE(got.GetTimeMS(), sent->GetTimeMS());
        QCOMPARE(Bytes(got.GetPacket()), QByteArray("scene-jpeg"));
        // Every picture carries the frame's device time in its frame head.
        const FRAMEHEAD* head = got.GetPacket()->FrameGetHead();
        QCOMPARE(head->time & 0x3F, 53u);
        QCOMPARE((head->time >> 6) & 0x3F, 26u);
        QCOMPARE((head->time >> 26) + 2000, 2026u);
        QCOMPARE(int(head->ms), 589);
        QCOMPARE(KelSmartRecord::Text(got.GetPicInfo().constData() + 32, 32), QStringLiteral("chn-2"));
        for (int k = 0; k < 2; ++k) {
            const IKelSmartObject* o = ObjectOf(got, k);
            QVERIFY(o);
            QCOMPARE(o->GetObjectId(), 7 + k);
            QCOMPARE(o->GetRect(), QRect(10 * k + 1, 2, 30, 40));
            QCOMPARE(Bytes(o->GetPacket()), QByteArray("object-") + char('0' + k));
            QCOMPARE(o->GetPacket()->FrameGetHead()->time, head->time);
            QCOMPARE(bool(o->GetPacketEx()), k == 0);
            QCOMPARE(bool(o->GetPicInfo()), k == 0);
        }
        QCOMPARE(KelSmartRecord::Text(ObjectOf(got, 0)->GetPicInfo()->textC, 64), QStringLiteral("lane 1"));
        QVERIFY(!ObjectOf(got, 2));
        switch (type) {
        case KelSmartType::Face: {
            const IKelSmartFace* f = got.GetFace(1);
            QCOMPARE(got.GetFaceNum(), 2);
            QCOMPARE(f->GetHead()->faceId, 41u);
            QCOMPARE(f->GetSimilarity(), 876);
            QCOMPARE(int(f->GetAttr()->age), 31);
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(f->GetAttr()->feature), 4), QByteArray("\x01\x02\x03\x04"));
            QCOMPARE(int(f->GetFaceObject()->head.value & 0x02), 2);
            QCOMPARE(Bytes(got.GetComparePicture()), QByteArray("library-face"));
            QCOMPARE(got.GetFrameFaceInfo().size(), 512);
            QCOMPARE(KelSmartRecord::Text(got.GetFrameFaceInfo().constData() + 60, 128), QStringLiteral("Ann"));
            break;
        }
        case KelSmartType::LicensePlate: {
            const IKelSmartLicensePlate* p = got.GetLicensePlate(1);
            QCOMPARE(p->GetPlateNumber(), QStringLiteral("AB1"));
            QCOMPARE(p->GetCountry(), QStringLiteral("NL"));
            QCOMPARE(p->GetListKind(), 2);
            QCOMPARE(KelSmartRecord::ListNames(*p->GetLicensePlateObj()), QStringLiteral("staff,visitors"));
            QVERIFY(!got.GetComparePicture());
            QVERIFY(got.GetFrameFaceInfo().isEmpty());
            break;
        }
        case KelSmartType::HumanShape:
            QCOMPARE(int(got.GetHumanShape(0)->GetHumanShapeAttr()->dressColour), 5);
            QCOMPARE(int(got.GetHumanShape(0)->GetHumanShapeObj()->head.presence), 1);
            break;
        default:
            QCOMPARE(int(got.GetVehicleShape(1)->GetVehicleShapeAttr()->brand), 0x1234);
            break;
        }
    }

    void badInputIsRefused_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("reason");
        using E = QString;
        QTest::newRow("empty") << E("empty") << int(KelSmartFrameError::BadMagic) << E("KSMF");
        QTest::newRow("other magic") << E("magic") << int(KelSmartFrameError::BadMagic) << E("KSMF");
        QTest::newRow("version 2") << E("version") << int(KelSmartFrameError::BadVersion) << E("version 2");
        QTest::newRow("head only half") << E("half head") << int(KelSmartFrameError::Truncated) << E("head");
        QTest::newRow("length says more") << E("length") << int(KelSmartFrameError::BadLength) << E("arrived");
        QTest::newRow("cut in an object") << E("cut") << int(KelSmartFrameError::BadLength) << E("arrived");
        QTest::newRow("cut, length fixed") << E("cut fixed") << int(KelSmartFrameError::Truncated) << E("object 1");
        QTest::newRow("type 7") << E("type") << int(KelSmartFrameError::BadType) << E("7");
        QTest::newRow("too many objects") << E("count") << int(KelSmartFrameError::TooMany) << E("65");
        QTest::newRow("one object more than sent") << E("count+1") << int(KelSmartFrameError::Truncated) << E("object 2");
        QTest::newRow("object length wrong") << E("object length") << int(KelSmartFrameError::BadObject) << E("object 0");
        QTest::newRow("picture over the limit") << E("huge") << int(KelSmartFrameError::TooLarge) << E("scene picture");
        QTest::newRow("bytes after the last object") << E("trailing") << int(KelSmartFrameError::Trailing) << E("after");
    }
    void badInputIsRefused()
    {
        QFETCH(QString, fault);
        QFETCH(int, code);
        QFETCH(QString, reason);
        const auto sent = Sample(KelSmartType::HumanShape);
        QByteArray b = KelSmartFrameCodec::Build(*sent);
        const int size = b.size();
        // The first object starts after the head, the picture information and the scene.
        const int object0 = KelSmartFrameCodec::kHeadSize + 128 + 10;
        if (fault == "empty")
            b.clear();
        else if (fault == "magic")
            b[0] = 'X';
        else if (fault == "version")
            b[4] = 2;
        else if (fault == "half head")
            b.truncate(17);
        else if (fault == "length")
            SetU32(&b, 8, quint32(size + 1));
        else if (fault == "cut")
            b.truncate(size - 3);
        else if (fault == "cut fixed") {
            b.truncate(size - 3);
            SetU32(&b, 8, quint32(b.size()));
        } else if (fault == "type")
            b[12] = 7;
        else if (fault == "count")
            b[14] = 65;
        else if (fault == "count+1")
            b[14] = 3;
        else if (fault == "object length")
            SetU32(&b, object0, qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(b.constData() + object0)) + 4);
        else if (fault == "huge")
            SetU32(&b, 24, quint32(KelSmartFrameCodec::kMaxPicture + 1));
        else if (fault == "trailing") {
            b.append("xy");
            SetU32(&b, 8, quint32(b.size()));
        }
        IKelSmartFrame got;
        QString why;
        QCOMPARE(KelSmartFrameCodec::Parse(b, &got, &why), code);
        QVERIFY2(why.contains(reason), qPrintable(why));
        // Nothing of a refused frame reaches the caller's frame.
        QCOMPARE(got.GetType(), -1);
        QCOMPARE(got.GetHumanShapeNum(), 0);
        QVERIFY(!got.GetPacket());
    }

    void frameFromTheStream()
    {
        DeviceSimulator* sim = DeviceWorldTest::Simulator();
        QVERIFY(sim);
        KelWorldDevice d;
        d.name = QStringLiteral("smartcam");
        d.port = DeviceWorldTest::FreePort();
        d.password = QStringLiteral("cam-pass-1");
        d.mac = QStringLiteral("02:00:00:00:31:01");
        KelWorldChannel c;
        c.name = QStringLiteral("gate");
        d.channels.append(c);
        QCOMPARE(DeviceWorldTest::AddDevice(d), 0);

        struct Log
        {
            QMutex mutex;
            int frames = 0, objects = 0, channel = 0;
            QString plate;
            QRect box;
        } log;
        const QByteArray url = QStringLiteral("vesk://127.0.0.1:%1/mode=smart&idc=1").arg(d.port).toLatin1();
        KEL_SMART s = KelCoreSmartCreate(url.constData(), "admin", "cam-pass-1", 1);
        QVERIFY(s);
        auto fn = [](void* ctx, unsigned code, void*, void* p2, void*) -> int {
            if (code != KelNoticeSmart::SmartFrame)
                return 0;
            auto* l = static_cast<Log*>(ctx);
            auto* f = static_cast<IKelSmartFrame*>(p2);
            QMutexLocker lock(&l->mutex);
            ++l->frames;
            l->objects = f->GetLicensePlateNum();
            l->channel = f->GetChannel();
            if (IKelSmartLicensePlate* p = f->GetLicensePlate(0)) {
                l->plate = KelSmartRecord::Text(p->GetLicensePlateObj()->number, 32);
                l->box = p->GetRect();
            }
            return 0;
        };
        QCOMPARE(KelCoreSmartAttach(s, &log, fn), 0);
        QCOMPARE(KelCoreSmartStart(s), 0);
        const auto sent = Sample(KelSmartType::LicensePlate);
        sent->SetHead(KelSmartType::LicensePlate, 0, 0); // the device leaves channel and time out
        const QString good = QStringLiteral("{\"frame\":\"%1\"}").arg(QString::fromLatin1(KelSmartFrameCodec::Build(*sent).toBase64()));
        QTRY_VERIFY_WITH_TIMEOUT((sim->FireEvent(QStringLiteral("127.0.0.1"), d.port, QStringLiteral("smart"), 1, good),
                                  [&] { QMutexLocker l(&log.mutex); return log.frames > 0; }()), 15000);
        {
            QMutexLocker l(&log.mutex);
            QCOMPARE(log.objects, 2);
            QCOMPARE(log.channel, 1);
            QCOMPARE(log.plate, QStringLiteral("AB0"));
            QCOMPARE(log.box, QRect(1, 2, 30, 40));
        }
        QCOMPARE(KelCoreSmartGetLastError(s, nullptr, 0), 0);
        // A device that sends its results as JSON gives the same records.
        sim->FireEvent(QStringLiteral("127.0.0.1"), d.port, QStringLiteral("smart"), 1,
                       QStringLiteral("{\"result\":1,\"objects\":[{\"id\":4,\"box\":[5,6,70,20],\"plate\":\"ZX-99\",\"list\":1}]}"));
        QTRY_VERIFY_WITH_TIMEOUT([&] { QMutexLocker l(&log.mutex); return log.plate == QStringLiteral("ZX-99"); }(), 15000);
        {
            QMutexLocker l(&log.mutex);
            QCOMPARE(log.objects, 1);
            QCOMPARE(log.plate, QStringLiteral("ZX-99"));
            QCOMPARE(log.box, QRect(5, 6, 70, 20));
        }

        // A frame cut short and a text that is not base64: dropped, each with its reason.
        QByteArray cut = KelSmartFrameCodec::Build(*sent);
        cut.chop(5);
        const QString bad = QStringLiteral("{\"frame\":\"%1\"}").arg(QString::fromLatin1(cut.toBase64()));
        sim->FireEvent(QStringLiteral("127.0.0.1"), d.port, QStringLiteral("smart"), 1, bad);
        char text[128];
        int dropped = 0;
        QTRY_COMPARE_WITH_TIMEOUT(KelCoreSmartGetLastError(s, text, sizeof text, &dropped), int(KelSmartFrameError::BadLength), 15000);
        QCOMPARE(dropped, 1);
        QVERIFY2(QString::fromUtf8(text).contains(QStringLiteral("arrived")), text);
        sim->FireEvent(QStringLiteral("127.0.0.1"), d.port, QStringLiteral("smart"), 1, QStringLiteral("{\"frame\":\"**\"}"));
        QTRY_COMPARE_WITH_TIMEOUT((KelCoreSmartGetLastError(s, text, sizeof text, &dropped), dropped), 2, 15000);
        QVERIFY2(QString::fromUtf8(text).contains(QStringLiteral("base64")), text);
        // A short buffer takes a cut, NUL-ended reason.
        char tiny[4];
        KelCoreSmartGetLastError(s, tiny, sizeof tiny);
        QCOMPARE(int(std::strlen(tiny)), 3);
        {
            QMutexLocker l(&log.mutex);
            QCOMPARE(log.frames >= 1, true);
        }
        QCOMPARE(KelCoreSmartStop(s), 0);
        QCOMPARE(KelCoreSmartDelete(s), 0);
        QCOMPARE(KelCoreSmartGetLastError(s, text, sizeof text), int(KelMediaError::BadHandle));
        DeviceWorldTest::RemoveDevice(QStringLiteral("127.0.0.1"), d.port);
    }
};

QTEST_GUILESS_MAIN(TestSmartFrameRecords)
#include "tst_SmartFrameRecords.moc"
