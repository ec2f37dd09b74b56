#include "smart/PagePeopleCounting.h"

#include <QLabel>
#include <QVBoxLayout>

PagePeopleCounting::PagePeopleCounting(int pageId, QWidget* parent)
    : INFRA::PageBase(pageId, parent)
    , DornDispatcher(QStringLiteral("PagePeopleCounting"), QSet<int>{1, 3, 5}, false)
{
    setObjectName(QStringLiteral("PagePeopleCounting"));
    SetLabelText(tr("K9530_PeopleCounting"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("PagePeopleCounting"), this), 0, Qt::AlignCenter);
}

PagePeopleCounting::~PagePeopleCounting() = default;
