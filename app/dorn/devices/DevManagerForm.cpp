#include "devices/DevManagerForm.h"

#include <QLabel>
#include <QVBoxLayout>

DevManagerForm::DevManagerForm(QWidget* parent)
    : INFRA::VMSPermWidget(parent)
    , DornDispatcher(QStringLiteral("DevManagerForm"), {1})
{
    SetSubscriptions({2009, 2012});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(tr("K0433_Device"), this);
    title->setObjectName(QStringLiteral("labelDevManager"));
    layout->addWidget(title);
    layout->addStretch(1);
}

DevManagerForm::~DevManagerForm() = default;

void DevManagerForm::GetDeviceCgiUrl(uint devId, CKelString& url)
{
    Q_UNUSED(devId)
    Q_UNUSED(url)
}

void DevManagerForm::GetDeviceAccessUrl(uint devId, CKelString& url)
{
    Q_UNUSED(devId)
    Q_UNUSED(url)
}

void DevManagerForm::OnPreviewGroupTreeInit() {}

void DevManagerForm::OnGroupChanged(int groupId)
{
    Q_UNUSED(groupId)
}
