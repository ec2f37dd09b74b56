// The recording plans' schedule editors and the time-period dialog of a device's schedule.
#include "record/DeviceScheduleConvert.h"
#include "record/IVMSDataRecordServer.h"
#include "record/RecordSchedule.h"
#include "record/RecordScheduleDev.h"
#include "record/setTimePeriod.h"

#include <KelBase/KelRefPtr.h>
#include <KelConfig/CKelRecordCfg.h>
#include <SightCore/VMSDataREC.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/CTimeLineWidget.h>
#include <SightInfra/CWeekCopyTo.h>
#include <SightInfra/MessageBox.h>

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QPushButton>
#include <QLineEdit>
#include <QTimeEdit>
#include <QtTest>

#include <memory>

namespace {

// Builds a period whose begin always falls on second 0. Only the end can carry seconds, which is
// enough for a whole day written as 00:00:00-23:59:59. Kinds not listed stay disabled, so an empty
// list gives a period of no kind.
CKelTimePeriod Period(int bh, int bm, int eh, int em, std::initializer_list<int> kinds, int es = 0)
{
    CKelTime b, e;
    b.SetHour(bh);
    b.SetMinute(bm);
    b.SetSecond(0);
    e.SetHour(eh);
    e.SetMinute(em);
    e.SetSecond(es);
    CKelTimePeriod p(b, e);
    for (int k : kinds)
        p.SetEnable(k, true);
    return p;
}

// Pads each part to two digits so that times compare as plain strings: hour 8 gives "08:00:00".
QString Text(const CKelTime& t)
{
    return QStringLiteral("%1:%2:%3").arg(t.GetHour(), 2, 10, QLatin1Char('0')).arg(t.GetMinute(), 2, 10, QLatin1Char('0')).arg(t.GetSecond(), 2, 10, QLatin1Char('0'));
}

// "begin-end kinds" of every period of a day.
QStringList Day(const CKelAlarmScheduleCfg& s, int day)
{
    QStringList out;
    for (int j = 0; j < s.GetPeriodCount(day); ++j) {
        const CKelTimePeriod* p = s.GetPeriod(day, j);
        QString kinds;
        // The fixed order 4, 1, 2 makes the text independent of the order in which kinds were
        // enabled. A period with kinds 2 and 4 prints "42", and one with no kind leaves only the
        // blank after the end time.
        for (int k : {4, 1, 2})
            kinds += p->IsEnabled(k) ? QString::number(k) : QString();
        out << QStringLiteral("%1-%2 %3").arg(Text(p->GetBeginTime()), Text(p->GetEndtime()), kinds);
    }
    return out;
}

// Delivers the focus event straight to the widget, through its event filters, so a dialog that is
// neither shown nor active still sees the change of focus.
void Focus(QWidget* w)
{
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(w, &in);
}

// What Day() prints for a 00:00-00:00 period without kinds. The trailing blank belongs to it,
// because the separator is written even when no kind follows.
const QString Empty = QStringLiteral("00:00:00-00:00:00 ");

using Items = QList<QPair<int, int>>;
using Periods = QVector<CTimeLineWidget::Period>;

KelRefPtr<IVMSDataCHNRec> NewRecord()
{
    return KelRefPtr<IVMSDataCHNRec>::Adopt(IVMSDataCHNRec::CreateObject());
}

// Turns a schedule's items into comparable pairs of start and end, in seconds of the day:
// 08:00-12:00 is {28800, 43200}. Add() takes a start and a length instead, so the two forms must
// not be mixed up.
Items ItemsOf(const IVMSDataSCH* sch, int day)
{
    Items out;
    for (const tag_ITEMSCH& i : sch->GetSchedule(day))
        out.append({i.start, i.end});
    return out;
}

// Every row of a day of an editor.
template <class Editor>
QVector<Periods> DayRows(const Editor& e, int day)
{
    // The result is indexed by row, so comparing two days also catches contents that landed in the
    // wrong row of the right day.
    QVector<Periods> out;
    for (int t = 0; t < 3; ++t)
        out.append(e.Row(day, t)->Periods());
    return out;
}

} // namespace

// Lets the test tables keep these types in a QVariant for addColumn and QFETCH. The aliases are
// needed here because the comma inside QPair<int, int> would split the macro's argument.
Q_DECLARE_METATYPE(Items)
Q_DECLARE_METATYPE(Periods)

class TestRecord : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this slot once before the others. A slot ending in _data fills the table for
    // the test of the same name, which then runs once per row.
    void initTestCase();
    // Time-period dialog
    void periodDialogLoadsAndPads_data();
    void periodDialogLoadsAndPads();
    void periodDialogOrderCheck_data();
    void periodDialogOrderCheck();
    void periodDialogCopiesToTickedDays();
    void periodDialogCheckAll();
    void periodDialogTimeButtons();
    void periodDialogCancelWritesNothing();
    // Recording plan schedule editor
    void planItemsRoundTrip_data();
    void planItemsRoundTrip();
    void planWeekDrawFillsAllSchedules();
    void planEmptyRecordGivesEmptySchedules();
    void planWeekCopy_data();
    void planWeekCopy();
    void planWeekCopyThroughDialog();
    void planLockAllAndErase();
    void planLoadsAddUp();
    void planPopupRefusalKeepsRecord();
    void planPressHidesOtherPopup();
    // Device schedule editor and its conversion
    void deviceConversion_data();
    void deviceConversion();
    void deviceEditorDraws();
    void deviceDayEditRedrawsWeek();
    void deviceDayButtonWithoutSchedule();
    // Recording-server text row
    void recordServerRowOwnsItsText();
    void recordServerRowCopies();
};

