#pragma once

#include "TitleDragRule.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;

// A frameless dialog with a title bar of its own (icon place, centred title, close button), a
// title bar that drags it, and a close button whose reaction is chosen: 0 reject, 1 hide,
// 2 close, anything else nothing.
class CustomFrame : public QDialog
{
    Q_OBJECT
public:
    explicit CustomFrame(QWidget* parent = nullptr);
    void SetCloseMode(int mode) { m_closeMode = mode; }
    int CloseMode() const { return m_closeMode; }
    void SetTitleBarWidth(int width);
    QWidget* TitleBar() const { return m_titleBar; }
    QPushButton* CloseButton() const { return m_btnClose; }
    QLabel* TitleLabel() const { return m_title; }

public slots:
    void setWindowTitle(const QString& title);
    void closeEvt();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* m_icon;
    QWidget* m_titleBar;
    QLabel* m_title;
    QPushButton* m_btnClose;
    int m_closeMode = 0;
    std::unique_ptr<TitleDragRule> m_drag;
};
