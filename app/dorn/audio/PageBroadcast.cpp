#include "audio/PageBroadcast.h"

#include <QLabel>
#include <QVBoxLayout>

PageBroadcast::PageBroadcast(int pageId, QWidget* parent)
    : INFRA::PageBase(pageId, parent)
    , DornDispatcher(QStringLiteral("PageBroadcast"), QSet<int>(), false)
{
    setObjectName(QStringLiteral("PageBroadcast"));
    SetLabelText(tr("K9290_Broadcast_Broadcast"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("PageBroadcast"), this), 0, Qt::AlignCenter);
}

PageBroadcast::~PageBroadcast() = default;
