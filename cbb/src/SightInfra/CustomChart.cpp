#include "SightInfra/CustomChart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFontMetrics>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace QtCharts;

namespace INFRA {

namespace {

const QColor SeriesColours[] = {QColor(0x2f, 0x80, 0xed), QColor(0xf2, 0x99, 0x4a), QColor(0x27, 0xae, 0x60),
                                QColor(0xeb, 0x57, 0x57), QColor(0x9b, 0x51, 0xe0), QColor(0x56, 0xcc, 0xf2),
                                QColor(0xf2, 0xc9, 0x4c), QColor(0x82, 0x82, 0x82)};

// A y-axis end above the highest value that falls on a round step.
double NiceTop(double top)
{
    if (top <= 0)
        return 10;
    const double step = std::pow(10.0, std::floor(std::log10(top)));
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        if (m * step >= top * 1.1)
            return m * step;
    }
    return 10 * step;
}

} // namespace

CustomChart::CustomChart(QWidget* parent) : QWidget(parent), m_chart(new QChart)
{
    m_chart->setAnimationOptions(QChart::NoAnimation);
    m_chart->legend()->setVisible(true);
    m_chart->legend()->setAlignment(Qt::AlignTop);
    m_chart->setMargins(QMargins(4, 4, 4, 4));
    m_view = new QChartView(m_chart, this);
    m_view->setObjectName(QStringLiteral("chartView"));
    m_view->setRenderHint(QPainter::Antialiasing);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    Rebuild();
}

CustomChart::~CustomChart() = default;

void CustomChart::SetTicks(const QVector<double>& positions, const QStringList& labels, bool dense)
{
    m_positions = positions;
    m_labels = labels;
    while (m_labels.size() < m_positions.size())
        m_labels.append(QString());
    m_labels = m_labels.mid(0, m_positions.size());
    m_dense = dense;
    Rebuild();
}

void CustomChart::SetXLabel(const QString& text)
{
    m_xLabel = text;
    Rebuild();
}

void CustomChart::SetYLabel(const QString& text)
{
    m_yLabel = text;
    Rebuild();
}

void CustomChart::SetTickLabelRotation(int degrees)
{
    m_rotation = degrees;
    FitLabels();
}

void CustomChart::SetGroupItems(const QList<GroupItem>& items)
{
    m_items = items;
    Rebuild();
}

void CustomChart::SetGroupMask(int mask)
{
    m_mask = mask;
    Rebuild();
}

void CustomChart::SetGroupColour(int group, const QColor& colour)
{
    m_groupColours.insert(group, colour);
    Rebuild();
}

QColor CustomChart::GroupColour(int group, int nth) const
{
    const QColor base = m_groupColours.value(group);
    if (!base.isValid() || nth == 0)
        return base;
    // The colour, then lighter and darker shades of it by turns.
    static const int shades[] = {100, 145, 160, 190, 125, 220, 115, 250};
    // (The first is the colour itself, given back as it was set.)
    const int shade = shades[nth % int(sizeof shades / sizeof shades[0])];
    return nth % 2 ? base.lighter(shade) : base.darker(shade);
}

void CustomChart::SetEmptyChart(bool empty)
{
    m_empty = empty;
    if (empty)
        m_items.clear();
    Rebuild();
}

QStringList CustomChart::DrawnSeries() const
{
    QStringList out;
    for (QAbstractSeries* s : m_chart->series()) {
        if (auto* bars = qobject_cast<QBarSeries*>(s))
            for (QBarSet* set : bars->barSets())
                out << set->label();
    }
    return out;
}

void CustomChart::Rebuild()
{
    m_chart->removeAllSeries();
    for (QAbstractAxis* axis : m_chart->axes())
        m_chart->removeAxis(axis);

    auto* series = new QBarSeries;
    series->setBarWidth(m_dense ? 0.85 : 0.7);
    double top = 0;
    int colour = 0;
    QMap<int, int> inGroup; // series of each group so far
    if (!m_empty) {
        for (const GroupItem& item : m_items) {
            QColor c = GroupColour(item.group, inGroup[item.group]++);
            if (!c.isValid())
                c = SeriesColours[colour++ % int(sizeof SeriesColours / sizeof SeriesColours[0])];
            if (!(item.group & m_mask))
                continue;
            auto* set = new QBarSet(item.name);
            set->setColor(c);
            set->setBorderColor(c);
            for (int i = 0; i < m_positions.size(); ++i) {
                const double v = i < item.values.size() ? item.values[i] : 0.0;
                *set << v;
                top = std::max(top, v);
            }
            series->append(set);
        }
    }
    m_chart->addSeries(series);

    auto* x = new QBarCategoryAxis;
    x->append(m_labels.isEmpty() ? QStringList{QString()} : m_labels);
    x->setTitleText(m_xLabel);
    x->setGridLineVisible(false);
    auto* y = new QValueAxis;
    y->setRange(0, NiceTop(top));
    y->setLabelFormat(QStringLiteral("%d"));
    y->setTickCount(6);
    y->setTitleText(m_yLabel);
    m_chart->addAxis(x, Qt::AlignBottom);
    m_chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
    m_chart->legend()->setVisible(!series->barSets().isEmpty());
    FitLabels();
}

int CustomChart::DrawnTickLabelRotation() const
{
    const QList<QAbstractAxis*> axes = m_chart->axes(Qt::Horizontal);
    return axes.isEmpty() ? m_rotation : int(axes.first()->labelsAngle());
}

void CustomChart::FitLabels()
{
    const QList<QAbstractAxis*> axes = m_chart->axes(Qt::Horizontal);
    if (axes.isEmpty())
        return;
    QAbstractAxis* x = axes.first();
    int angle = m_rotation;
    if (!m_labels.isEmpty()) {
        // Upright labels that need more room than a tick has are turned so that none is cut.
        const QFontMetrics fm(x->labelsFont());
        int widest = 0;
        for (const QString& l : m_labels)
            widest = std::max(widest, fm.horizontalAdvance(l));
        const double room = (m_chart->plotArea().width() > 0 ? m_chart->plotArea().width() : width() * 0.85) / m_labels.size();
        // Turned labels need the room of their height only.
        if (angle == 0 && widest + 6 > room)
            angle = -90;
    }
    x->setLabelsAngle(angle);
}

void CustomChart::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FitLabels();
}

} // namespace INFRA
