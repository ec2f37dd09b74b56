// The smart detection page as it looks at 1280 x 720, against the in-process device simulator:
// a channel of a smart camera plays in the live view and its face, body and vehicle results
// arrive as cards; the details dialog's picture and video tabs; a fed tile panel and comparison
// panel, every text whole and every picture button drawn. The pictures go to DORN_SHOT_DIR (or the
// test's own temporary folder).

#include "../ShippedPictures.h"
#include "../TextsWhole.h"

#include "smart/FaceComparePanel.h"
#include "smart/PageSmartDetect.h"
#include "smart/SmartDetectTabWidget.h"
#include "smart/RealtimeResult.h"
#include "smart/RealtimeResultDetails.h"
#include "smart/RealtimeResultListPanel.h"
#include "smart/SmartInfo.h"
#include "smart/SmartPanel.h"
#include "smart/SmartPreviewWidget.h"
#include "smart/SmartThreads.h"

#include "cells/PreviewCellPanel.h"
#include "core/CVMSApplication.h"

#include <DeviceSimulator.h>
#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/DevTreeDragMsg.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/VMSPermWidget.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>

#include <QHBoxLayout>
#include <QListWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QScreen>
#include <QTabWidget>
#include <QtTest>

#include <cstring>
#include <memory>

class TestSmartShots : public QObject
{
    Q_OBJECT

    std::unique_ptr<DornTestStore> m_store;
    KelWorldDevice m_cam;
    unsigned m_devId = 0;
    QTemporaryDir m_own;
    QString m_dir;
    std::unique_ptr<ShippedLook> m_look;

    DORN_HANDLE h() const { return m_store->h; }

