#include "KelPlayListItemDelegate.h"

#include <SightInfra/ItemButton.h>

#include <QApplication>
#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>

namespace {

const int kTextLeft = 20, kTextTop = 8, kTextWidth = 190, kLineHeight = 18;
// One character is taken as 5 pixels of the text column.
const int kMaxNameChars = kTextWidth / 5;
const int kCutNameChars = 28;

} // namespace

KelPlayListItemDelegate::KelPlayListItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent), m_deleteButton(new QPushButton)
{
    m_deleteButton->setStyleSheet(QStringLiteral(
        "QPushButton{border-image:url(data/skin/picture/delete.png) 0 40 0 0;}"
        "QPushButton:hover{border-image:url(data/skin/picture/delete.png) 0 20 0 20;}"
        "QPushButton:pressed{border-image:url(data/skin/picture/delete.png) 0 0 0 40;}"));
}

KelPlayListItemDelegate::~KelPlayListItemDelegate() = default;

void KelPlayListItemDelegate::SetColors(const QColor& normal, const QColor& selected, const QColor& hovered,
                                        const QColor& played, const QColor& marker, const QColor& line)
{
    m_normal = normal;
    m_selected = selected;
    m_hovered = hovered;
    m_played = played;
    m_marker = marker;
    m_line = line;
}

bool KelPlayListItemDelegate::eventFilter(QObject* watched, QEvent* event)
{
    return QStyledItemDelegate::eventFilter(watched, event);
}

QString KelPlayListItemDelegate::NameText(const QString& name)
{
    if (name.size() > kMaxNameChars)
        return name.left(kCutNameChars) + QStringLiteral("...");
    return name;
}

QString KelPlayListItemDelegate::TimeText(const QDateTime& start, const QDateTime& end)
{
    if (start.isValid())
        return start.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")) + QLatin1Char('_') + end.toString(QStringLiteral("hh:mm:ss"));
    if (end.isValid())
        return end.toString(QStringLiteral("hh:mm:ss"));
    return QString();
}

QString KelPlayListItemDelegate::SizeText(quint64 bytes)
{
    static const char* const units[] = {"B", "KB", "MB", "GB"};
    int unit = 0;
    quint64 n = bytes, rest = 0;
    while (n > 1024 && unit < 3) {
        rest = n % 1024;
        n /= 1024;
        ++unit;
    }
    return QStringLiteral("%1.%2 %3").arg(n).arg(rest).arg(QLatin1String(units[unit]));
}

QRect KelPlayListItemDelegate::DeleteButtonRect(const QRect& row)
{
    return QRect(row.left() + 208, row.top() + 25, 20, 20);
}

void KelPlayListItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    QFont font(QStringLiteral("Microsoft Yahei"));
    painter->setFont(font);
    const QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    const bool hovered = option.state & QStyle::State_MouseOver;
    if (selected) {
        painter->setPen(m_marker);
        painter->setBrush(m_marker);
        painter->drawRect(QRect(r.left(), r.top() + 6, 3, 54));
        painter->setBrush(Qt::NoBrush);
    }
    QColor pen = m_normal;
    if (index.data(FlagsRole).toULongLong() != 0)
        pen = m_played;
    else if (selected)
        pen = m_selected;
    else if (hovered)
        pen = m_hovered;
    painter->setPen(pen);

    QRect line(r.left() + kTextLeft, r.top() + kTextTop, kTextWidth, kLineHeight);
    painter->drawText(line, Qt::AlignLeft | Qt::AlignTop, NameText(index.data(NameRole).toString()));
    line.translate(0, kLineHeight);
    painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                      TimeText(index.data(StartRole).toDateTime(), index.data(EndRole).toDateTime()));
    line.translate(0, kLineHeight);
    painter->drawText(line, Qt::AlignLeft | Qt::AlignBottom, SizeText(index.data(SizeRole).toULongLong()));

    painter->setPen(m_line);
    painter->drawLine(r.left() + 15, r.bottom(), r.left() + 15 + 206, r.bottom());

    if (hovered)
        INFRA::DrawItemButton(painter, DeleteButtonRect(r), m_lastPos, m_buttonState, m_deleteButton.get());
    painter->restore();
}

QSize KelPlayListItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setWidth(240);
    size.setHeight(70);
    return size;
}

bool KelPlayListItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                          const QModelIndex& index)
{
    const QEvent::Type t = event->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease && t != QEvent::MouseMove
        && t != QEvent::MouseButtonDblClick)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    auto* mouse = static_cast<QMouseEvent*>(event);
    m_buttonState = 0;
    m_lastPos = mouse->pos();
    if (!DeleteButtonRect(option.rect).contains(mouse->pos())) {
        if (t == QEvent::MouseButtonPress)
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        return true;
    }
    switch (t) {
    case QEvent::MouseButtonPress:
        m_buttonState = 2;
        break;
    case QEvent::MouseButtonRelease:
        if (mouse->button() == Qt::LeftButton) {
            emit deleteItem(index);
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        }
        break;
    case QEvent::MouseMove:
        m_buttonState = 1;
        break;
    default:
        break;
    }
    return true;
}
