#include "smart/PageAnpr.h"

#include <QLabel>
#include <QVBoxLayout>

PageAnpr::PageAnpr(int pageId, QWidget* parent)
    : INFRA::PageBase(pageId, parent)
{
    setObjectName(QStringLiteral("PageAnpr"));
    SetLabelText(tr("K9224_ANPR_ANPR"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("PageAnpr"), this), 0, Qt::AlignCenter);
}

PageAnpr::~PageAnpr() = default;
