// The picture controller and the picture cell against the in-process device simulator: picture
// searches of recorded channels, stepping over the whole result, fetched JPEGs that carry the
// stamp of their time, failures reported with their codes, task names per cell, and downloads
// of the chosen pictures.

#include "AsyncTaskManager.h"
#include "MediaHelper.h"
#include "PictureActionCtrl.h"
#include "PictureCell.h"
#include "PictureCellPanel.h"
#include "core/CVMSApplication.h"

#include <DeviceSimulator.h>
#include <DornClient/DornClient.h>
#include <KelBase/CPacket.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelSearch.h>
#include <KelFSBase/KelFSBase.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/FolderMessageBox.h>
#include <SightInfra/MultiMessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/VMSPermWidget.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>
#include <test/FrameStamp.h>

#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The store password only opens the test store. The camera password must be the same in the
// simulated device, in the store's device entries and in the direct engine calls, which is why
// they all take it from CamPassword.
const char* const StorePassword = "Picture-Cell-Phrase1";
const char* const CamPassword = "cam-secret-904";

CVMSApplication* app()
{
    return CVMSApplication::GetInstance();
}

// The stamp of a picture; false when it carries none.
bool StampOf(const QImage& picture, FrameStamp::Stamp* s)
{
    // The decoder is given a step of 3 bytes per pixel, so any picture format is first brought to
    // RGB888. Starting at constBits() + 1 reads the green byte of each pixel. bytesPerLine() is
    // passed because QImage pads its rows to a multiple of four bytes.
    const QImage img = picture.convertToFormat(QImage::Format_RGB888);
    return !img.isNull() && FrameStamp::Decode(img.constBits() + 1, img.width(), img.height(), img.bytesPerLine(), 3, s);
}

// Gives the stamped time in whole seconds, or -1 for a null packet, an unreadable picture or a
// missing stamp; -1 can never equal an expected time. The packet is only read, so the caller still
// has to release it.
qint64 StampSeconds(CPacket* packet)
{
    FrameStamp::Stamp s;
    if (!packet || !StampOf(QImage::fromData(packet->FrameGetData(), packet->FrameGetLength()), &s))
        return -1;
    return s.timeMs / 1000;
}

} // namespace

// All tests share one store and two simulated devices built in initTestCase. Controller tests run
// synchronously and check their signals right after the call, while cell tests start background
// tasks and must spin the event loop with the QTRY macros before they look at a result.
class TestPictureCell : public QObject
{
    Q_OBJECT

    std::unique_ptr<DornTestStore> m_store;
    QTemporaryDir m_dir;
    // m_cam is registered in the store and serves the controller and the cells. m_spare is reached
    // only by its URL, so it can be switched offline without disturbing the device the other tests
    // rely on.
    KelWorldDevice m_cam, m_spare;
    // Zero stands for a device that could not be created, and is also used as an id that matches
    // no device.
    unsigned m_devId = 0, m_offlineId = 0;
    qint64 m_base = 0; // the first picture of the recorded channel

    DORN_HANDLE h() const { return m_store->h; }

