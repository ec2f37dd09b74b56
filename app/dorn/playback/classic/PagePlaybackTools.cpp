// The classic playback page's tools beside the transport: listening and volume, the record
// lock, digital zoom, full screen with its tool bar, the fisheye popup, the result and settings
// popups, and the layout picker with its custom layouts.
#include "PagePlayback.h"

#include "CDisplayManager.h"
#include "PlaybackConfig.h"
#include "RecordSearch.h"
#include "SysConfig.h"
#include "VMSDataPBGrid.h"
#include "VideoPanelPlayback.h"
#include "WidgetResult.h"
#include "preview/CustomizeGrid.h"
#include "preview/ViewSelectWnd.h"
#include "settings/SysConfigPage.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightCore/VMSDataView.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/FisheyeWnd.h>
#include <SightInfra/FrameLessTitleBar.h>
#include <SightInfra/FullScreenToolbar.h>
#include <SightInfra/HelperContainer.h>
#include <SightInfra/HelperWidget.h>
#include <SightInfra/NotifierManager.h>

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QToolButton>
#include <QWindow>

namespace {

DORN_HANDLE Handle()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}

const char* const Retract = ":res/default/image/btn_gud_retract.bmp";
const char* const Expand = ":res/default/image/btn_gud_expand.bmp";

} // namespace

// --- Listening and volume -----------------------------------------------------------------------

void PagePlayback::OnVoiceButton(const char* name, QSlider* slider)
{
    auto* button = qobject_cast<QAbstractButton*>(Control(name));
    if (!button || !m_display)
        return;
    const int window = m_display->GetSelectedWindow();
    if (window < 0)
        return;
    const bool on = button->isChecked();
    const int rc = on ? m_display->StartListen(window, slider->value() * 10, true) : m_display->StopListen(window, true);
    if (rc != 0) {
        // The button shows what the window does.
        button->setChecked(!on);
        return;
    }
    for (QSlider* s : {m_sliderVoice, m_sliderVoice1})
        s->setEnabled(on);
}

void PagePlayback::on_m_btnVoice_clicked()
{
    OnVoiceButton("m_btnVoice", m_sliderVoice);
}

void PagePlayback::on_m_btnVoice1_clicked()
{
    OnVoiceButton("m_btnVoice1", m_sliderVoice1);
}

void PagePlayback::ApplyVolume(int value)
{
    for (QSlider* s : {m_sliderVoice, m_sliderVoice1})
        if (s)
            s->setToolTip(QStringLiteral("%1").arg(s->value()));
    if (m_display && m_display->GetSelectedWindow() >= 0)
        // The sliders run 1..10: 10..100 percent.
        m_display->SetVolume(m_display->GetSelectedWindow(), std::clamp(value, 1, 10) * 10);
}

void PagePlayback::on_m_sliderVoice_valueChanged(int value)
{
    ApplyVolume(value);
}

void PagePlayback::on_m_sliderVoice1_valueChanged(int value)
{
    ApplyVolume(value);
}

// --- Lock and zoom ------------------------------------------------------------------------------

void PagePlayback::on_m_btnLock_clicked()
{
    // Locks (never unlocks) the file of the result row that played last.
    if (m_recordSearch)
        m_recordSearch->LockRecordFile(m_recordSearch->GetCurrentRow(), true);
}

void PagePlayback::OnZoom(bool)
{
    INFRA::VideoGrid* grid = m_panel ? m_panel->GetCurrentVideoGrid() : nullptr;
    if (!grid || !m_display)
        return;
    const int window = m_panel->GetCurrentGrid();
    VMSDataPBGrid* record = m_display->GetWindowData(window);
    if (!record)
        return;
    const bool zoom = record->GetZoom() == 0;
    record->SetZoom(zoom ? 1 : 0);
    grid->SetZoomState(zoom);
    grid->SetZoomPlayer(m_display->GetWindowPlayer(window));
}

// --- Full screen --------------------------------------------------------------------------------

void PagePlayback::SwitchFullScreen()
{
    if (m_fullScreen)
        ExitFullScreen();
    else
        on_m_btnFullScreen_clicked();
}

