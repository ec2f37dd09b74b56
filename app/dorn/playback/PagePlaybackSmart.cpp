// Event search, smart search and smart playback of the selected cell.
#include "playback/PagePlaybackNew.h"

#include "PagePlaybackNewForm.h"
#include "PlaybackControlMath.h"
#include "TimeControlBar.h"

#include "AsyncTaskManager.h"
#include "PlaybackCellPanel.h"

#include <SightInfra/BusyLoading.h>

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QUuid>

using namespace PlaybackControlMath;

namespace {
constexpr int CodeRole = Qt::UserRole + 1;
}

void PagePlaybackNew::SetPlayMode(int mode)
{
    Ui_PagePlaybackNew* ui = m_ui.get();
    if (mode == 1 || mode == 2) {
        for (QToolButton* b : {ui->btnHuman, ui->btnVehicle, ui->btnBicycle}) {
            b->setChecked(false);
            b->setEnabled(false);
        }
        for (QWidget* w : std::initializer_list<QWidget*>{ui->btnSelectView, ui->btnFaster, ui->btnSlower,
                                                          ui->btnBackPlay, ui->labPlaySpeed, ui->btnCloseAll})
            w->setEnabled(true);
        for (QToolButton* b : {ui->btnLineArea, ui->btnRectArea, ui->btnFullArea, ui->btnClearArea, ui->btnSmartSearch,
                               ui->btnExitResult})
            b->setEnabled(false);
        ui->btnOpenSmart->setChecked(false);
        ui->btnSnapshotAll->setEnabled(m_playPanel && m_playPanel->HasWorkingCell());
    } else {
        const bool targets = mode >= 401 && mode <= 405;
        for (QToolButton* b : {ui->btnHuman, ui->btnVehicle, ui->btnBicycle})
            b->setEnabled(targets);
        ui->btnExitResult->setEnabled(true);
        for (QWidget* w : std::initializer_list<QWidget*>{ui->btnCloseAll, ui->btnSelectView, ui->btnSnapshotAll,
                                                          ui->btnFaster, ui->btnSlower, ui->btnBackPlay,
                                                          ui->labPlaySpeed, ui->btnOpenSmart})
            w->setEnabled(false);
    }
    m_data.playMode = mode;
}

void PagePlaybackNew::OnRecordTypeChanged()
{
    const int code = m_ui->comboRecType->currentData(CodeRole).toInt();
    if (code == 1) {
        OnExitResult();
        return;
    }
    const int cell = m_playPanel->GetSelectedIndex();
    m_data.searchedCells.remove(cell);
    if (!m_playPanel->IsCellWorking(cell))
        return;
    m_playPanel->Pause(cell);
    m_playPanel->EnlargeCell(cell, true);
    m_ui->btnOpenSmart->setEnabled(false);
    // Set here, before the worker starts, so that no poll runs in between.
    m_data.busy = true;
    PlaybackCellPanel* panel = m_playPanel;
    m_searchBusy = INFRA::BusyLoading::run(this, [panel, cell, code] { return panel->SmartSearch(cell, code); });
    connect(m_searchBusy.data(), &INFRA::BusyLoading::returned, this, &PagePlaybackNew::OnEventSearchReturned);
}

void PagePlaybackNew::QueueSeekToDayStart(int cell)
{
    SEEK_TIME req;
    req.cell = cell;
    req.time = TimeOfDay(m_data.searchTime, 0);
    req.allCells = false;
    AsyncTaskManager::Instance()->Run(QStringLiteral("PLAYBACK#") + QUuid::createUuid().toString(QUuid::WithoutBraces),
                                      [this, req] { return QVariant(SeekCell(req)); }, {}, {}, this);
}