    // Takes its times in seconds since the epoch and converts them to milliseconds. Only the error
    // table passes a source other than 1. Stream 2 goes with the "stream=sub" that PlaybackUri
    // puts in the expected addresses.
    PlaybackRequest Request(unsigned devId, int chnIndex, qint64 from, qint64 to, int source = 1) const
    {
        PlaybackRequest r;
        r.deviceId = int(devId);
        r.channelIndex = chnIndex;
        r.stream = 2;
        r.source = source;
        r.start.SetTimeMS(from * 1000);
        r.end.SetTimeMS(to * 1000);
        return r;
    }
    // Channel 1 has pictures at base, +300, +600, +900; channel 2 records nothing. The result:
    // two pictures, an empty list, one picture.
    PlaybackRequests ThreeLists() const
    {
        // A picture that starts exactly at the end of a request is not part of it: base to base +
        // 600 gives the pictures at 0 and 300 but not the one at 600. The last request gives only
        // 900, because the recording ends at 1200.
        return {Request(m_devId, 1, m_base, m_base + 600), Request(m_devId, 2, m_base, m_base + 600),
                Request(m_devId, 1, m_base + 900, m_base + 1200)};
    }
    // Builds the exact address the simulator gives the picture that starts at t, so tests can
    // compare whole strings. It must change together with the simulator's own format.
    QString PlaybackUri(qint64 t) const
    {
        // The device names its pictures and numbers them within their day (one every 5 minutes).
        const QDateTime at = QDateTime::fromSecsSinceEpoch(t);
        // Each arg() fills the lowest marker left, so the calls must stay in the order of the
        // numbers. The index counts five-minute slots from local midnight, starting at 1: a
        // picture at 01:05 is 3900000 / 300000 + 1 = 14.
        return QStringLiteral("rtsp://127.0.0.1:%1/ch1/playback?start=%2&end=%3&stream=sub&filename=ch1_%4.jpg&idx=%5")
            .arg(m_cam.rtspPort)
            .arg(t)
            .arg(t + 1)
            .arg(at.toString(QStringLiteral("yyyyMMddHHmmss")))
            .arg(at.time().msecsSinceStartOfDay() / 300000 + 1);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The signal spies record packet pointers as QVariant values, which needs the type to be
        // registered before the first spy is used.
        qRegisterMetaType<CPacket*>("CPacket*");
        INFRA::VMSPermWidget::SetCurrentRights({}, 1);
        // Downloads are written below this folder, in "Download", so the tests leave nothing
        // behind once the temporary directory is removed.
        DornConfiguration::GetDornConfig()->GetFileOption().picturePath = m_dir.filePath(QStringLiteral("pictures"));
        m_store.reset(new DornTestStore(StorePassword));
        QVERIFY(m_store->ok());
        // No test hands a store handle to a controller or a cell; the handle is set on the
        // application once, before any of them is created.
        app()->SetServerHandle(h());
        DornTest::SetDeviceRecheckInterval(200);

        DeviceWorldTest::Clear();
        // Rounds the time one day ago down to a full hour. For a clock of 1000000000 this gives
        // 999913600 / 3600 * 3600 = 999910800. The whole recording then lies in the past, and its
        // pictures fall on the five-minute slots that PlaybackUri counts.
        m_base = (QDateTime::currentSecsSinceEpoch() - 86400) / 3600 * 3600;
        m_cam.name = QStringLiteral("Depot camera");
        m_cam.port = DeviceWorldTest::FreePort();
        m_cam.rtspPort = DeviceWorldTest::FreePort();
        m_cam.password = QString::fromLatin1(CamPassword);
        m_cam.mainWidth = 480;
        m_cam.mainHeight = 272;
        // The sub stream differs in size from the main stream, and the cell test cuts exactly 640
        // by 360 pixels out of the cell to read the stamp.
        m_cam.subWidth = 640;
        m_cam.subHeight = 360;
        m_cam.fps = 10;
        KelWorldChannel recorded(QStringLiteral("Dock"));
        // Twenty minutes of recording give four pictures, at 0, 300, 600 and 900 seconds from the
        // base.
        recorded.recordings = {KelWorldSpan{m_base, m_base + 1200, KelWorldRecordType::Motion}};
        KelWorldChannel empty(QStringLiteral("Shed"));
        empty.recordDays = 0;
        // The order sets the channel numbers used in the requests: "Dock" is channel 1 and "Shed"
        // is channel 2.
        m_cam.channels = {recorded, empty};
        QCOMPARE(DeviceWorldTest::AddDevice(m_cam), 0);
        // The copy brings the password, the channels and the recording along, so both devices hold
        // the same pictures. Name and ports have to be changed before it is added.
        m_spare = m_cam;
        m_spare.httpPort = m_spare.rtspPort = 0; // ports of its own, chosen when it is added
        m_spare.name = QStringLiteral("Spare camera");
        m_spare.port = DeviceWorldTest::FreePort();
        m_spare.rtspPort = DeviceWorldTest::FreePort();
        QCOMPARE(DeviceWorldTest::AddDevice(m_spare), 0);

        // Creates a device entry in the store and returns its id, or 0 when the store refuses it.
        // The id is read only after DornCreateData has succeeded.
        auto addDevice = [this](const QString& name, int port) {
            auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
            dev->SetName(name);
            dev->SetAddress(QStringLiteral("127.0.0.1"));
            dev->SetIPPort(port);
            dev->SetUser(QStringLiteral("admin"));
            dev->SetPwd(QString::fromLatin1(CamPassword));
            dev->SetProtocal(QStringLiteral("vesk"));
            dev->SetEnabled(true);
            dev->SetAddressMode(1);
            return DornCreateData(h(), VMSCategory::Device, dev.Get()) == 0 ? dev->GetID() : 0u;
        };
        m_devId = addDevice(m_cam.name, m_cam.port);
        QVERIFY(m_devId != 0);
        // Requests name channels by number, so set-up waits until the camera has reached the
        // expected state and then until both its channels are listed. Without this the first
        // searches would race the connection.
        QVERIFY(DornTest::WaitDeviceState(h(), m_devId, 28, 0, 20000));
        auto channels = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        QTRY_VERIFY_WITH_TIMEOUT(DornGetVideoChnList(h(), m_devId, channels.Get()) >= 2, 10000);
        // A device nobody answers for: never online.
        m_offlineId = addDevice(QStringLiteral("Gone camera"), DeviceWorldTest::FreePort());
        QVERIFY(m_offlineId != 0);
    }

