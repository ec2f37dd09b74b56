#include "smart/FaceSmartSearch.h"

#include <QLabel>
#include <QVBoxLayout>

FaceSmartSearch::FaceSmartSearch(int pageId, QWidget* parent)
    : INFRA::PageBase(pageId, parent)
    , DornDispatcher(QStringLiteral("PageFaceSearch"), QSet<int>{1, 3, 5}, false)
{
    setObjectName(QStringLiteral("FaceSmartSearch"));
    SetLabelText(tr("K3549_FaceSearch"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("FaceSmartSearch"), this), 0, Qt::AlignCenter);
}

FaceSmartSearch::~FaceSmartSearch() = default;