void PagePlaybackNew::OnEventSearchReturned(int)
{
    const int cell = m_playPanel->GetSelectedIndex();
    OnPlay(1);
    QVector<RecordTimePeriod> files;
    m_playPanel->GetFileSegments(cell, files);
    for (RecordTimePeriod& p : files)
        p.type = 0;
    m_data.resultPeriods.clear();
    QVector<RecordTimePeriod> events;
    m_playPanel->GetRecordPeriods(cell, 0, events);
    for (RecordTimePeriod& p : events) {
        p.type = 1;
        m_data.resultPeriods << p;
    }
    TimeControlBar* bar = m_ui->timebar;
    for (int c : {1, 0, 2})
        bar->RemoveSegmentsByColor(cell, m_data.colors[c]);
    TimeSegments segs;
    for (const RecordTimePeriod& p : files + m_data.resultPeriods)
        segs.push_back(TimeSegment{p.start, p.end, m_data.colors[p.type]});
    if (bar->GetCurrentChannel() != cell) {
        bar->RemoveChannel(cell);
        bar->AddSegments(cell, segs);
        bar->SetCurrentChannel(cell, 0);
    } else {
        bar->AddSegments(cell, segs);
    }
    bar->Refresh();
    for (QWidget* w : std::initializer_list<QWidget*>{m_ui->btnFaster, m_ui->btnSlower, m_ui->btnBackPlay,
                                                      m_ui->labPlaySpeed})
        w->setEnabled(false);
    SetPlayMode(m_ui->comboRecType->currentData(CodeRole).toInt());
    QueueSeekToDayStart(cell);
    m_data.busy = false;
}

void PagePlaybackNew::OnOpenSmart()
{
    const int cell = m_playPanel->GetSelectedIndex();
    Ui_PagePlaybackNew* ui = m_ui.get();
    ui->comboRecType->setEnabled(false);
    m_playPanel->EnlargeCell(cell, true);
    m_playPanel->BeginSmartSearch();
    for (QWidget* w : std::initializer_list<QWidget*>{ui->btnFaster, ui->btnSlower, ui->btnBackPlay, ui->labPlaySpeed,
                                                      ui->btnCloseAll, ui->btnSelectView, ui->btnSnapshotAll,
                                                      ui->btnOpenSmart})
        w->setEnabled(false);
    for (QToolButton* b : {ui->btnLineArea, ui->btnRectArea, ui->btnFullArea, ui->btnClearArea, ui->btnSmartSearch,
                           ui->btnExitResult})
        b->setEnabled(true);
    OnPlay(1);
}

void PagePlaybackNew::OnSmartSearch()
{
    const int cell = m_playPanel->GetSelectedIndex();
    if (!m_playPanel->IsCellWorking(cell) || m_playPanel->GetGraphType(cell) < 0)
        return;
    m_playPanel->Pause(cell);
    m_data.busy = true;
    // The cell's controller asks the device on a worker and answers here; the page keeps only
    // its overlay meanwhile, which its end does not wait for.
    m_searchBusy = INFRA::BusyLoading::animate(this);
    QPointer<PagePlaybackNew> self(this);
    const int rc = m_playPanel->SmartSearch(cell, 2, [self](int answer) {
        if (self)
            self->OnSmartSearchReturned(answer);
    });
    if (rc != 0)
        OnSmartSearchReturned(rc);
}

void PagePlaybackNew::OnSmartSearchReturned(int)
{
    if (m_searchBusy)
        m_searchBusy->stop();
    m_searchBusy = nullptr;
    const int cell = m_playPanel->GetSelectedIndex();
    m_data.resultPeriods.clear();
    QVector<RecordTimePeriod> hits;
    m_playPanel->GetEventPeriods(cell, 0, hits);
    TimeSegments segs;
    for (RecordTimePeriod& p : hits) {
        p.type = 2;
        m_data.resultPeriods << p;
        segs.push_back(TimeSegment{p.start, p.end, m_data.colors[2]});
    }
    m_ui->timebar->RemoveSegmentsByColor(cell, m_data.colors[2]);
    m_ui->timebar->AddSegments(cell, segs);
    m_ui->timebar->Refresh();
    m_data.playMode = 2;
    const bool whole = m_playPanel->GetGraphType(cell) == 2;
    for (QToolButton* b : {m_ui->btnHuman, m_ui->btnVehicle, m_ui->btnBicycle})
        b->setEnabled(whole);
    QueueSeekToDayStart(cell);
    m_data.busy = false;
}

