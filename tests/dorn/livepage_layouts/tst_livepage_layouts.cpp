// Layouts of the live page: the toolkit's layouts and edit panel, the stored custom layouts and
// views with their notices, the layout picker and the custom layout editor.
#include "AllModules.h"
#include "core/CVMSApplication.h"
#include "dorn/ShippedPictures.h"
#include "preview/CustomizeGrid.h"
#include "preview/ViewSelectWnd.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataView.h>
#include <SightInfra/AutoPushButton.h>
#include <SightInfra/LineEditByLimit.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/VideoEditPanel.h>
#include <SightInfra/VideoPanel.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>

#include "../../cbb/dornclient/NoticeRecorder.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

#include <memory>
#include "dorn/TextsWhole.h"

using INFRA::VideoEditPanel;
using INFRA::VideoPanelLayout;

namespace {

CVMSApplication* app()
{
    return CVMSApplication::GetInstance();
}

INFRA::NotifierManager* notices()
{
    return INFRA::NotifierManager::instance();
}

struct Store : DornTestStore
{
    Store() : DornTestStore("Layout-Store-Phrase1")
    {
        app()->SetServerHandle(h);
        if (user)
            app()->SetCurrentUser(user.Get());
    }
    ~Store()
    {
        if (h) {
            DornTest::WaitIdle(h, 5000);
            DornAttachServer(h, nullptr);
        }
        QTest::qWait(20);
        app()->SetServerHandle(nullptr);
        app()->SetCurrentUser(nullptr);
    }
};

template <class T>
KelRefPtr<T> Make()
{
    return KelRefPtr<T>::Adopt(T::CreateObject());
}

QVector<QRect> Rects(std::initializer_list<QRect> r)
{
    return QVector<QRect>(r);
}

} // namespace

class TestLivePageLayouts : public QObject
{
    Q_OBJECT
    std::unique_ptr<Store> m_store;

    DORN_HANDLE h() { return m_store->h; }

    unsigned storeLayout(const QString& name, int w = 3, int hgt = 3)
    {
        auto rec = Make<IVMSDataPanelLayout>();
        VideoPanelLayout l;
        l.SetBases(w, hgt, false);
        l.CopyTo(rec.Get());
        rec->SetName(name);
        if (DornCreateLayout(h(), rec.Get()) != 0)
            return 0;
        return rec->GetID();
    }

private slots:
    void init()
    {
        notices()->ResetLast();
        m_store.reset(new Store);
        QCOMPARE(m_store->rc, int(DornResult::Ok));
    }
    void cleanup()
    {
        CustomizeGrid::SetNameAsker(nullptr);
        m_store.reset();
    }

    // --- toolkit layouts ---------------------------------------------------------------------