void PagePlayback::on_m_btnFullScreen_clicked()
{
    if (!m_panel || m_fullScreen)
        return;
    // The video area alone goes full screen: it becomes a window of its own (the panel's full
    // screen is that of its window), and goes back into the page on the way out.
    m_videoGeometry = m_videoCtrl->geometry();
    QWindow* handle = window()->windowHandle();
    QScreen* screen = handle ? handle->screen() : QGuiApplication::primaryScreen();
    m_videoCtrl->setWindowFlags(Qt::Window);
    // Covers the page's screen also where no window manager applies the full-screen state.
    if (screen)
        m_videoCtrl->setGeometry(screen->geometry());
    m_videoCtrl->show();
    m_panel->FullScreen();
    // Escape reaches the area from the start.
    m_videoCtrl->raise();
    m_videoCtrl->activateWindow();
    m_panel->setFocus();
    m_fullScreen = true;
}

void PagePlayback::on_m_btnFullScreen1_clicked()
{
    on_m_btnFullScreen_clicked();
}

void PagePlayback::ExitFullScreen()
{
    if (m_panel && m_panel->IsFullScreen())
        m_panel->ExitFullScreen();
    if (m_fsToolbar) {
        m_fsToolbar->Dismiss();
        m_fsToolbar->hide();
    }
    const bool wasFullScreen = m_fullScreen;
    m_fullScreen = false;
    if (wasFullScreen && m_videoCtrl->isWindow()) {
        m_videoCtrl->setWindowFlags(Qt::SubWindow);
        if (m_fsToolbar)
            m_fsToolbar->setWindowFlags(Qt::SubWindow);
        m_videoCtrl->setGeometry(m_videoGeometry);
        m_videoCtrl->showNormal();
        if (m_fsToolbar)
            m_fsToolbar->hide();
    }
    if (m_panel)
        m_panel->resize(m_videoCtrl->size());
    UpdateVideoGeometry();
}

void PagePlayback::ShowFullScreenToolbar()
{
    if (m_fullScreen && m_fsToolbar)
        m_fsToolbar->ShowOver(m_panel ? static_cast<QWidget*>(m_panel) : m_videoCtrl);
}

void PagePlayback::onFullScreenToolBarMouseLeave()
{
    if (m_fsToolbar && !m_fsToolbar->IsPinned())
        m_fsToolbar->hide();
}

void PagePlayback::onFullScreenTollBarBtnClicked(int type, bool)
{
    if (type != FullScreenToolbar::BtnPin)
        ExitFullScreen();
}

// --- Fisheye ------------------------------------------------------------------------------------

void PagePlayback::OnFisheyeClicked()
{
    INFRA::VideoGrid* grid = m_panel ? m_panel->GetCurrentVideoGrid() : nullptr;
    if (!grid)
        return;
    if (!grid->IsFisheye()) {
        INFRA::NotifierManager::instance()->notify(tr("K4604_LbWarning"), tr("K9167_FisheyeNote"), 1, QStringLiteral("#"));
        return;
    }
    if (!m_fisheye) {
        m_fisheye = new INFRA::FisheyeWnd(this);
        m_fisheye->setWndFormat(INFRA::FisheyeWnd::Popup);
        connect(m_fisheye, &INFRA::FisheyeWnd::menuHideSig, m_fisheye, &QWidget::hide);
        connect(m_fisheye, &INFRA::FisheyeWnd::fisheyeSetSig, this, [this](unsigned mode) { onFisheyeModeSet(int(mode)); });
    }
    if (m_fisheye->isVisible()) {
        m_fisheye->hide();
        return;
    }
    QWidget* button = Control("m_btnFisheye");
    const QPoint at = button->mapTo(this, QPoint(0, 0));
    const QSize size = m_fisheye->sizeHint();
    m_fisheye->setGeometry(at.x() - 100, at.y() - 3 - size.height(), size.width(), size.height());
    m_fisheye->setFisheyeModeView(grid->GetFisheyeDewarpMode());
    m_fisheye->show();
    m_fisheye->raise();
}

