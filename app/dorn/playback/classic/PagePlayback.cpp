// The classic playback page: settings, managers, form and life cycle.
#include "PagePlayback.h"

#include "CDisplayManager.h"
#include "RecordClipRange.h"
#include "RecordSearch.h"
#include "SearchManager.h"
#include "VideoPanelPlayback.h"
#include "WidgetResult.h"
#include "core/DornLogging.h"
#include "core/VMSAppEvent.h"

#include <DornClient/DornClient.h>
#include <KelFSBase/KelFSBase.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/AutoPushButton.h>
#include <SightInfra/FrameLessDialog.h>
#include <SightInfra/FullScreenToolbar.h>
#include <SightInfra/HelperContainer.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/TimeBar2.h>
#include <SightInfra/VMSUtility.h>

#include <QApplication>
#include <QPainter>
#include <QButtonGroup>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>


namespace {

// Appends a tool button to the row and returns it, so that the caller can set its picture in the
// same statement. The object name matters as much as the picture: Control(), the tool tip table
// and the slots connected by name all find the button through it, so renaming one here means
// renaming it there.
QToolButton* tool(QWidget* parent, QHBoxLayout* row, const char* name, bool checkable = false)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setMaximumWidth(28);
    b->setIconSize(QSize(24, 24));
    b->setCheckable(checkable);
    row->addWidget(b);
    return b;
}

// A lettered tool-bar picture for the buttons the picture set has none for (the style sheet
// may give them pictures).
QIcon glyph(const char* letters)
{
    QPixmap pm(32, 32);
    // A new pixmap holds undefined pixels, so it is cleared before the letters are drawn.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    QFont f = p.font();
    f.setPixelSize(10);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0xD0, 0xD0, 0xD0));
    p.drawText(pm.rect(), Qt::AlignCenter, QLatin1String(letters));
    return QIcon(pm);
}

// Gives null when there is no application object, so callers pass on a null handle instead of
// failing here.
DORN_HANDLE Handle()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}

} // namespace

// BuildForm() comes first because the time bar connections and InitPage() use the widgets it
// creates.
PagePlayback::PagePlayback(int pageId, QWidget* parent)
    : INFRA::PageBase(pageId, parent)
    , DornDispatcher(QStringLiteral("PagePlayback"), {}, false)
    , m_clipRange(std::make_unique<RecordClipRange>())
{
    SetLabelText(tr("K4750_Huifang"));
    BuildForm();
    setObjectName(QStringLiteral("K0026_Playback"));
    VMSUtility::setAppStyle(this);
    connect(m_timebar, &TimeBar2::signalGetTime, this, &PagePlayback::OnGetTimeBarTime);
    connect(m_timebar, &TimeBar2::signalSeekTimeBtnclicked, this, &PagePlayback::OnSeekTimeButton_clicked);
    InitPage();
}

PagePlayback::~PagePlayback()
{
    // The tick is stopped before anything is torn down, so OnTimer() cannot run against windows
    // that are being closed. The windows are closed next, while the panel and the managers they
    // use still exist.
    m_tick->stop();
    for (int i = 0; i < m_wndNum; ++i)
        close(i, true);
    // The panel calls back into the page and its managers: it goes while both still live.
    delete m_recordSearch;
    m_recordSearch = nullptr;
    ReleaseManagers();
    delete m_panel;
    m_panel = nullptr;
    // The result widget's container and pop-out hold it without owning it: they go first.
    delete m_resultContainer;
    m_resultContainer = nullptr;
    delete m_resultPopup;
    m_resultPopup = nullptr;
    delete m_result;
    m_result = nullptr;
}

// Takes only the form #RRGGBB, so #0CBFC2 gives red 12, green 191 and blue 194 with full opacity.
// Text of another length, without the leading # or with a digit pair that is not hexadecimal gives
// an invalid QColor, not black.
QColor PagePlayback::ParseColor(const QString& text)
{
    if (text.size() != 7 || !text.startsWith(QLatin1Char('#')))
        return QColor();
    bool okR = false, okG = false, okB = false;
    const int r = text.mid(1, 2).toInt(&okR, 16);
    const int g = text.mid(3, 2).toInt(&okG, 16);
    const int b = text.mid(5, 2).toInt(&okB, 16);
    if (!okR || !okG || !okB)
        return QColor();
    return QColor(r, g, b, 255);
}

// Several record types share one colour. A type that is not listed gives an invalid QColor, which
// a caller can tell apart with isValid().
QColor PagePlayback::RecordTypeColor(int type) const
{
    switch (type) {
    case 0:
    case 4: return m_colorNormal;
    case 1:
    case 2: return m_colorAlarm;
    case 33: return m_colorIntelligent;
    default: return QColor();
    }
}

// The kind lives beside the search managers, whose window searches read it.
int PagePlayback::PublishedSearchKind()
{
    return SearchManager::PublishedSearchKind();
}

void PagePlayback::PublishSearchKind(int kind)
{
    SearchManager::PublishSearchKind(kind);
}

