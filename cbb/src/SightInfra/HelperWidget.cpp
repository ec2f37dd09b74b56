#include <SightInfra/HelperWidget.h>

#include <QLabel>
#include <QVBoxLayout>

namespace INFRA {

HelperWidget::HelperWidget(QWidget* parent) : QWidget(parent), m_icon(new QLabel(this)), m_text(new QLabel(this))
{
    auto* box = new QVBoxLayout(this);
    box->addStretch(1);
    box->addWidget(m_icon, 0, Qt::AlignHCenter);
    box->addWidget(m_text, 0, Qt::AlignHCenter);
    box->addStretch(1);
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignCenter);
    m_icon->hide();
}

void HelperWidget::SetText(const QString& text)
{
    m_text->setText(text);
}

QString HelperWidget::Text() const
{
    return m_text->text();
}

void HelperWidget::SetIcon(const QPixmap& icon)
{
    m_icon->setPixmap(icon);
    m_icon->setVisible(!icon.isNull());
}

} // namespace INFRA