void PagePlayback::onFisheyeModeSet(int mode)
{
    INFRA::VideoGrid* grid = m_panel ? m_panel->GetCurrentVideoGrid() : nullptr;
    auto* fisheye = qobject_cast<QAbstractButton*>(Control("m_btnFisheye"));
    if (!grid || !fisheye)
        return;
    if (mode >= 0)
        grid->SetFisheyeDewarpMode(mode);
    const bool open = grid->IsFisheye() && grid->GetFisheyeDewarpMode() > 0;
    if (open) {
        grid->SetZoomState(false);
        if (m_display) {
            grid->SetZoomPlayer(m_display->GetWindowPlayer(m_panel->GetCurrentGrid()));
            if (VMSDataPBGrid* record = m_display->GetWindowData(m_panel->GetCurrentGrid()))
                record->SetZoom(0);
        }
    }
    if (QWidget* zoom = Control("m_btnZoom"))
        zoom->setEnabled(!open && m_display && m_display->GetWindowPlayer(m_panel->GetCurrentGrid()));
    fisheye->setIcon(QIcon(open ? QStringLiteral(":res/default/image/fisheye/fe_playback_on.png")
                                : QStringLiteral(":res/default/image/fisheye/fe_playback_off.png")));
}

// --- The result popup ---------------------------------------------------------------------------

void PagePlayback::on_hidePanelButtonSR_clicked()
{
    if (!m_resultContainer || !m_result)
        return;
    m_result->setFixedWidth(600);
    m_resultContainer->SetMainWidget(m_result, false);
    if (m_resultContainer->IsAnchored()) {
        m_resultContainer->Dismiss();
        BtnHidePanelSRState(true);
    } else {
        m_resultContainer->Ajust2Fit(true);
        BtnHidePanelSRState(false);
    }
}

void PagePlayback::BtnHidePanelSRState(bool hide)
{
    m_hidePanelSR->setIcon(QIcon(QLatin1String(hide ? Retract : Expand)));
    m_hidePanelSR->setProperty("resultHidden", hide);
}

void PagePlayback::mousePressEvent(QMouseEvent* event)
{
    // A press beside an open popup closes it.
    const QPoint at = event->globalPos();
    if (m_resultContainer && m_resultContainer->IsAnchored()
        && !QRect(m_resultContainer->mapToGlobal(QPoint(0, 0)), m_resultContainer->size()).contains(at)) {
        m_resultContainer->Dismiss();
        BtnHidePanelSRState(true);
    }
    if (m_settingPopup && m_settingPopup->IsAnchored()
        && !QRect(m_settingPopup->mapToGlobal(QPoint(0, 0)), m_settingPopup->size()).contains(at))
        m_settingPopup->Dismiss();
    INFRA::PageBase::mousePressEvent(event);
}

void PagePlayback::showEvent(QShowEvent* event)
{
    INFRA::PageBase::showEvent(event);
    if (m_display) {
        const int window = m_display->GetSelectedWindow();
        if (window >= 0 && m_display->IsListening(window))
            m_display->StartListen(window, m_sliderVoice1->value() * 10, false);
    }
    if (m_videoCtrl) {
        const QSize size = m_videoCtrl->size();
        m_videoCtrl->resize(size - QSize(3, 3));
        m_videoCtrl->resize(size);
    }
}

// --- The settings popup -------------------------------------------------------------------------

