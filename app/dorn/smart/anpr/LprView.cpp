/*
 * Draws one plate result as a card and passes presses, double clicks and export ticks to a
 * mediator when one is set. Incoming data goes into the card's own snapshot under m_lock, and
 * RefreshDisplay copies the snapshot into the widgets, so filling and showing are separate steps.
 * UpdateFromInfo may run on a feeder thread and then queues the showing step to the card's thread.
 * A two-page stack holds the data layout at index 0 and a placeholder at index 1, and SetHasData
 * switches between them. BuildForm has to run before Init, which works on the labels it creates.
 */
#include "smart/anpr/LprView.h"

#include "smart/SmartInfo.h"
#include "smart/anpr/ILprPanelMediator.h"
#include "smart/anpr/LprInfoSnapshot.h"

#include <KelBase/CKelGuard.h>
#include <SightInfra/AutoFitButton.h>
#include <SightInfra/Customization.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QThread>
#include <QVBoxLayout>

#include <cstring>

namespace {

// The search for the zero byte stops at the field's width, so a field filled to its last byte is
// read without running past it: in 8 bytes, AB12 followed by a zero gives 4 characters, while 8
// letters without a zero give all 8.
QString TextOf(const char* field, size_t width)
{
    const void* end = std::memchr(field, 0, width);
    return QString::fromUtf8(field, end ? int(static_cast<const char*>(end) - field) : int(width));
}

// A null packet, an empty one and data that is no readable picture all end in a null image.
QImage Decoded(const CPacket* packet)
{
    QImage image;
    if (packet && packet->FrameGetLength() > 0)
        image.loadFromData(packet->FrameGetData(), packet->FrameGetLength());
    return image;
}

autoFitLabel* ValueLabel(const char* name, QWidget* parent)
{
    auto* l = new autoFitLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    l->setMinimumHeight(20);
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPointSize(9);
    l->setFont(font);
    return l;
}

QLabel* IconLabel(const char* name, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setMinimumSize(20, 20);
    l->setMaximumSize(20, 20);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

} // namespace

LprView::LprView(QWidget* parent)
    : QWidget(parent)
    , m_snapshot(new LprInfoSnapshot())
{
    BuildForm();
    Init();
}

LprView::LprView(ILprPanelMediator* mediator, QWidget* parent)
    : QWidget(parent)
    , m_snapshot(new LprInfoSnapshot())
    , m_mediator(mediator)
{
    BuildForm();
    Init();
    // The box belongs to no layout. It floats over the card, and ShowExportBox and resizeEvent
    // place it by hand.
    m_exportBox = new QCheckBox(this);
    m_exportBox->setObjectName(QStringLiteral("chkExport"));
    m_exportBox->hide();
    connect(m_exportBox, &QCheckBox::stateChanged, this, [this](int state) {
        // The mediator is looked up at each toggle, so one set later through SetMediator gets the
        // call.
        if (m_mediator)
            m_mediator->OnExportToggled(this, state == Qt::Checked);
    });
}

LprView::~LprView()
{
    // Gives up the card's own reference only; a copy handed out by GetSnapshot belongs to its
    // caller.
    m_snapshot->Release();
}

void LprView::BuildForm()
{
    setObjectName(QStringLiteral("LprView"));
    setWindowTitle(QStringLiteral("Form"));
    resize(343, 214);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(1, 1, 1, 1);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    outer->addWidget(m_stack);

    auto* page = new QWidget(m_stack);
    page->setObjectName(QStringLiteral("page"));
    auto* row = new QHBoxLayout(page);
    m_row = row;
    row->setSpacing(1);
    row->setContentsMargins(3, 3, 3, 3);
    m_labBig = new QLabel(page);
    m_labBig->setObjectName(QStringLiteral("labBig"));
    m_labBig->setMinimumHeight(80);
    m_labBig->setFrameShape(QFrame::NoFrame);
    m_labBig->setScaledContents(true);
    m_labBig->setAlignment(Qt::AlignCenter);
    row->addWidget(m_labBig, 1);
    auto* right = new QVBoxLayout();
    m_labSmall = new QLabel(page);
    m_labSmall->setObjectName(QStringLiteral("labSmall"));
    // With the vertical size hint ignored, the picture's own height cannot push the card larger,
    // and the stretch factors alone share the column: of 160 pixels, spacing aside, the picture
    // gets 3/8 or 60 and the texts 5/8 or 100.
    m_labSmall->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    m_labSmall->setFrameShape(QFrame::NoFrame);
    m_labSmall->setScaledContents(true);
    m_labSmall->setAlignment(Qt::AlignCenter);
    right->addWidget(m_labSmall, 3);
    auto* content = new QWidget(page);
    content->setObjectName(QStringLiteral("wgtcontent"));
    content->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    auto* grid = new QGridLayout(content);
    grid->setSpacing(3);
    grid->setContentsMargins(6, 6, 6, 6);
    // Without this the grid would force its minimum size on the text area and work against the 3
    // to 5 split.
    grid->setSizeConstraint(QLayout::SetNoConstraint);
    m_labStrChan = IconLabel("labStrChan", content);
    // The channel label is shown whole: on a narrow card it goes on over lines, breaking after
    // the channel's own name.
    m_labChan = new QLabel(content);
    m_labChan->setObjectName(QStringLiteral("labChan"));
    m_labChan->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_labChan->setMinimumHeight(20);
    QFont valueFont(QStringLiteral("Microsoft YaHei"));
    valueFont.setPointSize(9);
    m_labChan->setFont(valueFont);
    m_labChan->setWordWrap(true);
    m_labStrTime = IconLabel("labStrTime", content);
    // The capture time is shown whole: on a narrow card the time goes below the date.
    m_labTime = new QLabel(content);
    m_labTime->setObjectName(QStringLiteral("labTime"));
    m_labTime->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_labTime->setMinimumHeight(20);
    m_labTime->setFont(m_labChan->font());
    m_labTime->setWordWrap(true);
    m_labStrPlate = IconLabel("labStrPlate", content);
    m_labPlate = ValueLabel("labPlate", content);
    m_labAlarm = new QLabel(content);
    m_labAlarm->setObjectName(QStringLiteral("labAlarm"));
    m_labAlarm->setMinimumHeight(25);
    m_labAlarm->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // RefreshDisplay colours the list text with a font tag, which needs the rich text format.
    m_labAlarm->setTextFormat(Qt::RichText);
    grid->addWidget(m_labStrChan, 0, 0);
    grid->addWidget(m_labChan, 0, 1);
    grid->addWidget(m_labStrTime, 1, 0);
    grid->addWidget(m_labTime, 1, 1);
    grid->addWidget(m_labStrPlate, 2, 0);
    grid->addWidget(m_labPlate, 2, 1);
    grid->addWidget(m_labAlarm, 3, 0, 1, 2);
    // Takes the spare height, so the text rows stay together at the top.
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 4, 0);
    right->addWidget(content, 5);
    row->addLayout(right, 1);
    m_stack->addWidget(page);