// Needs the form, because it colours legend labels it looks up by name, and must run before
// CreateManagers(), which sizes both managers by m_wndNum. The file is taken from the process's
// current directory, so the settings in effect depend on where the program was started. A missing
// file or key falls back to the default given beside it.
void PagePlayback::LoadCustomSettings()
{
    QSettings ini(QDir::currentPath() + QStringLiteral("/custom.ini"), QSettings::IniFormat);
    // The codec has to be set before the first value is read, or text outside ASCII would be
    // decoded wrongly.
    ini.setIniCodec("UTF8");
    auto text = [&ini](const char* key, const char* fallback) {
        return ini.value(QLatin1String(key), QLatin1String(fallback)).toString();
    };
    const QString normal = text("Color/ColorNormal", "#0CBFC2");
    m_colorNormal = ParseColor(normal);
    const QString alarm = text("Color/ColorAlarm", "#7D0000");
    m_colorAlarm = ParseColor(alarm);
    const QString intelligent = text("Color/ColorIntelligent", "#22AC38");
    m_colorIntelligent = ParseColor(intelligent);
    // The legend squares get the text as read from the settings, while the members above hold the
    // parsed colour. A label that is not found is skipped.
    const QString sheet = QStringLiteral("background-color: %1;");
    if (auto* l = findChild<QLabel*>(QStringLiteral("label_normalColor")))
        l->setStyleSheet(sheet.arg(normal));
    if (auto* l = findChild<QLabel*>(QStringLiteral("label_alarmColor")))
        l->setStyleSheet(sheet.arg(alarm));
    if (auto* l = findChild<QLabel*>(QStringLiteral("label_intelligentColor")))
        l->setStyleSheet(sheet.arg(intelligent));
    // This goes through QColor's own parser, which also takes colour names such as red, unlike
    // ParseColor() above.
    m_colorDefaultTime = QColor(text("Color/ColorDefaultTime", "#3C3C3C"));
    m_colorCurTime = text("Color/PlaybackRecordCurTime", "#2285CE");
    m_colorTotalTime = text("Color/PlaybackRecordTotalTime", "#000000");
    // Text that is not a number converts to 0 and so ends at the default as well: abc and 100 both
    // give 9, while 16 is kept.
    m_wndNum = ini.value(QStringLiteral("Playback/maxWndNum"), QStringLiteral("9")).toInt();
    // A window count the panel cannot show falls back to the default nine.
    if (m_wndNum < 1 || m_wndNum > 64)
        m_wndNum = 9;
    // The number of windows played in step cannot exceed the number of windows: with maxWndNum 2,
    // the default of 4 is cut to 2. The test must follow the correction of m_wndNum above.
    m_syncMax = ini.value(QStringLiteral("Playback/maxSyncNum"), 4).toInt();
    if (m_syncMax > m_wndNum)
        m_syncMax = m_wndNum;
}

// The display manager is made first because the search manager is given a pointer to it. Both take
// the window count, so a later change of m_wndNum does not reach them.
void PagePlayback::CreateManagers()
{
    m_display = new CDisplayManager(m_wndNum);
    m_search = new SearchManager(m_display, m_wndNum);
    m_download = nullptr; // the process-wide queue is taken when a cut or download needs it
}

// Goes in the reverse order of CreateManagers(), so the search manager is gone before the display
// manager it points to. The pointers are cleared, which makes a second call harmless and lets
// other methods test for a missing manager.
void PagePlayback::ReleaseManagers()
{
    delete m_search;
    m_search = nullptr;
    delete m_display;
    m_display = nullptr;
    // The download queue is shared with the other playback page and the task list; it is
    // released at program end, never by a page.
    m_download = nullptr;
}

// This is the widget named videoWindowCtrlParent; before BuildForm() has run the result is null.
QWidget* PagePlayback::GetVideoAreaParent() const
{
    return m_videoCtrl ? m_videoCtrl->parentWidget() : nullptr;
}

// Searches the whole tree of children, so a control is found however deep it is nested, and names
// must be unique across both tool bar pages. The result is null for an unknown name. InitPage()
// uses several results without a test, so the names it asks for must be created in BuildForm().
QWidget* PagePlayback::Control(const char* name) const
{
    return findChild<QWidget*>(QLatin1String(name));
}

// --- Form ---------------------------------------------------------------------------------------

