// The schedule rows of the toolkit: minute marks, mouse painting and erasing, locks, the row's
// time-setting pop-up, the week copy dialog.
#include <SightInfra/CTimeLineWidget.h>
#include <SightInfra/CWeekCopyTo.h>
#include <SightInfra/MessageBox.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

// Lets period lists travel through QVariant, which the QTest columns and QFETCH need. The macro
// has to stand at global scope, ahead of that use.
Q_DECLARE_METATYPE(QVector<CTimeLineWidget::Period>)

namespace {

using Periods = QVector<CTimeLineWidget::Period>;

// x of the middle of a minute on the row.
int XOf(const CTimeLineWidget& row, int minute)
{
    // The half minute aims at the middle of the minute's stretch, so rounding down does not slip
    // into the minute before. On the 1440 px row, minute 100 gives int(100.5) = 100.
    return int((minute + 0.5) * row.width() / CTimeLineWidget::Minutes);
}

} // namespace

class TestTimeline : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void marks_data();
    void marks();
    void dragPaintsAndErases();
    void lockedAndViewRowsRefuseMouse();
    void popupShowsClickedPeriod();
    void popupChange_data();
    void popupChange();
    void hidingPopupDropsEdit();
    void weekCopyMask();

private:
    std::unique_ptr<CTimeLineWidget> m_row;
};

void TestTimeline::initTestCase()
{
    qRegisterMetaType<Periods>();
    // Nobody is there to answer a box, and the refused rows of popupChange raise one from inside
    // the button's click.
    INFRA::MessageBox::SetAutoCloseMs(30);
}

void TestTimeline::init()
{
    // Deletes any earlier row first, so a test may call init() again for a fresh one, as
    // lockedAndViewRowsRefuseMouse does.
    m_row.reset(new CTimeLineWidget(nullptr));
    m_row->InitUI();
    m_row->resize(1440, 20);
    m_row->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_row.get()));
}

void TestTimeline::cleanup()
{
    m_row.reset();
}

void TestTimeline::marks_data()
{
    QTest::addColumn<unsigned>("first");
    QTest::addColumn<unsigned>("last");
    QTest::addColumn<Periods>("expected");
    QTest::newRow("inside the day") << 480u << 719u << Periods{{480, 719}};
    QTest::newRow("whole day") << 0u << 1439u << Periods{{0, 1439}};
    QTest::newRow("last clamped to the day") << 1400u << 5000u << Periods{{1400, 1439}};
    // unsigned(-1) is what first - 1 wraps to when first is 0. That huge number is clamped like
    // the 5000 above, so the whole day is marked.
    QTest::newRow("one below the first (an item under a minute)") << 0u << unsigned(-1) << Periods{{0, 1439}};
    QTest::newRow("empty range") << 10u << 5u << Periods{};
    // Only the end is clamped: a start past 1439 marks nothing, not the day's last minute.
    QTest::newRow("beyond the day") << 2000u << 3000u << Periods{};
}

void TestTimeline::marks()
{
    QFETCH(unsigned, first);
    QFETCH(unsigned, last);
    QFETCH(Periods, expected);
    m_row->SetTimeColorList(first, last, true);
    QCOMPARE(m_row->Periods(), expected);
    // Earlier marks stay when more are added.
    m_row->SetTimeColorList(1200, 1200, true);
    QVERIFY(m_row->IsMarked(1200));
}

// Both ends of a drag count, and the release point extends the stroke: the last move stops at 150,
// yet minutes up to 200 are marked. The whole drag announces one change.
void TestTimeline::dragPaintsAndErases()
{
    QSignalSpy changed(m_row.get(), &CTimeLineWidget::SigChanged);
    QTest::mousePress(m_row.get(), Qt::LeftButton, {}, QPoint(XOf(*m_row, 100), 10));
    QTest::mouseMove(m_row.get(), QPoint(XOf(*m_row, 150), 10));
    QTest::mouseRelease(m_row.get(), Qt::LeftButton, {}, QPoint(XOf(*m_row, 200), 10));
    QCOMPARE(m_row->Periods(), (Periods{{100, 200}}));
    QCOMPARE(changed.count(), 1);

    m_row->SetErase(true);
    // Dragging right to left works too: 180 down to 140 clears both ends and splits 100-200 into
    // 100-139 and 181-200.
    QTest::mousePress(m_row.get(), Qt::LeftButton, {}, QPoint(XOf(*m_row, 180), 10));
    QTest::mouseMove(m_row.get(), QPoint(XOf(*m_row, 160), 10));
    QTest::mouseRelease(m_row.get(), Qt::LeftButton, {}, QPoint(XOf(*m_row, 140), 10));
    QCOMPARE(m_row->Periods(), (Periods{{100, 139}, {181, 200}}));
}

