/*
 * Drives the recordings, clip and picture download dialogs with made-up file lists and checks what
 * they show and what they hand back. The tests reach child widgets by object name and set row
 * checks through the dialogs' models, then compare the output of GetSelectedFiles() or
 * GetClipParams(). What they share is a customization file in a temporary folder that turns video
 * encryption on or off; it is set to off before each test, and a test that needs encryption turns
 * it on before it builds a dialog. Expected times all derive from one fixed start, 10:00:00 on
 * 2026-03-01.
 */
#include "ClipTestSupport.h"

#include "DownloadDlgSupport.h"
#include "IVMSDataVID.h"
#include "PicDownloadModel.h"
#include "PicDownlodDlg.h"
#include "VideoClippingDlg.h"
#include "VideoDownloadDlg.h"
#include "VideoDownloadModel.h"

#include <SightInfra/MessageBox.h>
#include <SightInfra/TableHeaderView.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QtTest>

namespace {

// A fixed start keeps the expected cell texts constant; a change here moves the dates and times
// written out in recordingRows() and clipTimes().
const QDateTime kTen(QDate(2026, 3, 1), QTime(10, 0, 0));

// Recordings of one channel: 10:00:00 to 11:02:05 and two short ones after it.
CKelFileDescList* Recordings(const QList<int>& types)
{
    // The caller takes over the list; the tests hold it in a unique_ptr that outlives their use of
    // the dialog's rows.
    auto* list = new CKelFileDescList(true);
    qint64 start = 0;
    for (int i = 0; i < types.size(); ++i) {
        // 3725000 ms are 1 h 2 min 5 s, so the first recording shows hours, minutes and seconds
        // that all differ from zero; the later ones last one minute.
        const qint64 span = i == 0 ? 3725000 : 60000;
        CKelFileDesc* d = NewDesc(kTen.addMSecs(start), span, QStringLiteral("r%1.dav").arg(i));
        d->SetRecordType(types[i]);
        list->Add(d);
        // Each recording starts where the one before it ended: r1 runs from 11:02:05 to 11:03:05
        // and r2 from there to 11:04:05.
        start += span;
    }
    return list;
}

// Types text key by key, as a keyboard would, characters outside ASCII included.
void Type(QWidget* w, const QString& text)
{
    // The key code is 0 and only the event's text carries the character, so signs without a key of
    // their own can be sent too. sendEvent() delivers at once and straight to the widget, which
    // therefore needs neither focus nor a visible window.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &release);
    }
}

// Reads the display text of one cell, which is what the table paints there; rows and columns count
// from 0.
QString Cell(QAbstractItemModel* m, int row, int column)
{
    return m->index(row, column).data().toString();
}

} // namespace

// Each test builds its own dialogs, so nothing but the customization file passes from one to the
// next. Qt Test calls init() before every data row as well, so encryption turned on by one row is
// off again for the next.
class TestSelection : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    void SetEncryption(bool on)
    {
        const QString file = m_dir.filePath("custom.ini");
        QSettings s(file, QSettings::IniFormat);
        s.setValue("Feature/VideoEncryption", on ? 1 : 0);
        // The values must be on disk before the path is handed over, because s is still open then
        // and would otherwise write them only when it goes out of scope.
        s.sync();
        DownloadDlgSupport::SetCustomizationFile(file);
    }