    // Saves what w shows and checks that its texts are whole and its picture buttons drawn.
    void Shot(QWidget* w, const QString& name)
    {
        QCoreApplication::processEvents();
        QTest::qWait(300);
        QImage img = w->grab().toImage();
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            img = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        QVERIFY(img.save(QDir(m_dir).filePath(name)));
        const QStringList cut = TextsWhole::CutTexts(w);
        QVERIFY2(cut.isEmpty(), qPrintable(name + QStringLiteral(": ") + cut.join(QLatin1String(" | "))));
        const QStringList blank = BlankButtons(w);
        QVERIFY2(blank.isEmpty(), qPrintable(name + QStringLiteral(": ") + blank.join(QLatin1String(", "))));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_own.isValid());
        m_dir = qEnvironmentVariableIsSet("DORN_SHOT_DIR") ? qEnvironmentVariable("DORN_SHOT_DIR") : m_own.path();
        QDir().mkpath(m_dir);
        m_look.reset(new ShippedLook);
        QVERIFY(m_look->loaded);
        m_store.reset(new DornTestStore("Smart-Shot-Phrase1"));
        QVERIFY(m_store->ok());
        CVMSApplication::GetInstance()->SetServerHandle(h());
        DornTest::SetDeviceRecheckInterval(200);
        INFRA::VMSPermWidget::SetCurrentRights({}, IVMSDataUSR::SuperUser);
        DornConfiguration::GetDornConfig()->GetFileOption().snapshotPath = m_own.filePath(QStringLiteral("snaps"));
        DeviceWorldTest::Clear();
        m_cam.name = QStringLiteral("Gate camera");
        m_cam.port = DeviceWorldTest::FreePort();
        m_cam.password = QStringLiteral("gate-secret-19");
        m_cam.mainWidth = 640;
        m_cam.mainHeight = 360;
        m_cam.subWidth = 320;
        m_cam.subHeight = 180;
        m_cam.fps = 10;
        KelWorldChannel c(QStringLiteral("Gate"));
        c.smartResults = {0, 2, 3};
        c.smartPeriod = 1;
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        c.recordings = {{now - 600, now + 3600, KelWorldRecordType::Schedule}};
        m_cam.channels << c;
        QCOMPARE(DeviceWorldTest::AddDevice(m_cam), 0);
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(m_cam.name);
        dev->SetAddress(QStringLiteral("127.0.0.1"));
        dev->SetIPPort(m_cam.port);
        dev->SetUser(QStringLiteral("admin"));
        dev->SetPwd(m_cam.password);
        dev->SetProtocal(QStringLiteral("vesk"));
        dev->SetEnabled(true);
        dev->SetAddressMode(1);
        QCOMPARE(DornCreateData(h(), VMSCategory::Device, dev.Get()), 0);
        m_devId = dev->GetID();
        QVERIFY(DornTest::WaitDeviceState(h(), m_devId, 28, 0, 20000));
        auto channels = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        QTRY_VERIFY_WITH_TIMEOUT(DornGetVideoChnList(h(), m_devId, channels.Get()) >= 1, 10000);
    }

    void cleanupTestCase()
    {
        if (m_store) {
            DornTest::WaitIdle(h(), 5000);
            CVMSApplication::GetInstance()->SetServerHandle(nullptr);
            m_store.reset();
        }
        DeviceWorldTest::Clear();
        m_look.reset();
    }

    // The placeholder pictures that empty tiles name are in the resource pack.
    void tilePlaceholders()
    {
        for (int type = 0; type < 4; ++type) {
            SmartView view(nullptr, type, 120);
            QStringList named;
            for (QWidget* w : view.findChildren<QWidget*>()) {
                const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("url\\((:[^)]+)\\)")).match(w->styleSheet());
                if (m.hasMatch())
                    named << m.captured(1);
            }
            QCOMPARE(named.size(), 1);
            QVERIFY2(!QPixmap(named.first()).isNull(), qPrintable(named.first()));
        }
        FaceCompareView row(nullptr, 125, 250);
        for (QLabel* l : row.findChildren<QLabel*>()) {
            const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("url\\((:[^)]+)\\)")).match(l->styleSheet());
            if (m.hasMatch())
                QVERIFY2(!QPixmap(m.captured(1)).isNull(), qPrintable(m.captured(1)));
        }
    }

    void pageWithCards()
    {
        SmartDetectTabWidget tab(114);
        tab.resize(1280, 720);
        tab.show();
        PageSmartDetect* page = tab.GetDetectPage();
        auto msg = KelRefPtr<DevTreeDragMsg>::Adopt(new DevTreeDragMsg(m_devId, 1));
        msg->SetSourceType(DevTreeDragMsg::SourceVideoChannel);
        QSignalSpy played(page->GetPreview(), &SmartPreviewWidget::sigCellPlayInfo);
        page->GetPreview()->OnAddChannelIndex(0, QString::fromStdString(msg->ToJsonString()));
        QCOMPARE(played.count(), 1);
        QCOMPARE(page->StreamCount(), 1);
        RealtimeResultListPanel* list = page->ResultList();
        QCOMPARE(list->CardCount(), 20);
        QTRY_VERIFY_WITH_TIMEOUT(list->ListWidget()->count() >= 4, 30000);
        QTest::qWait(1500);
        // Every card shows a picture, newest on top.
        for (int i = 0; i < list->ListWidget()->count(); ++i)
            QVERIFY(!list->Card(i)->ImageLabel()->pixmap(Qt::ReturnByValue).isNull());
        Shot(&tab, QStringLiteral("smart-page-114.png"));

        // Activating a channel while the selected cell plays stops that cell and opens nothing;
        // a second activation opens the channel in the now idle cell.
        PreviewCellPanel* cells = page->GetPreview()->GetCellPanel();
        cells->SelectCell(0);
        QTRY_VERIFY_WITH_TIMEOUT(cells->IsCellWorking(0), 20000);
        const QString text = QString::fromStdString(msg->ToJsonString());
        played.clear();
        page->GetPreview()->OnAddChannel(text);
        QCOMPARE(played.count(), 0);
        QVERIFY(!cells->IsCellWorking(0));
        cells->SelectCell(0);
        page->GetPreview()->OnAddChannel(text);
        QCOMPARE(played.count(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(cells->IsCellWorking(0), 20000);

        // The details of the newest result: the picture tab, then the video tab playing.
        RealtimeResultDetails* d = list->Details();
        ISmartInfo* copy = list->Card(0)->GetInfo()->Clone();
        d->resize(800, 450);
        d->SetResult(0, copy);
        copy->Release();
        d->show();
        d->move(240, 135);
        Shot(d, QStringLiteral("smart-details-picture.png"));
        d->Tabs()->setCurrentIndex(1);
        QTRY_VERIFY_WITH_TIMEOUT(d->GetPlayer() != nullptr, 30000);
        QTest::qWait(3000);
        Shot(d, QStringLiteral("smart-details-video.png"));
        d->OnStopVideo();
        d->hide();

        // A tile strip and column and a comparison column fed with these results.
        QWidget window;
        window.resize(1280, 720);
        auto* h = new QHBoxLayout(&window);
        auto* strip = new SmartPanel(&window);
        strip->SetOption(0, 250, 2, 0.875);
        strip->setFixedWidth(250);
        auto* vehicles = new SmartPanel(&window);
        vehicles->SetOption(0, 250, 3, 0.875);
        vehicles->setFixedWidth(250);
        auto* compare = new FaceComparePanel(&window);
        compare->setFixedWidth(250);
        h->addWidget(strip);
        h->addWidget(vehicles);
        h->addWidget(compare);
        h->addStretch(1);
        window.show();
        compare->SetPanelWidth(250);
        QTest::qWait(200);
        strip->Arrange();
        vehicles->Arrange();
        IShowBlend* blend = page->GetShowBlend();
        int bodies = 0, cars = 0, faces = 0;
        for (int i = 0; i < blend->SnapCount(); ++i) {
            ISmartInfo* r = blend->SnapAt(i);
            if (!r)
                continue;
            if (r->GetType() == 2)
                strip->SetItem(bodies++, r);
            else if (r->GetType() == 3)
                vehicles->SetItem(cars++, r);
            else if (auto* f = dynamic_cast<INimboSmartFace*>(r)) {
                unsigned char block[512] = {};
                std::memcpy(block + 60, "Visitor", 7);
                const uint32_t sim = 876 - 10 * faces;
                std::memcpy(block + 188, &sim, 4);
                std::memcpy(block + 256, "Allowlist", 9);
                auto* info = new IFaceCompareInfo(f->GetFacePicture(), f->GetScenePicture(), block);
                info->SetChannelText(f->GetChannelLabel());
                if (FaceCompareView* row = compare->GetRow(unsigned(faces)))
                    row->SetInfo(info);
                delete info;
                ++faces;
            }
        }
        QVERIFY(bodies > 0 && cars > 0 && faces > 0);
        Shot(&window, QStringLiteral("smart-tiles-compare.png"));
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication application(argc, argv);
    TestSmartShots test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_smartshots.moc"
