#include "smart/SmartDetectTabWidget.h"

#include <QLabel>
#include <QVBoxLayout>

SmartDetectTabWidget::SmartDetectTabWidget(int pageId, QWidget* parent)
    : INFRA::PageBase(pageId, parent)
{
    setObjectName(QStringLiteral("SmartDetectTabWidget"));
    SetLabelText(tr("K3563_IADetect"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("SmartDetectTabWidget"), this), 0, Qt::AlignCenter);
}

SmartDetectTabWidget::~SmartDetectTabWidget() = default;
