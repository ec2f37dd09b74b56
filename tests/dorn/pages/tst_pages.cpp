// Every module page and dialog that the client creates: dispatcher name, categories and late
// flag, the signals and slots that other parts connect to, and registration for its lifetime.
#include <QtTest>

#include <QStackedWidget>

#include <functional>
#include <memory>

#include "audio/PageBroadcast.h"
#include "cloud/CloudAccountDialog.h"
#include "core/DornDispatcher.h"
#include "download/DownLoadDialog.h"
#include "emap/PageEMapCtrlView.h"
#include "eventcenter/AlarmPopup.h"
#include "eventcenter/EventManager.h"
#include "eventcenter/PageEventCenter.h"
#include "eventcenter/PageEventServerManager.h"
#include "groups/PageGroupManager.h"
#include "playback/PagePlaybackNew.h"
#include "preview/PagePreview.h"
#include "cruise/PageMonitorProject.h"
#include "record/RecordManager.h"
#include "settings/PageLogManager.h"
#include "settings/PageUserManage.h"
#include "settings/SysConfig.h"
#include "smart/FaceSmartSearch.h"
#include "smart/FaceTabWidget.h"
#include "smart/PageAnpr.h"
#include "smart/PagePeopleCounting.h"
#include "smart/SmartDetectTabWidget.h"
#include "videowall/PageVideoWall.h"

namespace {

using Factory = std::function<QWidget*()>;

// One row of the table behind pages(): the test builds the widget through make and compares it
// with the other fields. Cases() fills the fields by position, so their order is part of the
// table's format. A row may leave out the last field, and embedded is then 0.
struct PageCase {
    const char* row;
    Factory make;
    int pageId;           // -1: not a module page
    // Also selects how the registration count is checked: with a name, the page counts as one and
    // embedded is added; without one, the dispatchers held are counted in the widget tree and
    // embedded is not read.
    QString dispatcher;   // empty: no dispatcher
    QSet<int> categories;
    // The plain words signals and slots are macros under Qt's default keywords, so neither can
    // serve as a field name here.
    QStringList signalList;
    QStringList slotList;
    int embedded = 0;     // dispatchers of widgets the page embeds (trees, editors)
};

// Shared by the PagePlaybackNew and RecordManager rows. Its argument list equals that of
// DownLoadDialog's slotDownloadStar, which a string-based connection between them needs.
const QString kDownloadStart = QStringLiteral("signalDownLoadStar(long,uint,const char*,const char*)");

// The factories are lambdas, so building this list creates no widget. It is built once for the row
// names and again for every row that runs, and the row index must mean the same case each time.
QList<PageCase> Cases()
{
    return {
        {"PagePreview", [] { return new PagePreview(503, nullptr, nullptr); }, 503, "PagePreview", {1, 3, 5, 10, 13},
         {"SignalGroupTreeInit()", "SignalViewUpdate(int)", "sigGroupTreeFlush()"},
         {"OnReconnect(uint)", "OnDevLogin(uint)", "OnChannelStatusChanged(void*)"},
         3 /* group tree, views panel, custom layout editor */},
        {"PagePlaybackNew", [] { return new PagePlaybackNew(104); }, 104, "PagePlaybackNew", {3}, {kDownloadStart}, {}},
        {"DownLoadDialog", [] { return new DownLoadDialog(); }, -1, QString(), {},
         {"signal_hideDownLoadDialog()", "signal_showwholeprogress(int)", "SignalDeviceKeyChanged(uint,QString)"},
         {"slotDownloadStar(long,uint,const char*,const char*)", "SlotClearAll()"}},
        {"PageMonitorProject", [] { return new PageMonitorProject(103); }, 103, "PageMonitorProject", {3, 13}, {}, {}},
        {"PageEventCenter", [] { return new PageEventCenter(107); }, 107, QString(), {}, {}, {"OnUnload()"}},
        {"EventManager", [] { return new EventManager(); }, -1, "EventManager", {1, 3}, {}, {},
         1 /* linkage editor */},
        {"PageEventServerManager", [] { return new PageEventServerManager(); }, -1, "PageEventServerManager", {1, 3}, {}, {}},
        {"RecordManager", [] { return new RecordManager(); }, -1, "RecordManager", {1, 3, 7}, {kDownloadStart}, {}},
        {"PageEMapCtrlView", [] { return new PageEMapCtrlView(106); }, 106, "PageEMapCtrlView", {3, 5, 12}, {}, {}},
        {"PagePeopleCounting", [] { return new PagePeopleCounting(117); }, 117, "PagePeopleCounting", {1, 3, 5}, {}, {}},
        {"SmartDetectTabWidget", [] { return new SmartDetectTabWidget(114); }, 114, QString(), {}, {}, {}},
        // The real-time tab (a smart page with its live view), the face library and the task page.
        {"FaceTabWidget", [] { return new FaceTabWidget(110); }, 110, "FaceTabWidget", {1, 3, 5, 10}, {}, {}, 8},
        {"FaceSmartSearch", [] { return new FaceSmartSearch(112); }, 112, "PageFaceSearch", {1, 3, 5}, {}, {}},
        {"PageAnpr", [] { return new PageAnpr(113); }, 113, QString(), {}, {}, {}},
        {"PageBroadcast", [] { return new PageBroadcast(115); }, 115, "PageBroadcast", {}, {}, {},
         3 /* talk tab, its device picker, broadcast tab */},
        {"PageVideoWall", [] { return new PageVideoWall(116); }, 116, "PageVideoWall", {3, 5}, {}, {}},
        {"CloudAccountDialog", [] { return new CloudAccountDialog(); }, -1, QString(), {}, {}, {"OnSlotEnable(bool)"}},
        {"SysConfig", [] { return new SysConfig(); }, -1, QString(), {}, {}, {}},
        {"PageUserManage", [] { return new PageUserManage(); }, -1, "PageUserManage", {1, 2, 3}, {}, {}},
        {"PageLogManager", [] { return new PageLogManager(); }, -1, "PageLogManager", {1, 3}, {}, {}},
        {"PageGroupManager", [] { return new PageGroupManager(); }, -1, "PageGroupManager", {1, 3},
         {"SignalGroupChanged(int)"}, {}},
    };
}

} // namespace

