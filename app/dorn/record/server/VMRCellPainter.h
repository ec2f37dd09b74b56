#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class QPainter;
class QStyleOptionViewItem;

// The small bar graphics of the recording-server tables. Each takes the cell rectangle and the
// cell's display text and draws a bar with a white, centred text over the whole cell.
class VMRCellPainter
{
public:
    static QColor Green() { return QColor(53, 183, 74); }
    static QColor Dark() { return QColor(75, 75, 75); }

    // The row's own background (selection, alternate colour) under a bar.
    static void PaintBackground(QPainter* painter, const QStyleOptionViewItem& option);

    // Splits "a/b" at its first '/' into two decimal integers; false when the text or a part is
    // empty or not a number.
    static bool SplitPair(const QString& text, long long& left, long long& right);

    // Disk table space cell ("used/total"); false when the text does not split (base draws it).
    static bool PaintSpaceBar(QPainter* painter, const QRect& rect, const QString& text);
    // Disk-status table space cell; the text is always the cell's.
    static bool PaintStatusSpaceBar(QPainter* painter, const QRect& rect, const QString& text);
    // Disk-status table state cell: the state word as a number.
    static void PaintDiskState(QPainter* painter, const QRect& rect, int state);
    // Block table use cell ("state/used clusters"); false when the text does not split.
    static bool PaintBlockUse(QPainter* painter, const QRect& rect, const QString& text);
    // Record state of a channel or stream row: the summed record kinds.
    static void PaintRecordState(QPainter* painter, const QRect& rect, int kinds);

    // The state text of a disk state word.
    static QString DiskStateText(int state);
    // The percentage text of a used-cluster count of 256.
    static QString BlockUseText(long long clusters);

private:
    static void DrawText(QPainter* painter, const QRect& rect, const QString& text);
    static QRect Inner(const QRect& rect) { return QRect(rect.x() + 5, rect.y() + 5, rect.width() - 20, rect.height() - 5); }
};
