/*
 * Checks the layout table and its geometry, single cells, the panel that pages, selects, enlarges
 * and exchanges them, and the picture panel built on it. Data functions supply rows to the slot of
 * the same name, and the slots drive real widgets, then read back geometry, signals, command
 * answers and pixels. Mouse and drop events are sent synchronously, so a check can follow on the
 * next line. The double-click clock is static and shared by all panels, so tests that replace it
 * rely on the cleanup between tests. Two small subclasses stand in for a drag source and for a
 * cell that shows pictures.
 */
#include "CellLayout.h"
#include "Cell.h"
#include "CellPanel.h"
#include "CellPanelMenu.h"
#include "PictureCellPanel.h"

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <SightCore/VMSDebug.h>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include "dorn/TextsWhole.h"

namespace {

// A panel that can be told where a drop comes from: the offscreen platform runs no drag loop, so
// the drag system knows no source while the test delivers the drop.
class DropPanel : public CellPanel
{
public:
    using CellPanel::CellPanel;
    // A test sets this to the cell the drag is said to come from; null falls back to the base
    // class's answer.
    QObject* dropSource = nullptr;
    QList<QPair<int, QString>> dropped;

protected:
    QObject* GetDropSource(QDropEvent* event) const override
    {
        return dropSource ? dropSource : CellPanel::GetDropSource(event);
    }
    // The base version is not called: the drop is only recorded, with the index of the cell it
    // fell on, so a test can compare the whole sequence.
    void OnDataDropped(int index, const QString& text) override { dropped.append({index, text}); }
};

// It is a widget and a picture interface at once, so the panel can hold it as a cell and still
// hand picture calls to it. The calls are logged as text in the order they arrive.
class FakePictureCell : public Cell, public IPictureCell
{
public:
    explicit FakePictureCell(QWidget* parent) : Cell(parent) {}
    // Public so that a test can call the panel back as a real cell would, and can see whether the
    // panel has taken its function away again.
    Cell::CommandFunc command;
    QStringList calls;
    void SetCommandFunc(Cell::CommandFunc func) override { command = std::move(func); }
    void OpenPictures(const PlaybackRequests& r) override { calls << QStringLiteral("open %1").arg(r.size()); }
    void PlayPicture(int index, const QString& url) override { calls << QStringLiteral("play %1 %2").arg(index).arg(url); }
    void PlayFirstPicture() override { calls << QStringLiteral("first"); }
    void PlayNextPicture() override { calls << QStringLiteral("next"); }
    void PlayPrevPicture() override { calls << QStringLiteral("prev"); }
    void DownloadPictures() override { calls << QStringLiteral("download"); }
    // Zero differs from the -1 the panel answers when there is nothing to ask, so a test can tell
    // that the call reached this cell.
    int GetPictureFiles(QVector<PictureListEntry>&) override { return 0; }
};

// Keeps the order of the cells, so comparing the result also checks their sequence.
QList<int> Indexes(const QList<Cell*>& cells)
{
    QList<int> out;
    for (const Cell* c : cells)
        out << c->GetIndex();
    return out;
}

// Both ends are included: Range(16, 20) gives five numbers. When from is greater than to, the list
// is empty.
QList<int> Range(int from, int to)
{
    QList<int> out;
    for (int i = from; i <= to; ++i)
        out << i;
    return out;
}

// Delivers a drag as the drag system does: enter the target (which makes it the drop target),
// then drop on it.
bool DragAndDrop(QWidget* target, const QMimeData* mime, Qt::DropAction action)
{
    QDragEnterEvent enter(QPoint(10, 10), action, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A target that refuses the enter event gets no drop, as in a real drag, and the caller sees
    // false.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(10, 10), action, mime, Qt::LeftButton, Qt::NoModifier);
    return QApplication::sendEvent(target, &drop);
}

// The position is in the receiver's own coordinates. The first button is the one that caused the
// event, the second set is what is held down, so a drag move passes NoButton together with
// LeftButton.
void Send(QObject* to, QEvent::Type type, const QPoint& pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, pos, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(to, &e);
}

} // namespace

// Test data columns and QFETCH need these types known to the meta-type system, and the declaration
// has to stand before their first use there.
Q_DECLARE_METATYPE(CellRect)
Q_DECLARE_METATYPE(CellLayout)

// The panel only passes the list through; its entries belong to the picture controller.
struct PictureListEntry
{
    // The type has to be complete in this file because a test creates a QVector of these entries;
    // the fake cell only takes such a vector by reference.
    int request = 0;
};

class TestCells : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this after every test function and data row, also after a failed one. The fake
    // clocks capture a local variable by reference, so one left installed would read a variable
    // that no longer exists.
    void cleanup() { CellPanel::SetClock(nullptr); }

    void layoutTable_data();
    void layoutTable();
    void layoutByCount_data();
    void layoutByCount();
    void geometry_data();
    void geometry();
    void fitAspectRect_data();
    void fitAspectRect();
    void cellStateAndVisibility();
    void dragStartsAfterDistanceFromFirstMove();

    void shortLastPage_data();
    void shortLastPage();
    void pagingWrapsAndCellCountLimits();
    void cellByIndex();
    void doubleClickWindow_data();
    void doubleClickWindow();
    void oneCellPanelFullScreen();
    void pageControls();
    void dropExchangesCells();
    void foreignDropReachesSubclass();
    void commands_data();
    void commands();
    void panelMenu();
    void screenshot();

    void pictureCommands();
    void pictureOperations();
    void pictureCellsForgetAGonePanel();
};