// Qt Test runs the private slots in the order of their declaration and pairs pages_data() with
// pages() by name. The test functions share no members, but they do share the process-wide
// dispatcher registry and the one AlarmPopup instance, so each has to leave both as it found them.
class TestPages : public QObject
{
    Q_OBJECT
private slots:
    void pages_data();
    void pages();
    void previewPage();
    void downloadDialog();
    void alarmPopupIsSingle();
    void eventCenterTabFollowsOpenedId();
};

// Only the index travels through the data table, which spares PageCase, with its std::function,
// from being declared as a meta type.
void TestPages::pages_data()
{
    QTest::addColumn<int>("index");
    const QList<PageCase> cases = Cases();
    for (int i = 0; i < cases.size(); ++i)
        QTest::newRow(cases[i].row) << i;
}

// The order matters: take the registry count, build the page, check it, destroy it, and compare
// the count again.
void TestPages::pages()
{
    QFETCH(int, index);
    const PageCase c = Cases().at(index);
    // Every later count is relative to this one, so dispatchers registered earlier do no harm.
    // With 2 before, the FaceTabWidget row expects 2 + 1 + 8 = 11 while the page lives and 2 after
    // it is gone.
    const int before = DornDispatcher::RegisteredCount();
    std::unique_ptr<QWidget> w(c.make());
    QVERIFY(w);

    // A run-time cross-cast: it yields null when the widget's class does not also derive from
    // DornDispatcher.
    auto* dispatcher = dynamic_cast<DornDispatcher*>(w.get());
    if (c.dispatcher.isEmpty()) {
        QVERIFY(!dispatcher);
        // Pages it holds may be dispatchers of their own (the alarm centre's real-time list).
        int held = 0;
        // The search is recursive but leaves out w itself, which was just shown to be no
        // dispatcher. A registered dispatcher that is not a widget below w would make the counts
        // differ.
        for (QWidget* child : w->findChildren<QWidget*>())
            held += dynamic_cast<DornDispatcher*>(child) ? 1 : 0;
        QCOMPARE(DornDispatcher::RegisteredCount(), before + held);
    } else {
        QVERIFY(dispatcher);
        QCOMPARE(dispatcher->GetDispatcherName(), c.dispatcher);
        QCOMPARE(dispatcher->GetDependencies(), c.categories);
        QVERIFY(!dispatcher->IsLate());
        // Construction alone must not initialise a page; nothing in this test drives the
        // dispatcher any further.
        QVERIFY(!dispatcher->IsInitialised());
        QCOMPARE(DornDispatcher::RegisteredCount(), before + 1 + c.embedded);
    }

    auto* page = qobject_cast<INFRA::PageBase*>(w.get());
    // Checks both directions: a row with an id must be a PageBase, and a row with -1, such as
    // DownLoadDialog, must not be one.
    QCOMPARE(page != nullptr, c.pageId >= 0);
    if (page)
        QCOMPARE(page->GetId(), c.pageId);

    const QMetaObject* meta = w->metaObject();
    for (const QString& s : c.signalList) {
        // The lookup compares normalised text, so the table's strings go through the same form
        // first. Signals inherited from a base class are found as well.
        const QByteArray sig = QMetaObject::normalizedSignature(s.toLatin1().constData());
        QVERIFY2(meta->indexOfSignal(sig.constData()) >= 0, sig.constData());
    }
    for (const QString& s : c.slotList) {
        // Only methods declared as slots are found; an ordinary method with the same signature
        // does not pass.
        const QByteArray slot = QMetaObject::normalizedSignature(s.toLatin1().constData());
        QVERIFY2(meta->indexOfSlot(slot.constData()) >= 0, slot.constData());
    }

    // Destroyed by hand so that the count can be checked afterwards. If a check above fails and
    // returns early, the unique_ptr still deletes the page, and the next row starts without it.
    w.reset();
    QCOMPARE(DornDispatcher::RegisteredCount(), before);
}

