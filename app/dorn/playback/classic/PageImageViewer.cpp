#include "PageImageViewer.h"

#include <QVBoxLayout>

PageImageViewer::PageImageViewer(int pageId, QWidget* parent)
    : INFRA::PageBase(pageId, parent)
    , DornDispatcher(QStringLiteral("PageImageViewer"), {}, false)
{
    setObjectName(QStringLiteral("PageImageViewer"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

PageImageViewer::~PageImageViewer() = default;

void PageImageViewer::OnCloseAll() {}