void TestTimeline::lockedAndViewRowsRefuseMouse()
{
    for (int mode = 0; mode < 2; ++mode) {
        // A fresh row for the second pass, so the lock set in the first cannot be what refuses the
        // mouse.
        init();
        m_row->SetTimeColorList(600, 700, true);
        if (mode == 0)
            m_row->SetLock(true);
        else
            m_row->SetType(1);
        QTest::mousePress(m_row.get(), Qt::LeftButton, {}, QPoint(XOf(*m_row, 100), 10));
        QTest::mouseMove(m_row.get(), QPoint(XOf(*m_row, 150), 10));
        QTest::mouseRelease(m_row.get(), Qt::LeftButton, {}, QPoint(XOf(*m_row, 200), 10));
        QTest::mouseClick(m_row.get(), Qt::LeftButton, {}, QPoint(XOf(*m_row, 650), 10));
        QCOMPARE(m_row->Periods(), (Periods{{600, 700}}));
        // The row may have no pop-up yet, so null passes as hidden.
        QVERIFY(!m_row->TimeSettingWidget() || !m_row->TimeSettingWidget()->isVisible());
        // DrawAll still applies: the editors' day and week buttons do not test the lock.
        m_row->DrawAll(true);
        QCOMPARE(m_row->MarkedCount(), 1440);
    }
}

void TestTimeline::popupShowsClickedPeriod()
{
    m_row->SetTimeColorList(480, 719, true);
    m_row->SetTimeColorList(900, 959, true);
    QTest::mouseClick(m_row.get(), Qt::LeftButton, {}, QPoint(XOf(*m_row, 600), 10));
    INFRA::CTimeSettingWidget* popup = m_row->TimeSettingWidget();
    QVERIFY(popup);
    QTRY_VERIFY_WITH_TIMEOUT(popup->isVisible(), 5000);
    QCOMPARE(popup->StartEdit()->text(), QStringLiteral("08:00"));
    // Periods hold their last minute, while the editor shows the moment after it: 719 + 1 = 720 is
    // 12:00.
    QCOMPARE(popup->EndEdit()->text(), QStringLiteral("12:00"));
    // A click beside every period closes it.
    QTest::mouseClick(m_row.get(), Qt::LeftButton, {}, QPoint(XOf(*m_row, 800), 10));
    QVERIFY(!popup->isVisible());
    // The last period of the day ends at 24:00.
    m_row->SetTimeColorList(1380, 1439, true);
    QVERIFY(m_row->OpenTimeSetting(1400));
    QCOMPARE(popup->EndEdit()->text(), QStringLiteral("24:00"));
}

void TestTimeline::popupChange_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("message"); // empty: applied
    QTest::addColumn<Periods>("after");
    const Periods before{{480, 719}, {780, 899}};
    // 07:30 is minute 450; 12:30 is minute 750, kept as last minute 749.
    QTest::newRow("moved within its gap") << "07:30" << "12:30" << "" << Periods{{450, 749}, {780, 899}};
    QTest::newRow("start after end") << "10:00" << "09:00" << "K4754_ErrMsgAboutTime" << before;
    QTest::newRow("start equals end") << "10:00" << "10:00" << "K4754_ErrMsgAboutTime" << before;
    QTest::newRow("end past the day") << "08:00" << "24:30" << "K4754_ErrMsgAboutTime" << before;
    QTest::newRow("not a time") << "8" << "12:00" << "K4754_ErrMsgAboutTime" << before;
    // 13:30 gives last minute 809, past 780 where the next period starts. The message names that
    // next period, 780-899, as 13:00-15:00.
    QTest::newRow("overlaps the next period") << "08:00" << "13:30" << "K3792_PeriodOverlap 13:00-15:00" << before;
    // 13:00 gives last minute 779, right before 780: no overlap, and the two runs read back as one
    // period.
    QTest::newRow("touches the next period") << "08:00" << "13:00" << "" << Periods{{480, 899}};
}

