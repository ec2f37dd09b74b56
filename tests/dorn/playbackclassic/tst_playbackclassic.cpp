// The classic playback page's widgets: the result view's form, the smart playback settings, the
// event playback options, and a screenshot of four synchronised playback windows of the
// in-process simulator with the result view and the settings dialog beside them.

#include "support/ProgramDir.h"
#include "CDisplayManager.h"
#include "EventOption.h"
#include "PlaybackResultDelegate.h"
#include "PlaybackResultModel.h"
#include "VideoPanelPlayback.h"
#include "WidgetResult.h"
#include "../TextsWhole.h"
#include "core/CVMSApplication.h"
#include "smartplaybacksetting.h"

#include <KelBase/KelRefPtr.h>
#include <KelCore/KelSearch.h>
#include <KelNetCGI/KelNetCGI.h>
#include <KelFSBase/KelFSBase.h>
#include <PellRecord/PellRecord.h>
#include <SightCore/IVMSList.h>
#include <SightInfra/AutoCheckBox.h>
#include <SightInfra/AutoFitButton.h>
#include <SightInfra/TableHeaderView.h>
#include <SightInfra/VMSUtility.h>
#include <test/DeviceWorldTest.h>
#include <test/FrameStamp.h>

#include <QDateTime>
#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QElapsedTimer>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTableView>
#include <SightInfra/AutoPushButton.h>
#include <SightInfra/LineEditByLimit.h>
#include <SightInfra/TableWidget.h>
#include <QResource>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <cstring>

