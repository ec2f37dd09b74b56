#include <SightInfra/FrameLessTitleBar.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace INFRA {

FrameLessTitleBar::FrameLessTitleBar(QWidget* parent)
    : QWidget(parent), m_row(new QHBoxLayout(this)), m_title(new QLabel(this)), m_close(new QToolButton(this))
{
    setObjectName(QStringLiteral("FrameLessTitleBar"));
    setAttribute(Qt::WA_StyledBackground, true);
    setFixedHeight(32);
    m_row->setContentsMargins(12, 0, 6, 0);
    m_row->setSpacing(6);
    m_title->setObjectName(QStringLiteral("FrameLessTitle"));
    m_close->setObjectName(QStringLiteral("FrameLessClose"));
    m_close->setText(QStringLiteral("\u00D7"));
    m_close->setAutoRaise(true);
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->hide();
    m_row->addWidget(m_title);
    m_row->addStretch(1);
    m_row->addWidget(m_close);
    connect(m_close, &QToolButton::clicked, this, &FrameLessTitleBar::SigClose);
}

void FrameLessTitleBar::SetTitle(const QString& title)
{
    m_title->setText(title);
}

QString FrameLessTitleBar::GetTitle() const
{
    return m_title->text();
}

void FrameLessTitleBar::SetCloseVisible(bool visible)
{
    m_close->setVisible(visible);
}

void FrameLessTitleBar::AddButton(QWidget* button, Qt::Alignment align)
{
    if (!button || m_row->indexOf(button) >= 0)
        return;
    button->setParent(this);
    if (align & Qt::AlignLeft) {
        // After the title and the left buttons so far.
        m_row->insertWidget(1 + m_leftCount++, button);
    } else {
        // Just before the close button, the last item of the row.
        m_row->insertWidget(m_row->count() - 1, button);
    }
    button->show();
}

} // namespace INFRA
