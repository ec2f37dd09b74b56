#include <QApplication>
#include <SightInfra/FrameLessDialog.h>

#include <QCloseEvent>
#include <QIcon>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace INFRA {

FrameLessDialog::FrameLessDialog(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags | Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FrameLessDialog"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(1, 1, 1, 1);
    outer->setSpacing(0);

    m_titleBar = new QWidget(this);
    m_titleBar->setObjectName(QStringLiteral("FrameLessTitleBar"));
    m_titleBar->setFixedHeight(32);
    m_titleBar->installEventFilter(this);
    auto* titleRow = new QHBoxLayout(m_titleBar);
    titleRow->setContentsMargins(12, 0, 4, 0);
    m_title = new QLabel(m_titleBar);
    m_title->setObjectName(QStringLiteral("FrameLessTitle"));
    m_close = new QToolButton(m_titleBar);
    m_close->setObjectName(QStringLiteral("FrameLessClose"));
    m_close->setText(QStringLiteral("\u00D7"));
    m_close->setAutoRaise(true);
    m_close->setFocusPolicy(Qt::NoFocus);
    m_icon = new QLabel(m_titleBar);
    m_icon->setObjectName(QStringLiteral("FrameLessIcon"));
    m_icon->setFixedSize(16, 16);
    m_icon->hide();
    titleRow->addWidget(m_icon);
    titleRow->addWidget(m_title, 1);
    titleRow->addWidget(m_close);
    connect(m_close, &QToolButton::clicked, this, [this] { OnClose(); });
    outer->addWidget(m_titleBar);

    m_main = new QWidget(this);
    m_main->setObjectName(QStringLiteral("FrameLessMain"));
    outer->addWidget(m_main, 1);

    m_buttonRow = new QWidget(this);
    auto* buttons = new QHBoxLayout(m_buttonRow);
    buttons->setContentsMargins(12, 8, 12, 12);
    buttons->addStretch(1);
    m_confirm = new QPushButton(tr("K0420_Confirm"), m_buttonRow);
    m_confirm->setObjectName(QStringLiteral("btnDefaultConfirm"));
    m_cancel = new QPushButton(tr("K0421_Cancel"), m_buttonRow);
    m_cancel->setObjectName(QStringLiteral("btnDefaultCancel"));
    m_cancel->setProperty("uitype", QStringLiteral("NagaitveButton"));
    buttons->addWidget(m_confirm);
    buttons->addWidget(m_cancel);
    connect(m_confirm, &QPushButton::clicked, this, [this] { OnConfirm(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    m_buttonRow->hide();
    outer->addWidget(m_buttonRow);
}

FrameLessDialog::~FrameLessDialog() = default;

int FrameLessDialog::exec(int mode)
{
    if (mode == ShowNonModal) {
        setModal(false);
        show();
        return 0;
    }
    setWindowModality(mode == ShowAppModal ? Qt::ApplicationModal : Qt::WindowModal);
    return QDialog::exec();
}

int FrameLessDialog::exec()
{
    return exec(ShowAppModal);
}

QWidget* FrameLessDialog::GetMainWidget() const
{
    return m_main;
}

void FrameLessDialog::SetTitle(const QString& title)
{
    m_title->setText(title);
    setWindowTitle(title);
}

void FrameLessDialog::SetDefaultButton(int set)
{
    m_buttonRow->setVisible(set != 0);
    m_cancel->setVisible(set != 2);
    if (set != 0)
        m_confirm->setDefault(true);
}

QPushButton* FrameLessDialog::GetDefaultButton(int which) const
{
    if (m_buttonRow->isHidden())
        return nullptr;
    if (which == 0)
        return m_confirm;
    return m_cancel->isHidden() ? nullptr : m_cancel;
}

int FrameLessDialog::getErrorCode() const
{
    return m_errorCode;
}

void FrameLessDialog::setErrorCode(int code)
{
    m_errorCode = code;
}

void FrameLessDialog::OnClose()
{
    reject();
}

void FrameLessDialog::SetIcon(const QString& path)
{
    SetIcon(QIcon(path));
}

void FrameLessDialog::SetIcon(const QIcon& icon)
{
    setWindowIcon(icon);
    const QPixmap small = icon.pixmap(16, 16);
    m_icon->setPixmap(small);
    m_icon->setVisible(!small.isNull());
}

void FrameLessDialog::Resotre()
{
    if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
        showNormal();
}

void FrameLessDialog::OnMinimize()
{
    showMinimized();
}

void FrameLessDialog::OnMaximize()
{
    if (isMaximized())
        showNormal();
    else
        showMaximized();
}

void FrameLessDialog::OnShowTitle(bool show)
{
    m_titleBar->setVisible(show);
}

QString FrameLessDialog::GetTitle() const
{
    return m_title->text();
}

// Enter confirms only where the default buttons are shown; forms with their own buttons decide
// themselves.
void FrameLessDialog::OnEnterPressed()
{
    if (!m_buttonRow->isHidden())
        OnConfirm();
}

void FrameLessDialog::OnEscapePressed()
{
    OnClose();
}

void FrameLessDialog::OnConfirm()
{
    accept();
}

void FrameLessDialog::OnCancel()
{
    reject();
}

void FrameLessDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        switch (event->key()) {
        case Qt::Key_Escape:
            OnEscapePressed();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            OnEnterPressed();
            return;
        default:
            break;
        }
    }
    QDialog::keyPressEvent(event);
}

// The system's close (window manager, Alt+F4) takes the same way as the close button.
void FrameLessDialog::closeEvent(QCloseEvent* event)
{
    if (isVisible() && !m_closingByOnClose) {
        m_closingByOnClose = true;
        OnClose();
        m_closingByOnClose = false;
        // OnClose of a subclass may keep the dialog open.
        if (isVisible()) {
            event->ignore();
            return;
        }
    }
    QDialog::closeEvent(event);
}

void FrameLessDialog::done(int result)
{
    QDialog::done(result);
    emit SigClosed(result);
}

bool FrameLessDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_titleBar) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() == Qt::LeftButton) {
                m_dragging = true;
                m_dragOffset = e->globalPos() - frameGeometry().topLeft();
            }
            break;
        }
        case QEvent::MouseMove:
            if (m_dragging)
                move(static_cast<QMouseEvent*>(event)->globalPos() - m_dragOffset);
            break;
        case QEvent::MouseButtonRelease:
            m_dragging = false;
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FrameLessDialog::RejectAllDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<FrameLessDialog*>(w);
        if (dialog && dialog->isVisible())
            dialog->reject();
    }
}

} // namespace INFRA