    void predefinedLayouts_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("cells");
        const int table[][2] = {{1, 1},       {4, 4},       {5, 5},       {6, 6},       {8, 8},      {9, 9},
                                {13, 13},     {16, 16},     {20, 20},     {25, 25},     {32, 32},    {36, 36},
                                {64, 64},     {128, 128},   {256, 256},   {1000, 3},    {1001, 4},   {1002, 5},
                                {1003, 6},    {1004, 2},    {1005, 3},    {1006, 6},    {1007, 6},   {1008, 8},
                                {1009, 11},   {7, 0},       {999, 0},     {1010, 0}};
        for (const auto& row : table)
            QTest::addRow("%d", row[0]) << row[0] << row[1];
    }
    // Every picker id has a built-in layout of its cell count whose cells tile the grid.
    void predefinedLayouts()
    {
        QFETCH(int, id);
        QFETCH(int, cells);
        const VideoPanelLayout l = VideoPanelLayout::GetPredefinedLayout(id);
        QCOMPARE(VideoPanelLayout::IsValidDefaultLayoutId(id), cells > 0);
        if (cells == 0)
            return;
        QCOMPARE(l.GetGridCount(), cells);
        int area = 0;
        const QVector<QRect> rects = l.CellRects();
        for (int i = 0; i < rects.size(); ++i) {
            area += rects[i].width() * rects[i].height();
            for (int j = 0; j < i; ++j)
                QVERIFY(!rects[i].intersects(rects[j]));
        }
        QCOMPARE(area, l.Rows() * l.Cols());
    }

    // A merged layout survives the record both ways; a damaged record shows as its plain grid.
    void layoutRecordRoundTrip()
    {
        VideoPanelLayout l;
        l.SetBases(4, 3, false);
        QVector<QRect> rects{QRect(0, 0, 2, 2)};
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                if (x >= 2 || y >= 2)
                    rects.append(QRect(x, y, 1, 1));
        QVERIFY(l.SetCellRects(rects));
        auto rec = Make<IVMSDataPanelLayout>();
        l.CopyTo(rec.Get());
        QCOMPARE(rec->GetWidth(), 4);
        QCOMPARE(rec->GetHeight(), 3);
        QCOMPARE(rec->GetSplitCount(), 9);
        QCOMPARE(rec->GetLayout().first(), (PanelGridRect{0, 0, 2, 2}));

        VideoPanelLayout back;
        back.CopyFrom(rec.Get());
        QVERIFY(back.IdenticalTo(l));
        QCOMPARE(back.GetGridCount(), 9);

        rec->SetLayout({{0, 0, 3, 3}, {1, 1, 1, 1}}); // overlapping cells
        VideoPanelLayout damaged;
        damaged.CopyFrom(rec.Get());
        QCOMPARE(damaged.GetGridCount(), 12);
    }

    // A panel shows a merged cell over the rectangle of its cells.
    void panelPlacesMergedCells()
    {
        INFRA::VideoPanel panel;
        panel.resize(300, 300);
        panel.SetGridLayout(VideoPanelLayout::GetPredefinedLayout(6));
        QCOMPARE(panel.GridCount(), 6);
        QCOMPARE(panel.GetIndexGrid(0)->geometry(), QRect(0, 0, 200, 200));
        QCOMPARE(panel.GetIndexGrid(1)->geometry(), QRect(200, 0, 100, 100));
        QCOMPARE(panel.GetIndexGrid(5)->geometry(), QRect(200, 200, 100, 100));
    }

    void editPanelMerges_data()
    {
        QTest::addColumn<QVector<QRect>>("selections"); // merged one after the other
        QTest::addColumn<QRect>("cancel");              // then split (empty: none)
        QTest::addColumn<int>("cells");
        QTest::addColumn<QRect>("first");
        QTest::newRow("one cell merges nothing") << Rects({QRect(1, 1, 1, 1)}) << QRect() << 16 << QRect(0, 0, 1, 1);
        QTest::newRow("2x2 at the corner") << Rects({QRect(0, 0, 2, 2)}) << QRect() << 13 << QRect(0, 0, 2, 2);
        QTest::newRow("whole grid") << Rects({QRect(0, 0, 4, 4)}) << QRect() << 1 << QRect(0, 0, 4, 4);
        // The second selection touches the first merge and is widened over it.
        QTest::newRow("widened over a merge") << Rects({QRect(0, 0, 2, 2), QRect(1, 1, 2, 1)}) << QRect() << 11
                                              << QRect(0, 0, 3, 2);
        QTest::newRow("split again") << Rects({QRect(0, 0, 2, 2)}) << QRect(1, 1, 1, 1) << 16 << QRect(0, 0, 1, 1);
        QTest::newRow("split keeps other merges") << Rects({QRect(0, 0, 2, 2), QRect(2, 2, 2, 2)}) << QRect(3, 3, 1, 1)
                                                  << 13 << QRect(0, 0, 2, 2);
    }
    void editPanelMerges()
    {
        QFETCH(QVector<QRect>, selections);
        QFETCH(QRect, cancel);
        QFETCH(int, cells);
        QFETCH(QRect, first);
        VideoEditPanel panel;
        panel.resize(400, 400);
        QCOMPARE(panel.GetGridLayout().GetGridCount(), 16);
        for (const QRect& s : selections) {
            panel.SetSelection(s);
            panel.OnGridMerge();
        }
        if (!cancel.isEmpty()) {
            panel.SetSelection(cancel);
            panel.OnCancelGridMerge();
        }
        QCOMPARE(panel.GetGridLayout().GetGridCount(), cells);
        QCOMPARE(panel.GetGridLayout().CellRects().first(), first);
    }

    // Dragging with the mouse selects whole cells; a new size drops the merges; sizes out of
    // range are ignored.
    void editPanelMouseAndSize()
    {
        VideoEditPanel panel;
        panel.resize(400, 400);
        panel.show();
        QTest::mousePress(&panel, Qt::LeftButton, {}, QPoint(10, 10));
        QMouseEvent move(QEvent::MouseMove, QPointF(250, 150), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&panel, &move);
        QTest::mouseRelease(&panel, Qt::LeftButton, {}, QPoint(250, 150));
        QCOMPARE(panel.Selection(), QRect(0, 0, 3, 2));
        panel.OnGridMerge();
        QCOMPARE(panel.GetGridLayout().GetGridCount(), 11);
        panel.SetGridLayout(5, 2);
        QCOMPARE(panel.GetGridLayout().GetGridCount(), 10);
        panel.SetGridLayout(0, 2);
        panel.SetGridLayout(11, 2);
        QCOMPARE(panel.GetGridLayout().Cols(), 5);
        QSignalSpy save(&panel, &VideoEditPanel::SignalSaveLayout);
        QTest::keyClick(&panel, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(save.count(), 1);
    }

    void lineEditClampsToRange()
    {
        LineEditByLimit edit;
        edit.setRange(1, 10);
        QTest::keyClicks(&edit, "12");
        QCOMPARE(edit.text(), QStringLiteral("10"));
        edit.clear();
        QTest::keyClicks(&edit, "a7");
        QCOMPARE(edit.text(), QStringLiteral("7"));
    }

    // --- store calls ---------------------------------------------------------------------------

    // Views and layouts are stored with their notices (category 10), list in creation order,
    // and the deletes answer 1, or a negative code for an unknown id; a failed store sends none.
    void storeCallsAndNotices()
    {
        NoticeRecorder rec;
        QCOMPARE(DornAttachServer(h(), &rec.holder), 0);
        const unsigned b = storeLayout(QStringLiteral("B"));
        const unsigned a = storeLayout(QStringLiteral("A"));
        QVERIFY(b && a);
        auto list = Make<IVMSList>();
        QCOMPARE(DornGetVMSObjectAll(h(), VMSType::Layout, list.Get()), 2);
        QCOMPARE(list->GetDataByIndex(0)->GetID(), b);

        auto view = Make<IVMSDataPanelVIEW>();
        view->SetName(QStringLiteral("Entrance"));
        IVMSDataPanelGrid g;
        g.SetIndex(3);
        g.SetDevID(7);
        g.SetStreamPwd("never-stored");
        g.SetStreamURL("rtsp://admin:never-stored@127.0.0.1/x");
        view->AddGrid(g);
        QCOMPARE(DornCreateView(h(), view.Get()), 0);
        view->SetName(QStringLiteral("Entrance 2"));
        QCOMPARE(DornUpdateView(h(), view.Get()), 0);
        auto views = Make<IVMSList>();
        QCOMPARE(DornGetViewList(h(), views.Get()), 1);
        auto* stored = static_cast<IVMSDataPanelVIEW*>(views->GetDataByIndex(0));
        QCOMPARE(stored->GetName(), QStringLiteral("Entrance 2"));
        IVMSDataPanelGrid back;
        QVERIFY(stored->GetGridByIndex(3, &back));
        QCOMPARE(back.GetDevID(), 7);
        QVERIFY(back.GetStreamPwd().isEmpty());
        QVERIFY(back.GetStreamURL().isEmpty());
        QVERIFY(!QJsonDocument(stored->ToJson()).toJson().contains("never-stored"));

        QCOMPARE(DornDeleteView(h(), view->GetID()), 1);
        QVERIFY(DornDeleteView(h(), view->GetID()) < 0);
        QCOMPARE(DornDeleteLayout(h(), a), 1);
        QVERIFY(DornDeleteLayout(h(), 4242) < 0);
        QVERIFY(DornTest::WaitIdle(h(), 5000));
        const unsigned L = VMSCategory::View << 16;
        QCOMPARE(rec.Codes(), (QVector<unsigned>{L | 0, L | 0, L | 0, L | 2, L | 1, L | 1}));

        rec.Clear();
        DornTest::FailNext("DornCreateLayout", DornResult::StoreError);
        QCOMPARE(storeLayout(QStringLiteral("C")), 0u);
        QVERIFY(DornTest::WaitIdle(h(), 5000));
        QCOMPARE(rec.Count(), 0);
        DornAttachServer(h(), nullptr);
    }

    // Preview data keeps its screen's state and cell records across a fresh read.
    void previewDataRoundTrip()
    {
        auto pre = Make<IVMSDataPRE>();
        pre->SetLayoutID(9);
        pre->SetCurPage(2);
        pre->SetScreen(1);
        pre->SetPtzCollapsed(2);
        IVMSDataPanelGrid g;
        g.SetIndex(10);
        g.SetChanIndex(2);
        pre->AddGrid(g);
        QCOMPARE(DornCreatePreviewMeta(h(), pre.Get()), 0);
        auto back = Make<IVMSDataPRE>();
        QCOMPARE(DornGetPreviewMeta(h(), pre->GetID(), back.Get()), 0);
        QCOMPARE(back->GetLayoutID(), 9u);
        QCOMPARE(back->GetCurPage(), 2);
        QCOMPARE(back->GetPtzCollapsed(), 2);
        QCOMPARE(back->MaxGridIndex(), 10);
        QCOMPARE(DornGetPreviewMeta(h(), 999, back.Get()), int(DornResult::NotFound));
    }

    // --- layout picker -------------------------------------------------------------------------

    void pickerVisibility_data()
    {
        QTest::addColumn<int>("max");
        QTest::addColumn<QString>("standard");  // visible standard ids
        QTest::addColumn<QString>("corridor");  // visible corridor buttons (1-based)
        QTest::addColumn<QString>("panoramic"); // visible panoramic buttons
        QTest::newRow("9") << 9 << "1 4 5 6 8 9" << "1 2 3 4" << "1 2 3 4 5";
        QTest::newRow("2") << 2 << "1" << "" << "1";
        QTest::newRow("5") << 5 << "1 4 5" << "1 2 3" << "1 2";
        QTest::newRow("256") << 256 << "1 4 5 6 8 9 13 16 20 25 32 36 64 128 256" << "1 2 3 4" << "1 2 3 4 5 6";
        QTest::newRow("0 keeps all") << 0 << "1 4 5 6 8 9 13 16 20 25 32 36 64 128 256" << "1 2 3 4"
                                     << "1 2 3 4 5 6";
    }
    void pickerVisibility()
    {
        QFETCH(int, max);
        QFETCH(QString, standard);
        QFETCH(QString, corridor);
        QFETCH(QString, panoramic);
        ViewSelectWnd picker;
        // "btnViews256" is hidden at start under the default of 128 windows; show everything
        // first so that max 0 shows it is left alone.
        for (QToolButton* b : picker.findChildren<QToolButton*>())
            b->setVisible(true);
        picker.SetMaxWindowNum(max);
        auto shown = [&](const QString& prefix, const QStringList& names) {
            QStringList out;
            for (const QString& n : names) {
                auto* b = picker.findChild<QToolButton*>(prefix + n);
                if (b && !b->isHidden())
                    out << n;
            }
            return out.join(' ');
        };
        QStringList ids;
        for (int id : {4, 5, 6, 8, 9, 13, 16, 20, 25, 32, 36, 64, 128, 256})
            ids << QString::number(id);
        const QString std1 = picker.findChild<QToolButton*>("btnView1")->isHidden() ? QString() : QStringLiteral("1");
        const QString rest = shown(QStringLiteral("btnViews"), ids);
        QCOMPARE((QStringList{std1, rest}.join(' ')).trimmed(), standard);
        QCOMPARE(shown(QStringLiteral("btnCorridor"), {"1", "2", "3", "4"}), corridor);
        QCOMPARE(shown(QStringLiteral("btnPanoramic"), {"1", "2", "3", "4", "5", "6"}), panoramic);
    }

    void pickerSignals_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("view");   // selectView id, -1 none
        QTest::addColumn<int>("custom"); // selectCustomizedGrid position, -1 none
        QTest::newRow("standard 9") << "btnViews9" << 9 << -1;
        QTest::newRow("corridor 3") << "btnCorridor3" << 1002 << -1;
        QTest::newRow("panoramic 6") << "btnPanoramic6" << 1009 << -1;
        QTest::newRow("custom 2") << "btnCustomized2" << -1 << 2;
    }
    void pickerSignals()
    {
        QFETCH(QString, button);
        QFETCH(int, view);
        QFETCH(int, custom);
        ViewSelectWnd picker;
        QSignalSpy views(&picker, &ViewSelectWnd::selectView);
        QSignalSpy customs(&picker, &ViewSelectWnd::selectCustomizedGrid);
        picker.findChild<QToolButton*>(button)->click();
        QCOMPARE(views.count(), view < 0 ? 0 : 1);
        QCOMPARE(customs.count(), custom < 0 ? 0 : 1);
        if (view >= 0)
            QCOMPARE(views.first().first().toUInt(), uint(view));
        if (custom >= 0)
            QCOMPARE(customs.first().first().toUInt(), uint(custom));
    }

    // Custom buttons follow the store: count, names as tips, marks by stored id; a deleted
    // layout keeps the previous mark; the edit button hides the popup on release.
    void pickerCustomLayoutsAndMarks()
    {
        const unsigned a = storeLayout(QStringLiteral("Hall"));
        const unsigned b = storeLayout(QStringLiteral("Dock"));
        storeLayout(QStringLiteral("Roof"));
        ViewSelectWnd picker;
        picker.SetCustomizedGridCount(ViewSelectWnd::CustomizedGridCount());
        picker.UpdateCustomizedGridTips();
        for (int i = 1; i <= 8; ++i)
            QCOMPARE(picker.findChild<QToolButton*>(QStringLiteral("btnCustomized%1").arg(i))->isHidden(), i > 3);
        QCOMPARE(picker.findChild<QToolButton*>("btnCustomized2")->toolTip(), QStringLiteral("Dock"));
        QCOMPARE(ViewSelectWnd::CustomizedGridIdAt(1), b);

        auto marked = [&] {
            QStringList names;
            for (QToolButton* t : picker.findChildren<QToolButton*>())
                if (t->property("selected").toBool())
                    names << t->objectName();
            return names;
        };
        picker.SetCurrentLayout(true, b);
        QCOMPARE(marked(), QStringList{"btnCustomized2"});
        picker.SetCurrentLayout(false, 1005);
        QCOMPARE(marked(), QStringList{"btnPanoramic2"});
        picker.SetCurrentLayout(false, 7);
        QCOMPARE(marked(), QStringList{"btnPanoramic2"});
        QCOMPARE(DornDeleteLayout(h(), a), 1);
        picker.SetCurrentLayout(true, a);
        QCOMPARE(marked(), QStringList{"btnPanoramic2"});
        picker.SetCurrentLayout(false, 16);
        QCOMPARE(marked(), QStringList{"btnViews16"});

        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        QSignalSpy edit(&picker, &ViewSelectWnd::editCustomizeGrid);
        QTest::mouseClick(picker.findChild<QToolButton*>("btn_edit"), Qt::LeftButton);
        QVERIFY(!picker.isVisible());
        QCOMPARE(edit.count(), 1);
    }

    // --- custom layout editor ------------------------------------------------------------------

    // Adding: the row comes with the server's notice, as a copy of layout 9; a taken name adds
    // nothing; at eight layouts Add says "K0847_FullLayout" without asking a name.
    void editorAddsUpToEight()
    {
        QCOMPARE(app()->LoadMeta(), 0);
        CustomizeGrid editor(nullptr, QStringLiteral("preview_edit_layout"));
        QTRY_VERIFY(editor.IsInitialised());
        auto* list = editor.findChild<QListWidget*>("listWidget_left");
        QCOMPARE(list->count(), 0);
        QVERIFY(!editor.findChild<QPushButton*>("btn_save")->isEnabled());
        QVERIFY(!editor.findChild<QLineEdit*>("lineEdit_name")->isEnabled());
        QCOMPARE(editor.EditPanel()->GetGridLayout().GetGridCount(), 16);

        int asked = 0;
        QString next;
        CustomizeGrid::SetNameAsker([&](QWidget*, QString* name) {
            ++asked;
            *name = next;
            return true;
        });
        for (int i = 1; i <= 8; ++i) {
            next = QStringLiteral("Layout %1").arg(i);
            editor.OnAddCustomizedGrid();
            QCOMPARE(notices()->LastNotice().text, QStringLiteral("K0848_AddLayoutSuccess"));
            QTRY_COMPARE(list->count(), i);
            QCOMPARE(list->currentRow(), i - 1);
        }
        QCOMPARE(editor.findChild<QLineEdit*>("lineEdit_name")->text(), QStringLiteral("Layout 8"));
        QCOMPARE(editor.EditPanel()->GetGridLayout().GetGridCount(), 9);
        QVERIFY(editor.findChild<QPushButton*>("btn_save")->isEnabled());

        notices()->ResetLast();
        editor.OnAddCustomizedGrid();
        QCOMPARE(asked, 8);
        QCOMPARE(notices()->LastNotice().text, QStringLiteral("K0847_FullLayout"));
        QCOMPARE(notices()->LastNotice().title, QStringLiteral("K0007_Add"));

        // Below the limit again, a taken name creates nothing and says nothing.
        editor.OnDeleteCustomizedGrid();
        QCOMPARE(notices()->LastNotice().text, QStringLiteral("K0850_DeleteLayoutSuccess"));
        QCOMPARE(editor.LayoutCount(), 7);
        notices()->ResetLast();
        next = QStringLiteral("Layout 1");
        editor.OnAddCustomizedGrid();
        QCOMPARE(notices()->LastNotice().text, QString());
        QCOMPARE(ViewSelectWnd::CustomizedGridCount(), 7);
    }

    // Sizes above 10 are taken as 10 and drop the merges; saving keeps the merges drawn and
    // an unchanged name; another layout's name is refused; a removal notice emits
    // LayoutChanged even when this editor removed the row itself.
    void editorSavesAndFollowsNotices()
    {
        const unsigned first = storeLayout(QStringLiteral("Hall"), 4, 4);
        storeLayout(QStringLiteral("Dock"), 2, 2);
        QCOMPARE(app()->LoadMeta(), 0);
        CustomizeGrid editor(nullptr, QStringLiteral("preview_edit_layout"));
        QTRY_VERIFY(editor.IsInitialised());
        editor.LoadCustomizedGrids();
        auto* list = editor.findChild<QListWidget*>("listWidget_left");
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->currentRow(), 0);
        QSignalSpy changed(&editor, &CustomizeGrid::LayoutChanged);

        auto* width = editor.findChild<QLineEdit*>("lineEdit_width");
        editor.EditPanel()->SetSelection(QRect(0, 0, 2, 2));
        editor.EditPanel()->OnGridMerge();
        QCOMPARE(editor.EditPanel()->GetGridLayout().GetGridCount(), 13);
        editor.OnWidthChanged(QStringLiteral("12"));
        QCOMPARE(editor.EditPanel()->GetGridLayout().Cols(), 10);
        QCOMPARE(editor.EditPanel()->GetGridLayout().GetGridCount(), 40);
        width->setText(QStringLiteral("3"));
        editor.EditPanel()->SetSelection(QRect(0, 0, 3, 1));
        editor.EditPanel()->OnGridMerge();

        editor.OnSaveCustomizedGrid();
        QCOMPARE(notices()->LastNotice().text, QStringLiteral("K0829_SaveLayoutSucess"));
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().toInt(), int(first));
        KelRefPtr<IVMSData> stored = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h(), VMSType::Layout, first));
        auto* rec = VMSDataCast<IVMSDataPanelLayout>(stored.Get());
        QVERIFY(rec);
        QCOMPARE(rec->GetWidth(), 3);
        QCOMPARE(rec->GetSplitCount(), 1 + 3 * 3);
        QCOMPARE(rec->GetName(), QStringLiteral("Hall"));

        notices()->ResetLast();
        editor.findChild<QLineEdit*>("lineEdit_name")->setText(QStringLiteral("Dock"));
        editor.OnSaveCustomizedGrid();
        QCOMPARE(notices()->LastNotice().text, QString());

        changed.clear();
        editor.OnDeleteCustomizedGrid();
        QCOMPARE(list->count(), 1);
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().toInt(), int(first));
    }

    // A failed delete keeps the row (the layout is still stored) and says so.
    void editorFailedDeleteKeepsRow()
    {
        storeLayout(QStringLiteral("Hall"));
        CustomizeGrid editor(nullptr, QStringLiteral("preview_edit_layout"));
        editor.LoadCustomizedGrids();
        DornTest::FailNext("DornDeleteLayout", DornResult::StoreError);
        editor.OnDeleteCustomizedGrid();
        QCOMPARE(notices()->LastNotice().text, QStringLiteral("K0851_DeleteLayoutFail"));
        QCOMPARE(editor.findChild<QListWidget*>("listWidget_left")->count(), 1);
        QCOMPARE(editor.LayoutCount(), 1);
    }

    // --- how they look -------------------------------------------------------------------------

    void screenshots()
    {
        ShippedPictures pictures;
        ShippedEnglish english;
        QVERIFY(english.loaded);
        QVERIFY(pictures.loaded);
        storeLayout(QStringLiteral("Hall"));
        storeLayout(QStringLiteral("Dock"));
        ViewSelectWnd picker;
        picker.SetMaxWindowNum(128);
        picker.SetCustomizedGridCount(2);
        picker.SetCurrentLayout(false, 9);
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        for (QLabel* l : picker.findChildren<QLabel*>())
            QVERIFY2(l->width() >= l->fontMetrics().horizontalAdvance(l->text()), qPrintable(l->text()));
        QVERIFY(!picker.findChild<QToolButton*>("btnViews9")->icon().isNull());
        const QImage pick = picker.grab().toImage();
        QCOMPARE(pick.size(), QSize(400, 450));
        VERIFY_TEXTS_WHOLE(&picker);

        CustomizeGrid editor(nullptr, QStringLiteral("preview_edit_layout"));
        editor.LoadCustomizedGrids();
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QCOMPARE(editor.size(), QSize(800, 600));
        for (AutoPushButton* b : editor.findChildren<AutoPushButton*>())
            QVERIFY2(b->text() == b->fullText() && !b->text().isEmpty(), qPrintable(b->fullText()));
        const QImage shot = editor.grab().toImage();
        VERIFY_TEXTS_WHOLE(&editor);
        const QString out = qEnvironmentVariable("DORN_SCREENSHOT_DIR");
        const QString dir = out.isEmpty() ? QDir::tempPath() : out;
        QVERIFY(pick.save(dir + QStringLiteral("/livepage_picker.png")));
        QVERIFY(shot.save(dir + QStringLiteral("/livepage_layouteditor.png")));
    }
};

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    RegisterAllModules();
    CVMSApplication application(argc, argv);
    TestLivePageLayouts test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_livepage_layouts.moc"
