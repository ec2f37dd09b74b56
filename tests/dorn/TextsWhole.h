#pragma once
// What every look test asks of a page: each text a visible widget shows is shown whole.

#include <SightInfra/AutoCheckBox.h>
#include <SightInfra/AutoFitButton.h>
#include <SightInfra/TableHeaderView.h>
#include <SightInfra/VMSTableDelegate.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeView>

#include <functional>

namespace TextsWhole {

namespace Detail {

inline QString Name(const QWidget* w)
{
    // A header by the view it heads.
    if (qobject_cast<const QHeaderView*>(w) && w->objectName().isEmpty() && w->parentWidget())
        return Name(w->parentWidget()) + QStringLiteral(" header");
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

inline QString Entry(const QWidget* w, const QString& text, int need, int room)
{
    return QStringLiteral("%1 \"%2\" (%3 > %4)").arg(Name(w), text).arg(need).arg(room);
}

inline QString Shortened(const QWidget* w, const QString& text)
{
    return QStringLiteral("%1 \"%2\" (shortened)").arg(Name(w), text);
}

// The widget that clips w's text before root: the first ancestor whose rect does not hold the
// text's box, or null. A view's viewport that scrolls the way it is cut reaches the text.
inline const QWidget* ClippedBy(QWidget* root, const QWidget* w, const QRect& box)
{
    QRect in = box;
    if (!w->rect().contains(in))
        return w;
    for (const QWidget* c = w; c != root && c->parentWidget(); c = c->parentWidget()) {
        const QWidget* p = c->parentWidget();
        in.translate(c->pos());
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget()); area && area->viewport() == p) {
            const bool wide = in.left() < 0 || in.right() >= p->width();
            const bool tall = in.top() < 0 || in.bottom() >= p->height();
            if ((wide && area->horizontalScrollBar()->maximum() > 0) || (tall && area->verticalScrollBar()->maximum() > 0))
                return nullptr;
        }
        if (!p->rect().contains(in))
            return p;
    }
    return nullptr;
}

// One line of text as a style lays it into room by align: the width it needs beside the room's,
// and its ink (not its line box: a line box may overlap a tight frame where no glyph reaches)
// inside the widget and every ancestor up to root, and inside the room itself where the widget
// clips its text there (editors, combo boxes). Returns false when it reported the text.
inline bool Line(QWidget* root, const QWidget* w, const QString& text, const QRect& room, Qt::Alignment align, bool clipsToRoom,
                 QStringList* cut)
{
    const QFontMetrics fm = w->fontMetrics();
    const int need = fm.horizontalAdvance(text);
    if (need > room.width()) {
        *cut << Entry(w, text, need, room.width());
        return false;
    }
    if (!(align & Qt::AlignVertical_Mask))
        align |= Qt::AlignVCenter;
    const QRect line = QStyle::alignedRect(w->layoutDirection(), align, QSize(need, fm.height()), room);
    const QRect tight = fm.tightBoundingRect(text);
    // The glyphs' outer pixels are partly covered (antialiased): a pixel over the edge is no cut.
    const QRect ink = QRect(line.left() + qMax(0, tight.left()), line.top() + fm.ascent() + tight.top(), qMax(3, qMin(need, tight.width())),
                            qMax(3, tight.height()))
                          .adjusted(1, 1, -1, -1);
    if (clipsToRoom && (ink.top() < room.top() || ink.bottom() > room.bottom())) {
        *cut << QStringLiteral("%1 \"%2\" (height %3 > %4)").arg(Name(w), text).arg(tight.height()).arg(room.height());
        return false;
    }
    if (const QWidget* by = ClippedBy(root, w, ink)) {
        *cut << QStringLiteral("%1 \"%2\" (cut by %3)").arg(Name(w), text, by == w ? QStringLiteral("its own edge") : Name(by));
        return false;
    }
    return true;
}

// The room a button's style leaves for its text, and where the text sits in it.
inline QRect ButtonRoom(QAbstractButton* b, Qt::Alignment* align)
{
    // An icon whose file is missing is not null, but paints nothing and takes no room.
    const int icon = b->icon().pixmap(b->iconSize()).isNull() ? 0 : b->iconSize().width() + 4;
    QStyle* style = b->style();
    *align = Qt::AlignCenter;
    if (auto* pb = qobject_cast<QPushButton*>(b)) {
        QStyleOptionButton option;
        option.initFrom(pb);
        option.text = pb->text();
        if (pb->isFlat())
            option.features |= QStyleOptionButton::Flat;
        // An icon and its text are centred together: the text keeps the room beside the icon.
        return style->subElementRect(QStyle::SE_PushButtonContents, &option, pb).adjusted(icon, 0, 0, 0);
    }
    if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) {
        QStyleOptionButton option;
        option.initFrom(b);
        option.text = b->text();
        option.icon = b->icon();
        option.iconSize = b->iconSize();
        const auto element = qobject_cast<QCheckBox*>(b) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents;
        *align = Qt::AlignLeft | Qt::AlignVCenter;
        return style->subElementRect(element, &option, b).adjusted(icon, 0, 0, 0);
    }
    // A tool button lays its text beside the icon, under it, or not at all.
    if (auto* tb = qobject_cast<QToolButton*>(b)) {
        switch (tb->toolButtonStyle()) {
        case Qt::ToolButtonIconOnly:
            return QRect();
        case Qt::ToolButtonTextOnly:
        case Qt::ToolButtonTextUnderIcon: {
            // The label takes the button inside its frame.
            QStyleOption option;
            option.initFrom(tb);
            const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, tb);
            return b->rect().adjusted(frame, frame, -frame, -frame);
        }
        default:
            break;
        }
    }
    return b->rect().adjusted(4 + icon, 0, -4, 0);
}

