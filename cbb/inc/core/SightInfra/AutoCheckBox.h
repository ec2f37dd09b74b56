#pragma once

#include <QCheckBox>

// A check box that keeps its full text and draws it elided to the width it gets, with the full
// text as tool tip when it does not fit.
class AutoCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit AutoCheckBox(QWidget* parent = nullptr);
    explicit AutoCheckBox(const QString& text, QWidget* parent = nullptr);
    // The text as the box draws it at its current width.
    QString shownText() const;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int TextWidth() const;
};
