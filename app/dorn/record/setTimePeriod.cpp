/*
 * Builds and runs a dialog that edits six time periods for one day of a schedule and can copy them
 * to other days. SetDay and SetSchedule have to come before LoadPeriods, which does nothing
 * without both. From then on the widgets hold the edits, and the schedule changes only when the
 * save button passes the order check and writes the rows to each ticked day. An event filter on
 * the time edits remembers the last focused one, which is where the two time buttons put their
 * value.
 */
#include "record/setTimePeriod.h"

#include <KelConfig/CKelRecordCfg.h>
#include <SightInfra/MessageBox.h>

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// Index 0 is Sunday, and the same index serves as m_day, as the position in m_dayBoxes and as the
// day number passed to the schedule, so the order must not change. The macro only marks the keys
// for translation; tr() looks them up at run time, under the class name as context.
const char* const DayKeys[] = {
    QT_TRANSLATE_NOOP("setTimePeriod", "K3748_Sunday"),
    QT_TRANSLATE_NOOP("setTimePeriod", "K3749_Monday"),
    QT_TRANSLATE_NOOP("setTimePeriod", "K3750_Tuesday"),
    QT_TRANSLATE_NOOP("setTimePeriod", "K3751_Wednesday"),
    QT_TRANSLATE_NOOP("setTimePeriod", "K3752_Thursday"),
    QT_TRANSLATE_NOOP("setTimePeriod", "K3753_Friday"),
    QT_TRANSLATE_NOOP("setTimePeriod", "K3754_Saturday")
};
const char* const DayNames[] = {"checkBox_sunday",   "checkBox_monday", "checkBox_tuesday", "checkBox_wednesday",
                                "checkBox_thursday", "checkBox_friday", "checkBox_sathurday"};
// One name per row, read with j - 1, so this list must have at least Rows entries.
const char* const SeparatorNames[] = {"label_2", "label_4", "label_6", "label_10", "label_9", "label_7"};
// StoreRow uses the box that KindBox returns for each of these without a null check, so a kind
// added here needs its case there too.
const int Kinds[] = {KelDefenseCommon, KelDefenseMotion, KelDefenseAlarm};

// Clamps each part on its own, because QTime turns invalid when one part is out of range: 25:70:10
// becomes 23:59:10.
QTime TimeOf(const CKelTime& t)
{
    return QTime(qBound(0, t.GetHour(), 23), qBound(0, t.GetMinute(), 59), qBound(0, t.GetSecond(), 59));
}

// Writes through the reference, so passing a period's own begin or end time changes that period in
// place.
void SetTime(CKelTime& t, const QTime& v)
{
    t.SetHour(v.hour());
    t.SetMinute(v.minute());
    t.SetSecond(v.second());
}

} // namespace

// BuildForm has to run first, since InitDialog sets texts on, filters and connects the widgets it
// creates.
setTimePeriod::setTimePeriod(QWidget* parent) : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
{
    BuildForm();
    resize(720, 480);
    InitDialog();
}

