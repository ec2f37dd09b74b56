#include "cloud/CloudAccountDialog.h"

#include <QLabel>
#include <QVBoxLayout>

CloudAccountDialog::CloudAccountDialog(QWidget* parent)
    : INFRA::FrameLessDialog(parent)
{
    setObjectName(QStringLiteral("CloudAccountDialog"));
    SetDefaultButton(0);
    auto* layout = new QVBoxLayout(GetMainWidget());
    layout->addWidget(new QLabel(QStringLiteral("CloudAccountDialog"), GetMainWidget()), 0, Qt::AlignCenter);
}

CloudAccountDialog::~CloudAccountDialog() = default;