    auto* placeholder = new QWidget(m_stack);
    placeholder->setObjectName(QStringLiteral("page_2"));
    auto* pg = new QGridLayout(placeholder);
    pg->setContentsMargins(0, 0, 0, 0);
    m_labCar = new QLabel(placeholder);
    m_labCar->setObjectName(QStringLiteral("labCar"));
    m_labCar->setAlignment(Qt::AlignCenter);
    pg->addItem(new QSpacerItem(20, 48, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);
    pg->addItem(new QSpacerItem(86, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    pg->addWidget(m_labCar, 1, 1);
    pg->addItem(new QSpacerItem(86, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    pg->addItem(new QSpacerItem(20, 48, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1);
    pg->setRowStretch(0, 2);
    pg->setRowStretch(1, 3);
    pg->setRowStretch(2, 2);
    // Equal side columns, with rows in the ratio 2 to 3 to 2, keep the car icon in the middle at
    // any card size.
    for (int c = 0; c < 3; ++c)
        pg->setColumnStretch(c, 1);
    m_stack->addWidget(placeholder);
    m_stack->setCurrentIndex(0);
}

void LprView::Init()
{
    if (INFRA::Customization().GetShowPlate() != 1) {
        m_labStrPlate->hide();
        m_labPlate->hide();
    }
    m_labCar->setPixmap(QIcon(QStringLiteral(":res/default/image/controlpanel/btn_VehicleManagement.png")).pixmap(70, 70));
    m_labStrChan->setToolTip(tr("K9234_ANPR_ChannelName"));
    m_labStrPlate->setToolTip(tr("K9235_ANPR_Plate"));
    m_labStrTime->setToolTip(tr("K9236_ANPR_CapturedTime"));
    m_labStrChan->setPixmap(QPixmap(QStringLiteral(":res/default/image/anpr/chnname.png")));
    m_labStrPlate->setPixmap(QPixmap(QStringLiteral(":res/default/image/anpr/plate.png")));
    m_labStrTime->setPixmap(QPixmap(QStringLiteral(":res/default/image/anpr/time.png")));
    // The list text stays hidden until SetListLabelVisible asks for it.
    m_labAlarm->hide();
    Reset();
    setAutoFillBackground(true);
}

void LprView::Reset()
{
    m_labSmall->setPixmap(QPixmap());
    m_labBig->setPixmap(QPixmap());
    const QString none = QStringLiteral("--");
    m_labChan->setText(none);
    m_labPlate->setText(none);
    m_labTime->setText(none);
    m_labAlarm->setText(none);
    SetHasData(false);
}

// Pictures are decoded and the time is formatted before the lock is taken, so a slow decode does
// not hold up a reader of the snapshot. Any info that is not a plate result is ignored.
void LprView::UpdateFromInfo(ISmartInfo* info)
{
    auto* plate = dynamic_cast<ILicencePlateInfo*>(info);
    if (!plate)
        return;
    const QImage first = Decoded(plate->GetPicture1());
    const QImage second = Decoded(plate->GetPicture2());
    const QImage third = Decoded(plate->GetPicture3());
    const CKelTime& t = plate->GetCaptureTime();
    const QString time = QString::asprintf("%4d-%02d-%02d %02d:%02d:%02d", t.GetYear(), t.GetMonth(), t.GetDay(),
                                           t.GetHour(), t.GetMinute(), t.GetSecond());
    const tag_KelSMART_FRAME_LPROBJ& record = plate->GetPlateRecord();
    {
        CKelGuard guard(m_lock);
        // The test is on the packet, not on the decoded image: a result without this packet leaves
        // the held picture as it is, while a packet that does not decode replaces it with a null
        // image.
        if (plate->GetPicture1())
            m_snapshot->smallPicture = first;
        if (plate->GetPicture2())
            m_snapshot->largePicture = second;
        if (plate->GetPicture3())
            m_snapshot->scenePicture = third;
        m_snapshot->timeText = time;
        m_snapshot->channelLabel = plate->GetChannelLabel();
        m_snapshot->devId = plate->GetDevId();
        m_snapshot->chnIndex = plate->GetChnIndex();
        m_snapshot->listType = plate->GetListMatch();
        m_snapshot->plateText = TextOf(record.number, sizeof record.number);
        // Type 4 gets a fixed text instead of the record's list names. For other types the empty
        // name slots are skipped, so the slots A, empty, B become A,B without a doubled comma.
        if (m_snapshot->listType == 4) {
            m_snapshot->listText = QStringLiteral("Stranglist");
        } else {
            QStringList names;
            for (const auto& name : record.listNames) {
                const QString n = TextOf(name, sizeof name);
                if (!n.isEmpty())
                    names.append(n);
            }
            m_snapshot->listText = names.join(QLatin1Char(','));
        }
    }
    // Runs after the guard above has ended, because RefreshDisplay takes m_lock itself.
    auto show = [this] {
        RefreshDisplay();
        SetHasData(true);
    };
    // Widgets may be touched only on the thread the card lives in. The queued call is bound to the
    // card, so it is dropped if the card is destroyed first. It reads the snapshot when it runs:
    // after two quick results both calls show the later one.
    if (QThread::currentThread() == thread())
        show();
    else
        QMetaObject::invokeMethod(this, show, Qt::QueuedConnection);
}

void LprView::SetSnapshot(LprInfoSnapshot* snapshot)
{
    if (!snapshot)
        return;
    {
        CKelGuard guard(m_lock);
        // Copies the contents, so the caller keeps its own snapshot and its reference.
        m_snapshot->CopyFrom(*snapshot);
    }
    RefreshDisplay();
    SetHasData(true);
}

LprInfoSnapshot* LprView::GetSnapshot() const
{
    CKelGuard guard(m_lock);
    return m_snapshot->Clone();
}

QString LprView::ListColour(int listType)
{
    switch (listType) {
    case 1: return QStringLiteral("#00f160");
    case 2: return QStringLiteral("#ff0000");
    case 4: return QStringLiteral("#ff9600");
    default: return QStringLiteral("#ffffff");
    }
}

void LprView::RefreshDisplay()
{
    CKelGuard guard(m_lock);
    // A break may follow each "_" of "<channel>_<device>" (a zero-width space, shown as nothing).
    QString channel = m_snapshot->channelLabel;
    // The replacement works on a local copy; the snapshot's label stays free of the zero-width
    // spaces.
    m_labChan->setText(channel.replace(QLatin1Char('_'), QStringLiteral("_\u200B")));
    m_labTime->setText(m_snapshot->timeText);
    m_labPlate->setText(m_snapshot->plateText.isEmpty() ? tr("Unknown") : m_snapshot->plateText);
    m_labSmall->setPixmap(QPixmap::fromImage(m_snapshot->smallPicture));
    m_labBig->setPixmap(QPixmap::fromImage(m_snapshot->largePicture));
    const QString colour = ListColour(m_snapshot->listType);
    const QString& text = m_snapshot->listText;
    // Shortening comes before escaping. An ampersand is one character to measure but five once
    // escaped, so cutting the escaped text would measure wrongly and could split an entity.
    const QString elided = m_labAlarm->fontMetrics().elidedText(text, Qt::ElideRight, m_labAlarm->width());
    // The names come from the device: shown as text, never as markup.
    m_labAlarm->setText(QStringLiteral("<font color = %1>%2</font>").arg(colour, 0, QLatin1Char(' ')).arg(elided.toHtmlEscaped(), 0, QLatin1Char(' ')));
    // If nothing was cut, the empty text removes the tooltip left by an earlier, longer one.
    m_labAlarm->setToolTip(elided != text ? text : QString());
}

void LprView::SetListLabelVisible(bool visible)
{
    m_labAlarm->setVisible(visible);
    update();
}

// Hiding also unticks the box. If it was ticked, the state change tells the mediator, so a hidden
// box does not leave its card marked for export. On a card 343 pixels wide the box sits at x 323.
void LprView::ShowExportBox(bool show)
{
    if (!m_exportBox)
        return;
    if (show)
        m_exportBox->move(width() - 20, 0);
    else
        m_exportBox->setChecked(false);
    m_exportBox->setVisible(show);
    if (show)
        m_exportBox->raise();
}

void LprView::SetSelected(bool selected)
{
    m_selected = selected;
    update();
}

void LprView::SetHasData(bool hasData)
{
    m_hasData = hasData;
    m_stack->setCurrentIndex(hasData ? 0 : 1);
}

void LprView::OpenDetails()
{
    // A card showing the placeholder has no details to open. A plain press, by contrast, is
    // reported whether or not there is data.
    if (m_mediator && m_hasData)
        m_mediator->ShowDetails(this);
}

void LprView::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (m_mediator)
        m_mediator->OnCardPressed(this);
}

void LprView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QWidget::mouseDoubleClickEvent(event);
    OpenDetails();
}

// The selection frame is drawn by the card itself, beneath its child widgets. It stays visible
// because BuildForm leaves a margin of 1 pixel around the stack.
void LprView::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (!m_selected)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QBrush(Qt::red), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect());
}

// Each branch must undo the size limits the other one set, since a fixed width or height sets both
// minimum and maximum. The text refresh is queued so that the list label is measured after this
// event, not in the middle of it.
void LprView::resizeEvent(QResizeEvent* event)
{
    // A card taller than wide (the real-time strip) puts its pictures above its texts; a wide one
    // beside them.
    if (height() > width()) {
        m_row->setDirection(QBoxLayout::TopToBottom);
        m_labBig->setMinimumWidth(0);
        m_labBig->setMaximumWidth(QWIDGETSIZE_MAX);
        // The 6 is the row's upper and lower margin of 3 each. A card 200 wide and 306 high gives
        // the large picture 100 pixels and the small one at least 50.
        m_labBig->setFixedHeight((height() - 6) / 3);
        m_labSmall->setMinimumHeight((height() - 6) / 6);
    } else {
        m_row->setDirection(QBoxLayout::LeftToRight);
        m_labBig->setMinimumHeight(80);
        m_labBig->setMaximumHeight(QWIDGETSIZE_MAX);
        // Half of the width inside the margins: 346 pixels give 170.
        m_labBig->setFixedWidth((width() - 6) / 2);
        m_labSmall->setMinimumHeight(0);
    }
    QWidget::resizeEvent(event);
    if (m_exportBox && m_exportBox->isVisible())
        m_exportBox->move(width() - 20, 0);
    // The list text is elided again for the new width.
    QMetaObject::invokeMethod(this, &LprView::RefreshDisplay, Qt::QueuedConnection);
}
