// The classic playback page with its record search panel: the panel in the left column and its
// connections, the start and end of the searches, the result kinds, the windows' record rows on
// the time bar, and the smart column whose searches give the smart hits.
#include "PagePlayback.h"

#include "CDisplayManager.h"
#include "RecordSearch.h"
#include "RecordSearchManager.h"
#include "SearchManager.h"
#include "VMSDataPBGrid.h"
#include "VideoPanelPlayback.h"
#include "core/DornLogging.h"
#include "smartplaybacksetting.h"

#include <KelFSBase/KelFSBase.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/TimeBar2.h>

#include <QAbstractButton>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QPainter>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

// Seconds in a day; the last one on the time bar is 86399.
constexpr int kDay = 86400;

// The kind buttons of the smart column with their codes (the clear button is apart).
struct SmartButton
{
    // Used both as the widget's object name and as the name given to Control, so the two cannot
    // drift apart.
    const char* name;
    // The code handed to the smart search. Two entries may share one: both motion buttons have 1
    // and differ only in how the region is drawn.
    int code;
    const char* letters;
};
// The order is that of the column from top to bottom, and also the order in which GetSmartKind
// looks for a checked button.
const SmartButton kSmartButtons[] = {
    {"m_btnSmartLine", 2, "LN"},
    {"m_btnSmartArea", 3, "AR"},
    {"m_btnSmartMotion", 1, "MD"},
    {"m_btnSmartMotionFull", 1, "MF"},
    {"m_btnSmartFace", 9, "FC"},
    {"m_btnSmartPeds", 10, "HU"},
    {"m_btnSmartVech", 11, "VE"},
    {"m_btnSmartBycy", 12, "BK"},
};

// Draws the icon at run time, so the column needs no picture files. The frame is one pixel smaller
// than the 25 by 25 pixmap because drawRect puts its right and bottom lines just outside the given
// rectangle.
QIcon lettered(const char* letters)
{
    QPixmap pm(25, 25);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    QFont f = p.font();
    f.setPixelSize(9);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0xD0, 0xD0, 0xD0));
    p.drawRect(pm.rect().adjusted(0, 0, -1, -1));
    p.drawText(pm.rect(), Qt::AlignCenter, QLatin1String(letters));
    return QIcon(pm);
}

} // namespace

// --- The panel ----------------------------------------------------------------------------------

void PagePlayback::InitRecordSearchPanel()
{
    // Creates the panel and ties it to the page. The display and search managers may be null, in
    // which case only their own signals stay unconnected.
    m_recordSearch = new RecordSearch(m_searchColumn, this);
    if (QLayout* column = m_searchColumn->layout()) {
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(m_recordSearch);
    }
    m_recordSearch->InitConnections(m_display, m_search);
    m_recordSearch->InitGroupTree();
    connect(m_recordSearch, &RecordSearch::channelChanged, this, &PagePlayback::onResultChnChanged);
    connect(m_recordSearch, &RecordSearch::closeAll, this, qOverload<bool>(&PagePlayback::OnCloseAll));
    connect(m_recordSearch, &RecordSearch::playbackStart, this, &PagePlayback::playbackStart);
    connect(m_recordSearch, &RecordSearch::BtnHidePanelSRState, this, &PagePlayback::BtnHidePanelSRState);
    if (m_display) {
        // The signal gives an unsigned window and the panel takes an int, hence the lambda. With
        // the panel as context object the connection ends when the panel is destroyed.
        connect(m_display, &CDisplayManager::onChangeFile, m_recordSearch, [this](uint window) { m_recordSearch->OnChangeFile(int(window)); });
        connect(m_display, &CDisplayManager::signalPlayStatusChanged, m_recordSearch, &RecordSearch::onPlayStatusChanged);
    }
    if (m_search) {
        connect(m_search, &SearchManager::signalSearchEnd, this, &PagePlayback::search_end);
        connect(m_search, &SearchManager::signalSearchStart, this, &PagePlayback::search_start);
    }
    connect(m_closeAllTimer, &QTimer::timeout, this, &PagePlayback::OnCloseAllTimer);
    // A channel or group for a window is searched by the panel, with its day, span, stream and
    // location.
    m_searchHook = [this](unsigned channelId, unsigned groupId, int window) {
        // Channel id 0 stands for the whole group.
        if (channelId != 0)
            m_recordSearch->searchByGroupChn(groupId, channelId, window);
        else
            m_recordSearch->searchByGroup(groupId, window);
    };
}