void TestCells::layoutTable_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cells");
    QTest::addColumn<int>("probe");
    // The rectangle of the probed cell, as column, row, column span and row span, counted in grid
    // squares and not in pixels.
    QTest::addColumn<CellRect>("probeRect");

    QTest::newRow("1") << 1 << 1 << 1 << 1 << 0 << CellRect(0, 0, 1, 1);
    QTest::newRow("4") << 4 << 2 << 2 << 4 << 3 << CellRect(1, 1, 1, 1);
    // Cell 4 covers 4 x 3 = 12 squares of the 4 x 4 grid, which leaves one square for each of the
    // other four cells.
    QTest::newRow("5") << 5 << 4 << 4 << 5 << 4 << CellRect(0, 1, 4, 3);
    QTest::newRow("6") << 6 << 3 << 3 << 6 << 1 << CellRect(2, 0, 1, 1);
    QTest::newRow("8") << 8 << 4 << 4 << 8 << 7 << CellRect(3, 3, 1, 1);
    QTest::newRow("9") << 9 << 3 << 3 << 9 << 5 << CellRect(2, 1, 1, 1);
    QTest::newRow("13") << 13 << 4 << 4 << 13 << 5 << CellRect(1, 1, 2, 2);
    QTest::newRow("16") << 16 << 4 << 4 << 16 << 15 << CellRect(3, 3, 1, 1);
    // Cell 2 begins at row 3, so the two cells before it fill the three top rows, 18 squares. The
    // remaining 18 cells take one square each, 36 in all.
    QTest::newRow("20") << 20 << 6 << 6 << 20 << 2 << CellRect(0, 3, 1, 1);
    QTest::newRow("25") << 25 << 5 << 5 << 25 << 24 << CellRect(4, 4, 1, 1);
    QTest::newRow("32") << 32 << 7 << 7 << 32 << 9 << CellRect(2, 2, 3, 3);
    QTest::newRow("36") << 36 << 6 << 6 << 36 << 35 << CellRect(5, 5, 1, 1);
    QTest::newRow("64") << 64 << 8 << 8 << 64 << 9 << CellRect(1, 1, 1, 1);
    QTest::newRow("128") << 128 << 12 << 12 << 128 << 2 << CellRect(6, 0, 1, 1);
    QTest::newRow("1000") << 1000 << 3 << 3 << 3 << 2 << CellRect(2, 0, 1, 3);
    QTest::newRow("1001") << 1001 << 2 << 3 << 4 << 0 << CellRect(0, 0, 1, 3);
    QTest::newRow("1002") << 1002 << 3 << 3 << 5 << 2 << CellRect(2, 0, 1, 3);
    QTest::newRow("1003") << 1003 << 4 << 3 << 6 << 5 << CellRect(3, 1, 1, 2);
    QTest::newRow("1004") << 1004 << 2 << 2 << 2 << 1 << CellRect(0, 1, 2, 1);
    QTest::newRow("1005") << 1005 << 2 << 2 << 3 << 2 << CellRect(1, 1, 1, 1);
    QTest::newRow("1006") << 1006 << 3 << 3 << 6 << 4 << CellRect(0, 2, 2, 1);
    QTest::newRow("1007") << 1007 << 4 << 4 << 6 << 1 << CellRect(0, 2, 3, 2);
    QTest::newRow("1008") << 1008 << 3 << 3 << 8 << 2 << CellRect(0, 1, 1, 1);
    QTest::newRow("1009") << 1009 << 4 << 4 << 11 << 3 << CellRect(0, 2, 1, 1);
}

void TestCells::layoutTable()
{
    QFETCH(int, id);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(int, cells);
    QFETCH(int, probe);
    QFETCH(CellRect, probeRect);

    const CellLayout* l = GetCellLayoutById(id);
    QVERIFY(l);
    QCOMPARE(l->id, id);
    QVERIFY(l->builtIn);
    QCOMPARE(l->columns, columns);
    QCOMPARE(l->rows, rows);
    QCOMPARE(l->GetCellCount(), cells);
    QVERIFY(l->IsValid());
    QVERIFY(l->GetRect(probe));
    QCOMPARE(*l->GetRect(probe), probeRect);
    // An index just outside either end yields no rectangle; it is not clamped to the nearest cell.
    QVERIFY(!l->GetRect(-1));
    QVERIFY(!l->GetRect(cells));

    // The cells tile the grid exactly once, in row-first order (1007 lists its large cells first).
    QVector<int> covered(columns * rows, 0);
    for (int i = 0; i < l->GetCellCount(); ++i) {
        const CellRect r = *l->GetRect(i);
        QVERIFY(r.columnSpan >= 1 && r.rowSpan >= 1);
        for (int y = r.row; y < r.row + r.rowSpan; ++y)
            for (int x = r.column; x < r.column + r.columnSpan; ++x) {
                // This must come before the count below, since a cell that sticks out of the grid
                // would otherwise index past the vector or hit a square of the next row.
                QVERIFY(x < columns && y < rows);
                ++covered[y * columns + x];
            }
        if (i > 0 && id != 1007) {
            const CellRect p = *l->GetRect(i - 1);
            // The comparison is strict, so two cells with the same top left corner fail as well.
            // The message names the index of the later cell.
            QVERIFY2(p.row < r.row || (p.row == r.row && p.column < r.column), qPrintable(QString::number(i)));
        }
    }
    // A 0 in the vector would be a gap and a 2 an overlap; only ones everywhere mean that the
    // cells tile the grid.
    QCOMPARE(covered, QVector<int>(columns * rows, 1));
}

void TestCells::layoutByCount_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("id");
    // The expected id belongs to the smallest of the plain layouts with room for the count: 10
    // gives 13, and 129 gives none, written as -1. The ids from 1000 on are not picked even when
    // they fit exactly: 2 gives layout 4 although 1004 has two cells.
    const QList<QPair<int, int>> rows{{0, -1}, {-3, -1}, {129, -1}, {1, 1}, {2, 4}, {3, 4}, {5, 5}, {6, 6},
                                      {7, 8}, {9, 9}, {10, 13}, {14, 16}, {17, 20}, {21, 25}, {26, 32},
                                      {33, 36}, {37, 64}, {100, 128}, {128, 128}};
    for (const auto& r : rows)
        QTest::addRow("%d", r.first) << r.first << r.second;
}

