// The real-time tab of the licence-plate page: what it turns on in the smart live view, which
// results of a playing stream reach its snapshot strip and compare column, its "More" requests,
// and the compare column in a build that hides the plate features.
#include "core/CVMSApplication.h"
#include "groups/DornGroupTreeView.h"
#include "groups/GroupChanWidget.h"
#include "smart/SmartPreviewWidget.h"
#include "smart/SmartPreviewWidgetForm.h"
#include "smart/SmartThreads.h"
#include "smart/anpr/LprInfoSnapshot.h"
#include "smart/anpr/LprPanelBase.h"
#include "smart/anpr/LprView.h"
#include "smart/anpr/PageLprRealtime.h"

#include <DornClient/DornClient.h>
#include <KelBase/CKelMsg.h>
#include <KelBase/CKelUrl.h>
#include <KelBase/CPacket.h>
#include <KelBase/KelRefPtr.h>
#include <KelFSBase/IKelSmartFrame.h>
#include <KelFSBase/KelSmartFrameCodec.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/DornConfiguration.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>
#include <test/SightInfraTest.h>

#include "DevSimPlateSmart.h"

#include <QBuffer>
#include <QJsonArray>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// The picture is encoded for real, so code that decodes the packets gets a valid image of the size
// asked for. The buffer writes straight into bytes, which holds the whole file once save returns.
QByteArray Jpeg(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPG");
    return bytes;
}

// The packet comes back as a bare pointer. Frame passes it straight on to the frame or object and
// keeps no pointer of its own.
CPacket* Picture(int w, int h)
{
    auto* p = new CPacket;
    p->SetData(Jpeg(w, h));
    return p;
}

// A frame of one object of a type; a plate carries its number and the lists that hold it.
IKelSmartFrame* Frame(int type, const QString& plate = QString(), const QStringList& lists = {}, int id = 11)
{
    auto* f = new IKelSmartFrame;
    // The type goes into the head and also picks the branch below: 0 makes a face, 2 a human
    // shape, 3 a vehicle, and any other number a plate. The tests use 1 for plates.
    f->SetHead(type, 1, 0);
    f->SetScene(Picture(64, 36));
    // Each branch points o at the object it made, so that the id, box and pictures are set in one
    // place after the branches.
    IKelSmartObject* o = nullptr;
    if (type == 0) {
        auto* face = new IKelSmartFace;
        f->AddFace(face);
        o = face;
    } else if (type == 2) {
        auto* body = new IKelSmartHumanShape;
        f->AddHumanShape(body);
        o = body;
    } else if (type == 3) {
        auto* vehicle = new IKelSmartVehicleShape;
        f->AddVehicleShape(vehicle);
        o = vehicle;
    } else {
        auto* p = new IKelSmartLicensePlate;
        p->SetPlate(plate, QString(), 0);
        // At most eight names are copied, and at most 31 bytes of each. simulatedPlates reads such
        // a field as 32 bytes, so the last byte is left as it was.
        for (int i = 0; i < lists.size() && i < 8; ++i)
            std::strncpy(p->LicensePlateObj()->listNames[i], lists[i].toUtf8().constData(), 31);
        f->AddLicensePlate(p);
        o = p;
    }
    // The box spans x 4 to 13 and y 2 to 13, inside the 64x36 scene, and has the same 10x12 size
    // as the object's own picture below.
    o->Set(id, QRect(4, 2, 10, 12));
    // A face carries a second picture of 8x8; for the other kinds the second packet is null.
    o->SetPackets(Picture(10, 12), type == 0 ? Picture(8, 8) : nullptr);
    return f;
}

// Adopt takes over the reference that GetSnapshot returns, so it is dropped when the function
// ends. A card without a snapshot gives an empty string, which lets a test poll a card before it
// is filled. The card index must lie within Cards().
QString PlateOn(LprPanelBase* panel, int card)
{
    auto s = KelRefPtr<LprInfoSnapshot>::Adopt(panel->Cards()[card]->GetSnapshot());
    return s ? s->plateText : QString();
}

} // namespace

// The tests share one store with its two cameras, made in initTestCase, while each test builds its
// own page and so starts with an empty strip. Send and the simulated camera use the same m_port as
// the stored Gate record, and these have to stay equal.
class TestAnprRealtime : public QObject
{
    Q_OBJECT

    std::unique_ptr<DornTestStore> m_store;
    // Ids of the Gate camera and its channel. They are 0 until initTestCase has stored both
    // records.
    unsigned m_gateId = 0, m_gateChn = 0;
    // Takes the snapshots and the ini files of compareColumn; the directory is deleted together
    // with the test object.
    QTemporaryDir m_dir;
    const int m_port = 34571; // only in addresses: nothing listens or connects