// Closing all windows is barred while searches run. Starting a timer that is already running only
// restarts it, so overlapping searches share one timer.
void PagePlayback::search_start()
{
    if (QWidget* b = Control("m_btnCloseAll"))
        b->setEnabled(false);
    m_closeAllTimer->start(500);
}

// Polls every 500 ms until no search is left. With several windows searching, the end of the first
// one must not enable the button, so this does not hang on search_end.
void PagePlayback::OnCloseAllTimer()
{
    if (m_search && !m_search->IsIdle())
        return;
    if (QWidget* b = Control("m_btnCloseAll"))
        b->setEnabled(true);
    m_closeAllTimer->stop();
}

void PagePlayback::search_end(int ret, int type, int subtype, int wnd)
{
    qCDebug(lcDornPlayback, "PagePlayback::search_end ret %d type %d subtype %d window %d", ret, type, subtype, wnd);
    // A result of a kind that is no longer selected is dropped, so a late search cannot change the
    // page after the user has moved on.
    if (type != m_searchKind)
        return;
    if (m_searchKind == 1) {
        const INFRA::VideoPanelLayout single = INFRA::VideoPanelLayout::GetPredefinedLayout(1);
        // The event search switched to the single window already; its saved layout stays.
        if (!m_layout.IdenticalTo(single))
            ApplyPredefinedLayout(1, 0);
    }
    // Subtype 2 is a smart search. Its hits go to the hit map, built from the search's own map
    // when there is one; the windows' records stay untouched.
    if (subtype == 2) {
        RecordSearchManager* smart = m_search ? m_search->GetSmartSearchManager() : nullptr;
        if (smart && smart->GetSmartHitMap())
            BuildSmartHitMap(smart->GetSmartHitMap());
        else
            RebuildHitMap();
        return;
    }
    // An event search has no window of its own: its rows play through the panel.
    if (subtype == 1)
        return;
    OnWindowSearchEnd(wnd, ret);
}

// The window number comes from a signal and may not fit the present grid, so it is checked first.
// SetCurrentGrid moves the panel's selection, and onGridSelected makes the page follow.
void PagePlayback::onResultChnChanged(int wnd)
{
    if (!m_panel || wnd < 0 || wnd >= m_panel->GridCount())
        return;
    m_panel->SetCurrentGrid(wnd);
    onGridSelected(wnd);
}

// Display and search panel must swap the same pair, or a window would show one channel and list
// the records of another. The selection comes last, so it sees what now lies in the target window.
void PagePlayback::onGridExchanged(int from, int to)
{
    if (m_display)
        m_display->ExchangeWindows(to, from);
    if (m_recordSearch)
        m_recordSearch->OnWindowsExchanged(to, from);
    onGridSelected(to);
}

// Plays a chosen file from the end the direction starts at. For a file from 10:00 to 10:30,
// backward play begins at 10:30 and forward play at 10:00.
void PagePlayback::playbackStart(const tag_KelFILEAVINFO& info)
{
    if (!m_display)
        return;
    const int window = m_display->GetSelectedWindow();
    CKelTime time = m_display->GetPlayDirection(window) == -1 ? CKelTime(&info.end, info.endMs)
                                                              : CKelTime(&info.start, info.startMs);
    PlayWindowAt(window, &time, true);
    m_display->SetTimeWindow(window);
}

