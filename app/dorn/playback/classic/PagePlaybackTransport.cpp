// The classic playback page's transport controls: play, pause, back play, stop, single frame,
// speeds, 30 s jumps, the local position slider and synchronised play.
#include "PagePlayback.h"

#include "CDisplayManager.h"
#include "VMSDataPBGrid.h"
#include "VideoPanelPlayback.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <KelFSBase/KelFSBase.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/TimeBar2.h>

#include <QAbstractButton>
#include <QLabel>
#include <QSlider>
#include <QTime>

#include <algorithm>

namespace {

// The controls a window without playback disables.
constexpr const char* kTransport[] = {
    "m_btnPlay",      "m_btnPlay1",    "m_btnPause",     "m_btnPause1",  "m_btnBackPlay", "m_btnBackPause",
    "m_btnStop",      "m_btnStop1",    "m_btnBackward30", "m_btnForward30", "m_btnSlower", "m_btnSlower1",
    "m_btnFast",      "m_btnFast1",    "m_btnNext",      "m_btnNext1",   "m_btnFront",    "m_btnVoice",
    "m_btnVoice1",    "m_btnLock",     "m_btnRecord",    "m_btnRecord_2", "m_btnCapture", "m_btnZoom",
};

DORN_HANDLE Handle()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}

} // namespace

void PagePlayback::SetTransportEnabled(bool on)
{
    for (const char* name : kTransport)
        if (QWidget* w = Control(name))
            w->setEnabled(on);
    m_sliderVoice->setEnabled(on && m_display && m_display->IsSelectedListening());
    m_sliderVoice1->setEnabled(m_sliderVoice->isEnabled());
}

void PagePlayback::ShowPlayButton(bool show)
{
    Control("m_btnPlay")->setVisible(show);
    Control("m_btnPlay1")->setVisible(show);
    Control("m_btnPause")->setVisible(!show);
    Control("m_btnPause1")->setVisible(!show);
}

void PagePlayback::ShowBackPlayButton(bool show)
{
    if (m_searchKind == 2)
        return;
    Control("m_btnBackPlay")->setVisible(show);
    Control("m_btnBackPause")->setVisible(!show);
}

void PagePlayback::ShowSpeed(int level)
{
    auto check = [this](const char* name, bool on) {
        if (auto* b = qobject_cast<QAbstractButton*>(Control(name)))
            b->setChecked(on);
    };
    QString text;
    if (level > 0) {
        text = QStringLiteral("x%1").arg(1 << level);
        check("m_btnFast", true);
        check("m_btnFast1", true);
        check("m_btnSlower", false);
    } else if (level < 0) {
        text = QStringLiteral("x1/%1").arg(1 << -level);
        check("m_btnSlower", true);
        check("m_btnFast", false);
        check("m_btnFast1", false);
    } else {
        text = QStringLiteral("x1");
        check("m_btnFast", false);
        check("m_btnFast1", false);
        check("m_btnSlower", false);
    }
    check("m_btnSlower1", level < 0);
    m_speed->setText(text);
    m_speed1->setText(text);
}

void PagePlayback::ResetSpeedDisplay()
{
    m_speed->setText(QStringLiteral("x1"));
    m_speed1->setText(QStringLiteral("x1"));
    for (const char* name : {"m_btnFast", "m_btnFast1", "m_btnSlower", "m_btnSlower1"})
        if (auto* b = qobject_cast<QAbstractButton*>(Control(name)))
            b->setChecked(false);
}

QString PagePlayback::ShownSpeedText() const
{
    return m_speed->text();
}

void PagePlayback::ShowFilePosition(qint64 offsetMs, qint64 lengthMs)
{
    if (lengthMs == 0) {
        m_localTime->setText(QStringLiteral(" "));
        return;
    }
    const QString format = QStringLiteral("HH:mm:ss:zzz");
    m_localTime->setText(QStringLiteral("<font color = %1>%2</font> / <font color = %3>%4</font>")
                             .arg(m_colorCurTime, QTime(0, 0).addMSecs(int(offsetMs)).toString(format),
                                  m_colorTotalTime, QTime(0, 0).addMSecs(int(lengthMs)).toString(format)));
}

