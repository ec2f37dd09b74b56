/*
 * Builds and fills the details window of one result, and saves or enlarges its still picture. The
 * constructor builds the form, then sets up the video tab, then finds the tool buttons by object
 * name to connect them, so these steps keep their order. For a non-null record SetResult takes a
 * copy, updates the texts and the picture, works out where playback starts, ends the old playback
 * and starts a new record search. The save and full screen handlers work on the pixmap the label
 * holds. The previous and next buttons just emit an index, and showing that result is left to the
 * receiver.
 */
#include "smart/RealtimeResultDetails.h"

#include "smart/ButtonWidthKeeper.h"

#include "smart/RealtimeResult.h"
#include "smart/SmartInfo.h"

#include "preview/InstantPlaybackBar.h"

#include <KelBase/IKelCallback.h>
#include <KelFSBase/KelFSBase.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/MessageBox.h>

#include <SightInfra/AutoFitButton.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QIcon>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Looks a text up in the context RealtimeResultDetailsClass, which differs from the class name
// that tr() uses. A text filed under one context is not found through the other.
QString FormTr(const char* text)
{
    return QCoreApplication::translate("RealtimeResultDetailsClass", text);
}

// A flat picture button of the dialog; a checkable one shows its second picture while checked.
QToolButton* Tool(QWidget* parent, const char* name, int size, const char* picture, const char* checkedPicture = nullptr)
{
    auto* b = new QToolButton(parent);
    // The constructor and SetupVideoTab find these buttons by this name, so a rename has to be
    // made in both places.
    b->setObjectName(QString::fromLatin1(name));
    b->setFixedSize(size, size);
    // A button becomes checkable just by having a second picture. QIcon holds that one under its
    // On state, which Qt draws while the button is checked.
    b->setCheckable(checkedPicture != nullptr);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    QIcon icon(QStringLiteral(":res/default/image/") + QLatin1String(picture));
    if (checkedPicture)
        icon.addFile(QStringLiteral(":res/default/image/") + QLatin1String(checkedPicture), QSize(), QIcon::Normal, QIcon::On);
    b->setIcon(icon);
    // The picture keeps a margin of 2 on each side: a button of 30 shows it at 26, one of 20 at
    // 16.
    b->setIconSize(QSize(size - 4, size - 4));
    return b;
}

// Makes one caption and value line, sharing the width 3 to 5. The labels belong to parent, while
// the returned row has no owner until the caller adds it to a layout. The value label goes out
// through out so that SetResult can change its text later.
QHBoxLayout* InfoRow(QWidget* parent, const char* captionName, const QString& caption, const char* valueName,
                     const QString& value, autoFitLabel** out)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(6); // the caption never runs into its value
    auto* c = new QLabel(caption, parent);
    c->setObjectName(QString::fromLatin1(captionName));
    c->setMinimumHeight(30);
    auto* v = new autoFitLabel(parent);
    v->setObjectName(QString::fromLatin1(valueName));
    v->setText(value);
    row->addWidget(c, 3);
    row->addWidget(v, 5);
    *out = v;
    return row;
}

} // namespace

PictureViewer::PictureViewer(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setFocusPolicy(Qt::ClickFocus);
    m_label = new QLabel(this);
    // A click gives the label the focus. A label showing a pixmap ignores key presses, so they
    // pass on to the viewer and Escape still works.
    m_label->setFocusPolicy(Qt::ClickFocus);
    m_label->setAlignment(Qt::AlignCenter);
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_label);
}

void PictureViewer::SetPicture(const QPixmap& pixmap)
{
    m_label->setPixmap(pixmap);
}

// Escape hides the viewer without deleting it, because OnFullImage keeps the pointer and shows the
// same window again.
void PictureViewer::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape)
        hide();
    else
        e->ignore();
}

