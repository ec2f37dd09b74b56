// The licence-plate page at 1280 x 720 against the in-process device simulator: the alarm and
// pass records of a recorder as cards with their pictures, as a table, a record's details, and
// the real-time tab with the simulator's plate results. Every text on screen is shown whole.
// The pictures go to DORN_SHOT_DIR (or the temporary folder).
#include "core/CVMSApplication.h"
#include "smart/PageAnpr.h"
#include "smart/anpr/LprDetailDialog.h"
#include "smart/anpr/LprPassRecdPanel.h"
#include "smart/anpr/LprTreeViews.h"
#include "smart/anpr/LprView.h"
#include "smart/anpr/PageLprAlarmRecord.h"
#include "smart/anpr/PageLprPassRecord.h"
#include "smart/anpr/PageLprRealtime.h"
#include "smart/SmartThreads.h"

#include "DevSimPlateSmart.h"

#include "../ShippedStyleSheet.h"
#include "AnprShots.h"

#include <DornClient/DornClient.h>
#include <KelBase/CKelMsg.h>
#include <KelBase/CKelUrl.h>
#include <KelBase/KelRefPtr.h>
#include <KelFSBase/IKelSmartFrame.h>
#include <KelFSBase/KelSmartFrameCodec.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/VMSPermWidget.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>

#include <QAbstractButton>
#include <QTextDocument>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QToolButton>
#include <QTranslator>
#include <QResource>
#include <QtTest>

#include <memory>

namespace {

// Opens the licence-plate page at a fixed size, works it mostly through its own buttons, and saves
// a picture of each state worth seeing. Each test builds its own PageAnpr, while the store, the
// shipped style and one simulated recorder come from initTestCase() and are shared. The two record
// tests choose the recorder, tick its plate channels, search and wait until the page is no longer
// busy; the real-time test hands frames to the page directly. After each picture CutTexts() must
// find nothing cut off.
QJsonObject Library(int id, const char* name, const QStringList& plates)
{
    return QJsonObject{{"id", id}, {"name", name}, {"plates", QJsonArray::fromStringList(plates)}};
}

using AnprShots::CutTexts;

} // namespace

// The tests reach most widgets by object name. findChild() gives null for a name the page does not
// have, so a widget renamed in the page must be renamed here too.
class TestAnprShots : public QObject
{
    Q_OBJECT

    std::unique_ptr<DornTestStore> m_store;
    KelWorldDevice m_nvr;
    unsigned m_nvrId = 0;
    QString m_dir;
    std::unique_ptr<ShippedLook> m_look;

    DORN_HANDLE h() const { return m_store->h; }

    // A failed save marks the test as failed, but QVERIFY returns only from this helper, so the
    // calling test carries on.
    void Shot(QWidget* w, const QString& name) { QVERIFY(AnprShots::Save(w, m_dir, name)); }

private slots:
    void initTestCase()
    {
        // Loaded before any page is built and kept for the whole run, since whether a text fits
        // depends on the style in use.
        m_look = std::make_unique<ShippedLook>();
        QVERIFY(m_look->loaded);
        m_dir = AnprShots::Folder();
        m_store.reset(new DornTestStore("Plate-Shot-Phrase1"));
        QVERIFY(m_store->ok());
        // The tests pass no handle to PageAnpr; the application object holds it, so it has to be
        // set before the first page is made.
        CVMSApplication::GetInstance()->SetServerHandle(h());
        INFRA::VMSPermWidget::SetCurrentRights({}, IVMSDataUSR::SuperUser);
        DeviceWorldTest::Clear();
        m_nvr.name = QStringLiteral("NVR-Lobby");
        m_nvr.password = QStringLiteral("lobby-secret-19");
        m_nvr.type = 1;
        m_nvr.mainWidth = 640;
        m_nvr.mainHeight = 360;
        m_nvr.subWidth = 320;
        m_nvr.subHeight = 180;
        // Numbered from 1 in this order: Lobby 1, Entrance 2, Stairs 3, Parking 4. The plates
        // below come from 2 and 4, which are rows 1 and 3 in the channel tree.
        m_nvr.channels = {KelWorldChannel(QStringLiteral("Lobby")), KelWorldChannel(QStringLiteral("Entrance")),
                          KelWorldChannel(QStringLiteral("Stairs")), KelWorldChannel(QStringLiteral("Parking"))};
        m_nvr.abilities = {17, 22};
        m_nvr.plates = QJsonObject{{"channels", QJsonArray{2, 4}},
                                   {"libraries", QJsonArray{Library(1, "Residents", {"K9257A", "B4711X", "M1234Q", "H5520K"}),
                                                            Library(2, "Suppliers", {"S7001T", "W4410D"})}}};
        QCOMPARE(DeviceWorldTest::AddDevice(m_nvr), 0);
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(m_nvr.name);
        dev->SetAddress(QStringLiteral("127.0.0.1"));
        dev->SetIPPort(m_nvr.port);
        dev->SetUser(QStringLiteral("admin"));
        dev->SetPwd(m_nvr.password);
        dev->SetProtocal(QStringLiteral("vesk"));
        dev->SetEnabled(true);
        dev->SetAddressMode(1);
        QCOMPARE(DornCreateData(h(), VMSCategory::Device, dev.Get()), 0);
        m_nvrId = dev->GetID();
        // The pages are opened only once the recorder is connected; a search sent earlier could
        // come back without records.
        QVERIFY(DornTest::WaitDeviceState(h(), m_nvrId, 28, 0, 20000));
    }