    void cleanupTestCase()
    {
        // The store is still null when set-up failed before creating it. Otherwise the order
        // matters: let the engine finish, take the handle away from the application, then destroy
        // the store the handle belongs to.
        if (m_store) {
            DornTest::WaitIdle(h(), 5000);
            app()->SetServerHandle(nullptr);
            m_store.reset();
        }
        DeviceWorldTest::Clear();
    }

    // The engine's picture search lists one picture per five minutes of the recording; a fetch
    // gives a JPEG with the stamp of the picture's time; an offline device fails both.
    void engineSearchesAndFetchesPictures()
    {
        IKelFSSearchParam param(1);
        param.SetMediaType(2);
        param.SetRecordType(0xFFFF);
        param.AddChannel(1, 1);
        param.SetStreamType(1);
        CKelTime from, to;
        // The window runs from 100 seconds before the first picture to 100 seconds after the
        // third, so it holds those at 0, 300 and 600 and leaves out the one at 900.
        from.SetTimeMS((m_base - 100) * 1000);
        to.SetTimeMS((m_base + 700) * 1000);
        param.SetTimeS(from);
        param.SetTimeE(to);
        const QByteArray url = QStringLiteral("vesk://127.0.0.1:%1/").arg(m_spare.port).toUtf8();
        CKelFileDescList list(true);
        QCOMPARE(KelMediaSearch(url.constData(), &param, &list, 0, "admin", CamPassword), 0);
        QCOMPARE(list.GetCount(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(list.GetAt(i)->GetTimeS().GetTime(), m_base + 300 * i);

        PictureDownloadRequest fetch;
        // The request only points into the search result, so the list has to live as long as the
        // fetch uses it. Entry 1 is the picture at base + 300.
        fetch.desc = list.GetAt(1);
        CPacket* frame = nullptr;
        QCOMPARE(fetch.Run(&frame), 0);
        QVERIFY(frame);
        // A JPEG starts with the bytes FF D8, followed by the FF of its next marker.
        QVERIFY(QByteArray(reinterpret_cast<const char*>(frame->FrameGetData()), 3) == QByteArray("\xFF\xD8\xFF"));
        QCOMPARE(StampSeconds(frame), m_base + 300);
        // The fetched packet belongs to the caller and has to be released once.
        frame->Release();

        QVERIFY(DeviceWorldTest::SetOnline(QStringLiteral("127.0.0.1"), m_spare.port, false));
        CKelFileDescList none(true);
        QVERIFY(KelMediaSearch(url.constData(), &param, &none, 0, "admin", CamPassword) != 0);
        QCOMPARE(none.GetCount(), 0);
        // Cleared so that the packet released above cannot be taken for the result of the second
        // fetch.
        frame = nullptr;
        fetch.timeoutMs = 3000;
        fetch.Run(&frame);
        QVERIFY(!frame);
        QVERIFY(DeviceWorldTest::SetOnline(QStringLiteral("127.0.0.1"), m_spare.port, true));
    }

    // Searches of every request: failures reported per request with their codes, the other
    // requests searched all the same.
    void searchReportsPerRequest_data()
    {
        // The number is a position in the ids array of the test, not a device id, because the real
        // ids are known only after set-up.
        QTest::addColumn<int>("device"); // 0 the camera, 1 the offline one, 2 none
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("code");
        QTest::newRow("offline device") << 1 << 1 << 1 << 1002;
        QTest::newRow("no device") << 2 << 1 << 1 << 1001;
        // The camera has channels 1 and 2 only, so the device is found and the failure comes from
        // the channel.
        QTest::newRow("no such channel") << 0 << 9 << 1 << 2001;
        QTest::newRow("recording server") << 0 << 1 << 2 << -10;
        QTest::newRow("nothing recorded") << 0 << 2 << 1 << -11;
    }
    void searchReportsPerRequest()
    {
        QFETCH(int, device);
        QFETCH(int, channel);
        QFETCH(int, source);
        QFETCH(int, code);
        const unsigned ids[] = {m_devId, m_offlineId, 0};
        PictureActionCtrl ctrl;
        QSignalSpy errors(&ctrl, &PictureActionCtrl::sigErrorReported);
        // The failing request comes first and a good one follows, so the test shows that a failure
        // does not end the search of the rest.
        const PlaybackRequests requests{Request(ids[device], channel, m_base, m_base + 600, source),
                                        Request(m_devId, 1, m_base, m_base + 600)};
        // The call returns 0 although one request failed; the failure is told only through
        // sigErrorReported.
        QCOMPARE(ctrl.OpenPictures(requests), 0);
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first().at(0).toInt(), code);
        QVector<PictureListEntry> lists;
        ctrl.GetFileLists(lists);
        // The index is the position of the request, not of the entry in the result. A failed
        // request may have no entry, so the good one can be the only entry and still carry index
        // 1.
        QCOMPARE(lists.last().index, 1);
        QCOMPARE(lists.last().list->GetCount(), 2);
        QCOMPARE(lists.last().name, QStringLiteral("Dock"));
        // An entry for the failed request is allowed, but it must be empty.
        if (lists.size() == 2)
            QCOMPARE(lists.first().list->GetCount(), 0);
    }

    // Stepping over the whole result skips empty lists and stops at both ends; the address of a
    // chosen picture, a list index out of range and a reset give their codes.
    void stepping_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<int>>("results");
        QTest::addColumn<QList<qint64>>("shown"); // offset from the base of the picture on show, -1 none
        // The lists hold 0 and 300, nothing, and 900. The third step therefore passes over the
        // empty list to 900, and the fourth finds no further picture and gives -11.
        QTest::newRow("forward") << QStringList{"first", "next", "next", "next"} << QList<int>{0, 0, 0, -11}
                                 << QList<qint64>{0, 300, 900, -1};
        // "url2" picks the picture at base + 900 in list 2; stepping back then crosses the empty
        // list to 300 and 0.
        QTest::newRow("backward") << QStringList{"url2", "prev", "prev", "prev"} << QList<int>{0, 0, 0, -11}
                                  << QList<qint64>{900, 300, 0, -1};
        // With three lists the valid indexes are 0 to 2, so 3 is the smallest one out of range and
        // gives -4.
        QTest::newRow("index equal to the list count") << QStringList{"url3"} << QList<int>{-4} << QList<qint64>{-1};
        // List 1 exists but is empty, so the index is accepted and the address is not found, which
        // gives -11 instead of -4.
        QTest::newRow("no picture with that address") << QStringList{"url1"} << QList<int>{-11} << QList<qint64>{-1};
        QTest::newRow("after a reset") << QStringList{"first", "reset", "first", "next", "prev"}
                                       << QList<int>{0, 0, -11, -11, -11} << QList<qint64>{0, -1, -1, -1, -1};
    }
    void stepping()
    {
        QFETCH(QStringList, steps);
        QFETCH(QList<int>, results);
        QFETCH(QList<qint64>, shown);
        PictureActionCtrl ctrl;
        ctrl.OpenPictures(ThreeLists());
        QSignalSpy packets(&ctrl, &PictureActionCtrl::sigPacketAlready);
        QSignalSpy descs(&ctrl, &PictureActionCtrl::sigPlayFileDesc);
        for (int i = 0; i < steps.size(); ++i) {
            const QString& step = steps.at(i);
            // Both spies are emptied before each step so that the counts below belong to that step
            // alone.
            packets.clear();
            descs.clear();
            int rc = 0;
            // Steps are plain words; for "url" the digits after it are the list index, and the
            // address asked for is always the one at base + 900.
            if (step == QLatin1String("first"))
                rc = ctrl.PlayFirst();
            else if (step == QLatin1String("next"))
                rc = ctrl.PlayNext();
            else if (step == QLatin1String("prev"))
                rc = ctrl.PlayPrev();
            else if (step == QLatin1String("reset"))
                ctrl.Reset();
            else if (step.startsWith(QLatin1String("url")))
                rc = ctrl.PlayFileByUrl(step.mid(3).toInt(), PlaybackUri(m_base + 900));
            QCOMPARE(rc, results.at(i));
            // A step without a picture may still send a packet signal, but only with a nonzero
            // code, and it must not announce an address.
            if (shown.at(i) < 0) {
                QCOMPARE(descs.size(), 0);
                QVERIFY(packets.isEmpty() || packets.first().at(0).toInt() != 0);
                continue;
            }
            QCOMPARE(packets.size(), 1);
            // The signal hands over the packet as its second argument, and whoever receives it
            // must release it.
            auto* frame = packets.first().at(1).value<CPacket*>();
            QCOMPARE(StampSeconds(frame), m_base + shown.at(i));
            frame->Release();
            QCOMPARE(descs.size(), 1);
            QCOMPARE(descs.first().at(1).toString(), PlaybackUri(m_base + shown.at(i)));
        }
    }

