#include "VMRCellPainter.h"

#include <QApplication>
#include <QObject>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionViewItem>

void VMRCellPainter::PaintBackground(QPainter* painter, const QStyleOptionViewItem& option)
{
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, widget);
}

bool VMRCellPainter::SplitPair(const QString& text, long long& left, long long& right)
{
    const int slash = text.indexOf(QLatin1Char('/'));
    if (slash <= 0 || slash + 1 >= text.size())
        return false;
    bool okLeft = false;
    bool okRight = false;
    left = text.leftRef(slash).toLongLong(&okLeft);
    right = text.midRef(slash + 1).toLongLong(&okRight);
    return okLeft && okRight;
}

void VMRCellPainter::DrawText(QPainter* painter, const QRect& rect, const QString& text)
{
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Text, Qt::white);
    QApplication::style()->drawItemText(painter, rect, Qt::AlignCenter, palette, true, text, QPalette::Text);
}

bool VMRCellPainter::PaintSpaceBar(QPainter* painter, const QRect& rect, const QString& text)
{
    long long used = 0;
    long long total = 0;
    if (!SplitPair(text, used, total))
        return false;
    const QRect inner(rect.x() + 5, rect.y() + 2, rect.width() - 10, rect.height() - 4);
    painter->save();
    painter->fillRect(inner, Qt::gray);
    QString shown = text;
    if (total <= 0) {
        painter->fillRect(inner, Dark());
        shown = QObject::tr("K3710_UnFormat");
    } else {
        const long long width = used * inner.width() / total;
        const QColor colour = used > (2 * total) / 3 ? QColor(Qt::red) : Green();
        painter->fillRect(QRect(inner.x(), inner.y(), int(width), inner.height()), colour);
    }
    DrawText(painter, rect, shown);
    painter->restore();
    return true;
}

bool VMRCellPainter::PaintStatusSpaceBar(QPainter* painter, const QRect& rect, const QString& text)
{
    long long used = 0;
    long long total = 0;
    if (!SplitPair(text, used, total))
        return false;
    const QRect inner = Inner(rect);
    painter->save();
    painter->fillRect(inner, Dark());
    if (total > 0) {
        painter->fillRect(inner, Qt::gray);
        const long long width = used * inner.width() / total;
        const QColor colour = used > (2 * total) / 3 ? QColor(Qt::red) : Green();
        painter->fillRect(QRect(inner.x(), inner.y(), int(width), inner.height()), colour);
    }
    DrawText(painter, rect, text);
    painter->restore();
    return true;
}

QString VMRCellPainter::DiskStateText(int state)
{
    if (!(state & 0x2))
        return QObject::tr("K3710_UnFormat");
    if ((state & 0x18) == 0x18)
        return QObject::tr("K3717_OnRW");
    if (state & 0x10)
        return QObject::tr("K3781_OnWrite");
    if (state & 0x8)
        return QObject::tr("K3708_OnRead");
    return QObject::tr("K3709_Idle");
}

void VMRCellPainter::PaintDiskState(QPainter* painter, const QRect& rect, int state)
{
    const QRect inner = Inner(rect);
    painter->save();
    painter->fillRect(inner, Qt::gray);
    if (!(state & 0x2))
        painter->fillRect(inner, Dark());
    if (state & 0x18)
        painter->fillRect(inner, Green());
    DrawText(painter, rect, DiskStateText(state));
    painter->restore();
}

QString VMRCellPainter::BlockUseText(long long clusters)
{
    if (clusters < 1)
        return QStringLiteral("0%");
    return QStringLiteral("%1%").arg(clusters * 100 / 256);
}

bool VMRCellPainter::PaintBlockUse(QPainter* painter, const QRect& rect, const QString& text)
{
    long long state = 0;
    long long clusters = 0;
    if (!SplitPair(text, state, clusters))
        return false;
    const QRect inner = Inner(rect);
    painter->save();
    painter->fillRect(inner, Qt::gray);
    if (clusters >= 1) {
        const long long width = clusters * inner.width() / 256;
        painter->fillRect(QRect(inner.x(), inner.y(), int(width), inner.height()), (state & 0x10) ? Green() : Dark());
    }
    DrawText(painter, rect, BlockUseText(clusters));
    painter->restore();
    return true;
}

void VMRCellPainter::PaintRecordState(QPainter* painter, const QRect& rect, int kinds)
{
    const QRect inner = Inner(rect);
    painter->save();
    painter->fillRect(inner, Qt::gray);
    if (kinds > 0)
        painter->fillRect(inner, Green());
    DrawText(painter, rect, kinds != 0 ? QObject::tr("K3707_OnRecord") : QObject::tr("K3709_Idle"));
    painter->restore();
}
