// Live cells over a recorder of the device protocol, from the channel addresses the client
// stored: a camera that refuses the recorder's password shows -120 in the cell until it plays
// again; a password changed on the device refuses the stored account, and neither password
// reaches a log; instant playback played to the end of its last period returns to live.

#include "InstantPlayBar.h"
#include "InstantPlayCtrlBar.h"
#include "PreviewActionCtrl.h"
#include "PreviewCell.h"
#include "PreviewCellPanel.h"
#include "core/CVMSApplication.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelCore.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/RenderView.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>
#include <test/FrameStamp.h>

#include <QElapsedTimer>
#include <QMutex>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const char* const StorePassword = "Media-Live-Phrase3";
const char* const DevicePassword = "gate-secret-640";
const char* const NewPassword = "gate-renewed-915";
const int SubWidth = 320, SubHeight = 180, MainWidth = 640, MainHeight = 360;

bool StampAt(PreviewCell* cell, FrameStamp::Stamp* s, int width, int height)
{
    INFRA::RenderView* view = cell->GetRenderView(0);
    if (!view || !view->isVisible())
        return false;
    const QImage img = cell->grab(view->geometry())
                           .toImage()
                           .scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                           .convertToFormat(QImage::Format_RGB888);
    return FrameStamp::Decode(img.constBits() + 1, img.width(), img.height(), img.bytesPerLine(), 3, s);
}

// The stamp of the picture the cell shows, main or sub.
bool StampOf(PreviewCell* cell, FrameStamp::Stamp* s)
{
    return StampAt(cell, s, SubWidth, SubHeight) || StampAt(cell, s, MainWidth, MainHeight);
}

// Every message the program logs while a test runs.
QMutex g_logMutex;
QStringList g_log;
QtMessageHandler g_previous = nullptr;
void KeepLog(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    {
        QMutexLocker l(&g_logMutex);
        g_log << text;
    }
    if (g_previous)
        g_previous(type, context, text);
}

} // namespace

class TestMediaLiveCell : public QObject
{
    Q_OBJECT

    std::unique_ptr<DornTestStore> m_store;
    QTemporaryDir m_dir;
    KelWorldDevice m_nvr;
    unsigned m_devId = 0;
    QHash<int, unsigned> m_chn;
    QElapsedTimer m_recording; // since the booth records

    PreviewCellInfo Cell(int index) const { return PreviewCellInfo(0, m_devId, m_chn.value(index), index, 2, 2, 0, 1, 0); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        DornConfiguration::GetDornConfig()->GetFileOption().picturePath = m_dir.filePath(QStringLiteral("pictures"));
        DornConfiguration::GetDornConfig()->GetFileOption().recordPath = m_dir.filePath(QStringLiteral("records"));
        m_store.reset(new DornTestStore(StorePassword));
        QVERIFY(m_store->ok());
        CVMSApplication::GetInstance()->SetServerHandle(m_store->h);
        DornTest::SetDeviceRecheckInterval(200);

        DeviceWorldTest::Clear();
        m_nvr.name = QStringLiteral("Gate recorder");
        m_nvr.port = DeviceWorldTest::FreePort();
        m_nvr.password = QString::fromLatin1(DevicePassword);
        m_nvr.type = 1;
        m_nvr.mainWidth = MainWidth;
        m_nvr.mainHeight = MainHeight;
        m_nvr.subWidth = SubWidth;
        m_nvr.subHeight = SubHeight;
        m_nvr.fps = 10;
        m_nvr.channels << KelWorldChannel(QStringLiteral("Gate")) << KelWorldChannel(QStringLiteral("Booth"));
        // The booth records from now on: instant playback finds its last seconds.
        m_nvr.channels[1].recording = true;
        QCOMPARE(DeviceWorldTest::AddDevice(m_nvr), 0);
        m_recording.start();

        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(m_nvr.name);
        dev->SetAddress(QStringLiteral("127.0.0.1"));
        dev->SetIPPort(m_nvr.port);
        dev->SetUser(QStringLiteral("admin"));
        dev->SetPwd(m_nvr.password);
        dev->SetProtocal(QStringLiteral("vesk"));
        dev->SetEnabled(true);
        dev->SetAddressMode(1);
        QCOMPARE(DornCreateData(m_store->h, VMSCategory::Device, dev.Get()), 0);
        m_devId = dev->GetID();
        QVERIFY(DornTest::WaitDeviceState(m_store->h, m_devId, 28, 0, 20000));
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        QTRY_VERIFY_WITH_TIMEOUT(DornGetVideoChnList(m_store->h, m_devId, list.Get()) >= 2, 10000);
        for (int i = 0; i < list->GetCount(); ++i)
            if (auto* chn = VMSDataCast<IVMSDataCHN>(list->GetDataByIndex(i)))
                m_chn.insert(chn->GetChnIndex(), chn->GetID());
        QCOMPARE(m_chn.size(), 2);
        g_previous = qInstallMessageHandler(KeepLog);
    }

    void cleanupTestCase()
    {
        qInstallMessageHandler(g_previous);
        if (m_store) {
            DornTest::WaitIdle(m_store->h, 5000);
            CVMSApplication::GetInstance()->SetServerHandle(nullptr);
            m_store.reset();
        }
        DeviceWorldTest::Clear();
        QMutexLocker l(&g_logMutex);
        for (const QString& line : g_log) {
            QVERIFY2(!line.contains(QLatin1String(DevicePassword)), qPrintable(line));
            QVERIFY2(!line.contains(QLatin1String(NewPassword)), qPrintable(line));
        }
    }