void TestRecord::initTestCase()
{
    // No test clicks a message box, so the cases that provoke one rely on it closing by itself.
    INFRA::MessageBox::SetAutoCloseMs(30);
}

void TestRecord::periodDialogLoadsAndPads_data()
{
    QTest::addColumn<int>("periods");
    QTest::newRow("two periods, padded to six") << 2;
    QTest::newRow("eight periods, the last two kept") << 8;
    QTest::newRow("an empty day") << 0;
}

void TestRecord::periodDialogLoadsAndPads()
{
    QFETCH(int, periods);
    CKelAlarmScheduleCfg schedule;
    // Period i runs from hour 1+2i to 2+2i, so i = 7 gives 15:00-16:00 and eight periods fit into
    // the day without touching. Even ones get kinds 4 and 2, odd ones 1 and 2, which lets the
    // boxes tell neighbouring rows apart.
    for (int i = 0; i < periods; ++i)
        schedule.AddPeriod(2, Period(1 + 2 * i, 0, 2 + 2 * i, 0, {i % 2 ? 1 : 4, 2}));
    const QStringList before = Day(schedule, 2);
    setTimePeriod dialog;
    dialog.SetDay(2);
    dialog.SetSchedule(&schedule);
    dialog.LoadPeriods();
    for (int j = 0; j < setTimePeriod::Rows; ++j) {
        // Rows past the stored periods must show 00:00 and no ticks. With eight periods stored,
        // every row is a loaded one and the last two periods have no row at all.
        const bool loaded = j < periods;
        QCOMPARE(dialog.BeginEdit(j)->time(), loaded ? QTime(1 + 2 * j, 0) : QTime(0, 0));
        QCOMPARE(dialog.KindBox(j, 4)->isChecked(), loaded && j % 2 == 0);
        QCOMPARE(dialog.KindBox(j, 1)->isChecked(), loaded && j % 2 == 1);
        QCOMPARE(dialog.KindBox(j, 2)->isChecked(), loaded);
    }
    // The slot is called directly, without exec(), so result() is 0 until a save is accepted and 1
    // afterwards.
    dialog.on_btn_ok_clicked();
    QCOMPARE(dialog.result(), 1);
    // A save overwrites the first six periods, adds empty ones up to six, and leaves the rest. Two
    // periods become two plus four empty ones, eight stay eight, and an empty day ends up with six
    // empty periods.
    QStringList expected = before.mid(0, 6);
    while (expected.size() < 6)
        expected << Empty;
    expected += before.mid(6);
    QCOMPARE(Day(schedule, 2), expected);
    // No other day is written.
    QCOMPARE(schedule.GetPeriodCount(1) + schedule.GetPeriodCount(3), 0);
}

void TestRecord::periodDialogOrderCheck_data()
{
    QTest::addColumn<QTime>("begin1");
    QTest::addColumn<QTime>("end1");
    QTest::addColumn<QTime>("begin2");
    QTest::addColumn<QTime>("end2");
    QTest::addColumn<bool>("accepted");
    // Each row is checked only against itself: its end may equal its begin but not lie before it.
    // Rows are not compared with each other, so 08:00-12:00 beside 10:00-14:00 is accepted.
    QTest::newRow("overlapping rows pass") << QTime(8, 0) << QTime(12, 0) << QTime(10, 0) << QTime(14, 0) << true;
    QTest::newRow("start equal to end passes") << QTime(8, 0) << QTime(8, 0) << QTime(0, 0) << QTime(0, 0) << true;
    QTest::newRow("12:00-08:00 is refused") << QTime(8, 0) << QTime(9, 0) << QTime(12, 0) << QTime(8, 0) << false;
}

void TestRecord::periodDialogOrderCheck()
{
    QFETCH(QTime, begin1);
    QFETCH(QTime, end1);
    QFETCH(QTime, begin2);
    QFETCH(QTime, end2);
    QFETCH(bool, accepted);
    CKelAlarmScheduleCfg schedule;
    // A stored period that differs from every row entered below, so a refused save that had
    // written anything would show up.
    schedule.AddPeriod(4, Period(1, 0, 2, 0, {4}));
    setTimePeriod dialog;
    dialog.SetDay(4);
    dialog.SetSchedule(&schedule);
    dialog.LoadPeriods();
    dialog.BeginEdit(0)->setTime(begin1);
    dialog.EndEdit(0)->setTime(end1);
    dialog.BeginEdit(1)->setTime(begin2);
    dialog.EndEdit(1)->setTime(end2);
    dialog.KindBox(1, 1)->setChecked(true);
    // The count runs on across tests, so the refusal is measured against its value just before the
    // save.
    const int shown = INFRA::MessageBox::ShownCount();
    dialog.on_btn_ok_clicked();
    QCOMPARE(dialog.result(), accepted ? 1 : 0);
    if (accepted) {
        QCOMPARE(schedule.GetPeriodCount(4), 6);
        // Index 1 is the dialog's second row, with only kind 1 ticked. In the equal-times case it
        // reads "00:00:00-00:00:00 1", so a row of no length is still written with its kind.
        QCOMPARE(Day(schedule, 4).at(1), QStringLiteral("%1-%2 1").arg(begin2.toString("HH:mm:ss"), end2.toString("HH:mm:ss")));
    } else {
        QCOMPARE(INFRA::MessageBox::ShownCount(), shown + 1);
        QCOMPARE(INFRA::MessageBox::LastTitle(), QStringLiteral("K4705_Message"));
        QCOMPARE(INFRA::MessageBox::LastText(), QStringLiteral("K4754_ErrMsgAboutTime"));
        // One bad row refuses the whole save. The valid first row, 08:00-09:00, is not written
        // either, and the day is not padded to six.
        QCOMPARE(Day(schedule, 4), QStringList{"01:00:00-02:00:00 4"});
    }
}