void TestPages::previewPage()
{
    PagePreview page(504);
    QCOMPARE(page.GetScreenId(), 3);
    QCOMPARE(page.InitData(77), 0);
    QCOMPARE(page.GetMetaId(), 77);

    page.OnFullScreen();
    QVERIFY(page.GetPreviewFullScreen());
    page.ExitFullScreen();
    QVERIFY(!page.GetPreviewFullScreen());

    // A device's login releases only its own waiting cells (the default build logs in to the
    // cloud automatically).
    page.WaitCloudLogin(7, 0);
    // Two cells now wait for device 7, and the next call adds one for device 9. The login of 7
    // takes the count from 3 to 1.
    page.WaitCloudLogin(7, 1);
    page.WaitCloudLogin(9, 2);
    page.OnDevLogin(7);
    QCOMPARE(page.CloudLoginWaitingCount(), 1);

    QSignalSpy flush(&page, &PagePreview::sigGroupTreeFlush);
    // A null argument must still lead to exactly one flush signal.
    page.OnChannelStatusChanged(nullptr);
    QCOMPARE(flush.count(), 1);
}

void TestPages::downloadDialog()
{
    DownLoadDialog dialog;
    QVERIFY(!dialog.IsDownloading());
    // Rows come from the engine's added tasks; a signal without any adds none.
    dialog.slotDownloadStar(5, 2, "/tmp/rec.dav", "stream-key");
    QVERIFY(dialog.Rows().isEmpty());
    QVERIFY(!dialog.IsDownloading());

    // Clearing an empty list changes nothing.
    QSignalSpy progress(&dialog, &DownLoadDialog::signal_showwholeprogress);
    dialog.SlotClearAll();
    QCOMPARE(progress.count(), 0);

    // The spy is in place before show(), so a signal sent on showing would be counted too; the
    // pair of calls may give only one.
    QSignalSpy hidden(&dialog, &DownLoadDialog::signal_hideDownLoadDialog);
    dialog.show();
    dialog.hide();
    QCOMPARE(hidden.count(), 1);
}

void TestPages::alarmPopupIsSingle()
{
    // Reading the instance must not create it, and no earlier test function may have left one
    // behind.
    QVERIFY(!AlarmPopup::GetInstance());
    QWidget parent;
    AlarmPopup::CreateInstance(&parent);
    QWidget* first = AlarmPopup::GetInstance();
    QVERIFY(first);
    auto* dispatcher = dynamic_cast<DornDispatcher*>(first);
    QVERIFY(dispatcher);
    QCOMPARE(dispatcher->GetDispatcherName(), QStringLiteral("AlarmPopup"));
    QCOMPARE(dispatcher->GetDependencies(), QSet<int>{3});

    // A second creation keeps the existing popup, even with another parent; comparing the pointers
    // shows that it is the same object.
    AlarmPopup::CreateInstance(nullptr);
    QCOMPARE(AlarmPopup::GetInstance(), first);

    // Taken while the popup is alive, hence the expected drop below this value rather than a
    // return to it.
    const int before = DornDispatcher::RegisteredCount();
    AlarmPopup::DestroyInstance();
    QVERIFY(!AlarmPopup::GetInstance());
    // The popup and its settings panel.
    QCOMPARE(DornDispatcher::RegisteredCount(), before - 2);

    // After destruction a new one can be created; deleting its parent leaves no dangling instance.
    auto* owner = new QWidget;
    AlarmPopup::CreateInstance(owner);
    QVERIFY(AlarmPopup::GetInstance());
    // Here the popup dies as a child of its parent, without DestroyInstance(), so the stored
    // instance has to be cleared on this path too.
    delete owner;
    QVERIFY(!AlarmPopup::GetInstance());
    // With no instance left, the call must simply do nothing harmful.
    AlarmPopup::DestroyInstance();
}

void TestPages::eventCenterTabFollowsOpenedId()
{
    PageEventCenter center(107);
    QCOMPARE(center.GetLabelText(), QStringLiteral("K0043_AlarmCenter"));
    INFRA::PageBase* realtime = center.GetTabPage(0);
    INFRA::PageBase* search = center.GetTabPage(1);
    QVERIFY(realtime && search);
    QVERIFY(!realtime->IsOpened());

    // The sub id is set while the centre is closed, and Load() then opens the tab that belongs to
    // it: 109 gives tab 1, 108 gives tab 0.
    center.SetSubID(109);
    center.Load();
    QCOMPARE(center.GetClientWidget()->currentWidget(), search);
    QVERIFY(search->IsOpened());
    QVERIFY(!realtime->IsOpened());

    center.Unload();
    QVERIFY(!search->IsOpened());

    // The second round asks for the other tab, so a choice kept from the first Load() would fail
    // here.
    center.SetSubID(108);
    center.Load();
    QCOMPARE(center.GetClientWidget()->currentWidget(), realtime);
    QVERIFY(realtime->IsOpened());

    center.Unload();
    QVERIFY(!realtime->IsOpened());
    QVERIFY(!search->IsOpened());
}

// The tests need a QApplication, which this macro creates. The moc include below is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestPages)
#include "tst_pages.moc"