    // A fetch that brings no picture is a failure with a code and no address to show.
    void fetchWithoutPictureFails()
    {
        PictureActionCtrl ctrl;
        ctrl.OpenPictures({Request(m_devId, 1, m_base, m_base + 600)});
        QSignalSpy packets(&ctrl, &PictureActionCtrl::sigPacketAlready);
        QSignalSpy descs(&ctrl, &PictureActionCtrl::sigPlayFileDesc);
        CKelFileDesc nothing;
        // Two hours before the recording starts: the address is well formed, but no picture lies
        // behind it.
        nothing.SetUri(CKelString(PlaybackUri(m_base - 7200).toUtf8().constData())); // not recorded
        QVERIFY(ctrl.PlayFile(0, &nothing) != 0);
        QCOMPARE(packets.size(), 1);
        QVERIFY(packets.first().at(0).toInt() != 0);
        // On failure the signal carries a null packet, so a receiver must check it before use and
        // has nothing to release.
        QVERIFY(!packets.first().at(1).value<CPacket*>());
        QCOMPARE(descs.size(), 0);
        // With one request, index 1 is already out of range and is refused before any fetch, so
        // the spy still holds only the earlier signal.
        QCOMPARE(ctrl.PlayFile(1, &nothing), -4); // no such request: nothing reported
        QCOMPARE(packets.size(), 1);
    }