// Lays everything out on one grid: row 0 holds the tool buttons and kind headings, rows 1 to 6 the
// periods, row 7 the day group and row 8 the save and cancel buttons. Captions stay empty here
// because InitTexts sets them, also after a language change.
void setTimePeriod::BuildForm()
{
    QWidget* form = new QWidget(GetMainWidget());
    form->setObjectName(QStringLiteral("setTimePeriod"));
    auto* outer = new QVBoxLayout(GetMainWidget());
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(form);
    auto* grid = new QGridLayout(form);
    grid->setContentsMargins(12, 10, 12, 10);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(8);

    m_default = new QPushButton(form);
    m_default->setObjectName(QStringLiteral("btn_defaultTime"));
    m_default->setMinimumSize(100, 25);
    // Without a focus policy the button leaves the focus in the time edit that it is about to
    // fill; the same goes for the current time button.
    m_default->setFocusPolicy(Qt::NoFocus);
    m_current = new QPushButton(form);
    m_current->setObjectName(QStringLiteral("btn_curTime"));
    m_current->setMinimumSize(100, 25);
    m_current->setFocusPolicy(Qt::NoFocus);
    // Narrow tool buttons, so that six rows of times and three kinds fit the dialog's width.
    m_default->setProperty("uitype", QStringLiteral("LiteButton"));
    m_current->setProperty("uitype", QStringLiteral("LiteButton"));
    m_labelNormal = new QLabel(form);
    m_labelNormal->setObjectName(QStringLiteral("label_normal"));
    m_labelDetect = new QLabel(form);
    m_labelDetect->setObjectName(QStringLiteral("label_detection"));
    m_labelAlarm = new QLabel(form);
    m_labelAlarm->setObjectName(QStringLiteral("label_alarm"));
    grid->addWidget(m_default, 0, 1);
    grid->addWidget(m_current, 0, 3);
    grid->addWidget(m_labelNormal, 0, 4, Qt::AlignCenter);
    grid->addWidget(m_labelDetect, 0, 5, Qt::AlignCenter);
    grid->addWidget(m_labelAlarm, 0, 6, Qt::AlignCenter);

    // Counts from 1 because grid row 0 is the heading and the object names are numbered from 1.
    // The lists count from 0, so timeEdit_begin1 is m_begin[0].
    for (int j = 1; j <= Rows; ++j) {
        auto* label = new QLabel(form);
        label->setObjectName(QStringLiteral("label_period%1").arg(j));
        label->setMinimumWidth(125);
        auto* begin = new QTimeEdit(form);
        begin->setObjectName(QStringLiteral("timeEdit_begin%1").arg(j));
        auto* sep = new QLabel(QStringLiteral("~"), form);
        sep->setObjectName(QLatin1String(SeparatorNames[j - 1]));
        sep->setMaximumWidth(30);
        sep->setAlignment(Qt::AlignCenter);
        auto* end = new QTimeEdit(form);
        end->setObjectName(QStringLiteral("timeEdit_end%1").arg(j));
        auto* common = new QCheckBox(form);
        common->setObjectName(QStringLiteral("checkBox_timer%1").arg(j));
        auto* motion = new QCheckBox(form);
        motion->setObjectName(QStringLiteral("checkBox_detect%1").arg(j));
        auto* alarm = new QCheckBox(form);
        alarm->setObjectName(QStringLiteral("checkBox_alarm%1").arg(j));
        grid->addWidget(label, j, 0);
        grid->addWidget(begin, j, 1);
        grid->addWidget(sep, j, 2);
        grid->addWidget(end, j, 3);
        grid->addWidget(common, j, 4, Qt::AlignCenter);
        grid->addWidget(motion, j, 5, Qt::AlignCenter);
        grid->addWidget(alarm, j, 6, Qt::AlignCenter);
        // One append per list and row keeps the lists parallel: the same index means the same
        // period in all of them.
        m_rowLabels.append(label);
        m_begin.append(begin);
        m_end.append(end);
        m_common.append(common);
        m_motion.append(motion);
        m_alarm.append(alarm);
    }

    m_group = new QGroupBox(form);
    m_group->setObjectName(QStringLiteral("groupBox"));
    auto* days = new QGridLayout(m_group);
    m_all = new QCheckBox(m_group);
    m_all->setObjectName(QStringLiteral("checkBox_all"));
    days->addWidget(m_all, 0, 0);
    // Four days to a line below the "all" box: day 5 lands in row 1 + 5 / 4 = 2, column 5 % 4 = 1.
    for (int d = 0; d < 7; ++d) {
        auto* box = new QCheckBox(m_group);
        box->setObjectName(QLatin1String(DayNames[d]));
        days->addWidget(box, 1 + d / 4, d % 4);
        m_dayBoxes.append(box);
    }
    grid->addWidget(m_group, Rows + 1, 0, 1, 7);

    m_ok = new QPushButton(form);
    m_ok->setObjectName(QStringLiteral("btn_ok"));
    m_ok->setProperty("uitype", QStringLiteral("LiteButton"));
    m_cancel = new QPushButton(form);
    m_cancel->setObjectName(QStringLiteral("btn_cancel"));
    m_cancel->setProperty("uitype", QStringLiteral("NagaitveButton"));
    grid->addWidget(m_ok, Rows + 2, 5);
    grid->addWidget(m_cancel, Rows + 2, 6);
}

