/*
 * Builds the widget tree of the settings window in code and puts the texts on it. setupUi creates
 * the page list, the stack and the two buttons, then one block of controls per page, and runs
 * retranslateUi near the end because that function writes to widgets that must already exist. List
 * entries and stack pages share one order, 0 to 7, and SysConfig relies on it when it takes
 * widget(row) for a list row. Combo entries are first made empty and later get their words by
 * position. No option is read or stored here, so the values set are only starting states.
 */
#include "SysConfigForm.h"

#include <SightInfra/AutoFitButton.h>
#include <SightInfra/AutoPushButton.h>
#include <SightInfra/ClickLineEdit.h>
#include <SightInfra/ComboBox.h>
#include <SightInfra/LineEditByLimit.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Looks the key up in the "SysConfig" translation context. Qt returns the key itself when no
// translation is found, so a missing entry shows up on screen as its raw key.
QString T(const char* key)
{
    return QCoreApplication::translate("SysConfig", key);
}

// Creates a widget whose object name equals the given text, so style sheets and findChild can
// address it. A null parent is allowed, but the widget then has no owner until something reparents
// it, as Pair does.
template <class W>
W* Make(QWidget* parent, const char* name)
{
    auto* w = new W(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

// A switch: a checkable box that shows its state by picture. Set A shows "off" for every checked
// mode and "on" when active and unchecked; set B the two active states only.
QCheckBox* Switch(QWidget* parent, const char* name, bool setA, int side)
{
    // The caller owns nothing extra: the box belongs to its parent, and the icon is copied into
    // it.
    auto* box = Make<QCheckBox>(parent, name);
    box->setCheckable(true);
    const QPixmap on(QStringLiteral(":/icon/buttonOn.png"));
    const QPixmap off(QStringLiteral(":/icon/buttonOff.png"));
    QIcon icon;
    if (setA) {
        // All four checked modes are filled, so a checked box looks the same whether it is
        // enabled, disabled, hovered or selected.
        for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected})
            icon.addPixmap(off, mode, QIcon::On);
        icon.addPixmap(on, QIcon::Active, QIcon::Off);
    } else {
        // Only the active mode gets pictures here. For the other modes QIcon falls back on the
        // pixmaps it has.
        icon.addPixmap(on, QIcon::Active, QIcon::Off);
        icon.addPixmap(off, QIcon::Active, QIcon::On);
    }
    box->setIcon(icon);
    box->setIconSize(QSize(side, side));
    return box;
}

// Reserves n blank entries for retranslateUi to fill. The number must match the keys listed there:
// a key past the end is dropped silently by setItemText, and a missing key leaves a blank entry.
void AddEmptyItems(QComboBox* box, int n)
{
    for (int i = 0; i < n; ++i)
        box->addItem(QString());
}

// Puts two controls side by side in one holder so that they can fill a single field of a form row.
// The first takes the spare width, the second keeps its natural size.
QWidget* Pair(QWidget* parent, QWidget* a, QWidget* b)
{
    auto* holder = new QWidget(parent);
    auto* row = new QHBoxLayout(holder);
    // Without this the layout's default margins would push the pair out of line with the single
    // controls in the rows above and below.
    row->setContentsMargins(0, 0, 0, 0);
    // From here the holder owns both controls, which is what lets callers create them with a null
    // parent.
    a->setParent(holder);
    b->setParent(holder);
    row->addWidget(a, 1);
    row->addWidget(b);
    return holder;
}

} // namespace

