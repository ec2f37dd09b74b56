#include "smart/FaceTabWidget.h"

#include <QLabel>
#include <QVBoxLayout>

FaceTabWidget::FaceTabWidget(int pageId, QWidget* parent)
    : INFRA::PageBase(pageId, parent)
    , DornDispatcher(QStringLiteral("FaceTabWidget"), QSet<int>{1, 3, 5, 10}, false)
{
    setObjectName(QStringLiteral("FaceTabWidget"));
    SetLabelText(tr("K8033_FaceSmart"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("FaceTabWidget"), this), 0, Qt::AlignCenter);
}

FaceTabWidget::~FaceTabWidget() = default;
