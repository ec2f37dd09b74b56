/*
 * Builds and runs the week grid in which a record plan is edited, with one row per day and record
 * type, of which only the schedule type is shown. Construction creates the widgets, then collects
 * the rows into m_rows and wires the buttons, then sets the texts; each step uses pointers set by
 * the one before. The rows are the shared state: SetRecSchedule draws a record into them, the
 * button slots and CopyWeek change them, and GetRecSchedule reads them back. No second copy of the
 * plan is kept here, so whatever the rows hold is what a save picks up.
 */
#include "record/RecordSchedule.h"

#include "record/ScheduleCommon.h"

#include <SightCore/VMSDataREC.h>
#include <SightInfra/CTimeLineWidget.h>
#include <SightInfra/CWeekCopyTo.h>
#include <KelBase/KelRefPtr.h>

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace RecordScheduleParts;

namespace {

// The position is the record type used as second index of m_rows: 0 manual, 1 event, 2 schedule.
// The context string has to stay the class name, because tr() in InitText looks the keys up under
// it.
const char* const LegendKeys[] = {
    QT_TRANSLATE_NOOP("RecordSchedule", "K3731_ManualRecord"),
    QT_TRANSLATE_NOOP("RecordSchedule", "K3733_EventRecord"),
    QT_TRANSLATE_NOOP("RecordSchedule", "K3732_ScheduleRecord")
};
// The position is the day index: 0 is Sunday, 6 is Saturday. The same numbers serve as button ids
// and as bit positions in CopyWeek's mask.
const char* const DayKeys[] = {
    QT_TRANSLATE_NOOP("RecordSchedule", "K3748_Sunday"),
    QT_TRANSLATE_NOOP("RecordSchedule", "K3749_Monday"),
    QT_TRANSLATE_NOOP("RecordSchedule", "K3750_Tuesday"),
    QT_TRANSLATE_NOOP("RecordSchedule", "K3751_Wednesday"),
    QT_TRANSLATE_NOOP("RecordSchedule", "K3752_Thursday"),
    QT_TRANSLATE_NOOP("RecordSchedule", "K3753_Friday"),
    QT_TRANSLATE_NOOP("RecordSchedule", "K3754_Saturday")
};

// The label starts without text; InitText fills it, so start-up and a language change take the
// same path.
QLabel* MakeLabel(QWidget* parent, const QString& name, int minW = 0, int minH = 0)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setMinimumSize(minW, minH);
    return l;
}

} // namespace

RecordSchedule::RecordSchedule(QWidget* parent) : QWidget(parent)
{
    BuildForm();
    InitTimeLines();
    setObjectName(QStringLiteral("RecordSchedule"));
    InitText();
    m_copy = new CWeekCopyTo(this);
    m_copy->SetDefaultButton(3);
}

RecordSchedule::~RecordSchedule()
{
    // Deleting a child takes it off its parent's list, so the QWidget destructor does not delete
    // it a second time.
    delete m_copy;
    m_copy = nullptr;
}