void TestRecord::periodDialogCopiesToTickedDays()
{
    CKelAlarmScheduleCfg schedule;
    schedule.AddPeriod(1, Period(8, 0, 12, 0, {4, 2}));
    // Seven half-hour periods, one more than the dialog has rows, so the last one, 06:00-06:30,
    // lies beyond what a copy overwrites.
    for (int i = 0; i < 7; ++i)
        schedule.AddPeriod(5, Period(i, 0, i, 30, {1}));
    schedule.AddPeriod(0, Period(3, 0, 4, 0, {4}));
    setTimePeriod dialog;
    dialog.SetDay(1);
    QVERIFY(dialog.DayBox(1)->isChecked());
    // The edited day is ticked and cannot be unticked, so a save always includes it.
    QVERIFY(!dialog.DayBox(1)->isEnabled());
    dialog.SetSchedule(&schedule);
    dialog.LoadPeriods();
    // The target days are ticked after loading. Their own periods are never shown; they receive
    // the rows of the edited day.
    dialog.DayBox(3)->setChecked(true);
    dialog.DayBox(5)->setChecked(true);
    dialog.on_btn_ok_clicked();
    QCOMPARE(dialog.result(), 1);
    const QStringList six = QStringList{"08:00:00-12:00:00 42", Empty, Empty, Empty, Empty, Empty};
    QCOMPARE(Day(schedule, 1), six);
    // Wednesday held nothing before and gets the same six periods as the edited day, padding
    // included.
    QCOMPARE(Day(schedule, 3), six);
    // Friday's seventh period stays.
    QCOMPARE(Day(schedule, 5), six + QStringList{"06:00:00-06:30:00 1"});
    QCOMPARE(Day(schedule, 0), QStringList{"03:00:00-04:00:00 4"});
    // A day that was not ticked is not padded either: its count stays 0.
    QCOMPARE(schedule.GetPeriodCount(2), 0);
}

void TestRecord::periodDialogCheckAll()
{
    setTimePeriod dialog;
    dialog.SetDay(6);
    QCheckBox* all = dialog.findChild<QCheckBox*>(QStringLiteral("checkBox_all"));
    QVERIFY(all);
    all->click();
    for (int d = 0; d < 7; ++d)
        QVERIFY(dialog.DayBox(d)->isChecked());
    // The second click unticks every day except the edited one, whose box stays ticked and
    // disabled. Otherwise a save could leave out the day being edited.
    all->click();
    for (int d = 0; d < 6; ++d)
        QVERIFY(!dialog.DayBox(d)->isChecked());
    QVERIFY(dialog.DayBox(6)->isChecked());
    QVERIFY(!dialog.DayBox(6)->isEnabled());
    // A day out of the week is ignored.
    dialog.SetDay(7);
    // Days run from 0 for Sunday to 6 for Saturday, so 7 is the first value out of range and the
    // previous day is kept.
    QCOMPARE(dialog.GetDay(), 6);
}

void TestRecord::periodDialogTimeButtons()
{
    setTimePeriod dialog;
    auto* defaultButton = dialog.findChild<QPushButton*>(QStringLiteral("btn_defaultTime"));
    auto* currentButton = dialog.findChild<QPushButton*>(QStringLiteral("btn_curTime"));
    QVERIFY(defaultButton && currentButton);
    // Nothing without a focused edit.
    dialog.BeginEdit(2)->setTime(QTime(5, 0));
    defaultButton->click();
    QCOMPARE(dialog.BeginEdit(2)->time(), QTime(5, 0));

    // The default depends on which edit had the focus last: an end edit gets 23:59:59 and a begin
    // edit 00:00:00, so that defaulting both covers the whole day.
    Focus(dialog.EndEdit(2));
    defaultButton->click();
    QCOMPARE(dialog.EndEdit(2)->time(), QTime(23, 59, 59));
    QCOMPARE(dialog.LastFocusedEdit(), dialog.EndEdit(2));
    Focus(dialog.BeginEdit(2));
    defaultButton->click();
    QCOMPARE(dialog.BeginEdit(2)->time(), QTime(0, 0, 0));
    // The button itself does not become the focused edit.
    Focus(defaultButton);
    // Clicking a button with the mouse can move the focus to it. If that replaced the remembered
    // edit, the time buttons would have nothing to write to.
    QCOMPARE(dialog.LastFocusedEdit(), dialog.BeginEdit(2));
    const QTime before = QTime::currentTime();
    currentButton->click();
    const QTime shown = dialog.BeginEdit(2)->time();
    // Allows two seconds between the two clock readings. The second condition covers midnight
    // passing in between: from 23:59:59 to 00:00:00 secsTo gives -86399, which is at least 86398
    // in size.
    QVERIFY(qAbs(before.secsTo(shown)) <= 2 || qAbs(before.secsTo(shown)) >= 86398);
}