    // The cell through its panel: an offline device's box and 3002 true, the first picture shown
    // with the stamp of its time, a second step refused while one runs, 3007 after the last.
    void cellShowsAndStepsPictures()
    {
        // The notice box is shared by the whole process, so what earlier tests left in it is
        // dropped first.
        INFRA::MultiMessageBox::Instance()->ResetLast();
        PictureCellPanel panel;
        panel.resize(644, 364);
        panel.SetLayout(*GetCellLayoutById(1), 1, 1);
        panel.show();
        // The panel's picture calls name no cell, so the cell under test is selected before they
        // are used.
        panel.SelectCell(0);
        auto* cell = dynamic_cast<PictureCell*>(panel.GetCellByIndex(0));
        QVERIFY(cell);
        cell->resize(644, 364); // an inner area of the sub stream's size
        QSignalSpy working(&panel, &PictureCellPanel::sigCellWorking);
        QSignalSpy shown(&panel, &PictureCellPanel::sigPlayFileDesc);
        QSignalSpy ended(&panel, &PictureCellPanel::sigPlayFileFail);

        QVector<PictureListEntry> files;
        QCOMPARE(cell->GetPictureFiles(files), -1);
        panel.PlayNextPicture(); // before any search: ignored
        QVERIFY(!cell->GetState(CellStateBusy));

        PlaybackRequests requests = ThreeLists();
        // The offline device becomes request 3. The three good lists keep the indexes 0 to 2,
        // which the address signals below report.
        requests.append(Request(m_offlineId, 1, m_base, m_base + 600));
        panel.OpenPictures(requests);
        QTRY_COMPARE_WITH_TIMEOUT(working.size(), 1, 30000);
        QCOMPARE(working.first().at(0).toBool(), true);
        QTRY_VERIFY_WITH_TIMEOUT(INFRA::MultiMessageBox::Instance()->NoticeCount() > 0, 10000);
        QVERIFY(INFRA::MultiMessageBox::Instance()->LastNotice().text.contains(QStringLiteral("K10536_DeviceOffline")));
        QCOMPARE(INFRA::MultiMessageBox::Instance()->LastNotice().type, 1);
        QCOMPARE(panel.GetPictureFiles(files), 0);
        QCOMPARE(files.size(), 3); // the offline device's channels are not known

        panel.PlayFirstPicture();
        // The cell is busy as soon as the call returns, before the event loop runs; this is what
        // lets it refuse a second step.
        QVERIFY(cell->GetState(CellStateBusy));
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, 30000);
        // The address can be announced before the step has fully ended, so the end of the busy
        // state is awaited separately. A step started too early would be refused.
        QTRY_VERIFY_WITH_TIMEOUT(!cell->GetState(CellStateBusy), 10000);
        QCOMPARE(shown.first(), QVariantList({0, PlaybackUri(m_base)}));
        FrameStamp::Stamp stamp;
        QVERIFY(StampOf(cell->grab().toImage().copy(1, 1, 640, 360), &stamp));
        QCOMPARE(stamp.timeMs / 1000, m_base);
        // Both simulated devices hold the same recording, so only the port in the stamp tells that
        // the picture came from the right one.
        QCOMPARE(stamp.devicePort, m_cam.port);
        QCOMPARE(stamp.channel, 1);