void PagePlaybackNew::OnSmartTargetFilter()
{
    const int mask = (m_ui->btnHuman->isChecked() ? 1 : 0) | (m_ui->btnVehicle->isChecked() ? 2 : 0)
                   | (m_ui->btnBicycle->isChecked() ? 4 : 0);
    const int cell = m_playPanel->GetSelectedIndex();
    QVector<RecordTimePeriod> periods;
    if (m_data.playMode == 2)
        m_playPanel->GetEventPeriods(cell, mask, periods);
    else
        m_playPanel->GetRecordPeriods(cell, mask, periods);
    const int type = m_data.playMode == 2 ? 2 : 1;
    m_data.resultPeriods.clear();
    TimeSegments segs;
    for (RecordTimePeriod& p : periods) {
        p.type = type;
        m_data.resultPeriods << p;
        segs.push_back(TimeSegment{p.start, p.end, m_data.colors[type]});
    }
    m_ui->timebar->RemoveSegmentsByColor(cell, m_data.colors[2]);
    if (mask != 0)
        m_ui->timebar->AddSegments(cell, segs);
    m_ui->timebar->Refresh();
}

void PagePlaybackNew::OnExitResult()
{
    const int cell = m_playPanel->GetSelectedIndex();
    const bool working = m_playPanel->IsCellWorking(cell);
    {
        // Back to All without running this handler again.
        const QSignalBlocker block(m_ui->comboRecType);
        m_ui->comboRecType->setCurrentIndex(0);
    }
    m_playPanel->EnlargeCell(cell, false);
    m_playPanel->SmartSearch(cell, 1);
    m_data.resultPeriods.clear();
    UpdateTimebar(cell, true);
    m_ui->comboRecType->setEnabled(working && m_data.searchSource == 1);
    m_ui->btnOpenSmart->setEnabled(working && m_data.searchSource == 1);
    m_ui->btnSelectView->setEnabled(true);
    if (working)
        SetSpeedAsync(cell, 1);
    SetPlayMode(1);
    FetchRecordPeriodsAsync(cell);
    EnableControlBar(false, working);
}

void PagePlaybackNew::SeekToSegment(bool exact, int cell, int second)
{
    if (!exact) {
        int next = -1;
        for (const RecordTimePeriod& p : qAsConst(m_data.resultPeriods))
            if (p.start > second) {
                next = p.start;
                break;
            }
        if (next < 0)
            return;
        second = next;
    }
    SEEK_TIME req;
    req.cell = cell;
    req.time = TimeOfDay(m_data.searchTime, second);
    req.allCells = false;
    SeekCell(req);
    m_ui->timebar->SetCursorTime(cell, second);
}

void PagePlaybackNew::ApplySmartPlayback(int cell, int s, int state, bool inside)
{
    if (s >= 86400)
        return;
    const bool playingWanted = m_ui->btnPause->isVisible();
    if (inside) {
        if (state == 2 && playingWanted)
            m_playPanel->Resume(cell);
    } else if (state == 1 && m_data.skipNonFocus) {
        m_playPanel->Pause(cell);
    } else if (state == 2 && playingWanted && !m_data.skipNonFocus) {
        m_playPanel->Resume(cell);
    }
    int speed = 0;
    const bool speedKnown = m_playPanel->GetSpeed(cell, speed) == 0;
    auto setSpeed = [&](int wanted) {
        if (m_playPanel->SetSpeed(cell, wanted) == 0)
            ShowSpeed(wanted);
    };
    if (m_data.skipNonFocus) {
        if (speedKnown && speed != m_data.focusSpeed)
            setSpeed(m_data.focusSpeed);
        if (inside) {
            for (const RecordTimePeriod& p : QVector<RecordTimePeriod>(m_data.resultPeriods))
                if (p.start <= s && s < p.end && p.end < s + m_data.focusSpeed)
                    SeekToSegment(true, cell, p.end);
        } else {
            SeekToSegment(false, cell, s);
        }
        return;
    }
    int wanted = m_data.focusSpeed;
    if (inside) {
        if (!speedKnown)
            return;
    } else {
        int hit = 0;
        const int windowEnd = s + m_data.nonFocusSpeed;
        for (const RecordTimePeriod& p : qAsConst(m_data.resultPeriods)) {
            if (p.start > windowEnd)
                break;
            if ((p.start >= s && p.start <= windowEnd) || (p.end >= s && p.end <= windowEnd)) {
                hit = p.start;
                break;
            }
        }
        if (hit > 0) {
            setSpeed(m_data.focusSpeed);
            SeekToSegment(true, cell, hit);
            return;
        }
        if (!speedKnown)
            return;
        wanted = m_data.nonFocusSpeed;
    }
    if (wanted != speed)
        setSpeed(wanted);
}
