#include "eventcenter/EventDelegate.h"

#include "eventcenter/EventCodes.h"
#include "eventcenter/EventModel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QtMath>
#include <QPainter>
#include <QPixmapCache>
#include <QTableView>

namespace {

QPixmap CachedPixmap(const QString& path)
{
    QPixmap pixmap;
    if (!QPixmapCache::find(path, &pixmap)) {
        pixmap.load(path);
        QPixmapCache::insert(path, pixmap);
    }
    return pixmap;
}

// The picture at path scaled to size as the table shows it, scaled once.
QPixmap CachedScaled(const QString& path, const QSize& size, const QRect& part = QRect())
{
    const QString key = QStringLiteral("%1@%2x%3/%4,%5,%6,%7")
                            .arg(path)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(part.x())
                            .arg(part.y())
                            .arg(part.width())
                            .arg(part.height());
    QPixmap scaled;
    if (!QPixmapCache::find(key, &scaled)) {
        const QPixmap source = CachedPixmap(path);
        if (source.isNull())
            return QPixmap();
        if (part.isNull())
            scaled = source.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        else
            scaled = source.copy(part).scaled(size);
        QPixmapCache::insert(key, scaled);
    }
    return scaled;
}

} // namespace

EventDelegate::EventDelegate(QTableView* view, QObject* parent) : VMSTableDelegate(view, parent, true)
{
}

QString EventDelegate::SpritePath()
{
    return QStringLiteral(":res/default/image/icons/dev/table/OnlineStatus.png");
}

void EventDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.column() == EventModel::ColIcon) {
        QStyledItemDelegate::paint(painter, option, index);
        const QRect rect(option.rect.left(), option.rect.top() + 4, 20, option.rect.height() - 8);
        const QString path = EventCodeIcon(index.data(EventModel::CodeRole).toUInt(),
                                           int(index.data(EventModel::StateRole).toUInt()));
        const QPixmap icon = path.isEmpty() ? QPixmap() : CachedScaled(path, rect.size());
        if (!icon.isNull())
            painter->drawPixmap(rect, icon);
        emit const_cast<EventDelegate*>(this)->SignalItemCheckStateChange(m_view.data(), index);
        return;
    }
    if (index.column() == EventModel::ColHandled) {
        QStyleOptionViewItem plain(option);
        plain.text.clear();
        QStyledItemDelegate::paint(painter, plain, QModelIndex());
        const bool handled = index.data(Qt::DisplayRole).toInt() != 0;
        const QRect target(option.rect.left(), option.rect.top() + option.rect.height() / 2 - 11, 80, 22);
        const QPixmap sprite = CachedScaled(SpritePath(), QSize(80, 22), QRect(0, handled ? 0 : 22, 70, 22));
        if (!sprite.isNull())
            painter->drawPixmap(target, sprite);
        QApplication::style()->drawItemText(painter, target, Qt::AlignCenter, QApplication::palette(), true,
                                            handled ? tr("K5025_Handled") : tr("K5025_UnHandled"));
        return;
    }
    VMSTableDelegate::paint(painter, option, index);
}

void EventDelegate::paintItem(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    // The style's way stays for icons, check boxes, several lines and texts that a wrapping view
    // would break; what is left is one line drawn where and as the style draws it.
    const auto special = QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasCheckIndicator;
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect box = opt.rect.adjusted(margin, 0, -margin, 0);
    const QFontMetrics metrics(opt.font);
    const bool fits = !opt.text.isEmpty() && metrics.horizontalAdvance(opt.text) <= box.width();
    if ((opt.features & special) || opt.text.isEmpty() || opt.text.contains(QLatin1Char('\n'))
        || (!fits && (opt.features & QStyleOptionViewItem::WrapText)) || box.width() <= 0) {
        VMSTableDelegate::paintItem(painter, option, index);
        return;
    }
    QPalette::ColorRole role = QPalette::Text;
    QColor color;
    drawTextColor(index, role, color);
    if (color.isValid()) {
        opt.palette.setColor(role, color);
        if (role == QPalette::Text)
            opt.palette.setColor(QPalette::HighlightedText, color);
    }
    QString text = opt.text;
    opt.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    QPalette::ColorGroup group = (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
        group = QPalette::Inactive;
    const QColor pen = opt.palette.color(group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                     : QPalette::Text);
    if (!fits)
        text = metrics.elidedText(text, opt.textElideMode, box.width());
    if (m_textFont != opt.font || m_texts.size() > 4096) {
        m_texts.clear();
        m_textFont = opt.font;
    }
    auto it = m_texts.find(text);
    if (it == m_texts.end()) {
        QStaticText laid(text);
        laid.setTextFormat(Qt::PlainText);
        laid.prepare(QTransform(), opt.font);
        it = m_texts.insert(text, laid);
    }
    const QSizeF size = it->size();
    const Qt::Alignment align = QStyle::visualAlignment(opt.direction, opt.displayAlignment);
    const QRect at = QStyle::alignedRect(opt.direction, align, QSize(qCeil(size.width()), metrics.height()), box);
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(pen);
    painter->setClipRect(box, Qt::IntersectClip);
    painter->drawStaticText(at.topLeft(), *it);
    painter->restore();
}