inline void Label(QWidget* root, QLabel* l, QStringList* cut)
{
    if (auto* fit = qobject_cast<autoFitLabel*>(l)) {
        if (fit->shownText() != fit->text())
            *cut << Shortened(l, fit->text());
        return;
    }
    if (auto* shortening = qobject_cast<autoCutLabel*>(l)) {
        if (shortening->QLabel::text() != shortening->text())
            *cut << Shortened(l, shortening->text());
        return;
    }
    const QString text = l->text();
    if (text.isEmpty() || !l->pixmap(Qt::ReturnByValue).isNull() || l->textFormat() == Qt::RichText ||
        (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
        return;
    const QRect r = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    if (l->wordWrap()) {
        // A wrapped text needs the lines it takes at its width.
        const QRect need = l->fontMetrics().boundingRect(QRect(0, 0, r.width(), 100000), Qt::TextWordWrap, text);
        if (need.height() > r.height() || need.width() > r.width())
            *cut << QStringLiteral("%1 \"%2\" (%3x%4 > %5x%6)")
                        .arg(Name(l), text)
                        .arg(need.width())
                        .arg(need.height())
                        .arg(r.width())
                        .arg(r.height());
        else if (const QWidget* by = ClippedBy(root, l, QStyle::alignedRect(l->layoutDirection(), l->alignment(), need.size(), r)))
            *cut << QStringLiteral("%1 \"%2\" (cut by %3)").arg(Name(l), text, by == l ? QStringLiteral("its own edge") : Name(by));
        return;
    }
    // Lines a text breaks itself are measured one by one, stacked as the label lays them out.
    const QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() == 1) {
        Line(root, l, text, r, l->alignment(), false, cut);
        return;
    }
    const QRect need = l->fontMetrics().boundingRect(r, int(l->alignment()), text);
    if (need.width() > r.width())
        *cut << Entry(l, text, need.width(), r.width());
    else if (const QWidget* by = ClippedBy(root, l, need))
        *cut << QStringLiteral("%1 \"%2\" (cut by %3)").arg(Name(l), text, by == l ? QStringLiteral("its own edge") : Name(by));
}

// A fitting button shows its full text elided ("…") when it does not fit. A text set on it
// directly shows as it stands until the button next fits it, and is measured like any other.
inline bool Elided(const QString& shown, const QString& full)
{
    return shown != full && (shown.isEmpty() || shown.endsWith(QChar(0x2026)));
}

inline void Button(QWidget* root, QAbstractButton* b, QStringList* cut)
{
    QString text = b->text();
    if (auto* fit = qobject_cast<autoFitPushButton*>(b)) {
        if (Elided(fit->text(), fit->fullText())) {
            *cut << Shortened(b, fit->fullText());
            return;
        }
    } else if (auto* fit = qobject_cast<autoFitCheckBox*>(b)) {
        if (Elided(fit->text(), fit->fullText())) {
            *cut << Shortened(b, fit->fullText());
            return;
        }
    } else if (auto* fit = qobject_cast<AutoCheckBox*>(b)) {
        if (fit->shownText() != fit->text()) {
            *cut << Shortened(b, fit->text());
            return;
        }
        text = fit->shownText();
    }
    text.remove(QLatin1Char('&'));
    if (text.isEmpty())
        return;
    Qt::Alignment align;
    const QRect room = ButtonRoom(b, &align);
    if (room.isNull())
        return;
    Line(root, b, text, room, align, false, cut);
}

inline void Edit(QWidget* root, QLineEdit* e, QStringList* cut)
{
    // A path may be longer than its field and scrolls.
    const QString text = e->text();
    if (text.isEmpty() || text.contains(QLatin1Char('/')) || e->echoMode() != QLineEdit::Normal)
        return;
    const QMargins m = e->textMargins();
    // The editor keeps 2 pixels each side of its text and paints it inside that room only.
    const QRect room = e->contentsRect().adjusted(m.left() + 2, m.top(), -m.right() - 2, -m.bottom());
    Line(root, e, text, room, e->alignment(), true, cut);
}

inline void Combo(QWidget* root, QComboBox* c, QStringList* cut)
{
    const QString text = c->currentText();
    if (text.isEmpty() || c->isEditable())
        return;
    QStyleOptionComboBox option;
    option.initFrom(c);
    option.currentText = text;
    option.editable = false;
    option.frame = c->hasFrame();
    const QRect room = c->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, c);
    Line(root, c, text, room, Qt::AlignLeft | Qt::AlignVCenter, true, cut);
}

