/*
 * Exercises the record file tree and the record clip dialog with descriptors built in memory. The
 * tree tests pass a file list to the view and read the result back through its model, selection,
 * delegate, signals or painted pixels. The dialog tests send target URIs through parameter
 * replacement, and through a load, choose and confirm round on a clip range. A test with a table
 * gets its rows from the function of the same name ending in _data, which the Qt test runner calls
 * first. Each test builds its own widgets, so no state passes between tests.
 */
#include "RecordClipDialog.h"
#include "RecordClipRange.h"
#include "RecordFileDelegate.h"
#include "RecordFileModel.h"
#include "RecordFileNode.h"
#include "RecordFileTreeView.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {

// Counts from a fixed noon, so no expected text depends on when the test runs.
CKelTime Noon(int addSeconds)
{
    return CKelTime(QDateTime(QDate(2026, 12, 3), QTime(12, 0)).addSecs(addSeconds));
}

// A list of n files, one minute each, with URIs "rec://<tag>/<i>".
std::unique_ptr<CKelFileDescList> Files(int n, const QString& tag = QStringLiteral("a"))
{
    auto list = std::make_unique<CKelFileDescList>(true);
    for (int i = 0; i < n; ++i) {
        auto* d = new CKelFileDesc;
        d->SetUri(CKelString(QStringLiteral("rec://%1/%2").arg(tag).arg(i).toUtf8().constData()));
        d->SetTimeS(Noon(i * 60));
        // The end is the last second of the minute, so neighbours share no time: file 1 runs from
        // 12:01:00 to 12:01:59 and file 2 starts at 12:02:00.
        d->SetTimeE(Noon(i * 60 + 59));
        list->Add(d);
    }
    return list;
}

// Spells the URI just as Files builds it. Change both together, or lookups by URL find nothing.
QString Url(const QString& tag, int i) { return QStringLiteral("rec://%1/%2").arg(tag).arg(i); }

} // namespace

class TestRecordFiles : public QObject
{
    Q_OBJECT
private slots:
    void emptyLists_data()
    {
        QTest::addColumn<bool>("null");
        QTest::newRow("null list") << true;
        QTest::newRow("empty list") << false;
    }
    void emptyLists()
    {
        QFETCH(bool, null);
        RecordFileTreeView view;
        auto files = Files(2);
        // Fill the view first: on a new view the zero row count below would prove nothing about
        // clearing.
        view.SetFileList(files.get(), QStringLiteral("cam 1"));
        QCOMPARE(view.Model()->rowCount(), 1);
        CKelFileDescList empty(true);
        view.SetFileList(null ? nullptr : &empty, QString());
        QCOMPARE(view.Model()->rowCount(), 0);
        QVERIFY(!view.Model()->FirstFile().isValid());
    }

    void rowsAndTexts()
    {
        RecordFileTreeView view;
        auto files = Files(3);
        view.SetFileList(files.get(), QStringLiteral("cam 1"));
        RecordFileModel* m = view.Model();
        const QModelIndex group = m->index(0, 0);
        QCOMPARE(m->rowCount(group), 3);
        QCOMPARE(m->data(group, Qt::ToolTipRole).toString(), QStringLiteral("cam 1"));
        const QModelIndex file = m->index(1, 0, group);
        QCOMPARE(m->parent(file), group);
        QVERIFY(!m->parent(group).isValid());
        QCOMPARE(m->data(file, Qt::ToolTipRole).toString(),
                 QStringLiteral("2026-12-03 12:01:00\n2026-12-03 12:01:59"));
        QVERIFY(!m->data(file, Qt::DisplayRole).isValid());
        // A fill leaves the group open; paintsRows relies on this to find a file row below the
        // group.
        QVERIFY(view.isExpanded(group));
        // The list keeps copies: the caller's list may go.
        files.reset();
        // The lookup runs with the caller's list already gone, so it would touch freed memory if
        // the model still pointed into that list.
        QCOMPARE(m->FindByUrl(Url("a", 2)), m->index(2, 0, group));
        // The height depends on the kind of row: 42 pixels for a file with begin and end, 32 for a
        // group.
        QCOMPARE(view.Delegate()->sizeHint(QStyleOptionViewItem(), file).height(), 42);
        QCOMPARE(view.Delegate()->sizeHint(QStyleOptionViewItem(), group).height(), 32);
    }