void setTimePeriod::InitDialog()
{
    InitTexts();
    // The filter goes on begin and end edits alike, before the first focus is set below, so that
    // this first focus is already recorded as the target of the time buttons.
    for (QTimeEdit* e : m_begin + m_end) {
        e->installEventFilter(this);
        e->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    }
    m_begin.first()->setFocus();
    connect(m_default, &QPushButton::clicked, this, &setTimePeriod::on_btn_defaultTime_clicked);
    connect(m_current, &QPushButton::clicked, this, &setTimePeriod::on_btn_curTime_clicked);
    connect(m_ok, &QPushButton::clicked, this, &setTimePeriod::on_btn_ok_clicked);
    connect(m_cancel, &QPushButton::clicked, this, &setTimePeriod::on_btn_cancel_clicked);
    // Uses clicked, which setChecked does not emit, so SetDay can clear this box without running
    // the handler.
    connect(m_all, &QCheckBox::clicked, this, &setTimePeriod::on_checkBox_all_clicked);
}

void setTimePeriod::InitTexts()
{
    m_default->setText(tr("K3763_DefaulTime"));
    m_current->setText(tr("K3764_CurTime"));
    m_labelNormal->setText(tr("K3759_Common"));
    m_labelDetect->setText(tr("K3761_MD"));
    m_labelAlarm->setText(tr("K3760_Alarm"));
    for (int j = 0; j < Rows; ++j) {
        m_rowLabels[j]->setText(QStringLiteral("%1%2").arg(tr("K3762_Time")).arg(j + 1));
        m_common[j]->setText(QString());
        m_motion[j]->setText(QString());
        m_alarm[j]->setText(QString());
    }
    m_group->setTitle(tr("K0640_CopyTo"));
    m_all->setText(tr("K3758_DrawAll"));
    for (int d = 0; d < 7; ++d)
        m_dayBoxes[d]->setText(tr(DayKeys[d]));
    m_ok->setText(tr("K0009_Save"));
    m_cancel->setText(tr("K0010_Cancel"));
}

// A row outside the lists gives null as well, because value() returns a default for a bad index.
QCheckBox* setTimePeriod::KindBox(int row, int kind) const
{
    switch (kind) {
    case KelDefenseCommon:
        return m_common.value(row);
    case KelDefenseMotion:
        return m_motion.value(row);
    case KelDefenseAlarm:
        return m_alarm.value(row);
    default:
        return nullptr;
    }
}

// A negative number passed in turns into a large unsigned one and is ignored like any other above
// 6. All boxes are cleared and enabled first, so that ticks and the locked box of a previously set
// day do not remain.
void setTimePeriod::SetDay(unsigned day)
{
    if (day > 6)
        return;
    m_day = int(day);
    m_all->setChecked(false);
    for (QCheckBox* box : m_dayBoxes) {
        box->setChecked(false);
        box->setEnabled(true);
    }
    // A disabled box still reports its tick, so saving includes the edited day itself.
    m_dayBoxes[m_day]->setChecked(true);
    m_dayBoxes[m_day]->setEnabled(false);
    SetTitle(tr(DayKeys[m_day]));
}

