// The picture page of the classic playback frame against the in-process simulator: the slide
// show's pages over the picture cells (its end, steps, the 2-second rule and late pictures),
// the picture cells and control bar, and the page shell's result column and layouts.

#include "support/ProgramDir.h"
#include "support/ShotDir.h"
#include "../TextsWhole.h"
#include "PageImageViewer.h"
#include "PagePlaybackFrame.h"
#include "PictureViewerCtrl.h"
#include "PictureViewerPanel.h"
#include "PicutreSearchResult.h"
#include "UxPagePlayback.h"
#include "UxRecordSearch.h"
#include "VMSMediaSearch.h"
#include "core/CVMSApplication.h"
#include "CustomizeGrid.h"
#include "dorn/ShippedStyleSheet.h"
#include "ui_RecordSearch.h"

#include <DornClient/DornClient.h>
#include <KelBase/CPacket.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <SightCore/VMSDataView.h>
#include <SightInfra/FrameLessDialog.h>
#include <SightInfra/GroupTreeView.h>
#include <SightInfra/HelperContainer.h>
#include <ViewSelectWnd.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/TableView.h>
#include <SightInfra/VMSPermWidget.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>
#include <test/SightInfraTest.h>

#include <QAbstractButton>
#include <QBuffer>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QResource>
#include <QScopeGuard>
#include <QDateTime>
#include <QImage>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {

const char* const StorePassword = "Picture-Page-Phrase1";
const char* const CamPassword = "picture-page-417";

CVMSApplication* app()
{
    return CVMSApplication::GetInstance();
}

// A small JPEG in a packet (one reference, the caller's).
CPacket* JpegPacket(QColor colour)
{
    QImage img(32, 24, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray data;
    QBuffer buf(&data);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPG");
    return new CPacket(data.constData(), data.size());
}

} // namespace

class TestPicturePage : public QObject
{
    Q_OBJECT

    std::unique_ptr<DornTestStore> m_store;
    KelWorldDevice m_cam;
    qint64 m_day = 0;
    unsigned m_dev = 0, m_group = 0;

    DORN_HANDLE h() const { return m_store->h; }

