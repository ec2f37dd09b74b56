#pragma once

#include <SightInfra/VMSTableDelegate.h>

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QTextLayout>

#include <optional>

// Delegate of the event tables: the event's icon in column 2 (reporting the row's check state
// each time, so the page's check-all box follows the model) and the handled state in column 12.
class EventDelegate : public VMSTableDelegate
{
    Q_OBJECT
public:
    EventDelegate(QTableView* view, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static QString SpritePath();

protected:
    // Plain text cells are drawn from laid-out texts kept across paints; a burst of events
    // repaints the same few hundred texts many times a second.
    void paintItem(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // A text laid out for the table's font, with its width, so that a repaint neither measures
    // nor shapes it again once it has come back a few times.
    struct LaidText
    {
        qreal advance = 0;
        int seen = 0;
        bool prepared = false;
        QStaticText text;
    };
    // The entry of text; while it is still new, once holds its line laid out for this paint.
    static LaidText& Laid(const QString& text, const QFont& font, std::optional<QTextLayout>& once);
};
