#pragma once

#include <QColor>
#include <QDateTime>
#include <QListWidget>
#include <QPoint>
#include <QStyledItemDelegate>

#include <memory>

class QFontMetrics;
class QPushButton;

// The player's play list and its row painter. They live in the namespace Player: the clip
// player of the client has classes of the same names with another row layout.
namespace Player {

// Paints a row as a card (name, time span for dav files, size), a selection marker, a separator
// and, under the mouse, a delete button, and reports clicks on that button.
class KelPlayListItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    enum Role {
        FileHandleRole = Qt::UserRole + 1,
        FileNameRole,
        StartTimeRole,
        EndTimeRole,
        FileSizeRole,
        ViewMaskRole,
        DavFileRole
    };
    static constexpr int RowWidth = 240, TallRowHeight = 70, ShortRowHeight = 52;

    explicit KelPlayListItemDelegate(QObject* parent = nullptr);
    ~KelPlayListItemDelegate() override;

    void SetColors(const QColor& text, const QColor& selectedText, const QColor& hoverText,
                   const QColor& playingText, const QColor& marker, const QColor& separator);

    static QString ElideName(const QString& name, int width);
    // The name as its row shows it: shortened by ElideName, then, when still wider than the
    // row's line in the row's font, cut to fit with "…".
    static QString RowName(const QString& name, const QFontMetrics& metrics);
    static QString TimeSpanText(const QDateTime& start, const QDateTime& end);
    static QString SizeText(quint64 bytes);
    static QRect DeleteButtonRect(const QRect& row);
    int ButtonState() const { return m_buttonState; }
    // The pen colour a row's text gets in these states.
    QColor TextColour(bool playing, bool selected, bool hovered) const;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

signals:
    void deleteItem(QModelIndex index);

private:
    QPoint m_hover;
    int m_buttonState = -1;
    std::unique_ptr<QPushButton> m_deleteButton;
    QColor m_text, m_selected, m_hoverText, m_playing, m_marker, m_separator;
};

// One row per play file: the main window's handle, name, span, size and which views play it.
// Names are shown with their URL password masked; the handle finds the real entry.
class PlayListWidget : public QListWidget
{
    Q_OBJECT
public:
    using R = KelPlayListItemDelegate;
    explicit PlayListWidget(QWidget* parent = nullptr);

    void AddPlayFile(quint64 handle, QString name, QDateTime start, QDateTime end, quint64 size);
    quint64 GetFileHandle(int row) const;
    QString GetFileName(int row) const;
    quint64 GetViewMask(QListWidgetItem* item) const;
    void SetViewPlaying(int row, int view, bool playing);
    void SetColors(const QColor& text, const QColor& selectedText, const QColor& hoverText,
                   const QColor& playingText, const QColor& marker, const QColor& separator);
    KelPlayListItemDelegate* Delegate() const { return m_delegate; }

signals:
    void deleteItem(QModelIndex index);

public slots:
    void on_item_deleted(QModelIndex index);

private:
    KelPlayListItemDelegate* m_delegate;
};

} // namespace Player