void TestCells::layoutByCount()
{
    QFETCH(int, count);
    QFETCH(int, id);
    const CellLayout* l = GetCellLayoutByCount(count);
    QCOMPARE(l ? l->id : -1, id);
    QVERIFY(!GetCellLayoutById(2));
    QVERIFY(!GetCellLayoutById(1010));
    // This equals the number of rows in layoutTable_data, so a new built-in layout needs a row
    // there and a new number here.
    QCOMPARE(GetCellLayoutIds().size(), 24);
}

void TestCells::geometry_data()
{
    QTest::addColumn<CellLayout>("layout");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<CellRect>("cell");
    QTest::addColumn<QRect>("expected");

    // The area loses 2 px on each side, so 800 x 600 remain and a cell is 400 x 300. Column 1, row
    // 1 then starts at 2 + 400 and 2 + 300.
    QTest::newRow("layout 4, fourth cell") << *GetCellLayoutById(4) << QSize(804, 604) << CellRect(1, 1, 1, 1)
                                           << QRect(402, 302, 400, 300);
    CellLayout three;
    three.SetGrid(3, 1, true);
    // 101 - 4 leaves 97 px for three columns, so each gets 32 and the columns start at 2, 34 and
    // 66. The odd pixel stays unused at the right instead of widening the last column.
    QTest::newRow("101 px, column 0") << three << QSize(101, 20) << CellRect(0, 0, 1, 1) << QRect(2, 2, 32, 16);
    QTest::newRow("101 px, column 1") << three << QSize(101, 20) << CellRect(1, 0, 1, 1) << QRect(34, 2, 32, 16);
    QTest::newRow("101 px, column 2") << three << QSize(101, 20) << CellRect(2, 0, 1, 1) << QRect(66, 2, 32, 16);
    // 400 px over four columns and rows gives squares of 100 px: the cell starts at y = 2 + 100
    // and measures 4 x 100 by 3 x 100.
    QTest::newRow("layout 5, large cell") << *GetCellLayoutById(5) << QSize(404, 404) << CellRect(0, 1, 4, 3)
                                          << QRect(2, 102, 400, 300);
    // A layout without a grid has nothing to divide the area by and answers with a null rectangle.
    QTest::newRow("empty layout") << CellLayout() << QSize(804, 604) << CellRect(0, 0, 1, 1) << QRect();
    // The fifth cell repeats the fourth, so the layout as a whole does not tile. The answer is
    // null even though the cell asked for is a proper one.
    QTest::newRow("five cells in 2 x 2")
        << CellLayout(77, 2, 2, {{0, 0, 1, 1}, {1, 0, 1, 1}, {0, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}})
        << QSize(804, 604) << CellRect(0, 0, 1, 1) << QRect();
}

void TestCells::geometry()
{
    QFETCH(CellLayout, layout);
    QFETCH(QSize, area);
    QFETCH(CellRect, cell);
    QFETCH(QRect, expected);
    const QRect r = layout.GetCellGeometry(area, cell);
    QCOMPARE(r, expected);
    QCOMPARE(r.isNull(), expected.isNull());
}

void TestCells::fitAspectRect_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<float>("ratio");
    QTest::addColumn<QRect>("expected");
    // The ratio is width to height. The full 400 px width gives a height of 200, centred at y =
    // 100, and then 1 px is taken off on every side: 1, 101, 398 x 198.
    QTest::newRow("wide picture") << QSize(400, 400) << 2.0f << QRect(1, 101, 398, 198);
    QTest::newRow("tall picture") << QSize(400, 400) << 0.5f << QRect(101, 1, 198, 398);
    QTest::newRow("same ratio") << QSize(400, 300) << float(4.0 / 3.0) << QRect(1, 1, 398, 298);
}

void TestCells::fitAspectRect()
{
    QFETCH(QSize, size);
    QFETCH(float, ratio);
    QFETCH(QRect, expected);
    Cell cell(nullptr);
    cell.resize(size);
    QCOMPARE(cell.FitAspectRect(ratio), expected);
}

void TestCells::cellStateAndVisibility()
{
    QWidget host;
    host.resize(200, 200);
    // The host has to be shown first, because a child of a hidden window never counts as visible.
    host.show();
    Cell* cell = new Cell(&host);
    QCOMPARE(cell->GetIndex(), -1);
    QVERIFY(!cell->GetState(0x3f));
    QVERIFY(cell->acceptDrops());
    cell->SetState(CellStateHidden, true);
    QVERIFY(cell->isHidden());
    // Setting other bits must leave the hidden bit alone, so the cell stays out of sight.
    cell->SetState(CellStateWorking | CellStateBusy, true);
    QVERIFY(cell->isHidden());
    // Asking for several states answers true when one of them is set: here the test has set busy
    // but not selected.
    QVERIFY(cell->GetState(CellStateBusy | CellStateSelected));
    cell->SetState(CellStateHidden, false);
    QVERIFY(cell->isVisible());
    cell->SetState(CellStateBusy, false);
    QVERIFY(cell->GetState(CellStateWorking));
    QVERIFY(!cell->GetState(CellStateBusy));
}