void PagePlayback::BuildForm()
{
    resize(973, 709);
    auto* root = new QHBoxLayout(this);
    root->setObjectName(QStringLiteral("horizontalLayout"));
    root->setSpacing(4);
    root->setContentsMargins(6, 4, 4, 4);

    // The record search column; the record search panel takes it over when it is attached.
    m_searchColumn = new QWidget(this);
    m_searchColumn->setObjectName(QStringLiteral("m_RecordSearchWidget"));
    m_searchColumn->setFixedWidth(230);
    m_searchColumn->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // Passing the column as parent installs the layout on it, so the pointer need not be kept.
    new QVBoxLayout(m_searchColumn);
    root->addWidget(m_searchColumn);

    auto* hideWidget = new QWidget(this);
    hideWidget->setObjectName(QStringLiteral("hideBtnWidget"));
    auto* hideLayout = new QVBoxLayout(hideWidget);
    hideLayout->setContentsMargins(0, 0, 0, 0);
    m_hidePanel = new QToolButton(hideWidget);
    m_hidePanel->setObjectName(QStringLiteral("hidePanelButton"));
    m_hidePanel->setMinimumWidth(10);
    m_hidePanel->setMaximumWidth(20);
    m_hidePanel->setIconSize(QSize(6, 40));
    hideLayout->addStretch();
    hideLayout->addWidget(m_hidePanel);
    hideLayout->addStretch();
    root->addWidget(hideWidget);
    connect(m_hidePanel, &QToolButton::clicked, this, [this] { m_searchColumn->setVisible(!m_searchColumn->isVisible()); });

    auto* centre = new QVBoxLayout;
    centre->setObjectName(QStringLiteral("verticalLayout_4"));
    centre->setSpacing(0);
    auto* videoParent = new QWidget(this);
    videoParent->setObjectName(QStringLiteral("videoWindowCtrlParent"));
    auto* videoLayout = new QHBoxLayout(videoParent);
    videoLayout->setContentsMargins(0, 0, 0, 0);
    // This is an empty host without a layout of its own. InitPage() creates the video panel as its
    // child, and eventFilter() keeps the panel at the host's size.
    m_videoCtrl = new QWidget(videoParent);
    m_videoCtrl->setObjectName(QStringLiteral("videoWindowCtrl"));
    m_videoCtrl->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    videoLayout->addWidget(m_videoCtrl);
    BuildSmartColumn(videoParent);
    // The stretch of 1 gives the video area the spare height, while the control stack below keeps
    // what it needs.
    centre->addWidget(videoParent, 1);

    // The order in which the pages are added fixes their index, and InitPage() selects index 0 for
    // device playback.
    m_playCtrl = new QStackedWidget(this);
    m_playCtrl->setObjectName(QStringLiteral("stackedWidgetPlayCtrl"));

    // Page 0: the device tool bar over the time bar.
    auto* remote = new QWidget(m_playCtrl);
    remote->setObjectName(QStringLiteral("pageRemoteCtrl"));
    auto* remoteLayout = new QVBoxLayout(remote);
    remoteLayout->setContentsMargins(0, 4, 0, 0);
    remoteLayout->setSpacing(6);
    auto* bar = new QWidget(remote);
    bar->setObjectName(QStringLiteral("devCtrWidget"));
    bar->setMaximumHeight(32);
    auto* row = new QHBoxLayout(bar);
    row->setObjectName(QStringLiteral("horizontalLayout_25"));
    row->setSpacing(2);
    row->setContentsMargins(0, 0, 0, 0);
    tool(bar, row, "m_btnCloseAll")->setIcon(QIcon(QStringLiteral(":res/default/image/playback/closeall.png")));
    row->addStretch();
    tool(bar, row, "m_btnVoice", true)->setIcon(glyph("AUD"));
    m_sliderVoice = new QSlider(Qt::Horizontal, bar);
    m_sliderVoice->setObjectName(QStringLiteral("m_sliderVoice"));
    // The lowest step is 1, so the slider alone never reaches zero. InitPage() sets it to 5.
    m_sliderVoice->setRange(1, 10);
    m_sliderVoice->setPageStep(1);
    m_sliderVoice->setMaximumWidth(70);
    row->addWidget(m_sliderVoice);
    tool(bar, row, "m_btnBackPause", true)->setIcon(QIcon(QStringLiteral(":res/default/image/playback/backpause.png")));
    tool(bar, row, "m_btnBackPlay", true)->setIcon(QIcon(QStringLiteral(":res/default/image/playback/backplay.png")));
    tool(bar, row, "m_btnPlay", true)->setIcon(QIcon(QStringLiteral(":res/default/image/playback/play.png")));
    tool(bar, row, "m_btnPause", true)->setIcon(QIcon(QStringLiteral(":res/default/image/playback/pause.png")));
    tool(bar, row, "m_btnStop")->setIcon(QIcon(QStringLiteral(":res/default/image/playback/stop.png")));
    tool(bar, row, "m_btnNext")->setIcon(QIcon(QStringLiteral(":res/default/image/playback/nextframe.png")));
    tool(bar, row, "m_btnBackward30", true)->setIcon(QIcon(QStringLiteral(":res/default/image/playback/backward30.png")));
    tool(bar, row, "m_btnForward30", true)->setIcon(QIcon(QStringLiteral(":res/default/image/playback/forward30.png")));
    tool(bar, row, "m_btnSlower", true)->setIcon(QIcon(QStringLiteral(":res/default/image/playback/slower.png")));
    m_speed = new QLabel(QStringLiteral("X1"), bar);
    m_speed->setObjectName(QStringLiteral("m_playSpeed"));
    m_speed->setMinimumWidth(36);
    m_speed->setAlignment(Qt::AlignCenter);
    row->addWidget(m_speed);
    tool(bar, row, "m_btnFast", true)->setIcon(QIcon(QStringLiteral(":res/default/image/playback/faster.png")));
    tool(bar, row, "m_btnAsyn", true)->setIcon(QIcon(QStringLiteral(":res/default/image/playback/async.png")));
    tool(bar, row, "m_btnSync", true)->setIcon(QIcon(QStringLiteral(":res/default/image/playback/sync.png")));
    tool(bar, row, "m_btnSmartSetting", true)->setIcon(QIcon(QStringLiteral(":res/default/image/playback/setting.png")));
    tool(bar, row, "m_btnSmartSearch", true)->setIcon(QIcon(QStringLiteral(":res/default/image/playback/search.png")));
    row->addStretch();
    tool(bar, row, "m_btnRecord", true)->setIcon(glyph("CUT"));
    tool(bar, row, "m_btnCapture")->setIcon(QIcon(QStringLiteral(":res/default/image/playback/snapshotall.png")));
    tool(bar, row, "m_btnLock")->setIcon(glyph("LCK"));
    tool(bar, row, "m_btnZoom", true)->setIcon(QIcon(QStringLiteral(":res/default/image/playback/zoomin.png")));
    tool(bar, row, "m_btnDwonList")->setIcon(QIcon(QStringLiteral(":res/default/image/playback/download.png")));
    // Made without a picture here; InitToolTips() gives it one.
    tool(bar, row, "m_btnFisheye");
    row->addStretch();
    tool(bar, row, "m_btnSelectView")->setIcon(QIcon(QStringLiteral(":res/default/image/playback/selectview.png")));
    tool(bar, row, "m_btnFullScreen")->setIcon(QIcon(QStringLiteral(":res/default/image/playback/fullscreen.png")));
    tool(bar, row, "m_btnSetting")->setIcon(QIcon(QStringLiteral(":res/default/image/playback/setting.png")));
    remoteLayout->addWidget(bar);

    m_timebar = new TimeBar2(remote);
    m_timebar->setObjectName(QStringLiteral("timebar"));
    m_timebar->setMinimumHeight(48);
    remoteLayout->addWidget(m_timebar);
    // InitPage() hides the shaft and the oldOpe row below it, so at first only the time bar shows
    // under the buttons.
    m_shaft = new TimeShaft(remote);
    m_shaft->setObjectName(QStringLiteral("timeShaftWidget"));
    m_shaft->setFixedHeight(45);
    remoteLayout->addWidget(m_shaft);
    auto* oldOpe = new QWidget(remote);
    oldOpe->setObjectName(QStringLiteral("oldOpe"));
    auto* opeRow = new QHBoxLayout(oldOpe);
    opeRow->setObjectName(QStringLiteral("horizontalLayout_21"));
    opeRow->setSpacing(15);
    opeRow->setContentsMargins(0, 0, 0, 0);
    // Names ending in Color are the 20 by 20 squares that LoadCustomSettings() paints. The others
    // are their captions and get their text in InitToolTips(), so squares and captions must stay
    // in alternating order.
    for (const char* name : {"label_normalColor", "label_normal", "label_alarmColor", "label_alarm",
                             "label_intelligentColor", "label_intelligent"}) {
        auto* l = new QLabel(oldOpe);
        l->setObjectName(QLatin1String(name));
        if (QByteArray(name).endsWith("Color"))
            l->setFixedSize(20, 20);
        opeRow->addWidget(l);
    }
    opeRow->addStretch();
    // The ids follow the order of the names: button24H is 0, button2H 1, button1H 2 and button30M
    // 3. They are what the time shaft receives when a button toggles, and InitPage() checks id 0,
    // so reordering the names changes the meaning of each id.
    m_zoomGroup = new QButtonGroup(this);
    int zoomId = 0;
    for (const char* name : {"button24H", "button2H", "button1H", "button30M"}) {
        auto* b = new QPushButton(oldOpe);
        b->setObjectName(QLatin1String(name));
        b->setFixedWidth(80);
        b->setMinimumHeight(28);
        b->setCheckable(true);
        opeRow->addWidget(b);
        m_zoomGroup->addButton(b, zoomId++);
    }
    for (const char* name : {"preRowPage", "nextRowPage"}) {
        auto* b = new AutoPushButton(oldOpe);
        b->setObjectName(QLatin1String(name));
        b->setFixedWidth(80);
        // The row paging buttons exist from the start but stay hidden until something shows them.
        b->hide();
        opeRow->addWidget(b);
    }
    remoteLayout->addWidget(oldOpe);
    m_playCtrl->addWidget(remote);

    // Page 1: the local-file tool bar over the position slider.
    auto* local = new QWidget(m_playCtrl);
    local->setObjectName(QStringLiteral("pageLocalCtrl"));
    auto* localLayout = new QVBoxLayout(local);
    localLayout->setContentsMargins(0, 4, 0, 0);
    localLayout->setSpacing(10);
    auto* localBar = new QWidget(local);
    localBar->setObjectName(QStringLiteral("localCtrWidget"));
    localBar->setFixedHeight(32);
    auto* lrow = new QHBoxLayout(localBar);
    lrow->setContentsMargins(0, 0, 0, 0);
    // The buttons that double one of page 0 carry a suffix, because a search by name would
    // otherwise return the wrong page's button.
    tool(localBar, lrow, "m_btnVoice1", true)->setIcon(glyph("AUD"));
    m_sliderVoice1 = new QSlider(Qt::Horizontal, localBar);
    m_sliderVoice1->setObjectName(QStringLiteral("m_sliderVoice1"));
    m_sliderVoice1->setRange(1, 10);
    m_sliderVoice1->setPageStep(1);
    m_sliderVoice1->setMaximumWidth(70);
    lrow->addWidget(m_sliderVoice1);
    tool(localBar, lrow, "m_btnPlay1", true)->setIcon(QIcon(QStringLiteral(":res/default/image/playback/play.png")));
    tool(localBar, lrow, "m_btnPause1", true)->setIcon(QIcon(QStringLiteral(":res/default/image/playback/pause.png")));
    tool(localBar, lrow, "m_btnStop1")->setIcon(QIcon(QStringLiteral(":res/default/image/playback/stop.png")));
    tool(localBar, lrow, "m_btnFront")->setIcon(QIcon(QStringLiteral(":res/default/image/playback/prevframe.png")));
    tool(localBar, lrow, "m_btnNext1")->setIcon(QIcon(QStringLiteral(":res/default/image/playback/nextframe.png")));
    tool(localBar, lrow, "m_btnSlower1", true)->setIcon(QIcon(QStringLiteral(":res/default/image/playback/slower.png")));
    m_speed1 = new QLabel(QStringLiteral("X1"), localBar);
    m_speed1->setObjectName(QStringLiteral("m_playSpeed1"));
    m_speed1->setMinimumWidth(36);
    m_speed1->setAlignment(Qt::AlignCenter);
    lrow->addWidget(m_speed1);
    tool(localBar, lrow, "m_btnFast1", true)->setIcon(QIcon(QStringLiteral(":res/default/image/playback/faster.png")));
    lrow->addStretch();
    tool(localBar, lrow, "m_btnCloseAll1")->setIcon(QIcon(QStringLiteral(":res/default/image/playback/closeall.png")));
    lrow->addStretch();
    tool(localBar, lrow, "m_btnRecord_2", true)->setIcon(glyph("CUT"));
    tool(localBar, lrow, "m_btnOpenFile")->setIcon(glyph("OPN"));
    lrow->addStretch();
    tool(localBar, lrow, "m_btnFullScreen1")->setIcon(QIcon(QStringLiteral(":res/default/image/playback/fullscreen.png")));
    localLayout->addWidget(localBar);
    // The range is set in InitPage() to 0 to 1000, so a value is a position in thousandths of the
    // file and not a time.
    m_sliderDlg = new QSlider(Qt::Horizontal, local);
    m_sliderDlg->setObjectName(QStringLiteral("m_sliderDlg"));
    m_sliderDlg->setFixedHeight(19);
    localLayout->addWidget(m_sliderDlg);
    m_localTime = new QLabel(local);
    m_localTime->setObjectName(QStringLiteral("label_localtime"));
    localLayout->addWidget(m_localTime);
    m_playCtrl->addWidget(local);
    centre->addWidget(m_playCtrl);
    root->addLayout(centre, 1);

    auto* hideSR = new QWidget(this);
    hideSR->setObjectName(QStringLiteral("hideBtnWidgetSR"));
    auto* hideSRLayout = new QVBoxLayout(hideSR);
    hideSRLayout->setContentsMargins(0, 0, 0, 0);
    m_hidePanelSR = new QToolButton(hideSR);
    m_hidePanelSR->setObjectName(QStringLiteral("hidePanelButtonSR"));
    m_hidePanelSR->setMinimumWidth(10);
    m_hidePanelSR->setMaximumWidth(20);
    m_hidePanelSR->setIconSize(QSize(6, 40));
    hideSRLayout->addWidget(m_hidePanelSR);
    hideSRLayout->addStretch();
    root->addWidget(hideSR);

    m_speed->setText(QStringLiteral("X1"));
    m_speed1->setText(QStringLiteral("X1"));
    // The texts are looked up in the PagePlayback translation context. They are set once here,
    // whereas the tool tips are renewed when the language changes.
    for (const auto& [name, text] : std::initializer_list<std::pair<const char*, const char*>>{
             {"button24H", "24HR"}, {"button2H", "2HR"}, {"button1H", "1HR"}, {"button30M", "30M"},
             {"preRowPage", "PrePage"}, {"nextRowPage", "NextPage"}})
        if (auto* b = findChild<QAbstractButton*>(QLatin1String(name)))
            b->setText(QCoreApplication::translate("PagePlayback", text));
    // Connects slots named on_, then an object name, then a signal, to the children that exist at
    // this moment. It therefore has to follow the creation and naming of the controls; one added
    // later must be connected by hand. A second call would connect each slot twice, and the slots
    // would then run twice per click.
    QMetaObject::connectSlotsByName(this);
}