RealtimeResultDetails::RealtimeResultDetails(QWidget* parent)
    : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
{
    // BuildForm creates the widgets that SetupVideoTab rearranges and that the lookups below
    // search for, so it has to come first.
    BuildForm(GetMainWidget());
    SetupVideoTab();
    SetTitle(tr("K9238_ANPR_Details"));
    m_tabs->widget(0)->setWindowIconText(tr("K9239_ANPR_Picture"));
    m_tabs->widget(1)->setWindowIconText(tr("K9240_ANPR_Video"));
    // A cancelled dialog gives an empty string, which OnDownImage and OnDownVideo take as the wish
    // to do nothing.
    folderChooser = [](QWidget* parent) {
        return QFileDialog::getExistingDirectory(parent, QString(), QDir::homePath(), QFileDialog::ShowDirsOnly);
    };
    connect(m_downBtn1, &QToolButton::clicked, this, &RealtimeResultDetails::OnDownImage);
    connect(m_fullBtn1, &QToolButton::clicked, this, &RealtimeResultDetails::OnFullImage);
    connect(m_prevBtn, &QPushButton::clicked, this, &RealtimeResultDetails::OnShowPrev);
    connect(m_nextBtn, &QPushButton::clicked, this, &RealtimeResultDetails::OnShowNext);
    connect(m_cancelBtn, &QPushButton::clicked, this, &RealtimeResultDetails::OnCancel);
    warn = [](QWidget* parent, const QString& text) { INFRA::MessageBox::Warning(parent, QString(), text); };
    QWidget* main = GetMainWidget();
    // Gives null for a name BuildForm did not use, and the tooltip calls below would then go
    // through a null pointer. Names here and in BuildForm have to match.
    auto tool = [main](const char* name) { return main->findChild<QToolButton*>(QString::fromLatin1(name)); };
    connect(tool("prevBtn2"), &QToolButton::clicked, this, &RealtimeResultDetails::OnPrevFrame);
    // Both play buttons share one slot. A click toggles only the button that was pressed;
    // RefreshPlayState then sets the two alike from the player's state.
    connect(tool("playBtn"), &QToolButton::clicked, this, &RealtimeResultDetails::OnPlayPause);
    connect(tool("playBtn2"), &QToolButton::clicked, this, &RealtimeResultDetails::OnPlayPause);
    connect(tool("nextBtn2"), &QToolButton::clicked, this, &RealtimeResultDetails::OnNextFrame);
    connect(tool("muteBtn"), &QToolButton::clicked, this, &RealtimeResultDetails::OnMuteVideo);
    connect(tool("snapBtn"), &QToolButton::clicked, this, &RealtimeResultDetails::OnSnapVideo);
    connect(tool("zoomBtn"), &QToolButton::clicked, this, &RealtimeResultDetails::OnZoomVideo);
    connect(tool("downBtn2"), &QToolButton::clicked, this, &RealtimeResultDetails::OnDownVideo);
    connect(tool("fullBtn2"), &QToolButton::clicked, this, &RealtimeResultDetails::OnFullVideo);
    tool("playBtn")->setToolTip(tr("K9245_ANPR_Play"));
    tool("playBtn2")->setToolTip(tr("K9245_ANPR_Play"));
    tool("muteBtn")->setToolTip(tr("K9244_ANPR_Mute"));
    tool("snapBtn")->setToolTip(tr("K7034_SnapShot"));
    tool("zoomBtn")->setToolTip(tr("K6918_DigitalZoom"));
    tool("prevBtn2")->setToolTip(tr("K9252_ANPR_Previous"));
    tool("nextBtn2")->setToolTip(tr("K9253_ANPR_Next"));
    // Kept as members because the play state refresh and the mute and zoom slots read or set their
    // checked state.
    m_playBtn = tool("playBtn");
    m_playBtn2 = tool("playBtn2");
    m_muteBtn = tool("muteBtn");
    m_zoomBtn = tool("zoomBtn");
}

// The order matters: worker first, then player, then export thread, and only then the objects they
// use. The file list is a member and so outlives this whole body.
RealtimeResultDetails::~RealtimeResultDetails()
{
    // The search worker reads the panel and fills the file list: it ends before they go.
    if (m_busy)
        m_busy->wait();
    // Still set when the handler of the search's end has not run. The reference StartSearch took
    // is given back here instead.
    if (m_searching)
        m_searching->Release();
    // Detaches the stream callback from the player, so it has to run before the callback is
    // deleted below.
    OnStopVideo();
    // Joins the export thread, which works on this object. Destroying a std::thread that is still
    // joinable would end the program.
    EndExport();
    delete m_streamCallback;
    if (m_result)
        m_result->Release();
}