void TestCells::dragStartsAfterDistanceFromFirstMove()
{
    QWidget host;
    host.resize(400, 400);
    Cell* cell = new Cell(&host);
    cell->setGeometry(0, 0, 300, 300);
    host.show();
    // Larger than the platform's start distance, so that a single move of this length is enough
    // once the drag is armed.
    const int far = QApplication::startDragDistance() + 20;
    auto drags = [&] { return cell->findChildren<QDrag*>().size(); };

    // A move without the button arms nothing.
    Send(cell, QEvent::MouseMove, QPoint(10, 10), Qt::NoButton, Qt::NoButton);
    QVERIFY(!cell->IsDragArmed());

    // One long jump only arms: the distance counts from the first move with the button held.
    Send(cell, QEvent::MouseMove, QPoint(10 + far, 10), Qt::NoButton, Qt::LeftButton);
    QVERIFY(cell->IsDragArmed());
    QCOMPARE(drags(), 0);
    // This move is measured from the arming point and exceeds the distance: the drag starts and
    // the cell is no longer armed, so one gesture makes one QDrag.
    Send(cell, QEvent::MouseMove, QPoint(10 + 2 * far, 10), Qt::NoButton, Qt::LeftButton);
    QVERIFY(!cell->IsDragArmed());
    QCOMPARE(drags(), 1);
    QDrag* drag = cell->findChild<QDrag*>();
    // The panel recognises a dragged cell by this format and content; the drop tests below build
    // the same payload by hand.
    QCOMPARE(drag->mimeData()->data(QStringLiteral("application/x-custom-data")), QByteArray("{'id':8770239}"));
    QCOMPARE(drag->supportedActions(), Qt::CopyAction | Qt::MoveAction);
    QCOMPARE(QApplication::startDragTime(), 50);
    // Finished drags are waiting for their deferred deletion. Without this flush the old QDrag
    // would still be counted below, where none is expected.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // An enlarged cell never starts a drag.
    cell->Enlarge(host.size());
    Send(cell, QEvent::MouseMove, QPoint(10, 10), Qt::NoButton, Qt::LeftButton);
    Send(cell, QEvent::MouseMove, QPoint(10 + far, 10), Qt::NoButton, Qt::LeftButton);
    QVERIFY(!cell->IsDragArmed());
    QCOMPARE(drags(), 0);
}

void TestCells::shortLastPage_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("pageLayout");
    QTest::addColumn<QList<int>>("cells");
    // The first page takes 16 of the 21 cells and 5 remain, which layout 5 holds exactly: indexes
    // 16 to 20.
    QTest::newRow("21 cells: layout 5") << 21 << 5 << Range(16, 20);
    // 7 cells remain and get layout 8, so the page shows index 23 as well, one more than the count
    // asks for.
    QTest::newRow("23 cells: layout 8") << 23 << 8 << Range(16, 23);
    // 9 cells remain. Layout 9 would hold them, but the page keeps the configured layout and runs
    // on to index 31.
    QTest::newRow("25 cells: full layout") << 25 << 16 << Range(16, 31);
}

void TestCells::shortLastPage()
{
    QFETCH(int, count);
    QFETCH(int, pageLayout);
    QFETCH(QList<int>, cells);

    CellPanel panel;
    panel.resize(804, 604);
    panel.show();
    // The spy has to exist before the layout is set, since that call already reports the page.
    QSignalSpy pages(&panel, &CellPanel::sigPageInfoChanged);
    panel.SetLayout(*GetCellLayoutById(16), 1, count);
    QCOMPARE(panel.GetPageCount(), 2);
    QCOMPARE(pages.size(), 1);
    QCOMPARE(pages.takeFirst(), QVariantList({1, 2}));
    // Cells are made for the pages that have been shown: 16 so far, although the count is larger.
    QCOMPARE(panel.GetCellTotal(), 16);

    QCOMPARE(panel.SetPage(2, false), 2);
    QCOMPARE(pages.takeFirst(), QVariantList({2, 2}));
    QCOMPARE(panel.GetCurrentLayout().id, pageLayout);
    QCOMPARE(Indexes(panel.GetPageCells()), cells);
    // Changing the page moves the selection to the first cell of the new page.
    QCOMPARE(panel.GetSelectedIndex(), 16);
    // Cells of the first page are hidden; the short page's cells fill its own layout.
    QVERIFY(panel.GetCellByIndex(3)->isHidden());
    Cell* first = panel.GetCellByIndex(16);
    QVERIFY(first->isVisible());
    QCOMPARE(first->geometry(), GetCellLayoutById(pageLayout)->GetCellGeometry(panel.size(), first->GetCellRect()));
    // The position counts within the page, not over all cells: index 16 reads 1/5 in the first row
    // and 1/16 in the last.
    QCOMPARE(panel.GetPositionText(), QStringLiteral("1/%1").arg(cells.size()));
}

void TestCells::pagingWrapsAndCellCountLimits()
{
    CellPanel panel;
    panel.resize(400, 300);
    panel.SetLayout(*GetCellLayoutById(4), 1, 10);
    // 10 cells in pages of 4 make three pages, the last with 2 cells.
    QCOMPARE(panel.GetPageCount(), 3);
    QSignalSpy pages(&panel, &CellPanel::sigPageInfoChanged);
    QSignalSpy selected(&panel, &CellPanel::sigCellSelected);

    // Going back from the first page stays there without a signal. Only the forward direction
    // wraps, from 3 to 1 below.
    QCOMPARE(panel.PrevPage(), 1);
    QCOMPARE(pages.size(), 0);
    QCOMPARE(selected.size(), 0);

    QCOMPARE(panel.NextPage(), 2);
    QCOMPARE(panel.NextPage(), 3);
    QCOMPARE(panel.GetCurrentLayout().id, 4); // 2 remaining cells would not be a short enough page
    QCOMPARE(panel.NextPage(), 1);
    QCOMPARE(pages.last(), QVariantList({1, 3}));
    QCOMPARE(selected.last().at(0).toInt(), 0);

    // The count never shrinks and stops at 128.
    pages.clear();
    panel.SetCellCount(3);
    QCOMPARE(panel.GetCellCount(), 10);
    QCOMPARE(pages.size(), 0);
    // The request is cut to 128 cells, which makes 128 / 4 = 32 pages; the page shown stays the
    // first.
    panel.SetCellCount(500);
    QCOMPARE(panel.GetCellCount(), 128);
    QCOMPARE(panel.GetPageCount(), 32);
    QCOMPARE(pages.takeFirst(), QVariantList({1, 32}));
    panel.SetPage(32, false);
    // Jumping straight to the last page also creates the cells of the pages skipped on the way, so
    // that cell indexes have no holes.
    QCOMPARE(panel.GetCellTotal(), 128);
}