void RecordSchedule::BuildForm()
{
    resize(1247, 903);
    QVBoxLayout* column = MakeFrame(this, m_area);

    auto* tools = new QHBoxLayout;
    m_deleteAll = MakeButton(m_area, QStringLiteral("m_buttonDeleteAll"), Icon::Clear, QString());
    m_lblClearAll = MakeLabel(m_area, QStringLiteral("m_lblid_clearall"));
    m_drawAll = MakeButton(m_area, QStringLiteral("m_buttonDrawAll"), Icon::Draw, QString());
    m_lblDrawAll = MakeLabel(m_area, QStringLiteral("m_lblid_drawall"));
    m_erase = MakeButton(m_area, QStringLiteral("m_buttonErase"), Icon::Erase, QString(), true);
    m_lblErase = MakeLabel(m_area, QStringLiteral("m_lblid_edit_erase"));
    for (QWidget* w : {static_cast<QWidget*>(m_deleteAll), static_cast<QWidget*>(m_lblClearAll),
                       static_cast<QWidget*>(m_drawAll), static_cast<QWidget*>(m_lblDrawAll),
                       static_cast<QWidget*>(m_erase), static_cast<QWidget*>(m_lblErase)})
        tools->addWidget(w);
    tools->addStretch(1);
    // The stretch factors add up to 25: one each for tools, legend and ruler line, two for each of
    // the seven days, and eight for the empty tail. Spare height is shared out roughly in that
    // proportion.
    column->addLayout(tools, 1);

    column->addLayout(MakeLegend(m_area, m_legend, m_legendLabel), 1);

    auto* scale = new QHBoxLayout;
    m_allEdit = MakeButton(m_area, QStringLiteral("m_buttonAllEdit"), Icon::Lock, QString(), true);
    m_labelWeek = MakeLabel(m_area, QStringLiteral("m_labelWeek"), 60, 25);
    QWidget* ruler = MakeRuler(m_area);
    scale->addWidget(m_allEdit);
    scale->addWidget(m_labelWeek);
    scale->addWidget(ruler, 1);
    // The index decides the role, not the number in the object name: 0 draws, 1 clears, 2 is the
    // copy button.
    const char* const rsv[] = {"m_buttonRsv_3", "m_buttonRsv", "m_buttonRsv_2"};
    const Icon rsvIcons[] = {Icon::Draw, Icon::Clear, Icon::Copy};
    for (int i = 0; i < 3; ++i) {
        m_rsv[i] = MakeButton(m_area, QLatin1String(rsv[i]), rsvIcons[i], QString());
        scale->addWidget(m_rsv[i]);
    }
    // The week row's buttons draw and clear the whole week, as the buttons above do; a week has
    // nothing to copy to, so its copy button keeps only its place in the column.
    QSizePolicy kept = m_rsv[2]->sizePolicy();
    // Without the retained size the ruler, which has the line's stretch, would widen into the
    // hidden button's space and no longer line up with the day rows below.
    kept.setRetainSizeWhenHidden(true);
    m_rsv[2]->setSizePolicy(kept);
    m_rsv[2]->hide();
    column->addLayout(scale, 1);

    for (int d = 0; d < Days; ++d) {
        const QString tag = QLatin1String(DayTag(d));
        auto* line = new QHBoxLayout;
        m_dayLock[d] = MakeButton(m_area, QStringLiteral("m_button%1Edit").arg(tag), Icon::Lock, QString(), true);
        m_dayLabel[d] = MakeLabel(m_area, QStringLiteral("m_label%1").arg(tag), 60, 25);
        QVBoxLayout* stack = MakeDayRows(m_area, d);
        // Day 3, Wednesday, gets a name without the m_ prefix the other six carry, so code that
        // looks the layouts up by name must treat it apart.
        stack->setObjectName(d == 3 ? QStringLiteral("verticalLayoutWed") : QStringLiteral("m_verticalLayout%1").arg(tag));
        m_dayDraw[d] = MakeButton(m_area, QStringLiteral("m_button%1DrawAll").arg(tag), Icon::Draw, QString());
        m_dayClear[d] = MakeButton(m_area, QStringLiteral("m_button%1DeleteAll").arg(tag), Icon::Clear, QString());
        m_dayCopy[d] = MakeButton(m_area, QStringLiteral("m_button%1Copy").arg(tag), Icon::Copy, QString());
        line->addWidget(m_dayLock[d]);
        line->addWidget(m_dayLabel[d]);
        line->addLayout(stack, 1);
        line->addWidget(m_dayDraw[d]);
        line->addWidget(m_dayClear[d]);
        line->addWidget(m_dayCopy[d]);
        column->addLayout(line, 2);
    }
    column->addStretch(8);
}