void TestRecord::periodDialogCancelWritesNothing()
{
    CKelAlarmScheduleCfg schedule;
    schedule.AddPeriod(0, Period(8, 0, 9, 0, {4}));
    setTimePeriod dialog;
    dialog.SetDay(0);
    dialog.SetSchedule(&schedule);
    dialog.LoadPeriods();
    dialog.BeginEdit(0)->setTime(QTime(1, 0));
    dialog.KindBox(0, 2)->setChecked(true);
    // The click is queued first because exec() blocks; the timer fires inside the dialog's own
    // event loop and ends it.
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.findChild<QPushButton*>(QStringLiteral("btn_cancel"))->click(); });
    QCOMPARE(dialog.exec(1), 0);
    QCOMPARE(Day(schedule, 0), QStringList{"08:00:00-09:00:00 4"});
    // No schedule: save does nothing and the dialog stays open.
    setTimePeriod bare;
    bare.SetDay(3);
    bare.on_btn_ok_clicked();
    QCOMPARE(bare.result(), 0);
}

void TestRecord::planItemsRoundTrip_data()
{
    QTest::addColumn<Items>("items");
    QTest::addColumn<Periods>("marks");
    QTest::addColumn<Items>("saved");
    // Items are seconds with the end excluded, marks are minutes with the last one included. 28800
    // / 60 gives 480 and 43200 / 60 - 1 gives 719; saving turns 719 back into (719 + 1) * 60 =
    // 43200.
    QTest::newRow("08:00-12:00") << Items{{28800, 43200}} << Periods{{480, 719}} << Items{{28800, 43200}};
    QTest::newRow("whole day") << Items{{0, 86400}} << Periods{{0, 1439}} << Items{{0, 86400}};
    QTest::newRow("two periods") << Items{{0, 3600}, {7200, 10800}} << Periods{{0, 59}, {120, 179}}
                                 << Items{{0, 3600}, {7200, 10800}};
    // Minutes 0-59 and 60-119 leave no gap, so the row holds one stretch and the save returns one
    // item. The border between the two is not kept.
    QTest::newRow("adjacent items join") << Items{{0, 3600}, {3600, 7200}} << Periods{{0, 119}} << Items{{0, 7200}};
    // Under a minute: the minute it lies in.
    QTest::newRow("30 seconds") << Items{{0, 30}} << Periods{{0, 0}} << Items{{0, 60}};
    // Both ends are cut down to whole minutes: 90 falls into minute 1, and 250 / 60 - 1 gives
    // minute 3. The save returns 60-240, so the odd seconds are lost for good.
    QTest::newRow("seconds inside minutes") << Items{{90, 250}} << Periods{{1, 3}} << Items{{60, 240}};
}

void TestRecord::planItemsRoundTrip()
{
    QFETCH(Items, items);
    QFETCH(Periods, marks);
    QFETCH(Items, saved);
    RecordSchedule editor;
    auto record = NewRecord();
    for (int t = 0; t < 3; ++t) {
        // The same items go into all three schedules of Wednesday, so each row must come through
        // the round trip by itself.
        for (const auto& i : items)
            QVERIFY(record->GetSchedule(t)->Add(3, i.first, i.second - i.first));
    }
    QCOMPARE(editor.SetRecSchedule(record.Get()), 0);
    for (int t = 0; t < 3; ++t)
        QCOMPARE(editor.Row(3, t)->Periods(), marks);
    QCOMPARE(editor.Row(2, 2)->MarkedCount(), 0);
    auto out = NewRecord();
    out->GetSchedule(1)->Add(0, 0, 60); // replaced by the save
    QCOMPARE(editor.GetRecSchedule(out.Get()), 0);
    for (int t = 0; t < 3; ++t) {
        // Checks every day of every schedule, so the item put on Sunday beforehand must be gone
        // and nothing may have spread from Wednesday.
        for (int d = 0; d < 7; ++d)
            QCOMPARE(ItemsOf(out->GetSchedule(t), d), (d == 3 ? saved : Items{}));
    }
    QCOMPARE(editor.SetRecSchedule(nullptr), -1);
    QCOMPARE(editor.GetRecSchedule(nullptr), -1);
}

void TestRecord::planWeekDrawFillsAllSchedules()
{
    RecordSchedule editor;
    // Only the schedule rows are shown.
    QVERIFY(editor.Row(0, 0)->isHidden() && editor.Row(0, 1)->isHidden() && !editor.Row(0, 2)->isHidden());
    // Drawing the week also fills the two hidden rows of each day. The save reads all three, so a
    // full week in the visible row alone would not be enough.
    editor.findChild<QPushButton*>(QStringLiteral("m_buttonDrawAll"))->click();
    auto record = NewRecord();
    editor.GetRecSchedule(record.Get());
    for (int t = 0; t < 3; ++t) {
        for (int d = 0; d < 7; ++d)
            QCOMPARE(ItemsOf(record->GetSchedule(t), d), (Items{{0, 86400}}));
    }
    // A day's clear button empties that day only; the week's clears everything.
    editor.findChild<QPushButton*>(QStringLiteral("m_buttonTueDeleteAll"))->click();
    QCOMPARE(editor.Row(2, 0)->MarkedCount() + editor.Row(2, 2)->MarkedCount(), 0);
    // Wednesday still has all 1440 minutes of a day, here in a hidden row.
    QCOMPARE(editor.Row(3, 1)->MarkedCount(), 1440);
    editor.findChild<QPushButton*>(QStringLiteral("m_buttonDeleteAll"))->click();
    editor.findChild<QPushButton*>(QStringLiteral("m_buttonFriDrawAll"))->click();
    // Saves into the record that still holds the full week, so the days cleared since must also be
    // emptied there.
    editor.GetRecSchedule(record.Get());
    for (int t = 0; t < 3; ++t) {
        for (int d = 0; d < 7; ++d)
            QCOMPARE(ItemsOf(record->GetSchedule(t), d), (d == 5 ? Items{{0, 86400}} : Items{}));
    }
}

