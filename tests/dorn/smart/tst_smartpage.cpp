// The smart base page and the detection page with frames built in code: snapshot folders and
// file names, the records handed on, the type filter, the result list's cards and rows, the
// card's picture and texts, and the details dialog.

#include "smart/PageSmartDetect.h"
#include "smart/SmartDetectTabWidget.h"
#include "smart/SmartPreviewWidget.h"
#include "smart/SmartPreviewWidgetForm.h"

#include "cells/PreviewCellPanel.h"
#include "devices/DeviceChanWidget.h"
#include "smart/RealtimeResult.h"
#include "smart/RealtimeResultDetails.h"
#include "smart/RealtimeResultListPanel.h"
#include "smart/SmartInfo.h"
#include "smart/SmartThreads.h"

#include "core/CVMSApplication.h"

#include <DornClient/DornClient.h>
#include <KelBase/CKelMsg.h>
#include <KelBase/CKelUrl.h>
#include <KelBase/IKelCallback.h>
#include <KelBase/KelRefPtr.h>
#include <KelFSBase/IKelSmartFrame.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/DornConfiguration.h>
#include <SightCore/VMSDataGRP.h>
#include <SightInfra/DevTreeDragMsg.h>
#include <SightInfra/IVMSScreenManager.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/PreviewDragDropMSg.h>
#include <SightInfra/VMSPermWidget.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>

#include <QBuffer>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// The value packs year minus 2000, month, day, hour, minute and second into fields of 6, 4, 5, 5,
// 6 and 6 bits, highest first. Here they read 23, 11, 5, 14, 7 and 9. Milliseconds have no room in
// it and travel beside it.
const PackedDeviceTime kTime = 0x5ECAE1C9; // 2023-11-05 14:07:09

// The bytes are a real JPEG of w by h pixels, so files written from them can be loaded again and
// scaled sizes can be checked. The colour is the same at each pixel, so tests tell pictures apart
// by size or file name, not by content.
QByteArray Jpeg(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB888);
    img.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPG");
    return bytes;
}

// The default milliseconds, 250, together with kTime give the "20231105T140709250" that the
// expected file names contain. A test that passes another time has to build its names from that
// time. The caller holds the reference of the new packet.
CPacket* Picture(const QByteArray& jpeg, PackedDeviceTime t = kTime, int ms = 250)
{
    auto* p = new CPacket;
    p->SetData(jpeg);
    CKelTime kt(&t, ms);
    p->SetTime(kt);
    return p;
}

// The widths 32, 32 and 64 are the field sizes that SetText fills. The value initialisation zeroes
// the rest, so a text left out reads as empty.
tag_KelSMART_PICINFO PicInfo(const QString& a, const QString& b, const QString& c = QString())
{
    tag_KelSMART_PICINFO info{};
    KelSmartRecord::SetText(info.textA, 32, a);
    KelSmartRecord::SetText(info.textB, 32, b);
    KelSmartRecord::SetText(info.textC, 64, c);
    return info;
}

// The raw memory image of the struct, as a frame carries it. The array copies the bytes, so it may
// outlive the struct.
QByteArray Bytes(const tag_KelSMART_PICINFO& info)
{
    return QByteArray(reinterpret_cast<const char*>(&info), sizeof info);
}

// A smart frame of a type with n objects, each with its own picture and picture info.
IKelSmartFrame* Frame(int type, int n, bool picInfo = true, int firstId = 11)
{
    // Objects get the ids firstId, firstId + 1 and so on: n = 3 with the default gives 11, 12 and
    // 13, and these numbers turn up in the picture names. With picInfo false neither the frame nor
    // its objects carry the texts that names are made from.
    auto* f = new IKelSmartFrame;
    f->SetHead(type, 1, 0);
    f->SetScene(Picture(Jpeg(64, 36)));
    if (picInfo)
        f->SetPicInfo(Bytes(PicInfo(QStringLiteral("Cam"), QStringLiteral("Door"))));
    for (int i = 0; i < n; ++i) {
        // Type 0 is a face, 2 a human shape and 3 a vehicle; any other value, in these tests 1,
        // falls through to a licence plate. The chain further down must pick the same kinds,
        // because its static_casts are not checked at run time.
        IKelSmartObject* o = nullptr;
        if (type == 0)
            o = new IKelSmartFace;
        else if (type == 2)
            o = new IKelSmartHumanShape;
        else if (type == 3)
            o = new IKelSmartVehicleShape;
        else
            o = new IKelSmartLicensePlate;
        o->Set(firstId + i, QRect(4 * i, 2, 10, 12));
        // A face carries a second picture of 8 by 8 pixels beside its 10 by 12 one, and this
        // becomes the "_gj" file. The other kinds pass null and have no such file.
        o->SetPackets(Picture(Jpeg(10, 12)), type == 0 ? Picture(Jpeg(8, 8)) : nullptr);
        if (picInfo)
            o->SetPicInfo(PicInfo(QStringLiteral("Cam"), QStringLiteral("Door"), QStringLiteral("third")));
        if (type == 0)
            f->AddFace(static_cast<IKelSmartFace*>(o));
        else if (type == 2)
            f->AddHumanShape(static_cast<IKelSmartHumanShape*>(o));
        else if (type == 3)
            f->AddVehicleShape(static_cast<IKelSmartVehicleShape*>(o));
        else
            f->AddLicensePlate(static_cast<IKelSmartLicensePlate*>(o));
    }
    return f;
}

// A panel that keeps a clone of every result the thread gives it (what the page handed on).
class KeepPanel : public ISmartPanelBase
{
public:
    // The capacity lies above the number of records that the tests using this panel produce, so
    // none of them is pushed out before it is looked at. SetItem does nothing, as those tests read
    // the records through SnapAt instead of from cards.
    int Capacity() override { return 50; }
    void SetItem(int, ISmartInfo*) override {}
};

} // namespace

