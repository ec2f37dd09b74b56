#include "record/RecordManager.h"

#include <QLabel>
#include <QVBoxLayout>

RecordManager::RecordManager(QWidget* parent)
    : INFRA::VMSPermWidget(parent)
    , DornDispatcher(QStringLiteral("RecordManager"), QSet<int>{1, 3, 7}, false)
{
    setObjectName(QStringLiteral("RecordManager"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("RecordManager"), this), 0, Qt::AlignCenter);
}

RecordManager::~RecordManager() = default;