    // Needs a live m_store, which is why cleanupTestCase uses it before the reset.
    DORN_HANDLE h() const { return m_store->h; }

    // Delivers one frame as the stream would and returns the page's answer. After a 0 it runs the
    // event loop until the intake has nothing pending, so the caller may then delete the frame.
    // Running out of the 20 seconds gives a warning only, and the result stays 0.
    int Send(PageSmartBase* page, IKelSmartFrame* frame, int type)
    {
        CKelUrl u(QStringLiteral("vesk://127.0.0.1:%1/mode=smart&idc=1").arg(m_port).toUtf8().constData());
        // The type travels as a number in the pointer argument; there is no object behind it.
        CKelMsg msg(0, &u, reinterpret_cast<void*>(intptr_t(type)));
        const int rc = page->OnSmartMessage(2131, frame, &msg);
        // The frame thread names the frame's pictures and makes its records.
        if (rc == 0 && !QTest::qWaitFor([page] { return page->GetFrameIntake()->Pending() == 0; }, 20000))
            qWarning("frame thread did not take the frame");
        return rc;
    }

    // A camera that reads plates ("Gate") and one that does not ("Yard"), one channel each, in
    // one group.
    unsigned AddCamera(const QString& name, int port, bool plates, unsigned* chnId)
    {
        // Returns the device id, or 0 when either record could not be stored. chnId is written on
        // success only, so a failed call leaves the caller's value alone.
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(name);
        dev->SetAddress(QStringLiteral("127.0.0.1"));
        dev->SetIPPort(port);
        dev->SetUser(QStringLiteral("admin"));
        dev->SetPwd(QStringLiteral("data-only-1"));
        dev->SetProtocal(QStringLiteral("vesk"));
        dev->SetAccessUrl(QStringLiteral("vesk://127.0.0.1:%1/").arg(port));
        // Apart from name and port, this bit is the one difference between the two cameras. form()
        // relies on it when it expects Gate in the tree and Yard not.
        if (plates)
            dev->SetAblity(quint64(1) << 17);
        if (DornCreateData(h(), VMSCategory::Device, dev.Get()) != 0)
            return 0;
        // The device has to be stored before this point, because the channel refers to it by the
        // id it then has.
        auto chn = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
        chn->SetDeviceId(dev->GetID());
        chn->SetChnIndex(1);
        chn->SetChnName(name + QStringLiteral(" view"));
        if (DornCreateData(h(), VMSCategory::Channel, chn.Get()) != 0)
            return 0;
        *chnId = chn->GetID();
        return dev->GetID();
    }

private slots:
    void initTestCase()
    {
        m_store.reset(new DornTestStore("Plate-Live-Phrase1"));
        QVERIFY(m_store->ok());
        CVMSApplication::GetInstance()->SetServerHandle(h());
        unsigned yardChn = 0;
        m_gateId = AddCamera(QStringLiteral("Gate"), m_port, true, &m_gateChn);
        const unsigned yardId = AddCamera(QStringLiteral("Yard"), m_port + 1, false, &yardChn);
        QVERIFY(m_gateId && yardId);
        auto group = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
        group->SetName(QStringLiteral("Site"));
        // The first pair spells out its type so that the type of the list can be deduced; the
        // second can then be a bare brace.
        for (auto [dev, chn] : {std::pair<unsigned, unsigned>{m_gateId, m_gateChn}, {yardId, yardChn}}) {
            auto d = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h(), VMSType::Device, dev));
            auto c = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h(), VMSType::Channel, chn));
            QVERIFY(group->InsertItem(VMSDataCast<IVMSDataDEV>(d.Get()), c.Get()));
        }
        QCOMPARE(DornCreateData(h(), VMSCategory::Group, group.Get()), 0);
        DornConfiguration::GetDornConfig()->GetFileOption().snapshotPath = m_dir.path();
    }

    // QtTest calls this even when initTestCase failed, hence the check of m_store. Work on the
    // handle has to come to rest first, then the application lets go of the handle, and only then
    // is the store destroyed.
    void cleanupTestCase()
    {
        if (m_store) {
            DornTest::WaitIdle(h(), 5000);
            CVMSApplication::GetInstance()->SetServerHandle(nullptr);
            m_store.reset();
        }
    }

    // The snapshot tool, the tall strip with its panel, the compare panel, plate results only,
    // and a group tree of plate-reading cameras.
    void form()
    {
        PageLprRealtime page(-1, nullptr);
        page.resize(1280, 720);
        // isVisible is true only when all parents are shown too, so the page must be shown before
        // the checks below.
        page.show();
        PageSmartBaseForm* form = page.GetForm();
        QVERIFY(page.GetPreview()->GetUi()->btnSnapshotAll->isVisible());
        // 2 is bit 1 alone, and 1 is the type number that plate frames carry in these tests.
        QCOMPARE(page.GetTypeMask(), 2u);
        // 16777215 is Qt's largest widget size, which means the strip has no height limit.
        QCOMPARE(form->wgtsnap->maximumHeight(), 16777215);
        QCOMPARE(page.SnapshotPanel()->parentWidget(), form->wgtsnap);
        QVERIFY(form->wgtsnap->layout()->indexOf(page.SnapshotPanel()) >= 0);
        QCOMPARE(page.ComparePanel()->parentWidget(), form->wgtcomp);
        QVERIFY(form->wgtcomp->layout()->indexOf(page.ComparePanel()) >= 0);
        QVERIFY(form->widgt33->isVisible());
        QCOMPARE(page.GetPreview()->GetMainLayout()->stretch(0), 1);
        GroupChanWidget* groups = page.GetPreview()->GetGroupChanWidget();
        QCOMPARE(groups->ReloadGroups(), 0);
        QAbstractItemModel* m = groups->Tree()->model();
        QStringList shown;
        for (int c = 0; c < m->rowCount(m->index(1, 0)); ++c)
            shown << m->index(c, 0, m->index(1, 0)).data().toString();
        // Yard sits in the same group, so its absence shows that the tree filters by camera and
        // not by group.
        QCOMPARE(shown, QStringList{"Gate view"});
    }

    // Face, body and vehicle results of the stream are not taken; every plate reaches the
    // strip, a listed one the compare column too.
    void platesOnly()
    {
        PageLprRealtime page(-1, nullptr);
        page.RegisterSmartStream(m_gateId, m_gateChn, 1);
        for (int type : {0, 2, 3}) {
            std::unique_ptr<IKelSmartFrame> f(Frame(type));
            // A refused frame gives -1, and Send then returns without waiting for the frame
            // thread.
            QCOMPARE(Send(&page, f.get(), type), -1);
        }
        std::unique_ptr<IKelSmartFrame> stranger(Frame(1, QStringLiteral("AB1234C")));
        QCOMPARE(Send(&page, stranger.get(), 1), 0);
        std::unique_ptr<IKelSmartFrame> listed(Frame(1, QStringLiteral("K9257A"), {QStringLiteral("Allowlist")}, 12));
        QCOMPARE(Send(&page, listed.get(), 1), 0);
        // An empty intake does not yet mean that the cards are there, so the counts are polled.
        QTRY_COMPARE_WITH_TIMEOUT(page.GetShowBlend()->SnapCount(), 2, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(page.GetShowBlend()->CompareCount(), 1, 20000);
        // The newest first.
        QTRY_COMPARE_WITH_TIMEOUT(PlateOn(page.SnapshotPanel(), 1), QStringLiteral("AB1234C"), 20000);
        // K9257A was sent last and takes card 0, which moves AB1234C to card 1.
        QCOMPARE(PlateOn(page.SnapshotPanel(), 0), QStringLiteral("K9257A"));
        QTRY_COMPARE_WITH_TIMEOUT(PlateOn(page.ComparePanel(), 0), QStringLiteral("K9257A"), 20000);
        // The second compare card is still empty: the plate without a list did not get there.
        QCOMPARE(PlateOn(page.ComparePanel(), 1), QString());
    }

    // "More" of the strip asks for 1, of the compare column for 2.
    void moreRequests()
    {
        PageLprRealtime page(-1, nullptr);
        QSignalSpy spy(&page, &PageLprRealtime::sigMoreClicked);
        // Both panels name their button btnMore, so each is looked up below its own panel.
        QPushButton* more[2] = {page.SnapshotPanel()->findChild<QPushButton*>(QStringLiteral("btnMore")),
                                page.ComparePanel()->findChild<QPushButton*>(QStringLiteral("btnMore"))};
        QVERIFY(more[0] && more[1]);
        more[0]->click();
        more[1]->click();
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy[0][0].toInt(), 1);
        QCOMPARE(spy[1][0].toInt(), 2);
    }

    // The simulator's scripted plates: a camera's plates of its "Allowlist" and "Blocklist"
    // carry the list's name and kind and reach the compare column; strangers only the strip.
    void simulatedPlates()
    {
        // Name, port and channel repeat those of the stored Gate camera.
        KelWorldDevice cam;
        cam.name = QStringLiteral("Gate");
        cam.port = m_port;
        cam.channels = {KelWorldChannel(QStringLiteral("Gate view"))};
        cam.plates = QJsonObject{
            {"channels", QJsonArray{1}},
            {"libraries", QJsonArray{QJsonObject{{"id", 1}, {"name", "Allowlist"}, {"plates", QJsonArray{"A1000A"}}},
                                     QJsonObject{{"id", 2}, {"name", "Blocklist"}, {"plates", QJsonArray{"X6660X"}}}}}};
        PageLprRealtime page(-1, nullptr);
        page.RegisterSmartStream(m_gateId, m_gateChn, 1);
        QMap<QString, int> seen; // plate -> list kind
        int listed = 0, sent = 0;
        for (int id = 1; id <= 40; ++id) {
            IKelSmartFrame frame;
            QCOMPARE(KelSmartFrameCodec::Parse(DevSimPlateSmartFrame(cam, 1, 1700000000000 + id * 1000, id), &frame), 0);
            QCOMPARE(frame.GetLicensePlateNum(), 1);
            const IKelSmartLicensePlate* p = frame.GetLicensePlate(0);
            const tag_KelSMART_FRAME_LPROBJ* r = p->GetLicensePlateObj();
            // Without a list the name field is not read at all.
            const QString names = r->listCount ? KelSmartRecord::Text(r->listNames[0], 32) : QString();
            const QString plate = p->GetPlateNumber();
            if (plate == QLatin1String("A1000A")) {
                QCOMPARE(names, QStringLiteral("Allowlist"));
                QCOMPARE(p->GetListKind(), 1);
            } else if (plate == QLatin1String("X6660X")) {
                QCOMPARE(names, QStringLiteral("Blocklist"));
                QCOMPARE(p->GetListKind(), 2);
            } else {
                QCOMPARE(int(r->listCount), 0);
                QCOMPARE(p->GetListKind(), 0);
            }
            QVERIFY(p->GetPacket() && p->GetPacketEx() && frame.GetPacket());
            seen.insert(plate, p->GetListKind());
            listed += r->listCount ? 1 : 0;
            QCOMPARE(Send(&page, &frame, 1), 0);
            ++sent;
        }
        // More than two different plates means that at least one stranger came besides the two
        // listed ones.
        QVERIFY(seen.contains("A1000A") && seen.contains("X6660X") && seen.size() > 2);
        // Both panels keep the newest four.
        QCOMPARE(page.GetShowBlend()->SnapCount(), qMin(sent, page.SnapshotPanel()->Capacity()));
        QCOMPARE(page.GetShowBlend()->CompareCount(), qMin(listed, page.ComparePanel()->Capacity()));
    }

    void compareColumn_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("shown");
        QTest::newRow("plates shown") << QByteArray("[Feature]\nShowPlate=1\n") << true;
        QTest::newRow("plates hidden") << QByteArray("[Feature]\nShowPlate=0\n") << false;
        // An empty file stands for a build that does not mention the feature; the column is then
        // shown.
        QTest::newRow("no setting") << QByteArray() << true;
    }
    void compareColumn()
    {
        QFETCH(QByteArray, ini);
        QFETCH(bool, shown);
        // The row's tag is part of the name, so no row reads the file of another.
        const QString file = m_dir.filePath(QStringLiteral("custom-%1.ini").arg(QTest::currentDataTag()));
        {
            // The inner scope closes the file, so its bytes are on disk before it is set as the
            // customization.
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(ini);
        }
        SightInfraTest::SetCustomizationFile(file);
        PageLprRealtime page(-1, nullptr);
        // The file is in force only while the page is constructed, and it is taken back before the
        // first check, since a failed check returns at once and would leave it set for the next
        // row.
        SightInfraTest::SetCustomizationFile(QString());
        page.resize(1280, 720);
        page.show();
        QCOMPARE(page.GetForm()->widgt33->isVisible(), shown);
        QVERIFY(page.GetForm()->wgtsnap->isVisible());
        QVERIFY(page.SnapshotPanel()->isVisible());
    }
};

// A hand-written main is needed because the pages work with a CVMSApplication. The platform must
// be chosen before that object is constructed; offscreen lets the test run without a display.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication application(argc, argv);
    TestAnprRealtime test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_anpr_realtime.moc"
