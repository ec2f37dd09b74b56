#include "settings/PageUserManage.h"

#include <QLabel>
#include <QVBoxLayout>

PageUserManage::PageUserManage(QWidget* parent)
    : INFRA::VMSPermWidget(parent)
    , DornDispatcher(QStringLiteral("PageUserManage"), QSet<int>{1, 2, 3}, false)
{
    setObjectName(QStringLiteral("PageUserManage"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("PageUserManage"), this), 0, Qt::AlignCenter);
}

PageUserManage::~PageUserManage() = default;
