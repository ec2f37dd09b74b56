/*
 * Checks a paging bar together with the filter model it steers, mostly through a fixture that
 * chains an item model, the paged proxy and the bar. Tests act on the bar, the proxy or the source
 * rows, then compare the bar's page numbers with the rows the proxy exposes. Generated rows carry
 * their own number, so an expected page can be worked out by arithmetic. After a filter change the
 * tests call the bar's GetPageInfo before reading its totals. Some updates are awaited through the
 * event loop with QTRY macros instead of being read at once.
 */
#include "SightInfra/PageNavigator.h"
#include "SightInfra/VMSPagedFilterModel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

#include <climits>

// Paging bar over a paged filter model: page arithmetic, navigation, rows per page, filters.
class TestPaging : public QObject
{
    Q_OBJECT

    // Rows "dev<i>" with the number i in column 1 and group "A" (even) or "B" (odd) in column 2.
    static void Fill(QStandardItemModel& model, int rows)
    {
        // clear() also drops the columns, so the count is set again; with 0 rows the model still
        // has three columns.
        model.clear();
        model.setColumnCount(3);
        for (int i = 0; i < rows; ++i) {
            auto* number = new QStandardItem;
            // Stored as an int so that sorting compares numbers; as text, "9" would sort above
            // "44".
            number->setData(i, Qt::DisplayRole);
            model.appendRow({new QStandardItem(QStringLiteral("dev%1").arg(i)), number,
                             new QStandardItem(i % 2 ? QStringLiteral("B") : QStringLiteral("A"))});
        }
    }