void RecordSchedule::InitTimeLines()
{
    for (int d = 0; d < Days; ++d) {
        for (int t = 0; t < Types; ++t) {
            // The rows were created in BuildForm and are found again by name. The result is used
            // at once without a null check, so the names given there and RowName must agree.
            auto* row = m_area->findChild<CTimeLineWidget*>(RowName(d, t));
            m_rows[d][t] = row;
            if (t == 2)
                row->SetTimeRecord(true);
            InitRow(row, t);
            row->installEventFilter(this);
        }
    }
    m_drawGroup = new QButtonGroup(this);
    m_clearGroup = new QButtonGroup(this);
    m_copyGroup = new QButtonGroup(this);
    m_lockGroup = new QButtonGroup(this);
    // A button group is exclusive by default; with checkable lock buttons, locking one day would
    // then release another.
    for (QButtonGroup* g : {m_drawGroup, m_clearGroup, m_copyGroup, m_lockGroup})
        g->setExclusive(false);
    for (int d = 0; d < Days; ++d) {
        // The button id is the day index, so the idClicked slots receive the day directly.
        m_drawGroup->addButton(m_dayDraw[d], d);
        m_clearGroup->addButton(m_dayClear[d], d);
        m_copyGroup->addButton(m_dayCopy[d], d);
        m_lockGroup->addButton(m_dayLock[d], d);
    }
    connect(m_clearGroup, &QButtonGroup::idClicked, this,
            QOverload<int>::of(&RecordSchedule::OnTimerDeleteAll));
    connect(m_drawGroup, &QButtonGroup::idClicked, this,
            QOverload<int>::of(&RecordSchedule::OnTimerDrawAll));
    // The lambdas drop the checked flag that clicked carries and pick the overload without a day,
    // which works on the whole week.
    connect(m_deleteAll, &QPushButton::clicked, this, [this] { OnTimerDeleteAll(); });
    connect(m_drawAll, &QPushButton::clicked, this, [this] { OnTimerDrawAll(); });
    connect(m_rsv[0], &QPushButton::clicked, this, [this] { OnTimerDrawAll(); });
    connect(m_rsv[1], &QPushButton::clicked, this, [this] { OnTimerDeleteAll(); });
    connect(m_erase, &QPushButton::clicked, this, &RecordSchedule::OnSetErase);
    connect(m_copyGroup, &QButtonGroup::idClicked, this, &RecordSchedule::OnWeekCopy);
    connect(m_lockGroup, &QButtonGroup::idClicked, this, &RecordSchedule::OnTimerLock);
    connect(m_allEdit, &QPushButton::clicked, this, &RecordSchedule::OnTimerLockAll);
    // Types 0 and 1 are only hidden. Their 14 rows still take part in drawing, clearing, copying
    // and reading, next to the 7 visible ones.
    for (int d = 0; d < Days; ++d) {
        m_rows[d][0]->hide();
        m_rows[d][1]->hide();
    }
    for (int t = 0; t < 2; ++t) {
        m_legend[t]->hide();
        m_legendLabel[t]->hide();
    }
}

void RecordSchedule::InitText()
{
    for (int t = 0; t < Types; ++t)
        m_legendLabel[t]->setText(tr(LegendKeys[t]));
    m_lblClearAll->setText(tr("K3756_Clearall"));
    m_lblDrawAll->setText(tr("K3758_DrawAll"));
    m_lblErase->setText(tr("K3757_Draw_Erase"));
    for (int d = 0; d < Days; ++d) {
        m_dayLabel[d]->setText(tr(DayKeys[d]));
        m_dayLock[d]->setToolTip(tr("K3789_LockLine"));
        m_dayDraw[d]->setToolTip(tr("K3758_DrawAll"));
        m_dayClear[d]->setToolTip(tr("K3756_Clearall"));
        m_dayCopy[d]->setToolTip(tr("K3790_CopyTo"));
    }
    m_labelWeek->setText(tr("K3755_Week"));
    // Runs after the day and week texts are set, because another language changes the width the
    // labels need.
    AlignDayLabels(m_dayLabel, m_labelWeek);
    m_allEdit->setToolTip(tr("K3789_LockLine"));
    m_rsv[0]->setToolTip(tr("K3758_DrawAll"));
    m_rsv[1]->setToolTip(tr("K3756_Clearall"));
    m_rsv[2]->setToolTip(tr("K3790_CopyTo"));
}

// Gives null outside the grid: Row(2, 1) is Tuesday's event row, while Row(7, 0) is null.
CTimeLineWidget* RecordSchedule::Row(int day, int type) const
{
    return day >= 0 && day < Days && type >= 0 && type < Types ? m_rows[day][type] : nullptr;
}

void RecordSchedule::HideAllTimeSetting()
{
    HideTimeSettings(m_rows);
}

// Rows and buttons are reset separately, since setChecked does not raise the clicked signals that
// drive the lock slots.
void RecordSchedule::UnlockAll()
{
    for (auto& day : m_rows) {
        for (CTimeLineWidget* row : day)
            row->SetLock(false);
    }
    m_allEdit->setChecked(false);
    for (QPushButton* b : m_dayLock)
        b->setChecked(false);
}

// The result is 0 in every case and tells the caller nothing about the rows.
int RecordSchedule::ClearAll()
{
    ClearRows(m_rows);
    return 0;
}

// Both indexes are unsigned, so a negative number passed in wraps to a huge one and is dropped as
// well. Start and end are not checked here, and the row is not emptied first; CopyWeek does that
// itself before it draws.
void RecordSchedule::DrawPeriod(unsigned day, unsigned type, unsigned start, unsigned end)
{
    if (day > 6 || type > 2)
        return;
    DrawItem(m_rows[day][type], start, end, true);
}

int RecordSchedule::SetRecSchedule(IVMSDataCHNRec* record)
{
    return DrawRecord(m_rows, record, true);
}

int RecordSchedule::GetRecSchedule(IVMSDataCHNRec* record)
{
    return ForEachSchedule(record, [this](int t, IVMSDataSCH* sch) {
        // Cleared once per type, ahead of the day loop: all seven rows write into this one
        // schedule, so clearing inside the loop would lose the days already read.
        sch->Clear();
        for (int d = 0; d < Days; ++d)
            m_rows[d][t]->GetSchTimeList(unsigned(d), *sch);
    });
}