void PagePlayback::RefreshControls()
{
    if (m_selected < 0)
        m_selected = 0;
    UpdateControls(m_selected);
    if (!m_display)
        return;
    if (m_display->IsListening(m_selected))
        m_display->StartListen(m_selected, m_sliderVoice->value() * 10, false);
    else
        m_display->StopListen(-1, false);
    if (m_panelSource == 0) {
        m_display->SetTimeWindow(m_selected);
        m_timebar->SetCurIndex(m_selected, 0);
    }
    const int state = m_display->GetPlayState(m_selected);
    if (state == 2 || state == 4) {
        ShowPlayButton(true);
        ShowBackPlayButton(true);
    } else {
        const bool backward = m_display->GetPlayDirection(m_selected) == -1;
        ShowPlayButton(backward);
        ShowBackPlayButton(!backward);
    }
}

void PagePlayback::UpdateControls(int window)
{
    bool anyPlaying = false;
    if (m_display && m_display->IsSyncMode())
        for (int i = 0; i < m_wndNum && !anyPlaying; ++i)
            anyPlaying = m_display->GetPlayState(i) != 0;
    const bool hasPlayer = m_display && m_display->GetWindowPlayer(window);
    if (hasPlayer || anyPlaying) {
        SetTransportEnabled(true);
        if (!hasPlayer) {
            Control("m_btnCapture")->setEnabled(false);
            Control("m_btnZoom")->setEnabled(false);
        }
        bool backSupported = false;
        if (VMSDataPBGrid* record = m_display->GetWindowData(window)) {
            auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
            backSupported = DornGetDev(Handle(), unsigned(record->GetDevID()), dev.Get()) == 0 && dev->IsSupport(3);
        }
        Control("m_btnBackPlay")->setEnabled(backSupported && m_searchKind != 2);
        const int state = m_display->GetPlayState(window);
        const bool nextOk = !IsSyncSelected() && m_display->GetPlayDirection(window) != -1
                            && (state == 1 || state == 2 || state == 4);
        Control("m_btnNext")->setEnabled(nextOk);
        Control("m_btnNext1")->setEnabled(nextOk);
        if (auto* cut = qobject_cast<QAbstractButton*>(Control("m_btnRecord"))) {
            cut->setEnabled(hasPlayer);
            cut->setChecked(hasPlayer && m_display->GetSelectedWindowFlag() != 0);
        }
        ShowSpeed(m_display->GetSpeedLevel(window));
        const bool listening = m_display->IsListening(window);
        for (const char* name : {"m_btnVoice", "m_btnVoice1"})
            if (auto* b = qobject_cast<QAbstractButton*>(Control(name)))
                b->setChecked(listening);
        m_sliderVoice->setEnabled(listening);
        m_sliderVoice1->setEnabled(listening);
        if (m_panelSource == 0)
            Control("m_btnFront")->setEnabled(false);
        else
            m_sliderDlg->setEnabled(true);
        return;
    }
    SetTransportEnabled(false);
    if (auto* cut = qobject_cast<QAbstractButton*>(Control("m_btnRecord")))
        cut->setChecked(false);
    m_sliderDlg->setValue(0);
    m_localTime->setText(QStringLiteral(" "));
    m_sliderDlg->setEnabled(false);
}

void PagePlayback::on_m_btnPlay_clicked()
{
    ShowPlayButton(false);
    if (m_display)
        m_display->PlayForward(m_display->GetSelectedWindow());
    RefreshControls();
}

void PagePlayback::on_m_btnPause_clicked()
{
    ShowPlayButton(true);
    if (m_display)
        m_display->SetPause(m_display->GetSelectedWindow(), true);
}

void PagePlayback::on_m_btnBackPlay_clicked()
{
    ShowPlayButton(true);
    Control("m_btnBackPlay")->setVisible(false);
    Control("m_btnBackPause")->setVisible(true);
    if (m_display)
        m_display->PlayReverse(m_display->GetSelectedWindow());
    RefreshControls();
}