// Qt Test runs the private slots in the order they are declared, with initTestCase first and
// cleanupTestCase last, and feeds each row of an "_data" slot to the test of the same name. The
// tests share one store and one snapshot root, but make their own pages or widgets. The live view
// tests also need what liveViewFixture stores, so that slot has to stay ahead of them.
class TestSmartPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<DornTestStore> m_store;
    // Ids given by the store: the first two come from initTestCase, while m_hall, m_group and
    // m_items stay empty until liveViewFixture has run.
    unsigned m_devId = 0, m_chnId = 0;
    unsigned m_hall = 0, m_group = 0;
    QList<unsigned> m_items;
    QString m_snapRoot;
    const int m_port = 34567; // only in addresses: nothing listens or connects

    // Valid only between initTestCase and cleanupTestCase, since it reads through m_store without
    // a check.
    DORN_HANDLE h() const { return m_store->h; }

    // The address under which NewPage's stream is registered. It has to match the stored device's
    // address and port and channel index 1, otherwise the page refuses the frame with -1.
    QString Smart() const { return QStringLiteral("vesk://127.0.0.1:%1/mode=smart&idc=1").arg(m_port); }

    // Plays the engine's part: it delivers one frame and returns the page's answer, 0 for taken
    // and -1 for refused. After a 0 it waits until the intake is empty, so records can be read
    // right after the call. Picture files may still be on their way then; tests that open them
    // wait for GetPictureSave as well.
    int Send(PageSmartBase* page, IKelSmartFrame* frame, int type, const QString& url = QString())
    {
        CKelUrl u((url.isEmpty() ? Smart() : url).toUtf8().constData());
        // The smart type travels as the value of the user pointer, not as something it points to.
        // Type 2 is the pointer value 2, and it must never be dereferenced.
        CKelMsg msg(0, &u, reinterpret_cast<void*>(intptr_t(type)));
        const int rc = page->OnSmartMessage(2131, frame, &msg);
        // The frame thread names the frame's pictures and makes its records.
        if (rc == 0 && !QTest::qWaitFor([page] { return page->GetFrameIntake()->Pending() == 0; }, 20000))
            qWarning("frame thread did not take the frame");
        return rc;
    }

    // A new page per test keeps records, type mask and stream list from leaking into the next one.
    // The last argument of the registration is the channel index, the one that appears as "idc=1"
    // in the address.
    std::unique_ptr<PageSmartDetect> NewPage()
    {
        std::unique_ptr<PageSmartDetect> page(new PageSmartDetect(114));
        page->RegisterSmartStream(m_devId, m_chnId, 1);
        return page;
    }

    // The day folder is the day of the run, while the file names inside it carry the capture time
    // of 2023. "01" is the channel index in two digits, and kind is "face" or "humanBody" in these
    // tests.
    QString Folder(const char* kind) const
    {
        const QDate d = QDate::currentDate();
        return m_snapRoot + QStringLiteral("/smartSnapshot/%1/127.0.0.1/%2/01/").arg(QLatin1String(kind), d.toString(QStringLiteral("yyyy-MM-dd")));
    }

