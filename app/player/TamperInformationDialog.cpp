/*
 * Builds a small modal message box without a system frame, and supplies the drag helper that makes
 * up for the missing title bar. The dialog filters the events of its title bar and title label and
 * passes them to DragFramelessWindow. That function keeps no state of its own: offset and flag
 * belong to the caller, so each window needs its own pair, which must persist between events.
 */
#include "TamperInformationDialog.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

bool DragFramelessWindow(QWidget* window, QEvent* event, QPoint& offset, bool& dragging)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton)
            return false;
        // With the frame's corner at (100, 50), a press at (130, 60) stores (30, 10). A move to
        // (200, 90) then puts the corner at (170, 80).
        offset = e->globalPos() - window->frameGeometry().topLeft();
        dragging = true;
        return true;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        // The button state is checked as well as the flag: if the release went elsewhere, dragging
        // would still be true and the window would follow a bare pointer.
        if (!dragging || !(e->buttons() & Qt::LeftButton))
            return false;
        window->move(e->globalPos() - offset);
        return true;
    }
    case QEvent::MouseButtonRelease:
        // The release of any button ends the drag, and the event is passed on for normal handling.
        dragging = false;
        return false;
    default:
        return false;
    }
}

TamperInformationDialog::TamperInformationDialog(const QString& title, const QString& text, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("tamperVerificationMessageDialog"));
    setWindowFlags(windowFlags() | Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    setFixedWidth(420);
    setWindowTitle(title);

    m_titleBar = new QWidget(this);
    m_titleBar->setObjectName(QStringLiteral("tamperVerificationMessageTitle"));
    m_titleBar->setFixedHeight(30);
    auto* bar = new QHBoxLayout(m_titleBar);
    bar->setContentsMargins(8, 0, 8, 0);
    m_titleLabel = new QLabel(title, m_titleBar);
    m_titleLabel->setObjectName(QStringLiteral("tamperVerificationMessageTitleText"));
    auto* close = new QPushButton(QStringLiteral("\u00d7"), m_titleBar);
    close->setObjectName(QStringLiteral("btnTamperVerificationMessageClose"));
    close->setFixedSize(20, 20);
    close->setToolTip(QCoreApplication::translate("QDialog", "close"));
    bar->addWidget(m_titleLabel);
    bar->addStretch();
    bar->addWidget(close);

    auto* message = new QLabel(text, this);
    message->setObjectName(QStringLiteral("tamperVerificationMessageText"));
    message->setWordWrap(true);
    auto* messageRow = new QHBoxLayout;
    messageRow->setContentsMargins(24, 4, 24, 0);
    messageRow->addWidget(message);

    auto* ok = new QPushButton(QCoreApplication::translate("QDialog", "OK"), this);
    ok->setObjectName(QStringLiteral("btnTamperVerificationMessageConfirm"));
    ok->setFixedSize(82, 28);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(24, 0, 24, 0);
    buttons->addStretch();
    buttons->addWidget(ok);

    auto* root = new QVBoxLayout(this);
    root->setSpacing(16);
    root->setContentsMargins(0, 0, 0, 12);
    root->addWidget(m_titleBar);
    root->addLayout(messageRow);
    root->addLayout(buttons);

    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // Both widgets lead to the same drag state. The helper works in global coordinates, so it
    // doesn't matter which of them received the press.
    m_titleBar->installEventFilter(this);
    m_titleLabel->installEventFilter(this);
}

bool TamperInformationDialog::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_titleBar || watched == m_titleLabel) && DragFramelessWindow(this, event, m_dragOffset, m_dragging))
        return true;
    return QDialog::eventFilter(watched, event);
}