        // The second press while the first step runs is refused and leaves nothing behind.
        panel.PlayNextPicture();
        panel.PlayNextPicture();
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 2, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!cell->GetState(CellStateBusy), 10000);
        QVERIFY(!AsyncTaskManager::Instance()->Contains(cell->TaskName("OnPlayNextPic")));
        // Had the second press been carried out, the picture at 900 would be on show and a third
        // address would have been sent.
        QCOMPARE(shown.last(), QVariantList({0, PlaybackUri(m_base + 300)}));
        QCOMPARE(cell->Controller()->CurrentUri(), PlaybackUri(m_base + 300));

        panel.PlayNextPicture();
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 3, 30000);
        // The list index goes from 0 to 2, because list 1 is empty and is passed over.
        QCOMPARE(shown.last(), QVariantList({2, PlaybackUri(m_base + 900)}));
        QTRY_VERIFY_WITH_TIMEOUT(!cell->GetState(CellStateBusy), 10000);
        QCOMPARE(ended.size(), 0);
        panel.PlayNextPicture();
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 30000);
        QVERIFY(!cell->GetState(CellStateBusy));
        QVERIFY(!cell->Picture().isNull()); // the last picture stays
        QVERIFY(StampOf(cell->grab().toImage().copy(1, 1, 640, 360), &stamp));
        QCOMPARE(stamp.timeMs / 1000, m_base + 900);

        // A stop empties the cell.
        cell->Stop();
        QVERIFY(!cell->GetState(CellStateWorking));
        QVERIFY(cell->Picture().isNull());
        QCOMPARE(cell->GetPictureFiles(files), -1);
    }

    // Two panels both have a cell 0: their tasks never refuse each other.
    void taskNamesNameTheCell()
    {
        PictureCell a, b;
        a.SetIndex(0);
        b.SetIndex(0);
        // Both cells have index 0, so the index alone cannot keep the names apart; each name needs
        // a further part that differs per cell. With equal names, one cell's running task could
        // block the other's.
        QVERIFY(a.TaskName("OnPlaybackPic") != b.TaskName("OnPlaybackPic"));
        QVERIFY(a.TaskName("OnPlaybackPic").startsWith(QStringLiteral("OnPlaybackPic#0")));
        int reportsA = 0, reportsB = 0;
        // The comparison adds 1 for command 3002 and 0 for any other, so each counter holds the
        // finished searches of its own cell.
        a.SetCommandFunc([&](unsigned c, QVariant) { reportsA += c == 3002; return QVariant(); });
        b.SetCommandFunc([&](unsigned c, QVariant) { reportsB += c == 3002; return QVariant(); });
        a.OpenPictures({Request(m_devId, 1, m_base, m_base + 600)});
        b.OpenPictures({Request(m_devId, 1, m_base, m_base + 600)});
        QTRY_VERIFY_WITH_TIMEOUT(reportsA == 1 && reportsB == 1, 30000);
    }

    // The chosen pictures are written as JPEGs to the picture folder; a list that fails is
    // reported and the end notice says the download failed.
    void downloadsChosenPictures()
    {
        PictureCell cell;
        int loaded = 0;
        cell.SetCommandFunc([&](unsigned c, QVariant) { loaded += c == 3002; return QVariant(); });
        cell.OpenPictures(ThreeLists());
        QTRY_COMPARE_WITH_TIMEOUT(loaded, 1, 30000);

        bool broken = false;
        // The picker stands in for the user's choice and is shared by all picture cells. It
        // captures local variables by reference, so it must be replaced before the test returns.
        PictureCell::SetPicturePicker([&](const QVector<PictureListEntry>& offered, QVector<PictureListEntry>* chosen) {
            for (const PictureListEntry& e : offered) {
                // The chosen entries get lists of their own, copied item by item, so the lists
                // held by the cell are not touched.
                auto* copy = new CKelFileDescList(true);
                for (int i = 0; i < e.list->GetCount(); ++i)
                    copy->AddCopy(*e.list->GetAt(i));
                // The flag is read on each call, so the same picker serves both downloads: the
                // second one adds to list 0 a picture that cannot be fetched.
                if (broken && e.index == 0) {
                    CKelFileDesc gone;
                    gone.SetUri(CKelString(PlaybackUri(m_base - 7200).toUtf8().constData()));
                    copy->AddCopy(gone);
                }
                chosen->append(PictureListEntry{e.index, copy, e.name});
            }
            return true;
        });
        INFRA::FolderMessageBox::ResetLast();
        // The count runs on across downloads, so the tests compare it with its value before the
        // start.
        const int shownBefore = INFRA::FolderMessageBox::ShownCount();
        cell.DownloadPictures();
        QTRY_COMPARE_WITH_TIMEOUT(INFRA::FolderMessageBox::ShownCount(), shownBefore + 1, 60000);
        const QString folder = m_dir.filePath(QStringLiteral("pictures/Download"));
        QCOMPARE(QDir::cleanPath(INFRA::FolderMessageBox::LastShown().folder), QDir::cleanPath(folder));
        const QStringList jpegs = QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files);
        QCOMPARE(jpegs.size(), 3);
        // File names are not checked; the stamps show that the three files are three different
        // pictures and the right ones.
        QSet<qint64> times;
        for (const QString& name : jpegs) {
            FrameStamp::Stamp s;
            QVERIFY(StampOf(QImage(QDir(folder).filePath(name)), &s));
            times.insert(s.timeMs / 1000);
        }
        QCOMPARE(times, QSet<qint64>({m_base, m_base + 300, m_base + 900}));

        broken = true;
        INFRA::NotifierManager::instance()->ResetLast();
        INFRA::MultiMessageBox::Instance()->ResetLast();
        cell.DownloadPictures();
        QTRY_VERIFY_WITH_TIMEOUT(INFRA::NotifierManager::instance()->LastNotice().text.contains(QStringLiteral("K3522_MsgDownloadFileErr")), 60000);
        QVERIFY(INFRA::MultiMessageBox::Instance()->LastNotice().text.contains(QStringLiteral("K10545_SearchPicFailed")));
        // The folder box belongs to a download that succeeded, so the failed one must not raise
        // the count.
        QCOMPARE(INFRA::FolderMessageBox::ShownCount(), shownBefore + 1);
        PictureCell::SetPicturePicker({});
    }

    // A stop while the search runs: the search's result never lands in the emptied cell.
    void stopDuringSearchKeepsNothing()
    {
        PictureCell cell;
        int loaded = 0;
        cell.SetCommandFunc([&](unsigned c, QVariant) { loaded += c == 3002; return QVariant(); });
        cell.OpenPictures(ThreeLists());
        // No events are processed between the two calls, so the stop comes before the search could
        // deliver anything to the cell.
        cell.Stop();
        QTRY_VERIFY_WITH_TIMEOUT(!AsyncTaskManager::Instance()->Contains(cell.TaskName("OnPlaybackPic")), 30000);
        // The task may have left a queued result behind when it ended. It is delivered here, so
        // that the checks below would notice it.
        QCoreApplication::processEvents();
        QCOMPARE(loaded, 0);
        QVERIFY(!cell.GetState(CellStateWorking));
        QVector<PictureListEntry> lists;
        cell.Controller()->GetFileLists(lists);
        QVERIFY(lists.isEmpty());
        QCOMPARE(cell.Controller()->PlayFirst(), -11);
    }

    // Closing a cell while its download runs stops the download instead of waiting for it: the
    // destructor returns, no partial file stays and no notice follows.
    void destroyDuringDownloadStopsIt()
    {
        // Enough fetches that the download should still be running when the cell is destroyed.
        // They are all copies of the same picture, since only the number matters.
        const int pictures = 40;
        auto cell = std::make_unique<PictureCell>();
        int loaded = 0;
        cell->SetCommandFunc([&](unsigned c, QVariant) { loaded += c == 3002; return QVariant(); });
        cell->OpenPictures({Request(m_devId, 1, m_base, m_base + 600)});
        QTRY_COMPARE_WITH_TIMEOUT(loaded, 1, 30000);
        PictureCell::SetPicturePicker([&](const QVector<PictureListEntry>& offered, QVector<PictureListEntry>* chosen) {
            auto* many = new CKelFileDescList(true);
            for (int i = 0; i < pictures; ++i)
                many->AddCopy(*offered.first().list->GetHead());
            chosen->append(PictureListEntry{0, many, offered.first().name});
            return true;
        });
        const QString folder = m_dir.filePath(QStringLiteral("pictures/Download"));
        // The folder may already hold files from the download test, so only the growth is judged.
        const int before = QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files).size();
        const int shown = INFRA::FolderMessageBox::ShownCount();
        INFRA::NotifierManager::instance()->ResetLast();
        cell->DownloadPictures();
        QVERIFY(AsyncTaskManager::Instance()->Contains(cell->TaskName("OnDownloadFile")));
        // The name has to be taken while the cell still exists, as it is needed after the
        // destruction.
        const QString task = cell->TaskName("OnDownloadFile");
        // The destructor must not return before the task is gone; the next check looks for it at
        // once, without waiting.
        cell.reset();
        QVERIFY(!AsyncTaskManager::Instance()->Contains(task));
        // Gives a late notice or folder box the chance to appear before the checks that expect
        // none.
        QCoreApplication::processEvents();
        QVERIFY(QDir(folder).entryList({QStringLiteral("*.part")}, QDir::Files).isEmpty());
        // Some pictures may have been finished before the stop, but fewer than 40 new files show
        // that the download was cut short.
        QVERIFY(QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files).size() - before < pictures);
        QCOMPARE(INFRA::FolderMessageBox::ShownCount(), shown);
        QVERIFY(INFRA::NotifierManager::instance()->LastNotice().text.isEmpty());
        PictureCell::SetPicturePicker({});
    }
};

int main(int argc, char** argv)
{
    // Qt picks its platform plugin when the application object is created, so this must come
    // first. The offscreen plugin needs no display, and widgets can still be grabbed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication application(argc, argv);
    TestPictureCell test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_picturecell.moc"