// Fills as many rows as the day has periods, at most six: with two periods only the first two rows
// are set, with eight the last two are not shown.
void setTimePeriod::LoadPeriods()
{
    if (!m_schedule || m_day < 0)
        return;
    const int count = qMin(m_schedule->GetPeriodCount(m_day), Rows);
    for (int j = 0; j < count; ++j) {
        const CKelTimePeriod* p = m_schedule->GetPeriod(m_day, j);
        m_begin[j]->setTime(TimeOf(p->GetBeginTime()));
        m_end[j]->setTime(TimeOf(p->GetEndtime()));
        m_common[j]->setChecked(p->IsEnabled(KelDefenseCommon));
        m_motion[j]->setChecked(p->IsEnabled(KelDefenseMotion));
        m_alarm[j]->setChecked(p->IsEnabled(KelDefenseAlarm));
    }
}

// A begin edit gets the start of the day and an end edit its last second. Nothing happens while no
// time edit has had the focus.
void setTimePeriod::on_btn_defaultTime_clicked()
{
    if (m_lastEdit)
        m_lastEdit->setTime(m_lastIsBegin ? QTime(0, 0, 0) : QTime(23, 59, 59));
}

void setTimePeriod::on_btn_curTime_clicked()
{
    if (m_lastEdit)
        m_lastEdit->setTime(QTime::currentTime());
}

// Checks all six rows, including those with no kind ticked. Equal times pass, but a period cannot
// run over midnight: 22:00:00 to 06:00:00 is refused.
bool setTimePeriod::IsOrderValid() const
{
    for (int j = 0; j < Rows; ++j) {
        if (m_begin[j]->time() > m_end[j]->time())
            return false;
    }
    return true;
}

// Needs a schedule, which on_btn_ok_clicked checks before calling. The row's widgets are the
// source for any day, which is how one set of rows is copied to several days.
void setTimePeriod::StoreRow(int day, int row)
{
    CKelTimePeriod* p = m_schedule->GetPeriod(day, row);
    if (!p)
        return;
    for (int kind : Kinds)
        p->SetEnable(kind, KindBox(row, kind)->isChecked());
    SetTime(p->GetBeginTime(), m_begin[row]->time());
    SetTime(p->GetEndtime(), m_end[row]->time());
}

// The order check comes before any write, so a refused save leaves the schedule as it was and the
// dialog open for correction.
void setTimePeriod::on_btn_ok_clicked()
{
    if (!IsOrderValid()) {
        INFRA::MessageBox::Warning(this, tr("K4705_Message"), tr("K4754_ErrMsgAboutTime"));
        return;
    }
    if (!m_schedule || m_day < 0 || m_day > 6)
        return;
    for (int d = 0; d < 7; ++d) {
        if (!m_dayBoxes[d]->isChecked())
            continue;
        // StoreRow only edits periods that exist, so a shorter day is filled up first: one with
        // two periods gets four more. Periods beyond the sixth are left alone.
        while (m_schedule->GetPeriodCount(d) < Rows)
            m_schedule->AddPeriod(d, CKelTimePeriod());
        for (int j = 0; j < Rows; ++j)
            StoreRow(d, j);
    }
    done(1);
}

void setTimePeriod::on_btn_cancel_clicked()
{
    done(0);
}

// Passes over the edited day, whose box must stay ticked even when "all" is unticked.
void setTimePeriod::on_checkBox_all_clicked(bool checked)
{
    for (int d = 0; d < 7; ++d) {
        if (d != m_day)
            m_dayBoxes[d]->setChecked(checked);
    }
}

// Only FocusIn is recorded, so the last edit stays known after the focus has moved elsewhere. The
// event goes on to the base class, and the edit still handles it as usual.
bool setTimePeriod::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        auto* edit = qobject_cast<QTimeEdit*>(watched);
        if (edit && (m_begin.contains(edit) || m_end.contains(edit))) {
            m_lastEdit = edit;
            m_lastIsBegin = m_begin.contains(edit);
        }
    }
    return INFRA::FrameLessDialog::eventFilter(watched, event);
}

void setTimePeriod::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        InitTexts();
    INFRA::FrameLessDialog::changeEvent(event);
}
