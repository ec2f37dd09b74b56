#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QColor>
#include <QMap>
#include <QWidget>

namespace QtCharts {
class QChart;
class QChartView;
} // namespace QtCharts

class QLabel;

namespace INFRA {

// One series of a CustomChart: its group bit (the chart's group mask selects the series shown),
// its name (legend) and one value per tick.
struct GroupItem
{
    GroupItem() = default;
    GroupItem(int g, const QString& n, const QList<double>& v) : group(g), name(n), values(v) {}
    int group = 0;
    QString name;
    QList<double> values;
};

// Bar chart of series over named ticks: at every tick a group of bars, one per series shown, each
// series in its own colour, with a legend, an x and a y axis label. The tick labels may be turned
// (SetTickLabelRotation); labels that would overlap are turned further by the chart itself. An
// empty chart keeps its axes and ticks and draws no bars. UI thread only.
class CustomChart : public QWidget
{
    Q_OBJECT
public:
    explicit CustomChart(QWidget* parent = nullptr);
    ~CustomChart() override;

    // Ticks at the given positions with their labels (a label per position). dense: many ticks,
    // the bars of a group are drawn narrower.
    void SetTicks(const QVector<double>& positions, const QStringList& labels, bool dense);
    QVector<double> GetTickPositions() const { return m_positions; }
    QStringList GetTickLablels() const { return m_labels; }
    bool IsDense() const { return m_dense; }
    void SetXLabel(const QString& text);
    void SetYLabel(const QString& text);
    QString GetXLabel() const { return m_xLabel; }
    QString GetYLabel() const { return m_yLabel; }
    // Degrees, as the caller asks; 0 upright.
    void SetTickLabelRotation(int degrees);
    int GetTickLabelRotation() const { return m_rotation; }
    // The rotation the labels are drawn with now (the asked one, or turned so that they fit).
    int DrawnTickLabelRotation() const;

    void SetGroupItems(const QList<GroupItem>& items);
    QList<GroupItem> GetGroupItems() const { return m_items; }
    void SetGroupMask(int mask);
    int GetGroupMask() const { return m_mask; }
    // The series of a group in shades of one colour (the first series in the colour itself), so
    // that a control naming the group can show the colour its bars have. Groups without a colour
    // take the chart's own colours in turn.
    void SetGroupColour(int group, const QColor& colour);
    // The colour of the nth series (from 0) of a group.
    QColor GroupColour(int group, int nth = 0) const;
    // true: no bars (the series are dropped); false: the series given are drawn.
    void SetEmptyChart(bool empty);
    bool IsEmptyChart() const { return m_empty; }
    // The names of the series drawn now, in order.
    QStringList DrawnSeries() const;

    QtCharts::QChart* Chart() const { return m_chart; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Rebuild();
    void FitLabels();

    QtCharts::QChart* m_chart = nullptr;
    QtCharts::QChartView* m_view = nullptr;
    QVector<double> m_positions;
    QStringList m_labels;
    QList<GroupItem> m_items;
    QMap<int, QColor> m_groupColours;
    QString m_xLabel, m_yLabel;
    int m_rotation = 0;
    int m_mask = -1;
    bool m_dense = false;
    bool m_empty = true;
};

} // namespace INFRA
