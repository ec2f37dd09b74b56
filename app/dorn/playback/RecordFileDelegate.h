/*
 * Keeps four background colours for painting: one for group rows, and three for file rows that are
 * normal, selected or hovered.
 */
#pragma once

#include <QColor>
#include <QStyledItemDelegate>

// Paints every row of the record-file list: group rows as headers, file rows with their icon.
class RecordFileDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit RecordFileDelegate(QObject* parent = nullptr);

    // Only stores the colours; repainting rows already on screen is left to the caller.
    void SetColors(const QColor& txtBg, const QColor& norBg, const QColor& selBg, const QColor& hovBg);
    QColor TxtBgColor() const { return m_txtBg; }
    QColor NorBgColor() const { return m_norBg; }
    QColor SelBgColor() const { return m_selBg; }
    QColor HovBgColor() const { return m_hovBg; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // These defaults apply until SetColors replaces all four together.
    QColor m_txtBg{QStringLiteral("#333333")};
    QColor m_norBg{QStringLiteral("#232323")};
    QColor m_selBg{QStringLiteral("#1d6dc3")};
    QColor m_hovBg{QStringLiteral("#484848")};
};