    // Follows the playing mark and the selection as two separate states. The order of steps
    // matters: each starts from what the step before left, so the last check still looks for the
    // mark on row 2.
    void selectPlaying()
    {
        RecordFileTreeView view;
        view.resize(240, 400);
        auto files = Files(4);
        view.SetFileList(files.get(), QStringLiteral("cam"));
        RecordFileModel* m = view.Model();
        const QModelIndex group = m->index(0, 0);
        // Nothing selected and no url: the first file plays.
        view.SelectPlayingFile(QString());
        QVERIFY(RecordFileModel::NodeOf(m->index(0, 0, group))->playing);
        QCOMPARE(view.selectionModel()->selectedRows(), QModelIndexList{m->index(0, 0, group)});
        view.SelectPlayingFile(Url("a", 2));
        QVERIFY(!RecordFileModel::NodeOf(m->index(0, 0, group))->playing);
        QVERIFY(RecordFileModel::NodeOf(m->index(2, 0, group))->playing);
        QCOMPARE(view.selectionModel()->selectedRows(), QModelIndexList{m->index(2, 0, group)});
        // An unknown url, or an empty one while a row is selected, changes nothing.
        for (const QString& url : {QStringLiteral("rec://none"), QString()}) {
            view.SelectPlayingFile(url);
            QVERIFY(RecordFileModel::NodeOf(m->index(2, 0, group))->playing);
            QCOMPARE(view.selectionModel()->selectedRows(), QModelIndexList{m->index(2, 0, group)});
        }
        // Selecting without playing leaves the mark where it was.
        view.SelectFile(Url("a", 3));
        QCOMPARE(view.selectionModel()->selectedRows(), QModelIndexList{m->index(3, 0, group)});
        QVERIFY(RecordFileModel::NodeOf(m->index(2, 0, group))->playing);
    }

    void pictureLists()
    {
        RecordFileTreeView view;
        auto a = Files(2, QStringLiteral("p1"));
        auto b = Files(3, QStringLiteral("p3"));
        CKelFileDescList empty(true);
        // The map key is the cell number that a double click reports. QMap walks its keys in
        // ascending order whatever the order of insertion, so cell 1 comes before cell 3.
        QMap<int, RecordFilePictureList> lists;
        lists.insert(3, {b.get(), QStringLiteral("cell 3")});
        lists.insert(1, {a.get(), QStringLiteral("cell 1")});
        lists.insert(2, {&empty, QStringLiteral("cell 2")});
        lists.insert(4, {nullptr, QStringLiteral("cell 4")});
        view.SetPictureLists(lists);
        RecordFileModel* m = view.Model();
        // Four lists give two groups, since the empty list of cell 2 and the null one of cell 4
        // get no row. Cell 3 is therefore row 1, and a row number must not be taken for a cell
        // number.
        QCOMPARE(m->rowCount(), 2);
        QCOMPARE(m->data(m->index(1, 0), Qt::ToolTipRole).toString(), QStringLiteral("cell 3"));
        const QModelIndex pic = m->index(1, 0, m->index(1, 0));
        QCOMPARE(m->data(pic, Qt::ToolTipRole).toString(), QStringLiteral("2026-12-03 12:01:00"));
        QCOMPARE(view.Delegate()->sizeHint(QStyleOptionViewItem(), pic).height(), 32);

        QSignalSpy one(&view, &RecordFileTreeView::sigPlayFileDesc);
        QSignalSpy two(&view, &RecordFileTreeView::sigPlayFileDesc2);
        // Emitting the view's own signal runs the connected handler within this call, with no
        // window or mouse position needed. The spies have to exist before it.
        emit view.doubleClicked(pic);
        QCOMPARE(two.count(), 1);
        QCOMPARE(two.at(0).at(0).toInt(), 3);
        QCOMPARE(two.at(0).at(1).toString(), Url("p3", 1));
        QCOMPARE(one.count(), 0);
    }

