#include "settings/SysConfig.h"

#include <QLabel>
#include <QVBoxLayout>

SysConfig::SysConfig(QWidget* parent)
    : INFRA::VMSPermWidget(parent)
{
    setObjectName(QStringLiteral("SysConfig"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("SysConfig"), this), 0, Qt::AlignCenter);
}

SysConfig::~SysConfig() = default;