// Puts the finished form to work, and the order counts. The settings give the window count for the
// managers, the managers must exist before the panel is handed to them, and the record search
// panel, the tips and the first refresh of the controls come last, when the rest is in place.
void PagePlayback::InitPage()
{
    LoadCustomSettings();
    CreateManagers();

    const QPixmap retract(QStringLiteral(":res/default/image/btn_gud_retract.bmp"));
    m_hidePanel->setIcon(QIcon(retract));
    m_hidePanelSR->setIcon(QIcon(retract));

    // Connected before the first button is checked, so that this check already reaches the time
    // shaft and sets its initial span. The group is exclusive by default, and a switch reports
    // both the button that goes off and the one that comes on.
    connect(m_zoomGroup, &QButtonGroup::idToggled, m_shaft, &TimeShaft::timeBGClickEvent);
    m_zoomGroup->button(0)->setChecked(true);
    // Id 0 is asynchronous and id 1 synchronous playback. Being exclusive, the group always leaves
    // one of them checked once the first has been set further down.
    m_syncGroup = new QButtonGroup(this);
    m_syncGroup->setExclusive(true);
    m_syncGroup->addButton(qobject_cast<QAbstractButton*>(Control("m_btnAsyn")), 0);
    m_syncGroup->addButton(qobject_cast<QAbstractButton*>(Control("m_btnSync")), 1);

    m_layout = INFRA::VideoPanelLayout::GetPredefinedLayout(4);
    m_savedLayout = m_layout;
    m_savedWindow = 0;
    // The panel is a child of the video host, which has no layout, so its size comes from the
    // resize branch of eventFilter().
    m_panel = new VideoPanelPlayback(m_videoCtrl);
    m_panel->SetGridLayout(m_layout, -1, -1);
    m_panel->SetCurrentGrid(0);
    connect(m_panel, &INFRA::VideoPanel::SignalDataDroped, this, &PagePlayback::onAddChannel);
    connect(m_panel, &INFRA::VideoPanel::SignalGridSelected, this, &PagePlayback::onGridSelected);
    connect(m_panel, &INFRA::VideoPanel::SignalGridExchanged, this, &PagePlayback::onGridExchanged);
    // m_display is null outside the span from CreateManagers() to ReleaseManagers(), so it is
    // tested before each use from a panel signal.
    connect(m_panel, &INFRA::VideoPanel::SignalGridSizeChanged, this, [this] {
        if (m_display)
            m_display->RefreshAll(-1);
    });
    if (m_display) {
        m_display->SetPanel(m_panel);
        m_display->SetSelectedWindow(0);
    }

    m_shaft->hide();
    Control("oldOpe")->hide();
    m_playCtrl->setCurrentIndex(0);
    m_selected = 0;
    m_searchKind = 0;
    m_panelSource = 0;
    // From here on eventFilter() sees resizes and Escape on the video host, and presses on the
    // position slider. It tests m_panel itself, since events may come at times when there is no
    // panel.
    m_videoCtrl->installEventFilter(this);
    m_sliderDlg->installEventFilter(this);
    // eventFilter() scales a click to the same 1000 steps, so the two numbers must be changed
    // together.
    m_sliderDlg->setRange(0, 1000);
    m_sliderDlg->setValue(0);
    m_localTime->clear();
    // Both volume sliders start in step at 5, and the tip shows the bare number.
    for (QSlider* s : {m_sliderVoice, m_sliderVoice1}) {
        s->setValue(5);
        s->setToolTip(QStringLiteral("%1").arg(5));
        s->setToolTipDuration(10000);
    }
    // Checked after the group was made, so playback starts out asynchronous and the synchronous
    // button is released.
    qobject_cast<QAbstractButton*>(Control("m_btnAsyn"))->setChecked(true);
    // These buttons are still created, so lookups by name keep finding them, but they start out
    // hidden.
    for (const char* hidden : {"m_btnLock", "m_btnRecord_2", "m_btnFront", "m_btnSmartSetting", "m_btnSmartSearch"})
        Control(hidden)->hide();
    m_shaft->SetCallback(&PagePlayback::OnTimeShaftTimePicked, this);

    m_tick = new QTimer(this);
    m_tick->setInterval(1000);
    connect(m_tick, &QTimer::timeout, this, &PagePlayback::OnTimer);
    m_tick->start();
    m_closeAllTimer = new QTimer(this);
    m_closeAllTimer->setInterval(500);
    connect(this, &PagePlayback::signalPlaybackByTime, this, &PagePlayback::PlayBackByTime);

    // The panel may leave full screen by itself (Escape anywhere): the page follows.
    connect(m_panel, &INFRA::VideoPanel::SignalPanelExitFullScreen, this, [this] {
        if (m_fullScreen)
            ExitFullScreen();
    });
    m_fsToolbar = new FullScreenToolbar(m_videoCtrl);
    m_fsToolbar->hide();
    connect(m_fsToolbar, &FullScreenToolbar::mouseLeave, this, &PagePlayback::onFullScreenToolBarMouseLeave);
    connect(m_fsToolbar, &FullScreenToolbar::btnClicked, this, &PagePlayback::onFullScreenTollBarBtnClicked);
    // The download list button shares its slot with the narrow button at the right edge, so both
    // act on the result column alike. This and the next three connections are made by hand because
    // the slot names do not follow the pattern that connectSlotsByName() recognises for these
    // buttons.
    connect(qobject_cast<QAbstractButton*>(Control("m_btnDwonList")), &QAbstractButton::clicked, this,
            &PagePlayback::on_hidePanelButtonSR_clicked);
    connect(qobject_cast<QAbstractButton*>(Control("m_btnZoom")), &QAbstractButton::clicked, this, &PagePlayback::OnZoom);
    connect(qobject_cast<QAbstractButton*>(Control("m_btnSelectView")), &QAbstractButton::clicked, this,
            &PagePlayback::OnCustomizeLayout);
    connect(qobject_cast<QAbstractButton*>(Control("m_btnFisheye")), &QAbstractButton::clicked, this,
            &PagePlayback::OnFisheyeClicked);

    m_timebar->SetLabel(0, tr("K3503_Normal"));
    m_timebar->SetLabel(1, tr("K3504_Event"));
    m_timebar->SetLabel(2, tr("K3509_Intelligent"));
    m_timebar->SetDefaultTimeColor(m_colorDefaultTime);
    // The rows carry the windows' own labels from here on; the type names live in the legend.
    for (int i = 0; i < 3; ++i)
        m_timebar->SetLabel(i, QString());

    InitRecordSearchPanel();
    // Finds its widgets by name, so it runs when the form is complete.
    InitToolTips();
    RefreshControls();
}