void TestRecord::planEmptyRecordGivesEmptySchedules()
{
    RecordSchedule editor;
    // Marks something first so that the empty result is due to ClearAll(). Loading an empty record
    // would not remove it, since loads add to what is drawn.
    editor.Row(1, 2)->DrawAll(true);
    editor.ClearAll();
    QCOMPARE(editor.SetRecSchedule(NewRecord().Get()), 0);
    auto out = NewRecord();
    editor.GetRecSchedule(out.Get());
    QVERIFY(out->IsScheduleEmpty());
}

void TestRecord::planWeekCopy_data()
{
    QTest::addColumn<bool>("sourceEmpty");
    QTest::newRow("Monday to Monday, Wednesday and Friday") << false;
    QTest::newRow("an empty Monday clears the targets") << true;
}

void TestRecord::planWeekCopy()
{
    QFETCH(bool, sourceEmpty);
    RecordSchedule editor;
    if (!sourceEmpty) {
        // The three rows get different stretches, 01:00-02:00, 10:00-11:00 and 08:00-12:00, so a
        // copy that mixed up rows would not match.
        editor.Row(1, 0)->SetTimeColorList(60, 119, true);
        editor.Row(1, 1)->SetTimeColorList(600, 659, true);
        editor.Row(1, 2)->SetTimeColorList(480, 719, true);
    }
    // What the targets held before is replaced; other days stay.
    editor.Row(3, 2)->SetTimeColorList(1000, 1100, true);
    editor.Row(5, 0)->DrawAll(true);
    editor.Row(4, 2)->SetTimeColorList(5, 6, true);
    const QVector<Periods> monday = DayRows(editor, 1);
    // Bit d of the mask stands for day d, so this is 2 + 8 + 32 = 42. Monday is both source and
    // target and must keep its marks, which would be lost if targets were cleared before the
    // source was read.
    editor.CopyWeek(1, (1u << 1) | (1u << 3) | (1u << 5));
    QCOMPARE(DayRows(editor, 1), monday);
    QCOMPARE(DayRows(editor, 3), monday);
    QCOMPARE(DayRows(editor, 5), monday);
    QCOMPARE(editor.Row(4, 2)->Periods(), (Periods{{5, 6}}));
    QCOMPARE(editor.Row(0, 2)->MarkedCount(), 0);
}

void TestRecord::planWeekCopyThroughDialog()
{
    RecordSchedule editor;
    editor.Row(0, 2)->SetTimeColorList(0, 59, true);
    // Accepted with Saturday ticked.
    QTimer::singleShot(0, &editor, [&editor] {
        editor.CopyDialog()->DayBox(6)->setChecked(true);
        editor.CopyDialog()->GetDefaultButton(0)->click();
    });
    // The click does not return until the copy dialog closes, so the timer that ticks the day and
    // presses the button has to be set up beforehand.
    editor.findChild<QPushButton*>(QStringLiteral("m_buttonSunCopy"))->click();
    QCOMPARE(editor.Row(6, 2)->Periods(), (Periods{{0, 59}}));
    // Closed without accepting: nothing copied.
    QTimer::singleShot(0, &editor, [&editor] {
        editor.CopyDialog()->DayBox(2)->setChecked(true);
        editor.CopyDialog()->GetDefaultButton(1)->click();
    });
    editor.findChild<QPushButton*>(QStringLiteral("m_buttonSunCopy"))->click();
    // Tuesday was ticked, yet nothing arrives: the ticks count only when the dialog is accepted.
    QCOMPARE(editor.Row(2, 2)->MarkedCount(), 0);
}