// Section titles wide enough for their text (and the sort arrow where it shows), and inside the
// view unless it scrolls sideways.
inline void Header(QHeaderView* h, QStringList* cut)
{
    if (h->orientation() != Qt::Horizontal || !h->model())
        return;
    auto* area = qobject_cast<QAbstractScrollArea*>(h->parentWidget());
    // A view that scrolls sideways reaches every section.
    const bool scrolls = area && area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && area->horizontalScrollBar()->maximum() > 0;
    for (int s = 0; s < h->count(); ++s) {
        if (h->isSectionHidden(s))
            continue;
        const QString text = h->model()->headerData(s, Qt::Horizontal).toString();
        if (text.isEmpty())
            continue;
        // The room the style leaves for the title, beside the sort arrow where it shows.
        const int room = INFRA::HeaderTitleRoom(h, s, h->isSortIndicatorShown() && h->sortIndicatorSection() == s);
        const int need = h->fontMetrics().horizontalAdvance(text);
        const int right = h->sectionPosition(s) + h->sectionSize(s);
        if (need > room)
            *cut << Entry(h, text, need, room);
        else if (!scrolls && right > h->viewport()->width())
            *cut << QStringLiteral("%1 \"%2\" (right %3 > %4)").arg(Name(h), text).arg(right).arg(h->viewport()->width());
    }
}

// The toolkit lays an item out from the view's options and the delegate's; both are protected.
struct ViewOptionsOf : QAbstractItemView
{
    using QAbstractItemView::viewOptions;
};
struct ItemOptionOf : QStyledItemDelegate
{
    using QStyledItemDelegate::initStyleOption;
};

// Why a look test lets the cells of column (-1: every column) of view show a shortened text.
inline QByteArray MayCutName(int column)
{
    return "textsWholeMayCut" + QByteArray::number(column);
}

inline bool MayCut(const QAbstractItemView* v, int column)
{
    return !v->property(MayCutName(column).constData()).toString().isEmpty() ||
           !v->property(MayCutName(-1).constData()).toString().isEmpty();
}

