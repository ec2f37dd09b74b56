// The log tab over 100,000 stored log records: from the Search button to the filled table, and
// one keystroke of the live filter, each against a plain QSortFilterProxyModel over the same
// rows (a QStandardItemModel filled with the same 13 texts and shown in a table view) in the
// same run. Prints both times and their ratio (best of a few runs).
//
//   bench_log_page [records = 100000] [runs = 3]

#include "core/CVMSApplication.h"
#include "settings/PageLogManager.h"
#include "settings/SystemLogModel.h"

#include <DornClient/DornClient.h>
#include <PellEvent/PellEvent.h>
#include <SightInfra/VMSPagedFilterModel.h>
#include <test/DornTestStore.h>

#include <QElapsedTimer>
#include <SightCore/IVMSList.h>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>

#include <cstdio>

namespace {

// Stored straight into the log table in one transaction (setting up is not measured).
bool Fill(const QString& path, int total)
{
    bool ok = false;
    {
        // The inner scope ends the query and the connection object before removeDatabase runs
        // below. Qt warns that a connection is still in use if either of them is alive at that
        // point.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
        db.setDatabaseName(path);
        if (db.open()) {
            db.transaction();
            QSqlQuery q(db);
            q.prepare(QStringLiteral("INSERT INTO oplog (body, t, ltype, module, op, usr, devtype, devname, grpname, "
                                     "chntype, chnname, objname, objtype, detail) "
                                     "VALUES ('{}', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', -1, ?)"));
            const qint64 now = QDateTime::currentSecsSinceEpoch();
            ok = true;
            // The first failed insert ends the loop. The commit is then skipped as well, so a
            // partly filled table is never committed and the caller sees false.
            for (int i = 0; i < total && ok; ++i) {
                // Positional binds, so their order must follow the column list above. Times start
                // five days back and wrap after nine days' worth of seconds: with the default
                // 100,000 records, i runs to 99,999 and they lie between 5 and about 3.8 days ago,
                // well inside the ten days either way that the store search below asks for.
                q.addBindValue(now - 86400 * 5 + i % (86400 * 9));
                // Every seventh record is of the other kind, and the same test picks its type,
                // module and op together. Record 7 gets 0, 32767 and 5; record 8 gets 1, 3 and 2.
                q.addBindValue(i % 7 == 0 ? 0 : 1);
                q.addBindValue(i % 7 == 0 ? 32767 : 1 + i % 3);
                q.addBindValue(i % 7 == 0 ? 5 : i % 3);
                // Forty user names take turns. The text "user1", typed into the filter later,
                // occurs in user1 and in user10 to user19, so in 11 of the 40.
                q.addBindValue(QStringLiteral("user%1").arg(i % 40));
                q.addBindValue(i % 4);
                q.addBindValue(QStringLiteral("device %1").arg(i % 500));
                q.addBindValue(QStringLiteral("group %1").arg(i % 30));
                q.addBindValue(i % 3);
                q.addBindValue(QStringLiteral("camera %1").arg(i % 64));
                q.addBindValue(i % 10);
                ok = q.exec();
            }
            ok = ok && db.commit();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    // Set before the application object exists, because Qt picks its platform plugin while that is
    // constructed. A platform already named in the environment is kept.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    CVMSApplication app(argc, argv);
    // An argument that is not a number reads as 0 and is raised to 1, so it gives one record and
    // not the default. The run count below works the same way.
    const int total = argc > 1 ? qMax(1, atoi(argv[1])) : 100000;
    const int runs = argc > 2 ? qMax(1, atoi(argv[2])) : 3;
    DornTestStore store;
    if (!store.ok()) {
        std::fprintf(stderr, "no store\n");
        return 1;
    }
    app.SetServerHandle(store.h);
    app.SetCurrentUser(store.user.Get());
    DornTestLogs(store.h); // the log table exists
    if (!Fill(QString::fromUtf8(store.path) + QStringLiteral(".events"), total)) {
        std::fprintf(stderr, "fill failed\n");
        return 1;
    }

    // The store's part alone, for reading the figures below.
    qint64 storeOnly = -1;
    // Keeps the fastest of the runs, with -1 standing for no run yet. The command and the list are
    // made before the timer starts, so only the search call is timed.
    for (int run = 0; run < runs; ++run) {
        auto cmd = KelRefPtr<IVMSCmdLOG>::Adopt(IVMSCmdLOG::CreateObject());
        cmd->GetValue().operation = 1;
        cmd->GetValue().start.FromQDateTime(QDateTime::currentDateTimeUtc().addDays(-10));
        cmd->GetValue().end.FromQDateTime(QDateTime::currentDateTimeUtc().addDays(10));
        cmd->GetValue().logTypeMask = 3;
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        QElapsedTimer t;
        t.start();
        DornSearchLog(store.h, cmd.Get(), list.Get());
        storeOnly = storeOnly < 0 ? t.nsecsElapsed() : qMin(storeOnly, t.nsecsElapsed());
    }

    PageLogManager page;
    page.resize(1280, 720);
    page.show();
    // Found by object name: if the page renames its filter field, this is null and the first
    // clear() below fails.
    auto* filter = page.findChild<QLineEdit*>(QStringLiteral("m_edit_filter"));
    qint64 bestSearch = -1, bestKey = -1, bestPlainFill = -1, bestPlainKey = -1;
    int rows = 0;
    for (int run = 0; run < runs; ++run) {
        // The previous run left "user1" in the field, so it is emptied before the clock starts.
        filter->clear();
        QElapsedTimer t;
        t.start();
        page.OnSystemLogSearch();
        while (page.RunningSearch())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        // One more pass, so that events still queued when the search ends, such as repaints, count
        // towards the time to the filled table.
        QCoreApplication::processEvents();
        const qint64 search = t.nsecsElapsed();
        rows = page.GetModel()->GetRowCount();
        t.restart();
        // The whole text is set in one step, so this stands for a single change of the filter and
        // not for five letters typed.
        filter->setText(QStringLiteral("user1"));
        QCoreApplication::processEvents();
        const qint64 key = t.nsecsElapsed();

        // The baseline: the same rows' texts into a plain model behind a plain proxy and view.
        t.restart();
        // Locals go in reverse order at the end of each run: the view, then the proxy, then this
        // model, so neither outlives what it shows. The model owns the items appended to it and
        // frees them.
        QStandardItemModel plain(0, SystemLogModel::ColumnCount);
        SystemLogModel* model = page.GetModel();
        QList<QList<QStandardItem*>> texts;
        for (int r = 0; r < rows; ++r) {
            QList<QStandardItem*> line;
            IVMSData* row = model->GetRowData(r);
            for (int c = 0; c < SystemLogModel::ColumnCount; ++c)
                line << new QStandardItem(model->GetColumnData(row, c).toString());
            plain.appendRow(line);
        }
        QSortFilterProxyModel proxy;
        proxy.setSourceModel(&plain);
        QTableView view;
        view.setModel(&proxy);
        view.resize(1280, 600);
        view.show();
        QCoreApplication::processEvents();
        const qint64 plainFill = t.nsecsElapsed();
        t.restart();
        proxy.setFilterRegExp(QRegExp(PageLogManager::FilterPattern(QStringLiteral("user1")), Qt::CaseSensitive));
        QCoreApplication::processEvents();
        const qint64 plainKey = t.nsecsElapsed();
        // The first value replaces the -1, later ones only if smaller: 120 then 90 then 100 leaves
        // 90.
        const auto best = [](qint64& b, qint64 v) { b = b < 0 ? v : qMin(b, v); };
        best(bestSearch, search);
        best(bestKey, key);
        best(bestPlainFill, plainFill);
        best(bestPlainKey, plainKey);
    }
    std::printf("records %d, rows %d, runs %d\n", total, rows, runs);
    std::printf("of which the store's search alone: %.1f ms\n", storeOnly / 1e6);
    // Times are kept in nanoseconds and divided by 1e6 only for printing. The qMax keeps the
    // divisor at 1 or more.
    std::printf("search to filled table: %.1f ms, plain proxy fill %.1f ms, ratio %.2f (goal <= 2)\n",
                bestSearch / 1e6, bestPlainFill / 1e6, double(bestSearch) / double(qMax<qint64>(1, bestPlainFill)));
    std::printf("one filter keystroke:   %.1f ms, plain proxy %.1f ms, ratio %.2f (goal <= 2)\n", bestKey / 1e6,
                bestPlainKey / 1e6, double(bestKey) / double(qMax<qint64>(1, bestPlainKey)));
    std::fflush(stdout);
    // The store goes with its own holder, not with the application.
    app.SetServerHandle(nullptr);
    return 0;
}