void TestRecord::planLockAllAndErase()
{
    RecordSchedule editor;
    auto* allEdit = editor.findChild<QPushButton*>(QStringLiteral("m_buttonAllEdit"));
    auto* wedLock = editor.findChild<QPushButton*>(QStringLiteral("m_buttonWedEdit"));
    // A day's lock button covers all three rows of the day, the hidden ones included.
    wedLock->click();
    QVERIFY(editor.Row(3, 0)->IsLocked() && editor.Row(3, 2)->IsLocked() && !editor.Row(2, 2)->IsLocked());
    // Wednesday is already locked here and must stay so: the button for all days sets the lock
    // rather than toggling each day.
    allEdit->click();
    for (int d = 0; d < 7; ++d) {
        for (int t = 0; t < 3; ++t)
            QVERIFY(editor.Row(d, t)->IsLocked());
    }
    allEdit->click();
    QVERIFY(!allEdit->isChecked());
    for (int d = 0; d < 7; ++d) {
        // Unlocking everything also releases the day buttons. If Wednesday's stayed pressed, its
        // next click would unlock rows that are already unlocked. The list follows the day
        // numbers, so index 3 finds m_buttonWedEdit.
        QVERIFY(!editor.findChild<QPushButton*>(QStringLiteral("m_button%1Edit").arg(QStringList{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}[d]))->isChecked());
        for (int t = 0; t < 3; ++t)
            QVERIFY(!editor.Row(d, t)->IsLocked());
    }
    wedLock->click();
    editor.UnlockAll();
    QVERIFY(!wedLock->isChecked() && !editor.Row(3, 1)->IsLocked());

    auto* erase = editor.findChild<QPushButton*>(QStringLiteral("m_buttonErase"));
    for (bool on : {true, false}) {
        erase->click();
        for (int d = 0; d < 7; ++d) {
            for (int t = 0; t < 3; ++t)
                QCOMPARE(editor.Row(d, t)->IsErase(), on);
        }
    }
}

void TestRecord::planLoadsAddUp()
{
    RecordSchedule editor;
    auto a = NewRecord(), b = NewRecord();
    a->GetSchedule(2)->Add(4, 3600, 3600);
    b->GetSchedule(2)->Add(4, 36000, 3600);
    b->GetSchedule(0)->Add(6, 0, 60);
    editor.SetRecSchedule(a.Get());
    // The second load joins the first: 3600-7200 s gives minutes 60-119 and 36000-39600 s gives
    // 600-659, both in the same row. To show one record alone, call ClearAll() before loading it.
    editor.SetRecSchedule(b.Get());
    QCOMPARE(editor.Row(4, 2)->Periods(), (Periods{{60, 119}, {600, 659}}));
    QCOMPARE(editor.Row(6, 0)->Periods(), (Periods{{0, 0}}));
    editor.ClearAll();
    editor.SetRecSchedule(b.Get());
    QCOMPARE(editor.Row(4, 2)->Periods(), (Periods{{600, 659}}));
}

void TestRecord::planPopupRefusalKeepsRecord()
{
    RecordSchedule editor;
    auto record = NewRecord();
    record->GetSchedule(2)->Add(1, 8 * 3600, 4 * 3600);
    record->GetSchedule(2)->Add(1, 13 * 3600, 2 * 3600);
    editor.SetRecSchedule(record.Get());
    CTimeLineWidget* row = editor.Row(1, 2);
    const int shown = INFRA::MessageBox::ShownCount();
    // The first pair ends before it starts. The second, 08:00-14:00, runs into the period that
    // begins at 13:00. Both are typed into the popup of the 08:00-12:00 period.
    const QList<QPair<QString, QString>> refused{{"10:00", "09:00"}, {"08:00", "14:00"}};
    for (const auto& r : refused) {
        // Minute 500 is 08:20, inside the marked stretch 480-719, so the popup opens for that
        // period.
        QVERIFY(row->OpenTimeSetting(500));
        row->TimeSettingWidget()->StartEdit()->setText(r.first);
        row->TimeSettingWidget()->EndEdit()->setText(r.second);
        QVERIFY(!row->TimeSettingWidget()->Confirm());
    }
    QCOMPARE(INFRA::MessageBox::ShownCount(), shown + 2);
    // An edit left unconfirmed when the editor acts is dropped.
    row->TimeSettingWidget()->StartEdit()->setText(QStringLiteral("07:00"));
    row->TimeSettingWidget()->EndEdit()->setText(QStringLiteral("12:00"));
    // Drawing Saturday has nothing to do with Monday's row, but any such action of the editor must
    // first close the open popup, and its typed 07:00 is then discarded.
    editor.findChild<QPushButton*>(QStringLiteral("m_buttonSatDrawAll"))->click();
    QVERIFY(!row->TimeSettingWidget()->isVisible());
    auto out = NewRecord();
    editor.GetRecSchedule(out.Get());
    QCOMPARE(ItemsOf(out->GetSchedule(2), 1), (Items{{28800, 43200}, {46800, 54000}}));
}

void TestRecord::planPressHidesOtherPopup()
{
    RecordSchedule editor;
    editor.resize(1280, 700);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // Marks midnight to 10:00 so that the click near the left edge lands on a marked stretch,
    // which is what opens the popup.
    editor.Row(0, 2)->SetTimeColorList(0, 600, true);
    QTest::mouseClick(editor.Row(0, 2), Qt::LeftButton, {}, QPoint(20, 10));
    QVERIFY(editor.Row(0, 2)->TimeSettingWidget() && editor.Row(0, 2)->TimeSettingWidget()->isVisible());
    QCOMPARE(editor.ActiveRow(), editor.Row(0, 2));
    QTest::mouseClick(editor.Row(3, 2), Qt::LeftButton, {}, QPoint(20, 10));
    QCOMPARE(editor.ActiveRow(), editor.Row(3, 2));
    // The popup is only hidden, not deleted, so its pointer can still be asked.
    QVERIFY(!editor.Row(0, 2)->TimeSettingWidget()->isVisible());
}