// Fills one window's row on the time bar from its file list. A window without files gets an empty
// row. Force redraws a row that is already shown, which is needed when the files have changed.
void PagePlayback::ShowWindowRecords(int window, bool force)
{
    if (!m_display || window < 0 || window >= m_wndNum)
        return;
    VMSDataPBGrid* record = m_display->GetWindowData(window);
    CKelFileDescList* files = record ? record->GetFileList() : nullptr;
    if (!files || files->GetCount() == 0) {
        m_timebar->ClearTime(window);
        return;
    }
    // The row is left alone when the window is already the bar's current one and has spans.
    if (!force && m_timebar->GetCurIndex() == window && !m_timebar->Spans(window).isEmpty())
        return;
    m_timebar->ClearTime(window);
    const bool servers = m_recordSearch && m_recordSearch->GetSearchLocation() == RecordSearch::RecordingServers;
    // Times of day on the search day; a file from the day before starts at the day's first
    // second, one into the next day ends at its last.
    auto secondOf = [this](const CKelTime& t, int before, int after) {
        // Only the date decides here. With 5 May as search day, a file from 23:50 on the 4th to
        // 00:10 on the 5th covers 0 to 600, and one from 23:50 on the 5th to 00:20 on the 6th
        // covers 85800 to 86399.
        const int c = CKelTime::Compare(t, m_searchDay, 2);
        if (c < 0)
            return before;
        if (c > 0)
            return after;
        return (t.GetHour() * 60 + t.GetMinute()) * 60 + t.GetSecond();
    };
    for (int i = 0; i < files->GetCount(); ++i) {
        const CKelFileDesc* file = files->GetAt(i);
        const int a = secondOf(file->GetTimeS(), 0, kDay - 1);
        const int b = secondOf(file->GetTimeE(), 0, kDay - 1);
        // Bit 0x20 is removed before the colour is looked up, so 0x21 and 0x01 get the same
        // colour.
        int type = file->GetRecordType() & ~0x20;
        // From recording servers the type is a bit mask, while the colour goes by number: the
        // highest set bit is taken. Type 8 gives 3, and type 6, with bits 1 and 2 set, gives 2.
        // Type 0 has no bit and is passed on as it is.
        if (servers && type > 0) {
            int bit = 0;
            while ((type >> (bit + 1)) != 0)
                ++bit;
            type = bit;
        }
        const QColor colour = RecordTypeColor(type);
        // The larger of the two keeps the span's end from falling before its start. A type without
        // a colour of its own is drawn in the normal one.
        m_timebar->AddTime(window, a, std::max(a, b), colour.isValid() ? colour : m_colorNormal);
    }
    CKelTime now;
    // The position uses the same day limits as the spans, so the marker stays on the bar even when
    // the playback time lies on a neighbouring day.
    if (m_display->QueryPlaybackTime(window, &now) == 0 && !now.IsEmpty())
        m_timebar->SetTime(window, secondOf(now, 0, kDay - 1));
    for (const char* name : {"m_btnAsyn", "m_btnSync"})
        if (QWidget* b = Control(name))
            b->setEnabled(true);
}

// Both the layout and the selected window must match before the call is skipped; the same grid
// with another window selected is applied again.
void PagePlayback::RestoreSavedLayout()
{
    if (m_layout.IdenticalTo(m_savedLayout) && m_savedWindow == m_selected)
        return;
    ApplyLayout(m_savedLayout, m_savedWindow);
}

