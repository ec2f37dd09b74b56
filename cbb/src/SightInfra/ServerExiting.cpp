/*
 * Builds a small frameless window that stays on top and shows a title above a centred, wrapping
 * message.
 */
#include <SightInfra/ServerExiting.h>

#include <QLabel>
#include <QVBoxLayout>

namespace INFRA {

ServerExiting::ServerExiting(const QString& title, const QString& text, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("ServerExiting"));
    // A plain QWidget subclass paints no style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 12, 20, 20);
    // The object names let a style sheet address the window and its two labels separately.
    layout->setSpacing(16);
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("LbExitingTitle"));
    m_text = new QLabel(text, this);
    m_text->setObjectName(QStringLiteral("LbExitingText"));
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_title);
    layout->addWidget(m_text, 1);
    setMinimumSize(360, 140);
}

QString ServerExiting::Title() const
{
    return m_title->text();
}

QString ServerExiting::Text() const
{
    return m_text->text();
}

} // namespace INFRA