// Bit d of the mask selects day d. With source 1 and mask 5 (bits 0 and 2), Monday's periods
// replace those of Sunday and Tuesday, for all three types; a mask of 0 changes nothing.
void RecordSchedule::CopyWeek(unsigned source, unsigned mask)
{
    if (source > 6)
        return;
    auto temp = KelRefPtr<IVMSDataSCH>::Adopt(IVMSDataSCH::CreateObject());
    for (int t = 0; t < Types; ++t) {
        // The one scratch schedule serves each type in turn and is emptied so that no periods
        // carry over from the type before.
        temp->Clear();
        // Read before any row is cleared, so a mask with the source day leaves it as it was.
        m_rows[source][t]->GetSchTimeList(source, *temp);
        unsigned bit = 1;
        for (int d = 0; d < Days; ++d, bit <<= 1) {
            if (!(mask & bit))
                continue;
            m_rows[d][t]->DrawAll(false);
            for (const tag_ITEMSCH& item : temp->GetSchedule(int(source)))
                DrawPeriod(unsigned(d), unsigned(t), unsigned(item.start), unsigned(item.end));
        }
    }
}

// Open time settings are closed before the range check, so even a day outside 0 to 6 has that
// effect; the other slots that take a day do the same.
void RecordSchedule::OnTimerDeleteAll(int day)
{
    HideAllTimeSetting();
    if (day < 0 || day >= Days)
        return;
    for (CTimeLineWidget* row : m_rows[day])
        row->DrawAll(false);
}

void RecordSchedule::OnTimerDrawAll(int day)
{
    HideAllTimeSetting();
    if (day < 0 || day >= Days)
        return;
    for (CTimeLineWidget* row : m_rows[day])
        row->DrawAll(true);
}

void RecordSchedule::OnTimerDeleteAll()
{
    ClearAll();
}

// Fills all 21 rows, the hidden manual and event ones included.
void RecordSchedule::OnTimerDrawAll()
{
    HideAllTimeSetting();
    for (auto& day : m_rows) {
        for (CTimeLineWidget* row : day)
            row->DrawAll(true);
    }
}

void RecordSchedule::OnTimerSetting()
{
    HideAllTimeSetting();
}

void RecordSchedule::OnSetErase()
{
    HideAllTimeSetting();
    for (auto& day : m_rows) {
        // The clicked signal comes after the button has toggled, so isChecked already gives the
        // new mode. The lock slots rely on the same order.
        for (CTimeLineWidget* row : day)
            row->SetErase(m_erase->isChecked());
    }
}

void RecordSchedule::OnWeekCopy(int day)
{
    HideAllTimeSetting();
    if (day < 0 || day >= Days)
        return;
    m_copy->initUI();
    m_copy->SetWeekSelection(unsigned(day));
    m_copy->ShowUI();
    // Only a result of 1 copies; after any other the rows stay as they were.
    if (m_copy->exec(2) == 1)
        CopyWeek(unsigned(day), m_copy->GetWeekCopyto());
}

void RecordSchedule::OnTimerLock(int day)
{
    HideAllTimeSetting();
    if (day < 0 || day >= Days)
        return;
    for (CTimeLineWidget* row : m_rows[day])
        row->SetLock(m_dayLock[day]->isChecked());
}

void RecordSchedule::OnTimerLockAll()
{
    HideAllTimeSetting();
    for (QPushButton* b : m_dayLock)
        b->setChecked(m_allEdit->isChecked());
    // The setChecked calls above do not raise idClicked, so OnTimerLock does not run and the rows
    // have to be locked here.
    for (int t = 0; t < Types; ++t) {
        for (int d = 0; d < Days; ++d)
            m_rows[d][t]->SetLock(m_dayLock[d]->isChecked());
    }
}

// The filter sits on every row but reacts only to presses on the schedule rows. It returns false,
// so the row still gets the press and can start its own editing.
bool RecordSchedule::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        for (int d = 0; d < Days; ++d) {
            if (watched != m_rows[d][2])
                continue;
            // Keeps settings open on one row at a time: after a press on Monday, a press on
            // Wednesday closes Monday's, while a second press on Monday leaves them alone.
            if (m_active && m_active != m_rows[d][2])
                m_active->HideTimeSettingWidget();
            m_active = m_rows[d][2];
            return false;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void RecordSchedule::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        InitText();
    QWidget::changeEvent(event);
}