// Sets the page up for its search kind after a change of kind or source. The source is stored
// first because changePlayCtrlPanel and UpdateVideoGeometry read it. The smart kind goes to a
// single window, while the others return to the saved layout, which also brings back the grid
// after a smart search.
void PagePlayback::resetPanel(int src)
{
    m_panelSource = src;
    if (m_searchKind == 2) {
        ApplyPredefinedLayout(1, m_selected);
        if (m_recordSearch)
            m_recordSearch->LockSearchLocation(true, false);
    } else {
        RestoreSavedLayout();
        if (m_recordSearch)
            m_recordSearch->LockSearchLocation(false, m_searchKind == 1);
    }
    PublishSearchKind(m_searchKind);
    changePlayCtrlPanel();
}

void PagePlayback::UpdateVideoGeometry()
{
    // The smart kind has its column at the left of the video area and no digital zoom; back
    // play, next frame and the speeds give way to its search and settings buttons.
    const bool smart = m_searchKind == 2 && m_panelSource == 0;
    if (m_smartColumn)
        m_smartColumn->setVisible(smart);
    for (const char* name : {"m_btnSmartSetting", "m_btnSmartSearch"})
        if (QWidget* b = Control(name))
            b->setVisible(smart);
    for (const char* name : {"m_btnBackPlay", "m_btnNext", "m_btnFast", "m_btnSlower", "m_btnZoom"})
        if (QWidget* b = Control(name))
            b->setVisible(!smart);
}

void PagePlayback::changePlayCtrlPanel()
{
    // Searched recordings use control page 0 and start with an empty time bar and the first zoom
    // button; a local file uses page 1 and leaves both alone.
    if (m_panelSource == 0) {
        m_timebar->ClearTime(-1);
        if (QAbstractButton* day = m_zoomGroup->button(0))
            day->setChecked(true);
        m_playCtrl->setCurrentIndex(0);
    } else {
        m_playCtrl->setCurrentIndex(1);
    }
    // Events and smart hits play in one window, alone.
    const bool single = m_searchKind == 1 || m_searchKind == 2;
    for (const char* name : {"m_btnSelectView", "m_btnAsyn", "m_btnSync"})
        if (QWidget* b = Control(name))
            b->setVisible(!single);
    UpdateVideoGeometry();
}

// --- The smart column ---------------------------------------------------------------------------

void PagePlayback::BuildSmartColumn(QWidget* videoParent)
{
    // The column is built once and starts hidden; UpdateVideoGeometry decides when it is seen.
    m_smartColumn = new QWidget(videoParent);
    m_smartColumn->setObjectName(QStringLiteral("verticalLayoutWidget"));
    m_smartColumn->setFixedWidth(32);
    auto* column = new QVBoxLayout(m_smartColumn);
    column->setObjectName(QStringLiteral("verticalLayout_smart"));
    column->setSpacing(10);
    column->setContentsMargins(3, 6, 3, 6);
    auto add = [this, column](const char* name, const char* letters, bool checkable) {
        auto* b = new QToolButton(m_smartColumn);
        // The on_..._clicked slots and the Control lookups use this same name, so renaming a
        // button means changing the table, its slot and the lookups together.
        b->setObjectName(QLatin1String(name));
        b->setFixedSize(25, 25);
        b->setIconSize(QSize(25, 25));
        b->setCheckable(checkable);
        b->setIcon(lettered(letters));
        column->addWidget(b);
    };
    for (const SmartButton& s : kSmartButtons)
        add(s.name, s.letters, true);
    // Not checkable and not in kSmartButtons, so it can never be taken for the chosen kind.
    add("m_btnSmartClear", "CL", false);
    column->addStretch();
    // Index 0 puts the column before the video in the row. This needs a box layout; with another
    // kind the column is not placed.
    if (auto* row = qobject_cast<QBoxLayout*>(videoParent->layout()))
        row->insertWidget(0, m_smartColumn);
    m_smartColumn->hide();
}