    // Members are destroyed in reverse order, so the bar goes before the proxy it was given, and
    // the proxy before its source. Keep this order when adding members.
    struct Fixture
    {
        QStandardItemModel source;
        VMSPagedFilterModel paged;
        INFRA::PageNavigator bar{nullptr, 0, 20, 1};
        explicit Fixture(int rows)
        {
            Fill(source, rows);
            paged.setSourceModel(&source);
            bar.SetModel(&paged);
            // The argument is 0 whatever the row count, yet with 45 rows the bar is expected to
            // show 45: the total must not be taken from this argument.
            bar.OnItemCountlChanged(0);
        }
        // Source row shown in proxy row r.
        int Shown(int r) const { return paged.MapToSourceRow(paged.index(r, 0)); }
        // Looks for a label first and then for a line edit. The name must belong to one of the
        // two, since the second lookup is used without a null check.
        QString Field(const char* name) const
        {
            if (auto* label = bar.findChild<QLabel*>(QLatin1String(name)))
                return label->text();
            return bar.findChild<QLineEdit*>(QLatin1String(name))->text();
        }
    };

private slots:
    void pageCounts_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("capacity");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("lastPageRows");
        // An empty model still counts as one page, so the page number never has to be 0.
        QTest::newRow("empty") << 0 << 20 << 1 << 0;
        QTest::newRow("exactly one page") << 20 << 20 << 1 << 20;
        QTest::newRow("one over") << 21 << 20 << 2 << 1;
        // The page count rounds up: 95 rows at 10 per page give 10 pages, the last holding 95 - 90
        // = 5 rows.
        QTest::newRow("many small pages") << 95 << 10 << 10 << 5;
        QTest::newRow("one row") << 1 << 50 << 1 << 1;
        // "Everything on one page": the page arithmetic must not overflow.
        QTest::newRow("int max, empty") << 0 << INT_MAX << 1 << 0;
        QTest::newRow("int max, one row") << 1 << INT_MAX << 1 << 1;
        // Rounding up as (rows + capacity - 1) / capacity would reach exactly INT_MAX with one row
        // and overflow with two, so this row catches what the previous one lets through.
        QTest::newRow("int max, two rows") << 2 << INT_MAX << 1 << 2;
    }
    void pageCounts()
    {
        QFETCH(int, rows);
        QFETCH(int, capacity);
        QFETCH(int, pages);
        QFETCH(int, lastPageRows);
        Fixture f(rows);
        f.paged.SetPageInfo(1, capacity);
        f.paged.invalidate();
        int items = 0, total = 0, page = 0, cap = 0;
        f.paged.GetPageInfo(items, total, page, cap);
        QCOMPARE(items, rows);
        QCOMPARE(total, pages);
        QCOMPARE(cap, capacity);
        QCOMPARE(f.paged.rowCount(), qMin(rows, capacity));

        f.paged.SetPageInfo(1, capacity);
        // Passed to Navigate2Page as the target and compared afterwards: a page within range must
        // come back unchanged.
        int current = pages;
        f.paged.Navigate2Page(VMSPagedFilterModel::NavGoto, current, total, cap, items);
        f.paged.invalidate();
        QCOMPARE(current, pages);
        QCOMPARE(f.paged.rowCount(), lastPageRows);
        // An empty last page has no row 0 to map. Otherwise its first source row follows all full
        // pages: for 95 rows at 10 per page, 9 * 10 = 90.
        if (lastPageRows > 0)
            QCOMPARE(f.Shown(0), (pages - 1) * capacity);
    }

    void defaultChoiceAndTexts()
    {
        Fixture f(45);
        auto* combo = f.bar.findChild<QComboBox*>(QStringLiteral("cbCountPerPage"));
        QVERIFY(combo);
        QCOMPARE(combo->count(), 7);
        QCOMPARE(combo->currentText(), QStringLiteral("20"));
        QCOMPARE(f.bar.height(), 40);
        QCOMPARE(f.bar.TotalPages(), 3);
        QVERIFY(f.Field("lblTotalItem").contains(QStringLiteral("45")));
        QVERIFY(f.Field("m_lblTotalPage").contains(QStringLiteral("3")));
        QCOMPARE(f.Field("edtCurrentPage"), QStringLiteral("1"));
    }

    void navigation()
    {
        Fixture f(45);
        QSignalSpy pageSpy(&f.bar, &INFRA::PageNavigator::SignalPageChanged);

        // 45 rows at 20 per page split into 20, 20 and 5, so the last page starts at source row
        // 40.
        f.bar.OnLastPage();
        QCOMPARE(f.bar.CurrentPage(), 3);
        QCOMPARE(f.paged.rowCount(), 5);
        QCOMPARE(f.Shown(0), 40);
        QCOMPARE(pageSpy.count(), 1);
        QCOMPARE(pageSpy.last().at(0).toInt(), 3);
        QCOMPARE(pageSpy.last().at(1).toInt(), 3);
        QCOMPARE(pageSpy.last().at(2).toInt(), 20);
        QCOMPARE(f.Field("edtCurrentPage"), QStringLiteral("3"));

        // Past the last page the model keeps the last one.
        f.bar.OnNextPage();
        QCOMPARE(f.bar.CurrentPage(), 3);

        f.bar.OnPrePage();
        QCOMPARE(f.bar.CurrentPage(), 2);
        QCOMPARE(f.Shown(0), 20);

        f.bar.OnFirstPage();
        QCOMPARE(f.bar.CurrentPage(), 1);
        // Before the first page the model keeps the first one.
        f.bar.OnPrePage();
        QCOMPARE(f.bar.CurrentPage(), 1);
        QCOMPARE(f.Shown(0), 0);
    }

    void typedPage_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("navigates");
        QTest::newRow("valid") << "2" << 2 << true;
        QTest::newRow("last") << "3" << 3 << true;
        QTest::newRow("above the count") << "4" << 1 << false;
        // Text that is no number becomes page 0, which is passed on and ends at page 1 with a
        // signal, whereas 4 and -1 are rejected without one.
        QTest::newRow("not a number reads as 0") << "x" << 1 << true;
        QTest::newRow("negative") << "-1" << 1 << false;
    }
    void typedPage()
    {
        QFETCH(QString, typed);
        QFETCH(int, page);
        QFETCH(bool, navigates);
        Fixture f(45);
        QSignalSpy pageSpy(&f.bar, &INFRA::PageNavigator::SignalPageChanged);
        auto* edit = f.bar.findChild<QLineEdit*>(QStringLiteral("edtCurrentPage"));
        edit->setText(typed);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(pageSpy.count(), navigates ? 1 : 0);
        QCOMPARE(f.bar.CurrentPage(), page);
    }

    void choosingCapacityResetsToFirstPage()
    {
        Fixture f(120);
        f.bar.GotoPage(3);
        QCOMPARE(f.bar.CurrentPage(), 3);
        QSignalSpy sizeSpy(&f.bar, &INFRA::PageNavigator::SignalPageSizeChanged);
        auto* combo = f.bar.findChild<QComboBox*>(QStringLiteral("cbCountPerPage"));
        // 120 rows fill 6 pages of 20 but 3 pages of 50. Page 3 would still exist, so landing on
        // page 1 shows a real reset and not just a clamp to the new count.
        combo->setCurrentIndex(combo->findText(QStringLiteral("50")));
        QCOMPARE(sizeSpy.count(), 1);
        QCOMPARE(f.bar.CurrentPage(), 1);
        QCOMPARE(f.bar.Capacity(), 50);
        QCOMPARE(f.bar.TotalPages(), 3);
        QCOMPARE(f.paged.rowCount(), 50);
        QVERIFY(f.Field("m_lblTotalPage").contains(QStringLiteral("3")));
    }

    void capacityWithoutModelStillAnnounced()
    {
        INFRA::PageNavigator bar(nullptr, 0, 20, 1);
        QSignalSpy sizeSpy(&bar, &INFRA::PageNavigator::SignalPageSizeChanged);
        bar.findChild<QComboBox*>(QStringLiteral("cbCountPerPage"))->setCurrentIndex(3);
        QCOMPARE(sizeSpy.count(), 1);
        QCOMPARE(bar.Capacity(), 100);
        // Navigation without a model is ignored.
        QSignalSpy pageSpy(&bar, &INFRA::PageNavigator::SignalPageChanged);
        bar.OnNextPage();
        bar.GotoPage(2);
        QCOMPARE(pageSpy.count(), 0);
    }

    void initCapacityCombo()
    {
        Fixture f(45);
        f.bar.GotoPage(2);
        QSignalSpy sizeSpy(&f.bar, &INFRA::PageNavigator::SignalPageSizeChanged);
        // Refills the combo with five entries and drops the capacity from 20 to 10, hence 5 pages
        // for 45 rows. No size signal is sent, so a listener relying on that signal does not learn
        // of this change.
        f.bar.InitCapacityCombo();
        auto* combo = f.bar.findChild<QComboBox*>(QStringLiteral("cbCountPerPage"));
        QCOMPARE(combo->count(), 5);
        QCOMPARE(combo->itemText(4), QStringLiteral("50"));
        QCOMPARE(combo->width(), 60);
        QCOMPARE(f.bar.Capacity(), 10);
        QCOMPARE(f.bar.CurrentPage(), 1);
        QCOMPARE(f.bar.TotalPages(), 5);
        QCOMPARE(f.paged.rowCount(), 10);
        QCOMPARE(sizeSpy.count(), 0);
    }

    void filterChangeGoesBackToFirstPage()
    {
        Fixture f(100);
        f.bar.GotoPage(4);
        QCOMPARE(f.Shown(0), 60);
        f.paged.setFilterKeyColumn(2);
        // Keeps the odd rows, 50 of 100, which makes pages of 20, 20 and 10.
        f.paged.setFilterRegExp(QStringLiteral("^B$"));
        f.bar.GetPageInfo();
        QCOMPARE(f.bar.CurrentPage(), 1);
        QCOMPARE(f.bar.TotalItems(), 50);
        QCOMPARE(f.bar.TotalPages(), 3);
        QCOMPARE(f.paged.rowCount(), 20);
        for (int r = 0; r < f.paged.rowCount(); ++r)
            QCOMPARE(f.Shown(r) % 2, 1);

        f.bar.GotoPage(3);
        QCOMPARE(f.paged.rowCount(), 10);
        // The function is applied on top of the regular expression and receives source rows: the
        // odd numbers below 30 leave 15 rows.
        f.paged.setFilterFunc([](int row, const QModelIndex&) { return row < 30; });
        f.bar.GetPageInfo();
        QCOMPARE(f.bar.CurrentPage(), 1);
        QCOMPARE(f.bar.TotalItems(), 15);
        QCOMPARE(f.paged.rowCount(), 15);
    }

    void pagesFollowSortOrder()
    {
        Fixture f(45);
        f.paged.sort(1, Qt::DescendingOrder);
        // Page 1 holds the highest numbers, not the first source rows.
        QCOMPARE(f.paged.rowCount(), 20);
        // Descending numbers put 44 to 25 on page 1 and 4 to 0 on page 3, so sorting takes place
        // before the rows are cut into pages.
        QCOMPARE(f.paged.index(0, 1).data().toInt(), 44);
        QCOMPARE(f.paged.index(19, 1).data().toInt(), 25);
        f.bar.OnLastPage();
        QCOMPARE(f.paged.rowCount(), 5);
        QCOMPARE(f.paged.index(0, 1).data().toInt(), 4);
        QCOMPARE(f.paged.index(4, 1).data().toInt(), 0);

        // A column outside the sortable set leaves the order alone.
        f.paged.setSortableColumns({0}, 3, true);
        f.paged.sort(1, Qt::AscendingOrder);
        // Still page 3 of the descending order; had the ascending sort been applied, 40 would be
        // here.
        QCOMPARE(f.paged.index(0, 1).data().toInt(), 4);
    }

    void sourceChangesKeepThePage()
    {
        Fixture f(30);
        QSignalSpy countSpy(&f.paged, &VMSPagedFilterModel::SignalItemCountChanged);
        for (int i = 30; i < 50; ++i)
            f.source.appendRow({new QStandardItem(QStringLiteral("dev%1").arg(i)), new QStandardItem, new QStandardItem});
        QTRY_COMPARE(f.paged.GetTotalItems(), 50);
        QTRY_VERIFY(countSpy.count() > 0);
        QCOMPARE(countSpy.last().at(0).toInt(), 50);
        QCOMPARE(f.paged.rowCount(), 20);
        // Leaves 5 of the 50 rows, fewer than one page, so the proxy must shrink below its
        // capacity.
        f.source.removeRows(0, 45);
        QTRY_COMPARE(f.paged.rowCount(), 5);
        f.bar.GetPageInfo();
        QCOMPARE(f.bar.TotalPages(), 1);
    }

    // A busy source (rows coming in at the top, old ones going at the bottom) re-pages by
    // removing and inserting proxy rows: no layout change, which would relayout every view and
    // header over the model and remap every persistent index.
    void sourceChangesRepageInPlace_data()
    {
        QTest::addColumn<int>("insertAt");
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("removedFromEnd");
        QTest::addColumn<int>("firstShownNumber");
        // New rows are numbered from 100 and the old ones run from 0 to 29, so the first number
        // shown tells whether the new block reached the top of the page.
        QTest::newRow("block at the top") << 0 << 5 << 0 << 100;
        QTest::newRow("block at the top, oldest trimmed") << 0 << 5 << 5 << 100;
        QTest::newRow("appended past the page") << 30 << 5 << 0 << 0;
        QTest::newRow("inside the page") << 10 << 3 << 0 << 0;
    }
    void sourceChangesRepageInPlace()
    {
        QFETCH(int, insertAt);
        QFETCH(int, inserted);
        QFETCH(int, removedFromEnd);
        QFETCH(int, firstShownNumber);
        Fixture f(30);
        QCOMPARE(f.paged.rowCount(), 20);
        // A row that stays on the page whatever happens: source row 2 (number 2) moves down.
        const QPersistentModelIndex kept = f.paged.index(2, 1);
        // Created after the fixture, so layout changes and resets during set-up are not counted.
        QSignalSpy layouts(&f.paged, &QAbstractItemModel::layoutChanged);
        QSignalSpy resets(&f.paged, &QAbstractItemModel::modelReset);
        for (int i = 0; i < inserted; ++i) {
            auto* number = new QStandardItem;
            number->setData(100 + i, Qt::DisplayRole);
            // Adding i keeps the new block in ascending order, with 100 as its first row.
            f.source.insertRow(insertAt + i, {new QStandardItem(QStringLiteral("new%1").arg(i)), number,
                                              new QStandardItem(QStringLiteral("A"))});
        }
        if (removedFromEnd > 0)
            f.source.removeRows(f.source.rowCount() - removedFromEnd, removedFromEnd);
        QCOMPARE(f.paged.GetTotalItems(), 30 + inserted - removedFromEnd);
        QTRY_COMPARE(f.paged.rowCount(), 20);
        // The row count was 20 before the changes too, so the wait above can succeed at once.
        // Queued work has to run before the signal counts mean anything.
        QCoreApplication::processEvents();
        QCOMPARE(layouts.count(), 0);
        QCOMPARE(resets.count(), 0);
        // The page holds the first 20 source rows, in source order.
        QCOMPARE(f.paged.rowCount(), 20);
        for (int r = 0; r < 20; ++r)
            QCOMPARE(f.Shown(r), r);
        QCOMPARE(f.paged.index(0, 1).data().toInt(), firstShownNumber);
        // After five rows go in at the top, the kept row moves from 2 to 7 and is still on the
        // page. Its persistent index must follow it and still read 2.
        QVERIFY(kept.isValid());
        QCOMPARE(kept.data().toInt(), 2);
    }
};

// The bar contains widgets, which need a QApplication; this macro creates one when Qt Widgets is
// in use.
QTEST_MAIN(TestPaging)
#include "tst_paging.moc"