void PagePlayback::InitSettingPopup()
{
    if (m_settingPopup)
        return;
    m_settingWindow = new SysConfig;
    m_settingWindow->hide();
    m_settingWindow->HidePageList();
    m_settingWindow->SwitchToPageId(SysConfigPage::PlaybackPage);
    m_settingWindow->setFixedWidth(420);
    m_settingWindow->SetPanelMargins();
    if (m_recordSearch)
        if (PlaybackConfig* page = m_settingWindow->GetPlaybackConfigPage())
            connect(m_recordSearch, &RecordSearch::searchLocationChanged, page, &PlaybackConfig::setSearchLocation);
    connect(m_settingWindow, &SysConfig::sigSave, this, [this] {
        if (m_settingPopup)
            m_settingPopup->Dismiss();
    });
    m_settingPopup = INFRA::HelperWidget::RaiseHelper(this, m_settingWindow, false, Qt::WindowFlags(), Qt::Horizontal, true);
    m_settingPopup->setObjectName(QStringLiteral("cpb_setting_popup"));
    auto* hide = new QPushButton;
    hide->setObjectName(QStringLiteral("m_btnconfighide"));
    hide->setFixedSize(16, 16);
    hide->setIcon(QIcon(QStringLiteral(":res/default/image/playback/closeall.png")));
    hide->setIconSize(QSize(16, 16));
    hide->setFlat(true);
    hide->setToolTip(tr("K8548_Hide"));
    hide->setToolTipDuration(10000);
    connect(hide, &QPushButton::clicked, this, [this] { m_settingPopup->Dismiss(); });
    m_settingPopup->GetTitleBar()->AddButton(hide, Qt::AlignRight);
    m_settingPopup->hide();
    m_settingPopup->Dismiss();
}

void PagePlayback::on_m_btnSetting_clicked()
{
    InitSettingPopup();
    m_settingWindow->SwitchToPageId(SysConfigPage::PlaybackPage);
    if (PlaybackConfig* page = m_settingWindow->GetPlaybackConfigPage())
        page->Reload();
    m_settingPopup->Ajust2Fit(true);
}

// --- Layout picker ------------------------------------------------------------------------------

void PagePlayback::OnCustomizeLayout()
{
    if (!m_layoutPicker) {
        m_layoutPicker = new ViewSelectWnd(this);
        connect(m_layoutPicker, &ViewSelectWnd::selectView, this, &PagePlayback::OnSelectGridView);
        connect(m_layoutPicker, &ViewSelectWnd::selectCustomizedGrid, this, &PagePlayback::OnSelectCustomizedGrid);
        connect(m_layoutPicker, &ViewSelectWnd::editCustomizeGrid, this, &PagePlayback::OnCustomizeGrid);
    }
    if (m_layoutPicker->isVisible()) {
        m_layoutPicker->hide();
        return;
    }
    // Above the button, its right part over the button.
    const QPoint at = Control("m_btnSelectView")->mapTo(this, QPoint(0, 0));
    m_layoutPicker->setGeometry(at.x() - 110, at.y() - 3 - 280, 240, 280);
    m_layoutPicker->SetMaxWindowNum(m_wndNum);
    m_layoutPicker->SetCustomizedGridCount(ViewSelectWnd::CustomizedGridCount());
    m_layoutPicker->SetCurrentLayout(!m_layout.IsSysLayout(), unsigned(m_layout.GetLayoutID()));
    m_layoutPicker->UpdateCustomizedGridTips();
    m_layoutPicker->show();
    m_layoutPicker->raise();
}

void PagePlayback::OnSelectGridView(uint id)
{
    if (m_layoutPicker)
        m_layoutPicker->hide();
    OnSelectCustomizedLayout(INFRA::VideoPanelLayout::GetPredefinedLayout(int(id)));
}

void PagePlayback::OnSelectCustomizedGrid(uint number)
{
    if (m_layoutPicker)
        m_layoutPicker->hide();
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetVMSObjectAll(Handle(), VMSType::Layout, list.Get());
    if (number < 1 || int(number) > list->GetCount())
        return;
    auto* stored = dynamic_cast<IVMSDataPanelLayout*>(list->GetDataByIndex(int(number) - 1));
    if (!stored)
        return;
    INFRA::VideoPanelLayout layout;
    layout.CopyFrom(stored);
    OnSelectCustomizedLayout(layout);
}

void PagePlayback::OnCustomizeGrid()
{
    if (m_layoutPicker)
        m_layoutPicker->hide();
    // Made on first use: the editor is a dispatcher of its own.
    if (!m_layoutEditor) {
        m_layoutEditor = new CustomizeGrid(this, QStringLiteral("pb_layout_editor"));
        m_layoutEditor->setObjectName(QStringLiteral("pb_layout_editor"));
    }
    m_layoutEditor->LoadCustomizedGrids();
    m_layoutEditor->exec();
}
