#pragma once

#include <QCheckBox>
#include <QPushButton>

// Buttons that keep their full text and show it elided to the width they get, with the full text
// as tool tip when it does not fit.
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

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Refit();

    QString m_fullText;
    bool m_withIcon = false;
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

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Refit();

    QString m_fullText;
};
