#include "eventcenter/EventDelegate.h"

#include "eventcenter/EventCodes.h"
#include "eventcenter/EventModel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QtMath>
#include <QPainter>
#include <QPixmapCache>
#include <QTextLayout>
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
    // would break; what is left is one line (or none) drawn where and as the style draws it.
    const auto special = QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasCheckIndicator;
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect box = opt.rect.adjusted(margin, 0, -margin, 0);
    const QFontMetrics metrics(opt.font);
    // A text met for the first time is laid out for this paint only; texts that come back (names,
    // codes, times) are kept laid out. Most numbers of a busy list are painted once or twice.
    std::optional<QTextLayout> once;
    LaidText* whole = opt.text.isEmpty() ? nullptr : &Laid(opt.text, opt.font, once);
    const bool fits = whole && whole->advance <= box.width();
    if ((opt.features & special) || opt.text.contains(QLatin1Char('\n'))
        || (whole && !fits && (opt.features & QStyleOptionViewItem::WrapText)) || box.width() <= 0) {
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
    // Of the style's item drawing only the background is left without icon, check box and text;
    // drawing it alone skips the item's layout of the parts it does not have.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
    if (!whole)
        return;

    QPalette::ColorGroup group = (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
        group = QPalette::Inactive;
    const QColor pen = opt.palette.color(group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                     : QPalette::Text);
    LaidText* shown = whole;
    if (!fits) {
        once.reset();
        shown = &Laid(metrics.elidedText(opt.text, opt.textElideMode, box.width()), opt.font, once);
    }
    const Qt::Alignment align = QStyle::visualAlignment(opt.direction, opt.displayAlignment);
    const QRect at =
        QStyle::alignedRect(opt.direction, align, QSize(qCeil(shown->advance), metrics.height()), box);
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(pen);
    painter->setClipRect(box, Qt::IntersectClip);
    if (once)
        once->draw(painter, at.topLeft());
    else
        painter->drawStaticText(at.topLeft(), shown->text);
    painter->restore();
}

EventDelegate::LaidText& EventDelegate::Laid(const QString& text, const QFont& font, std::optional<QTextLayout>& once)
{
    // One store for every event table: the real-time list and the dock show the same rows.
    static QHash<QString, LaidText> texts;
    static QFont textFont;
    if (textFont != font || texts.size() > 4096) {
        texts.clear();
        textFont = font;
    }
    auto it = texts.find(text);
    if (it == texts.end())
        it = texts.insert(text, LaidText());
    if (it->seen < 2) {
        // Laid out as the style lays out a line: its natural width is what the style compares
        // with the cell when it decides to elide.
        ++it->seen;
        once.emplace(text, font);
        once->beginLayout();
        QTextLine line = once->createLine();
        line.setLineWidth(1e6);
        once->endLayout();
        it->advance = line.naturalTextWidth();
        return it.value();
    }
    if (!it->prepared) {
        it->text.setText(text);
        it->text.setTextFormat(Qt::PlainText);
        it->text.prepare(QTransform(), font);
        it->advance = it->text.size().width();
        it->prepared = true;
    }
    return it.value();
}