// Also runs on each language change, so it must stay repeatable: it only overwrites texts and
// pictures and creates or connects nothing.
void PagePlayback::InitToolTips()
{
    // QT_TR_NOOP marks a key for the translation tools but stores it untranslated. The tr() call
    // in the loop below then looks it up in the language that is current at that time, which is
    // what makes a later switch work.
    const std::initializer_list<std::pair<const char*, const char*>> tips = {
        {"m_btnSync", QT_TR_NOOP("K3528_Sync")},          {"m_btnAsyn", QT_TR_NOOP("K3529_Async")},
        {"m_btnBackPlay", QT_TR_NOOP("K4752_Backward")},  {"m_btnPlay", QT_TR_NOOP("K3533_Play")},
        {"m_btnPlay1", QT_TR_NOOP("K3533_Play")},         {"m_btnPause", QT_TR_NOOP("K3530_Pause")},
        {"m_btnPause1", QT_TR_NOOP("K3530_Pause")},       {"m_btnStop", QT_TR_NOOP("K3534_Stop")},
        {"m_btnStop1", QT_TR_NOOP("K3534_Stop")},         {"m_btnFront", QT_TR_NOOP("K3535_PreFrame")},
        {"m_btnNext", QT_TR_NOOP("K3536_NextFrame")},     {"m_btnNext1", QT_TR_NOOP("K3536_NextFrame")},
        {"m_btnRecord", QT_TR_NOOP("K3539_Cut")},         {"m_btnRecord_2", QT_TR_NOOP("K3539_Cut")},
        {"m_btnCapture", QT_TR_NOOP("K3540_Snapshot")},   {"m_btnCloseAll", QT_TR_NOOP("K3541_CloseAll")},
        {"m_btnCloseAll1", QT_TR_NOOP("K3541_CloseAll")}, {"m_btnLock", QT_TR_NOOP("K3542_RecordLock")},
        {"m_btnFullScreen", QT_TR_NOOP("K3543_FullScreen")}, {"m_btnFullScreen1", QT_TR_NOOP("K3543_FullScreen")},
        {"m_btnSetting", QT_TR_NOOP("K4760_Set")},        {"m_btnSelectView", QT_TR_NOOP("K0869_SelectViews")},
        {"m_btnOpenFile", QT_TR_NOOP("K3538_OpenFile")},  {"m_btnVoice", QT_TR_NOOP("K3544_Audio")},
        {"m_btnVoice1", QT_TR_NOOP("K3544_Audio")},       {"m_btnFast", QT_TR_NOOP("K3532_Fast")},
        {"m_btnFast1", QT_TR_NOOP("K3532_Fast")},         {"m_btnForward30", QT_TR_NOOP("K1949_ButtonForward30s")},
        {"m_btnBackward30", QT_TR_NOOP("K1950_ButtonBackward30s")}, {"m_btnSlower", QT_TR_NOOP("K3531_Slow")},
        {"m_btnSlower1", QT_TR_NOOP("K3531_Slow")},       {"m_btnSmartSetting", QT_TR_NOOP("K3551_Set")},
        {"m_btnSmartSearch", QT_TR_NOOP("K0020_Search")}, {"m_btnZoom", QT_TR_NOOP("K6918_DigitalZoom")},
        {"m_btnFisheye", QT_TR_NOOP("K9171_Fisheye")},
        {"m_btnSmartLine", QT_TR_NOOP("K3545_DrawLine")}, {"m_btnSmartArea", QT_TR_NOOP("K3546_DrawArea")},
        {"m_btnSmartMotion", QT_TR_NOOP("K3547_DrawMotionRect")},
        {"m_btnSmartMotionFull", QT_TR_NOOP("K3548_DrawMotionRectFull")},
        {"m_btnSmartFace", QT_TR_NOOP("K3549_FaceSearch")}, {"m_btnSmartPeds", QT_TR_NOOP("K8730_HumanDetection")},
        {"m_btnSmartVech", QT_TR_NOOP("K8034_VehicleShapeDetection")}, {"m_btnSmartBycy", QT_TR_NOOP("K8780_Bike")},
        {"m_btnSmartClear", QT_TR_NOOP("K3550_Clear")},
    };
    // A name without a widget is skipped, so the table may list buttons that are not built. A new
    // button needs a line in the table to get a tip.
    for (const auto& [name, key] : tips)
        if (QWidget* w = Control(name)) {
            w->setToolTip(tr(key));
            w->setToolTipDuration(10000);
        }
    if (auto* l = findChild<QLabel*>(QStringLiteral("label_normal")))
        l->setText(tr("K3503_Normal"));
    if (auto* l = findChild<QLabel*>(QStringLiteral("label_alarm")))
        l->setText(tr("K3504_Event"));
    if (auto* l = findChild<QLabel*>(QStringLiteral("label_intelligent")))
        l->setText(tr("K3509_Intelligent"));
    if (auto* b = qobject_cast<QAbstractButton*>(Control("m_btnFisheye")))
        b->setIcon(QIcon(QStringLiteral(":res/default/image/fisheye/fe_playback_off.png")));
}

