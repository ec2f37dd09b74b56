#pragma once

class AutoPushButton;
class ClickLineEdit;
class ComboBox;
class LineEditByLimit;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTableView;
class QWidget;
class autoFitLabel;

// The settings window's form: the page list, the stack of eight option pages with their
// controls and the Default and Save buttons, with the object names the page controllers find
// them by. Written in code, like the client's other forms built on the toolkit's classes. Combo
// items carry no data; the controllers work with their indexes (and add data where they fill a
// box themselves).
class Ui_SysConfig
{
public:
    QListWidget* listWidget;
    QStackedWidget* stackWidgetSysConfig;
    AutoPushButton* btnDefault;
    AutoPushButton* btnSave;

    // Page 0, general.
    QWidget* CommonOption;
    QLabel *lLogExistTime, *lAutoStart, *lReLastRun, *lFullScreen, *lVerifyPwd;
    QComboBox *keeplogtime, *cbxpreview;
    QCheckBox *restorelast, *runstartup, *openfullscreen, *verifypwd;

    // Page 1, file saving.
    QWidget* FileSaveOption;
    QLabel *lVideoPath, *lVideoNameingRule, *lPicPath, *lPicNamingRule;
    ClickLineEdit *videopath, *imgpath;
    QPushButton *videopathPb, *imgpathPb;
    QComboBox *videoreg, *imgreg;

    // Page 2, playback.
    QWidget* PreviewOption;
    QLabel *lFileCodeMode, *lblrecordfmt, *lEventPlaybackTime, *lPriorityPlayback, *lWindowPreview,
        *lIntelligentVideoPlayback;
    autoFitLabel *lVideoSearchMode, *labSkipNonfocus, *labNonfocusSpeed, *labConcernSpeed, *lVideoSearchMode_8,
        *lVideoSearchMode_10;
    QComboBox *mergerate, *cbRecordFmt, *wheresearch, *cbNonConcernSpeed, *cbConcernSpeed, *priorplay;
    QCheckBox *cbxSkipNonfocus, *orvopriority, *offpreview, *smartrecord;
    LineEditByLimit *leditAdvance, *leditDelay;

    // Page 3, video.
    QWidget* VideoOption;
    autoFitLabel *label, *labelrecfileduration, *labelminute, *labeltimerange, *lCaptureFormat, *lSnapIntervial,
        *lFramerate_2, *lSnapCount, *lFramerate_3, *lDisplayScale, *lHardDecode, *lIntelligentRuleDisplay, *lPlayMode,
        *lDelayTips, *lPlaybackPerformance, *lFramerate;
    ComboBox *cbxrecfmt, *picfmt, *snapshotInterval, *snapshots, *videoratio, *playmode, *quality;
    QComboBox* harddecoder;
    LineEditByLimit *editrecfileduration, *playdelay;
    QCheckBox* smartreg;
    QLabel* label_warn;
    QSpinBox* framerate;

    // Page 4, alarm sounds.
    QWidget* AlarmOption;
    AutoPushButton* addAudio;
    QTableView* tvAlarmOption;

    // Page 5, tool bars.
    QWidget* ToolbarOption;
    QLabel *lWindowToolbar, *lPreviewToobar, *infoPreviewToobar, *lPlaybackToobar, *infoPlaybackToobar;
    QCheckBox* showonstartup;
    QCheckBox *PPause, *PLocate, *PSnapshot, *PVideo, *PTalk, *PMagnify, *PLoop, *PSettings, *PRecord;
    QCheckBox *TSnapshot, *TVideo, *TMagnify, *TPlayback, *TDownload, *TTag, *TRecord;

    // Page 6, e-mail.
    QWidget* EmailOption;
    QLabel *lSMTP, *lEncryptionType, *lPort, *lUserName, *lSenderMessage, *lPassword, *lTheme, *lSender1,
        *leSender2_2, *leSender3_2;
    QLineEdit *smtpAddr, *user, *sender, *password, *subject, *receiver1, *receiver2, *receiver3;
    QRadioButton *noEncrypt, *ssl, *smartTLS;
    QSpinBox* port;
    AutoPushButton* btnSendTestEmail;

    // Page 7, configuration backup.
    QWidget* ExportImportOption;
    QPushButton *btnExportCfg, *btnImportCfg;
    QLabel* lblExportImportNote;

    // Builds every control under root, sets the texts, leaves stack page 3 in front.
    void setupUi(QWidget* root);
    void retranslateUi(QWidget* root);
};