    // A page 1280 x 720 with the day's pictures of channel 1 (9:00 to 9:55, twelve) in its
    // result view, the first count rows selected, cells cells; silent points the pictures at a
    // listener that never answers, so that only the test's messages arrive.
    std::unique_ptr<PageImageViewer> Page(int count, int cells, QTcpServer* silent = nullptr)
    {
        auto page = std::make_unique<PageImageViewer>(111);
        page->resize(1280, 720);
        VMSMediaSearch s;
        MediaSearchRequest& r = s.GetRequest();
        r.channels = {{int(m_group), {{int(m_dev), 1}}}};
        CKelTime start, end;
        start.SetTimeMS((m_day + 9 * 3600) * 1000);
        end.SetTimeMS((m_day + 10 * 3600) * 1000);
        r.param.SetTimeS(start);
        r.param.SetTimeE(end);
        r.param.SetMediaType(2);
        if (s.Search(2) != 1)
            return nullptr;
        page->OnSearchPictureFinished(&s);
        PicutreSearchResult* v = page->ResultView();
        if (v->Model()->rowCount() != 12)
            return nullptr;
        for (int i = 0; silent && i < v->Model()->rowCount(); ++i) {
            QStandardItem* item = v->Model()->item(i, 0);
            QString uri = item->data(PicutreSearchResult::UriRole).toString();
            uri.replace(QRegularExpression(QStringLiteral(":\\d+/")), QStringLiteral(":%1/").arg(silent->serverPort()));
            item->setData(uri, PicutreSearchResult::UriRole);
        }
        for (int i = 0; i < count; ++i)
            v->Table()->selectionModel()->select(v->Model()->index(i, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        page->Shell()->_on_grid_selected(uint(cells));
        return page;
    }

    PicturePanelGrid* Cell(PageImageViewer& p, int i) { return p.Shell()->GetVideoPanel()->PictureGrid(i); }

private slots:
    void initTestCase()
    {
        INFRA::MessageBox::SetAutoCloseMs(50);
        INFRA::VMSPermWidget::SetCurrentRights({2, 13}, 2);
        INFRA::NotifierManager::instance()->SetShowMs(200);
        m_store.reset(new DornTestStore(StorePassword));
        QVERIFY(m_store->ok());
        app()->SetServerHandle(h());
        DeviceWorldTest::Clear();
        m_day = QDateTime(QDate::currentDate().addDays(-1), QTime(0, 0)).toSecsSinceEpoch();
        m_cam.name = QStringLiteral("Lobby camera");
        m_cam.port = DeviceWorldTest::FreePort();
        m_cam.password = QString::fromLatin1(CamPassword);
        KelWorldChannel ch(QStringLiteral("Lobby 1"));
        ch.recordings = {KelWorldSpan{m_day + 9 * 3600, m_day + 10 * 3600, KelWorldRecordType::Motion}};
        m_cam.channels << ch;
        QCOMPARE(DeviceWorldTest::AddDevice(m_cam), 0);
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(m_cam.name);
        dev->SetAddress(QStringLiteral("127.0.0.1"));
        dev->SetIPPort(m_cam.port);
        dev->SetUser(QStringLiteral("admin"));
        dev->SetPwd(QString::fromLatin1(CamPassword));
        dev->SetProtocal(QStringLiteral("vesk"));
        dev->SetEnabled(true);
        dev->SetAddressMode(1);
        dev->SetChanNumber(1);
        QCOMPARE(DornCreateData(h(), VMSCategory::Device, dev.Get()), 0);
        m_dev = dev->GetID();
        auto chn = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
        chn->SetDeviceId(m_dev);
        chn->SetChnIndex(1);
        chn->SetChnName(QStringLiteral("Lobby 1"));
        QCOMPARE(DornCreateData(h(), VMSCategory::Channel, chn.Get()), 0);
        auto group = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
        group->SetName(QStringLiteral("Lobby"));
        QVERIFY(group->InsertItem(dev.Get(), chn.Get()));
        QCOMPARE(DornCreateData(h(), VMSCategory::Group, group.Get()), 0);
        m_group = group->GetID();
        // Pictures are fetched with the key of the device's login.
        QVERIFY(DornTest::WaitDeviceState(h(), m_dev, 28, 0, 30000));
    }

    void cleanupTestCase()
    {
        DornTest::WaitIdle(h(), 5000);
        app()->SetServerHandle(nullptr);
        m_store.reset();
        DeviceWorldTest::Clear();
    }

    // ---- the slide show ----

    // The pages follow each other as their pictures arrive; the show ends after the last page
    // with its pictures kept and the bar showing Play. The pictures come as the page asks for
    // them (each cell it sets loading gets one), however long a loaded machine would take to
    // fetch them: the pictures' addresses point at a listener that never answers.
    void slideShow_data()
    {
        QTest::addColumn<int>("pictures");
        QTest::addColumn<QList<int>>("pages");
        QTest::newRow("10 pictures in 4 cells") << 10 << QList<int>{0, 1, 2};
        QTest::newRow("8 pictures in 4 cells") << 8 << QList<int>{0, 1, 2};
    }
    void slideShow()
    {
        QFETCH(int, pictures);
        QFETCH(QList<int>, pages);
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        auto page = Page(pictures, 4, &silent);
        QVERIFY(page);
        page->show();
        QList<int> seen;
        QElapsedTimer t;
        t.start();
        page->OnPlay();
        QVERIFY(!page->IsClosed());
        QVERIFY(page->IsTimerRunning());
        while (!page->IsClosed() && t.elapsed() < 60000) {
            if (seen.isEmpty() || seen.last() != page->GetPageIndex())
                seen << page->GetPageIndex();
            for (int i = 0; i < 4; ++i)
                if (Cell(*page, i) && Cell(*page, i)->IsLoading())
                    page->OnFileDownloadMessage(0, i, QString(), JpegPacket(QColor::fromHsv(36 * page->GetPageIndex() + 9 * i, 200, 200)));
            QTest::qWait(20);
        }
        QVERIFY(page->IsClosed());
        QCOMPARE(seen, pages);
        QVERIFY(!page->IsTimerRunning());
        QCOMPARE(page->Shell()->GetControlBar()->GetCtrlState() & PbControlPanel::Stopped, int(PbControlPanel::Stopped));
        QVERIFY(page->Shell()->GetControlBar()->Button("tbplay")->isVisibleTo(page.get()));
        // The end the show reached itself leaves the pictures (of 8 and 9, and 6 and 7 beside).
        for (int i = 0; i < 4; ++i)
            QVERIFY2(!Cell(*page, i)->GetPicture().isNull(), qPrintable(QString::number(i)));
    }

    // A picture the page before still waited for, given up after the show moved on (a slow or
    // silent device), neither clears nor marks the cell that shows the next page's picture now.
    void earlierPageResultLeavesTheShownPicture()
    {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        auto page = Page(8, 4, &silent);
        QVERIFY(page);
        page->OnPlay();
        // The page's first picture is being fetched: its connection waits on the listener.
        QTRY_VERIFY_WITH_TIMEOUT(silent.hasPendingConnections(), 20000);
        std::unique_ptr<QTcpSocket> first(silent.nextPendingConnection());
        for (int i = 0; i < 4; ++i)
            page->OnFileDownloadMessage(0, i, QString(), JpegPacket(Qt::red));
        page->OnNextPage();
        QCOMPARE(page->GetPageIndex(), 1);
        for (int i = 0; i < 4; ++i)
            page->OnFileDownloadMessage(0, i, QString(), JpegPacket(Qt::green));
        // The fetch of the page before ends (given up, or failed at its time-out), and the one
        // of this page's first picture begins after whatever it reported.
        QTRY_VERIFY_WITH_TIMEOUT(first->state() != QAbstractSocket::ConnectedState, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(silent.hasPendingConnections(), 20000);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(Cell(*page, 0)->GetErrorCode(), 0);
        QVERIFY(!Cell(*page, 0)->GetPicture().isNull());
        // This page's picture, not the one before.
        const QImage shown = Cell(*page, 0)->GetPicture().toImage();
        const QColor centre = shown.pixelColor(shown.width() / 2, shown.height() / 2);
        QVERIFY2(centre.green() > 150 && centre.red() < 100, qPrintable(centre.name()));
        page->OnCloseAll(true);
    }

    // Steps: previous on the first page shows it again; a step while closed does nothing.
    void steps()
    {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        auto page = Page(10, 4, &silent);
        QVERIFY(page);
        page->OnPlay();
        QCOMPARE(page->GetPageIndex(), 0);
        page->OnPreviousPage();
        QCOMPARE(page->GetPageIndex(), 0);
        QVERIFY(!page->IsTimerRunning());
        page->OnNextPage();
        QCOMPARE(page->GetPageIndex(), 1);
        page->OnCloseAll(true);
        QVERIFY(page->IsClosed());
        page->OnNextPage();
        QCOMPARE(page->GetPageIndex(), 0);
        QVERIFY(page->IsClosed());
    }

    // The timer waits for a first picture of the page, then for 2 quiet seconds.
    void quietRule()
    {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        auto page = Page(10, 4, &silent);
        QVERIFY(page);
        page->OnPlay();
        QCOMPARE(page->GetPageIndex(), 0);
        QTest::qWait(600);
        QCOMPARE(page->GetPageIndex(), 0); // nothing arrived
        page->OnFileDownloadMessage(0, 0, QString(), JpegPacket(Qt::red));
        QElapsedTimer quiet;
        quiet.start();
        QTRY_COMPARE_WITH_TIMEOUT(page->GetPageIndex(), 1, 10000);
        QVERIFY2(quiet.elapsed() >= PageImageViewer::QuietMs, qPrintable(QString::number(quiet.elapsed())));
        QVERIFY(!Cell(*page, 0)->GetPicture().isNull());
    }

    // Messages: a failure marks its cell and names its cause; a message for a cell the layout
    // no longer has is dropped; a picture after the show ended does not stay.
    void messages()
    {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        auto page = Page(4, 4, &silent);
        QVERIFY(page);
        page->OnPlay();
        page->OnFileDownloadMessage(0, 1, QString(), JpegPacket(Qt::green));
        QVERIFY(!Cell(*page, 1)->GetPicture().isNull());
        INFRA::NotifierManager::instance()->ResetLast();
        page->OnFileDownloadMessage(-2, 1, QString(), nullptr);
        QCOMPARE(Cell(*page, 1)->GetErrorCode(), -2);
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("K8689_ConnectTimeout"));
        CPacket* stray = JpegPacket(Qt::blue);
        stray->AddRef();
        page->OnFileDownloadMessage(0, 7, QString(), stray);
        QCOMPARE(stray->GetRef(), 1); // the message's reference went
        stray->Release();
        page->OnCloseAll(true);
        page->OnFileDownloadMessage(0, 2, QString(), JpegPacket(Qt::yellow));
        QVERIFY(Cell(*page, 2)->GetPicture().isNull());
        QCOMPARE(PageImageViewer::DownloadErrorText(-46), QStringLiteral("K8687_ShareNoPeriod"));
        QCOMPARE(PageImageViewer::DownloadErrorText(-45), QStringLiteral("K8686_ShareNoPermission"));
        QCOMPARE(PageImageViewer::DownloadErrorText(7), QStringLiteral("K3522_MsgDownloadFileErr"));
    }

    // An empty selection on Play closes the show.
    void playWithoutSelection()
    {
        auto page = Page(0, 4);
        QVERIFY(page);
        page->OnPlay();
        QVERIFY(page->IsClosed());
        QVERIFY(!page->IsTimerRunning());
    }


    // ---- the frame's picture tab ----

    // At 1280 x 720 with the shipped style: the column's search of the channel, its pictures in
    // the anchored result view, then four of them in four cells; every text fits its widget.
    void screenshot()
    {
        const QString pictures = QDir(ProgramDir()).filePath(QStringLiteral("vmsres.xdll"));
        QVERIFY(QResource::registerResource(pictures));
        const QString oldSheet = qApp->styleSheet();
        qApp->setStyleSheet(ShippedStyleSheet());
        QTranslator english;
        QVERIFY(english.load(QDir(ProgramDir()).filePath(QStringLiteral("res/translations/sight_en.qm"))));
        QCoreApplication::installTranslator(&english);
        auto restore = qScopeGuard([oldSheet, pictures, &english] {
            QCoreApplication::removeTranslator(&english);
            qApp->setStyleSheet(oldSheet);
            QResource::unregisterResource(pictures);
        });
        PagePlaybackFrame frame(119);
        frame.resize(1280, 720);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        frame.SetCurrentPage(3, -1);
        PageImageViewer* page = frame.ImageViewer();
        QTRY_VERIFY(page->isVisible());
        UxRecordSearch* form = page->Shell()->GetSearchForm();
        form->LoadGroupTree();
        form->Form()->m_dateEdit->setDate(QDateTime::fromSecsSinceEpoch(m_day).date());
        QStandardItemModel* tree = form->Form()->treeViewGroup->itemModel();
        QVERIFY(tree && tree->rowCount() > 0);
        QStandardItem* lobby = nullptr;
        for (int r = 0; r < tree->rowCount(); ++r)
            if (tree->item(r)->text() == QLatin1String("Lobby"))
                lobby = tree->item(r);
        QVERIFY(lobby && lobby->rowCount() == 1);
        lobby->setCheckState(Qt::Checked);
        lobby->child(0)->setCheckState(Qt::Checked);
        form->Form()->treeViewGroup->expandAll();
        form->Form()->devSearchButton->click();
        PicutreSearchResult* v = page->ResultView();
        QTRY_COMPARE_WITH_TIMEOUT(v->Model()->rowCount(), 12, 30000);
        QTRY_VERIFY(page->Shell()->GetResultContainer()->IsAnchored());
        QTest::qWait(300);
        QVERIFY(frame.grab().save(ShotPath(QStringLiteral("picture-search-1280x720.png"))));
        QVERIFY2(TextsWhole::CutTexts(page).isEmpty(), qPrintable(TextsWhole::CutTexts(page).join(QLatin1String(" | "))));
        for (int i = 0; i < 4; ++i)
            v->Table()->selectionModel()->select(v->Model()->index(i, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        page->Shell()->_on_grid_selected(4);
        page->Shell()->GetControlBar()->Button("tbplay")->click();
        QVERIFY(!page->Shell()->GetResultContainer()->IsAnchored());
        // Paused, the show keeps its page while the downloads go on: a picture that comes more
        // than 2 s after the others (a loaded machine) would otherwise be left behind by design.
        page->Shell()->GetControlBar()->Button("tbpause")->click();
        QVERIFY(!page->IsTimerRunning());
        for (int i = 0; i < 4; ++i)
            QTRY_VERIFY_WITH_TIMEOUT(!page->Shell()->GetVideoPanel()->PictureGrid(i)->GetPicture().isNull(), 30000);
        QTest::qWait(300);
        QVERIFY(frame.grab().save(ShotPath(QStringLiteral("picture-slideshow-1280x720.png"))));
        QVERIFY2(TextsWhole::CutTexts(page).isEmpty(), qPrintable(TextsWhole::CutTexts(page).join(QLatin1String(" | "))));
        page->OnCloseAll(false);
        // The download button's busy text fits as well.
        SightInfraTest::SetRecordPictureOpens(true);
        auto opens = qScopeGuard([] { SightInfraTest::SetRecordPictureOpens(false); });
        INFRA::VMSPermWidget::SetCurrentRights({2, 13}, 2);
        page->Shell()->OnToggleResult();
        v->OnDownloadPicture();
        QVERIFY(v->IsDownloading());
        QCOMPARE(v->DownloadButton()->text(), QStringLiteral("Downloading"));
        QTest::qWait(50);
        QVERIFY2(v->DownloadButton()->width() >= 140, qPrintable(QString::number(v->DownloadButton()->width())));
        QVERIFY(v->DownloadButton()->fontMetrics().horizontalAdvance(v->DownloadButton()->text()) + 34 <= v->DownloadButton()->width());
        const QStringList cut = TextsWhole::CutTexts(page);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1String(" | "))));
    }

    // ---- cells and control bar ----

    void pictureCell()
    {
        PictureViewerPanel panel;
        panel.resize(400, 300);
        panel.SetGridLayout(INFRA::VideoPanelLayout::GetPredefinedLayout(4));
        QCOMPARE(panel.GetGridType(), int(INFRA::VideoPanel::PictureGrids));
        QVERIFY(!panel.CreatePlayerWnd(0));
        PicturePanelGrid* cell = panel.PictureGrid(0);
        QVERIFY(cell);
        CPacket* p = JpegPacket(Qt::red);
        cell->SetPacket(p);
        QCOMPARE(p->GetRef(), 2);
        cell->DecodePacket();
        QVERIFY(!cell->GetPicture().isNull());
        QVERIFY(cell->GetPicture().width() <= cell->width());
        cell->SetPacket(nullptr);
        QCOMPARE(p->GetRef(), 1);
        QVERIFY(!cell->GetPicture().isNull()); // stays until the next picture
        p->Release();
        CPacket* junk = new CPacket("not a picture", 13);
        cell->SetPacket(junk);
        junk->Release();
        cell->DecodePacket();
        QVERIFY(cell->GetPicture().isNull());
        cell->RefreshLoading();
        QVERIFY(cell->IsLoading());
        cell->SetErrorCode(-1);
        panel.ClosePanel();
        QVERIFY(!cell->IsLoading());
        QCOMPARE(cell->GetErrorCode(), -1); // the code stays
    }

    void controlBar()
    {
        UxPagePlayback shell;
        shell.Init();
        shell.show();
        PictureViewerCtrl* bar = shell.GetControlBar();
        QCOMPARE(bar->height(), 64);
        QVERIFY(!bar->Button("tbpause")->isVisible());
        QVERIFY(bar->Button("tbgrid")->isVisible());
        QVERIFY(!bar->Button("tbsettings")->isVisible());
        QSignalSpy play(bar, &PbControlPanel::SigPlay), pause(bar, &PbControlPanel::SigPause);
        bar->Button("tbplay")->click();
        QCOMPARE(play.count(), 1);
        QVERIFY(bar->Button("tbpause")->isVisible());
        bar->Button("tbpause")->click();
        QCOMPARE(pause.count(), 1);
        QVERIFY(bar->Button("tbplay")->isVisible());
        bar->SetCtrlState(PbControlPanel::Playing, true);
        QVERIFY(bar->Button("tbpause")->isVisible());
        bar->SetCtrlState(PbControlPanel::Stopped, true); // both: Play
        QVERIFY(bar->Button("tbplay")->isVisible());
        QVERIFY(!bar->Button("tbpause")->isVisible());
    }

    // ---- the shell ----

    void shellLayouts()
    {
        UxPagePlayback shell;
        shell.Init();
        QSignalSpy changed(&shell, &UxPagePlayback::SigPanelLayoutChanged);
        shell.SetPanelBases(1, 1);
        QCOMPARE(changed.count(), 1);
        shell._on_grid_selected(4);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(shell.GetVideoPanel()->GetGridLayout().GetGridCount(), 4);
        shell._on_grid_selected(7); // no such layout
        shell._on_customized_grid(0);
        shell._on_customized_grid(5); // none stored
        QCOMPARE(changed.count(), 2);
        QCOMPARE(shell.GetVideoPanel()->GetGridLayout().GetGridCount(), 4);
        shell.resize(1280, 720);
        shell.show();
        const QPoint at = shell.mapToGlobal(QPoint(600, 650));
        shell.OnSelectPanelLayout(at, 128, true);
        QVERIFY(shell.GetLayoutPicker()->isVisible());
        shell.OnSelectPanelLayout(at, 128, true);
        QVERIFY(!shell.GetLayoutPicker()->isVisible());
    }

    // The layout picker's edit action runs the layout editor modally, its list read anew, but
    // only when the picker was opened editable. A layout added there is offered by the picker;
    // an edit of the custom layout shown reshapes the panel at once, while an edit of another
    // layout, a taken name and the removal of the shown layout leave the panel as it is.
    void shellLayoutEditor()
    {
        QCOMPARE(app()->LoadMeta(), 0);
        UxPagePlayback shell;
        shell.Init();
        shell.resize(1280, 720);
        shell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        auto* editor = shell.findChild<CustomizeGrid*>();
        QVERIFY(editor);
        QTRY_VERIFY(editor->IsInitialised());
        ViewSelectWnd* picker = shell.GetLayoutPicker();
        auto* list = editor->findChild<QListWidget*>(QStringLiteral("listWidget_left"));
        auto cleanup = qScopeGuard([] { CustomizeGrid::SetNameAsker(nullptr); });

        // A layout stored behind the editor's back: the editor counts it once it is opened.
        auto hall = KelRefPtr<IVMSDataPanelLayout>::Adopt(IVMSDataPanelLayout::CreateObject());
        INFRA::VideoPanelLayout three;
        three.SetBases(3, 3, false);
        three.CopyTo(hall.Get());
        hall->SetName(QStringLiteral("Hall"));
        QCOMPARE(DornCreateLayout(h(), hall.Get()), 0);
        const unsigned hallId = hall->GetID();
        QCOMPARE(editor->LayoutCount(), 0);

        // Closes the editor as soon as it shows (it runs modally), counting its runs.
        int runs = 0;
        QTimer closer;
        closer.setInterval(20);
        connect(&closer, &QTimer::timeout, editor, [&] {
            if (editor->isVisible()) {
                ++runs;
                editor->reject();
            }
        });
        closer.start();
        const QPoint at = shell.mapToGlobal(QPoint(600, 650));
        auto edit = [&](bool editable) {
            shell.OnSelectPanelLayout(at, 128, editable);
            QVERIFY(picker->isVisible());
            QTest::mouseClick(picker->findChild<QToolButton*>(QStringLiteral("btn_edit")), Qt::LeftButton);
            QVERIFY(!picker->isVisible());
        };
        edit(false);
        QCOMPARE(runs, 0);
        QCOMPARE(editor->LayoutCount(), 0);
        edit(true);
        QCOMPARE(runs, 1);
        QCOMPARE(editor->LayoutCount(), 1);
        QCOMPARE(list->count(), 1);
        closer.stop();

        // Added in the editor, offered by the picker as its second custom layout.
        QString name = QStringLiteral("Dock");
        CustomizeGrid::SetNameAsker([&name](QWidget*, QString* out) {
            *out = name;
            return true;
        });
        editor->findChild<QPushButton*>(QStringLiteral("btn_add"))->click();
        QTRY_COMPARE(list->count(), 2);
        QCOMPARE(editor->LayoutCount(), 2);
        name = QStringLiteral("Hall"); // taken: nothing is stored
        editor->findChild<QPushButton*>(QStringLiteral("btn_add"))->click();
        QCOMPARE(ViewSelectWnd::CustomizedGridCount(), 2);
        QCOMPARE(editor->LayoutCount(), 2);

        QSignalSpy changed(&shell, &UxPagePlayback::SigPanelLayoutChanged);
        shell.OnSelectPanelLayout(at, 128, true);
        QTest::mouseClick(picker->findChild<QToolButton*>(QStringLiteral("btnCustomized1")), Qt::LeftButton);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(shell.GetVideoPanel()->GetGridLayout().GetGridCount(), 9);
        QCOMPARE(shell.GetVideoPanel()->GetGridLayout().GetLayoutID(), int(hallId));

        auto select = [&](const QString& text) {
            const QList<QListWidgetItem*> rows = list->findItems(text, Qt::MatchExactly);
            QCOMPARE(rows.size(), 1);
            list->setCurrentItem(rows.first());
        };
        auto resizeTo = [&](int w, int hgt) {
            editor->findChild<QLineEdit*>(QStringLiteral("lineEdit_width"))->setText(QString::number(w));
            editor->findChild<QLineEdit*>(QStringLiteral("lineEdit_height"))->setText(QString::number(hgt));
            editor->findChild<QPushButton*>(QStringLiteral("btn_save"))->click();
        };
        // The shown layout edited: the panel follows.
        select(QStringLiteral("Hall"));
        resizeTo(2, 2);
        QTRY_COMPARE(shell.GetVideoPanel()->GetGridLayout().GetGridCount(), 4);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed.last().first().value<INFRA::VideoPanelLayout>().GetGridCount(), 4);

        // Another layout edited, then the shown one removed: the panel stays.
        QSignalSpy edited(editor, &CustomizeGrid::LayoutChanged);
        select(QStringLiteral("Dock"));
        resizeTo(1, 2);
        QTRY_COMPARE(edited.count(), 1);
        select(QStringLiteral("Hall"));
        editor->findChild<QPushButton*>(QStringLiteral("btn_delete"))->click();
        QTRY_COMPARE(edited.count(), 2);
        QCOMPARE(edited.last().first().toInt(), int(hallId));
        QCOMPARE(ViewSelectWnd::CustomizedGridCount(), 1);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(shell.GetVideoPanel()->GetGridLayout().GetGridCount(), 4);
        QCOMPARE(shell.GetVideoPanel()->GetGridLayout().GetLayoutID(), int(hallId));
        QCOMPARE(list->count(), 1);
    }

