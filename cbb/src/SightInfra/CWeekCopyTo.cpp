/*
 * Lets the user tick weekdays and hands the choice back as a bit mask. For each use, initUI clears
 * the boxes, SetWeekSelection then fixes the source day, and GetWeekCopyto is read once the dialog
 * has closed with 1. m_source keeps the all box from changing the source day.
 */
#include <SightInfra/CWeekCopyTo.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QVBoxLayout>

namespace {

// The position in this table is the day number used for the boxes and the mask, so Sunday must
// stay first. The entries are only marked for translation here; ShowUI translates them.
const char* const DayKeys[] = {
    QT_TRANSLATE_NOOP("CWeekCopyTo", "K3748_Sunday"),
    QT_TRANSLATE_NOOP("CWeekCopyTo", "K3749_Monday"),
    QT_TRANSLATE_NOOP("CWeekCopyTo", "K3750_Tuesday"),
    QT_TRANSLATE_NOOP("CWeekCopyTo", "K3751_Wednesday"),
    QT_TRANSLATE_NOOP("CWeekCopyTo", "K3752_Thursday"),
    QT_TRANSLATE_NOOP("CWeekCopyTo", "K3753_Friday"),
    QT_TRANSLATE_NOOP("CWeekCopyTo", "K3754_Saturday")
};

} // namespace

CWeekCopyTo::CWeekCopyTo(QWidget* parent) : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("CWeekCopyTo"));
    auto* layout = new QVBoxLayout(GetMainWidget());
    layout->setContentsMargins(20, 12, 20, 12);
    m_all = new QCheckBox(GetMainWidget());
    m_all->setObjectName(QStringLiteral("checkBox_all"));
    layout->addWidget(m_all);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    for (int d = 0; d < 7; ++d) {
        auto* box = new QCheckBox(GetMainWidget());
        box->setObjectName(QStringLiteral("checkBox_day%1").arg(d));
        grid->addWidget(box, d / 4, d % 4);
        // clicked comes from the user alone, not from setChecked, so OnDay and OnAll do not set
        // each other off.
        connect(box, &QCheckBox::clicked, this, &CWeekCopyTo::OnDay);
        m_days.append(box);
    }
    layout->addLayout(grid);
    connect(m_all, &QCheckBox::clicked, this, &CWeekCopyTo::OnAll);
    ShowUI();
}

void CWeekCopyTo::initUI()
{
    m_source = -1;
    m_all->setChecked(false);
    for (QCheckBox* box : m_days) {
        box->setEnabled(true);
        box->setChecked(false);
    }
}

// Days above 6 are ignored. An earlier source stays ticked and disabled until initUI frees it.
void CWeekCopyTo::SetWeekSelection(unsigned day)
{
    if (day > 6)
        return;
    m_source = int(day);
    m_days[m_source]->setChecked(true);
    m_days[m_source]->setEnabled(false);
}

void CWeekCopyTo::ShowUI()
{
    SetTitle(tr("K3790_CopyTo"));
    m_all->setText(tr("K3758_DrawAll"));
    for (int d = 0; d < 7; ++d)
        m_days[d]->setText(tr(DayKeys[d]));
    adjustSize();
}

// Bit d stands for day d: Sunday and Tuesday give 1 + 4 = 5. The ticked source day is included.
unsigned CWeekCopyTo::GetWeekCopyto() const
{
    unsigned mask = 0;
    for (int d = 0; d < 7; ++d) {
        if (m_days[d]->isChecked())
            mask |= 1u << d;
    }
    return mask;
}

void CWeekCopyTo::OnConfirm()
{
    done(1);
}

void CWeekCopyTo::OnAll(bool checked)
{
    for (int d = 0; d < 7; ++d) {
        if (d != m_source)
            m_days[d]->setChecked(checked);
    }
}

// The source day's box counts as ticked, so ticking the other six also ticks the all box.
void CWeekCopyTo::OnDay()
{
    bool all = true;
    for (QCheckBox* box : m_days)
        all = all && box->isChecked();
    m_all->setChecked(all);
}