// --- Life cycle ---------------------------------------------------------------------------------

void PagePlayback::OnLoad()
{
    INFRA::PageBase::OnLoad();
}

// The windows are closed before the base class unloads the page, so no playback goes on behind a
// page that is no longer loaded.
void PagePlayback::OnUnload()
{
    OnCloseAll();
    INFRA::PageBase::OnUnload();
}

void PagePlayback::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        InitToolTips();
}

// Handles clicks on the position slider, and resizes and Escape on the video host. Nothing is
// swallowed here: the closing call returns false, so the watched widget still gets its event.
bool PagePlayback::eventFilter(QObject* watched, QEvent* event)
{
    // A filter sees a press even when the slider is disabled, hence the test.
    if (watched == m_sliderDlg && event->type() == QEvent::MouseButtonPress && m_sliderDlg->isEnabled()) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The width is tested because it is the divisor below.
        if (mouse->button() == Qt::LeftButton && m_sliderDlg->width() > 0) {
            // Makes the slider jump to the clicked spot instead of moving by a page step. On a
            // slider 400 pixels wide, a click at x 100 gives 100 * 1000 / 400 = 250, a quarter of
            // the way.
            const int position = mouse->x() * 1000 / m_sliderDlg->width();
            m_sliderDlg->setValue(position);
            qCDebug(lcDornPlayback, "PagePlayback::eventFilter QEvent::MouseButtonPress : %d", position);
            // setValue() does not emit sliderMoved, which belongs to dragging, so the slot is
            // called directly to carry out the seek.
            on_m_sliderDlg_sliderMoved(position);
        }
    } else if (watched == m_videoCtrl) {
        // Without a layout on the host, this is what makes the panel follow its size. Escape is
        // acted on only while the panel is in full screen.
        if (event->type() == QEvent::Resize && m_panel)
            m_panel->resize(m_videoCtrl->size());
        else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
                 && m_panel && m_panel->IsFullScreen())
            ExitFullScreen();
    }
    return QObject::eventFilter(watched, event);
}

