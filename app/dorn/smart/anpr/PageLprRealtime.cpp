#include "smart/anpr/PageLprRealtime.h"

#include "smart/SmartPreviewWidget.h"
#include "smart/SmartPreviewWidgetForm.h"
#include "smart/SmartThreads.h"
#include "smart/anpr/LprPanelBase.h"

#include "groups/GroupChanWidget.h"

#include <SightInfra/Customization.h>

#include <QBoxLayout>
#include <QToolButton>

PageLprRealtime::PageLprRealtime(int pageId, QWidget* parent)
    : PageSmartBase(pageId, parent)
{
    setObjectName(QStringLiteral("PageLprRealtime"));
    InitPage();
}

PageLprRealtime::~PageLprRealtime()
{
    // The feeding worker lets go of the panels and ends before they go with the form.
    GetShowBlend()->Stop();
}

void PageLprRealtime::InitPage()
{
    SmartPreviewWidget* preview = GetPreview();
    preview->GetUi()->btnSnapshotAll->show();
    preview->SetShowChannelState(true);
    // Only the video channels of devices that read plates stay in the group tree.
    if (GroupChanWidget* groups = preview->GetGroupChanWidget())
        groups->SetFeatureType(19);
    InitPanels();
}

void PageLprRealtime::InitPanels()
{
    SetTypeMask(GetTypeMask() | 2u);
    PageSmartBaseForm* form = GetForm();
    form->wgtsnap->setMaximumHeight(16777215);
    form->wgtsnap->setMinimumHeight(0);
    m_snapshots = new LprSnapshotPanel(form->wgtsnap);
    form->wgtsnap->layout()->addWidget(m_snapshots);
    m_compare = new LprComparePanel(form->wgtcomp);
    form->wgtcomp->layout()->addWidget(m_compare);
    if (QBoxLayout* main = GetPreview()->GetMainLayout())
        main->setStretch(0, 1);
    GetShowBlend()->SetSnapPanel(m_snapshots);
    GetShowBlend()->SetComparePanel(m_compare);
    connect(m_snapshots, &LprSnapshotPanel::sigMoreClicked, this, &PageLprRealtime::sigMoreClicked);
    connect(m_compare, &LprComparePanel::sigMoreClicked, this, &PageLprRealtime::sigMoreClicked);
    if (INFRA::Customization().GetShowPlate() == 0)
        form->widgt33->hide();
}