namespace {

// The simulated recorder is set up with this value, and both the record search and the smart
// search URL present it, so they must agree.
const char* const CamPassword = "classic-cam-311";
// Ten pictures a second make one frame 100 ms; the screenshot test derives its tolerances for
// synchronised windows from this.
const int Fps = 10;

// Resolves against the program directory rather than the current one, so the resource and
// translation files are found wherever the test is started.
QString ProgramFile(const char* name)
{
    return QDir(ProgramDir()).filePath(QLatin1String(name));
}

using TextsWhole::CutTexts;

// A control of a form by its object name.
template <typename T>
T* C(QObject* root, const char* name)
{
    T* c = root->findChild<T*>(QLatin1String(name));
    // A missing control, or one of another type, ends the whole run here through qFatal, which is
    // why callers use the result without a null check.
    if (!c)
        qFatal("no control %s", name);
    return c;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, between initTestCase and
// cleanupTestCase. The first fills m_cam, m_day and m_files, and the tests then share one
// simulated recorder and its search results. The screenshot comes last because it loads a language
// for the whole application, while the earlier tests expect bare text keys.
class TestPlaybackClassic : public QObject
{
    Q_OBJECT
    KelWorldDevice m_cam;
    // Yesterday's local midnight in seconds since the epoch; recordings, searches and expected
    // picture times are all counted from it.
    qint64 m_day = 0;
    // Entry i holds the files found for channel i + 1. Tests give the display manager a copy, so
    // these lists stay usable for the next test.
    QList<std::shared_ptr<CKelFileDescList>> m_files;

    // Adds plain seconds to midnight and converts to milliseconds at the end: At(9, 30, 21) is
    // m_day plus 34221 s. Arguments need not be normalised, as the sum carries over by itself.
    CKelTime At(int hour, int minute = 0, int second = 0) const
    {
        CKelTime t;
        t.SetTimeMS((m_day + hour * 3600 + minute * 60 + second) * 1000);
        return t;
    }

    // Milliseconds since midnight that each window of the panel shows, read from the stamps of
    // one grab; empty unless every window shows a recorded picture of its channel.
    QVector<qint64> Shown(VideoPanelPlayback& panel, int n, QImage* shotOut = nullptr) const
    {
        // All windows are cut from a single grab. Grabbing them one by one would let playback move
        // on in between and show a spread that is not there.
        const QImage shot = panel.grab().toImage();
        if (shotOut)
            *shotOut = shot;
        QVector<qint64> out;
        for (int i = 0; i < n; ++i) {
            QWidget* view = panel.GetPlayerWnd(i);
            if (!view)
                return {};
            // The player view may sit deep inside the panel, so its corner is mapped to panel
            // coordinates before cutting it from the shot.
            const QRect r(view->mapTo(&panel, QPoint(0, 0)), view->size());
            // Brings the view back to the 320 x 180 of the recorder's sub stream, whatever its
            // size on screen, and to three bytes a pixel, which the step of 3 passed to the
            // decoder relies on.
            const QImage part = shot.copy(r).scaled(320, 180, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB888);
            FrameStamp::Stamp s;
            // The decoder starts at byte 1, the green one of each RGB pixel. One window without a
            // readable stamp, with a picture that is not recorded or with another window's channel
            // makes the whole result empty, so callers retry instead of comparing half a set.
            if (!FrameStamp::Decode(part.constBits() + 1, part.width(), part.height(), part.bytesPerLine(), 3, &s) || !s.recorded || s.channel != i + 1)
                return {};
            out.append(s.timeMs - m_day * 1000);
        }
        return out;
    }
    // The windows' times from a reference, for a failure's message ("-" when a window shows no
    // picture of its channel).
    static QString Offsets(const QVector<qint64>& t, qint64 from)
    {
        if (t.isEmpty())
            return QStringLiteral("-");
        QStringList out;
        // With from at 36000000, the times 36000100 and 36000000 become "100 0".
        for (qint64 v : t)
            out << QString::number(v - from);
        return out.join(QLatin1Char(' '));
    }
    // Largest difference between any two windows, in milliseconds. The -1 for an empty list would
    // pass a check for "at most", so callers test isEmpty() first.
    static qint64 Spread(const QVector<qint64>& t)
    {
        return t.isEmpty() ? -1 : *std::max_element(t.begin(), t.end()) - *std::min_element(t.begin(), t.end());
    }

private slots:
    void initTestCase()
    {
        // Done before any widget is created, so that pictures from the resource file can be found
        // when the forms are built.
        QVERIFY(QResource::registerResource(ProgramFile("vmsres.xdll")));
        DeviceWorldTest::Clear();
        m_day = QDateTime(QDate::currentDate().addDays(-1), QTime(0, 0)).toSecsSinceEpoch();
        m_cam.name = QStringLiteral("Classic recorder");
        // A port picked at run time keeps the test from clashing with whatever else listens on the
        // machine.
        m_cam.port = DeviceWorldTest::FreePort();
        m_cam.password = QString::fromLatin1(CamPassword);
        m_cam.subWidth = 320;
        m_cam.subHeight = 180;
        m_cam.fps = Fps;
        m_cam.smartSearch = 1;
        for (int c = 1; c <= 4; ++c) {
            KelWorldChannel ch(QStringLiteral("Gate %1").arg(c));
            // Every gate is recorded from 9:00 to 11:00, which holds all the playback positions
            // used later: 9:30 to 9:30:21, 9:40 and 10:00.
            ch.recordings = {KelWorldSpan{m_day + 9 * 3600, m_day + 11 * 3600, KelWorldRecordType::Schedule}};
            // Later on gate 1: a person crosses the picture from left to right in 100 s.
            if (c == 1)
                ch.recordings << KelWorldSpan{m_day + 12 * 3600, m_day + 12 * 3600 + 100, KelWorldRecordType::Motion};
            m_cam.channels << ch;
        }
        QCOMPARE(DeviceWorldTest::AddDevice(m_cam), 0);
        const QByteArray url = QStringLiteral("vesk://127.0.0.1:%1/").arg(m_cam.port).toUtf8();
        // One search per channel over the whole day, so that each window can be given only its own
        // channel's files. For gate 1 the range also takes in the motion recording at noon.
        for (int c = 1; c <= 4; ++c) {
            IKelFSSearchParam param(1);
            param.SetMediaType(1);
            param.SetRecordType(0xFFFF);
            param.AddChannel(0, c);
            param.SetStreamType(1);
            param.SetTimeS(At(0));
            param.SetTimeE(At(23, 59, 59));
            auto list = std::make_shared<CKelFileDescList>(true);
            QCOMPARE(KelMediaSearch(url.constData(), &param, list.get(), 0, "admin", CamPassword), 0);
            // Reached only when the search returned 0, since QCOMPARE leaves the function on
            // failure; the order of appending is what ties index to channel.
            m_files << list;
        }
    }

    // Qt Test also calls this when tests have failed, so the simulated device does not outlive the
    // run. The resource must be unregistered by the same path it was registered with.
    void cleanupTestCase()
    {
        DeviceWorldTest::Clear();
        QResource::unregisterResource(ProgramFile("vmsres.xdll"));
    }

    void resultViewChoices()
    {
        WidgetResult w;
        QCOMPARE(w.objectName(), QStringLiteral("RecordSearchResult"));
        QVERIFY(C<QRadioButton>(&w, "m_btnJpg")->isChecked());
        QVERIFY(!C<QRadioButton>(&w, "m_rdbtnMp4")->isChecked() && !C<QRadioButton>(&w, "m_rdbtnDav")->isChecked() && !C<QRadioButton>(&w, "m_rdbtnAvi")->isChecked());
        QCOMPARE(C<QProgressBar>(&w, "m_progCtrl")->minimum(), 0);
        // With 1000 steps, one step of the bar is a tenth of a percent.
        QCOMPARE(C<QProgressBar>(&w, "m_progCtrl")->maximum(), 1000);
        QCOMPARE(C<QProgressBar>(&w, "m_progCtrl")->value(), 0);
        // The clicks go from JPG to MP4 to AVI and back to JPG. After each one the previous choice
        // must be off, which shows that the buttons exclude one another.
        C<QRadioButton>(&w, "m_rdbtnMp4")->click();
        QVERIFY(C<QRadioButton>(&w, "m_rdbtnMp4")->isChecked());
        QVERIFY(!C<QRadioButton>(&w, "m_btnJpg")->isChecked());
        C<QRadioButton>(&w, "m_rdbtnAvi")->click();
        QVERIFY(!C<QRadioButton>(&w, "m_rdbtnMp4")->isChecked());
        C<QRadioButton>(&w, "m_btnJpg")->click();
        QVERIFY(C<QRadioButton>(&w, "m_btnJpg")->isChecked());
        QVERIFY(!C<QRadioButton>(&w, "m_rdbtnAvi")->isChecked());
        QVERIFY(C<QTableView>(&w, "m_listResult")->horizontalHeader()->stretchLastSection());
        QVERIFY(!C<INFRA::TableWidget>(&w, "m_listEventResult")->horizontalHeader()->stretchLastSection());
        QCOMPARE(C<QTableView>(&w, "m_listResult")->verticalHeader()->defaultSectionSize(), 20);
        QCOMPARE(C<QTableView>(&w, "m_listResult")->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(C<INFRA::TableWidget>(&w, "m_listEventResult")->selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(C<AutoPushButton>(&w, "m_btnDownLoad")->maximumWidth(), 150);
        // The placeholder is still the key because no translation has been loaded at this point.
        QCOMPARE(C<QLineEdit>(&w, "lineEditFilter")->placeholderText(), QStringLiteral("K0624_Filter"));
    }

    void smartSettings_data()
    {
        QTest::addColumn<bool>("skip");
        QTest::addColumn<int>("nonFocus");
        QTest::addColumn<int>("focus");
        QTest::addColumn<QString>("advance");
        QTest::addColumn<QString>("delay");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QList<int>>("expected"); // skip, non-focus, focus, advance, delay as read back
        // Each row gives the values to put into the dialog, whether it is confirmed, and what the
        // page should hold afterwards.
        QTest::newRow("the page's start values, accepted") << false << 8 << 1 << "5" << "5" << true << QList<int>{0, 8, 1, 5, 5};
        QTest::newRow("changed values, accepted") << true << 2 << 4 << "600" << "0" << true << QList<int>{1, 2, 4, 600, 0};
        // Neither 3 nor 16 is an entry of the lists, so both speeds read back as 0 rather than as
        // the nearest speed offered.
        QTest::newRow("a speed not offered") << false << 3 << 16 << "5" << "5" << true << QList<int>{0, 0, 0, 5, 5};
        QTest::newRow("empty advance and delay") << false << 8 << 1 << "" << "" << true << QList<int>{0, 8, 1, 0, 0};
        // The expected list stays empty because a cancelled dialog is compared with the page's
        // values from before, not with this column.
        QTest::newRow("cancelled") << true << 2 << 4 << "7" << "9" << false << QList<int>{};
    }
    void smartSettings()
    {
        QFETCH(bool, skip);
        QFETCH(int, nonFocus);
        QFETCH(int, focus);
        QFETCH(QString, advance);
        QFETCH(QString, delay);
        QFETCH(bool, accept);
        QFETCH(QList<int>, expected);
        smartplaybacksetting dialog;
        // A new dialog: 8 in both lists, 5 seconds each way.
        QCOMPARE(C<QComboBox>(&dialog, "comboBoxNoFocus")->count(), 4);
        // The speeds are read from the entries' data, with 8 in the first place and 1 in the last
        // of the four.
        QCOMPARE(C<QComboBox>(&dialog, "comboBoxNoFocus")->itemData(0).toInt(), 8);
        QCOMPARE(C<QComboBox>(&dialog, "comboBoxFocus")->itemData(3).toInt(), 1);
        QCOMPARE(dialog.GetNonFocusSpeed(), 8);
        QCOMPARE(dialog.GetFocusSpeed(), 8);
        QCOMPARE(dialog.GetPlayAdvance(), 5);
        QCOMPARE(C<AutoCheckBox>(&dialog, "checkBox")->text(), QStringLiteral("K3366_SkipNonFocusVideo"));
        QCOMPARE(C<autoFitLabel>(&dialog, "labelPre")->text(), QStringLiteral("K3369_PrePlayInAdvance"));
        // The page's values, as it would hold them.
        QList<int> page{int(skip), nonFocus, focus, advance.toInt(), delay.toInt()};
        const QList<int> before = page;
        dialog.SetTitle(QStringLiteral("K4760_Set"));
        dialog.SetValues(skip, nonFocus, focus, advance.toInt(), delay.toInt());
        // Typed in after SetValues, which would otherwise overwrite it; what is read back thus
        // comes through the edit fields, as with an operator.
        C<LineEditByLimit>(&dialog, "lineEditPre")->setText(advance);
        C<LineEditByLimit>(&dialog, "lineEditNext")->setText(delay);
        // exec() blocks until the dialog is closed, so the answer is queued beforehand and fires
        // once the dialog's own event loop runs. The captured locals are still alive then, as
        // exec() has not returned.
        QTimer::singleShot(0, &dialog, [&] { accept ? dialog.OnConfirm() : dialog.OnCancel(); });
        // Only a result of 1 copies the dialog's values to the page; any other result leaves the
        // page as it was.
        if (dialog.exec(INFRA::ShowAppModal) == 1)
            page = {int(dialog.GetSkipNonFocus()), dialog.GetNonFocusSpeed(), dialog.GetFocusSpeed(), dialog.GetPlayAdvance(), dialog.GetPlayDelay()};
        QCOMPARE(page, accept ? expected : before);
    }

    void eventOptionLists()
    {
        EventOption form;
        QCOMPARE(form.objectName(), QStringLiteral("EventOption"));
        QCOMPARE(C<QComboBox>(&form, "m_ComboxPlayStyle")->count(), 4);
        QCOMPARE(C<QComboBox>(&form, "m_ComboxPlayStyle")->itemText(0), QStringLiteral("K4742_BAOJINGSHURU"));
        // The value lies in its own role and differs from the row: row 0 carries 6, and in the
        // event list row 11 carries 13.
        QCOMPARE(C<QComboBox>(&form, "m_ComboxPlayStyle")->itemData(0, EventOption::ValueRole).toInt(), 6);
        for (int i = 1; i < 4; ++i)
            QCOMPARE(C<QComboBox>(&form, "m_ComboxPlayStyle")->itemText(i), QStringLiteral("K4747_Unknown"));
        QCOMPARE(C<QComboBox>(&form, "m_ComboxPlayEvent")->count(), 12);
        QCOMPARE(C<QComboBox>(&form, "m_ComboxPlayEvent")->itemText(0), QStringLiteral("K4749_AreaSmartEvent"));
        QCOMPARE(C<QComboBox>(&form, "m_ComboxPlayEvent")->itemData(11, EventOption::ValueRole).toInt(), 13);
        for (int i = 1; i < 12; ++i)
            QCOMPARE(C<QComboBox>(&form, "m_ComboxPlayEvent")->itemText(i), QStringLiteral("K4747_Unknown"));
        QVERIFY(!C<QComboBox>(&form, "m_ComboxPlayStyle")->isEnabled());
        QVERIFY(!C<QComboBox>(&form, "m_ComboxPlayEvent")->isEnabled());
        // Updating without having changed the play style must not switch the event list on.
        form.UpdateEventList();
        QVERIFY(!C<QComboBox>(&form, "m_ComboxPlayEvent")->isEnabled());
        // A play style of value 5 makes the event list usable.
        C<QComboBox>(&form, "m_ComboxPlayStyle")->setItemData(2, 5, EventOption::ValueRole);
        // Selecting the entry is not relied on to refresh the event list; UpdateEventList is
        // called afterwards to read the new choice.
        C<QComboBox>(&form, "m_ComboxPlayStyle")->setCurrentIndex(2);
        form.UpdateEventList();
        QVERIFY(C<QComboBox>(&form, "m_ComboxPlayEvent")->isEnabled());
        // The argument is not a row of the combo box: row 0 shows K4742_BAOJINGSHURU, whereas 0
        // gives K4741 here. The same holds for event kinds, where 1 gives a text that row 0 does
        // not show.
        QCOMPARE(EventOption::PlayStyleText(0), QStringLiteral("K4741_CMotionDetectConfig"));
        QCOMPARE(EventOption::EventKindText(1), QStringLiteral("K4748_CrossLine"));
    }

    void panelLoadingPicture()
    {
        VideoPanelPlayback panel;
        QCOMPARE(panel.GridAnimationPix().size(), 1);
        QVERIFY(!panel.GridAnimationPix().first().isNull());
    }

    // What the operator draws on the selected window comes back as the blocks the smart search
    // reads: a line, an area of four corners and motion cells, in thousandths of the picture.
    void drawnGeometryBlocks()
    {
        VideoPanelPlayback panel;
        panel.resize(800, 600);
        // A single window fills the panel, so mouse positions can be given as plain fractions of
        // one view.
        panel.SetGridLayout(1, 1);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        CDisplayManager m(1);
        m.SetPanel(&panel);
        m.SetWindowFiles(0, new CKelFileDescList(*m_files[0]));
        CKelTime t = At(9, 40);
        // The record has to be open before drawing, because starting to draw is refused without a
        // player, as the end of this test checks.
        QCOMPARE(m.OpenRecord(0, &t, false, false, nullptr), 0);
        // The manager and the panel each keep a selection of their own, so both are pointed at the
        // window that is drawn on.
        m.SetSelectedWindow(0);
        panel.SetCurrentGrid(0);
        QWidget* view = panel.GetPlayerWnd(0);
        QVERIFY(view);
        const int w = view->width(), h = view->height();
        // Reads the i-th 32-bit number, low byte first; the bytes F4 01 00 00 give 500.
        auto word = [](const unsigned char* b, int i) { return int(b[4 * i] | b[4 * i + 1] << 8 | b[4 * i + 2] << 16 | b[4 * i + 3] << 24); };
        // Mouse positions are whole pixels, so a small error is unavoidable: on a view 800 pixels
        // wide one pixel is already 1.25 thousandths.
        auto near = [](int v, int expected) { return qAbs(v - expected) <= 3; };

        // A line is two points of two 4-byte numbers, 16 bytes; an area is four such points, 32
        // bytes; motion is one byte for each cell of a 32 x 32 grid, 1024 bytes.
        unsigned char line[16], area[32], cells[1024];
        QCOMPARE(m.GetDrawnGeometry(0, line), 0);
        // Kinds 0 (line), 1 (area) and 2 (motion cells) are used below; an unknown kind such as 7
        // is refused with -1.
        QCOMPARE(m.StartDrawGeometry(7, 0), -1);
        QCOMPARE(m.StartDrawGeometry(0, 0), 0);
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(w / 4, h / 2));
        // The pointer passes through a point at a third of the height on its way. The line must
        // still end where the button is released, so both ends are expected at 500.
        QTest::mouseMove(view, QPoint(w / 2, h / 3));
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(3 * w / 4, h / 2));
        QCOMPARE(INFRA::GridView::GeometrySize(0), 16);
        auto* grid = panel.GetIndexGrid(0, false);
        QVERIFY(grid && grid->GetPlayView());
        QCOMPARE(grid->GetPlayView()->getGeometryPos(0, line), 0);
        QVERIFY(near(word(line, 0), 250) && near(word(line, 1), 500) && near(word(line, 2), 750) && near(word(line, 3), 500));

        QCOMPARE(m.StartDrawGeometry(1, 0), 0);
        // The corners run clockwise from the top left. Words come in x, y pairs, so word 2 is the
        // second corner's x (500) and word 5 the third corner's y (900).
        const QPoint corners[4] = {{w / 10, h / 10}, {w / 2, h / 10}, {w / 2, 9 * h / 10}, {w / 10, 9 * h / 10}};
        for (const QPoint& c : corners)
            QTest::mouseClick(view, Qt::LeftButton, {}, c);
        QCOMPARE(grid->GetPlayView()->getGeometryPos(1, area), 0);
        QVERIFY(near(word(area, 0), 100) && near(word(area, 1), 100) && near(word(area, 2), 500) && near(word(area, 5), 900));
        QCOMPARE(m.StopDrawGeometry(), 0);
        // Not drawing any more: a click changes nothing.
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(w - 5, h - 5));
        unsigned char again[32];
        // The block is read again into a fresh buffer and compared byte for byte, so even a shift
        // of one thousandth would show.
        QCOMPARE(grid->GetPlayView()->getGeometryPos(1, again), 0);
        QCOMPARE(QByteArray(reinterpret_cast<char*>(again), 32), QByteArray(reinterpret_cast<char*>(area), 32));

        // Motion: the whole picture, or the cells dragged over.
        QCOMPARE(m.StartDrawGeometry(2, 1), 0);
        QCOMPARE(m.GetDrawnGeometry(2, cells), 0);
        QCOMPARE(int(std::count(cells, cells + 1024, 1)), 1024);
        QCOMPARE(m.StartDrawGeometry(2, 0), 0);
        QCOMPARE(grid->GetPlayView()->getGeometryPos(2, cells), -1); // nothing marked yet
        // A column is w / 32 wide, so w / 64 is the middle of column 0 and the drag ends in the
        // middle of column 1. Two pixels below half the height lies in row 16, away from the
        // border with row 15.
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(w / 64, h / 2 + 2));
        // A drag with the button held (sent as the window system sends it).
        QMouseEvent drag(QEvent::MouseMove, QPointF(w / 64 + w / 32, h / 2 + 2), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &drag);
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(w / 64 + w / 32, h / 2 + 2));
        QCOMPARE(grid->GetPlayView()->getGeometryPos(2, cells), 0);
        // Exactly the two cells passed over are marked, at indexes 16 * 32 = 512 and 513; the
        // count rules out stray cells elsewhere.
        QCOMPARE(int(std::count(cells, cells + 1024, 1)), 2);
        QCOMPARE(int(cells[16 * 32 + 0]), 1);
        QCOMPARE(int(cells[16 * 32 + 1]), 1);