// The data may be one object or a list of them, and both end in OnDeviceStateEvent() object by
// object. Events of other types and events without data are ignored, and the result is 0 in each
// case.
int PagePlayback::OnAppEvent(VMSAppEvent* event)
{
    if (!event || event->GetType() != VMSAppEventType::SystemData)
        return 0;
    IVMSData* object = event->GetData();
    if (!object)
        return 0;
    if (auto* list = VMSDataCast<IVMSList>(object)) {
        for (int i = 0; i < list->GetCount(); ++i)
            OnDeviceStateEvent(list->GetDataByIndex(i));
    } else {
        OnDeviceStateEvent(object);
    }
    return 0;
}

// Objects that are not events, and events of a type other than 29, are ignored, as are those that
// come while the display manager or the panel is missing.
void PagePlayback::OnDeviceStateEvent(IVMSData* object)
{
    auto* evt = VMSDataCast<IVMSDataEVT>(object);
    if (!evt || evt->GetType() != 29 || !m_display || !m_panel)
        return;
    const int device = int(evt->GetDevice());
    // The loop goes on after a match, because one device may be playing in several windows. A
    // window without a record is passed over.
    for (int i = 0; i < m_panel->GridCount(); ++i) {
        VMSDataPBGrid* record = m_display->GetWindowData(i);
        if (record && record->GetDevID() == device)
            close(i, true);
    }
}

// A device counts as unusable only if three things hold together: it is a cloud device, its login
// type is not 4 and it is not enabled. A disabled device that is not a cloud device is therefore
// still reported as usable.
bool PagePlayback::IsDeviceUsable(unsigned deviceId)
{
    // The holder takes over the reference from CreateObject() and drops it on both ways out.
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    // If the device cannot be read, the answer is true, so a failed lookup alone does not block
    // playback.
    if (DornGetDev(Handle(), deviceId, dev.Get()) != 0)
        return true;
    return !(dev->GetCloud() && dev->GetCloudLoginType() != 4 && !dev->IsEnabled());
}
