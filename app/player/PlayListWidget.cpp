/*
 * Shows the play list as cards and reports clicks on a card's delete button. PlayListWidget stores
 * what belongs to a file in the item's data roles; the delegate reads these when it sizes and
 * paints a row, so a change of data is all it takes to alter a card. Mouse events reach the
 * delegate's editorEvent, which keeps the pointer position and button state that paint uses. A
 * click on the button travels as a signal from the delegate through the widget to its owner, and
 * no row is removed here.
 */
#include "PlayListWidget.h"

#include "PlayerConfig.h"
#include "UrlSecret.h"

#include <SightInfra/ItemButton.h>

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace Player {

namespace {
// Pixels, measured from the row's top left corner for the marker, text and button. The text width
// also sets the character limit in ElideName, so changing it changes where names are cut.
constexpr int MarkerWidth = 3, MarkerTop = 6, MarkerTall = 54, MarkerShort = 36;
constexpr int TextLeft = 20, TextTop = 8, TextWidth = 190, LineHeight = 18;
constexpr int SeparatorStart = 15, SeparatorLength = 206;
constexpr int ButtonSize = 20, ButtonLeft = 208, ButtonTop = 25;

bool IsTall(const QModelIndex& index)
{
    // A row without this role yields 0 and counts as short. Painting and sizeHint both ask here,
    // so a card's height and its number of lines agree.
    return index.data(KelPlayListItemDelegate::DavFileRole).toInt() == 1;
}
} // namespace

// The button has no parent and is never added to the list; it carries the style sheet and is
// handed to DrawItemButton in paint. The unique_ptr alone owns it.
KelPlayListItemDelegate::KelPlayListItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent), m_deleteButton(std::make_unique<QPushButton>())
{
    const QString gap(34, QLatin1Char(' '));
    m_deleteButton->setStyleSheet(
        QStringLiteral("QPushButton {border: none; background-color: transparent; border-image:url(data/skin/picture/delete.png) 0 40 0 0;}")
        + gap + QStringLiteral("QPushButton:hover {border-image:url(data/skin/picture/delete.png) 0 20 0 20;}") + gap
        + QStringLiteral("QPushButton:pressed {border-image:url(data/skin/picture/delete.png) 0 0 0 40;}"));
}

KelPlayListItemDelegate::~KelPlayListItemDelegate() = default;

void KelPlayListItemDelegate::SetColors(const QColor& text, const QColor& selectedText, const QColor& hoverText,
                                        const QColor& playingText, const QColor& marker, const QColor& separator)
{
    // The colours are just stored and take effect when a row is next painted; nothing here asks
    // for a repaint.
    m_text = text;
    m_selected = selectedText;
    m_hoverText = hoverText;
    m_playing = playingText;
    m_marker = marker;
    m_separator = separator;
}

QString KelPlayListItemDelegate::ElideName(const QString& name, int width)
{
    // Allows one character per five pixels: 190 gives 38. A name of 38 stays whole, one of 39 is
    // cut to its first 28 characters plus the dots. Widths below 50 would make the count negative.
    const int limit = width / 5;
    return name.size() > limit ? name.left(limit - 10) + QStringLiteral("...") : name;
}

QString KelPlayListItemDelegate::RowName(const QString& name, const QFontMetrics& metrics)
{
    // The first cut goes by number of characters, so a name of wide letters can still be too long;
    // the second measures it in the real font.
    return metrics.elidedText(ElideName(name, TextWidth), Qt::ElideRight, TextWidth);
}

QString KelPlayListItemDelegate::TimeSpanText(const QDateTime& start, const QDateTime& end)
{
    // The end is shown without its day, even if it falls on a later one. With a start but no end
    // the text stops after the underscore, since a null time formats as empty; with neither it is
    // empty.
    if (!start.isNull())
        return start.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")) + QLatin1Char('_')
            + end.toString(QStringLiteral("hh:mm:ss"));
    if (!end.isNull())
        return end.toString(QStringLiteral("hh:mm:ss"));
    return QString();
}