// Common path of the kind buttons. A negative drawKind means the kind needs no region, so no
// drawing is started.
void PagePlayback::OnSmartKindButton(const char* name, int code, int drawKind, int whole)
{
    auto* button = qobject_cast<QAbstractButton*>(Control(name));
    if (!button || !m_display)
        return;
    const int state = m_display->GetPlayState(m_display->GetSelectedWindow());
    // Only play states 1 and 2 allow a choice. In any other state the click is taken back, so the
    // button does not stay checked without effect.
    if (state != 1 && state != 2) {
        button->setChecked(false);
        return;
    }
    // A drawing begun for another kind ends before a new one starts, and also when the button is
    // only switched off.
    m_display->StopDrawGeometry();
    if (!button->isChecked())
        return;
    if (drawKind >= 0)
        m_display->StartDrawGeometry(drawKind, whole);
    SelectSmartKind(button, code, false);
}

void PagePlayback::on_m_btnSmartLine_clicked() { OnSmartKindButton("m_btnSmartLine", 2, 0, 0); }
void PagePlayback::on_m_btnSmartArea_clicked() { OnSmartKindButton("m_btnSmartArea", 3, 1, 0); }
void PagePlayback::on_m_btnSmartMotion_clicked() { OnSmartKindButton("m_btnSmartMotion", 1, 2, 0); }
// Same code and drawing kind as the motion button; the last argument asks for the whole picture.
void PagePlayback::on_m_btnSmartMotionFull_clicked() { OnSmartKindButton("m_btnSmartMotionFull", 1, 2, 1); }
void PagePlayback::on_m_btnSmartFace_clicked() { OnSmartKindButton("m_btnSmartFace", 9, -1, 0); }
void PagePlayback::on_m_btnSmartPeds_clicked() { OnSmartKindButton("m_btnSmartPeds", 10, -1, 0); }
void PagePlayback::on_m_btnSmartVech_clicked() { OnSmartKindButton("m_btnSmartVech", 11, -1, 0); }
void PagePlayback::on_m_btnSmartBycy_clicked() { OnSmartKindButton("m_btnSmartBycy", 12, -1, 0); }

void PagePlayback::on_m_btnSmartClear_clicked()
{
    if (m_display)
        m_display->StopDrawGeometry();
    // A null button matches none in the table, so all of them are unchecked, and the hits are
    // cleared as well.
    SelectSmartKind(nullptr, -1, true);
}

// Makes the buttons exclusive and stores the kind. The code is kept only if the given button is
// checked; otherwise the kind falls back to -1, which the search refuses.
void PagePlayback::SelectSmartKind(QAbstractButton* button, int code, bool clearResults)
{
    if (m_searchKind != 2)
        return;
    for (const SmartButton& s : kSmartButtons)
        if (auto* b = qobject_cast<QAbstractButton*>(Control(s.name)))
            if (b != button)
                b->setChecked(false);
    m_smartKind = code;
    if (button && button->isCheckable() && button->isChecked())
        return;
    m_smartKind = -1;
    if (clearResults) {
        m_hitPeriods.clear();
        // The hits are drawn in row 0 in this colour, since the smart kind plays in a single
        // window.
        m_timebar->ClearTime(0, m_colorIntelligent);
    }
}

// Reads the buttons rather than m_smartKind. No choice is 0 here, while m_smartKind uses -1.
int PagePlayback::GetSmartKind() const
{
    for (const SmartButton& s : kSmartButtons)
        if (auto* b = qobject_cast<QAbstractButton*>(Control(s.name)))
            if (b->isChecked())
                return s.code;
    return 0;
}

