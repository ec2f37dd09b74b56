/*
 * Draws a device's guard schedule as a week of rows and opens an editor for one day at a time. A
 * click on a day button passes the day number to OnTimerDrawAll, which runs the period dialog on
 * the borrowed schedule. When the dialog returns 1, the schedule is converted to a temporary plan
 * record and the rows are redrawn from it. Nothing here reads the rows back, so m_schedule is the
 * state that counts, and without it neither editing nor reloading does anything.
 */
#include "record/RecordScheduleDev.h"

#include "record/DeviceScheduleConvert.h"
#include "record/ScheduleCommon.h"
#include "record/setTimePeriod.h"

#include <KelBase/KelRefPtr.h>
#include <KelConfig/CKelRecordCfg.h>
#include <SightCore/VMSDataREC.h>
#include <SightInfra/CTimeLineWidget.h>

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace RecordScheduleParts;

namespace {

// Indexed by record type, so the order must match the second index of m_rows. The macro only marks
// the texts for translation; InitText looks them up with tr() at run time, which lets a language
// change take effect.
const char* const LegendKeys[] = {
    QT_TRANSLATE_NOOP("RecordScheduleDev", "K3759_Common"),
    QT_TRANSLATE_NOOP("RecordScheduleDev", "K3761_MD"),
    QT_TRANSLATE_NOOP("RecordScheduleDev", "K3760_Alarm")
};
// Indexed by day, with 0 as Sunday, the same number that the button group and the dialog receive.
const char* const DayKeys[] = {
    QT_TRANSLATE_NOOP("RecordScheduleDev", "K3748_Sunday"),
    QT_TRANSLATE_NOOP("RecordScheduleDev", "K3749_Monday"),
    QT_TRANSLATE_NOOP("RecordScheduleDev", "K3750_Tuesday"),
    QT_TRANSLATE_NOOP("RecordScheduleDev", "K3751_Wednesday"),
    QT_TRANSLATE_NOOP("RecordScheduleDev", "K3752_Thursday"),
    QT_TRANSLATE_NOOP("RecordScheduleDev", "K3753_Friday"),
    QT_TRANSLATE_NOOP("RecordScheduleDev", "K3754_Saturday")
};

} // namespace

RecordScheduleDev::RecordScheduleDev(QWidget* parent) : QWidget(parent)
{
    // The order matters: InitTimeLines looks up the rows and groups the day buttons that BuildForm
    // creates, and InitText writes to its labels.
    BuildForm();
    InitTimeLines();
    setObjectName(QStringLiteral("RecordScheduleDev"));
    m_schedule = nullptr;
    InitText();
    // The runner's result goes straight to OnTimerDrawAll, so a replacement must return 1 to have
    // the rows redrawn.
    m_runner = [](setTimePeriod& dialog) { return dialog.exec(1); };
}

RecordScheduleDev::~RecordScheduleDev() = default;

void RecordScheduleDev::BuildForm()
{
    resize(953, 766);
    QVBoxLayout* column = MakeFrame(this, m_area);

    column->addLayout(MakeLegend(m_area, m_legend, m_legendLabel), 1);

    auto* scale = new QHBoxLayout;
    m_labelWeek = new QLabel(m_area);
    m_labelWeek->setObjectName(QStringLiteral("m_labelWeek"));
    m_labelWeek->setMinimumSize(60, 25);
    QWidget* ruler = MakeRuler(m_area);
    auto* rsv = MakeButton(m_area, QStringLiteral("m_buttonRsv_3"), Icon::Edit, QString());
    rsv->setEnabled(false);
    scale->addWidget(m_labelWeek);
    scale->addWidget(ruler, 1);
    scale->addWidget(rsv);
    column->addLayout(scale, 1);

    for (int d = 0; d < Days; ++d) {
        const QString tag = QLatin1String(DayTag(d));
        auto* line = new QHBoxLayout;
        m_dayLabel[d] = new QLabel(m_area);
        m_dayLabel[d]->setObjectName(QStringLiteral("m_label%1").arg(tag));
        m_dayLabel[d]->setMinimumSize(60, 25);
        QVBoxLayout* stack = MakeDayRows(m_area, d);
        m_dayEdit[d] = MakeButton(m_area, QStringLiteral("m_button%1DrawAll").arg(tag), Icon::Edit, QString());
        line->addWidget(m_dayLabel[d]);
        line->addLayout(stack, 1);
        line->addWidget(m_dayEdit[d]);
        column->addLayout(line, 2);
    }
}