// Lays out three columns: the tabs, a thin line and the information. Texts such as the channel,
// time and rate are samples that SetupVideoTab and SetResult replace.
void RealtimeResultDetails::BuildForm(QWidget* main)
{
    main->setObjectName(QStringLiteral("RealtimeResultDetailsClass"));
    resize(800, 450);
    auto* h = new QHBoxLayout(main);
    h->setSpacing(6);
    h->setContentsMargins(6, 9, 6, 9);

    auto* col1 = new QVBoxLayout;
    col1->setSpacing(6);
    m_tabs = new QTabWidget(main);
    m_tabs->setObjectName(QStringLiteral("tabWidget"));
    col1->addWidget(m_tabs);

    auto* tab1 = new QWidget;
    tab1->setObjectName(QStringLiteral("tab1"));
    auto* v1 = new QVBoxLayout(tab1);
    v1->setSpacing(0);
    v1->setContentsMargins(0, 0, 0, 0);
    auto* widget1 = new QWidget(tab1);
    auto* v5 = new QVBoxLayout(widget1);
    v5->setContentsMargins(0, 0, 0, 0);
    m_imgLbl = new QLabel(widget1);
    m_imgLbl->setObjectName(QStringLiteral("imgLbl"));
    m_imgLbl->setLineWidth(0);
    // The label stretches its pixmap to its own size, so the size chosen in SetResult does not
    // decide how large the picture appears.
    m_imgLbl->setScaledContents(true);
    m_imgLbl->setAlignment(Qt::AlignCenter);
    v5->addWidget(m_imgLbl);
    v1->addWidget(widget1, 1);
    auto* widget2 = new QWidget(tab1);
    widget2->setMinimumHeight(30);
    auto* h6 = new QHBoxLayout(widget2);
    h6->setSpacing(8);
    h6->setContentsMargins(0, 0, 0, 0);
    h6->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_downBtn1 = Tool(widget2, "downBtn1", 30, "playback/download.png");
    m_fullBtn1 = Tool(widget2, "fullBtn1", 30, "playback/fullscreen.png");
    h6->addWidget(m_downBtn1);
    h6->addWidget(m_fullBtn1);
    v1->addWidget(widget2);
    m_tabs->addTab(tab1, FormTr("Picture"));

    auto* tab2 = new QWidget;
    tab2->setObjectName(QStringLiteral("tab2"));
    auto* v4 = new QVBoxLayout(tab2);
    v4->setSpacing(0);
    v4->setContentsMargins(0, 0, 0, 0);
    auto* widget3 = new QWidget(tab2);
    widget3->setObjectName(QStringLiteral("widget3"));
    // The selector names this one widget, so the dark background does not spread to its children.
    widget3->setStyleSheet(QStringLiteral("#widget3 { background: #111111; }"));
    auto* v6 = new QVBoxLayout(widget3);
    v6->setSpacing(0);
    v6->setContentsMargins(0, 0, 0, 0);
    // Holds the place of the video. SetupVideoTab takes out item 0 of this layout and puts the
    // panel there, so this spacer has to stay the first item.
    v6->addItem(new QSpacerItem(20, 327, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto* controls = new QWidget(widget3);
    // The name serves the style sheet below and the lookup in SetupVideoTab.
    controls->setObjectName(QStringLiteral("widget"));
    // The controls float over the dark video: light texts.
    controls->setStyleSheet(QStringLiteral("#widget QLabel { color: #e0e0e0; }"));
    auto* v7 = new QVBoxLayout(controls);
    v7->setSpacing(0);
    v7->setContentsMargins(2, 0, 2, 1);
    m_bar = new InstantPlaybackBar(controls);
    m_bar->setObjectName(QStringLiteral("widget5"));
    m_bar->setFixedHeight(10);
    v7->addWidget(m_bar);
    auto* widget6 = new QWidget(controls);
    widget6->setFixedHeight(30);
    auto* h8 = new QHBoxLayout(widget6);
    h8->setSpacing(6);
    h8->setContentsMargins(0, 0, 0, 0);
    h8->addWidget(Tool(widget6, "playBtn", 20, "playback/play.png", "playback/pause.png"));
    m_timeLbl2 = new QLabel(QStringLiteral("00:00/00:20"), widget6);
    m_timeLbl2->setObjectName(QStringLiteral("timeLbl2"));
    h8->addWidget(m_timeLbl2);
    h8->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // The literal is split before each digit that follows an escape: a hex escape has no fixed
    // length and would take the digits 1 and 1920 in as part of itself.
    m_rateLbl = new QLabel(QString::fromUtf8("Main Stream\xEF\xBC\x88" "1.0Mbps\xEF\xBC\x8C" "1920*1080\xEF\xBC\x89"), widget6);
    m_rateLbl->setObjectName(QStringLiteral("rateLbl"));
    h8->addWidget(m_rateLbl);
    h8->addWidget(Tool(widget6, "muteBtn", 20, "anpr/sound-mute.png", "anpr/sound.png"));
    h8->addWidget(Tool(widget6, "snapBtn", 20, "cell/snapshot.png"));
    h8->addWidget(Tool(widget6, "zoomBtn", 20, "cell/digitalzoom.png", "cell/digitalzoom_on.png"));
    v7->addWidget(widget6);
    v6->addWidget(controls);
    v4->addWidget(widget3, 1);
    auto* widget4 = new QWidget(tab2);
    widget4->setMinimumHeight(30);
    auto* h7 = new QHBoxLayout(widget4);
    h7->setSpacing(6);
    h7->setContentsMargins(0, 0, 0, 0);
    h7->addItem(new QSpacerItem(118, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    QToolButton* prev2 = Tool(widget4, "prevBtn2", 30, "playback/prevframe.png");
    // Hidden but still created, since the constructor connects it and sets its tooltip by name.
    prev2->hide();
    h7->addWidget(prev2);
    h7->addWidget(Tool(widget4, "playBtn2", 30, "playback/play.png", "playback/pause.png"));
    h7->addWidget(Tool(widget4, "nextBtn2", 30, "playback/nextframe.png"));
    auto* h9 = new QHBoxLayout;
    h9->setSpacing(6);
    h9->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    h9->addWidget(Tool(widget4, "downBtn2", 30, "playback/download.png"));
    h9->addWidget(Tool(widget4, "fullBtn2", 30, "playback/fullscreen.png"));
    h7->addLayout(h9);
    v4->addWidget(widget4);
    m_tabs->addTab(tab2, FormTr("Video"));
    m_tabs->setCurrentIndex(0);
    // The tabs get stretch 2 and the information column 1, so extra width is shared two to one
    // while the line between them stays narrow.
    h->addLayout(col1, 2);

    auto* col2 = new QVBoxLayout;
    col2->setSpacing(0);
    col2->setContentsMargins(0, 30, 0, 0);
    auto* line = new QFrame(main);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setLineWidth(0);
    line->setFixedSize(5, 20);
    col2->addWidget(line);
    col2->addItem(new QSpacerItem(5, 5, QSizePolicy::Minimum, QSizePolicy::Expanding));
    h->addLayout(col2, 0);

    auto* col3 = new QVBoxLayout;
    col3->setSpacing(6);
    col3->setContentsMargins(0, 25, 0, 0);
    auto* info = new QLabel(tr("K6003_Information"), main);
    info->setObjectName(QStringLiteral("infoLbl"));
    info->setMinimumHeight(30);
    col3->addWidget(info);
    col3->addLayout(InfoRow(main, "chnLbl", tr("K9234_ANPR_ChannelName"), "chnVal", FormTr("192.168.1.100"), &m_chnVal));
    col3->addLayout(InfoRow(main, "timeLbl", tr("K9777_ANPR_capturetime"), "timeVal", QStringLiteral("2025-10-22 12:00:00"), &m_timeVal));
    col3->addLayout(InfoRow(main, "objLbl", tr("K10689_Object"), "objVal", QStringLiteral("Vehicle"), &m_objVal));
    col3->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto* h5 = new QHBoxLayout;
    h5->setSpacing(9);
    m_prevBtn = new QPushButton(tr("K9252_ANPR_Previous"), main);
    m_nextBtn = new QPushButton(tr("K9253_ANPR_Next"), main);
    m_cancelBtn = new QPushButton(tr("K9254_ANPR_Cancle"), main);
    m_prevBtn->setObjectName(QStringLiteral("prevBtn"));
    m_nextBtn->setObjectName(QStringLiteral("nextBtn"));
    m_cancelBtn->setObjectName(QStringLiteral("cancelBtn"));
    for (QPushButton* b : {m_prevBtn, m_nextBtn, m_cancelBtn}) {
        // 75 wide, or as wide as the style's padding and the text need.
        b->setFixedHeight(30);
        new ButtonWidthKeeper(b, 75, true);
        h5->addWidget(b);
    }
    col3->addLayout(h5);
    h->addLayout(col3, 1);
}

// The header only declares autoFitLabel by name. Turning it into a QLabel pointer needs the
// complete class, so these getters are defined here.
QLabel* RealtimeResultDetails::ChannelValue() const { return m_chnVal; }
QLabel* RealtimeResultDetails::TimeValue() const { return m_timeVal; }
QLabel* RealtimeResultDetails::ObjectValue() const { return m_objVal; }

// Shows another result. The dialog clones info and leaves the caller's object to the caller.
// Because the old copy is released before the clone is made, info must not be the dialog's own
// record. With null the new index is kept, there is no record, and no search starts.
void RealtimeResultDetails::SetResult(int index, ISmartInfo* info)
{
    m_index = index;
    // A search may still be reading the old copy. It holds its own reference, so this release does
    // not take the record away from it.
    if (m_result)
        m_result->Release();
    m_result = info ? info->Clone() : nullptr;
    if (!m_result)
        return;
    const int type = m_result->GetType();
    QString time;
    CPacket* scene = nullptr;
    // False for a result that is no face, human or vehicle. Such a result skips this block, and
    // its search ends with -1 for want of a capture time.
    if (RealtimeResult::TimeAndScene(m_result, &time, &scene)) {
        m_objVal->setText(type == 0 ? tr("Face") : type == 2 ? tr("Human") : tr("Vehicle"));
        if (scene) {
            QImage img;
            // Fits the picture into 450 x 300 with its proportions kept: 1920 x 1080 becomes 450 x
            // 253. This reduced pixmap is also what OnDownImage saves and OnFullImage shows. Bytes
            // that cannot be decoded clear the label, so the picture of the result before does not
            // stay.
            if (img.loadFromData(scene->FrameGetData(), scene->FrameGetLength()))
                m_imgLbl->setPixmap(QPixmap::fromImage(img.scaled(450, 300, Qt::KeepAspectRatio, Qt::FastTransformation)));
            else
                m_imgLbl->clear();
        }
        m_timeVal->setText(time);
        const CKelTime* t = nullptr;
        if (auto* f = dynamic_cast<INimboSmartFace*>(m_result))
            t = &f->GetCaptureTime();
        else if (auto* h = dynamic_cast<IHumanShapeInfo*>(m_result))
            t = &h->GetCaptureTime();
        else if (auto* v = dynamic_cast<IVehicleShapeInfo*>(m_result))
            t = &v->GetCaptureTime();
        if (t) {
            // The time is copied before the subtraction, so the record keeps its own. Sub counts
            // in milliseconds: a capture at 12:00:00 gives a start of 11:59:40, the same start
            // SearchRecord gets with its 20 seconds.
            m_seekStart = *t;
            m_seekStart.Sub(20000);
        }
    }
    m_chnVal->setText(m_result->GetChannelLabel());
    // A new result ends the playback of the one shown before.
    OnStopVideo();
    // Hands over the dialog's copy and not info, because the search takes a reference and may
    // outlast the caller's object.
    StartSearch(m_result);
}

void RealtimeResultDetails::OnShowPrev()
{
    // No range is checked here: index 0 asks for -1, and the last result asks for one past the
    // end. The receiver has to refuse these.
    emit signalShowDetails(m_index - 1);
}

void RealtimeResultDetails::OnShowNext()
{
    emit signalShowDetails(m_index + 1);
}

void RealtimeResultDetails::OnDownImage()
{
    const QString folder = folderChooser ? folderChooser(this) : QString();
    if (folder.isEmpty())
        return;
    // A label without a picture gives a null pixmap and so a null image, and nothing is written.
    const QImage image = m_imgLbl->pixmap(Qt::ReturnByValue).toImage();
    if (image.isNull())
        return;
    // The capture time becomes the file name without its dashes and colons, as Windows allows no
    // colon there: 2025-10-22 12:00:00 is saved as 20251022 120000.png. A second save of the same
    // result into that folder replaces the first.
    QString name = m_timeVal->text();
    name.remove(QLatin1Char('-'));
    name.remove(QLatin1Char(':'));
    image.save(folder + QLatin1Char('/') + name + QLatin1String(".png"), "PNG");
}

void RealtimeResultDetails::OnFullImage()
{
    // Made on first use as a child of the dialog, which deletes it. Later calls just exchange the
    // picture.
    if (!m_viewer)
        m_viewer = new PictureViewer(this);
    m_viewer->SetPicture(m_imgLbl->pixmap(Qt::ReturnByValue));
    m_viewer->showFullScreen();
    // The viewer needs the keyboard focus for Escape to reach it.
    m_viewer->setFocus();
}

void RealtimeResultDetails::keyPressEvent(QKeyEvent* e)
{
    // Enter and Escape neither confirm nor close: the dialog closes with its buttons.
    QWidget::keyPressEvent(e);
}
