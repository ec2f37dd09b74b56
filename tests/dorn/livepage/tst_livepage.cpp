// The live page over a temporary store: opening groups, channels and saved views writes cell
// records into the screen's preview data, and the change notice that comes back (through the
// application's dispatcher) applies them to the video panel.
#include "LivePageTestKit.h"

#include <KelCore/KelVideoSurface.h>
#include "AllModules.h"
#include "core/CVMSApplication.h"
#include "preview/PagePreview.h"
#include "settings/SysConfigPage.h"
#include "preview/PagePreviewForm.h"
#include "preview/PanelGridControl.h"
#include "preview/ViewSelectWnd.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataCruise.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <SightCore/VMSDataView.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/PreviewDragDropMSg.h>
#include <SightInfra/ToolBoxWidget.h>
#include <SightInfra/VideoPanel.h>
#include <KelCore/KelCore.h>
#include <KelCore/KelPlayer.h>
#include <SightInfra/DornConfiguration.h>
#include <VideoPanelEngine.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>

#include "dorn/ShippedPictures.h"
#include "dorn/TextsWhole.h"
#include "support/ShotDir.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

using namespace LivePageTest;

struct Store : AppStore
{
    Store() : AppStore("Live-Page-Phrase1") {}
};

} // namespace

class TestLivePage : public QObject
{
    Q_OBJECT
    std::unique_ptr<Store> m_store;
    unsigned m_dev = 0;
    QList<unsigned> m_chn;
    unsigned m_group = 0;
    unsigned m_screen = 0;

    DORN_HANDLE h() { return m_store->h; }

