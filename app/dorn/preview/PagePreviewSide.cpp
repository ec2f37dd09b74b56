// The live page's settings side panel: the settings window raised beside the page, and the
// settings-changed signal that gives the cells' players the display options again.
#include "preview/PagePreview.h"

#include "preview/PagePreviewForm.h"
#include "settings/SysConfig.h"
#include "settings/SysConfigPage.h"
#include "settings/VideoConfig.h"

#include <KelBase/IKelCallback.h>
#include <SightInfra/FrameLessTitleBar.h>
#include <SightInfra/HelperContainer.h>
#include <SightInfra/HelperWidget.h>
#include <SightInfra/VMSUtility.h>
#include <SightInfra/VideoPanel.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

namespace {

constexpr int SettingsWidth = 420;

int ConfigChanged(void* context, unsigned code, void*, void*, void*)
{
    auto* page = static_cast<PagePreview*>(context);
    return page ? page->OnConfigChanged(int(code)) : -1;
}

} // namespace

void PagePreview::CreateSettingsPanel()
{
    configCallback = std::make_unique<IKelCallback>(this, &ConfigChanged);
    SysConfigPage::AttachConfigSignal(configCallback.get(), &IKelCallback::OnSignal);

    settingsPanel = new SysConfig(nullptr);
    settingsPanel->setObjectName(QStringLiteral("settingsPanel"));
    settingsPanel->hide();
    // 420 px hold one settings page, not the page list beside it.
    settingsPanel->HidePageList();
    settingsPanel->SwitchToPageId(SysConfigPage::VideoPage);
    settingsPanel->SetPanelMargins();
    // Never narrower than its captions and units need: they stay whole in any font.
    // 420 px hold the page's captions at the 6 px average character width they were laid out
    // for; a wider font widens the panel with it, so no caption is cut.
    const int average = settingsPanel->fontMetrics().averageCharWidth();
    settingsPanel->setFixedWidth(qMax(SettingsWidth, SettingsWidth * average / 6));
    connect(settingsPanel, &SysConfig::sigSave, this, &PagePreview::OnConfigSave);
    settingsHolder = INFRA::HelperWidget::RaiseHelper(this, settingsPanel, false);
    if (settingsHolder) {
        settingsHolder->setObjectName(QStringLiteral("settingsHolder"));
        // The page hides the panel; it is never closed away.
        settingsHolder->SetCloseHide(true);
        auto* hide = new QPushButton(settingsHolder);
        hide->setObjectName(QStringLiteral("m_btnconfighide"));
        hide->setFixedSize(16, 16);
        hide->setToolTip(QCoreApplication::translate("PagePreview", "Hide"));
        hide->setToolTipDuration(10000);
        hide->setIcon(QIcon(QStringLiteral(":res/default/image/preview/btn_gud_retract.png")));
        hide->setIconSize(QSize(16, 16));
        settingsHolder->GetTitleBar()->AddButton(hide);
        connect(hide, &QPushButton::clicked, this, &PagePreview::OnBtnConfigHide);
        settingsHolder->hide();
        settingsHolder->Dismiss();
    }
    connect(ui->btnSet, &QToolButton::clicked, this, &PagePreview::OnConfig);
}

void PagePreview::SetBarPictures()
{
    // The start button shows what a press does: start, or end what runs.
    QIcon play(QStringLiteral(":res/default/image/preview/tour_start.png"));
    play.addFile(QStringLiteral(":res/default/image/preview/tour_end.png"), QSize(), QIcon::Normal, QIcon::On);
    ui->btnMonitorPlay->setIcon(play);
    const struct {
        QToolButton* button;
        const char* name;
    } pictures[] = {
        {ui->btnMonitoringPlan, ":res/default/image/preview/tour_plan.png"},
        {ui->btnPre, ":res/default/image/preview/tour_prev.png"},
        {ui->btnNext, ":res/default/image/preview/tour_next.png"},
        {ui->btnStop, ":res/default/image/preview/tour_pause.png"},
        {ui->btnResume, ":res/default/image/preview/tour_resume.png"},
        {ui->btnFullScreen, ":res/default/image/preview/fullscreen.png"},
        {ui->btnSet, ":res/default/image/preview/settings.png"},
        {ui->btnFaceCompare, ":res/default/image/preview/facecompare.png"},
        {ui->btnHumanBody, ":res/default/image/preview/humanbody.png"}};
    for (const auto& p : pictures)
        p.button->setIcon(QIcon(QLatin1String(p.name)));
}

void PagePreview::DestroySettingsPanel()
{
    if (configCallback) {
        SysConfigPage::DetachConfigSignal(configCallback.get(), &IKelCallback::OnSignal);
        configCallback.reset();
    }
    // The holder is a child of the page and owns the settings window.
    delete settingsHolder.data();
    settingsPanel = nullptr;
}

void PagePreview::OnConfig()
{
    if (!settingsHolder)
        return;
    if (settingsPanel) {
        settingsPanel->SwitchToPageId(SysConfigPage::VideoPage);
        // A bound cell showing a dewarped fisheye view has no display scale or smart rules.
        INFRA::VideoGrid* cell = videoPanel ? videoPanel->GetCurrentVideoGrid() : nullptr;
        const bool dewarped = cell && cell->GetGridData() && cell->IsFisheye() &&
                              (cell->GetFisheyeDewarpMode() & 0xF) != 0;
        if (VideoConfig* video = settingsPanel->GetVideoConfigPage())
            video->SetDewarpActive(dewarped);
    }
    settingsHolder->Ajust2Fit(true);
}

void PagePreview::OnConfigSave()
{
    if (settingsHolder)
        settingsHolder->Dismiss();
}

void PagePreview::OnBtnConfigHide()
{
    if (settingsHolder)
        settingsHolder->Dismiss();
}

void PagePreview::mousePressEvent(QMouseEvent* event)
{
    if (settingsHolder && settingsHolder->IsAnchored() && !settingsHolder->geometry().contains(event->pos()))
        settingsHolder->Dismiss();
    INFRA::PageBase::mousePressEvent(event);
}

int PagePreview::OnConfigChanged(int pageId)
{
    if (pageId != SysConfigPage::VideoPage || !videoPanel)
        return -1;
    int players = 0;
    for (int i = 0; i < videoPanel->GridCount(); ++i) {
        INFRA::VideoGrid* cell = videoPanel->GetIndexGrid(i, false);
        void* player = cell ? cell->GetPlayer() : nullptr;
        if (!player)
            continue;
        VMSUtility::SetDisplayScale(player);
        VMSUtility::SetShowSmart(player);
        VMSUtility::SetPlayMode(player);
        ++players;
    }
    return players;
}
