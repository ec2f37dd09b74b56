#include "devices/DevToolBarFit.h"

#include <SightInfra/AutoFitButton.h>
#include <SightInfra/FlowLayout.h>
#include <SightInfra/VMSUtility.h>

#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace {

// Line pictures on a 32 x 32 grid, in one accent colour that reads on light and dark skins.
QPixmap Draw(const QString& name)
{
    QPixmap pix(32, 32);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(0x3d, 0x8e, 0xe6), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    auto arrow = [&p](QPointF from, QPointF to) {
        p.drawLine(from, to);
        const double angle = std::atan2(to.y() - from.y(), to.x() - from.x());
        for (double side : {2.5, -2.5}) {
            const double a = angle + side;
            p.drawLine(to, to + QPointF(7 * std::cos(a), 7 * std::sin(a)));
        }
    };
    auto lock = [&p](bool closed) {
        p.drawRoundedRect(QRectF(7, 15, 18, 13), 2, 2);
        QPainterPath shackle;
        const double x = closed ? 10 : 16;
        shackle.moveTo(x, 15);
        shackle.lineTo(x, 10);
        shackle.arcTo(QRectF(x, 4, 12, 12), 180, -180);
        shackle.lineTo(x + 12, closed ? 15 : 11);
        p.drawPath(shackle);
    };
    if (name == QLatin1String("add")) {
        p.drawLine(QPointF(16, 6), QPointF(16, 26));
        p.drawLine(QPointF(6, 16), QPointF(26, 16));
    } else if (name == QLatin1String("delete")) {
        p.drawLine(QPointF(8, 8), QPointF(24, 24));
        p.drawLine(QPointF(24, 8), QPointF(8, 24));
    } else if (name == QLatin1String("upgrade")) {
        arrow(QPointF(16, 24), QPointF(16, 6));
        p.drawLine(QPointF(7, 28), QPointF(25, 28));
    } else if (name == QLatin1String("import") || name == QLatin1String("export")) {
        p.drawPolyline(QPolygonF({QPointF(5, 18), QPointF(5, 27), QPointF(27, 27), QPointF(27, 18)}));
        if (name == QLatin1String("import"))
            arrow(QPointF(16, 4), QPointF(16, 21));
        else
            arrow(QPointF(16, 21), QPointF(16, 4));
    } else if (name == QLatin1String("refresh")) {
        p.drawArc(QRectF(6, 6, 20, 20), 90 * 16, 280 * 16);
        p.drawLine(QPointF(16, 6), QPointF(22, 2));
        p.drawLine(QPointF(16, 6), QPointF(22, 10));
    } else if (name == QLatin1String("filter")) {
        p.drawPolygon(QPolygonF({QPointF(5, 6), QPointF(27, 6), QPointF(18, 17), QPointF(18, 26), QPointF(14, 23),
                                 QPointF(14, 17)}));
    } else if (name == QLatin1String("connect")) {
        p.drawRoundedRect(QRectF(3, 11, 16, 10), 5, 5);
        p.drawRoundedRect(QRectF(13, 11, 16, 10), 5, 5);
    } else if (name == QLatin1String("disconnect")) {
        p.drawRoundedRect(QRectF(2, 11, 12, 10), 5, 5);
        p.drawRoundedRect(QRectF(18, 11, 12, 10), 5, 5);
        p.drawLine(QPointF(12, 28), QPointF(20, 4));
    } else if (name == QLatin1String("arm")) {
        lock(true);
    } else if (name == QLatin1String("disarm")) {
        lock(false);
    } else if (name == QLatin1String("status")) {
        p.drawLine(QPointF(8, 27), QPointF(8, 17));
        p.drawLine(QPointF(16, 27), QPointF(16, 7));
        p.drawLine(QPointF(24, 27), QPointF(24, 13));
    } else {
        p.drawEllipse(QRectF(8, 8, 16, 16));
    }
    return pix;
}

} // namespace

DevToolBarFit::DevToolBarFit(QWidget* row, const QList<autoFitPushButton*>& buttons, QLabel* label, QLineEdit* filter)
    : QObject(row)
    , m_row(row)
    , m_label(label)
    , m_filter(filter)
{
    auto* layout = qobject_cast<QBoxLayout*>(row->layout());
    const int spacing = layout && layout->spacing() >= 0 ? layout->spacing() : 6;
    // The buttons wrap inside a box that takes the row's room left of the totals and the filter.
    m_box = new QWidget(row);
    m_box->setObjectName(QStringLiteral("wgtDevButtons"));
    m_box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* flow = new FlowLayout(m_box, 0, spacing, spacing);
    int lineHeight = 0;
    for (autoFitPushButton* b : buttons) {
        m_buttons << b;
        // A button hidden before it moves stays hidden.
        const bool hidden = b->isHidden() && b->testAttribute(Qt::WA_WState_ExplicitShowHide);
        if (layout)
            layout->removeWidget(b);
        flow->addWidget(b);
        b->setHidden(hidden);
        lineHeight = qMax(lineHeight, b->sizeHint().height());
    }
    if (layout) {
        // The spacer that kept the buttons left is the box's own room now.
        for (int i = layout->count() - 1; i >= 0; --i)
            if (layout->itemAt(i)->spacerItem())
                delete layout->takeAt(i);
        layout->insertWidget(0, m_box, 1);
        // The totals and the filter sit on the first line of buttons.
        const QMargins m = layout->contentsMargins();
        const int pad = qMax(0, (row->minimumHeight() - lineHeight) / 2);
        layout->setContentsMargins(m.left(), qMax(m.top(), pad), m.right(), qMax(m.bottom(), pad));
        if (m_label) {
            m_label->setMinimumHeight(lineHeight);
            layout->setAlignment(m_label, Qt::AlignTop);
        }
        if (m_filter)
            layout->setAlignment(m_filter, Qt::AlignTop);
    }
    if (m_filter) {
        m_filter->setMinimumWidth(FilterMinWidth);
        m_filter->setSizePolicy(QSizePolicy::Preferred, m_filter->sizePolicy().verticalPolicy());
    }
    row->installEventFilter(this);
}

QIcon DevToolBarFit::Icon(const QString& name)
{
    const QString file = VMSUtility::GetStyleFolder() + QStringLiteral("image/icons/dev/title/") + name
                       + QStringLiteral("_normal.png");
    if (QFile::exists(file))
        return QIcon(file);
    return QIcon(Draw(name));
}

bool DevToolBarFit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_row && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show))
        Fit();
    return QObject::eventFilter(watched, event);
}

void DevToolBarFit::Fit()
{
    if (!m_row || m_fitting || !m_label)
        return;
    m_fitting = true;
    // The totals are always whole.
    const int need = m_label->fontMetrics().horizontalAdvance(m_label->text()) + 4;
    if (m_label->minimumWidth() != need)
        m_label->setMinimumWidth(need);
    m_fitting = false;
}

int DevToolBarFit::Lines() const
{
    QList<int> tops;
    for (const auto& b : m_buttons)
        if (b && !b->isHidden() && !tops.contains(b->y()))
            tops << b->y();
    return tops.size();
}