    void doubleClickRecordRows()
    {
        RecordFileTreeView view;
        auto files = Files(2);
        view.SetFileList(files.get(), QStringLiteral("cam"));
        QSignalSpy one(&view, &RecordFileTreeView::sigPlayFileDesc);
        emit view.doubleClicked(view.Model()->index(0, 0));
        emit view.doubleClicked(view.Model()->index(1, 0, view.Model()->index(0, 0)));
        // The group row sends the signal too, with an empty URL, so a receiver has to cope with a
        // URL that names no file.
        QCOMPARE(one.count(), 2);
        QCOMPARE(one.at(0).at(0).toString(), QString()); // the group row carries no file
        QCOMPARE(one.at(1).at(0).toString(), Url("a", 1));
    }

    void colorsReachTheDelegate()
    {
        RecordFileTreeView view;
        QCOMPARE(view.Delegate()->SelBgColor(), QColor(QStringLiteral("#1d6dc3")));
        view.setStyleSheet(QStringLiteral("RecordFileTreeView { qproperty-SelBgColor: #102030; }"));
        // Style sheets assign qproperty values when a widget is polished. This view is not shown,
        // so polishing has to be forced before the delegate can have the new colour.
        view.ensurePolished();
        QCOMPARE(view.Delegate()->SelBgColor(), QColor(QStringLiteral("#102030")));
    }

    void paintsRows()
    {
        RecordFileTreeView view;
        view.resize(260, 300);
        auto files = Files(2);
        view.SetFileList(files.get(), QStringLiteral("cam"));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QImage img = view.viewport()->grab().toImage();
        // Group row background, then a file row's.
        QCOMPARE(img.pixelColor(200, 10), QColor(QStringLiteral("#333333")));
        // The group covers y 0 to 31 and the first file y 32 to 73, so 52 falls inside the file
        // row. A change of either height moves these samples.
        QCOMPARE(img.pixelColor(200, 32 + 20), QColor(QStringLiteral("#232323")));
    }