void TestRecord::deviceConversion_data()
{
    QTest::addColumn<int>("bh");
    QTest::addColumn<int>("bm");
    QTest::addColumn<int>("eh");
    QTest::addColumn<int>("em");
    QTest::addColumn<int>("es");
    QTest::addColumn<QList<int>>("kinds");
    QTest::addColumn<Items>("common");
    QTest::addColumn<Items>("motion");
    QTest::addColumn<Items>("alarm");
    // Kind 4 goes to schedule 0, kind 1 to schedule 1 and kind 2 to schedule 2. A period with
    // several kinds is copied into each matching schedule.
    QTest::newRow("08:00-12:00 common and alarm") << 8 << 0 << 12 << 0 << 0 << QList<int>{4, 2}
                                                  << Items{{28800, 43200}} << Items{} << Items{{28800, 43200}};
    QTest::newRow("all three kinds") << 1 << 0 << 2 << 0 << 0 << QList<int>{4, 1, 2}
                                     << Items{{3600, 7200}} << Items{{3600, 7200}} << Items{{3600, 7200}};
    QTest::newRow("no kind") << 1 << 0 << 2 << 0 << 0 << QList<int>{} << Items{} << Items{} << Items{};
    // The end is taken to the second: 23 * 3600 + 59 * 60 + 59 = 86399. It is not rounded up to
    // the 86400 that the plan editor saves for a whole day.
    QTest::newRow("whole day") << 0 << 0 << 23 << 59 << 59 << QList<int>{1} << Items{} << Items{{0, 86399}} << Items{};
    // Such a period is dropped; it is not read as running past midnight.
    QTest::newRow("end before begin") << 12 << 0 << 8 << 0 << 0 << QList<int>{4} << Items{} << Items{} << Items{};
}

void TestRecord::deviceConversion()
{
    QFETCH(int, bh);
    QFETCH(int, bm);
    QFETCH(int, eh);
    QFETCH(int, em);
    QFETCH(int, es);
    QFETCH(QList<int>, kinds);
    QFETCH(Items, common);
    QFETCH(Items, motion);
    QFETCH(Items, alarm);
    CKelAlarmScheduleCfg schedule;
    // The kinds come from the table as a QList, which cannot be passed as an initializer list, so
    // the period starts without any and they are enabled one by one.
    CKelTimePeriod p = Period(bh, bm, eh, em, {}, es);
    for (int k : kinds)
        p.SetEnable(k, true);
    schedule.AddPeriod(3, p);
    auto record = NewRecord();
    DeviceScheduleConvert::ToPlanRecord(schedule, record.Get());
    QCOMPARE(ItemsOf(record->GetSchedule(0), 3), common);
    QCOMPARE(ItemsOf(record->GetSchedule(1), 3), motion);
    QCOMPARE(ItemsOf(record->GetSchedule(2), 3), alarm);
    // The schedule keeps the period as it was.
    QCOMPARE(schedule.GetPeriodCount(3), 1);
}

void TestRecord::deviceEditorDraws()
{
    RecordScheduleDev editor;
    // Unlike the plan editor, this one shows all three rows of each day.
    for (int d = 0; d < 7; ++d) {
        for (int t = 0; t < 3; ++t)
            QVERIFY(!editor.Row(d, t)->isHidden());
    }
    CKelAlarmScheduleCfg schedule;
    schedule.AddPeriod(1, Period(8, 0, 12, 0, {4, 2}));
    schedule.AddPeriod(0, Period(0, 0, 23, 59, {1}, 59));
    // Eight short periods on Friday, all drawn.
    for (int i = 0; i < 8; ++i)
        schedule.AddPeriod(5, Period(i, 0, i, 10, {4}));
    schedule.AddPeriod(6, Period(12, 0, 8, 0, {4}));
    editor.SetScheduleCfg(&schedule);
    editor.ReloadFromCfg();
    // The end minute itself is marked here: 12:00 gives 720, where the plan editor stops at 719.
    // An end of 23:59:59 still falls into minute 1439, the last of the day.
    QCOMPARE(editor.Row(1, 0)->Periods(), (Periods{{480, 720}}));
    QCOMPARE(editor.Row(1, 1)->MarkedCount(), 0);
    QCOMPARE(editor.Row(1, 2)->Periods(), (Periods{{480, 720}}));
    QCOMPARE(editor.Row(0, 1)->Periods(), (Periods{{0, 1439}}));
    // Each period covers only the first minutes of its hour, so the eight stay separate. All are
    // drawn, although the dialog has rows for six.
    QCOMPARE(editor.Row(5, 0)->Periods().size(), 8);
    QCOMPARE(editor.Row(6, 0)->MarkedCount(), 0);
    // The rows are a view: the mouse changes nothing.
    editor.resize(1200, 700);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QTest::mouseClick(editor.Row(2, 0), Qt::LeftButton, {}, QPoint(30, 10));
    // A drag as well as a click, since either could draw on an editable row.
    QTest::mousePress(editor.Row(2, 0), Qt::LeftButton, {}, QPoint(30, 10));
    QTest::mouseRelease(editor.Row(2, 0), Qt::LeftButton, {}, QPoint(300, 10));
    QCOMPARE(editor.Row(2, 0)->MarkedCount(), 0);
    QCOMPARE(editor.SetRecSchedule(nullptr), -1);
    // A null schedule leaves the one held.
    editor.SetScheduleCfg(nullptr);
    // The addresses are compared: the editor keeps the caller's schedule, not a copy, so the
    // schedule has to live as long as the editor uses it.
    QCOMPARE(editor.GetScheduleCfg(), &schedule);
}