    unsigned addScreen() { return AddScreen(*m_store); }
    std::unique_ptr<PagePreview> openPage(unsigned screen, unsigned meta) { return OpenPage(screen, meta); }
    bool waitRecords(PagePreview* page, int records) { return WaitRecords(h(), page, records); }
    QList<int> recordIndexes(PagePreview* page)
    {
        QList<int> out;
        for (const IVMSDataPanelGrid& g : page->PreviewData()->Grids())
            out << g.GetIndex();
        std::sort(out.begin(), out.end());
        return out;
    }
    void selectLayout(PagePreview* page, unsigned id)
    {
        page->OnSelectGridView(id);
        QTRY_COMPARE(page->PreviewData()->GetLayoutID(), id);
        QTRY_COMPARE(page->VideoPanel()->GetGridLayout().GetLayoutID(), int(id));
    }

private slots:
    void initTestCase()
    {
        KelCoreSettings settings = KelCoreGetSettings();
        settings.openTimeoutMs = 30000;
        KelCoreSetSettings(settings);
        MediaHelper::InstallVideoPanelEngine();
    }
    void init()
    {
        notices()->ResetLast();
        INFRA::VMSPermWidget::SetCurrentRights({}, IVMSDataUSR::SuperUser);
        m_store.reset(new Store);
        QCOMPARE(m_store->rc, int(DornResult::Ok));
        auto dev = Make<IVMSDataDEV>();
        dev->SetName(QStringLiteral("NVR"));
        dev->SetAddress(QStringLiteral("127.0.0.1"));
        dev->SetIPPort(39201);
        dev->SetUser(QStringLiteral("admin"));
        dev->SetPwd(QStringLiteral("dev-secret"));
        dev->SetManualDisc(true);
        DornCreateData(h(), VMSCategory::Device, dev.Get());
        m_dev = dev->GetID();
        m_chn.clear();
        for (int i = 1; i <= 10; ++i) {
            auto chn = Make<IVMSDataCHN>();
            chn->SetDeviceId(m_dev);
            chn->SetChnIndex(i);
            chn->SetChnName(QStringLiteral("Cam %1").arg(i));
            chn->SetStreamURLs({QStringLiteral("rtsp://127.0.0.1:1/ch%1/main").arg(i),
                                QStringLiteral("rtsp://127.0.0.1:1/ch%1/sub").arg(i)});
            DornCreateData(h(), VMSCategory::Channel, chn.Get());
            m_chn << chn->GetID();
        }
        auto g = Make<IVMSDataGRP>();
        g->SetName(QStringLiteral("Site"));
        auto stored = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h(), VMSType::Device, m_dev));
        for (unsigned id : m_chn) {
            auto chn = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h(), VMSType::Channel, id));
            g->InsertItem(VMSDataCast<IVMSDataDEV>(stored.Get()), chn.Get());
        }
        DornAddGroup(h(), g.Get());
        m_group = g->GetID();
        m_screen = addScreen();
    }
    void cleanup()
    {
        PagePreview::SetViewNameAsker(nullptr);
        m_store.reset();
        DeviceWorldTest::Clear();
    }

    // A new screen gets preview data of layout 16 and no cells; its id goes into the screen
    // record and the page.
    void newScreenGetsFreshPreviewData()
    {
        auto page = openPage(m_screen, 0);
        QVERIFY(waitRecords(page.get(), 0));
        QCOMPARE(page->PreviewData()->GetLayoutID(), 16u);
        QCOMPARE(page->VideoPanel()->GridCount(), 16);
        QTRY_VERIFY(page->GetMetaId() != 0);
        auto screen = Make<IVMSDataPreviewScreen>();
        QCOMPARE(DornGetPreviewScreen(h(), m_screen, screen.Get()), 0);
        QCOMPARE(int(screen->GetMeta()), page->GetMetaId());
        QCOMPARE(page->Form()->labelPage->text(), QStringLiteral("1/1"));
        QCOMPARE(page->Form()->wLeftCtrlBox->width(), 276);
    }

    void groupDrop_data()
    {
        QTest::addColumn<unsigned>("layout");
        QTest::addColumn<int>("start");
        QTest::addColumn<QList<int>>("cells");
        QTest::newRow("fills from the cell") << 16u << 3 << QList<int>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
        QTest::newRow("125 of 128 fills to 127") << 128u << 125 << QList<int>{125, 126, 127};
    }
    // A simulated camera's group dropped on a cell: its channels open in order from that cell,
    // each cell playing its own channel.
    void groupDrop()
    {
        QFETCH(unsigned, layout);
        QFETCH(int, start);
        QFETCH(QList<int>, cells);
        WorldSite site;
        QVERIFY(AddWorldSite(h(), &site, QStringLiteral("Drop"), 10));
        auto page = openPage(m_screen, 0);
        QVERIFY(waitRecords(page.get(), 0));
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        selectLayout(page.get(), layout);
        QCOMPARE(page->OnAddChannelIndex(start, DragMessage(0, site.group, {site.group})), 0);
        QVERIFY(waitRecords(page.get(), cells.size()));
        QCOMPARE(recordIndexes(page.get()), cells);
        INFRA::VideoGrid* cell = page->VideoPanel()->GetIndexGrid(cells.first(), false);
        QVERIFY(cell && cell->GetGridData());
        QCOMPARE(cell->GetGridData()->GetChanID(), int(site.channels.first()));
        QCOMPARE(PagePreview::GlobalCellCount(), cells.size());
        for (int i = 0; i < cells.size(); ++i) {
            INFRA::VideoGrid* c = page->VideoPanel()->GetIndexGrid(cells[i], false);
            QTRY_VERIFY_WITH_TIMEOUT(c->IsPlaying() && c->GetPlayView()->HaveVideo(), 30000);
            // The cells of 128 are too small for their stamps to read: the device's streams
            // tell which channels play there.
            if (layout <= 16)
                QTRY_VERIFY2_WITH_TIMEOUT(ShowsChannel(c, site, i + 1), qPrintable(QString::number(cells[i])), 30000);
            else
                QTRY_COMPARE_WITH_TIMEOUT(DeviceWorldTest::StreamSessions(QStringLiteral("127.0.0.1"), site.cam.port, i + 1, 0) +
                                              DeviceWorldTest::StreamSessions(QStringLiteral("127.0.0.1"), site.cam.port, i + 1, 1),
                                          1, 30000);
        }
        page->OnCloseAllWnd();
        QVERIFY(waitRecords(page.get(), 0));
    }

    // The limit of 128 counts the records of every live page.
    void limitOverAllPages()
    {
        const unsigned other = addScreen();
        auto data = Make<IVMSDataPRE>();
        data->SetScreen(int(other));
        data->SetLayoutID(128);
        QList<IVMSDataPanelGrid> many;
        for (int i = 0; i < 127; ++i) {
            IVMSDataPanelGrid g;
            g.SetIndex(i);
            g.SetGroupID(int(m_group));
            g.SetChanID(int(m_chn[i % 10]));
            many << g;
        }
        data->SetGrids(many);
        QCOMPARE(DornCreatePreviewMeta(h(), data.Get()), 0);
        auto busy = openPage(other, data->GetID());
        QVERIFY(waitRecords(busy.get(), 127));
        QCOMPARE(PagePreview::GlobalCellCount(), 127);

        auto page = openPage(m_screen, 0);
        QVERIFY(waitRecords(page.get(), 0));
        QCOMPARE(page->OnAddChannelIndex(0, DragMessage(1, m_group, {m_chn[0], m_chn[1]})), 0);
        QCOMPARE(notices()->LastNotice().text, QStringLiteral("K10908_PreviewLimit"));
        QVERIFY(waitRecords(page.get(), 1));
        busy.reset();
        QCOMPARE(PagePreview::GlobalCellCount(), 1);
    }

    // Records 0, 1 and 5 on a 9-cell layout close cells 2-4 and 6-8.
    void applyingClosesCellsWithoutRecord()
    {
        auto page = openPage(m_screen, 0);
        QVERIFY(waitRecords(page.get(), 0));
        selectLayout(page.get(), 9);
        page->OnAddChannelIndex(0, DragMessage(0, m_group, {m_group}));
        QVERIFY(waitRecords(page.get(), 10)); // cells 0-8 and 9 on the second page
        for (int i = 0; i < 9; ++i)
            QVERIFY(page->VideoPanel()->GetIndexGrid(i, false)->GetGridData());

        auto data = Make<IVMSDataPRE>();
        data->Copy(page->PreviewData(), 3);
        QList<IVMSDataPanelGrid> kept;
        for (const IVMSDataPanelGrid& g : data->Grids())
            if (g.GetIndex() == 0 || g.GetIndex() == 1 || g.GetIndex() == 5)
                kept << g;
        data->SetGrids(kept);
        QCOMPARE(DornUpdateData(h(), VMSCategory::View, data.Get()), 0);
        QVERIFY(waitRecords(page.get(), 3));
        QString bound;
        for (int i = 0; i < 9; ++i)
            bound += page->VideoPanel()->GetIndexGrid(i, false)->GetGridData() ? '1' : '0';
        QCOMPARE(bound, QStringLiteral("110001000"));
    }

    // Another screen's preview data and drag messages without ids change nothing.
    void ignoredInput()
    {
        auto page = openPage(m_screen, 0);
        QVERIFY(waitRecords(page.get(), 0));
        const unsigned meta = unsigned(page->GetMetaId());
        auto foreign = Make<IVMSDataPRE>();
        foreign->SetScreen(int(m_screen) + 7);
        IVMSDataPanelGrid g;
        g.SetIndex(0);
        foreign->AddGrid(g);
        QCOMPARE(DornCreatePreviewMeta(h(), foreign.Get()), 0);
        QVERIFY(DornTest::WaitIdle(h(), 5000));
        QTest::qWait(50);
        QCOMPARE(page->PreviewData()->GetGridsCount(), 0);
        QCOMPARE(unsigned(page->GetMetaId()), meta);

        QCOMPARE(page->OnAddChannelIndex(0, DragMessage(0, m_group, {})), -1);
        QCOMPARE(page->OnAddChannelIndex(0, QStringLiteral("{not json")), -1);
        QCOMPARE(page->OnAddChannelIndex(0, DragMessage(2, m_group, {1})), -1);
    }

    // Every channel forbidden: nothing opens; some forbidden: the others open.
    void rightsOfChannels()
    {
        auto page = openPage(m_screen, 0);
        QVERIFY(waitRecords(page.get(), 0));
        AolMap rights;
        __AolAct act;
        act.kind = 1;
        act.a = m_chn[1];
        act.b = m_group;
        rights.insert(UA_MainView, {act});
        INFRA::VMSPermWidget::ApplyUserAOL(rights, IVMSDataUSR::Operator);
        QCOMPARE(page->OnAddChannelIndex(0, DragMessage(1, m_group, {m_chn[0]})), -1);
        QCOMPARE(notices()->LastNotice().text, QStringLiteral("K4755_ErrNoPri"));
        QCOMPARE(page->OnAddChannelIndex(0, DragMessage(1, m_group, {m_chn[0], m_chn[1]})), 0);
        QCOMPARE(notices()->LastNotice().text, QStringLiteral("K0215_TheresChannelNoAuth"));
        QVERIFY(waitRecords(page.get(), 1));
        QCOMPARE(page->PreviewData()->Grids().first().GetChanID(), int(m_chn[1]));
    }

    // A view saved from page 2 is numbered from 0; the page still shows its cells in place;
    // opening the view replaces the cells.
    void viewFromSecondPage()
    {
        auto page = openPage(m_screen, 0);
        QVERIFY(waitRecords(page.get(), 0));
        selectLayout(page.get(), 4);
        page->OnAddChannelIndex(0, DragMessage(0, m_group, {m_group}));
        QVERIFY(waitRecords(page.get(), 10));
        QCOMPARE(page->Form()->labelPage->text(), QStringLiteral("1/3"));
        page->TurnPage(1);
        QTRY_COMPARE(page->VideoPanel()->GetCurrentPage(), 1);
        QCOMPARE(page->Form()->labelPage->text(), QStringLiteral("2/3"));
        page->TurnPage(5);
        QCOMPARE(page->Form()->labelPage->text(), QStringLiteral("2/3"));

        PagePreview::SetViewNameAsker([](QWidget*, QString* name) {
            *name = QStringLiteral("Second page");
            return true;
        });
        page->on_btnSaveView_clicked();
        QCOMPARE(notices()->LastNotice().text, QStringLiteral("K0646_SaveSuccess"));
        auto views = Make<IVMSList>();
        QCOMPARE(DornGetViewList(h(), views.Get()), 1);
        auto* view = static_cast<IVMSDataPanelVIEW*>(views->GetDataByIndex(0));
        QList<int> idx;
        for (const IVMSDataPanelGrid& g : view->Grids())
            idx << g.GetIndex();
        QCOMPARE(idx, (QList<int>{0, 1, 2, 3}));
        QCOMPARE(view->GetLayoutID(), 4u);
        QCOMPARE(recordIndexes(page.get()).mid(4, 4), (QList<int>{4, 5, 6, 7}));

        page->OnPlayView(view);
        QVERIFY(waitRecords(page.get(), 4));
        QCOMPARE(recordIndexes(page.get()), (QList<int>{0, 1, 2, 3}));
    }

    // Layout, page and cells come back after a restart of the page; no write while the
    // connection closes.
    void restoredAfterRestart()
    {
        unsigned meta = 0;
        {
            auto page = openPage(m_screen, 0);
            QVERIFY(waitRecords(page.get(), 0));
            selectLayout(page.get(), 4);
            page->OnAddChannelIndex(1, DragMessage(1, m_group, {m_chn[2], m_chn[3], m_chn[4], m_chn[5]}));
            QVERIFY(waitRecords(page.get(), 4));
            page->TurnPage(1);
            QTRY_COMPARE(page->VideoPanel()->GetCurrentPage(), 1);
            meta = unsigned(page->GetMetaId());
            page->OnUnload();
            QVERIFY(DornTest::WaitIdle(h(), 5000));

            // While the connection closes an unload stores nothing.
            page->SetIsServerExit(true);
            page->OnCloseAllWnd(false);
            page->OnUnload();
            QVERIFY(DornTest::WaitIdle(h(), 5000));
        }
        QCOMPARE(PagePreview::GlobalCellCount(), 0);
        auto page = openPage(m_screen, meta);
        QCOMPARE(page->PreviewData()->GetLayoutID(), 4u);
        QCOMPARE(recordIndexes(page.get()), (QList<int>{1, 2, 3, 4}));
        QCOMPARE(page->VideoPanel()->GetCurrentPage(), 1);
        QCOMPARE(page->Form()->labelPage->text(), QStringLiteral("2/2"));
        QCOMPARE(page->VideoPanel()->GetIndexGrid(4, false)->GetGridData()->GetChanID(), int(m_chn[5]));
        // The cell's record carries the device's address and talk addresses again, none stored.
        IVMSDataPanelGrid* live = page->VideoPanel()->GetIndexGrid(4, false)->GetGridData();
        QCOMPARE(live->TalkURLDev(), QByteArray("vesk://admin:dev-secret@127.0.0.1:39201/mode=talk&idc=0"));
        QCOMPARE(live->TalkURLChn(), QByteArray("vesk://admin:dev-secret@127.0.0.1:39201/mode=talk&idc=6"));
        // What was stored holds no device secret.
        KelRefPtr<IVMSData> stored = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h(), VMSType::PreviewData, meta));
        QVERIFY(!QJsonDocument(stored->ToJson()).toJson().contains("dev-secret"));
        QVERIFY(!QJsonDocument(stored->ToJson()).toJson().contains("mode=talk"));
    }

    // A screen whose stored preview-data id reads nothing gets data of its own, and the page
    // keeps that data's id: the cells come back after an unload and a load, and when the screen's
    // tab is opened anew; the store holds one preview data, not one per load.
    void unreadableMetaIdTakesNewData()
    {
        const auto previewDataCount = [this] {
            auto list = Make<IVMSList>();
            DornGetVMSObjectAll(h(), VMSType::PreviewData, list.Get());
            return list->GetCount();
        };
        auto page = openPage(m_screen, 987654);
        QVERIFY(waitRecords(page.get(), 0));
        QTRY_COMPARE(page->GetMetaId(), int(page->PreviewData()->GetID()));
        selectLayout(page.get(), 4);
        page->OnAddChannelIndex(0, DragMessage(1, m_group, {m_chn[0], m_chn[1], m_chn[2]}));
        QVERIFY(waitRecords(page.get(), 3));
        page->OnUnload();
        QVERIFY(DornTest::WaitIdle(h(), 5000));
        page->OnLoad();
        QVERIFY(waitRecords(page.get(), 3));
        QCOMPARE(recordIndexes(page.get()), (QList<int>{0, 1, 2}));
        QCOMPARE(previewDataCount(), 1);

        auto screen = Make<IVMSDataPreviewScreen>();
        QCOMPARE(DornGetPreviewScreen(h(), m_screen, screen.Get()), 0);
        QCOMPARE(int(screen->GetMeta()), page->GetMetaId());
        page->OnUnload();
        QVERIFY(DornTest::WaitIdle(h(), 5000));
        page.reset();
        page = openPage(m_screen, screen->GetMeta());
        QVERIFY(waitRecords(page.get(), 3));
        QCOMPARE(page->VideoPanel()->GetIndexGrid(2, false)->GetGridData()->GetChanID(), int(m_chn[2]));
        QCOMPARE(previewDataCount(), 1);
    }

    // A continuous snapshot ends for a cell that is closed or given another channel; the series
    // stops with its last cell and goes on for the others.
    void closedCellLeavesContinuousSnapshot_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("closed") << "close";
        QTest::newRow("another channel dropped on it") << "reuse";
        QTest::newRow("all closed") << "closeAll";
    }
    void closedCellLeavesContinuousSnapshot()
    {
        QFETCH(QString, how);
        auto page = openPage(m_screen, 0);
        QVERIFY(waitRecords(page.get(), 0));
        selectLayout(page.get(), 4);
        page->OnAddChannelIndex(0, DragMessage(1, m_group, {m_chn[0], m_chn[1], m_chn[2]}));
        QVERIFY(waitRecords(page.get(), 3));
        PanelGridControl* control = page->GetGridControl();
        // The cells have no picture (nothing answers their address): the series waits on them.
        page->VideoPanel()->SetCurrentGrid(1);
        page->OnContinuousSnapshot();
        QCOMPARE(control->ContinuousSnapshotCells(), 1);
        QVERIFY(control->IsContinuousSnapshotRunning());
        if (how == "close") {
            page->OnCloseWnd();
            QVERIFY(waitRecords(page.get(), 2));
        } else if (how == "reuse") {
            page->OnAddChannelIndex(1, DragMessage(1, m_group, {m_chn[5]}));
            INFRA::VideoGrid* cell = page->VideoPanel()->GetIndexGrid(1, false);
            QTRY_VERIFY(cell->GetGridData() && cell->GetGridData()->GetChanID() == int(m_chn[5]));
        } else {
            page->VideoPanel()->SetCurrentGrid(2);
            page->OnContinuousSnapshot();
            QCOMPARE(control->ContinuousSnapshotCells(), 2);
            page->OnCloseAllWnd();
            QVERIFY(waitRecords(page.get(), 0));
        }
        QCOMPARE(control->ContinuousSnapshotCells(), 0);
        QVERIFY(!control->IsContinuousSnapshotRunning());

        // Two cells: closing one leaves the other's series running.
        page->OnAddChannelIndex(0, DragMessage(1, m_group, {m_chn[6], m_chn[7]}));
        QTRY_VERIFY(page->VideoPanel()->GetIndexGrid(1, false)->GetGridData() &&
                    page->VideoPanel()->GetIndexGrid(1, false)->GetGridData()->GetChanID() == int(m_chn[7]));
        page->VideoPanel()->SetCurrentGrid(0);
        page->OnContinuousSnapshot();
        page->VideoPanel()->SetCurrentGrid(1);
        page->OnContinuousSnapshot();
        QCOMPARE(control->ContinuousSnapshotCells(), 2);
        page->OnCloseWnd();
        QCOMPARE(control->ContinuousSnapshotCells(), 1);
        QVERIFY(control->IsContinuousSnapshotRunning());
    }

    // Closing one cell and all cells.
    void closing()
    {
        auto page = openPage(m_screen, 0);
        QVERIFY(waitRecords(page.get(), 0));
        selectLayout(page.get(), 4);
        page->OnAddChannelIndex(0, DragMessage(1, m_group, {m_chn[0], m_chn[1], m_chn[2]}));
        QVERIFY(waitRecords(page.get(), 3));
        page->VideoPanel()->SetCurrentGrid(1);
        page->OnCloseWnd();
        QVERIFY(waitRecords(page.get(), 2));
        QCOMPARE(recordIndexes(page.get()), (QList<int>{0, 2}));
        QSignalSpy status(page.get(), &PagePreview::sigViewStatusChanged);
        page->OnCloseAllWnd();
        QVERIFY(waitRecords(page.get(), 0));
        QCOMPARE(status.count(), 1);
        QCOMPARE(PagePreview::GlobalCellCount(), 0);
    }

    // A channel activated in the tree while the current cell shows another one opens there,
    // though it plays in another cell already; that other cell keeps it.
    void openChannelAgainInAnotherCell()
    {
        auto page = openPage(m_screen, 0);
        QVERIFY(waitRecords(page.get(), 0));
        selectLayout(page.get(), 4);
        page->OnAddChannelIndex(0, DragMessage(1, m_group, {m_chn[0], m_chn[1]}));
        QVERIFY(waitRecords(page.get(), 2));
        page->VideoPanel()->SetCurrentGrid(1);
        page->OnAddChannel(DragMessage(1, m_group, {m_chn[0]}));
        QVERIFY(waitRecords(page.get(), 2));
        QCOMPARE(recordIndexes(page.get()), (QList<int>{0, 1}));
        for (const IVMSDataPanelGrid& g : page->PreviewData()->Grids())
            QCOMPARE(g.GetChanID(), int(m_chn[0]));
        QTRY_COMPARE(page->VideoPanel()->GetIndexGrid(1, false)->GetGridData()->GetChanID(), int(m_chn[0]));
    }

    // Adaptive display keeps a square picture (a fisheye lens's circle) square in a wide cell.
    void squarePictureKeepsItsShape()
    {
        WorldSite site;
        QVERIFY(AddWorldSite(h(), &site, QStringLiteral("Yard"), 1, 144, 144));
        auto page = openPage(m_screen, 0);
        QVERIFY(waitRecords(page.get(), 0));
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        selectLayout(page.get(), 4);
        QCOMPARE(page->OnAddChannelIndex(0, DragMessage(1, site.group, {site.channels.first()})), 0);
        QVERIFY(waitRecords(page.get(), 1));
        INFRA::VideoGrid* cell = page->VideoPanel()->GetIndexGrid(0, false);
        QTRY_VERIFY_WITH_TIMEOUT(cell->IsPlaying() && cell->GetPlayView()->HaveVideo(), 30000);
        QWidget* view = cell->GetPlayerWnd();
        QVERIFY2(qAbs(view->width() - view->height()) > 40, qPrintable(QStringLiteral("%1x%2").arg(view->width()).arg(view->height())));
        QSize painted;
        QTRY_VERIFY_WITH_TIMEOUT((painted = KelVideoSurface::PaintedSize(view)).isValid(), 30000);
        QVERIFY2(qAbs(painted.width() - painted.height()) <= 2,
                 qPrintable(QStringLiteral("%1x%2 in %3x%4").arg(painted.width()).arg(painted.height()).arg(view->width()).arg(view->height())));
        page->OnCloseAllWnd();
        QVERIFY(waitRecords(page.get(), 0));
    }

    void screenshot();

    // Two one-window tours go into the page's one virtual task; while it runs, opening content is
    // refused; deleting the task elsewhere stops the tour.
    void oneWindowTours()
    {
        auto other = Make<IVMSDataGRP>();
        other->SetName(QStringLiteral("Gate"));
        auto dev = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h(), VMSType::Device, m_dev));
        for (int i = 0; i < 2; ++i) {
            auto chn = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h(), VMSType::Channel, m_chn[i]));
            other->InsertItem(VMSDataCast<IVMSDataDEV>(dev.Get()), chn.Get());
        }
        QCOMPARE(DornAddGroup(h(), other.Get()), 0);
        auto page = openPage(m_screen, 0);
        QVERIFY(waitRecords(page.get(), 0));
        selectLayout(page.get(), 4);

        page->OnStartSingleWindowCruise(int(m_group), 0);
        QTRY_VERIFY(page->IsCruising());
        QCOMPARE(notices()->LastNotice().text, QStringLiteral("K5328_StartCruiseSuccess"));
        QVERIFY(page->Form()->btnMonitorPlay->isChecked());
        QVERIFY(!page->Form()->btnPre->isHidden());
        QVERIFY(page->Form()->widgetPage->isHidden());
        QCOMPARE(page->OnAddChannelIndex(0, DragMessage(0, m_group, {m_group})), -1);
        QCOMPARE(notices()->LastNotice().text, QStringLiteral("K5327_StopCruize"));

        page->OnStartSingleWindowCruise(int(other->GetID()), 2);
        QTRY_COMPARE(notices()->LastNotice().text, QStringLiteral("K5330_UpdateCruiseSuccess"));
        auto tasks = Make<IVMSList>();
        DornQueryDataByObj(h(), VMSType::VirtualCruiseTask, tasks.Get(), VMSType::User,
                           VMSQueryKey{m_store->user->GetID(), false});
        QCOMPARE(tasks->GetCount(), 1);
        auto* task = VMSDataCast<IVMSVirtualCruiseTask>(tasks->GetDataByIndex(0));
        QCOMPARE(task->GetName(), QStringLiteral("virtual-cruzie-task"));
        QSet<unsigned> windows;
        for (IVMSData* d : task->GetChans()->GetTable())
            windows.insert(VMSDataCast<IVMSDataCruiseChan>(d)->GetGridNumber());
        QCOMPARE(windows, (QSet<unsigned>{0, 2}));

        // The interval menu changes the current window's channels only.
        page->VideoPanel()->SetCurrentGrid(2);
        QAction* threeMinutes = page->IntervalMenu()->actions().at(4);
        page->On_TimeIntervalMenuTriggered(threeMinutes);
        QCOMPARE(page->Form()->btnTimeInterval->text(), QStringLiteral("K5324_CruiseThreeMinutes"));
        QVERIFY(DornTest::WaitIdle(h(), 5000));
        tasks = Make<IVMSList>();
        DornQueryDataByObj(h(), VMSType::VirtualCruiseTask, tasks.Get(), VMSType::User,
                           VMSQueryKey{m_store->user->GetID(), false});
        task = VMSDataCast<IVMSVirtualCruiseTask>(tasks->GetDataByIndex(0));
        for (IVMSData* d : task->GetChans()->GetTable()) {
            auto* c = VMSDataCast<IVMSDataCruiseChan>(d);
            QCOMPARE(c->GetTimeInterval(), c->GetGridNumber() == 2 ? 180u : 20u);
        }

        QCOMPARE(DornDeleteDataByKey(h(), VMSCategory::Cruise, VMSType::VirtualCruiseTask, task->GetID()), 0);
        QTRY_VERIFY(!page->IsCruising());
        QCOMPARE(notices()->LastNotice().text, QStringLiteral("K5332_CruiseStop"));
        QVERIFY(!page->Form()->btnMonitorPlay->isChecked());
    }

    // A screen that shows a custom layout follows its changes.
    void customLayoutFollowsEditor()
    {
        auto rec = Make<IVMSDataPanelLayout>();
        INFRA::VideoPanelLayout::GetPredefinedLayout(9).CopyTo(rec.Get());
        rec->SetName(QStringLiteral("Hall"));
        QCOMPARE(DornCreateLayout(h(), rec.Get()), 0);
        auto page = openPage(m_screen, 0);
        QVERIFY(waitRecords(page.get(), 0));
        page->OnSelectCustomizedGrid(1);
        QTRY_COMPARE(page->VideoPanel()->GridCount(), 9);
        QVERIFY(page->PreviewData()->IsUserDefinedLayout());
        INFRA::VideoPanelLayout merged;
        merged.SetBases(2, 1, false);
        merged.CopyTo(rec.Get());
        QCOMPARE(DornUpdateLayout(h(), rec.Get()), 0);
        page->refreshCustomizedLayout(int(rec->GetID()));
        QTRY_COMPARE(page->VideoPanel()->GridCount(), 2);

        page->OnCustomizeLayout();
        QVERIFY(page->LayoutPicker()->isVisible());
        QVERIFY(page->LayoutPicker()->findChild<QToolButton*>("btnCustomized1")->property("selected").toBool());
        page->OnCustomizeLayout();
        QVERIFY(!page->LayoutPicker()->isVisible());
    }
};