void PagePlayback::on_m_btnBackPause_clicked()
{
    Control("m_btnBackPlay")->setVisible(true);
    Control("m_btnBackPause")->setVisible(false);
    if (m_display)
        m_display->SetPause(m_display->GetSelectedWindow(), true);
}

void PagePlayback::on_m_btnStop_clicked()
{
    if (m_display && m_display->IsSyncMode())
        OnCloseAll(true);
    else if (m_display)
        close(m_display->GetSelectedWindow(), true);
}

void PagePlayback::on_m_btnNext_clicked()
{
    ShowPlayButton(true);
    if (m_display)
        m_display->StepFrame(m_display->GetSelectedWindow(), false);
}

void PagePlayback::on_m_btnSlower_clicked()
{
    if (!m_display)
        return;
    const int window = m_display->GetSelectedWindow();
    m_display->Slower(window);
    ShowSpeed(m_display->GetSpeedLevel(window));
}

void PagePlayback::on_m_btnFast_clicked()
{
    if (!m_display)
        return;
    const int window = m_display->GetSelectedWindow();
    m_display->Faster(window);
    ShowSpeed(m_display->GetSpeedLevel(window));
}

void PagePlayback::Jump(int seconds)
{
    if (!m_panel || !m_panel->GetCurrentVideoGrid())
        return;
    const int grid = m_panel->GetCurrentGrid();
    const int cursor = m_timebar->GetCurTime(grid);
    if (cursor < 0)
        return;
    const int s = std::clamp(cursor + seconds, 0, 86399);
    auto t = std::make_shared<CKelTime>();
    TimeOfSearchDay(s, t.get());
    emit signalPlaybackByTime(grid, t);
}

void PagePlayback::on_m_btnBackward30_clicked()
{
    Jump(-30);
}

void PagePlayback::on_m_btnForward30_clicked()
{
    Jump(30);
}

void PagePlayback::on_m_sliderDlg_sliderMoved(int position)
{
    const double f = position / 1000.0;
    if (int(f) == 1) {
        on_m_btnStop_clicked();
        return;
    }
    if (!m_display)
        return;
    const int window = m_display->GetSelectedWindow();
    CKelFileDesc file;
    if (m_display->GetCurrentFile(window, &file) != 0)
        return;
    const qint64 length = CKelTime::GetTimeSpan(file.GetTimeE(), file.GetTimeS());
    const qint64 offset = qint64(length * f);
    CKelTime at = file.GetTimeS();
    at.Add(offset);
    m_display->SeekWindowTime(window, &at);
    ShowFilePosition(offset, length);
}

void PagePlayback::on_m_btnSync_clicked()
{
    if (!m_display || m_display->IsSyncMode())
        return;
    auto* sync = qobject_cast<QAbstractButton*>(Control("m_btnSync"));
    auto* async = qobject_cast<QAbstractButton*>(Control("m_btnAsyn"));
    if (m_display->GetActiveWindowCount() > m_syncMax) {
        INFRA::NotifierManager::instance()->notify(tr("K4711_Fail"), tr("K8611_SyncSupportMax").arg(m_syncMax), 1,
                                                   QStringLiteral("#"));
        async->setChecked(true);
        sync->setChecked(false);
        return;
    }
    CKelTime at;
    TimeOfSearchDay(std::max(0, m_timebar->GetCurTime(m_selected)), &at);
    if (m_display->SetSync(&at, true) != 0) {
        sync->setChecked(false);
        async->setChecked(true);
        return;
    }
    const int window = m_display->GetSelectedWindow();
    if (m_display->GetPlayDirection(window) != -1)
        m_display->PlayForward(window);
    else
        m_display->PlayReverse(window);
    RefreshControls();
}

void PagePlayback::on_m_btnAsyn_clicked()
{
    if (!m_display || !m_display->IsSyncMode())
        return;
    if (m_display->SetSync(nullptr, false) == 0) {
        RefreshControls();
    } else {
        qobject_cast<QAbstractButton*>(Control("m_btnSync"))->setChecked(true);
        qobject_cast<QAbstractButton*>(Control("m_btnAsyn"))->setChecked(false);
    }
}