QString KelPlayListItemDelegate::SizeText(quint64 bytes)
{
    static const char* const units[] = {"B", "KB", "MB", "GB", "TB"};
    double x = double(bytes);
    int i = 0;
    // The comparison is strict, so 1024 stays "1024.00 B" while 1536 becomes "1.50 KB". The limit
    // of 4 keeps the index inside the table; larger sizes just grow in TB.
    while (x > 1024 && i < 4) {
        x /= 1024;
        ++i;
    }
    return QString::number(x, 'f', 2) + QLatin1Char(' ') + QLatin1String(units[i]);
}

QRect KelPlayListItemDelegate::DeleteButtonRect(const QRect& row)
{
    // Used for both painting and hit testing, so the area that reacts is the one drawn. For a row
    // at 0,0 it covers x 208 to 227 and y 25 to 44.
    return QRect(row.left() + ButtonLeft, row.top() + ButtonTop, ButtonSize, ButtonSize);
}

QColor KelPlayListItemDelegate::TextColour(bool playing, bool selected, bool hovered) const
{
    // The order is the ranking: a playing file keeps its colour even when its row is selected or
    // under the pointer.
    if (playing)
        return m_playing;
    if (selected)
        return m_selected;
    if (hovered)
        return m_hoverText;
    return m_text;
}

bool KelPlayListItemDelegate::eventFilter(QObject* watched, QEvent* event)
{
    return QStyledItemDelegate::eventFilter(watched, event);
}

void KelPlayListItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect r = option.rect;
    const QString name = index.data(FileNameRole).toString();
    const bool tall = IsTall(index);
    const bool selected = option.state & QStyle::State_Selected;
    const bool hovered = option.state & QStyle::State_MouseOver;
    // The mask has one bit per view, so a file counts as playing as soon as a single view shows
    // it.
    const bool playing = index.data(ViewMaskRole).toULongLong() != 0;
    // Font, pen and brush are changed below; the restore at the end keeps them from spilling over
    // into the next row.
    painter->save();
    QFont font = painter->font();
    font.setFamily(QStringLiteral("Microsoft Yahei"));
    // The card's lines are 190 pixels wide and hold up to 38 characters: the size is set in
    // pixels so that they fit whatever font stands in for that family here.
    font.setPixelSize(11);
    painter->setFont(font);
    if (selected) {
        painter->setPen(m_marker);
        painter->setBrush(QBrush(m_marker));
        painter->drawRect(r.left(), r.top() + MarkerTop, MarkerWidth, tall ? MarkerTall : MarkerShort);
        painter->setBrush(Qt::NoBrush);
    }
    painter->setPen(TextColour(playing, selected, hovered));
    QRect line(r.left() + TextLeft, r.top() + TextTop, TextWidth, LineHeight);
    painter->drawText(line, Qt::AlignLeft | Qt::AlignTop, RowName(name, painter->fontMetrics()));
    auto next = [&line]() {
        // QRect's bottom is top plus height minus 1, so lines share one pixel row: tops lie at 8,
        // 25 and 42. The size line is third on a tall card and second on a short one.
        line = QRect(line.left(), line.bottom(), TextWidth, LineHeight);
    };
    if (tall) {
        next();
        painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                          TimeSpanText(index.data(StartTimeRole).toDateTime(), index.data(EndTimeRole).toDateTime()));
    }
    next();
    painter->drawText(line, Qt::AlignLeft | Qt::AlignBottom, SizeText(index.data(FileSizeRole).toULongLong()));
    painter->setPen(m_separator);
    painter->drawLine(SeparatorStart, r.bottom(), SeparatorStart + SeparatorLength, r.bottom());
    // m_hover is the last position seen by editorEvent; DrawItemButton gets it together with the
    // button state to draw the button of the row under the pointer.
    if (hovered)
        INFRA::DrawItemButton(painter, DeleteButtonRect(r), m_hover, m_buttonState, m_deleteButton.get());
    painter->restore();
}

QSize KelPlayListItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    // Replaces the base class's size altogether, so the text's length has no effect on the row.
    s.setWidth(RowWidth);
    s.setHeight(IsTall(index) ? TallRowHeight : ShortRowHeight);
    return s;
}