void TestCells::cellByIndex()
{
    CellPanel panel;
    QVERIFY(!panel.GetCellByIndex(0));
    panel.SetGridLayout(2, 2, 1, 4);
    QCOMPARE(panel.GetConfiguredLayout().id, CellLayout::GridId);
    QCOMPARE(panel.GetCellTotal(), 4);
    QTemporaryDir logDir;
    const QString log = logDir.filePath(QStringLiteral("debug.log"));
    // Log output goes to a file in a temporary directory, so that the complaints about bad indexes
    // can be read back below.
    VMSDBG_SetLogFile(log);
    QVERIFY(!panel.GetCellByIndex(-1));
    // 128 is one past the highest index, and the request to create the cell does not lift that
    // limit.
    QVERIFY(!panel.GetCellByIndex(128, true));
    VMSDBG_SetLogFile(QString());
    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray lines = file.readAll();
    // The message puts a dash in front of the number, which is why -1 appears with two.
    QVERIFY2(lines.contains("bad grid index --1") && lines.contains("bad grid index -128"), lines.constData());
    // Index 5 is within the limit but no such cell exists yet. Without the create flag that gives
    // null, and no cell is made.
    QVERIFY(!panel.GetCellByIndex(5));
    Cell* created = panel.GetCellByIndex(5, true);
    QVERIFY(created);
    QCOMPARE(created->GetIndex(), 5);
    // Creating index 5 also creates index 4, so the four cells become six.
    QCOMPARE(panel.GetCellTotal(), 6);
    QVERIFY(created->isHidden() || !panel.isVisible());
}

void TestCells::doubleClickWindow_data()
{
    QTest::addColumn<qint64>("delay");
    QTest::addColumn<bool>("enlarges");
    // The window is open below 300 ms and closed at exactly 300, so these two rows pin the border.
    QTest::newRow("299 ms") << qint64(299) << true;
    QTest::newRow("300 ms") << qint64(300) << false;
}

