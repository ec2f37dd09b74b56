#pragma once

#include <QtGlobal>

class CalendarWnd;
class JCalendarWnd;
namespace INFRA {
class LineEditIgnoreDrop;
}
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTimeEdit;
class QToolButton;
class QWidget;
class RecordFileTreeView;
class TimeControlBar;
class autoFitCheckBox;
class autoFitLabel;
namespace INFRA {
class GroupTreeView;
}

// The playback page's form: every control with its object name, laid out. It is written in
// code rather than in Designer because most of its controls are the toolkit's and the page's own
// widget classes, which the page connects by these names.
class Ui_PagePlaybackNew
{
public:
    void setupUi(QWidget* page);
    void retranslateUi(QWidget* page);

    QWidget* wallpaper;
    QWidget* wgtrecfinder;
    QWidget* wgtcondition;
    QPushButton* btnRecording;
    QPushButton* btnPicture;
    autoFitLabel* labStorage;
    QComboBox* comboSource;
    autoFitLabel* labStream;
    QComboBox* comboStream;
    QFrame* lineH1;
    QFrame* lineH2;
    QFrame* lineH3;
    QFrame* lineH4;
    INFRA::LineEditIgnoreDrop* edtsearch;
    INFRA::GroupTreeView* treeViewGroup;
    QWidget* wgtcalendar;
    QLabel* labCalendar;
    autoFitCheckBox* cbxJalaliCalendar;
    QToolButton* btnCalendar;
    QStackedWidget* stkcalendar;
    CalendarWnd* calendarWnd;
    JCalendarWnd* jcalendarWnd;
    QLabel* labStartTime;
    QTimeEdit* edtStartTime;
    QLabel* labEndTime;
    QTimeEdit* edtEndTime;
    QPushButton* btnSearch;
    QToolButton* btnHideLeft;
    QWidget* wgtcenter;
    QStackedWidget* stkdispanel;
    QWidget* videopanel;
    QWidget* picturepanel;
    QToolButton* btnHideRight;
    QWidget* wgtfilebar;
    QLabel* labRecord;
    QStackedWidget* stkfiletree;
    QWidget* page1;
    QWidget* page2;
    RecordFileTreeView* treeViewVideo;
    RecordFileTreeView* treeViewPicture;
    QStackedWidget* stkctrlbar;
    QWidget* videoctrlbar;
    QWidget* picturectrlbar;
    QToolButton* btnSelectView;
    QToolButton* btnCloseAll;
    QToolButton* btnSnapshotAll;
    QToolButton* btnAsync;
    QToolButton* btnSync;
    QToolButton* btnPlay;
    QToolButton* btnPause;
    QToolButton* btnStop;
    QToolButton* btnBackPlay;
    QToolButton* btnBackPause;
    QToolButton* btnPrevFR;
    QToolButton* btnNextFR;
    QToolButton* btnBackward30s;
    QToolButton* btnForward30s;
    QToolButton* btnSlower;
    QLabel* labPlaySpeed;
    QToolButton* btnFaster;
    QTimeEdit* timeEdit;
    QToolButton* btnLocate;
    QFrame* lineV1;
    QFrame* lineV2;
    QToolButton* btnDownload;
    QToolButton* btnFullScreen;
    QToolButton* btnSetting;
    QToolButton* btnClosePic;
    QToolButton* btnPrev2;
    QToolButton* btnPlay2;
    QToolButton* btnPause2;
    QToolButton* btnNext2;
    QToolButton* btnDownload2;
    QToolButton* btnFullScreen2;
    TimeControlBar* timebar;
    QWidget* wgtsmartbar;
    QComboBox* comboRecType;
    QToolButton* btnHuman;
    QToolButton* btnVehicle;
    QToolButton* btnBicycle;
    QToolButton* btnOpenSmart;
    QToolButton* btnLineArea;
    QToolButton* btnRectArea;
    QToolButton* btnFullArea;
    QToolButton* btnClearArea;
    QToolButton* btnSmartSearch;
    QToolButton* btnExitResult;
    QWidget* wgtlegend;
};
