#include <SightInfra/DlgRightBottomMessage.h>

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {
QPointer<DlgRightBottomMessage> g_instance;
} // namespace

DlgRightBottomMessage::DlgRightBottomMessage()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("DlgRightBottomMessage"));
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    auto* layout = new QVBoxLayout(this);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("messageTitle"));
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("messageText"));
    m_text->setWordWrap(true);
    layout->addWidget(m_title);
    layout->addWidget(m_text);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &QWidget::hide);
    resize(300, 120);
}

DlgRightBottomMessage::~DlgRightBottomMessage() = default;

DlgRightBottomMessage* DlgRightBottomMessage::GetInstance()
{
    if (!g_instance)
        g_instance = new DlgRightBottomMessage();
    return g_instance.data();
}

DlgRightBottomMessage* DlgRightBottomMessage::Peek()
{
    return g_instance.data();
}

void DlgRightBottomMessage::ReleaseDlgRigthBottomMessage()
{
    delete g_instance.data();
}

void DlgRightBottomMessage::ShowMessage(const QString& title, const QString& text, int milliseconds)
{
    m_title->setText(title);
    m_text->setText(text);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.right() - width() - 10, area.bottom() - height() - 10);
    }
    show();
    m_timer->start(qMax(0, milliseconds));
}

QString DlgRightBottomMessage::GetTitle() const
{
    return m_title->text();
}

QString DlgRightBottomMessage::GetText() const
{
    return m_text->text();
}