void TestCells::doubleClickWindow()
{
    QFETCH(qint64, delay);
    QFETCH(bool, enlarges);
    qint64 now = 100000;
    // Time moves only when the test changes now, which makes the interval exact however slow the
    // machine is.
    CellPanel::SetClock([&now] { return now; });

    CellPanel panel;
    panel.resize(804, 604);
    panel.show();
    panel.SetLayout(*GetCellLayoutById(4), 1, 4);
    Cell* cell = panel.GetCellByIndex(2);
    QSignalSpy selected(&panel, &CellPanel::sigCellSelected);

    // The press selects the cell and starts the interval that the double click after it is
    // measured against.
    Send(cell, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first().at(0).toInt(), 2);
    QVERIFY(cell->GetState(CellStateSelected));
    QVERIFY(!panel.GetCellByIndex(0)->GetState(CellStateSelected));
    now += delay;
    Send(cell, QEvent::MouseButtonDblClick, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(cell->IsEnlarged(), enlarges);
    QCOMPARE(panel.IsEnlarged(), enlarges);
    // Command 1001 asks whether a cell is enlarged; -1 stands for the selected one.
    QCOMPARE(panel.OnCommand(1001, -1).toBool(), enlarges);
    if (!enlarges)
        return;
    QCOMPARE(cell->geometry(), QRect(2, 2, 800, 600));

    // A second double click puts it back into its grid place.
    Send(cell, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    Send(cell, QEvent::MouseButtonDblClick, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    QVERIFY(!cell->IsEnlarged());
    // Index 2 is column 0, row 1 of the 2 x 2 grid, hence y = 2 + 300.
    QCOMPARE(cell->geometry(), QRect(2, 302, 400, 300));
}

void TestCells::oneCellPanelFullScreen()
{
    qint64 now = 5000;
    CellPanel::SetClock([&now] { return now; });
    QWidget host;
    host.resize(640, 480);
    // The panel sits inside a host so that there is a parent to come back to after full screen.
    auto* panel = new CellPanel(&host);
    panel->setGeometry(0, 0, 640, 480);
    host.show();
    panel->SetLayout(*GetCellLayoutById(1), 1, 1);
    Cell* cell = panel->GetCellByIndex(0);
    QSignalSpy selected(panel, &CellPanel::sigCellSelected);

    Send(cell, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(selected.size(), 1);
    QVERIFY(!cell->GetState(CellStateSelected)); // no focus frame in a one-cell layout
    now += 10;
    Send(cell, QEvent::MouseButtonDblClick, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    // In a one-cell layout the double click goes to full screen instead of enlarging the cell
    // within the panel.
    QVERIFY(cell->IsFullScreen());
    QVERIFY(cell->isWindow());
    QCOMPARE(cell->geometry(), QGuiApplication::primaryScreen()->geometry());

    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QVERIFY(QApplication::sendEvent(cell, &esc));
    QVERIFY(!cell->IsFullScreen());
    // For full screen the cell became a window of its own. It has to be a child of the panel
    // again, or the geometry below would be that of a window on the screen.
    QCOMPARE(cell->parentWidget(), panel);
    QVERIFY(cell->isVisible());
    QCOMPARE(cell->geometry(), QRect(2, 2, 636, 476));

    // A second double click and a close request of the full-screen window bring it back as well.
    now += 1000;
    Send(cell, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    Send(cell, QEvent::MouseButtonDblClick, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    QVERIFY(cell->IsFullScreen());
    Send(cell, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    Send(cell, QEvent::MouseButtonDblClick, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    QVERIFY(!cell->IsFullScreen());
    Send(cell, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    Send(cell, QEvent::MouseButtonDblClick, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    QVERIFY(cell->IsFullScreen());
    // The close request is refused and only ends full screen, because the panel still needs the
    // cell; hence close() returns false.
    QVERIFY(!cell->close());
    QVERIFY(!cell->IsFullScreen());
    QCOMPARE(cell->parentWidget(), panel);

    // With the panel itself full screen, Escape on its cell brings the panel home too.
    panel->ShowFullScreen(nullptr);
    QVERIFY(panel->IsFullScreen());
    QVERIFY(panel->isWindow());
    // Command 1002 asks whether the panel itself is full screen.
    QCOMPARE(panel->OnCommand(1002, QVariant()).toBool(), true);
    QVERIFY(QApplication::sendEvent(cell, &esc));
    QVERIFY(!panel->IsFullScreen());
    QCOMPARE(panel->parentWidget(), &host);
}

void TestCells::pageControls()
{
    CellPanel panel;
    panel.resize(800, 600);
    panel.show();
    panel.SetLayout(*GetCellLayoutById(4), 1, 4);
    // The buttons are looked up by object name, so renaming them breaks this test even when they
    // still work.
    auto* prev = panel.findChild<QToolButton*>(QStringLiteral("m_btnPrevCell"));
    auto* next = panel.findChild<QToolButton*>(QStringLiteral("m_btnNextCell"));
    QVERIFY(prev && next);
    QCOMPARE(prev->size(), QSize(60, 60));
    auto moveTo = [&](int x) { Send(&panel, QEvent::MouseMove, QPoint(x, 300), Qt::NoButton, Qt::NoButton); };

    moveTo(10);
    QVERIFY(prev->isHidden()); // only over an enlarged cell
    panel.ToggleEnlargeSelected();
    moveTo(10);
    QVERIFY(prev->isVisible() && next->isVisible());
    // The buttons keep 3 px from the side edges and are centred vertically: (600 - 60) / 2 = 270.
    QCOMPARE(prev->pos(), QPoint(3, 270));
    QCOMPARE(next->pos(), QPoint(800 - 60 - 3, 270));
    moveTo(400);
    QVERIFY(prev->isHidden());
    moveTo(790);
    QVERIFY(next->isVisible());

    // Stepping moves the enlargement to the next cell of the page and stops at its end.
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(panel.GetSelectedIndex(), 1);
    QVERIFY(panel.GetCellByIndex(1)->IsEnlarged());
    QVERIFY(!panel.GetCellByIndex(0)->IsEnlarged());
    QCOMPARE(panel.GetPositionText(), QStringLiteral("2/4"));
    panel.SelectCell(3);
    // The argument is not a distance. With the last cell selected, 2 has nowhere to go and the
    // selection stays at 3; 1 then goes back by one cell, to 2.
    panel.MoveEnlarged(2);
    QCOMPARE(panel.GetSelectedIndex(), 3);
    panel.MoveEnlarged(1);
    QCOMPARE(panel.GetSelectedIndex(), 2);
    QVERIFY(panel.IsEnlarged());

    // Never on a one-cell page.
    CellPanel single;
    single.resize(800, 600);
    single.show();
    single.SetLayout(*GetCellLayoutById(1), 1, 1);
    single.ToggleEnlargeSelected();
    Send(&single, QEvent::MouseMove, QPoint(10, 300), Qt::NoButton, Qt::NoButton);
    QVERIFY(single.findChild<QToolButton*>(QStringLiteral("m_btnPrevCell"))->isHidden());
}

void TestCells::dropExchangesCells()
{
    DropPanel panel;
    panel.resize(804, 604);
    panel.show();
    panel.SetLayout(*GetCellLayoutById(9), 1, 9);
    Cell* source = panel.GetCellByIndex(2);
    Cell* target = panel.GetCellByIndex(5);
    // Both places are noted before the drop, because the cells trade them.
    const QRect sourcePlace = source->geometry();
    const QRect targetPlace = target->geometry();
    QSignalSpy exchanged(&panel, &CellPanel::sigCellExchanged);
    QSignalSpy selected(&panel, &CellPanel::sigCellSelected);

    // The payload alone does not say which cell is dragged; that comes from the drag source, set
    // here before the drop. The drop is handled before the local mime data goes out of scope.
    auto drop = [&](Cell* from, Cell* to) {
        QMimeData mime;
        mime.setData(QStringLiteral("application/x-custom-data"), QByteArrayLiteral("{'id':8770239}"));
        panel.dropSource = from;
        return DragAndDrop(to, &mime, Qt::MoveAction);
    };

    drop(source, source);
    QCOMPARE(exchanged.size(), 0);
    QCOMPARE(source->GetIndex(), 2);

    QVERIFY(drop(source, target));
    QCOMPARE(exchanged.size(), 1);
    // The signal carries the indexes from before the exchange, first the dragged cell, then the
    // one it was dropped on.
    QCOMPARE(exchanged.first(), QVariantList({2, 5}));
    // The widgets keep their content and trade index and place, so a pointer to a cell stays valid
    // while a lookup by index now finds the other one.
    QCOMPARE(source->GetIndex(), 5);
    QCOMPARE(target->GetIndex(), 2);
    QCOMPARE(source->geometry(), targetPlace);
    QCOMPARE(target->geometry(), sourcePlace);
    QCOMPARE(panel.GetCellByIndex(5), source);
    QCOMPARE(panel.GetCellByIndex(2), target);
    QCOMPARE(selected.size(), 0);
    QVERIFY(panel.dropped.isEmpty());
}

void TestCells::foreignDropReachesSubclass()
{
    DropPanel panel;
    DropPanel other;
    panel.resize(400, 300);
    panel.show();
    panel.SetLayout(*GetCellLayoutById(4), 1, 4);
    other.SetLayout(*GetCellLayoutById(4), 1, 4);
    QSignalSpy exchanged(&panel, &CellPanel::sigCellExchanged);

    QMimeData cellMime;
    cellMime.setData(QStringLiteral("application/x-custom-data"), QByteArrayLiteral("{'id':8770239}"));
    // The payload is that of a cell, but the source belongs to another panel. No exchange may
    // happen, and the drop goes to the subclass with an empty text, since the mime data has none.
    panel.dropSource = other.GetCellByIndex(0);
    QVERIFY(DragAndDrop(panel.GetCellByIndex(1), &cellMime, Qt::MoveAction));

    QMimeData text;
    text.setText(QStringLiteral("{\"type\":1}"));
    panel.dropSource = nullptr;
    QVERIFY(DragAndDrop(panel.GetCellByIndex(3), &text, Qt::CopyAction));

    QCOMPARE(exchanged.size(), 0);
    const QList<QPair<int, QString>> expected{{1, QString()}, {3, QStringLiteral("{\"type\":1}")}};
    QCOMPARE(panel.dropped, expected);
}

void TestCells::commands_data()
{
    QTest::addColumn<bool>("withCells");
    QTest::addColumn<uint>("command");
    QTest::addColumn<QVariant>("arg");
    // An invalid QVariant in this column means that the panel gives no answer at all, which
    // differs from answering false or 0.
    QTest::addColumn<QVariant>("answer");
    QTest::addColumn<int>("closedSignals");
    QTest::newRow("1001 no cells") << false << 1001u << QVariant(-1) << QVariant(false) << 0;
    QTest::newRow("1001 selected, not enlarged") << true << 1001u << QVariant(-1) << QVariant(false) << 0;
    QTest::newRow("1001 unknown index") << true << 1001u << QVariant(40) << QVariant(false) << 0;
    QTest::newRow("1002") << true << 1002u << QVariant() << QVariant(false) << 0;
    // The answer is 0 for either cell, but the signal comes only for the selected one, which is
    // index 0 after the layout is set.
    QTest::newRow("1003 selected cell") << true << 1003u << QVariant(0) << QVariant(0) << 1;
    QTest::newRow("1003 other cell") << true << 1003u << QVariant(3) << QVariant(0) << 0;
    QTest::newRow("1004") << true << 1004u << QVariant(0) << QVariant() << 0;
    QTest::newRow("2001 at the base") << true << 2001u << QVariant(-1) << QVariant() << 0;
    QTest::newRow("3008") << true << 3008u << QVariant() << QVariant() << 0;
}

void TestCells::commands()
{
    QFETCH(bool, withCells);
    QFETCH(uint, command);
    QFETCH(QVariant, arg);
    QFETCH(QVariant, answer);
    QFETCH(int, closedSignals);
    CellPanel panel;
    if (withCells)
        panel.SetLayout(*GetCellLayoutById(4), 1, 4);
    QSignalSpy closed(&panel, &CellPanel::sigSelCellClosed);
    const QVariant got = panel.OnCommand(command, arg);
    QCOMPARE(got.isValid(), answer.isValid());
    if (answer.isValid()) {
        // The type is compared on its own because QVariant equality may convert: an int 0 would
        // pass for false.
        QCOMPARE(got.type(), answer.type());
        QCOMPARE(got, answer);
    }
    QCOMPARE(closed.size(), closedSignals);
    if (closedSignals)
        QCOMPARE(closed.first().at(0).toInt(), arg.toInt());
}

void TestCells::panelMenu()
{
    CellPanel panel;
    panel.resize(400, 300);
    panel.SetLayout(*GetCellLayoutById(4), 1, 8);
    CellPanelMenu menu(&panel);
    // Connecting no menu has to be harmless, and a real menu can still be connected afterwards.
    panel.ConnectPanelMenu(nullptr);
    panel.ConnectPanelMenu(&menu);
    QSignalSpy fullScreen(&panel, &CellPanel::sigFullScreen);
    QSignalSpy closeAll(&panel, &CellPanel::sigCellCloseAll);

    emit menu.sigEnlargeWnd();
    QVERIFY(panel.GetSelectedCell()->IsEnlarged());
    emit menu.sigEnlargeWnd();
    QVERIFY(!panel.GetSelectedCell()->IsEnlarged());

    // The panel only passes this request on as its own signal; whoever owns the panel decides what
    // goes full screen.
    emit menu.sigFullScreen();
    QCOMPARE(fullScreen.size(), 1);
    QVERIFY(!panel.IsFullScreen());

    panel.SetPage(2, false);
    // Index 5 lies on the second page, so closing everything starts from a page other than the
    // first, with a cell at work.
    panel.GetCellByIndex(5)->SetState(CellStateWorking, true);
    emit menu.sigCloseAllWnd();
    QCOMPARE(closeAll.size(), 1);
    QCOMPARE(panel.GetCurrentPage(), 1);
    // Closing all also drops the count of 8 back to one page of the layout, and the first cell is
    // selected again.
    QCOMPARE(panel.GetPageCount(), 1);
    QCOMPARE(panel.GetSelectedIndex(), 0);
}

void TestCells::screenshot()
{
    CellPanel panel;
    panel.resize(1280, 720);
    panel.setStyleSheet(QStringLiteral("CellPanel { background: #202020; }"));
    panel.SetGridLayout(2, 2, 1, 4);
    for (int i = 0; i < 4; ++i) {
        Cell* c = panel.GetCellByIndex(i);
        c->SetPanelBackground(QColor(0, 0, 0));
        c->SetSplitterColor(QColor(128, 128, 128));
        c->SetFocusColor(QColor(255, 200, 0));
    }
    // A cell hosts whatever its owner puts in it (here a stand-in for a render view).
    auto* view = new QWidget(panel.GetCellByIndex(1));
    view->setStyleSheet(QStringLiteral("background: rgb(200, 0, 0);"));
    view->setAttribute(Qt::WA_StyledBackground);
    auto* box = new QVBoxLayout(panel.GetCellByIndex(1));
    // The 1 px margin leaves the cell's frame uncovered by the hosted view; the pixel at 640, 180
    // below depends on it.
    box->setContentsMargins(1, 1, 1, 1);
    box->addWidget(view);
    panel.show();
    panel.SelectCell(3);
    QVERIFY(QTest::qWaitForWindowExposed(&panel));

    const QImage shot = panel.grab().toImage();
    const QString dir = qEnvironmentVariableIsSet("DORN_SCREENSHOT_DIR") ? qEnvironmentVariable("DORN_SCREENSHOT_DIR")
                                                                        : QDir::tempPath();
    QDir().mkpath(dir);
    QVERIFY(shot.save(QDir(dir).filePath(QStringLiteral("tst_dorn_cells_panel_2x2.png"))));
    VERIFY_TEXTS_WHOLE(&panel);
    QCOMPARE(shot.size(), QSize(1280, 720));

    // Cells of (1280 - 4) / 2 x (720 - 4) / 2 from a 2 px margin; frames on each cell's edge.
    const QRgb grey = qRgb(128, 128, 128), focus = qRgb(255, 200, 0), fill = qRgb(0, 0, 0);
    QCOMPARE(shot.pixel(2, 100), grey);             // cell 0, left frame
    QCOMPARE(shot.pixel(300, 2), grey);             // cell 0, top frame
    QCOMPARE(shot.pixel(300, 100), fill);           // cell 0, inside
    QCOMPARE(shot.pixel(640, 500), focus);          // cell 3 (selected), left frame
    QCOMPARE(shot.pixel(900, 717), focus);          // cell 3, bottom frame
    QCOMPARE(shot.pixel(900, 500), fill);           // cell 3, inside
    QCOMPARE(shot.pixel(639, 500), grey);           // cell 2, right frame
    QCOMPARE(shot.pixel(0, 0), qRgb(0x20, 0x20, 0x20)); // the panel's own background in the margin
    QCOMPARE(shot.pixel(960, 180), qRgb(200, 0, 0));    // cell 1's hosted view
    QCOMPARE(shot.pixel(640, 180), grey);               // cell 1, left frame around it

    // The hosted view goes where its cell goes.
    panel.ExchangeCells(panel.GetCellByIndex(1), panel.GetCellByIndex(2));
    // Cell 1 now has the place of cell 2, x 2 to 639 and y 360 to 717; the probed pixel lies near
    // its middle.
    QCOMPARE(panel.grab().toImage().pixel(320, 540), qRgb(200, 0, 0));
}

void TestCells::pictureCommands()
{
    PictureCellPanel panel;
    QSignalSpy working(&panel, &PictureCellPanel::sigCellWorking);
    QSignalSpy desc(&panel, &PictureCellPanel::sigPlayFileDesc);
    QSignalSpy fail(&panel, &PictureCellPanel::sigPlayFileFail);

    // No cell selected yet.
    QVERIFY(!panel.OnCommand(3002, true).isValid());
    QVERIFY(!panel.OnCommand(3004, QVariantList{1, QStringLiteral("a.jpg")}).isValid());
    QCOMPARE(working.size() + desc.size(), 0);

    panel.SetLayout(*GetCellLayoutById(4), 1, 4);
    QVERIFY(!panel.OnCommand(3002, true).isValid());
    QCOMPARE(working.size(), 1);
    QCOMPARE(working.first().at(0).toBool(), true);
    // The list lacks the second entry, the URL. The command answers -1 and sends no signal, unlike
    // the complete list below, which signals and gives no answer.
    QCOMPARE(panel.OnCommand(3004, QVariantList{1}), QVariant(-1));
    QCOMPARE(desc.size(), 0);
    QVERIFY(!panel.OnCommand(3004, QVariantList{2, QStringLiteral("file:///p/1.jpg")}).isValid());
    QCOMPARE(desc.size(), 1);
    QCOMPARE(desc.first(), QVariantList({2, QStringLiteral("file:///p/1.jpg")}));
    QVERIFY(!panel.OnCommand(3007, QVariant()).isValid());
    QCOMPARE(fail.size(), 1);
    // The base range still answers.
    QCOMPARE(panel.OnCommand(1001, -1), QVariant(false));
}

void TestCells::pictureOperations()
{
    PictureCellPanel plain;
    QVector<PictureListEntry> files;
    QCOMPARE(plain.GetPictureFiles(files), -1); // no cells: a no-op
    plain.PlayNextPicture();
    plain.SetLayout(*GetCellLayoutById(1), 1, 1);
    QCOMPARE(plain.GetPictureFiles(files), -1); // an idle picture cell has no files

    PictureCellPanel panel;
    // The factory has to be set before the layout, because setting the layout creates the cells.
    panel.SetCellFactory([](QWidget* parent) { return new FakePictureCell(parent); });
    panel.SetLayout(*GetCellLayoutById(4), 1, 4);
    panel.SelectCell(1);
    auto* cell = dynamic_cast<FakePictureCell*>(panel.GetCellByIndex(1));
    QVERIFY(cell);
    panel.OpenPictures(PlaybackRequests(2));
    panel.PlayPicture(1, QStringLiteral("x.jpg"));
    panel.PlayFirstPicture();
    panel.PlayNextPicture();
    panel.PlayPrevPicture();
    panel.DownloadPictures();
    QCOMPARE(panel.GetPictureFiles(files), 0);
    QCOMPARE(cell->calls, QStringList({"open 2", "play 1 x.jpg", "first", "next", "prev", "download"}));
    // The calls went to the selected cell 1 alone; its neighbour saw none of them.
    QVERIFY(dynamic_cast<FakePictureCell*>(panel.GetCellByIndex(0))->calls.isEmpty());

    // The cell's command function reaches the panel's handler.
    QSignalSpy fail(&panel, &PictureCellPanel::sigPlayFileFail);
    QVERIFY(cell->command);
    // Calling the function from the cell's side must have the same effect as sending the command
    // to the panel: one failure signal.
    cell->command(3007, QVariant());
    QCOMPARE(fail.size(), 1);
}

void TestCells::pictureCellsForgetAGonePanel()
{
    FakePictureCell* cell = nullptr;
    {
        PictureCellPanel panel;
        panel.SetCellFactory([](QWidget* parent) { return new FakePictureCell(parent); });
        panel.SetLayout(*GetCellLayoutById(1), 1, 1);
        // The pointer is kept outside the panel's scope on purpose: the cell outlives the panel
        // until its deferred deletion runs.
        cell = dynamic_cast<FakePictureCell*>(panel.GetCellByIndex(0));
        QVERIFY(cell && cell->command);
    }
    // The panel disposes of its cells later; their command function must not outlive it.
    QVERIFY(!cell->command);
    // Deletes the cells now instead of leaving them to a later test. The pointer must not be used
    // after this line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QTEST_MAIN(TestCells)
#include "tst_cells.moc"