// One visible item's text as the style lays it out: in the room its cell leaves beside the
// decoration and the check box, less the style's text margins, one line per line break (or
// wrapped at the room's width where the item wraps), its ink inside the cell the painter is
// clipped to, and inside the viewport unless the view scrolls there.
inline void Item(QAbstractItemView* v, const QModelIndex& index, const QStyleOptionViewItem& base, QStringList* cut)
{
    auto* delegate = qobject_cast<QStyledItemDelegate*>(v->itemDelegate(index));
    if (!delegate || v->indexWidget(index) || MayCut(v, index.column()))
        return;
    QStyleOptionViewItem opt = base;
    opt.rect = v->visualRect(index);
    const QRect port = v->viewport()->rect();
    if (opt.rect.isEmpty() || !opt.rect.intersects(port))
        return;
    (delegate->*(&ItemOptionOf::initStyleOption))(&opt, index);
    if (!(opt.features & QStyleOptionViewItem::HasDisplay) || opt.text.isEmpty())
        return;
    // The program's table delegate draws the row check box of its first column itself and the
    // cell's content to the right of it.
    if (qobject_cast<VMSTableDelegate*>(delegate) && index.column() == 0 && index.data(VMSTableDelegate::CheckRole).isValid())
        opt.rect.setLeft(VMSTableDelegate::CheckRect(opt).right() + 4);
    const QWidget* w = opt.widget ? opt.widget : v;
    QStyle* style = w->style();
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, w);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
    const QRect room = textRect.adjusted(margin, 0, -margin, 0);
    const QFontMetrics fm(opt.font);
    QString text = opt.text;
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    const QString shown = QString(text).replace(QChar::LineSeparator, QLatin1Char('|'));
    const QString name = QStringLiteral("%1 cell %2,%3").arg(Name(v)).arg(index.row()).arg(index.column());
    const QStringList lines = text.split(QChar::LineSeparator);
    int width = 0;
    for (const QString& line : lines)
        width = qMax(width, fm.horizontalAdvance(line));
    QRect need(0, 0, width, fm.height() * int(lines.size()));
    if (width > room.width() && (opt.features & QStyleOptionViewItem::WrapText)) {
        // A wrapping item breaks a long line into more; the style shortens the last one that
        // shows when less than half of the next one would.
        need = fm.boundingRect(QRect(0, 0, qMax(1, room.width()), 100000), Qt::TextWordWrap, opt.text);
        if (need.width() > room.width() || need.height() - fm.height() / 2 > textRect.height()) {
            *cut << QStringLiteral("%1 \"%2\" (%3 wrapped to %4x%5 > %6x%7)")
                        .arg(name, shown)
                        .arg(width)
                        .arg(need.width())
                        .arg(need.height())
                        .arg(room.width())
                        .arg(textRect.height());
            return;
        }
    } else if (width > room.width()) {
        *cut << QStringLiteral("%1 \"%2\" (%3 > %4)").arg(name, shown).arg(width).arg(room.width());
        return;
    }
    const QRect placed = QStyle::alignedRect(opt.direction, opt.displayAlignment, need.size(), room);
    // The glyphs' ink, not the line box: a line box may overlap a tight row where no glyph reaches.
    const QRect tight = fm.tightBoundingRect(text.section(QChar::LineSeparator, 0, 0));
    const QRect ink(placed.left(), placed.top() + fm.ascent() + tight.top() + 1, placed.width(),
                    placed.height() - fm.height() + qMax(3, tight.height()) - 2);
    if (ink.top() < opt.rect.top() || ink.bottom() > opt.rect.bottom()) {
        *cut << QStringLiteral("%1 \"%2\" (height %3 > %4)").arg(name, shown).arg(ink.height()).arg(opt.rect.height());
        return;
    }
    const bool wide = ink.left() < port.left() || ink.right() > port.right();
    const bool scrolls = v->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && v->horizontalScrollBar()->maximum() > 0;
    if (wide && !scrolls)
        *cut << QStringLiteral("%1 \"%2\" (cut by the viewport)").arg(name, shown);
}