    void cleanupTestCase()
    {
        // Qt Test calls this even when initTestCase() failed, possibly before there was a store.
        // Otherwise the order matters: let the work end, take the handle away from the
        // application, and only then close the store behind it.
        if (m_store) {
            DornTest::WaitIdle(h(), 5000);
            CVMSApplication::GetInstance()->SetServerHandle(nullptr);
            m_store.reset();
        }
        DeviceWorldTest::Clear();
    }

    void alarmRecordsAndDetails()
    {
        PageAnpr anpr(113);
        anpr.resize(1280, 720);
        anpr.show();
        QVERIFY(QTest::qWaitForWindowExposed(&anpr));
        // 2 brings up the alarm records; passRecords() uses 1 for its own page.
        anpr.OnMoreClicked(2);
        PageLprAlarmRecord* page = anpr.AlarmRecords();
        page->LoadDevices();
        auto* combo = page->findChild<QComboBox*>(QStringLiteral("comboBox"));
        combo->setCurrentIndex(combo->findText(m_nvr.name));
        QStandardItem* top = page->findChild<LprDevModelView*>(QStringLiteral("treeView"))->Model()->item(0);
        // Rows 1 and 3 are Entrance and Parking, the two channels with plates.
        top->child(1)->setCheckState(Qt::Checked);
        top->child(3)->setCheckState(Qt::Checked);
        page->findChild<QPushButton*>(QStringLiteral("btnLast7d"))->click();
        page->findChild<QPushButton*>(QStringLiteral("btnSearch"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(!page->Busy(), 30000);
        // More records than the ten cards of a page, so the first page is full.
        QVERIFY(page->Results()->GetCount() > 10);
        // Waited for a second time because the pictures of the page are a query of their own after
        // the search, which can make the page busy again.
        QTRY_VERIFY_WITH_TIMEOUT(!page->Busy(), 30000);
        QCOMPARE(page->CardPanel()->CardCount(), 10);
        Shot(&anpr, QStringLiteral("anpr-alarm-cards.png"));
        QVERIFY2(CutTexts(&anpr).isEmpty(), qPrintable(CutTexts(&anpr).join(QStringLiteral("; "))));
        page->findChild<QToolButton*>(QStringLiteral("btnL"))->click();
        Shot(&anpr, QStringLiteral("anpr-alarm-table.png"));
        QVERIFY2(CutTexts(&anpr).isEmpty(), qPrintable(CutTexts(&anpr).join(QStringLiteral("; "))));
        page->findChild<QToolButton*>(QStringLiteral("btnP"))->click();

        // The details of the second card, the way the operator opens them.
        LprPassRecdPanel* panel = page->CardPanel();
        LprDetailDialog* shown = nullptr;
        // Takes the place of running the dialog modally, which would block the test until somebody
        // closed it. show() returns at once, and the pointer is kept so that the open dialog can
        // be pictured and then closed through its own button.
        panel->SetDialogRunner([&](LprDetailDialog* d) {
            d->show();
            shown = d;
            return 0;
        });
        // The press selects the card; the details button then opens the record of the selected
        // one.
        panel->OnCardPressed(panel->Cards()[1]);
        page->findChild<QPushButton*>(QStringLiteral("btnDetail"))->click();
        QVERIFY(shown);
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        QTest::qWait(200);
        Shot(shown, QStringLiteral("anpr-details.png"));
        QVERIFY2(CutTexts(shown).isEmpty(), qPrintable(CutTexts(shown).join(QStringLiteral("; "))));
        shown->findChild<QPushButton*>(QStringLiteral("btncancel"))->click();
    }

    void passRecords()
    {
        PageAnpr anpr(113);
        anpr.resize(1280, 720);
        anpr.show();
        QVERIFY(QTest::qWaitForWindowExposed(&anpr));
        anpr.OnMoreClicked(1);
        PageLprPassRecord* page = anpr.PassRecords();
        page->LoadDevices();
        auto* combo = page->findChild<QComboBox*>(QStringLiteral("comboBox"));
        combo->setCurrentIndex(combo->findText(m_nvr.name));
        QStandardItem* top = page->findChild<LprDevModelView*>(QStringLiteral("treeView"))->Model()->item(0);
        top->child(1)->setCheckState(Qt::Checked);
        top->child(3)->setCheckState(Qt::Checked);
        page->findChild<QPushButton*>(QStringLiteral("btnLast7d"))->click();
        page->findChild<QPushButton*>(QStringLiteral("btnSearch"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(!page->Busy(), 30000);
        // This page holds twenty cards, twice as many as the alarm page, so it takes over 20
        // records to fill it.
        QVERIFY(page->Results()->GetCount() > 20);
        QTRY_VERIFY_WITH_TIMEOUT(!page->Busy(), 30000);
        QCOMPARE(page->CardPanel()->CardCount(), 20);
        Shot(&anpr, QStringLiteral("anpr-pass-cards.png"));
        QVERIFY2(CutTexts(&anpr).isEmpty(), qPrintable(CutTexts(&anpr).join(QStringLiteral("; "))));
        // Over to the table, into the export mode and on to exporting everything, which brings up
        // the pop-up. The end of the test undoes these steps in reverse.
        page->findChild<QToolButton*>(QStringLiteral("btnL"))->click();
        page->findChild<QPushButton*>(QStringLiteral("btnExport"))->click();
        page->findChild<QPushButton*>(QStringLiteral("btnExportAll"))->click();
        // The pop-up on the page, its two buttons whole and apart.
        QWidget* popup = page->findChild<QWidget*>(QStringLiteral("LprExportWidget"));
        QVERIFY(popup && popup->isVisible());
        // geometry() is given in the parent's coordinates, so this check holds only while the
        // pop-up is a direct child of the page. The same goes for the two buttons within the
        // pop-up.
        QVERIFY(page->rect().contains(popup->geometry()));
        const QRect ok = popup->findChild<QPushButton*>(QStringLiteral("btnok"))->geometry();
        const QRect cancel = popup->findChild<QPushButton*>(QStringLiteral("btncancel"))->geometry();
        QVERIFY(popup->rect().contains(ok) && popup->rect().contains(cancel) && !ok.intersects(cancel));
        Shot(&anpr, QStringLiteral("anpr-pass-table-export.png"));
        QVERIFY2(CutTexts(&anpr).isEmpty(), qPrintable(CutTexts(&anpr).join(QStringLiteral("; "))));
        popup->hide();
        page->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
        page->findChild<QToolButton*>(QStringLiteral("btnP"))->click();
    }

    // The real-time tab with eight of the simulator's plate results of the recorder's
    // Entrance: the four newest in the strip, the newest listed ones in the compare column.
    void realtime()
    {
        PageAnpr anpr(113);
        anpr.resize(1280, 720);
        anpr.show();
        QVERIFY(QTest::qWaitForWindowExposed(&anpr));
        PageLprRealtime* page = anpr.Realtime();
        auto channels = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        DornGetVideoChnList(h(), m_nvrId, channels.Get());
        IVMSDataCHN* entrance = nullptr;
        // The stream is registered under the channel's ID as well as its number, and the ID has to
        // be looked up in the store. The pointer found belongs to an element of the list, so
        // channels must stay alive while it is used.
        for (IVMSData* c : channels->GetTable())
            if (auto* chn = dynamic_cast<IVMSDataCHN*>(c); chn && chn->GetChnIndex() == 2)
                entrance = chn;
        QVERIFY(entrance);
        // Done before the first frame is handed over, so that the page already knows the stream
        // when results arrive.
        page->RegisterSmartStream(m_nvrId, entrance->GetID(), 2);
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        QCOMPARE(DornGetDev(h(), m_nvrId, dev.Get()), 0);
        // Names the recorder's port and channel 2, the same channel as registered above.
        CKelUrl url(QStringLiteral("vesk://127.0.0.1:%1/mode=smart&idc=2").arg(m_nvr.port).toUtf8().constData());
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        for (int id = 1; id <= 8; ++id) {
            IKelSmartFrame frame;
            // The frames are 5 seconds apart and rise in time: id 1 lies 35 seconds back, (8 - 1)
            // * 5000 ms, and id 8 is now. The last one handed over is thus the newest.
            QCOMPARE(KelSmartFrameCodec::Parse(DevSimPlateSmartFrame(m_nvr, 2, now - (8 - id) * 5000, id), &frame), 0);
            CKelMsg msg(0, &url, reinterpret_cast<void*>(intptr_t(1)));
            // frame and msg end with each pass of the loop, so the page has to take what it needs
            // from them before it returns.
            QCOMPARE(page->OnSmartMessage(2131, &frame, &msg), 0);
        }
        // Eight results went in, but the strip keeps only four. They appear through the event
        // loop, hence the wait instead of a plain comparison.
        QTRY_VERIFY_WITH_TIMEOUT(page->GetShowBlend()->SnapCount() == 4, 20000);
        // The strip's count says nothing about the rest of the page, so the compare column gets
        // half a second to be drawn as well.
        QTest::qWait(500);
        Shot(&anpr, QStringLiteral("anpr-realtime.png"));
        QVERIFY2(CutTexts(&anpr).isEmpty(), qPrintable(CutTexts(&anpr).join(QStringLiteral("; "))));
    }
};

int main(int argc, char** argv)
{
    // A platform named in the environment is respected, so the pictures can also be taken on a
    // real screen. The default must be set before the application is constructed, when Qt reads
    // it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication application(argc, argv);
    TestAnprShots test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_anpr_shots.moc"
