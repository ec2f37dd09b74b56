#pragma once

#include <QColor>
#include <QPoint>
#include <QStyledItemDelegate>

#include <memory>

class QPushButton;

// Paints the rows of a PlayListWidget (name, time span, size, a played mark) and the delete
// button of the row under the mouse, and reports clicks on that button.
class KelPlayListItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    enum Role { IdRole = 257, NameRole, StartRole, EndRole, SizeRole, FlagsRole };

    explicit KelPlayListItemDelegate(QObject* parent = nullptr);
    ~KelPlayListItemDelegate() override;

    void SetColors(const QColor& normal, const QColor& selected, const QColor& hovered, const QColor& played,
                   const QColor& marker, const QColor& line);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // The three text lines of a row, as painted.
    static QString NameText(const QString& name);
    static QString TimeText(const QDateTime& start, const QDateTime& end);
    static QString SizeText(quint64 bytes);
    // The delete button's place in a row.
    static QRect DeleteButtonRect(const QRect& row);
    int ButtonState() const { return m_buttonState; }

signals:
    void deleteItem(QModelIndex index);

private:
    int m_buttonState = -1;
    QPoint m_lastPos;
    std::unique_ptr<QPushButton> m_deleteButton;
    QColor m_normal, m_selected, m_hovered, m_played, m_marker, m_line;
};