// The visible items of a list, table or tree (the expanded branches of a tree) whose text the
// toolkit's item layout paints: the plain item delegate and the program's delegates built on it.
inline void Items(QAbstractItemView* v, QStringList* cut)
{
    QAbstractItemModel* model = v->model();
    if (!model || !v->viewport()->isVisible())
        return;
    const QStyleOptionViewItem base = (v->*(&ViewOptionsOf::viewOptions))();
    auto* tree = qobject_cast<QTreeView*>(v);
    auto* table = qobject_cast<QTableView*>(v);
    auto* list = qobject_cast<QListView*>(v);
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        const int rows = model->rowCount(parent);
        const int columns = model->columnCount(parent);
        for (int r = 0; r < rows; ++r) {
            if ((tree && tree->isRowHidden(r, parent)) || (table && table->isRowHidden(r)) || (list && list->isRowHidden(r)))
                continue;
            for (int c = 0; c < columns; ++c) {
                if ((tree && tree->isColumnHidden(c)) || (table && table->isColumnHidden(c)) || (list && c != list->modelColumn()))
                    continue;
                Item(v, model->index(r, c, parent), base, cut);
            }
            const QModelIndex first = model->index(r, 0, parent);
            if (tree && tree->isExpanded(first))
                walk(first);
        }
    };
    walk(v->rootIndex());
}

// A translation key shown as it stands: its text is missing in the widget's context.
inline void Key(const QWidget* w, const QString& text, QStringList* cut)
{
    static const QRegularExpression key(QStringLiteral("\\bK\\d{4,5}_\\w+"));
    const QRegularExpressionMatch m = key.match(text);
    if (m.hasMatch())
        *cut << QStringLiteral("%1 \"%2\" (a translation key)").arg(Name(w), m.captured());
}

inline void Keys(QWidget* w, QStringList* cut)
{
    if (auto* l = qobject_cast<QLabel*>(w))
        Key(w, l->text(), cut);
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
        Key(w, b->text(), cut);
    else if (auto* e = qobject_cast<QLineEdit*>(w))
        Key(w, e->text().isEmpty() ? e->placeholderText() : e->text(), cut);
    else if (auto* c = qobject_cast<QComboBox*>(w))
        Key(w, c->currentText(), cut);
    else if (auto* h = qobject_cast<QHeaderView*>(w); h && h->model())
        for (int s = 0; s < h->count(); ++s)
            if (!h->isSectionHidden(s))
                Key(w, h->model()->headerData(s, h->orientation()).toString(), cut);
}

} // namespace Detail

// Texts that the widgets shown under root do not show whole, one entry each ("name "text"
// (needed > room)"): labels (wrapped ones by the lines they take), buttons and check boxes in
// the room their style leaves, editors, combo boxes, table headers, the visible items of lists,
// tables and trees (but those of a column a test lets shorten its texts, see MayCut), the program's
// shortening labels and buttons when they shortened their text, and translation keys shown as
// they stand.
inline QStringList CutTexts(QWidget* root)
{
    QStringList cut;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root) || w->isWindow() || w->width() <= 0)
            continue;
        if (auto* l = qobject_cast<QLabel*>(w))
            Detail::Label(root, l, &cut);
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            Detail::Button(root, b, &cut);
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            Detail::Edit(root, e, &cut);
        else if (auto* c = qobject_cast<QComboBox*>(w))
            Detail::Combo(root, c, &cut);
        else if (auto* h = qobject_cast<QHeaderView*>(w))
            Detail::Header(h, &cut);
        else if (auto* v = qobject_cast<QAbstractItemView*>(w))
            Detail::Items(v, &cut);
        Detail::Keys(w, &cut);
    }
    return cut;
}

// Lets the cells of column (-1: every column) of view show their texts shortened, for the
// reason given (a long free text whose whole shows in its tooltip, ...).
inline void MayCut(QAbstractItemView* view, int column, const char* reason)
{
    view->setProperty(Detail::MayCutName(column).constData(), QString::fromUtf8(reason));
}

} // namespace TextsWhole

// Fails the running test with every text that root's visible widgets do not show whole.
#define VERIFY_TEXTS_WHOLE(root) QCOMPARE(TextsWhole::CutTexts(root).join(QLatin1String("; ")), QString())