void Ui_SysConfig::setupUi(QWidget* root)
{
    // A name given by the host is kept, so style rules written for that name go on matching.
    if (root->objectName().isEmpty())
        root->setObjectName(QStringLiteral("SysConfig"));
    root->resize(1190, 740);
    auto* top = new QHBoxLayout(root);
    listWidget = Make<QListWidget>(root, "listWidget");
    listWidget->setFlow(QListView::TopToBottom);
    listWidget->setFont(QFont(QStringLiteral("Arial"), 9));
    listWidget->setStyleSheet(QStringLiteral("border:none;"));
    listWidget->setMinimumWidth(150);
    listWidget->setMaximumWidth(220);
    // The entries are blank until retranslateUi names them. Their number has to equal the number
    // of pages added below, since a row selects the page with the same index.
    for (int i = 0; i < 8; ++i)
        listWidget->addItem(QString());
    top->addWidget(listWidget);
    auto* right = new QVBoxLayout;
    // Stretch 1 gives the extra width to the page side; the list stays between 150 and 220 pixels.
    top->addLayout(right, 1);
    stackWidgetSysConfig = Make<QStackedWidget>(root, "stackWidgetSysConfig");
    right->addWidget(stackWidgetSysConfig, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnDefault = Make<AutoPushButton>(root, "btnDefault");
    btnDefault->setMinimumSize(120, 32);
    btnDefault->setProperty("uitype", QStringLiteral("NagaitveButton"));
    btnSave = Make<AutoPushButton>(root, "btnSave");
    btnSave->setMinimumSize(120, 32);
    buttons->addWidget(btnDefault);
    buttons->addWidget(btnSave);
    right->addLayout(buttons);

    // Page 0.
    CommonOption = Make<QWidget>(stackWidgetSysConfig, "CommonOption");
    {
        auto* form = new QFormLayout(CommonOption);
        // In this block the captions follow the controls rather than the label names: lAutoStart
        // gets the K2015_StartWithLastState text beside restorelast, and lReLastRun gets
        // K2016_AutoRunWhenBoot beside runstartup.
        lLogExistTime = Make<QLabel>(CommonOption, "lLogExistTime");
        keeplogtime = Make<QComboBox>(CommonOption, "keeplogtime");
        keeplogtime->setEditable(false);
        // Seven entries for the seven periods that retranslateUi writes.
        AddEmptyItems(keeplogtime, 7);
        lAutoStart = Make<QLabel>(CommonOption, "lAutoStart");
        restorelast = Make<QCheckBox>(CommonOption, "restorelast");
        lReLastRun = Make<QLabel>(CommonOption, "lReLastRun");
        runstartup = Make<QCheckBox>(CommonOption, "runstartup");
        lFullScreen = Make<QLabel>(CommonOption, "lFullScreen");
        // Created without a parent because Pair adopts it and cbxpreview a few lines further down.
        openfullscreen = Make<QCheckBox>(nullptr, "openfullscreen");
        openfullscreen->setChecked(true);
        // Gets no entries here or in retranslateUi; the list stays empty until other code fills
        // it.
        cbxpreview = Make<QComboBox>(nullptr, "cbxpreview");
        cbxpreview->setStyleSheet(QStringLiteral("height:24px"));
        lVerifyPwd = Make<QLabel>(CommonOption, "lVerifyPwd");
        verifypwd = Make<QCheckBox>(CommonOption, "verifypwd");
        verifypwd->setChecked(true);
        form->addRow(lLogExistTime, keeplogtime);
        form->addRow(lAutoStart, restorelast);
        form->addRow(lReLastRun, runstartup);
        form->addRow(lFullScreen, Pair(CommonOption, openfullscreen, cbxpreview));
        form->addRow(lVerifyPwd, verifypwd);
    }
    // The order of the addWidget calls on the stack fixes the page indexes. Moving one of these
    // blocks would put another page behind the same list row.
    stackWidgetSysConfig->addWidget(CommonOption);

    // Page 1.
    FileSaveOption = Make<QWidget>(stackWidgetSysConfig, "FileSaveOption");
    {
        auto* form = new QFormLayout(FileSaveOption);
        lVideoPath = Make<QLabel>(FileSaveOption, "lVideoPath");
        videopath = Make<ClickLineEdit>(nullptr, "videopath");
        videopathPb = Make<QPushButton>(nullptr, "videopathPb");
        videopathPb->setProperty("uitype", QStringLiteral("PathButton"));
        lVideoNameingRule = Make<QLabel>(FileSaveOption, "lVideoNameingRule");
        videoreg = Make<QComboBox>(FileSaveOption, "videoreg");
        // The only choice, and a literal that does not go through T, so it reads the same in any
        // language. The picture rule below works the same way.
        videoreg->addItem(QStringLiteral("GUID-CHN-STREAM-YYYYMMDD-HHMMSS"));
        lPicPath = Make<QLabel>(FileSaveOption, "lPicPath");
        imgpath = Make<ClickLineEdit>(nullptr, "imgpath");
        imgpathPb = Make<QPushButton>(nullptr, "imgpathPb");
        imgpathPb->setProperty("uitype", QStringLiteral("PathButton"));
        lPicNamingRule = Make<QLabel>(FileSaveOption, "lPicNamingRule");
        imgreg = Make<QComboBox>(FileSaveOption, "imgreg");
        imgreg->addItem(QStringLiteral("GUID-CHN-STREAM-YYYYMMDD-HHMMSS"));
        form->addRow(lVideoPath, Pair(FileSaveOption, videopath, videopathPb));
        form->addRow(lVideoNameingRule, videoreg);
        form->addRow(lPicPath, Pair(FileSaveOption, imgpath, imgpathPb));
        form->addRow(lPicNamingRule, imgreg);
    }
    stackWidgetSysConfig->addWidget(FileSaveOption);

    // Page 2.
    PreviewOption = Make<QWidget>(stackWidgetSysConfig, "PreviewOption");
    {
        auto* form = new QFormLayout(PreviewOption);
        form->setObjectName(QStringLiteral("PreviewOptionLayout"));
        // Margins for the full window. SetPanelMargins replaces them with 18, 26, 18, 0 when the
        // page is used as a side panel, and for that it needs this widget to keep a layout.
        form->setContentsMargins(20, 23, 20, 20);
        QWidget* p = PreviewOption;
        lFileCodeMode = Make<QLabel>(p, "lFileCodeMode");
        mergerate = Make<QComboBox>(p, "mergerate");
        AddEmptyItems(mergerate, 3);
        lblrecordfmt = Make<QLabel>(p, "lblrecordfmt");
        // Left empty, like cbNonConcernSpeed and cbConcernSpeed below: neither function of this
        // class adds entries to them.
        cbRecordFmt = Make<QComboBox>(p, "cbRecordFmt");
        lVideoSearchMode = Make<autoFitLabel>(p, "lVideoSearchMode");
        wheresearch = Make<QComboBox>(p, "wheresearch");
        AddEmptyItems(wheresearch, 2);
        labSkipNonfocus = Make<autoFitLabel>(p, "labSkipNonfocus");
        cbxSkipNonfocus = Switch(p, "cbxSkipNonfocus", true, 16);
        labNonfocusSpeed = Make<autoFitLabel>(p, "labNonfocusSpeed");
        cbNonConcernSpeed = Make<QComboBox>(p, "cbNonConcernSpeed");
        labConcernSpeed = Make<autoFitLabel>(p, "labConcernSpeed");
        cbConcernSpeed = Make<QComboBox>(p, "cbConcernSpeed");
        lVideoSearchMode_8 = Make<autoFitLabel>(p, "lVideoSearchMode_8");
        leditAdvance = Make<LineEditByLimit>(p, "leditAdvance");
        // Just a starting text. No limits are set on the two edits here, so any range has to be
        // applied by the code that uses them.
        leditAdvance->setText(QStringLiteral("5"));
        lVideoSearchMode_10 = Make<autoFitLabel>(p, "lVideoSearchMode_10");
        leditDelay = Make<LineEditByLimit>(p, "leditDelay");
        leditDelay->setText(QStringLiteral("5"));
        lEventPlaybackTime = Make<QLabel>(p, "lEventPlaybackTime");
        priorplay = Make<QComboBox>(p, "priorplay");
        // Eight entries, indexes 0 to 7, matching the eight durations in retranslateUi.
        AddEmptyItems(priorplay, 8);
        lPriorityPlayback = Make<QLabel>(p, "lPriorityPlayback");
        orvopriority = Switch(p, "orvopriority", false, 30);
        lWindowPreview = Make<QLabel>(p, "lWindowPreview");
        offpreview = Switch(p, "offpreview", true, 30);
        offpreview->setChecked(true);
        lIntelligentVideoPlayback = Make<QLabel>(p, "lIntelligentVideoPlayback");
        smartrecord = Switch(p, "smartrecord", false, 30);
        form->addRow(lFileCodeMode, mergerate);
        form->addRow(lblrecordfmt, cbRecordFmt);
        form->addRow(lVideoSearchMode, wheresearch);
        // The spacer takes up a form row of its own: wheresearch is in row 2, the gap is row 3 and
        // cbxSkipNonfocus is in row 4. Code that addresses rows by number must count it.
        form->addItem(new QSpacerItem(0, 10));
        form->addRow(labSkipNonfocus, cbxSkipNonfocus);
        form->addRow(labNonfocusSpeed, cbNonConcernSpeed);
        form->addRow(labConcernSpeed, cbConcernSpeed);
        form->addRow(lVideoSearchMode_8, leditAdvance);
        form->addRow(lVideoSearchMode_10, leditDelay);
        form->addRow(lEventPlaybackTime, priorplay);
        form->addRow(lPriorityPlayback, orvopriority);
        form->addRow(lWindowPreview, offpreview);
        form->addRow(lIntelligentVideoPlayback, smartrecord);
    }
    stackWidgetSysConfig->addWidget(PreviewOption);

    // Page 3.
    VideoOption = Make<QWidget>(stackWidgetSysConfig, "VideoOption");
    {
        QWidget* p = VideoOption;
        auto* grid = new QGridLayout(p);
        int row = 0;
        // Adds one grid line, caption in column 0 and control in column 1, and stores the caption
        // in the member passed by reference. It returns the row just used and then moves on: the
        // first call returns 0 and leaves row at 1.
        const auto add = [&](autoFitLabel*& l, const char* ln, QWidget* control) {
            l = Make<autoFitLabel>(p, ln);
            grid->addWidget(l, row, 0);
            grid->addWidget(control, row, 1);
            return row++;
        };
        // Puts a unit caption behind a control that add has already placed, so it needs the row
        // number that add returned.
        const auto third = [&](int r, autoFitLabel*& l, const char* ln, int column = 2) {
            l = Make<autoFitLabel>(p, ln);
            grid->addWidget(l, r, column);
        };
        cbxrecfmt = Make<ComboBox>(p, "cbxrecfmt");
        add(label, "label", cbxrecfmt);
        editrecfileduration = Make<LineEditByLimit>(p, "editrecfileduration");
        editrecfileduration->setFocusPolicy(Qt::StrongFocus);
        // r is 1 here, the second line of the grid; the units below go into column 2 of that same
        // line.
        int r = add(labelrecfileduration, "labelrecfileduration", editrecfileduration);
        {
            labelminute = Make<autoFitLabel>(p, "labelminute");
            labeltimerange = Make<autoFitLabel>(p, "labeltimerange");
            // Two captions have to share one grid cell, so they get a small layout of their own,
            // in which the range text takes the spare width.
            auto* units = new QHBoxLayout;
            units->addWidget(labelminute);
            units->addWidget(labeltimerange, 1);
            grid->addLayout(units, r, 2);
        }
        picfmt = Make<ComboBox>(p, "picfmt");
        AddEmptyItems(picfmt, 2);
        add(lCaptureFormat, "lCaptureFormat", picfmt);
        // This combo, snapshots and cbxrecfmt get no entries from the form.
        snapshotInterval = Make<ComboBox>(p, "snapshotInterval");
        r = add(lSnapIntervial, "lSnapIntervial", snapshotInterval);
        third(r, lFramerate_2, "lFramerate_2");
        snapshots = Make<ComboBox>(p, "snapshots");
        r = add(lSnapCount, "lSnapCount", snapshots);
        third(r, lFramerate_3, "lFramerate_3");
        videoratio = Make<ComboBox>(p, "videoratio");
        AddEmptyItems(videoratio, 5);
        add(lDisplayScale, "lDisplayScale", videoratio);
        harddecoder = Make<QComboBox>(p, "harddecoder");
        // Index 0 is software decoding and index 1 hardware decoding. Both texts are literals, and
        // retranslateUi leaves them alone.
        harddecoder->addItem(QStringLiteral("Soft Decoder"));
        harddecoder->addItem(QStringLiteral("Hard Decoder"));
        add(lHardDecode, "lHardDecode", harddecoder);
        smartreg = Switch(p, "smartreg", true, 30);
        smartreg->setChecked(true);
        add(lIntelligentRuleDisplay, "lIntelligentRuleDisplay", smartreg);
        playmode = Make<ComboBox>(p, "playmode");
        AddEmptyItems(playmode, 2);
        add(lPlayMode, "lPlayMode", playmode);
        playdelay = Make<LineEditByLimit>(p, "playdelay");
        playdelay->setFocusPolicy(Qt::StrongFocus);
        r = add(lDelayTips, "lDelayTips", playdelay);
        // Hidden explicitly below, so showing the page does not reveal it; it needs a show call of
        // its own.
        label_warn = Make<QLabel>(p, "label_warn");
        grid->addWidget(label_warn, r, 3);
        label_warn->hide(); // nothing warns there yet; an empty column would cost the captions room
        quality = Make<ComboBox>(p, "quality");
        AddEmptyItems(quality, 3);
        r = add(lPlaybackPerformance, "lPlaybackPerformance", quality);
        {
            // No range is set, which leaves QSpinBox's default of 0 to 99 until other code changes
            // it.
            framerate = Make<QSpinBox>(p, "framerate");
            framerate->setButtonSymbols(QAbstractSpinBox::NoButtons);
            framerate->setAlignment(Qt::AlignCenter);
            framerate->setMaximumSize(32, 32);
            lFramerate = Make<autoFitLabel>(p, "lFramerate");
            auto* units = new QHBoxLayout;
            units->addWidget(framerate);
            units->addWidget(lFramerate, 1);
            grid->addLayout(units, r, 2);
        }
        // After eleven calls of add, row is 11, an empty line under the last control. Giving it
        // the stretch keeps the lines above together at the top instead of spreading them over the
        // height.
        grid->setRowStretch(row, 1);
        // Embedded in a 420 px side panel the controls give way, not the captions and units.
        for (autoFitLabel* l : VideoOption->findChildren<autoFitLabel*>())
            l->setSizePolicy(QSizePolicy::Minimum, l->sizePolicy().verticalPolicy());
        // These searches find only controls that already exist, so they have to stay after the
        // last control of the page. ComboBox objects are found too, because they are QComboBox
        // objects as well.
        for (QComboBox* c : VideoOption->findChildren<QComboBox*>()) {
            // The width hint now comes from the five characters set on the next line and not from
            // the longest entry, so a long translation cannot widen the panel.
            c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            c->setMinimumContentsLength(5);
        }
        for (QLineEdit* e : VideoOption->findChildren<QLineEdit*>())
            e->setMinimumWidth(40);
    }
    stackWidgetSysConfig->addWidget(VideoOption);

    // Page 4.
    AlarmOption = Make<QWidget>(stackWidgetSysConfig, "AlarmOption");
    {
        auto* box = new QVBoxLayout(AlarmOption);
        addAudio = Make<AutoPushButton>(AlarmOption, "addAudio");
        addAudio->setProperty("uitype", QStringLiteral("LiteButton"));
        tvAlarmOption = Make<QTableView>(AlarmOption, "tvAlarmOption");
        box->addWidget(addAudio, 0, Qt::AlignLeft);
        // The table takes all the height the button leaves. It has no model yet, so it stays empty
        // until one is set.
        box->addWidget(tvAlarmOption, 1);
    }
    stackWidgetSysConfig->addWidget(AlarmOption);

    // Page 5.
    ToolbarOption = Make<QWidget>(stackWidgetSysConfig, "ToolbarOption");
    {
        QWidget* p = ToolbarOption;
        auto* box = new QVBoxLayout(p);
        auto* first = new QHBoxLayout;
        lWindowToolbar = Make<QLabel>(p, "lWindowToolbar");
        showonstartup = Switch(p, "showonstartup", true, 30);
        showonstartup->setChecked(true);
        first->addWidget(lWindowToolbar);
        first->addWidget(showonstartup);
        first->addStretch(1);
        box->addLayout(first);
        // Makes one line of check boxes. The list carries the address of each member, so the loop
        // can assign the member and name the widget in one step; a box left out of the list would
        // leave its pointer unset.
        const auto boxes = [&](std::initializer_list<std::pair<QCheckBox**, const char*>> list) {
            auto* line = new QHBoxLayout;
            for (const auto& e : list) {
                *e.first = Make<QCheckBox>(p, e.second);
                (*e.first)->setMinimumSize(54, 40);
                // The boxes appear in list order. They get no text here or in retranslateUi.
                line->addWidget(*e.first);
            }
            line->addStretch(1);
            box->addLayout(line);
        };
        lPreviewToobar = Make<QLabel>(p, "lPreviewToobar");
        box->addWidget(lPreviewToobar);
        boxes({{&PPause, "PPause"}, {&PLocate, "PLocate"}, {&PSnapshot, "PSnapshot"}, {&PVideo, "PVideo"},
               {&PTalk, "PTalk"}, {&PMagnify, "PMagnify"}, {&PLoop, "PLoop"}, {&PSettings, "PSettings"},
               {&PRecord, "PRecord"}});
        infoPreviewToobar = Make<QLabel>(p, "infoPreviewToobar");
        box->addWidget(infoPreviewToobar);
        lPlaybackToobar = Make<QLabel>(p, "lPlaybackToobar");
        box->addWidget(lPlaybackToobar);
        boxes({{&TSnapshot, "TSnapshot"}, {&TVideo, "TVideo"}, {&TMagnify, "TMagnify"}, {&TPlayback, "TPlayback"},
               {&TDownload, "TDownload"}, {&TTag, "TTag"}, {&TRecord, "TRecord"}});
        infoPlaybackToobar = Make<QLabel>(p, "infoPlaybackToobar");
        box->addWidget(infoPlaybackToobar);
        box->addStretch(1);
    }
    stackWidgetSysConfig->addWidget(ToolbarOption);

    // Page 6.
    EmailOption = Make<QWidget>(stackWidgetSysConfig, "EmailOption");
    {
        QWidget* p = EmailOption;
        auto* form = new QFormLayout(p);
        // Adds a caption and a text field as one form row and stores both in the members passed by
        // reference. The order of the calls is the order on screen.
        const auto line = [&](QLabel*& l, const char* ln, QLineEdit*& e, const char* en) {
            l = Make<QLabel>(p, ln);
            e = Make<QLineEdit>(p, en);
            form->addRow(l, e);
        };
        line(lSMTP, "lSMTP", smtpAddr, "smtpAddr");
        lEncryptionType = Make<QLabel>(p, "lEncryptionType");
        {
            // The three radio buttons share this holder so that they fit into one form field.
            auto* holder = new QWidget(p);
            auto* row = new QHBoxLayout(holder);
            row->setContentsMargins(0, 0, 0, 0);
            noEncrypt = Make<QRadioButton>(holder, "noEncrypt");
            ssl = Make<QRadioButton>(holder, "ssl");
            smartTLS = Make<QRadioButton>(holder, "smartTLS");
            // The holder owns the group. Buttons added without an id get negative ones from Qt,
            // -2, -3 and -4 here, so compare the buttons themselves or assign ids before using
            // checkedId.
            auto* group = new QButtonGroup(holder);
            group->setExclusive(true);
            for (QRadioButton* b : {noEncrypt, ssl, smartTLS}) {
                group->addButton(b);
                row->addWidget(b);
            }
            // An exclusive group starts with nothing chosen, so one button is checked here to give
            // the setting a definite state.
            noEncrypt->setChecked(true);
            form->addRow(lEncryptionType, holder);
        }
        lPort = Make<QLabel>(p, "lPort");
        port = Make<QSpinBox>(p, "port");
        // Covers all 16-bit port numbers. With the spin box's default maximum of 99, a value such
        // as 587 would be cut down to 99.
        port->setRange(0, 65535);
        port->setButtonSymbols(QAbstractSpinBox::NoButtons);
        form->addRow(lPort, port);
        line(lUserName, "lUserName", user, "user");
        line(lSenderMessage, "lSenderMessage", sender, "sender");
        line(lPassword, "lPassword", password, "password");
        line(lTheme, "lTheme", subject, "subject");
        line(lSender1, "lSender1", receiver1, "receiver1");
        line(leSender2_2, "leSender2_2", receiver2, "receiver2");
        line(leSender3_2, "leSender3_2", receiver3, "receiver3");
        btnSendTestEmail = Make<AutoPushButton>(p, "btnSendTestEmail");
        // With an empty text the form creates no caption, and the button lines up with the fields
        // above it.
        form->addRow(QString(), btnSendTestEmail);
    }
    stackWidgetSysConfig->addWidget(EmailOption);

    // Page 7.
    ExportImportOption = Make<QWidget>(stackWidgetSysConfig, "ExportImportOption");
    // This page has no layout: its three widgets keep fixed positions whatever the window size,
    // and a change in one height means moving those below by hand.
    btnExportCfg = Make<QPushButton>(ExportImportOption, "btnExportCfg");
    btnExportCfg->setGeometry(20, 20, 160, 40);
    btnImportCfg = Make<QPushButton>(ExportImportOption, "btnImportCfg");
    // The export button ends at 20 + 40 = 60, so a top of 80 leaves a gap of 20, the same as
    // between this button and the note at 140.
    btnImportCfg->setGeometry(20, 80, 160, 40);
    // Starts hidden and without text. Code that wants to use it must both set the words and show
    // it; about 640 by 90 pixels are available for wrapped lines.
    lblExportImportNote = Make<QLabel>(ExportImportOption, "lblExportImportNote");
    lblExportImportNote->setGeometry(20, 140, 640, 90);
    lblExportImportNote->setWordWrap(true);
    lblExportImportNote->hide();
    stackWidgetSysConfig->addWidget(ExportImportOption);

    // Has to follow the last page block, since it dereferences controls from all pages but creates
    // none.
    retranslateUi(root);
    // Only the state the bare form starts in. SysConfig brings page 0 forward at the end of
    // InitPages.
    stackWidgetSysConfig->setCurrentIndex(3);
}

// Writes the texts and creates no widgets. It also sets several combos back to their first entry,
// so stored choices must be filled in after it, and again after any further call.
void Ui_SysConfig::retranslateUi(QWidget* root)
{
    root->setWindowTitle(T("Mwidget"));
    const bool sorting = listWidget->isSortingEnabled();
    // With sorting on, a new text could move its item at once, and item(i) would then reach a
    // different entry in the next round. The former setting is put back after the loop.
    listWidget->setSortingEnabled(false);
    // Same order as the stack pages and as RowPageIds in SysConfig; all three must change
    // together.
    const char* const pages[] = {"K2002_Base",         "K2050_FileSave", "K6861_PlaybackConfig", "K6860_VideoSetting",
                                 "K2200_AlarmSound",   "K2250_ToolBar",  "K2300_E-MAIL",
                                 "K9680_ImportExportConfig_ExportImport"};
    for (int i = 0; i < 8; ++i)
        listWidget->item(i)->setText(T(pages[i]));
    listWidget->setSortingEnabled(sorting);
    btnDefault->setText(T("K2351_DefaultValue"));
    btnSave->setText(T("K2350_Save"));

    // Gives the n-th key to the n-th entry and adds none itself, so the entries from setupUi must
    // be there. Code that works with indexes depends on the order of the keys.
    const auto items = [](QComboBox* box, std::initializer_list<const char*> keys) {
        int i = 0;
        for (const char* k : keys)
            box->setItemText(i++, T(k));
    };
    lLogExistTime->setText(T("K2003_LogSaveTime"));
    // Index 0 is one day and index 6 six months.
    items(keeplogtime, {"K2004_OneDay", "K2005_OneWeek", "K2006_HalfMonth", "K2007_OneMonth", "K2008_TwoMonth",
                        "K2009_ThreeMonth", "K2010_SixMonth"});
    keeplogtime->setCurrentIndex(0);
    lAutoStart->setText(T("K2015_StartWithLastState"));
    lReLastRun->setText(T("K2016_AutoRunWhenBoot"));
    lFullScreen->setText(T("K2017_AutoFullScreen"));
    lVerifyPwd->setText(T("K10279_ExitVerify"));

    lVideoPath->setText(T("K2051_RecPath"));
    lVideoNameingRule->setText(T("K2052_RecordRule"));
    lPicPath->setText(T("K2054_PicPath"));
    lPicNamingRule->setText(T("K2055_PictureRule"));

    lFileCodeMode->setText(T("K2110_MergeRate"));
    items(mergerate, {"K2111_MergeNIL", "K2112_MergeFirst", "K2113_MergeLast"});
    mergerate->setCurrentIndex(0);
    lblrecordfmt->setText(T("K2053_RecordPacketType"));
    lVideoSearchMode->setText(T("K10517_Playback Source"));
    // Index 1 is the device; index 0 is the other source.
    items(wheresearch, {"K0506_DevTypeOrvo", "K3510_Device"});
    wheresearch->setCurrentIndex(0);
    labSkipNonfocus->setText(T("K3366_SkipNonFocusVideo"));
    labNonfocusSpeed->setText(T("K3367_NonConcernedVideoSpeed"));
    labConcernSpeed->setText(T("K3368_ConcernedVideoSpeed"));
    lVideoSearchMode_8->setText(T("K3369_PrePlayInAdvance"));
    lVideoSearchMode_10->setText(T("K3370_PrePlayDelay"));
    lEventPlaybackTime->setText(T("K2130_PriorPlay"));
    // The position does not equal the duration: index 3 stands for half a minute and index 6 for
    // half an hour.
    items(priorplay, {"K2131_OneSecond", "K2132_FiveSeconds", "K2133_TenSeconds", "K2134_HalfMinute",
                      "K2135_OneMinite", "K2136_NintySeconds", "K2137_HalfHour", "K2138_OneHour"});
    priorplay->setCurrentIndex(0);
    lPriorityPlayback->setText(T("K2140_OrvoPriority"));
    lWindowPreview->setText(T("K2141_OffPreview"));
    lIntelligentVideoPlayback->setText(T("K2142_SmartRecord"));

    // Uses the same key as lblrecordfmt on the playback page, so a changed translation shows in
    // both places.
    label->setText(T("K2053_RecordPacketType"));
    labelrecfileduration->setText(T("K8630_RecordDuration"));
    labelminute->setText(T("K6096_Minite"));
    labeltimerange->setText(T("K8632_RecordingDurationRange"));
    lCaptureFormat->setText(T("K2101_CapturePicFormat"));
    items(picfmt, {"K2102_JPEG", "K2104_BMP"});
    picfmt->setCurrentIndex(0);
    lSnapIntervial->setText(T("K9384_FR_SnapshotInterval"));
    lFramerate_2->setText(T("K3554_Second"));
    lSnapCount->setText(T("K9383_FR_Snapshot"));
    lFramerate_3->setText(T("K9391_Preview_PCS"));
    lDisplayScale->setText(T("K2151_DisplayScale"));
    // The order differs from the key numbers: 4:3 is index 3 and 16:9 is index 4.
    items(videoratio, {"K6344_Adaptive", "K9379_Size_Original", "K9380_Size_Coverage", "K2153_Scale43", "K2152_Scale169"});
    videoratio->setCurrentIndex(0);
    lHardDecode->setText(T("K2171_HardDecoder"));
    lIntelligentRuleDisplay->setText(T("K2172_SmartReg"));
    lPlayMode->setText(T("K9374_PlayMode_PlayMode"));
    // Index 0 is real time, index 1 fluent.
    items(playmode, {"K9372_PlayMode_Realtime", "K9373_PlayMode_Fluent"});
    playmode->setCurrentIndex(0);
    lDelayTips->setText(T("K9375_PlayMode_Integer"));
    lPlaybackPerformance->setText(T("K2160_Quality"));
    items(quality, {"K2161_Vsmooth", "K2162_Vclear", "K2163_VHD"});
    quality->setCurrentIndex(0);
    lFramerate->setText(T("K2165_Frame"));

    addAudio->setText(T("K2201_Add"));

    lWindowToolbar->setText(T("K2251_ShowToolBar"));
    lPreviewToobar->setText(T("K2260_PreviewToolBar"));
    infoPreviewToobar->setText(T("K2261_PreviewToolBarInfo"));
    lPlaybackToobar->setText(T("K2270_PlaybackToolBar"));
    infoPlaybackToobar->setText(T("K2271_PlaybackToolBarInfo"));

    lSMTP->setText(T("K2301_SMTPServer"));
    lEncryptionType->setText(T("K2302_EncryptiontType"));
    noEncrypt->setText(T("K2303_NoEncryption"));
    ssl->setText(T("K2304_SSL"));
    smartTLS->setText(T("K2305_STARTTLS"));
    lPort->setText(T("K2306_PortNum"));
    lUserName->setText(T("K2309_User"));
    lSenderMessage->setText(T("K2308_Sender"));
    lPassword->setText(T("K2310_Password"));
    lTheme->setText(T("K2311_Subject"));
    lSender1->setText(T("K2312_Recipient_One"));
    leSender2_2->setText(T("K2313_Recipient_Two"));
    leSender3_2->setText(T("K2314_Recipient_Three"));
    btnSendTestEmail->setText(T("K2315_SendTestMail"));

    // These two keys are plain words, so the buttons stay readable even where no translation is
    // loaded.
    btnExportCfg->setText(T("Export"));
    btnImportCfg->setText(T("Import"));
}