void PagePlayback::on_m_btnSmartSearch_clicked()
{
    // The button acts as a plain push button, so the check mark left by the click is removed.
    if (auto* b = qobject_cast<QAbstractButton*>(Control("m_btnSmartSearch")))
        b->setChecked(false);
    // Old hits go before anything is checked, so they vanish even when no new search can start.
    m_hitPeriods.clear();
    m_timebar->ClearTime(0, m_colorIntelligent);
    if (!m_display || !m_recordSearch)
        return;
    const int window = m_display->GetSelectedWindow();
    VMSDataPBGrid* record = m_display->GetWindowData(window);
    if (!record)
        return;
    // The connection is made at every click. Without the unique flag, OnSearchSmartEnd would run
    // once for each earlier click.
    connect(m_recordSearch, &RecordSearch::SignalSearchSmartEnd, this, &PagePlayback::OnSearchSmartEnd,
            Qt::UniqueConnection);
    unsigned char* region = nullptr;
    auto drawn = [this](int kind, int size) {
        // The parentheses fill the block with zeros, so whatever GetDrawnGeometry does not write
        // reads as zero.
        auto* block = new unsigned char[size]();
        m_display->GetDrawnGeometry(kind, block);
        return block;
    };
    // Size and drawing kind belong together: 1024 bytes for motion, 16 for a line, 32 for an area.
    // Codes 9 to 12 search with a null region. Any other code, such as -1 for no choice, returns
    // before a block is allocated.
    switch (m_smartKind) {
    case 1: region = drawn(2, 1024); break;
    case 2: region = drawn(0, 16); break;
    case 3: region = drawn(1, 32); break;
    case 9:
    case 10:
    case 11:
    case 12: break;
    default: return;
    }
    // The search owns the block from here on, also when it refuses.
    if (m_recordSearch->searchSmartEvent(unsigned(record->GetGroupID()), unsigned(record->GetChanID()), window,
                                         m_smartKind, region)
        != 0)
        return;
    QWidget* button = Control("m_btnSmartSearch");
    // The animation covers the widget two levels above the button, or the whole page when there is
    // none.
    QWidget* panel = button && button->parentWidget() && button->parentWidget()->parentWidget()
                         ? button->parentWidget()->parentWidget()
                         : this;
    if (m_smartBusy)
        qobject_cast<INFRA::BusyLoading*>(m_smartBusy.data())->stop();
    INFRA::BusyLoading* busy = INFRA::BusyLoading::animate(panel);
    if (busy && button) {
        const QPoint centre = button->mapTo(panel, button->rect().center());
        // Centres the animation on the button, 10 pixels higher. With the button's centre at (200,
        // 40) and an animation of 32 by 32, it goes to (184, 14).
        busy->move(centre.x() - busy->width() / 2, centre.y() - 10 - busy->height() / 2);
    }
    m_smartBusy = busy;
    // The panel stays disabled until OnSearchSmartEnd, so every search accepted above has to end
    // with SignalSearchSmartEnd.
    m_recordSearch->setEnabled(false);
}

void PagePlayback::OnSearchSmartEnd()
{
    // The cast gives null when no animation is left, so the slot can run without one and still
    // enables the panel.
    if (auto* busy = qobject_cast<INFRA::BusyLoading*>(m_smartBusy.data()))
        busy->stop();
    m_smartBusy = nullptr;
    if (m_recordSearch)
        m_recordSearch->setEnabled(true);
}

void PagePlayback::on_m_btnSmartSetting_clicked()
{
    if (auto* b = qobject_cast<QAbstractButton*>(Control("m_btnSmartSetting")))
        b->setChecked(false);
    smartplaybacksetting dialog(this);
    dialog.SetTitle(tr("K4760_Set")); // the title bar's text, not only the window's
    dialog.SetValues(m_smart.skipNonFocus, m_smart.nonFocusSpeed, m_smart.focusSpeed, m_smart.advance, m_smart.delay);
    // Cancelling leaves all five settings as they were.
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_smart.skipNonFocus = dialog.GetSkipNonFocus();
    m_smart.nonFocusSpeed = dialog.GetNonFocusSpeed();
    m_smart.focusSpeed = dialog.GetFocusSpeed();
    m_smart.advance = dialog.GetPlayAdvance();
    m_smart.delay = dialog.GetPlayDelay();
    // Applies the new settings to the hits already found; no new search is started here.
    RebuildHitMap();
}
