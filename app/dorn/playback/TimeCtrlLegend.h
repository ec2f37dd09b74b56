/*
 * Declares a small widget whose text and colour are given at construction and afterwards only
 * read, by its painting, its tool tip and the two getters.
 */
#pragma once

#include <QColor>
#include <QWidget>

// A colour swatch with its meaning, beside the record timeline.
class TimeCtrlLegend : public QWidget
{
    Q_OBJECT
public:
    TimeCtrlLegend(const QString& text, const QColor& color, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QString Text() const { return m_text; }
    QColor Color() const { return m_color; }

protected:
    void enterEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    QColor m_color;
    QString m_text;
};
