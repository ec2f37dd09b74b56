#include "PagePlaybackNewForm.h"

#include "RecordFileTreeView.h"
#include "TimeControlBar.h"
#include "core/CalendarWnd.h"
#include "core/JCalendarWnd.h"

#include <SightInfra/AutoFitButton.h>
#include <SightInfra/GroupTreeView.h>
#include <SightInfra/LineEditIgnoreDrop.h>

#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

template <class T>
T* Make(QWidget* parent, const char* name)
{
    auto* w = new T(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

QToolButton* Tool(QWidget* parent, const char* name, int size = 32)
{
    auto* b = Make<QToolButton>(parent, name);
    b->setFixedSize(size, size);
    return b;
}

QFrame* Line(QWidget* parent, const char* name, bool horizontal)
{
    auto* f = Make<QFrame>(parent, name);
    f->setFrameShape(horizontal ? QFrame::HLine : QFrame::VLine);
    f->setFrameShadow(QFrame::Sunken);
    if (horizontal)
        f->setLineWidth(2);
    return f;
}

QComboBox* Combo(QWidget* parent, const char* name, int w, int h)
{
    auto* c = Make<QComboBox>(parent, name);
    c->setFixedSize(w, h);
    return c;
}

QWidget* Row(QWidget* parent, QWidget* a, QWidget* b)
{
    auto* row = new QWidget(parent);
    auto* l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(a);
    l->addStretch(1);
    l->addWidget(b);
    return row;
}

} // namespace

void Ui_PagePlaybackNew::setupUi(QWidget* page)
{
    if (page->objectName().isEmpty())
        page->setObjectName(QStringLiteral("PagePlaybackNew"));
    page->resize(1441, 905);
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    wallpaper = Make<QWidget>(page, "wallpaper");
    grid->addWidget(wallpaper, 0, 0);
    auto* columns = new QHBoxLayout(wallpaper);
    columns->setSpacing(0);
    columns->setContentsMargins(2, 2, 2, 2);

    // Left: the search panel.
    wgtrecfinder = Make<QWidget>(wallpaper, "wgtrecfinder");
    wgtrecfinder->setFixedWidth(260);
    auto* finder = new QVBoxLayout(wgtrecfinder);
    finder->setSpacing(0);
    finder->setContentsMargins(0, 0, 0, 0);

    wgtcondition = Make<QWidget>(wgtrecfinder, "wgtcondition");
    auto* cond = new QVBoxLayout(wgtcondition);
    cond->setSpacing(9);
    cond->setContentsMargins(9, 9, 9, 9);
    btnRecording = Make<QPushButton>(wgtcondition, "btnRecording");
    btnPicture = Make<QPushButton>(wgtcondition, "btnPicture");
    auto* modes = new QHBoxLayout;
    modes->setSpacing(0);
    for (QPushButton* b : {btnRecording, btnPicture}) {
        b->setFixedHeight(28);
        b->setCheckable(true);
        b->setFlat(true);
        modes->addWidget(b);
    }
    btnRecording->setChecked(true);
    cond->addLayout(modes);
    labStorage = Make<autoFitLabel>(wgtcondition, "labStorage");
    comboSource = Combo(wgtcondition, "comboSource", 140, 24);
    cond->addWidget(Row(wgtcondition, labStorage, comboSource));
    labStream = Make<autoFitLabel>(wgtcondition, "labStream");
    comboStream = Combo(wgtcondition, "comboStream", 140, 24);
    cond->addWidget(Row(wgtcondition, labStream, comboStream));
    finder->addWidget(wgtcondition);

    lineH1 = Line(wgtrecfinder, "lineH1", true);
    finder->addWidget(lineH1);
    edtsearch = Make<INFRA::LineEditIgnoreDrop>(wgtrecfinder, "edtsearch");
    edtsearch->setFixedHeight(24);
    finder->addWidget(edtsearch);
    treeViewGroup = Make<INFRA::GroupTreeView>(wgtrecfinder, "treeViewGroup");
    finder->addWidget(treeViewGroup, 1);
    lineH2 = Line(wgtrecfinder, "lineH2", true);
    finder->addWidget(lineH2);

    wgtcalendar = Make<QWidget>(wgtrecfinder, "wgtcalendar");
    auto* cal = new QVBoxLayout(wgtcalendar);
    cal->setSpacing(0);
    cal->setContentsMargins(0, 0, 0, 0);
    labCalendar = Make<QLabel>(wgtcalendar, "labCalendar");
    QFont bold = labCalendar->font();
    bold.setBold(true);
    labCalendar->setFont(bold);
    labCalendar->setIndent(6);
    cbxJalaliCalendar = Make<autoFitCheckBox>(wgtcalendar, "cbxJalaliCalendar");
    btnCalendar = Tool(wgtcalendar, "btnCalendar", 30);
    btnCalendar->setCheckable(true);
    auto* calHead = new QHBoxLayout;
    calHead->setContentsMargins(0, 0, 0, 0);
    calHead->addWidget(labCalendar);
    calHead->addStretch(1);
    calHead->addWidget(cbxJalaliCalendar);
    calHead->addWidget(btnCalendar);
    cal->addLayout(calHead);
    stkcalendar = Make<QStackedWidget>(wgtcalendar, "stkcalendar");
    stkcalendar->setFixedHeight(216);
    calendarWnd = new CalendarWnd;
    calendarWnd->setObjectName(QStringLiteral("calendarWnd"));
    jcalendarWnd = new JCalendarWnd;
    jcalendarWnd->setObjectName(QStringLiteral("jcalendarWnd"));
    stkcalendar->addWidget(calendarWnd);
    stkcalendar->addWidget(jcalendarWnd);
    cal->addWidget(stkcalendar);

    labStartTime = Make<QLabel>(wgtcalendar, "labStartTime");
    labStartTime->setMinimumHeight(36);
    edtStartTime = Make<QTimeEdit>(wgtcalendar, "edtStartTime");
    edtStartTime->setFixedSize(140, 24);
    cal->addWidget(Row(wgtcalendar, labStartTime, edtStartTime));
    labEndTime = Make<QLabel>(wgtcalendar, "labEndTime");
    labEndTime->setMinimumHeight(36);
    edtEndTime = Make<QTimeEdit>(wgtcalendar, "edtEndTime");
    edtEndTime->setFixedSize(140, 24);
    edtEndTime->setTime(QTime(23, 59, 59));
    cal->addWidget(Row(wgtcalendar, labEndTime, edtEndTime));
    btnSearch = Make<QPushButton>(wgtcalendar, "btnSearch");
    btnSearch->setFixedSize(90, 24);
    btnSearch->setFlat(true);
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(0, 6, 0, 6);
    searchRow->addStretch(1);
    searchRow->addWidget(btnSearch);
    searchRow->addStretch(1);
    cal->addLayout(searchRow);
    finder->addWidget(wgtcalendar);
    columns->addWidget(wgtrecfinder);

    btnHideLeft = Make<QToolButton>(wallpaper, "btnHideLeft");
    btnHideLeft->setFixedSize(7, 40);
    btnHideLeft->setIconSize(QSize(7, 40));
    columns->addWidget(btnHideLeft);

    // Right: cells and file list, control bars, timeline, smart bar.
    auto* right = new QVBoxLayout;
    right->setSpacing(0);
    right->setContentsMargins(0, 0, 0, 6);
    wgtcenter = Make<QWidget>(wallpaper, "wgtcenter");
    auto* center = new QHBoxLayout(wgtcenter);
    center->setSpacing(0);
    center->setContentsMargins(0, 0, 0, 0);
    stkdispanel = Make<QStackedWidget>(wgtcenter, "stkdispanel");
    videopanel = Make<QWidget>(stkdispanel, "videopanel");
    picturepanel = Make<QWidget>(stkdispanel, "picturepanel");
    stkdispanel->addWidget(videopanel);
    stkdispanel->addWidget(picturepanel);
    center->addWidget(stkdispanel, 1);
    btnHideRight = Make<QToolButton>(wgtcenter, "btnHideRight");
    btnHideRight->setFixedSize(7, 40);
    btnHideRight->setIconSize(QSize(7, 40));
    center->addWidget(btnHideRight);
    wgtfilebar = Make<QWidget>(wgtcenter, "wgtfilebar");
    wgtfilebar->setFixedWidth(212);
    auto* files = new QVBoxLayout(wgtfilebar);
    files->setSpacing(0);
    files->setContentsMargins(0, 0, 0, 3);
    labRecord = Make<QLabel>(wgtfilebar, "labRecord");
    labRecord->setFixedHeight(30);
    labRecord->setFont(bold);
    labRecord->setIndent(3);
    files->addWidget(labRecord);
    stkfiletree = Make<QStackedWidget>(wgtfilebar, "stkfiletree");
    page1 = Make<QWidget>(stkfiletree, "page1");
    page2 = Make<QWidget>(stkfiletree, "page2");
    treeViewVideo = Make<RecordFileTreeView>(page1, "treeViewVideo");
    treeViewPicture = Make<RecordFileTreeView>(page2, "treeViewPicture");
    for (auto pair : {qMakePair(page1, static_cast<QWidget*>(treeViewVideo)),
                      qMakePair(page2, static_cast<QWidget*>(treeViewPicture))}) {
        auto* l = new QVBoxLayout(pair.first);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(pair.second);
        stkfiletree->addWidget(pair.first);
    }
    files->addWidget(stkfiletree, 1);
    center->addWidget(wgtfilebar);
    right->addWidget(wgtcenter, 1);

    stkctrlbar = Make<QStackedWidget>(wallpaper, "stkctrlbar");
    stkctrlbar->setFixedHeight(36);
    videoctrlbar = Make<QWidget>(stkctrlbar, "videoctrlbar");
    picturectrlbar = Make<QWidget>(stkctrlbar, "picturectrlbar");
    stkctrlbar->addWidget(videoctrlbar);
    stkctrlbar->addWidget(picturectrlbar);

    auto* vbar = new QHBoxLayout(videoctrlbar);
    vbar->setContentsMargins(6, 2, 6, 2);
    btnSelectView = Tool(videoctrlbar, "btnSelectView");
    btnCloseAll = Tool(videoctrlbar, "btnCloseAll");
    btnCloseAll->setAutoRaise(true);
    btnSnapshotAll = Tool(videoctrlbar, "btnSnapshotAll");
    btnAsync = Tool(videoctrlbar, "btnAsync");
    btnSync = Tool(videoctrlbar, "btnSync");
    for (QWidget* w : {static_cast<QWidget*>(btnSelectView), static_cast<QWidget*>(btnCloseAll),
                       static_cast<QWidget*>(btnSnapshotAll), static_cast<QWidget*>(btnAsync),
                       static_cast<QWidget*>(btnSync)})
        vbar->addWidget(w);
    vbar->addStretch(1);
    auto* transport = new QHBoxLayout;
    transport->setSpacing(6);
    btnPlay = Tool(videoctrlbar, "btnPlay");
    btnPause = Tool(videoctrlbar, "btnPause");
    btnStop = Tool(videoctrlbar, "btnStop");
    btnBackPlay = Tool(videoctrlbar, "btnBackPlay");
    btnBackPause = Tool(videoctrlbar, "btnBackPause");
    btnPrevFR = Tool(videoctrlbar, "btnPrevFR");
    btnNextFR = Tool(videoctrlbar, "btnNextFR");
    btnBackward30s = Tool(videoctrlbar, "btnBackward30s");
    btnForward30s = Tool(videoctrlbar, "btnForward30s");
    btnSlower = Tool(videoctrlbar, "btnSlower");
    labPlaySpeed = Make<QLabel>(videoctrlbar, "labPlaySpeed");
    labPlaySpeed->setFixedSize(40, 30);
    labPlaySpeed->setAlignment(Qt::AlignCenter);
    btnFaster = Tool(videoctrlbar, "btnFaster");
    for (QWidget* w : std::initializer_list<QWidget*>{btnPlay, btnPause, btnStop, btnBackPlay, btnBackPause, btnPrevFR,
                                                      btnNextFR, btnBackward30s, btnForward30s, btnSlower,
                                                      labPlaySpeed, btnFaster})
        transport->addWidget(w);
    vbar->addLayout(transport);
    lineV1 = Line(videoctrlbar, "lineV1", false);
    vbar->addWidget(lineV1);
    timeEdit = Make<QTimeEdit>(videoctrlbar, "timeEdit");
    timeEdit->setFixedHeight(24);
    btnLocate = Tool(videoctrlbar, "btnLocate");
    vbar->addWidget(timeEdit);
    vbar->addWidget(btnLocate);
    vbar->addStretch(1);
    lineV2 = Line(videoctrlbar, "lineV2", false);
    vbar->addWidget(lineV2);
    btnDownload = Tool(videoctrlbar, "btnDownload");
    btnFullScreen = Tool(videoctrlbar, "btnFullScreen");
    btnSetting = Tool(videoctrlbar, "btnSetting");
    vbar->addWidget(btnDownload);
    vbar->addWidget(btnFullScreen);
    vbar->addWidget(btnSetting);

    auto* pbar = new QHBoxLayout(picturectrlbar);
    pbar->setContentsMargins(6, 2, 6, 2);
    btnClosePic = Tool(picturectrlbar, "btnClosePic");
    pbar->addWidget(btnClosePic);
    pbar->addStretch(1);
    btnPrev2 = Tool(picturectrlbar, "btnPrev2");
    btnPlay2 = Tool(picturectrlbar, "btnPlay2");
    btnPause2 = Tool(picturectrlbar, "btnPause2");
    btnNext2 = Tool(picturectrlbar, "btnNext2");
    for (QWidget* w : std::initializer_list<QWidget*>{btnPrev2, btnPlay2, btnPause2, btnNext2})
        pbar->addWidget(w);
    pbar->addStretch(1);
    btnDownload2 = Tool(picturectrlbar, "btnDownload2");
    btnDownload2->setAutoRaise(true);
    btnFullScreen2 = Tool(picturectrlbar, "btnFullScreen2");
    pbar->addWidget(btnDownload2);
    pbar->addWidget(btnFullScreen2);
    right->addWidget(stkctrlbar);

    lineH3 = Line(wallpaper, "lineH3", true);
    right->addWidget(lineH3);
    lineH4 = Line(wgtrecfinder, "lineH4", true);
    lineH4->hide();
    timebar = Make<TimeControlBar>(wallpaper, "timebar");
    timebar->setFixedHeight(70);
    right->addWidget(timebar);

    wgtsmartbar = Make<QWidget>(wallpaper, "wgtsmartbar");
    wgtsmartbar->setFixedHeight(36);
    auto* sbar = new QHBoxLayout(wgtsmartbar);
    sbar->setSpacing(3);
    sbar->setContentsMargins(6, 0, 0, 0);
    comboRecType = Combo(wgtsmartbar, "comboRecType", 150, 24);
    sbar->addWidget(comboRecType);
    btnHuman = Tool(wgtsmartbar, "btnHuman", 30);
    btnVehicle = Tool(wgtsmartbar, "btnVehicle", 30);
    btnBicycle = Tool(wgtsmartbar, "btnBicycle", 30);
    btnOpenSmart = Tool(wgtsmartbar, "btnOpenSmart", 30);
    btnLineArea = Tool(wgtsmartbar, "btnLineArea", 30);
    btnRectArea = Tool(wgtsmartbar, "btnRectArea", 30);
    for (QToolButton* b : {btnHuman, btnVehicle, btnBicycle, btnOpenSmart, btnLineArea, btnRectArea}) {
        b->setCheckable(true);
        sbar->addWidget(b);
    }
    btnFullArea = Tool(wgtsmartbar, "btnFullArea");
    btnClearArea = Tool(wgtsmartbar, "btnClearArea");
    btnSmartSearch = Tool(wgtsmartbar, "btnSmartSearch");
    btnExitResult = Tool(wgtsmartbar, "btnExitResult");
    for (QToolButton* b : {btnFullArea, btnClearArea, btnSmartSearch, btnExitResult})
        sbar->addWidget(b);
    sbar->addStretch(1);
    wgtlegend = Make<QWidget>(wgtsmartbar, "wgtlegend");
    wgtlegend->setMinimumWidth(150);
    sbar->addWidget(wgtlegend);
    sbar->addSpacing(10);
    right->addWidget(wgtsmartbar);
    columns->addLayout(right, 1);

    retranslateUi(page);
    btnRecording->setDefault(false);
    btnPicture->setDefault(false);
}

void Ui_PagePlaybackNew::retranslateUi(QWidget* page)
{
    page->setWindowTitle(QStringLiteral("Form"));
    btnRecording->setText(QStringLiteral("Recording"));
    btnPicture->setText(QStringLiteral("Picture"));
    edtsearch->setPlaceholderText(QStringLiteral("Filter"));
    labCalendar->setText(QStringLiteral("Calendar"));
    cbxJalaliCalendar->setText(QStringLiteral("Jalaali"));
    labStartTime->setText(QStringLiteral("Start Time"));
    labEndTime->setText(QStringLiteral("End Time"));
    edtStartTime->setDisplayFormat(QStringLiteral("hh:mm:ss"));
    edtEndTime->setDisplayFormat(QStringLiteral("hh:mm:ss"));
    timeEdit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    btnSearch->setText(QStringLiteral("Search"));
    labRecord->setText(QStringLiteral("Record"));
    labPlaySpeed->setText(QStringLiteral("1x"));
}
