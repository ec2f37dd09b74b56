#include "emap/PageEMapCtrlView.h"

#include <QLabel>
#include <QVBoxLayout>

PageEMapCtrlView::PageEMapCtrlView(int pageId, QWidget* parent)
    : INFRA::PageBase(pageId, parent)
    , DornDispatcher(QStringLiteral("PageEMapCtrlView"), QSet<int>{3, 5, 12}, false)
{
    setObjectName(QStringLiteral("PageEMapCtrlView"));
    SetLabelText(tr("K0030_EMap"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("PageEMapCtrlView"), this), 0, Qt::AlignCenter);
}

PageEMapCtrlView::~PageEMapCtrlView() = default;
