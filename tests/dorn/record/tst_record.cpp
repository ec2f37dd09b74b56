// The recording plans' schedule editors and the time-period dialog of a device's schedule.
#include "record/setTimePeriod.h"

#include <KelConfig/CKelRecordCfg.h>
#include <SightInfra/MessageBox.h>

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QPushButton>
#include <QTimeEdit>
#include <QtTest>

namespace {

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
        for (int k : {4, 1, 2})
            kinds += p->IsEnabled(k) ? QString::number(k) : QString();
        out << QStringLiteral("%1-%2 %3").arg(Text(p->GetBeginTime()), Text(p->GetEndtime()), kinds);
    }
    return out;
}

void Focus(QWidget* w)
{
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(w, &in);
}

const QString Empty = QStringLiteral("00:00:00-00:00:00 ");

} // namespace

class TestRecord : public QObject
{
    Q_OBJECT

private slots:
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
};

void TestRecord::initTestCase()
{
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
    for (int i = 0; i < periods; ++i)
        schedule.AddPeriod(2, Period(1 + 2 * i, 0, 2 + 2 * i, 0, {i % 2 ? 1 : 4, 2}));
    const QStringList before = Day(schedule, 2);
    setTimePeriod dialog;
    dialog.SetDay(2);
    dialog.SetSchedule(&schedule);
    dialog.LoadPeriods();
    for (int j = 0; j < setTimePeriod::Rows; ++j) {
        const bool loaded = j < periods;
        QCOMPARE(dialog.BeginEdit(j)->time(), loaded ? QTime(1 + 2 * j, 0) : QTime(0, 0));
        QCOMPARE(dialog.KindBox(j, 4)->isChecked(), loaded && j % 2 == 0);
        QCOMPARE(dialog.KindBox(j, 1)->isChecked(), loaded && j % 2 == 1);
        QCOMPARE(dialog.KindBox(j, 2)->isChecked(), loaded);
    }
    dialog.on_btn_ok_clicked();
    QCOMPARE(dialog.result(), 1);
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
    const int shown = INFRA::MessageBox::ShownCount();
    dialog.on_btn_ok_clicked();
    QCOMPARE(dialog.result(), accepted ? 1 : 0);
    if (accepted) {
        QCOMPARE(schedule.GetPeriodCount(4), 6);
        QCOMPARE(Day(schedule, 4).at(1), QStringLiteral("%1-%2 1").arg(begin2.toString("HH:mm:ss"), end2.toString("HH:mm:ss")));
    } else {
        QCOMPARE(INFRA::MessageBox::ShownCount(), shown + 1);
        QCOMPARE(INFRA::MessageBox::LastTitle(), QStringLiteral("K4705_Message"));
        QCOMPARE(INFRA::MessageBox::LastText(), QStringLiteral("K4754_ErrMsgAboutTime"));
        QCOMPARE(Day(schedule, 4), QStringList{"01:00:00-02:00:00 4"});
    }
}

void TestRecord::periodDialogCopiesToTickedDays()
{
    CKelAlarmScheduleCfg schedule;
    schedule.AddPeriod(1, Period(8, 0, 12, 0, {4, 2}));
    for (int i = 0; i < 7; ++i)
        schedule.AddPeriod(5, Period(i, 0, i, 30, {1}));
    schedule.AddPeriod(0, Period(3, 0, 4, 0, {4}));
    setTimePeriod dialog;
    dialog.SetDay(1);
    QVERIFY(dialog.DayBox(1)->isChecked());
    QVERIFY(!dialog.DayBox(1)->isEnabled());
    dialog.SetSchedule(&schedule);
    dialog.LoadPeriods();
    dialog.DayBox(3)->setChecked(true);
    dialog.DayBox(5)->setChecked(true);
    dialog.on_btn_ok_clicked();
    QCOMPARE(dialog.result(), 1);
    const QStringList six = QStringList{"08:00:00-12:00:00 42", Empty, Empty, Empty, Empty, Empty};
    QCOMPARE(Day(schedule, 1), six);
    QCOMPARE(Day(schedule, 3), six);
    // Friday's seventh period stays.
    QCOMPARE(Day(schedule, 5), six + QStringList{"06:00:00-06:30:00 1"});
    QCOMPARE(Day(schedule, 0), QStringList{"03:00:00-04:00:00 4"});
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
    all->click();
    for (int d = 0; d < 6; ++d)
        QVERIFY(!dialog.DayBox(d)->isChecked());
    QVERIFY(dialog.DayBox(6)->isChecked());
    QVERIFY(!dialog.DayBox(6)->isEnabled());
    // A day out of the week is ignored.
    dialog.SetDay(7);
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

    Focus(dialog.EndEdit(2));
    defaultButton->click();
    QCOMPARE(dialog.EndEdit(2)->time(), QTime(23, 59, 59));
    QCOMPARE(dialog.LastFocusedEdit(), dialog.EndEdit(2));
    Focus(dialog.BeginEdit(2));
    defaultButton->click();
    QCOMPARE(dialog.BeginEdit(2)->time(), QTime(0, 0, 0));
    // The button itself does not become the focused edit.
    Focus(defaultButton);
    QCOMPARE(dialog.LastFocusedEdit(), dialog.BeginEdit(2));
    const QTime before = QTime::currentTime();
    currentButton->click();
    const QTime shown = dialog.BeginEdit(2)->time();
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
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.findChild<QPushButton*>(QStringLiteral("btn_cancel"))->click(); });
    QCOMPARE(dialog.exec(1), 0);
    QCOMPARE(Day(schedule, 0), QStringList{"08:00:00-09:00:00 4"});
    // No schedule: save does nothing and the dialog stays open.
    setTimePeriod bare;
    bare.SetDay(3);
    bare.on_btn_ok_clicked();
    QCOMPARE(bare.result(), 0);
}

QTEST_MAIN(TestRecord)
#include "tst_record.moc"