bool KelPlayListItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                          const QModelIndex& index)
{
    // Starts from "normal" at each event, so a pressed or hovered look ends as soon as an event no
    // longer calls for it.
    m_buttonState = 0;
    const QEvent::Type t = event->type();
    const bool mouse = t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease || t == QEvent::MouseMove
        || t == QEvent::MouseButtonDblClick;
    // The cast is valid just for these four types. For other events m_hover keeps the last known
    // position, which the hit test then uses.
    if (mouse)
        m_hover = static_cast<QMouseEvent*>(event)->pos();
    if (DeleteButtonRect(option.rect).contains(m_hover)) {
        if (t == QEvent::MouseButtonPress) {
            // A press on the button is consumed here, so the base class does not see it; state 2
            // is for pressed and 1 for hovered.
            m_buttonState = 2;
            return true;
        }
        // Deletion is announced on release and for the left button alone; releases of other
        // buttons fall through and are swallowed below.
        if (t == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            emit deleteItem(index);
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        }
        if (t == QEvent::MouseMove)
            m_buttonState = 1;
        return true;
    }
    // Away from the button just presses go to the base class; anything else is reported as
    // handled, so the view does not act on it as an edit.
    if (t == QEvent::MouseButtonPress)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    return true;
}

PlayListWidget::PlayListWidget(QWidget* parent) : QListWidget(parent), m_delegate(new KelPlayListItemDelegate(this))
{
    // The view does not take ownership of a delegate; this one is deleted as a child of the
    // widget.
    setItemDelegate(m_delegate);
    connect(m_delegate, &KelPlayListItemDelegate::deleteItem, this, &PlayListWidget::on_item_deleted);
}

void PlayListWidget::AddPlayFile(quint64 handle, QString name, QDateTime start, QDateTime end, quint64 size)
{
    auto* item = new QListWidgetItem;
    // The masked text is what the row keeps and shows, so GetFileName returns that and not the
    // full source. To get back to the file, use the handle.
    const QString shown = UrlSecret::Mask(name);
    item->setData(R::FileHandleRole, QVariant::fromValue<qulonglong>(handle));
    item->setData(R::FileNameRole, shown);
    item->setData(R::StartTimeRole, start);
    item->setData(R::EndTimeRole, end);
    item->setData(R::FileSizeRole, QVariant::fromValue<qulonglong>(size));
    item->setData(R::ViewMaskRole, 0);
    // Tested on the unmasked name, before anything was replaced in it. The result decides between
    // a tall and a short card.
    item->setData(R::DavFileRole, CPlayerConfig::IsDavFile(name) ? 1 : 0);
    item->setToolTip(shown);
    // Added last, with its roles filled in, so the row has its proper height from the start. The
    // list owns the item from here on.
    addItem(item);
}

quint64 PlayListWidget::GetFileHandle(int row) const
{
    // item() gives null for a row out of range; the 0 returned then is the same as for a row
    // without a handle.
    const QListWidgetItem* i = item(row);
    return i ? i->data(R::FileHandleRole).toULongLong() : 0;
}

QString PlayListWidget::GetFileName(int row) const
{
    const QListWidgetItem* i = item(row);
    return i ? i->data(R::FileNameRole).toString() : QString();
}

quint64 PlayListWidget::GetViewMask(QListWidgetItem* item) const
{
    return item ? item->data(R::ViewMaskRole).toULongLong() : 0;
}

void PlayListWidget::SetViewPlaying(int row, int view, bool playing)
{
    QListWidgetItem* i = item(row);
    if (view < 0 || view > 16 || !i)
        return;
    quint64 mask = i->data(R::ViewMaskRole).toULongLong();
    // Other views' bits are left alone: with views 0 and 2 playing the mask is 5, and stopping
    // view 0 leaves 4. The 1 is widened first so that the shift and the inversion work on 64 bits.
    if (playing)
        mask |= quint64(1) << view;
    else
        mask &= ~(quint64(1) << view);
    i->setData(R::ViewMaskRole, QVariant::fromValue<qulonglong>(mask));
}

void PlayListWidget::SetColors(const QColor& text, const QColor& selectedText, const QColor& hoverText,
                               const QColor& playingText, const QColor& marker, const QColor& separator)
{
    m_delegate->SetColors(text, selectedText, hoverText, playingText, marker, separator);
}

void PlayListWidget::on_item_deleted(QModelIndex index)
{
    // Passes the delegate's signal on under the widget's own name, so owners need not know the
    // delegate; removing the row is up to the receiver.
    emit deleteItem(index);
}

} // namespace Player