    // The stored address is of the device protocol: the open logs in and learns the camera's
    // state. -120 shows in the cell while the camera refuses, and the picture comes once it
    // takes the password again.
    void cameraPasswordReachesTheCell()
    {
        auto chn = KelRefPtr<IVMSDataCHN>::Adopt(static_cast<IVMSDataCHN*>(DornGetVMSObject(m_store->h, 1281, m_chn.value(1))));
        QVERIFY(chn);
        QVERIFY2(chn->GetStreamURL(1).startsWith(QLatin1String("vesk://")), qPrintable(chn->GetStreamURL(1)));
        QVERIFY(!chn->GetStreamURL(1).contains(QLatin1String(DevicePassword)));

        QVERIFY(DeviceWorldTest::SetCameraPasswordWrong(QStringLiteral("127.0.0.1"), m_nvr.port, 1, true));
        PreviewCellPanel panel;
        panel.resize(640, 360);
        panel.SetGridLayout(1, 1, 1, 1);
        panel.show();
        panel.OpenChannels(0, PreviewCellInfos{Cell(1)});
        PreviewCell* cell = panel.LiveCell(0);
        QTRY_COMPARE_WITH_TIMEOUT(cell->Status().GetStream().detailCode, -120, 20000);
        QCOMPARE(cell->Status().GetStream().errorCode, -120);
        FrameStamp::Stamp s;
        QVERIFY(!StampOf(cell, &s));

        QVERIFY(DeviceWorldTest::SetCameraPasswordWrong(QStringLiteral("127.0.0.1"), m_nvr.port, 1, false));
        QTRY_VERIFY_WITH_TIMEOUT(StampOf(cell, &s) && s.channel == 1 && s.sub && !s.recorded, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(cell->Status().GetStream().detailCode, 0, 10000);
        QCOMPARE(cell->Status().GetStream().errorCode, 0);
    }

    // Played to the end of its last period, instant playback gives the cell back to live.
    void instantPlaybackEndsAtTheLastPeriod()
    {
        PreviewCellPanel panel;
        panel.resize(640, 360);
        panel.SetGridLayout(1, 1, 1, 1);
        panel.show();
        panel.OpenChannels(0, PreviewCellInfos{Cell(2)});
        PreviewCell* cell = panel.LiveCell(0);
        QTRY_VERIFY_WITH_TIMEOUT(cell->Ctrl()->LiveState().liveOpen > 0, 20000);
        FrameStamp::Stamp s;
        QTRY_VERIFY_WITH_TIMEOUT(StampOf(cell, &s) && !s.recorded && s.channel == 2, 30000);
        // Some seconds recorded since the world began.
        QTRY_VERIFY_WITH_TIMEOUT(m_recording.elapsed() >= 8000, 20000);
        QCOMPARE(cell->StartInstantPlayback(1), 0);
        QTRY_VERIFY_WITH_TIMEOUT(cell->InstantBar(), 20000);
        QPointer<InstantPlayCtrlBar> strip = cell->InstantBar();
        InstantPlayBar* bar = strip->GetBar();
        const int end = bar->GetEnd();
        QVERIFY2(end >= 3, qPrintable(QString::number(end)));
        QTRY_VERIFY_WITH_TIMEOUT(StampOf(cell, &s) && s.recorded && s.channel == 2, 30000);
        // Near the end: two seconds before it.
        strip->Seek(end - 2);
        QTRY_VERIFY_WITH_TIMEOUT(!strip, 30000);
        QCOMPARE(cell->Ctrl()->LiveState().instantType, 0);
        QTRY_VERIFY_WITH_TIMEOUT(StampOf(cell, &s) && !s.recorded && s.channel == 2, 30000);
    }

    // The device's password changed on the device: the client still holds the old one, and a
    // cell opening the stored address is refused (a password state, no picture). The device
    // link may find the password wrong before the cell opens: the device then reads offline
    // for that reason and the cell does not open at all.
    void changedDevicePasswordReachesTheCell()
    {
        QVERIFY(DeviceWorldTest::SetPassword(QStringLiteral("127.0.0.1"), m_nvr.port, QString::fromLatin1(NewPassword)));
        PreviewCellPanel panel;
        panel.resize(640, 360);
        panel.SetGridLayout(1, 1, 1, 1);
        panel.show();
        panel.OpenChannels(0, PreviewCellInfos{Cell(1)});
        PreviewCell* cell = panel.LiveCell(0);
        // The refusal comes after the open's login on a loaded machine: it may take a while.
        const auto refused = [&] {
            const int code = cell->Status().GetStream().errorCode;
            if (cell->Status().pwdChanged || code == -29)
                return true;
            return code == 1002 && DornTest::WaitDeviceState(m_store->h, m_devId, 29, -29, 1);
        };
        QTRY_VERIFY_WITH_TIMEOUT(refused(), 60000);
        FrameStamp::Stamp s;
        QVERIFY(!StampOf(cell, &s));
        QCOMPARE(DeviceWorldTest::StreamSessions(QStringLiteral("127.0.0.1"), m_nvr.port, 1, 1), 0);
    }
};

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication application(argc, argv);
    TestMediaLiveCell test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_media_livecell.moc"