// How the page looks: a 2 x 2 page of moving pictures from the simulator, the layout picker
// over it and the saved views panel, every text whole.
void TestLivePage::screenshot()
{
    // The texts as the operator reads them, not their keys.
    ShippedEnglish shipped;
    QVERIFY(shipped.loaded);
    auto english = qScopeGuard([&] { qApp->removeTranslator(&shipped.translator); });
    ShippedPictures pictures;
    QVERIFY(pictures.loaded);
    DeviceWorldTest::Clear();
    KelWorldDevice cam;
    cam.name = QStringLiteral("Live camera");
    cam.port = DeviceWorldTest::FreePort();
    cam.password = QStringLiteral("live-pass-61");
    cam.mainWidth = cam.subWidth = 320;
    cam.mainHeight = cam.subHeight = 180;
    cam.fps = 10;
    for (int i = 1; i <= 4; ++i)
        cam.channels << KelWorldChannel(QStringLiteral("Yard %1").arg(i));
    QCOMPARE(DeviceWorldTest::AddDevice(cam), 0);
    auto dev = Make<IVMSDataDEV>();
    dev->SetName(cam.name);
    dev->SetAddress(QStringLiteral("127.0.0.1"));
    dev->SetIPPort(cam.port);
    dev->SetUser(QStringLiteral("admin"));
    dev->SetPwd(cam.password);
    dev->SetProtocal(QStringLiteral("vesk"));
    dev->SetEnabled(true);
    dev->SetAddressMode(1);
    QCOMPARE(DornCreateData(h(), VMSCategory::Device, dev.Get()), 0);
    QVERIFY(DornTest::WaitDeviceState(h(), dev->GetID(), 28, 0, 20000));
    auto list = Make<IVMSList>();
    QTRY_VERIFY_WITH_TIMEOUT((list->Clear(), DornGetVideoChnList(h(), dev->GetID(), list.Get()) == 4), 10000);
    auto g = Make<IVMSDataGRP>();
    g->SetName(QStringLiteral("Yard"));
    for (int i = 0; i < list->GetCount(); ++i)
        g->InsertItem(dev.Get(), list->GetDataByIndex(i));
    QCOMPARE(DornAddGroup(h(), g.Get()), 0);
    auto view = Make<IVMSDataPanelVIEW>();
    view->SetName(QStringLiteral("Yard view"));
    QCOMPARE(DornCreateView(h(), view.Get()), 0);

    auto page = openPage(m_screen, 0);
    QVERIFY(waitRecords(page.get(), 0));
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    selectLayout(page.get(), 4);
    QCOMPARE(page->OnAddChannelIndex(0, DragMessage(0, g->GetID(), {g->GetID()})), 0);
    QVERIFY(waitRecords(page.get(), 4));
    // Each cell shows a picture, not the empty look.
    auto colours = [](INFRA::VideoGrid* cell) {
        const QImage pic = cell->grab().toImage();
        QSet<QRgb> seen;
        for (int y = 0; y < pic.height(); y += 7)
            for (int x = 0; x < pic.width(); x += 7)
                seen.insert(pic.pixel(x, y));
        return seen.size();
    };
    for (int i = 0; i < 4; ++i) {
        INFRA::VideoGrid* cell = page->VideoPanel()->GetIndexGrid(i, false);
        QTRY_VERIFY_WITH_TIMEOUT(cell->IsPlaying() && cell->GetPlayView()->HaveVideo(), 30000);
        QTRY_VERIFY2_WITH_TIMEOUT(colours(cell) > 8, qPrintable(QString::number(i)), 30000);
    }
    const QImage shot = page->grab().toImage();
    QCOMPARE(shot.size(), QSize(1280, 720));
    QVERIFY(shot.save(ShotPath(QStringLiteral("livepage.png"))));
    VERIFY_TEXTS_WHOLE(page.get());
    for (QLabel* l : page->findChildren<QLabel*>())
        if (l->isVisible() && !l->text().isEmpty())
            QVERIFY2(l->width() >= l->fontMetrics().horizontalAdvance(l->text()), qPrintable(l->text()));
    QCOMPARE(page->Form()->labelPage->text(), QStringLiteral("1/1"));
    QCOMPARE(page->Form()->wLeftCtrlBox->width(), 276);
    QVERIFY(page->Form()->btnShowOrHide->geometry().left() >= page->Form()->wLeftCtrlBox->geometry().right());

    // Re-applying unchanged preview data keeps every stream: no cell opens again.
    QList<void*> players;
    int sessions = 0;
    for (int i = 0; i < 4; ++i) {
        players << page->VideoPanel()->GetIndexGrid(i, false)->GetPlayer();
        sessions += DeviceWorldTest::StreamSessions(QStringLiteral("127.0.0.1"), cam.port, i + 1, 0) +
                    DeviceWorldTest::StreamSessions(QStringLiteral("127.0.0.1"), cam.port, i + 1, 1);
    }
    QCOMPARE(sessions, 4);
    QCOMPARE(page->OnMetaUpdated(nullptr), 0);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(page->VideoPanel()->GetIndexGrid(i, false)->GetPlayer(), players[i]);
        QVERIFY(page->VideoPanel()->GetIndexGrid(i, false)->IsPlaying());
    }

    // A saved video page gives every playing cell's player the play mode and its delay.
    {
        Dorn::VideoOption& video = DornConfiguration::GetDornConfig()->GetVideoOption();
        const Dorn::VideoOption kept = video;
        video.playMode = 2;
        video.playDelay = 25;
        page->OnConfigChanged(SysConfigPage::VideoPage);
        for (int i = 0; i < 4; ++i) {
            int mode = 0, delay = -1;
            QCOMPARE(KelPlayerGetPlayMode(page->VideoPanel()->GetIndexGrid(i, false)->GetPlayer(), &mode, &delay), 0);
            QCOMPARE(mode, 2);
            QCOMPARE(delay, 25);
        }
        video = kept;
        page->OnConfigChanged(SysConfigPage::VideoPage);
        int mode = 0;
        QCOMPARE(KelPlayerGetPlayMode(page->VideoPanel()->GetIndexGrid(0, false)->GetPlayer(), &mode, nullptr), 0);
        QCOMPARE(mode, 1);
    }

    page->OnCustomizeLayout();
    QVERIFY(QTest::qWaitForWindowExposed(page->LayoutPicker()));
    const QImage picker = page->LayoutPicker()->grab().toImage();
    QVERIFY(picker.save(ShotPath(QStringLiteral("livepage_picker_open.png"))));
    VERIFY_TEXTS_WHOLE(page->LayoutPicker());
    page->OnCloseAllWnd();
    QVERIFY(waitRecords(page.get(), 0));
    DeviceWorldTest::Clear();
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    RegisterAllModules();
    CVMSApplication application(argc, argv);
    TestLivePage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_livepage.moc"