void TestTimeline::popupChange()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, message);
    QFETCH(Periods, after);
    m_row->SetTimeColorList(480, 719, true);
    m_row->SetTimeColorList(780, 899, true);
    QVERIFY(m_row->OpenTimeSetting(500));
    INFRA::CTimeSettingWidget* popup = m_row->TimeSettingWidget();
    popup->StartEdit()->setText(start);
    popup->EndEdit()->setText(end);
    // The count runs on across data rows, so only the difference tells whether this click raised a
    // box.
    const int shown = INFRA::MessageBox::ShownCount();
    QSignalSpy changed(m_row.get(), &CTimeLineWidget::SigChanged);
    popup->ConfirmButton()->click();
    QCOMPARE(m_row->Periods(), after);
    if (message.isEmpty()) {
        QCOMPARE(INFRA::MessageBox::ShownCount(), shown);
        QVERIFY(!popup->isVisible());
        QCOMPARE(changed.count(), 1);
    } else {
        QCOMPARE(INFRA::MessageBox::ShownCount(), shown + 1);
        QCOMPARE(INFRA::MessageBox::LastTitle(), QStringLiteral("K4705_Message"));
        QCOMPARE(INFRA::MessageBox::LastText(), message);
        QVERIFY(popup->isVisible());
        QCOMPARE(changed.count(), 0);
    }
}

// Typed text reaches the row only on confirming: hiding drops 01:00, and the next opening fills
// the editor from the marks again. Opening at 719 also shows that the last minute belongs to its
// period.
void TestTimeline::hidingPopupDropsEdit()
{
    m_row->SetTimeColorList(480, 719, true);
    QVERIFY(m_row->OpenTimeSetting(480));
    INFRA::CTimeSettingWidget* popup = m_row->TimeSettingWidget();
    popup->StartEdit()->setText(QStringLiteral("01:00"));
    m_row->HideTimeSettingWidget();
    QVERIFY(!popup->isVisible());
    QCOMPARE(m_row->Periods(), (Periods{{480, 719}}));
    QVERIFY(m_row->OpenTimeSetting(719));
    QCOMPARE(popup->StartEdit()->text(), QStringLiteral("08:00"));
    // Locking the row hides it as well.
    m_row->SetLock(true);
    QVERIFY(!popup->isVisible());
}

// Day n is bit n of the mask. The source day, here 1, is in it from the start, and its box is
// disabled.
void TestTimeline::weekCopyMask()
{
    CWeekCopyTo dialog;
    dialog.SetDefaultButton(3);
    dialog.initUI();
    dialog.SetWeekSelection(1);
    dialog.ShowUI();
    QCOMPARE(dialog.GetWeekCopyto(), 0x02u);
    QVERIFY(!dialog.DayBox(1)->isEnabled());
    dialog.DayBox(3)->click();
    dialog.DayBox(5)->click();
    // Bits 1, 3 and 5: 0x02 + 0x08 + 0x20 = 0x2A.
    QCOMPARE(dialog.GetWeekCopyto(), 0x2Au);
    dialog.AllBox()->click();
    QCOMPARE(dialog.GetWeekCopyto(), 0x7Fu);
    dialog.AllBox()->click();
    // Clearing all falls back to the source day alone; days 3 and 5 do not come back.
    QCOMPARE(dialog.GetWeekCopyto(), 0x02u);
    // exec() blocks in its own event loop, so the click is queued beforehand and runs inside it.
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.GetDefaultButton(0)->click(); });
    QCOMPARE(dialog.exec(2), 1);
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.GetDefaultButton(1)->click(); });
    QVERIFY(dialog.exec(2) != 1);
    // A new copy starts empty.
    dialog.initUI();
    // 9 is no weekday, so no source bit is set and a mask of 0 shows the earlier ticks are gone.
    dialog.SetWeekSelection(9);
    QCOMPARE(dialog.GetWeekCopyto(), 0u);
}

QTEST_MAIN(TestTimeline)
#include "tst_Timeline.moc"