private slots:
    void init() { SetEncryption(false); }
    // The temporary folder is deleted together with this object, so the path into it is taken back
    // first.
    void cleanupTestCase() { DownloadDlgSupport::SetCustomizationFile(QString()); }

    // What can be typed into the archive password.
    void passwordRule_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("printable signs") << "a~!Z9#" << "a~!Z9#";
        // A refused character is dropped by itself and typing goes on: five keys are pressed here
        // and four characters stay.
        QTest::newRow("no space") << "ab cd" << "abcd";
        QTest::newRow("nothing above ~") << QString("x\u00e9y") << "xy";
        // The limit cuts the end off: of 40 keys the first 32 count and the last 8 change nothing.
        QTest::newRow("at most 32") << QString(40, 'k') << QString(32, 'k');
    }
    void passwordRule()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        SetEncryption(true);
        VideoDownloadDlg recordings;
        VideoClippingDlg clip;
        // The casts give both entries one type, without which the braced list could not be looped
        // over. Both dialogs use the same object names for these widgets, so one body checks the
        // rule in each.
        for (QWidget* dlg : {static_cast<QWidget*>(&recordings), static_cast<QWidget*>(&clip)}) {
            dlg->findChild<QCheckBox*>("chkVideoEncryption")->setChecked(true);
            auto* edit = dlg->findChild<QLineEdit*>("editVideoEncryptionPassword");
            QCOMPARE(edit->echoMode(), QLineEdit::Password);
            Type(edit, typed);
            // text() gives the real characters even though the password echo mode paints
            // placeholders.
            QCOMPARE(edit->text(), kept);
        }
    }

    void encryptionOff()
    {
        VideoDownloadDlg recordings;
        VideoClippingDlg clip;
        // Neither dialog is shown here, so isVisible() would be false for every child; isHidden()
        // is true only for those that were hidden themselves.
        for (QWidget* dlg : {static_cast<QWidget*>(&recordings), static_cast<QWidget*>(&clip)}) {
            QVERIFY(dlg->findChild<QCheckBox*>("chkVideoEncryption")->isHidden());
            QVERIFY(dlg->findChild<QLineEdit*>("editVideoEncryptionPassword")->isHidden());
        }
        QVERIFY(clip.findChild<QLabel*>("labVideoEncryptionPassword")->isHidden());
        CKelFileDescList out(true);
        int format = 0;
        // The outputs start with the opposite of what is expected, so the checks pass only if the
        // call really writes them.
        bool encrypt = true;
        QString password = "x";
        recordings.GetSelectedFiles(&out, &format, &encrypt, &password);
        // 3 is the format of an untouched dialog; recordingSelection() gets 2 after choosing
        // rbtnAvi and 1 after rbtnDav.
        QCOMPARE(format, 3);
        QVERIFY(!encrypt);
        QVERIFY(password.isEmpty());
        CKelTime s(kTen), e(kTen);
        // The first call has already cleared both values, so they are set again before the second
        // dialog is asked.
        encrypt = true;
        password = "x";
        clip.GetClipParams(&s, &e, &format, &encrypt, &password);
        QVERIFY(!encrypt);
        QVERIFY(password.isEmpty());
    }

    // An empty password with encryption chosen keeps the dialog open with a warning.
    void emptyPasswordRefused()
    {
        SetEncryption(true);
        VideoDownloadDlg dlg;
        dlg.show();
        auto* box = dlg.findChild<QCheckBox*>("chkVideoEncryption");
        auto* edit = dlg.findChild<QLineEdit*>("editVideoEncryptionPassword");
        QVERIFY(!box->isHidden());
        // The password field stays hidden until the box is checked.
        QVERIFY(edit->isHidden());
        box->setChecked(true);
        QVERIFY(!edit->isHidden());
        // Nobody is there to answer the warning, so it closes by itself after 10 ms; the setting
        // goes back to 0 right after, so that it reaches no other test.
        INFRA::MessageBox::SetAutoCloseMs(10);
        dlg.OnConfirm();
        INFRA::MessageBox::SetAutoCloseMs(0);
        QCOMPARE(INFRA::MessageBox::LastText(), QString("K11990_EncryptRecording_PasswordCannotEmpty"));
        // A result of 0 is also what a rejected dialog reports, so only the visibility shows that
        // it stayed open.
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.result(), 0);

        Type(edit, "pw1");
        CKelFileDescList out(true);
        int format = 0;
        bool encrypt = false;
        QString password;
        dlg.GetSelectedFiles(&out, &format, &encrypt, &password);
        QVERIFY(encrypt);
        QCOMPARE(password, QString("pw1"));
        dlg.OnConfirm();
        QCOMPARE(dlg.result(), 1);

        // Unchecking also empties the field, so a password typed earlier does not come back when
        // encryption is chosen again.
        box->setChecked(false);
        QVERIFY(edit->text().isEmpty());
        QVERIFY(edit->isHidden());
    }

    void eventTypes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("source");
        QTest::addColumn<bool>("event");
        // The same number means different things by source: 1 is an event for a device but not for
        // a record server, while 2 is one for both.
        const int dev = IVMSDataVID::FromDevice, srv = IVMSDataVID::FromRecordServer;
        QTest::newRow("device 1") << 1 << dev << true;
        QTest::newRow("device 2") << 2 << dev << true;
        QTest::newRow("device 3") << 3 << dev << false;
        QTest::newRow("device 0x21 is 1") << 0x21 << dev << true;
        // 0x10002 has 2 in its lower 16 bits, so it counts like the row "device 2".
        QTest::newRow("device upper half ignored") << 0x10002 << dev << true;
        QTest::newRow("server 2") << 2 << srv << true;
        QTest::newRow("server 4") << 4 << srv << true;
        QTest::newRow("server 6") << 6 << srv << true;
        QTest::newRow("server 1") << 1 << srv << false;
        QTest::newRow("server 8") << 8 << srv << false;
    }
    void eventTypes()
    {
        QFETCH(int, type);
        QFETCH(int, source);
        QFETCH(bool, event);
        QCOMPARE(IVMSDataVID::IsEventType(type, source), event);
    }

    void recordingRows()
    {
        VideoDownloadDlg dlg;
        // Rows 0 and 2 have event types and row 1 has a normal one, which column 5 must show in
        // that order.
        std::unique_ptr<CKelFileDescList> files(Recordings({1, 3, 0x21}));
        dlg.SetFileList(files.get(), "Gate", IVMSDataVID::FromDevice);
        QAbstractItemModel* m = dlg.Table()->model();
        QCOMPARE(m->rowCount(), 3);
        QCOMPARE(m->columnCount(), 7);
        QCOMPARE(Cell(m, 0, 1), QString("Gate"));
        QCOMPARE(Cell(m, 0, 2), QString("2026-03-01 10:00:00"));
        QCOMPARE(Cell(m, 0, 3), QString("2026-03-01 11:02:05"));
        // Start plus length: 10:00:00 and 3725 s give 11:02:05, and column 4 shows the same span
        // as 01:02:05.
        QCOMPARE(Cell(m, 0, 4), QString("01:02:05"));
        QCOMPARE(Cell(m, 1, 4), QString("00:01:00"));
        QCOMPARE(Cell(m, 0, 5), QString("K3504_Event"));
        QCOMPARE(Cell(m, 1, 5), QString("K3503_Normal"));
        QCOMPARE(Cell(m, 2, 5), QString("K3504_Event"));
        QCOMPARE(Cell(m, 0, 6), QString("K3510_Device"));
        QCOMPARE(m->headerData(4, Qt::Horizontal).toString(), QString("K3727_TotalTime"));

        // A new list replaces the rows but not the model, so m stays usable through all the calls
        // below.
        dlg.SetFileList(files.get(), "Gate", IVMSDataVID::FromRecordServer);
        QCOMPARE(Cell(m, 0, 6), QString("K0506_DevTypeOrvo"));
        dlg.SetFileList(files.get(), "Gate", 0);
        QCOMPARE(Cell(m, 0, 6), QString("K0508_DevTypeUNK"));
        // A null list is allowed and empties the table.
        dlg.SetFileList(nullptr, "Gate", 1);
        QCOMPARE(m->rowCount(), 0);
    }

    void recordingSelection()
    {
        VideoDownloadDlg dlg;
        std::unique_ptr<CKelFileDescList> files(Recordings({1, 3, 2}));
        dlg.SetFileList(files.get(), "Gate", IVMSDataVID::FromDevice);
        // The cast gives null if the table has some other header, which the next check catches
        // before it is used.
        auto* header = qobject_cast<INFRA::TableHeaderView*>(dlg.Table()->horizontalHeader());
        QVERIFY(header);
        dlg.Model()->SetRowChecked(2, true);
        // The header's box has three states: 0 with no row checked, 1 with some and 2 with all of
        // them.
        QCOMPARE(header->checkState(), 1);
        // Row 2 was checked before row 0, yet the files come out as r0, r2: the table's order
        // counts, not the order of checking.
        dlg.Model()->SetRowChecked(0, true);
        dlg.findChild<QRadioButton*>("rbtnAvi")->setChecked(true);
        QVERIFY(!dlg.findChild<QRadioButton*>("rbtnMp4")->isChecked());

        CKelFileDescList out(true);
        int format = 0;
        // The encryption outputs may be null when the caller does not want them.
        dlg.GetSelectedFiles(&out, &format, nullptr, nullptr);
        QCOMPARE(format, 2);
        QCOMPARE(out.GetCount(), 2);
        QCOMPARE(out.GetAt(0)->GetFileName().ToQString(), QString("r0.dav"));
        QCOMPARE(out.GetAt(1)->GetFileName().ToQString(), QString("r2.dav"));
        // The result holds descriptors of its own, not the pointers of the source list.
        QVERIFY(out.GetAt(0) != files->GetAt(0));

        dlg.Model()->SetRowChecked(1, true);
        QCOMPARE(header->checkState(), 2);
        // Sent by hand in place of a click on the header's box; false must uncheck all rows, and
        // the header must then follow the model back to 0.
        emit header->checkStausChange(false);
        QCOMPARE(dlg.Model()->GetDetailCheckedCount(), 0);
        QCOMPARE(header->checkState(), 0);
        // Emptied first, so that the count of 0 below speaks for the second call alone.
        out.RemoveAll();
        dlg.findChild<QRadioButton*>("rbtnDav")->setChecked(true);
        dlg.GetSelectedFiles(&out, &format, nullptr, nullptr);
        QCOMPARE(out.GetCount(), 0);
        QCOMPARE(format, 1);
        // Confirming with nothing checked closes the dialog.
        dlg.show();
        dlg.OnConfirm();
        QCOMPARE(dlg.result(), 1);
    }

    void pictureSize_data()
    {
        QTest::addColumn<quint64>("bytes");
        QTest::addColumn<QString>("text");
        // A megabyte is 1048576 bytes here: 3670016 / 1048576 = 3.5. Smaller sizes keep the same
        // unit, so 524288 bytes read 0.50MB.
        QTest::newRow("3.5 MB") << quint64(3670016) << "3.50MB";
        QTest::newRow("512 KB") << quint64(524288) << "0.50MB";
        QTest::newRow("nothing") << quint64(0) << "0.00MB";
    }
    void pictureSize()
    {
        QFETCH(quint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(PicDownloadModel::SizeText(bytes), text);
    }

    // Checked pictures come back grouped by channel key, in table order.
    void picturesGroupedByChannel()
    {
        PicChannelMap in;
        // Channel 2 goes in before channel 0, so Gate in row 0 shows that the key orders the rows
        // and not the order of insertion.
        in[2] = {new CKelFileDescList(true), "Yard"};
        in[0] = {new CKelFileDescList(true), "Gate"};
        for (int i = 0; i < 2; ++i) {
            CKelFileDesc* d = NewDesc(kTen.addSecs(i), 0, QStringLiteral("y%1.jpg").arg(i));
            d->SetLength(3670016);
            in[2].files->Add(d);
        }
        in[0].files->Add(NewDesc(kTen, 0, "g0.jpg"));
        PicDownlodDlg dlg;
        dlg.SetFileMap(in);
        QAbstractItemModel* m = dlg.Table()->model();
        QCOMPARE(m->rowCount(), 3);
        QCOMPARE(Cell(m, 0, 1), QString("Gate"));
        QCOMPARE(Cell(m, 1, 1), QString("Yard"));
        QCOMPARE(Cell(m, 1, 3), QString("3.50MB"));
        QCOMPARE(Cell(m, 1, 4), QString("JPG"));
        dlg.Model()->SetAllItemCheckState(true);

        PicChannelMap out;
        dlg.GetSelectedFiles(out);
        QCOMPARE(out.keys(), (QList<int>{0, 2}));
        QCOMPARE(out[0].files->GetCount(), 1);
        QCOMPARE(out[2].files->GetCount(), 2);
        QCOMPARE(out[2].files->GetAt(0)->GetFileName().ToQString(), QString("y0.jpg"));
        QCOMPARE(out[2].files->GetAt(1)->GetFileName().ToQString(), QString("y1.jpg"));
        // The caller frees the lists of both maps: those of in were made above, those of out were
        // put there by GetSelectedFiles().
        for (auto* map : {&in, &out})
            for (auto& g : *map)
                delete g.files;
        dlg.SetFileMap(PicChannelMap());
        QCOMPARE(m->rowCount(), 0);
    }

    // The clip's times of day change; its date and milliseconds stay.
    void clipTimes()
    {
        VideoClippingDlg dlg;
        // The 250 ms are there to be lost: the time editor is later set to a time with 0 ms, and
        // the start must still end in .250.
        CKelTime start(kTen.addMSecs(250)), end(kTen.addSecs(300));
        dlg.SetClipInfo("Gate", &start, &end);
        QCOMPARE(dlg.findChild<QLineEdit*>("leditName")->text(), QString("Gate"));
        QCOMPARE(dlg.findChild<QTimeEdit*>("tEditE")->time(), QTime(10, 5, 0));
        dlg.findChild<QTimeEdit*>("tEditS")->setTime(QTime(9, 15, 0));
        int format = 0;
        // The end was not edited and must come back as it went in.
        dlg.GetClipParams(&start, &end, &format, nullptr, nullptr);
        QCOMPARE(start.ToQDateTime(), QDateTime(QDate(2026, 3, 1), QTime(9, 15, 0, 250)));
        QCOMPARE(end.ToQDateTime(), kTen.addSecs(300));
        QCOMPARE(format, 3);
        auto* combo = dlg.findChild<QComboBox*>("comboBox");
        QCOMPARE(combo->count(), 3);
        // The item's index is not the format number: index 2 gives 1, and the untouched box gave
        // 3.
        combo->setCurrentIndex(2);
        dlg.GetClipParams(&start, &end, &format, nullptr, nullptr);
        QCOMPARE(format, 1);
    }

    // The recordings dialog as the operator sees it, over a 1280 x 720 screen.
    void recordingsScreenshot()
    {
        SetEncryption(true);
        ShippedLook look;
        QVERIFY(look.loaded);
        VideoDownloadDlg dlg;
        std::unique_ptr<CKelFileDescList> files(Recordings({1, 3, 2, 3}));
        dlg.SetFileList(files.get(), "Front gate", IVMSDataVID::FromDevice);
        dlg.Model()->SetRowChecked(0, true);
        dlg.findChild<QCheckBox*>("chkVideoEncryption")->setChecked(true);
        dlg.show();
        // The size, the rendering and the cut texts are checked only once the window is really on
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(dlg.size(), QSize(844, 486));
        QImage screen(1280, 720, QImage::Format_RGB32);
        screen.fill(QColor(40, 44, 52));
        {
            // The inner block ends the painter before the image is saved.
            QPainter p(&screen);
            // Centred: a dialog of 844 x 486 lands at (218, 117).
            dlg.render(&p, QPoint((1280 - dlg.width()) / 2, (720 - dlg.height()) / 2));
        }
        QVERIFY(screen.save(QDir(QDir::homePath()).filePath("recordings_dialog_1280x720.png")));
        const QStringList cut = CutTexts(&dlg);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(", ")));
        // The table's text rows are drawn: dark text pixels inside the table area.
        const QImage table = dlg.Table()->viewport()->grab().toImage();
        // Looks at the top 80 pixel rows, 20 for each of the four recordings, or fewer if the
        // table is lower; each comparison adds 1 for a dark pixel.
        int dark = 0;
        for (int y = 0; y < 4 * 20 && y < table.height(); ++y)
            for (int x = 0; x < table.width(); ++x)
                dark += qGray(table.pixel(x, y)) < 100;
        QVERIFY(dark > 100);
    }
};

QObject* NewSelectionTest()
{
    // The class is known only in this source, so it is handed out as a plain QObject that the
    // caller owns.
    return new TestSelection;
}

#include "tst_selection.moc"