    void params_data()
    {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("replaced");
        QTest::addColumn<QString>("param");
        // Parameters are the parts between ampersands, and a key is passed with its equals sign.
        // The replaced column is the result of ReplaceParam, while param is what GetParam reads
        // from the URI as it was before.
        const QString u = QStringLiteral("filew://local/type=rec&format=dav&pathname=c:/a");
        QTest::newRow("format") << u << "format=" << "mp4"
                                << "filew://local/type=rec&format=mp4&pathname=c:/a" << "dav";
        QTest::newRow("pathname") << u << "pathname=" << "/tmp/x" << "filew://local/type=rec&format=dav&pathname=/tmp/x"
                                  << "c:/a";
        // A key that no part carries reads the whole URI's last value.
        QTest::newRow("absent key") << u << "speed=" << "2" << u << "c:/a";
        QTest::newRow("case matters") << u << "Format=" << "avi" << u << "c:/a";
        QTest::newRow("no value anywhere") << "filew://local/a&b" << "format=" << "mp4" << "filew://local/a&b" << "";
        // The only part begins with the scheme and not with the key, so nothing is replaced. The
        // read still gives dav, the text after the last equals sign.
        QTest::newRow("no ampersand") << "filew://local/format=dav" << "format=" << "mp4" << "filew://local/format=dav"
                                      << "dav";
        QTest::newRow("pathname in the middle")
            << "filew://local/type=rec&pathname=c:/a&format=dav" << "pathname=" << "d"
            << "filew://local/type=rec&pathname=d&format=dav" << "c:/a";
        QTest::newRow("empty") << "" << "format=" << "mp4" << "" << "";
        // A folder holding "=" is read whole, not from its last "=".
        QTest::newRow("folder with '='")
            << "filew://local/type=rec&format=dav&pathname=/tmp/rec=2024/" << "pathname=" << "/tmp/x=1/"
            << "filew://local/type=rec&format=dav&pathname=/tmp/x%3D1/" << "/tmp/rec=2024/";
        // A value is written escaped and read back as it was.
        QTest::newRow("folder with '&', '%' and '='")
            << "filew://local/type=rec&format=dav&pathname=/c/a%26b%2541%3Dc/" << "pathname=" << "/c/x&y%41=z/"
            << "filew://local/type=rec&format=dav&pathname=/c/x%26y%2541%3Dz/" << "/c/a&b%41=c/";
    }
    void params()
    {
        QFETCH(QString, uri);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, replaced);
        QFETCH(QString, param);
        // Characters with a meaning in the URI are escaped in the value: & as %26, = as %3D and %
        // as %25, while slashes stay. Escaping the percent sign keeps a folder name literal: %41
        // is stored as %2541 and reads back as %41, not as the letter A.
        QCOMPARE(RecordClipDialog::ReplaceParam(uri, key, value), replaced);
        QCOMPARE(RecordClipDialog::GetParam(uri, key), param);
    }

    void confirmWritesTarget_data()
    {
        QTest::addColumn<QByteArray>("target");
        // This is the data stored with a combo box entry, not its position: 1 gives dav, 2 avi and
        // 3 mp4.
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("result");
        QTest::newRow("no target") << QByteArray() << 2 << "" << "";
        QTest::newRow("avi into the shown folder")
            << QByteArray("filew://local/type=rec&format=dav&pathname=/tmp/cut") << 2 << "/tmp/cut"
            << "filew://local/type=rec&format=avi&pathname=/tmp/cut";
        QTest::newRow("folder with '=' stays whole and absolute")
            << QByteArray("filew://local/type=rec&format=mp4&pathname=/tmp/rec=2024/") << 1 << "/tmp/rec=2024/"
            << "filew://local/type=rec&format=dav&pathname=/tmp/rec%3D2024/";
        QTest::newRow("folder with '&', '%' and '='")
            << QByteArray("filew://local/type=rec&format=mp4&pathname=/c/a%26b%2541%3Dc/") << 3 << "/c/a&b%41=c/"
            << "filew://local/type=rec&format=mp4&pathname=/c/a%26b%2541%3Dc/";
    }
    void confirmWritesTarget()
    {
        QFETCH(QByteArray, target);
        QFETCH(int, format);
        QFETCH(QString, folder);
        QFETCH(QString, result);
        RecordClipRange range;
        QVERIFY(!range.GetTarget());
        if (!target.isEmpty())
            range.SetTarget(target.constData());
        RecordClipDialog dialog(nullptr, 0);
        dialog.SetClipDesc(&range);
        dialog.LoadRange();
        QCOMPARE(dialog.SaveFolderText(), folder);
        // findData returns -1 for an unknown value, and setting that index clears the choice
        // without an error, so each format in the table must exist in the box.
        dialog.FormatBox()->setCurrentIndex(dialog.FormatBox()->findData(format));
        dialog.OnConfirm();
        // Needed beside the comparison below: fromUtf8 turns a null pointer into an empty string,
        // so the row without a target could not tell the two apart.
        QVERIFY(range.GetTarget());
        QCOMPARE(QString::fromUtf8(range.GetTarget()), result);
        // The engine reads the folder back as it was shown.
        if (!target.isEmpty())
            QCOMPARE(KelLocalTarget::Parse(range.GetTarget()).pathname.ToQString(), folder);
        range.Reset();
        QVERIFY(!range.GetTarget());
        QVERIFY(range.GetStartTime().IsEmpty());
    }

    void dialogForm()
    {
        RecordClipDialog download(nullptr, 0);
        RecordClipDialog other(nullptr, 5);
        QCOMPARE(other.GetTitle(), QString());
        for (const char* name : {"label_begin", "label_end", "timeEdit_start", "timeEdit_end", "label_format",
                                 "comboBox_format", "label_savePath", "label_savePathContent", "toolButton"})
            QVERIFY2(download.findChild<QWidget*>(QLatin1String(name)), name);
        download.show();
        // These checks must follow show. Before it isVisible is false for every child, so the
        // hidden widgets would pass for no reason and the format box would fail.
        QVERIFY(!download.findChild<QWidget*>(QStringLiteral("toolButton"))->isVisible());
        QVERIFY(!download.findChild<QWidget*>(QStringLiteral("label_savePathContent"))->isVisible());
        QVERIFY(!download.findChild<QWidget*>(QStringLiteral("label_begin"))->isVisible());
        QVERIFY(download.findChild<QWidget*>(QStringLiteral("comboBox_format"))->isVisible());
    }
};

// Returns the test as a plain QObject, so its class can stay local to this source. It has no
// parent, so deleting it is up to the caller. The moc include below is needed because a Q_OBJECT
// class is declared in a source file and not in a header.
QObject* NewRecordFilesTest() { return new TestRecordFiles; }

#include "tst_recordfiles.moc"
