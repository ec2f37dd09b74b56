#include "record/ScheduleCommon.h"

#include <SightCore/VMSDataREC.h>
#include <SightInfra/CTimeLineScale.h>
#include <SightInfra/CTimeLineWidget.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace RecordScheduleParts {

const char* DayTag(int day)
{
    static const char* const tags[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    return day >= 0 && day < Days ? tags[day] : "";
}

QColor PeriodColor(int type)
{
    switch (type) {
    case 0:
        return QColor(142, 212, 99, 255);
    case 1:
        return QColor(197, 113, 45, 255);
    default:
        return QColor(79, 107, 204, 255);
    }
}

QColor DisabledColor(int type)
{
    switch (type) {
    case 0:
        return QColor(225, 243, 214, 255);
    case 1:
        return QColor(239, 210, 186, 255);
    default:
        return QColor(189, 200, 236, 204);
    }
}

QIcon MakeIcon(Icon icon)
{
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(90, 98, 112);
    p.setPen(QPen(ink, 1.5));
    switch (icon) {
    case Icon::Draw:
        p.fillRect(QRectF(3, 7, 14, 6), PeriodColor(2));
        p.drawRect(QRectF(3, 7, 14, 6));
        break;
    case Icon::Clear:
        p.drawRect(QRectF(3, 7, 14, 6));
        p.drawLine(QPointF(6, 4), QPointF(14, 16));
        break;
    case Icon::Copy:
        p.drawRect(QRectF(3, 3, 10, 10));
        p.fillRect(QRectF(7, 7, 10, 10), Qt::white);
        p.drawRect(QRectF(7, 7, 10, 10));
        break;
    case Icon::Lock: {
        p.drawRect(QRectF(4, 9, 12, 8));
        QPainterPath arc;
        arc.moveTo(7, 9);
        arc.arcTo(QRectF(7, 3, 6, 10), 180, -180);
        p.drawPath(arc);
        break;
    }
    case Icon::Erase:
        p.drawRect(QRectF(3, 7, 14, 6));
        p.fillRect(QRectF(9, 7, 8, 6), QColor(240, 140, 140));
        break;
    case Icon::Edit:
        p.drawLine(QPointF(4, 16), QPointF(15, 5));
        p.drawLine(QPointF(4, 16), QPointF(8, 16));
        break;
    case Icon::Legend0:
    case Icon::Legend1:
    case Icon::Legend2:
        p.fillRect(QRectF(0, 6, 20, 8), PeriodColor(int(icon) - int(Icon::Legend0)));
        break;
    }
    return QIcon(pm);
}

QPushButton* MakeButton(QWidget* parent, const QString& name, Icon icon, const QString& tip, bool checkable)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setIcon(MakeIcon(icon));
    b->setMinimumSize(26, 26);
    b->setMaximumSize(26, 26);
    b->setCheckable(checkable);
    b->setFocusPolicy(Qt::NoFocus);
    if (!tip.isEmpty())
        b->setToolTip(tip);
    return b;
}

bool DrawItem(CTimeLineWidget* row, unsigned start, unsigned end, bool planRule)
{
    if (!row || end < start)
        return false;
    const int first = int(qMin(start / 60, 1439u));
    int last = int(qMin(end / 60, 1440u)) - (planRule ? 1 : 0);
    if (last < first)
        last = first;
    row->SetTimeColorList(unsigned(first), unsigned(qMin(last, 1439)), true);
    row->Draw();
    return true;
}

QString RowName(int day, int type)
{
    QString name = QStringLiteral("m_TimeLineDraw") + QLatin1String(DayTag(day));
    if (type > 0)
        name += QStringLiteral("_%1").arg(type);
    return name;
}

QHBoxLayout* MakeLegend(QWidget* parent, QPushButton* buttons[Types], QLabel* labels[Types])
{
    static const char* const LegendButtons[] = {"m_buttonManual", "m_buttonAlarm", "m_buttonSchedule"};
    static const char* const LegendLabels[] = {"m_lblid_recordm", "m_lblid_recorda", "m_lblid_records"};
    auto* legend = new QHBoxLayout;
    for (int t = 0; t < Types; ++t) {
        buttons[t] = new QPushButton(parent);
        buttons[t]->setObjectName(QLatin1String(LegendButtons[t]));
        buttons[t]->setMinimumSize(50, 10);
        buttons[t]->setFlat(true);
        buttons[t]->setFocusPolicy(Qt::NoFocus);
        buttons[t]->setIcon(MakeIcon(Icon(int(Icon::Legend0) + t)));
        labels[t] = new QLabel(parent);
        labels[t]->setObjectName(QLatin1String(LegendLabels[t]));
        legend->addWidget(buttons[t]);
        legend->addWidget(labels[t]);
    }
    legend->addStretch(1);
    return legend;
}

QVBoxLayout* MakeFrame(QWidget* editor, QWidget*& area)
{
    auto* outer = new QVBoxLayout(editor);
    outer->setContentsMargins(3, 3, 3, 3);
    area = new QWidget(editor);
    area->setObjectName(QStringLiteral("m_widget_schdule"));
    outer->addWidget(area);
    auto* column = new QVBoxLayout(area);
    column->setSpacing(8);
    column->setContentsMargins(3, 3, 3, 3);
    return column;
}

QWidget* MakeRuler(QWidget* area)
{
    auto* ruler = new CTimeLineScale(area);
    ruler->setObjectName(QStringLiteral("m_TimeLineDrawSun_3"));
    ruler->setMinimumSize(500, 25);
    return ruler;
}

QVBoxLayout* MakeDayRows(QWidget* area, int day)
{
    auto* stack = new QVBoxLayout;
    stack->setSpacing(0);
    for (int t = 0; t < Types; ++t) {
        auto* row = new CTimeLineWidget(area, QColor(QStringLiteral("#8ed463")));
        row->setObjectName(RowName(day, t));
        stack->addWidget(row);
    }
    return stack;
}

void InitRow(CTimeLineWidget* row, int type)
{
    row->SetColor(PeriodColor(type));
    row->SetDisableColor(DisabledColor(type));
    row->InitUI();
    row->setFixedHeight(20);
    row->setMinimumWidth(500);
}

void AlignDayLabels(QLabel* const days[Days], QLabel* week)
{
    int w = 60;
    for (int d = 0; d < Days; ++d)
        w = qMax(w, days[d]->fontMetrics().horizontalAdvance(days[d]->text()) + 8);
    w = qMax(w, week->fontMetrics().horizontalAdvance(week->text()) + 8);
    for (int d = 0; d < Days; ++d)
        days[d]->setFixedWidth(w);
    week->setFixedWidth(w);
}

void HideTimeSettings(Rows& rows)
{
    for (auto& day : rows) {
        for (CTimeLineWidget* row : day)
            row->HideTimeSettingWidget();
    }
}

void ClearRows(Rows& rows)
{
    HideTimeSettings(rows);
    for (auto& day : rows) {
        for (CTimeLineWidget* row : day)
            row->DrawAll(false);
    }
}

int DrawRecord(Rows& rows, IVMSDataCHNRec* record, bool planRule)
{
    return ForEachSchedule(record, [&rows, planRule](int t, IVMSDataSCH* sch) {
        for (int d = 0; d < Days; ++d) {
            for (const tag_ITEMSCH& item : sch->GetSchedule(d)) {
                if (item.start >= 0 && item.end >= 0)
                    DrawItem(rows[d][t], unsigned(item.start), unsigned(item.end), planRule);
            }
        }
    });
}

} // namespace RecordScheduleParts