void TestRecord::deviceDayEditRedrawsWeek()
{
    RecordScheduleDev editor;
    CKelAlarmScheduleCfg schedule;
    schedule.AddPeriod(2, Period(1, 0, 2, 0, {4}));
    editor.SetScheduleCfg(&schedule);
    editor.ReloadFromCfg();
    int runs = 0;
    // The runner stands in for showing the dialog. It receives the dialog already loaded for the
    // day, and its return value decides whether the editor redraws.
    editor.SetDialogRunner([&runs](setTimePeriod& dialog) {
        ++runs;
        // Tuesday's first row becomes 03:00-05:00 motion, and Thursday is ticked too.
        dialog.BeginEdit(0)->setTime(QTime(3, 0));
        dialog.EndEdit(0)->setTime(QTime(5, 0));
        dialog.KindBox(0, 4)->setChecked(false);
        dialog.KindBox(0, 1)->setChecked(true);
        dialog.DayBox(4)->setChecked(true);
        dialog.on_btn_ok_clicked();
        return dialog.result();
    });
    editor.DayButton(2)->click();
    QCOMPARE(runs, 1);
    QCOMPARE(editor.Row(2, 0)->MarkedCount(), 0);
    QCOMPARE(editor.Row(2, 1)->Periods(), (Periods{{180, 300}}));
    // Thursday was changed only through the tick in the dialog, so redrawing just the clicked day
    // would leave its rows out of date.
    QCOMPARE(editor.Row(4, 1)->Periods(), (Periods{{180, 300}}));
    QCOMPARE(schedule.GetPeriodCount(4), 6);
    // A dialog that is not accepted leaves the rows.
    editor.SetDialogRunner([](setTimePeriod& dialog) {
        dialog.KindBox(0, 2)->setChecked(true);
        return 0;
    });
    editor.DayButton(2)->click();
    // The tick was set in the dialog but never saved, so neither the schedule nor the rows take it
    // over.
    QCOMPARE(editor.Row(2, 2)->MarkedCount(), 0);
}

void TestRecord::deviceDayButtonWithoutSchedule()
{
    RecordScheduleDev editor;
    int runs = 0;
    editor.SetDialogRunner([&runs](setTimePeriod&) { return ++runs, 1; });
    editor.DayButton(3)->click();
    // Without a schedule there is nothing to edit, and the click ends before the runner is called,
    // even though this one would accept.
    QCOMPARE(runs, 0);
}

void TestRecord::recordServerRowOwnsItsText()
{
    auto row = KelRefPtr<IVMSDataRecordServer>::Adopt(IVMSDataRecordServer::CreateObject());
    QCOMPARE(row->GetObjectID(), 0);
    QVERIFY(!row->GetText());
    QCOMPARE(row->GetNumber(), 0);

    // The row keeps a copy of its own: the caller's buffer may change or go.
    char caller[] = "hall recorder";
    row->SetText(caller);
    // Compares addresses, not letters, to show that the row has a buffer of its own.
    QVERIFY(row->GetText() != caller);
    caller[0] = 'w';
    QCOMPARE(row->GetText(), "hall recorder");

    // A new text replaces the old copy, also when it is taken from that copy itself.
    row->SetText("gate");
    QCOMPARE(row->GetText(), "gate");
    // The argument points into the row's current text. The new copy must be made before the old
    // one is released, or it would be read from freed memory.
    row->SetText(row->GetText() + 1);
    QCOMPARE(row->GetText(), "ate");
    row->SetText(row->GetText());
    QCOMPARE(row->GetText(), "ate");
    // Null is a valid text: it drops the copy and leaves the row without one, as after creation.
    row->SetText(nullptr);
    QVERIFY(!row->GetText());
}

void TestRecord::recordServerRowCopies()
{
    auto row = KelRefPtr<IVMSDataRecordServer>::Adopt(IVMSDataRecordServer::CreateObject());
    row->SetText("north wing");
    row->SetNumber(7);
    auto copy = KelRefPtr<IVMSData>::Adopt(row->Clone());
    // Clone() hands back the base type, so the cast also proves that the copy is a row of the same
    // class.
    auto* twin = dynamic_cast<IVMSDataRecordServer*>(copy.Get());
    QVERIFY(twin);
    QCOMPARE(twin->GetText(), "north wing");
    QCOMPARE(twin->GetNumber(), 7);
    QVERIFY(twin->GetText() != row->GetText());
    // Equality goes by content, since the two texts lie at different addresses.
    QVERIFY(twin->Equals(row.Get()));
    // Each copy goes its own way.
    twin->SetText("south wing");
    QCOMPARE(row->GetText(), "north wing");
    QVERIFY(!twin->Equals(row.Get()));
    // A row of another type is not copied into it.
    auto other = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    // The refused copy returns -1 and must leave the row as it was, so the text is checked again
    // afterwards.
    QCOMPARE(twin->Copy(other.Get()), -1);
    QCOMPARE(twin->GetText(), "south wing");
    twin->Clear();
    QVERIFY(!twin->GetText());
    QCOMPARE(twin->GetNumber(), 0);
}

// Creates the QApplication that the widgets need before running the slots. The moc output is
// included below because the Q_OBJECT class is defined in this source file rather than in a
// header.
QTEST_MAIN(TestRecord)
#include "tst_record.moc"