        // Without a player in the selected window nothing is drawn.
        m.CloseWindow(0, true);
        QCOMPARE(m.StartDrawGeometry(0, 0), -1);
    }

    // The device's smart search takes the drawn area's four corners and the motion cells: a
    // person crossing the picture from left to right is found in the part of the span where it
    // is inside them.
    void smartSearchReadsTheBlocks_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<int>("from"); // seconds into the span the hits cover, roughly
        QTest::addColumn<int>("to");
        // Packs numbers the way the drawn blocks are laid out, four bytes each with the low byte
        // first: 1000 becomes E8 03 00 00.
        auto words = [](std::initializer_list<int> v) {
            QByteArray b;
            for (int x : v)
                for (int i = 0; i < 4; ++i)
                    b.append(char(quint32(x) >> (8 * i)));
            return b;
        };
        // The person needs 100 s for the full width of 1000, so a position divided by ten is the
        // second it is reached: the left half, 0 to 500, covers seconds 0 to 50.
        QTest::newRow("area of four corners, left half") << 3 << words({0, 0, 500, 0, 500, 1000, 0, 1000}) << 0 << 50;
        // Halfway down, the left edge lies at (600 + 700) / 2 = 650 and the right edge at (800 +
        // 900) / 2 = 850, hence seconds 65 to 85. Reading the corners as an upright box would give
        // a wider span.
        QTest::newRow("area of four corners, a slanted strip") << 3 << words({600, 0, 800, 0, 900, 1000, 700, 1000}) << 65 << 85;
        // Columns 16 to 31 of row 16 are the right half of the width, which the person crosses
        // from second 50 to second 100.
        QByteArray right(1024, 0);
        for (int c = 16; c < 32; ++c)
            right[16 * 32 + c] = 1;
        QTest::newRow("motion cells, right half of the middle row") << 1 << right << 50 << 100;
        // Four numbers, 16 bytes, instead of eight: with the same type, the size of the block is
        // what sets a rectangle apart from four corners.
        QTest::newRow("rectangle, as before") << 3 << words({250, 400, 750, 600}) << 25 << 75;
    }
    void smartSearchReadsTheBlocks()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, block);
        QFETCH(int, from);
        QFETCH(int, to);
        KEL_CGI cgi = nullptr;
        const QByteArray url = QStringLiteral("http://admin:%1@127.0.0.1:%2/").arg(QString::fromLatin1(CamPassword)).arg(m_cam.httpPort).toUtf8();
        QCOMPARE(KelCGIConfigCreate(&cgi, url.constData()), 0);
        KelCGISmartSearchRequest request;
        request.type = type;
        const QDate day = QDateTime::fromSecsSinceEpoch(m_day).date();
        // The hour follows a fourth element that is left 0. The range from 11:59:00 to 12:05:00
        // encloses the motion recording, which runs from 12:00:00 to 12:01:40.
        const int32_t start[7] = {day.year(), day.month(), day.day(), 0, 11, 59, 0};
        const int32_t end[7] = {day.year(), day.month(), day.day(), 0, 12, 5, 0};
        std::copy(start, start + 7, request.start);
        std::copy(end, end + 7, request.end);
        // The request only points at the bytes, so block has to stay alive and unchanged until the
        // search has returned.
        request.area = reinterpret_cast<const unsigned char*>(block.constData());
        request.areaSize = block.size();
        // One byte for each second of the day; index 43200 is 12:00:00.
        std::vector<unsigned char> marks(86400);
        const int rc = KelCGIConfigSmartSearch(cgi, 0, &request, marks.data());
        // Released before the result is checked, because a failing QCOMPARE returns at once and
        // would skip the release.
        KelCGIConfigDelete(cgi);
        QCOMPARE(rc, 0);
        int first = -1, last = -1;
        for (int s = 0; s < 86400; ++s)
            if (marks[size_t(s)]) {
                if (first < 0)
                    first = s;
                last = s;
            }
        // Without a hit both indexes are still -1, and the subtraction below would turn them into
        // meaningless times.
        QVERIFY(first >= 0);
        first -= 12 * 3600;
        last -= 12 * 3600;
        // The last marked second is inclusive while the expected end is not: hits in seconds 0 to
        // 49 give last + 1 = 50. Three seconds of slack at each end allow for the person's width
        // and whole-second marks.
        QVERIFY2(qAbs(first - from) <= 3 && qAbs(last + 1 - to) <= 3, qPrintable(QStringLiteral("%1 .. %2").arg(first).arg(last)));
    }

    // Four windows of four recorded channels, synchronised at 10:00:00, at 1x and 8x and paused,
    // with the result view (a locked row, a playing row) and the settings dialog beside them.
    void screenshot()
    {
        // The pictures go to the directory named in the environment, or else to the system's
        // temporary one.
        const QString dir = qEnvironmentVariableIsSet("DORN_SCREENSHOT_DIR") ? qEnvironmentVariable("DORN_SCREENSHOT_DIR") : QDir::tempPath();
        QDir().mkpath(dir);
        // The operator's texts, not the keys.
        QVERIFY(VMSUtility::InitLanguageByFile(ProgramFile("res/translations/sight_en.qm")));
        QWidget window;
        window.resize(1280, 720);
        auto* panel = new VideoPanelPlayback(&window);
        panel->setGeometry(0, 0, 900, 720);
        panel->SetGridLayout(2, 2);
        auto* result = new WidgetResult(&window);
        result->setGeometry(905, 0, 370, 720);
        auto rows = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        // Two one-hour rows, 9:00:00 to 9:59:59 and 10:00:00 to 10:59:59, with sizes of 50 MiB and
        // 1 KiB more, give the table realistic texts to lay out.
        for (int i = 0; i < 2; ++i) {
            auto f = KelRefPtr<IOrvoFileInfoAV>::Adopt(IOrvoFileInfoAV::CreateObject());
            f->SetID(unsigned(i));
            const CKelTime s = At(9 + i), e = At(9 + i, 59, 59);
            f->GetInfo().start = s.ToPacked();
            f->GetInfo().end = e.ToPacked();
            f->GetInfo().size = 52428800u + unsigned(i) * 1024u;
            f->GetInfo().videoCodec = 1;
            f->GetInfo().width = 320;
            f->GetInfo().height = 180;
            // Uses the names of files really found on channel 1, so that search result must hold
            // at least two entries.
            f->SetFileName(m_files[0]->GetAt(i)->GetFileName());
            f->SetFileLockStatus(i == 0);
            rows->Add(f.Get());
        }
        PlaybackResultModel model(rows.Get());
        model.SetLockColumn(true);
        model.SetPlayingRow(1);
        QSortFilterProxyModel proxy;
        proxy.setSourceModel(&model);
        C<QTableView>(result, "m_listResult")->setModel(&proxy);
        PlaybackResultDelegate delegate(C<QTableView>(result, "m_listResult"));
        C<QTableView>(result, "m_listResult")->setItemDelegate(&delegate);
        // Times and sizes whole, then titles whole, as the record search sets its table up when
        // its results come.
        QTableView* list = C<QTableView>(result, "m_listResult");
        // Sized by the first row's text plus 16 pixels, and never made narrower: a text of 120
        // pixels asks for 136, but a column already at 150 keeps its width.
        for (int c : {3, 4, 5})
            list->setColumnWidth(c, qMax(list->columnWidth(c), list->fontMetrics().horizontalAdvance(proxy.index(0, c).data().toString()) + 16));
        INFRA::WidenSectionsToTitles(list->horizontalHeader());
        C<QRadioButton>(result, "m_rdbtnMp4")->setText(QStringLiteral("MP4"));
        C<QRadioButton>(result, "m_rdbtnDav")->setText(QStringLiteral("DAV"));
        C<QRadioButton>(result, "m_rdbtnAvi")->setText(QStringLiteral("AVI"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        CDisplayManager m(4);
        m.SetPanel(panel);
        for (int i = 0; i < 4; ++i) {
            m.SetWindowChannel(i, 100 + i, 1, 1, i + 1);
            m.SetWindowFiles(i, new CKelFileDescList(*m_files[i]));
            // The windows start at 9:30:00, 9:30:07, 9:30:14 and 9:30:21, deliberately out of
            // step, so that coming together later can only be the work of SetSync.
            CKelTime t = At(9, 30, 7 * i);
            QCOMPARE(m.OpenRecord(i, &t, false, false, nullptr), 0);
        }
        m.SetSelectedWindow(0);
        // Four pictures, each within its span.
        QVector<qint64> t;
        // The assignment inside the condition runs on every retry, so t afterwards holds the very
        // sample that passed.
        QTRY_VERIFY_WITH_TIMEOUT(!(t = Shown(*panel, 4)).isEmpty(), 30000);
        for (qint64 v : t)
            QVERIFY2(v >= 9 * 3600000LL && v < 11 * 3600000LL, qPrintable(QString::number(v)));
        QVERIFY(window.grab().save(QDir(dir).filePath(QStringLiteral("tst_dorn_playbackclassic_open.png"))));

        // In step at 10:00:00: every window there, then on together. Apart they were 7 s
        // from each other; together they stay within a frame, and a window a loaded machine
        // decodes late may show one or two frames behind (the display manager's benchmark
        // measures how close they keep).
        const qint64 frame = 1000 / Fps, ten = 10 * 3600000LL, together = 3 * frame;
        CKelTime at = At(10);
        QCOMPARE(m.SetSync(&at, true), 0);
        // The emptiness check has to come first, since the minimum of an empty list must not be
        // read. One frame before ten o'clock is accepted, as the picture shown may be the last one
        // before the requested time.
        QTRY_VERIFY2_WITH_TIMEOUT(!(t = Shown(*panel, 4)).isEmpty() && *std::min_element(t.begin(), t.end()) >= ten - frame &&
                                      Spread(t) <= together,
                                  qPrintable(Offsets(t, ten)), 30000);
        // An upper limit as well: the windows must have landed at the requested time, not merely
        // somewhere after it.
        QVERIFY2(*std::max_element(t.begin(), t.end()) < ten + 5000, qPrintable(QString::number(t[0] - ten)));
        QImage shot;
        Shown(*panel, 4, &shot);
        QVERIFY(window.grab().save(QDir(dir).filePath(QStringLiteral("tst_dorn_playbackclassic_sync.png"))));
        const qint64 atSeek = t[0];
        // More than a second of progress shows that the windows play on after the jump instead of
        // standing on the first picture.
        QTRY_VERIFY2_WITH_TIMEOUT(!(t = Shown(*panel, 4)).isEmpty() && t[0] > atSeek + 1000 && Spread(t) <= together,
                                  qPrintable(Offsets(t, atSeek)), 20000);

        // 8x: about eight recorded seconds a second, still together.
        QCOMPARE(m.SetSpeed(-1, 3), 0);
        QTest::qWait(1500);
        // Recorded time now runs eight times as fast, so 800 ms of it pass in about 100 ms of real
        // time, one frame at normal speed.
        QTRY_VERIFY_WITH_TIMEOUT(!(t = Shown(*panel, 4)).isEmpty() && Spread(t) <= 8 * frame, 10000);
        const qint64 from = t[0];
        QElapsedTimer clock;
        clock.start();
        QTest::qWait(2000);
        QTRY_VERIFY_WITH_TIMEOUT(!(t = Shown(*panel, 4)).isEmpty() && Spread(t) <= 8 * frame, 10000);
        // Recorded milliseconds per real millisecond: 16000 in 2000 gives 8.0. The clock is read
        // after the retries, so time spent waiting for a usable grab counts on both sides.
        const double rate = double(t[0] - from) / double(clock.elapsed());
        // The task plays at 8x; the pictures run well past 1x (a loaded machine may not serve
        // all of 8x) and never past 8x.
        QVERIFY2(rate > 2.5 && rate < 9.0, qPrintable(QString::number(rate)));

        // Paused: the pictures hold.
        QCOMPARE(m.SetPause(-1, true), 0);
        // Gives pictures already on their way time to arrive before the reference is taken.
        QTest::qWait(500);
        QTRY_VERIFY_WITH_TIMEOUT(!(t = Shown(*panel, 4)).isEmpty(), 10000);
        const QVector<qint64> held = t;
        QTest::qWait(1000);
        QTRY_VERIFY_WITH_TIMEOUT(!(t = Shown(*panel, 4)).isEmpty(), 10000);
        // Compared exactly, without tolerance: a single further frame in any window would change
        // its time by 100 ms.
        QCOMPARE(t, held);

        // The settings dialog over it; every text whole.
        smartplaybacksetting dialog(&window);
        dialog.SetTitle(QCoreApplication::translate("PagePlayback", "K4760_Set")); // as the page opens it
        dialog.SetValues(false, 8, 1, 5, 5);
        dialog.show();
        dialog.move(window.mapToGlobal(QPoint(300, 200)));
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Joining the cut texts and comparing with an empty string makes a failure print which
        // texts do not fit.
        QCOMPARE(CutTexts(&window).join(QLatin1String("; ")), QString());
        QCOMPARE(CutTexts(&dialog).join(QLatin1String("; ")), QString());
        // Grabbing the window does not include the dialog, which is a window of its own, so each
        // is saved separately.
        QVERIFY(window.grab().save(QDir(dir).filePath(QStringLiteral("tst_dorn_playbackclassic_paused.png"))));
        QVERIFY(dialog.grab().save(QDir(dir).filePath(QStringLiteral("tst_dorn_playbackclassic_settings.png"))));
        // Only a real X11 screen can show both together; under the offscreen platform this picture
        // is left out.
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            QScreen* screen = QGuiApplication::primaryScreen();
            QVERIFY(screen->grabWindow(0).save(QDir(dir).filePath(QStringLiteral("tst_dorn_playbackclassic_screen.png"))));
        }
        dialog.close();
        // Playback is ended while the panel it draws into still exists.
        for (int i = 0; i < 4; ++i)
            m.CloseWindow(i, true);
    }
};

int main(int argc, char** argv)
{
    // Lets the test run without a display unless the caller has chosen a platform. It must be set
    // before the application object is built, as Qt picks its platform plugin there.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication application(argc, argv);
    TestPlaybackClassic test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_playbackclassic.moc"