void RecordScheduleDev::InitTimeLines()
{
    for (int d = 0; d < Days; ++d) {
        for (int t = 0; t < Types; ++t) {
            // All 21 rows (7 days of 3 types) must already exist under m_area by the names RowName
            // gives, as each pointer is used at once.
            auto* row = m_area->findChild<CTimeLineWidget*>(RowName(d, t));
            m_rows[d][t] = row;
            row->SetType(1);
            InitRow(row, t);
        }
    }
    // Each button's id is its day, so idClicked hands OnTimerDrawAll the day without any lookup.
    m_editGroup = new QButtonGroup(this);
    m_editGroup->setExclusive(false);
    for (int d = 0; d < Days; ++d)
        m_editGroup->addButton(m_dayEdit[d], d);
    connect(m_editGroup, &QButtonGroup::idClicked, this, &RecordScheduleDev::OnTimerDrawAll);
}

void RecordScheduleDev::InitText()
{
    for (int t = 0; t < Types; ++t)
        m_legendLabel[t]->setText(tr(LegendKeys[t]));
    for (int d = 0; d < Days; ++d)
        m_dayLabel[d]->setText(tr(DayKeys[d]));
    m_labelWeek->setText(tr("K3755_Week"));
    AlignDayLabels(m_dayLabel, m_labelWeek);
}

CTimeLineWidget* RecordScheduleDev::Row(int day, int type) const
{
    return day >= 0 && day < Days && type >= 0 && type < Types ? m_rows[day][type] : nullptr;
}

QPushButton* RecordScheduleDev::DayButton(int day) const
{
    return day >= 0 && day < Days ? m_dayEdit[day] : nullptr;
}

void RecordScheduleDev::HideAllTimeSetting()
{
    HideTimeSettings(m_rows);
}

int RecordScheduleDev::ClearAll()
{
    ClearRows(m_rows);
    return 0;
}

int RecordScheduleDev::SetRecSchedule(IVMSDataCHNRec* record)
{
    return DrawRecord(m_rows, record, false);
}

void RecordScheduleDev::SetScheduleCfg(CKelAlarmScheduleCfg* schedule)
{
    // Null leaves the earlier schedule in place; DropScheduleCfg is the way to clear it. The rows
    // do not change until ReloadFromCfg is called.
    if (schedule)
        m_schedule = schedule;
}

void RecordScheduleDev::ReloadFromCfg()
{
    if (!m_schedule)
        return;
    // Adopt takes over the reference that CreateObject returns, so the temporary record is
    // released when this function ends.
    auto record = KelRefPtr<IVMSDataCHNRec>::Adopt(IVMSDataCHNRec::CreateObject());
    DeviceScheduleConvert::ToPlanRecord(*m_schedule, record.Get());
    // The rows are unmarked first, so that a period removed from the schedule does not linger from
    // the previous drawing.
    ClearAll();
    SetRecSchedule(record.Get());
}

void RecordScheduleDev::OnTimerDrawAll(int day)
{
    // Open pop-ups are closed even when there is no schedule to edit or the day is out of range.
    HideAllTimeSetting();
    if (!m_schedule || day < 0 || day >= Days)
        return;
    setTimePeriod dialog(this);
    // The day and the schedule are set before LoadPeriods, which has no arguments and relies on
    // both. The dialog works on m_schedule itself, not on a copy made here, so a result other than
    // 1 merely skips the redraw.
    dialog.SetDay(unsigned(day));
    dialog.SetSchedule(m_schedule);
    dialog.LoadPeriods();
    if (m_runner(dialog) == 1)
        ReloadFromCfg();
}

void RecordScheduleDev::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        InitText();
    QWidget::changeEvent(event);
}