    void shellResult()
    {
        UxPagePlayback shell;
        shell.Init();
        shell.resize(1280, 720);
        shell.show();
        QVERIFY(!shell.Part("wgttoggleres")->isVisible());
        shell.SetResultExpanded(true); // no result widget: only the icon
        QPointer<QWidget> first = new QWidget;
        shell.SetResultWidget(first, 480);
        QVERIFY(shell.Part("wgttoggleres")->isVisible());
        QVERIFY(!shell.GetResultContainer()->IsAnchored());
        shell.SetResultWidget(first, 480);
        QVERIFY(first);
        QSignalSpy collapsed(&shell, &UxPagePlayback::SigResultCollaped), popped(&shell, &UxPagePlayback::SigResultPop);
        shell.OnToggleResult();
        QVERIFY(shell.GetResultContainer()->IsAnchored());
        QCOMPARE(collapsed.count(), 1);
        // A press in the panel keeps it, one elsewhere closes it.
        INFRA::HelperContainer* c = shell.GetResultContainer();
        QTest::mouseClick(&shell, Qt::LeftButton, {}, shell.mapFromGlobal(c->mapToGlobal(QPoint(0, 0))));
        QVERIFY(c->IsAnchored());
        QTest::mouseClick(&shell, Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(!c->IsAnchored());
        c->findChild<QPushButton*>(QStringLiteral("m_btnpop"))->click();
        QCOMPARE(popped.count(), 1);
        QVERIFY(shell.GetResultPopup()->isVisible());
        QCOMPARE(first->width(), 1000);
        shell.OnToggleResult();
        QVERIFY(!shell.GetResultPopup()->isVisible());
        QVERIFY(c->IsAnchored());
        shell.OnPlay();
        QVERIFY(!c->IsAnchored());
        shell.SetResultWidget(new QWidget, 480);
        QVERIFY(!first);
        shell.ShowSearchPanel(false);
        QVERIFY(!shell.Part("wgtsearch")->isVisible());
        shell.OnToggleSearch();
        QVERIFY(shell.Part("wgtsearch")->isVisible());
    }
};

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication application(argc, argv);
    TestPicturePage test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_picturepage.moc"
