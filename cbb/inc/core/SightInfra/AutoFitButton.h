#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

// Buttons that keep their full text and show it elided to the width they get, with the full text
// as tool tip when it does not fit. A text set through QAbstractButton::setText (forms set the
// "text" property) becomes the full text too; the size hint always asks for the full text.
class autoFitPushButton : public QPushButton
{
    Q_OBJECT
public:
    explicit autoFitPushButton(QWidget* parent = nullptr);
    explicit autoFitPushButton(const QString& text, QWidget* parent = nullptr);
    ~autoFitPushButton() override;

    void setFullText(const QString& text);
    QString fullText() const { return m_fullText; }
    // true: the icon's width counts when the text is fitted.
    void SetFulltextWithIcon(bool withIcon);
    // true: only the icon shows, with the full text as tool tip (for rows too narrow for the
    // texts); the size hint is then that of the icon. Without an icon the text stays.
    void SetIconOnly(bool iconOnly);
    bool IsIconOnly() const { return m_iconOnly; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The size that shows the whole text (with the icon), whatever the mode.
    QSize FullSizeHint() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Refit();
    int Overhead() const;
    int IconRoom() const;

    QString m_fullText;
    QString m_shown;
    bool m_withIcon = false;
    bool m_iconOnly = false;
};

class autoFitCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit autoFitCheckBox(QWidget* parent = nullptr);
    explicit autoFitCheckBox(const QString& text, QWidget* parent = nullptr);
    ~autoFitCheckBox() override;

    void setFullText(const QString& text);
    QString fullText() const { return m_fullText; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Refit();
    int IndicatorRoom() const;

    QString m_fullText;
    QString m_shown;
};

// A label that keeps its full text and draws it elided (elideMode) to the width it gets, with the
// full text as tool tip when it does not fit. Its minimum width does not follow the text.
class autoFitLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(Qt::TextElideMode elideMode READ elideMode WRITE setElideMode)
public:
    explicit autoFitLabel(QWidget* parent = nullptr);
    ~autoFitLabel() override;

    Qt::TextElideMode elideMode() const { return m_elide; }
    void setElideMode(Qt::TextElideMode mode);
    // The text as the label draws it at its current width.
    QString shownText() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Qt::TextElideMode m_elide = Qt::ElideRight;
};

// A label that keeps its full text and shows it either elided to its width on one line
// (setElidedText) or whole, broken into as many lines of its width as it needs (setAutoCutText);
// textNeedHeight tells how high the whole text is at the current width. Long words are cut
// where they meet the edge.
class autoCutLabel : public QLabel
{
    Q_OBJECT
public:
    explicit autoCutLabel(QWidget* parent = nullptr);
    ~autoCutLabel() override;

    // The full text last given.
    QString text() const { return m_fullText; }
    void setElidedText(const QString& text);
    void setAutoCutText(const QString& text);
    // Pixel height of the whole text in lines of the current width.
    int textNeedHeight() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QStringList CutLines() const;
    void Refresh();

    QString m_fullText;
    bool m_cut = false;
};
