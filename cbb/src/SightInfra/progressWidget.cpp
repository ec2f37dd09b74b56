#include "SightInfra/progressWidget.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

progressWidget::progressWidget(QWidget* parent) : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("progressWidget"));
    auto* layout = new QVBoxLayout(GetMainWidget());
    layout->setContentsMargins(20, 20, 20, 20);
    m_bar = new QProgressBar(GetMainWidget());
    m_bar->setObjectName(QStringLiteral("progressBar"));
    m_bar->setRange(0, 0);
    m_counts = new QLabel(GetMainWidget());
    m_counts->setObjectName(QStringLiteral("labelCounts"));
    m_counts->setAlignment(Qt::AlignCenter);
    layout->addStretch();
    layout->addWidget(m_bar);
    layout->addWidget(m_counts);
    layout->addStretch();
    setCounts(0, 0);
}

void progressWidget::setRange(int range)
{
    m_bar->setRange(0, qMax(0, range));
}

int progressWidget::range() const
{
    return m_bar->maximum();
}

void progressWidget::setValue(int value)
{
    m_bar->setValue(qBound(0, value, m_bar->maximum()));
}

int progressWidget::value() const
{
    return m_bar->value();
}

void progressWidget::setCounts(int success, int fail)
{
    m_success = success;
    m_fail = fail;
    m_counts->setText(tr("K3726_Success") + QStringLiteral(": %1    ").arg(success) + tr("K3727_Fail") +
                      QStringLiteral(": %1").arg(fail));
}

void progressWidget::end()
{
    m_ended = true;
    m_bar->setValue(m_bar->maximum());
}