private slots:
    // The device is stored before the channel because the channel refers to it by the id that the
    // store assigns. DornCreateData returns 0 on success, and the object then knows its id.
    void initTestCase()
    {
        m_store.reset(new DornTestStore("Smart-Page-Phrase1"));
        QVERIFY(m_store->ok());
        CVMSApplication::GetInstance()->SetServerHandle(h());
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(QStringLiteral("Gate"));
        dev->SetAddress(QStringLiteral("127.0.0.1"));
        dev->SetIPPort(m_port);
        dev->SetUser(QStringLiteral("admin"));
        dev->SetPwd(QStringLiteral("data-only-1"));
        dev->SetProtocal(QStringLiteral("vesk"));
        dev->SetAccessUrl(QStringLiteral("vesk://127.0.0.1:%1/").arg(m_port));
        QCOMPARE(DornCreateData(h(), VMSCategory::Device, dev.Get()), 0);
        m_devId = dev->GetID();
        auto chn = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
        chn->SetDeviceId(m_devId);
        chn->SetChnIndex(1);
        chn->SetChnName(QStringLiteral("Door"));
        QCOMPARE(DornCreateData(h(), VMSCategory::Channel, chn.Get()), 0);
        m_chnId = chn->GetID();
        m_snapRoot = QDir::temp().filePath(QStringLiteral("snaps"));
        // Written without a trailing "/": the page adds one before "smartSnapshot/".
        DornConfiguration::GetDornConfig()->GetFileOption().snapshotPath = m_snapRoot;
    }

    // The order matters: first the store's work comes to rest, then the application lets go of the
    // handle, and only then is the store destroyed. Otherwise the application would keep a handle
    // to a store that is gone. The check covers a store that was never created.
    void cleanupTestCase()
    {
        if (m_store) {
            DornTest::WaitIdle(h(), 5000);
            CVMSApplication::GetInstance()->SetServerHandle(nullptr);
            m_store.reset();
        }
    }

    // --- base page -------------------------------------------------------------------------------

    void timeStamp()
    {
        // The stamp is date, "T", time and milliseconds without separators: 2023-11-05 14:07:09
        // with 250 ms becomes 20231105T140709250. It holds no colon, which Windows does not allow
        // in file names.
        FRAMEHEAD head;
        head.time = kTime;
        head.ms = 250;
        QCOMPARE(PageSmartBase::TimeStamp(&head), QStringLiteral("20231105T140709250"));
    }

    // Streams are keyed by address, so naming the channel by id or by index leads to one entry.
    // The label joins channel name and device name with an underscore, "Door" and "Gate" becoming
    // "Door_Gate".
    void streamRegisteredOnce()
    {
        auto page = NewPage();
        page->RegisterSmartStream(m_devId, 0, 1); // the same smart address, by index
        QCOMPARE(page->StreamCount(), 1);
        SmartStreamInfo info;
        QVERIFY(page->GetStream(Smart(), info));
        QCOMPARE(info.channelLabel, QStringLiteral("Door_Gate"));
        QCOMPARE(info.devId, int(m_devId));
        QCOMPARE(info.chnIndex, 1);
        // An unknown device adds nothing, so the count stays at 1.
        page->RegisterSmartStream(9999, 0, 1); // no such device
        QCOMPARE(page->StreamCount(), 1);
    }

    // One frame with three faces gives three records that name the same scene file. The scene's
    // name lists the ids of all the objects, while each object and its extra picture get a file
    // with just their own id.
    void threeFacesShareTheScene()
    {
        auto page = NewPage();
        KeepPanel panel;
        // The panel on the stack stands in for the page's result list. It is declared after the
        // page and so destroyed before it, which is why the test puts the real list back at its
        // end.
        page->GetShowBlend()->SetSnapPanel(&panel);
        std::unique_ptr<IKelSmartFrame> f(Frame(0, 3));
        QCOMPARE(Send(page.get(), f.get(), 0), 0);
        QCOMPARE(page->GetShowBlend()->SnapCount(), 3);
        const QString base = Folder("face") + QStringLiteral("Cam_Door_20231105T140709250");
        const QString scene = base + QStringLiteral("_11_12_13_YT.jpg");
        for (int i = 0; i < 3; ++i) {
            auto* r = dynamic_cast<INimboSmartFace*>(page->GetShowBlend()->SnapAt(i));
            QVERIFY(r);
            QCOMPARE(r->GetScenePath(), scene);
            // Records are kept newest first: index 0 is the face with id 13 and index 2 the one
            // with id 11, hence 13 - i.
            QCOMPARE(r->GetObjectPath(), base + QStringLiteral("_%1.jpg").arg(13 - i));
            QCOMPARE(r->GetExtraPath(), base + QStringLiteral("_%1_gj.jpg").arg(13 - i));
            QCOMPARE(r->GetChannelLabel(), QStringLiteral("Door_Gate"));
            // The first info text is textB of the object's picture info and the second is textC;
            // textA, "Cam", shows up only in the file names here.
            QCOMPARE(r->GetInfoText1(), QStringLiteral("Door"));
            QCOMPARE(r->GetInfoText2(), QStringLiteral("third"));
            QCOMPARE(r->GetCaptureTime().GetMS(), 250);
        }
        // The files are written apart from the records, so their names are known before the files
        // exist. The wait lets the queue run empty before anything is loaded.
        QTRY_VERIFY_WITH_TIMEOUT(page->GetPictureSave()->Pending() == 0, 20000);
        // Seven files belong to this frame: one scene, three objects and three extras. One of each
        // sort is loaded here, which also proves that the content is a readable JPEG.
        for (const QString& p : {scene, base + QStringLiteral("_11.jpg"), base + QStringLiteral("_12_gj.jpg")}) {
            QImage img;
            QVERIFY2(img.load(p, "JPG"), qPrintable(p));
        }
        page->GetShowBlend()->SetSnapPanel(page->ResultList());
    }

    // The engine's thread only copies the frame and queues it: the folder, the names and the
    // records come from the frame thread, from a copy that outlives the engine's frame.
    void engineThreadOnlyQueues()
    {
        auto page = NewPage();
        KeepPanel panel;
        page->GetShowBlend()->SetSnapPanel(&panel);
        // With the intake stopped the frame stays in the queue, so the checks below see the state
        // between delivery and processing without racing a thread.
        page->GetFrameIntake()->Stop();
        QDir(m_snapRoot).removeRecursively();
        std::unique_ptr<IKelSmartFrame> f(Frame(0, 2));
        CKelUrl u(Smart().toUtf8().constData());
        CKelMsg msg(0, &u, reinterpret_cast<void*>(intptr_t(0)));
        // Called directly and not through Send, which would wait for a queue that nobody empties
        // while the intake is stopped.
        QCOMPARE(page->OnSmartMessage(2131, f.get(), &msg), 0);
        f.reset(); // the engine's frame and its pictures go with the notice
        QVERIFY(!QDir(m_snapRoot + QStringLiteral("/smartSnapshot")).exists());
        QCOMPARE(page->GetShowBlend()->SnapCount(), 0);
        QCOMPARE(page->GetFrameIntake()->Pending(), 1);
        QVERIFY(page->GetPictureSave()->Pending() > 0); // a wait for the pictures waits for the frame
        // Drain handles the queued frame although the thread has been stopped. Only now do the two
        // records appear, and their pictures are written after that.
        page->GetFrameIntake()->Drain();
        QCOMPARE(page->GetFrameIntake()->Pending(), 0);
        QCOMPARE(page->GetShowBlend()->SnapCount(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(page->GetPictureSave()->Pending() == 0, 20000);
        const QString base = Folder("face") + QStringLiteral("Cam_Door_20231105T140709250");
        for (const QString& p : {base + QStringLiteral("_11_12_YT.jpg"), base + QStringLiteral("_12.jpg"),
                                 base + QStringLiteral("_11_gj.jpg")}) {
            QImage img;
            QVERIFY2(img.load(p, "JPG"), qPrintable(p));
        }
        page->GetShowBlend()->SetSnapPanel(page->ResultList());
    }

    // The snapshot folder removed while results arrive: the next pictures make it again.
    void folderRemovedWhileRunning()
    {
        auto page = NewPage();
        for (int round = 0; round < 2; ++round) {
            // The second round removes a folder that the same page has already created and used. A
            // page that remembered the folder as present would fail to write the picture with id
            // 41.
            QDir(m_snapRoot).removeRecursively();
            std::unique_ptr<IKelSmartFrame> f(Frame(2, 1, true, 40 + round));
            QCOMPARE(Send(page.get(), f.get(), 2), 0);
            QTRY_VERIFY_WITH_TIMEOUT(page->GetPictureSave()->Pending() == 0, 20000);
            const QString p = Folder("humanBody") + QStringLiteral("Cam_Door_20231105T140709250_%1.jpg").arg(40 + round);
            QVERIFY2(QFile::exists(p), qPrintable(p));
        }
    }

    // Without picture info there is nothing to build a name from. The record is still made and
    // handed on, but its paths are empty and no picture is queued for writing.
    void missingPictureInfo()
    {
        auto page = NewPage();
        KeepPanel panel;
        page->GetShowBlend()->SetSnapPanel(&panel);
        std::unique_ptr<IKelSmartFrame> f(Frame(2, 1, false));
        QCOMPARE(Send(page.get(), f.get(), 2), 0);
        auto* r = dynamic_cast<IHumanShapeInfo*>(page->GetShowBlend()->SnapAt(0));
        QVERIFY(r);
        QVERIFY(r->GetScenePath().isEmpty());
        QVERIFY(r->GetObjectPath().isEmpty());
        QCOMPARE(page->GetPictureSave()->Pending(), 0); // nothing to write
        page->GetShowBlend()->SetSnapPanel(page->ResultList());
    }

    // Texts a device sends reach file names only as single components of the snapshot folder.
    void deviceTextsStayInside_data()
    {
        // The rows vary the two device texts that go into the file name. The folder is built from
        // ".." and "../x" in each row, so both parts of the path meet hostile input every time.
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::newRow("parent folders") << "../../.." << "..";
        QTest::newRow("separators") << "a/b\\c" << "x:y*?";
        // "%2e%2e" is ".." in percent encoding; it must not turn into a parent folder on its way
        // into the name.
        QTest::newRow("query marks") << "a&b=c" << "%2e%2e";
    }

    void deviceTextsStayInside()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        tag_KelSMART_PICINFO info = PicInfo(a, b);
        // Type 2 selects the "humanBody" folder. The root is passed with its trailing slash here,
        // as the function is called directly and not by the page.
        const QString folder = PageSmartBase::MakeSnapshotFolder(m_snapRoot + QStringLiteral("/smartSnapshot/"), QStringLiteral(".."), 2,
                                                                 QStringLiteral("../x"));
        QVERIFY(folder.startsWith(m_snapRoot + QStringLiteral("/smartSnapshot/humanBody/")));
        const QString name = PageSmartBase::MakeSnapshotFileName(&info, folder, nullptr, QStringLiteral("_1.jpg"));
        QVERIFY(name.startsWith(folder));
        // What follows the folder must be one single name. A slash or backslash left in it, as in
        // the row "a/b\c", would open a further level.
        const QString rest = name.mid(folder.size());
        QVERIFY2(!rest.contains(QLatin1Char('/')) && !rest.contains(QLatin1Char('\\')), qPrintable(rest));
        // absolutePath is worked out from the text of the path and does not need the file to
        // exist, so nothing has to be written for this check.
        QVERIFY(QFileInfo(name).absolutePath().startsWith(QDir(m_snapRoot + QStringLiteral("/smartSnapshot")).absolutePath()));
        QVERIFY(!folder.contains(QLatin1String("/../")));
    }

    // Every text field is read within its width: a field without NUL does not run into the next.
    void fieldsReadWithinWidth()
    {
        tag_KelSMART_PICINFO info;
        // The first memset starts at the struct itself and covers textA alone, which relies on
        // textA being the first member. Neither textA nor textB then has a terminating NUL, so the
        // name has to hold exactly 32 "A", an underscore, 32 "B" and another underscore.
        std::memset(&info, 'A', sizeof info.textA);
        std::memset(info.textB, 'B', sizeof info.textB);
        std::memset(info.textC, 0, sizeof info.textC);
        const QString name = PageSmartBase::MakeSnapshotFileName(&info, QStringLiteral("/f/"), nullptr, QString());
        QVERIFY(name.startsWith(QStringLiteral("/f/") + QString(32, QLatin1Char('A')) + QLatin1Char('_') + QString(32, QLatin1Char('B')) + QLatin1Char('_')));
    }

    // A frame passes only if the message code fits, a message with an address is there, the stream
    // is registered and the type's bit is set in the mask. The refusals leave no record behind, as
    // the count of 0 shows before the one accepted frame.
    void maskAndStreams()
    {
        auto page = NewPage();
        KeepPanel panel;
        page->GetShowBlend()->SetSnapPanel(&panel);
        std::unique_ptr<IKelSmartFrame> plate(Frame(1, 1));
        // The mask has one bit per type, 1 shifted left by the type. The default 1 | 4 | 8 stands
        // for types 0, 2 and 3, so type 1, whose bit is 2, is refused.
        QCOMPARE(Send(page.get(), plate.get(), 1), -1); // mask lacks bit 1
        std::unique_ptr<IKelSmartFrame> body(Frame(2, 1));
        QCOMPARE(Send(page.get(), body.get(), 2, QStringLiteral("vesk://127.0.0.1:1/mode=smart&idc=1")), -1); // not registered
        QCOMPARE(Send(page.get(), body.get(), 2, QStringLiteral("rtsp://127.0.0.1:554/idc=1")), -1);
        // The first call has another message code, and the second has the right code but no
        // message to take address and type from. Both end with -1.
        QCOMPARE(page->OnSmartMessage(2104, body.get(), nullptr), -1);
        QCOMPARE(page->OnSmartMessage(2131, body.get(), nullptr), -1);
        QCOMPARE(page->GetShowBlend()->SnapCount(), 0);
        // Credentials in the stream's address do not change its key.
        QCOMPARE(Send(page.get(), body.get(), 2, QStringLiteral("vesk://admin:pw@127.0.0.1:%1/mode=smart&idc=1").arg(m_port)), 0);
        QCOMPARE(page->GetShowBlend()->SnapCount(), 1);
        page->GetShowBlend()->SetSnapPanel(page->ResultList());
    }

    // The plate path writes into "smartSnapshot" itself, and creates it first.
    void platePathCreatesFolder()
    {
        auto page = NewPage();
        // Adding bit 2 for type 1 turns the default mask 13 into 15, so the plate gets past the
        // filter that refuses it by default.
        page->SetTypeMask(page->GetTypeMask() | 2u);
        QDir(m_snapRoot).removeRecursively();
        std::unique_ptr<IKelSmartFrame> plate(Frame(1, 1));
        QCOMPARE(Send(page.get(), plate.get(), 1), 0);
        QTRY_VERIFY_WITH_TIMEOUT(page->GetPictureSave()->Pending() == 0, 20000);
        // Plates skip the levels for kind, address, day and channel that the other kinds use, so
        // Folder is no help here.
        const QString name = m_snapRoot + QStringLiteral("/smartSnapshot/Cam_Door_20231105T140709250_11.jpg");
        QVERIFY2(QFile::exists(name), qPrintable(name));
    }

    // --- detection page --------------------------------------------------------------------------

    void pageForm()
    {
        SmartDetectTabWidget tab(114);
        QCOMPARE(tab.GetTabWidget()->tabText(0), QStringLiteral("K9225_ANPR_Realtime"));
        PageSmartDetect* page = tab.GetDetectPage();
        QVERIFY(page);
        QCOMPARE(page->GetTypeMask(), 1u | 4u | 8u);
        QCOMPARE(page->GetPreview()->GetMaxWindowNum(), 4);
        // The capacity is fixed from the start, but no cards exist until Build is called.
        QCOMPARE(page->ResultList()->Capacity(), 20);
        QCOMPARE(page->ResultList()->CardCount(), 0);
    }

    // The boxes stand for faces, bodies and vehicles in this order, with the mask bits 1, 4 and 8.
    // Clearing the third box takes 13 down to 5.
    void typeFilter()
    {
        auto page = NewPage();
        const QList<QCheckBox*> boxes = page->TypeBoxes();
        boxes[2]->setChecked(false);
        QCOMPARE(page->GetTypeMask(), 1u | 4u);
        page->RefreshButton()->click(); // refresh off
        QCOMPARE(page->GetTypeMask(), 0u);
        QCOMPARE(page->RefreshButton()->toolTip(), QStringLiteral("K10690_StartRefresh"));
        // The box is cleared first because QCheckBox sends no toggle signal when it is set to the
        // state it already has. Ticking it puts its bit back even though refresh as a whole is
        // off.
        boxes[0]->setChecked(false);
        boxes[0]->setChecked(true); // faces flow again, refresh still off
        QCOMPARE(page->GetTypeMask(), 1u);
        QVERIFY(!page->RefreshButton()->isChecked());
        boxes[1]->setChecked(false);
        // Switching refresh on builds the mask anew from the ticked boxes. Bodies and vehicles are
        // off by now, so 1 remains. The tooltip names what the next click would do.
        page->RefreshButton()->click(); // on again: only the ticked kinds
        QCOMPARE(page->GetTypeMask(), 1u);
        QCOMPARE(page->RefreshButton()->toolTip(), QStringLiteral("K10691_StopRefresh"));
        std::unique_ptr<IKelSmartFrame> vehicle(Frame(3, 1));
        QCOMPARE(Send(page.get(), vehicle.get(), 3), -1);
    }

    // Sends 25 bodies with the ids 100 to 124 to a list of 20 cards and checks order, limit and
    // refill.
    void cardsNewestOnTop()
    {
        auto page = NewPage();
        RealtimeResultListPanel* list = page->ResultList();
        list->Build();
        QCOMPARE(list->CardCount(), 20);
        for (int i = 0; i < 25; ++i) {
            std::unique_ptr<IKelSmartFrame> f(Frame(2, 1, true, 100 + i));
            QCOMPARE(Send(page.get(), f.get(), 2), 0);
            // Two passes in a row, with three and then four records, show that a new record goes
            // to card 0 and moves the older ones down: id 100 sits on card 2 first and on card 3
            // after that.
            if (i == 2 || i == 3) {
                // Feed passes the records on to the cards. The events are processed before the
                // rows are counted, so that whatever the pass queued has been delivered.
                page->GetShowBlend()->Feed();
                QCoreApplication::processEvents();
                QCOMPARE(list->ListWidget()->count(), i + 1);
                auto* top = dynamic_cast<IHumanShapeInfo*>(list->Card(0)->GetInfo());
                QCOMPARE(int(top->GetObjectRecord().head.id), 100 + i);
                auto* last = dynamic_cast<IHumanShapeInfo*>(list->Card(i)->GetInfo());
                QCOMPARE(int(last->GetObjectRecord().head.id), 100);
                QCOMPARE(list->ListWidget()->itemWidget(list->ListWidget()->item(0)), list->Card(0));
            }
        }
        page->GetShowBlend()->Feed();
        QCoreApplication::processEvents();
        QCOMPARE(list->ListWidget()->count(), 20);
        QCOMPARE(page->GetShowBlend()->SnapCount(), 20);
        // Of 25 records the newest 20 are kept, so card 0 holds id 124 and the last card holds 124
        // - 19 = 105.
        QCOMPARE(int(dynamic_cast<IHumanShapeInfo*>(list->Card(19)->GetInfo())->GetObjectRecord().head.id), 105);
        // A row is added only for the next index.
        list->OnUpdateIdx(25);
        // Index 25 lies beyond the next free row and index 5 already has one, so neither may
        // change the number of rows.
        list->OnUpdateIdx(5);
        QCOMPARE(list->ListWidget()->count(), 20);
        // Close all: no cards; the next open builds 20 new ones that refill at the next pass.
        page->GetPreview()->OnCloseAll();
        QCOMPARE(list->CardCount(), 0);
        QCOMPARE(list->ListWidget()->count(), 0);
        list->Build();
        std::unique_ptr<IKelSmartFrame> f(Frame(2, 1, true, 200));
        Send(page.get(), f.get(), 2);
        page->GetShowBlend()->Feed();
        QCoreApplication::processEvents();
        // Closing drops the cards but not the page's records. One new frame is therefore enough to
        // fill all 20 rows again.
        QCOMPARE(list->ListWidget()->count(), 20);
    }

    // Index 0 is the newer face, 301, and index 1 the older one, 300. The dialog asks for its
    // neighbours by signal and the list answers, so the dialog's index changes only if a result
    // exists there.
    void detailsFromCard()
    {
        auto page = NewPage();
        RealtimeResultListPanel* list = page->ResultList();
        list->Build();
        for (int i = 0; i < 2; ++i) {
            std::unique_ptr<IKelSmartFrame> f(Frame(0, 1, true, 300 + i));
            Send(page.get(), f.get(), 0);
        }
        page->GetShowBlend()->Feed();
        QCoreApplication::processEvents();
        RealtimeResultDetails* d = list->Details();
        d->show(); // already open: showing another result does not run it again
        list->OnShowDetails(1);
        QCOMPARE(d->GetIndex(), 1);
        QVERIFY(d->GetResult() != list->Card(1)->GetInfo()); // the dialog's own copy
        QCOMPARE(d->ObjectValue()->text(), QStringLiteral("Face"));
        QSignalSpy spy(d, &RealtimeResultDetails::signalShowDetails);
        d->findChild<QPushButton*>(QStringLiteral("nextBtn"))->click(); // past the last: nothing
        // The signal carries the index asked for, 1 + 1 = 2, even though only 0 and 1 exist. The
        // list ignores it and the dialog stays at 1.
        QCOMPARE(spy.takeFirst().at(0).toInt(), 2);
        QCOMPARE(d->GetIndex(), 1);
        d->findChild<QPushButton*>(QStringLiteral("prevBtn"))->click();
        QCOMPARE(d->GetIndex(), 0);
        d->findChild<QPushButton*>(QStringLiteral("prevBtn"))->click();
        QCOMPARE(d->GetIndex(), 0);
        d->hide();
    }

    // --- live view -------------------------------------------------------------------------------

    // A device of 16 channels, and a group of four of them; rights are set per test.
    void liveViewFixture()
    {
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(QStringLiteral("Hall16"));
        dev->SetAddress(QStringLiteral("127.0.0.1"));
        // The port differs from that of the device made in initTestCase, so the two devices do not
        // share an address.
        dev->SetIPPort(m_port + 1);
        dev->SetProtocal(QStringLiteral("vesk"));
        QCOMPARE(DornCreateData(h(), VMSCategory::Device, dev.Get()), 0);
        m_hall = dev->GetID();
        auto group = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
        group->SetName(QStringLiteral("Four"));
        for (int i = 1; i <= 16; ++i) {
            auto chn = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
            chn->SetDeviceId(m_hall);
            chn->SetChnIndex(i);
            chn->SetChnName(QStringLiteral("H%1").arg(i));
            QCOMPARE(DornCreateData(h(), VMSCategory::Channel, chn.Get()), 0);
            if (i <= 4)
                QVERIFY(group->InsertItem(dev.Get(), chn.Get()));
        }
        QCOMPARE(DornCreateData(h(), VMSCategory::Group, group.Get()), 0);
        m_group = group->GetID();
        // The group is read back from the store, because the rights in groupRights refer to the
        // ids of the stored items. Their order is that of insertion, channels 1 to 4.
        auto stored = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
        QCOMPARE(DornGetGroup(h(), m_group, stored.Get()), 0);
        QCOMPARE(stored->GetVideoItemCount(), 4);
        m_items.clear();
        for (int i = 0; i < 4; ++i)
            m_items << stored->GetVideoItemByIndex(i)->GetID();
    }

    void deviceDroppedOnCell2()
    {
        // A super user is not limited by rights, so nothing left from another test can hold back a
        // channel.
        INFRA::VMSPermWidget::SetCurrentRights({}, IVMSDataUSR::SuperUser);
        // The cells' smart streams deliver to the callback until the view has ended them: it
        // outlives the view, as the smart pages keep it.
        IKelCallback callback(nullptr, nullptr);
        SmartPreviewWidget view;
        view.resize(1000, 700);
        view.EnableSmartOverlay(&callback);
        QSignalSpy opens(&view, &SmartPreviewWidget::sigPreviewOpen);
        QSignalSpy plays(&view, &SmartPreviewWidget::sigCellPlayInfo);
        auto msg = KelRefPtr<DevTreeDragMsg>::Adopt(new DevTreeDragMsg(m_hall, 0));
        msg->SetSourceType(DevTreeDragMsg::SourceDevice);
        view.OnAddChannelIndex(2, QString::fromStdString(msg->ToJsonString()));
        // Opening is signalled for each of the 16 channels, though the page shows four cells and
        // the drop starts at index 2. Column 2 of the play signal is the channel index, which runs
        // from 1 to 16 in order.
        QCOMPARE(opens.count(), 16);
        QCOMPARE(plays.count(), 16);
        QCOMPARE(plays.at(0).at(2).toUInt(), 1u);
        QCOMPARE(plays.at(15).at(2).toUInt(), 16u);
        QCOMPARE(view.GetCellPanel()->GetCellCount(), 4); // only cells 2 and 3 of the page
        // The cells given a channel: 2 and 3; then the cell after the last one filled is selected
        // (the last cell of the page).
        QCOMPARE(view.GetCellPanel()->GetSelectedIndex(), 3);
        // Ends the streams while the callback they deliver to still exists.
        view.OnCloseAll();
    }

    // Full screen puts the wrapper (live view and side panel) into a window of its own on the
    // monitor that holds the page, read afresh; ending it by the button or Escape puts the wrapper
    // back into its place in the page, which keeps it whole.
    void fullScreenOnPageMonitor_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("button again") << false;
        QTest::newRow("escape") << true;
    }

    void fullScreenOnPageMonitor()
    {
        QFETCH(bool, byEscape);
        // A fixed pair of monitors replaces the real ones, so the expected geometry does not
        // depend on the machine. It also counts how often the screens are read again.
        struct TwoMonitors : INFRA::IVMSScreenManager
        {
            QMap<int, INFRA::VMSScreen> screens;
            int reloads = 0;
            QMap<int, INFRA::VMSScreen> GetScreens() const override { return screens; }
            void TestScreen() override {}
            void Reload() override { ++reloads; }
        } monitors;
        // The page sits on the second monitor; the first one lies beside it.
        monitors.screens[0].geometry = QRect(2000, 0, 1024, 768);
        monitors.screens[1].key = 1;
        monitors.screens[1].geometry = QRect(0, 0, 1280, 720);
        INFRA::IVMSScreenManager::setInstance(&monitors);
        // QCOMPARE and QVERIFY leave the function at once when they fail. The destructor clears
        // the global pointer on that way out too, before the local monitors object it refers to is
        // destroyed.
        struct Restore { ~Restore() { INFRA::IVMSScreenManager::setInstance(nullptr); } } restore;

        std::unique_ptr<PageSmartDetect> page = NewPage();
        page->setGeometry(20, 20, 1000, 600);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        // The page lies at 20, 20, which is inside the monitor with key 1 at 0, 0 and outside the
        // one that starts at x = 2000.
        QCOMPARE(page->GetScreen(), 1);
        PageSmartBaseForm* form = page->GetForm();
        QWidget* wrapper = form->wgtwrapper;
        // The wrapper's index in the layout is noted before the move, because appending it at the
        // end on return would change the side it appears on.
        const int place = form->horizontalLayout_2->indexOf(wrapper);
        QVERIFY(place >= 0);
        Ui_SmartPreviewWidget* ui = page->GetPreview()->GetUi();

        ui->btnFullScreen->click();
        QCOMPARE(monitors.reloads, 1);
        // The wrapper is moved into another top-level window and does not become a window itself;
        // window() then returns the new host and no longer the page.
        QVERIFY(!wrapper->isWindow());
        QWidget* window = wrapper->window();
        QVERIFY(window != page.get());
        QVERIFY(window->isVisible());
        QCOMPARE(window->geometry(), QRect(0, 0, 1280, 720));
        QVERIFY(ui->btnFullScreen->isHidden());
        QVERIFY(ui->wLeftCtrlBox->isHidden());

        if (byEscape)
            QTest::keyClick(page->GetPreview(), Qt::Key_Escape);
        else
            page->OnFullScreen(); // the full-screen entry again
        // Qt does not run deferred deletes in a plain pass of processEvents, so they are sent
        // explicitly. Without this the host window could still be among the top-level widgets
        // searched at the end.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(wrapper->parentWidget(), page.get());
        QCOMPARE(form->horizontalLayout_2->indexOf(wrapper), place);
        QVERIFY(wrapper->isVisible());
        QVERIFY(!ui->btnFullScreen->isHidden());
        QVERIFY(!ui->wLeftCtrlBox->isHidden());
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY2(w->objectName() != QLatin1String("fullScreenHost"), "the full-screen window is left over");
    }

    // Denied counts the group's items without rights, starting with the first; played is the rest
    // of the four. An empty toast means that no notice is shown.
    void groupRights_data()
    {
        QTest::addColumn<int>("denied");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<int>("played");
        QTest::newRow("all allowed") << 0 << "" << 4;
        QTest::newRow("one denied") << 1 << "K0215_TheresChannelNoAuth" << 3;
        QTest::newRow("all denied") << 4 << "K4755_ErrNoPri" << 0;
    }

    void groupRights()
    {
        QFETCH(int, denied);
        QFETCH(QString, toast);
        QFETCH(int, played);
        AolMap rights;
        QList<__AolAct> acts;
        // Rights are given for the items from index denied on: with 1 denied these are items 1, 2
        // and 3.
        for (int i = denied; i < 4; ++i)
            acts << __AolAct{1, m_items[i], m_group, 0};
        // With all four denied the list would be empty. An entry for an id outside the group keeps
        // the rights filled while matching none of its items.
        if (acts.isEmpty())
            acts << __AolAct{1, 999999, m_group, 0};
        rights.insert(9, acts);
        INFRA::VMSPermWidget::ApplyUserAOL(rights, 2);
        // The last notice is kept in a shared object. Without the reset a toast from the row
        // before could be taken for one of this row.
        INFRA::NotifierManager::instance()->ResetLast();
        SmartPreviewWidget view;
        QSignalSpy opens(&view, &SmartPreviewWidget::sigPreviewOpen);
        QSignalSpy plays(&view, &SmartPreviewWidget::sigCellPlayInfo);
        auto msg = KelRefPtr<PreviewDragDropMSg>::Adopt(new PreviewDragDropMSg);
        msg->SetSourceType(0);
        msg->SetGroupId(m_group);
        msg->SetIDs({m_group});
        view.OnAddChannelIndex(0, QString::fromStdString(msg->ToJsonString()));
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, toast);
        // A group drop signals one open for the whole group, not one per channel as a device drop
        // does, and none if nothing may be played.
        QCOMPARE(opens.count(), played ? 1 : 0);
        QCOMPARE(plays.count(), played);
        // The entries keep the group's order.
        for (int i = 0; i < played; ++i)
            QCOMPARE(plays.at(i).at(1).toUInt(), m_items[denied + i]);
        // The rights are shared by the whole program, so the super user is put back for whatever
        // runs next.
        INFRA::VMSPermWidget::SetCurrentRights({}, IVMSDataUSR::SuperUser);
        view.OnCloseAll();
    }

    // Built for page 110 the view has no device tree; InitForPage(118) creates it and hides the
    // control box on the left. The view is never shown, so the checks use isHidden, which reports
    // a widget's own state, and not isVisible, which depends on its parents.
    void faceDeviceTree()
    {
        SmartPreviewWidget view(nullptr, 110);
        QVERIFY(!view.GetDeviceTree());
        view.InitForPage(118);
        QVERIFY(view.GetDeviceTree());
        QVERIFY(view.GetUi()->wLeftCtrlBox->isHidden());
        QVERIFY(view.IsTreeShown());
        view.ToggleTree();
        QVERIFY(view.GetDeviceTree()->isHidden());
        QVERIFY(!view.IsTreeShown());
        view.ToggleTree();
        QVERIFY(!view.GetDeviceTree()->isHidden());
    }

    // --- card ------------------------------------------------------------------------------------

    void cardPicture_data()
    {
        // The picture is fitted to a height of 120 with its proportions kept: 1920 x 1080 gives
        // 120 * 16 / 9 = 213.3, shown as 213, and 640 x 480 gives 160.
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<QSize>("shown");
        QTest::newRow("1920x1080") << 1920 << 1080 << QSize(213, 120);
        QTest::newRow("640x480") << 640 << 480 << QSize(160, 120);
    }

    // One card gets three records in turn, so the test shows what each kind replaces and what it
    // leaves. The label texts at the start are what the card shows before it has a result.
    void cardPicture()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(QSize, shown);
        RealtimeResult card;
        QCOMPARE(card.TimeLabel()->text(), QStringLiteral("12:00:00"));
        QCOMPARE(card.ObjLabel()->text(), QStringLiteral("Vehide"));
        QCOMPARE(card.DetailButton()->text(), QStringLiteral("K9238_ANPR_Details"));
        CPacket* scene = Picture(Jpeg(w, h));
        // Packed like kTime: 25, 3, 5, 8, 4 and 9 read as 2025-03-05 08:04:09.
        const PackedDeviceTime t = (25u << 26) | (3u << 22) | (5u << 17) | (8u << 12) | (4u << 6) | 9u;
        // The card takes over the record, which is why the test does not release it. The scene
        // packet is different: the test keeps its own reference and gives it up at the end.
        auto* v = new IVehicleShapeInfo(nullptr, scene, nullptr, nullptr, &t, QRect());
        v->SetType(3);
        v->SetChannelLabel(QStringLiteral("Door_Gate"));
        card.SetResult(3, v);
        QCoreApplication::processEvents();
        QCOMPARE(card.ImageLabel()->pixmap(Qt::ReturnByValue).size(), shown);
        QCOMPARE(card.TimeLabel()->text(), QStringLiteral("2025-03-05 08:04:09"));
        QCOMPARE(card.ObjLabel()->text(), QStringLiteral("K10522_Vehicle"));
        QCOMPARE(card.AddrLabel()->text(), QStringLiteral("Door_Gate"));
        // A plate replaces the record and the label, not time, kind or picture.
        auto* p = new ILicencePlateInfo(nullptr, nullptr, nullptr, nullptr);
        p->SetType(1);
        p->SetChannelLabel(QStringLiteral("Lane_Gate"));
        card.SetResult(3, p);
        QCoreApplication::processEvents();
        QCOMPARE(card.GetInfo(), p);
        QCOMPARE(card.AddrLabel()->text(), QStringLiteral("Lane_Gate"));
        QCOMPARE(card.TimeLabel()->text(), QStringLiteral("2025-03-05 08:04:09"));
        QCOMPARE(card.ImageLabel()->pixmap(Qt::ReturnByValue).size(), shown);
        // A body without a scene, from another channel: its own time and kind over an empty
        // picture area, not the vehicle's picture.
        const PackedDeviceTime later = (25u << 26) | (3u << 22) | (5u << 17) | (8u << 12) | (5u << 6) | 1u;
        auto* body = new IHumanShapeInfo(nullptr, nullptr, nullptr, nullptr, &later, QRect());
        body->SetType(2);
        body->SetChannelLabel(QStringLiteral("Hall_Lobby"));
        card.SetResult(3, body);
        QCoreApplication::processEvents();
        QCOMPARE(card.ObjLabel()->text(), QStringLiteral("K10521_Human"));
        QCOMPARE(card.TimeLabel()->text(), QStringLiteral("2025-03-05 08:05:01"));
        QVERIFY(card.ImageLabel()->pixmap(Qt::ReturnByValue).isNull());
        QSignalSpy spy(&card, &RealtimeResult::signalShowDetails);
        card.DetailButton()->click();
        // The signal reports the index given to SetResult, 3, and this is how the list knows which
        // record to open.
        QCOMPARE(spy.takeFirst().at(0).toInt(), 3);
        scene->Release();
    }

    // --- details ---------------------------------------------------------------------------------

    void detailsPictureAndPng()
    {
        RealtimeResultDetails d;
        CPacket* scene = Picture(Jpeg(1920, 1080));
        const PackedDeviceTime t = (24u << 26) | (6u << 22) | (1u << 17) | (12u << 12) | (0u << 6) | 10u;
        auto* h = new IHumanShapeInfo(nullptr, scene, nullptr, nullptr, &t, QRect());
        h->SetType(2);
        d.SetResult(0, h);
        // The dialog fits the picture to a width of 450: 450 * 9 / 16 = 253.1, so 253 pixels high.
        QCOMPARE(d.ImageLabel()->pixmap(Qt::ReturnByValue).size(), QSize(450, 253));
        QCOMPARE(d.TimeValue()->text(), QStringLiteral("2024-06-01 12:00:10"));
        // Playback starts 20 seconds before the capture: 12:00:10 becomes 11:59:50. The time is
        // chosen so that the step borrows from both minute and hour while the day stays the same.
        QCOMPARE(d.GetSeekStart().GetHour(), 11);
        QCOMPARE(d.GetSeekStart().GetMinute(), 59);
        QCOMPARE(d.GetSeekStart().GetSecond(), 50);
        QCOMPARE(d.GetSeekStart().GetDay(), 1);
        const QString dir = QDir::temp().filePath(QStringLiteral("png"));
        QDir().mkpath(dir);
        // The replaceable chooser returns a folder at once, where a modal dialog would block the
        // test.
        d.folderChooser = [dir](QWidget*) { return dir; };
        d.OnDownImage();
        QImage png;
        QVERIFY(png.load(dir + QStringLiteral("/20240601 120010.png"), "PNG"));
        // What is saved is the picture as shown, 450 x 253, and not the 1920 x 1080 scene. The
        // file is named after the capture time.
        QCOMPARE(png.size(), QSize(450, 253));
        d.folderChooser = [](QWidget*) { return QString(); };
        d.OnDownImage(); // cancelled: nothing
        // An empty folder name counts as cancelled, so the one file from the first download
        // remains the only one.
        QCOMPARE(QDir(dir).entryList(QDir::Files).size(), 1);
        d.OnFullImage();
        QCOMPARE(d.Viewer()->Label()->pixmap(Qt::ReturnByValue).size(), QSize(450, 253));
        QTest::keyClick(d.Viewer(), Qt::Key_Escape);
        QVERIFY(d.Viewer()->isHidden());
        // The dialog works on a copy, so the test still owns this record and has to release it,
        // unlike the records handed to a card.
        h->Release();
        scene->Release();
    }
};

int main(int argc, char** argv)
{
    // Qt picks its platform plugin when the application object is created, so the variable must be
    // set before that. The offscreen plugin lets the widgets run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The widgets need the application object for as long as they live, and initTestCase reaches
    // it through GetInstance. It is declared before the test object and therefore destroyed after
    // it.
    CVMSApplication application(argc, argv);
    TestSmartPage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_smartpage.moc"
