#include "smart/anpr/LprDetailDialog.h"

#include "smart/anpr/ILprPanelMediator.h"
#include "smart/anpr/LprData.h"
#include "smart/anpr/LprInfoSnapshot.h"
#include "smart/anpr/LprPlayControl.h"
#include "smart/anpr/LprQuickAddPlate.h"
#include "smart/anpr/LprView.h"

#include <SightInfra/BusyLoading.h>
#include <SightInfra/Customization.h>
#include <SightInfra/NotifierManager.h>

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyleOption>
#include <QTabWidget>
#include <QVBoxLayout>

LprDetailDialog::LprDetailDialog(int ascending, int recordCount, ILprPanelMediator* mediator, QWidget* parent,
                                 PlayerEngine* engine)
    : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
    , m_recordCount(recordCount)
    , m_mediator(mediator)
    , m_choiceCallback(this, &LprDetailDialog::OnLibrariesChosen)
    , m_ascending(ascending)
{
    BuildForm();
    if (INFRA::Customization().GetShowPlate() != 1) {
        m_labPlate->hide();
        m_labPlateColon->hide();
        m_labPlateTitle->hide();
    }
    SetTypeLineVisible(false);
    QWidget* ctrlHost = GetMainWidget()->findChild<QWidget*>(QStringLiteral("wgtplayctrl"));
    m_play = new LprPlayControl(ctrlHost, engine);
    m_play->PlacePicture(m_tabs->widget(0));
    m_play->PlaceVideo(m_stack->widget(0));
    ctrlHost->layout()->addWidget(m_play);
    m_labAlarm->hide();
    connect(m_play, &LprPlayControl::sigSwitchVideoCover, this, &LprDetailDialog::OnSwitchVideoCover);
    connect(m_play, &LprPlayControl::sigShowOrHideWnd, this, &QWidget::setVisible);
    connect(m_btnPrev, &QPushButton::clicked, this, &LprDetailDialog::OnPrevious);
    connect(m_btnNext, &QPushButton::clicked, this, &LprDetailDialog::OnNext);
    connect(m_btnCancel, &QPushButton::clicked, this, &LprDetailDialog::OnClose);
    // However the dialog ends (close button, Escape, Cancel), the clip stops with it.
    connect(this, &INFRA::FrameLessDialog::SigClosed, m_play, [this] { m_play->Stop(); });
    connect(m_btnQuickAdd, &QPushButton::clicked, this, &LprDetailDialog::OnQuickAdd);
    connect(m_tabs, &QTabWidget::currentChanged, this, &LprDetailDialog::SelectTab);
    m_runChoice = [](LprQuickAddPlate* dialog) { return dialog->exec(1); };
    installEventFilter(this);
    setFixedSize(920, 560);
    SetTitle(tr("K9238_ANPR_Details"));
    UpdateNavigation(false);
}

LprDetailDialog::~LprDetailDialog()
{
    if (m_busy)
        m_busy->wait();
    if (m_record)
        m_record->Release();
}

void LprDetailDialog::BuildForm()
{
    setObjectName(QStringLiteral("LprDetailDialog"));
    setWindowModality(Qt::WindowModal);
    QWidget* main = GetMainWidget();
    auto* row = new QHBoxLayout(main);
    auto* left = new QVBoxLayout();
    auto* tabHost = new QWidget(main);
    tabHost->setObjectName(QStringLiteral("wgttab"));
    tabHost->setMinimumWidth(200);
    auto* tabLayout = new QVBoxLayout(tabHost);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QTabWidget(tabHost);
    m_tabs->setObjectName(QStringLiteral("tabWidget"));
    auto* tabPic = new QWidget();
    tabPic->setObjectName(QStringLiteral("tabpic"));
    (new QVBoxLayout(tabPic))->setContentsMargins(0, 0, 0, 0);
    auto* tabVideo = new QWidget();
    tabVideo->setObjectName(QStringLiteral("tabvideo"));
    auto* videoLayout = new QVBoxLayout(tabVideo);
    videoLayout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(tabVideo);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    auto* pgVideo = new QWidget();
    pgVideo->setObjectName(QStringLiteral("pgvideo"));
    (new QVBoxLayout(pgVideo))->setContentsMargins(0, 0, 0, 0);
    auto* pgCover = new QWidget();
    pgCover->setObjectName(QStringLiteral("pgcover"));
    auto* coverLayout = new QVBoxLayout(pgCover);
    coverLayout->setContentsMargins(0, 0, 0, 0);
    auto* cover = new QLabel(pgCover);
    cover->setObjectName(QStringLiteral("labcover"));
    cover->setScaledContents(true);
    cover->setPixmap(QPixmap(QStringLiteral(":res/default/image/anpr/video-cover.png")));
    coverLayout->addWidget(cover);
    m_stack->addWidget(pgVideo);
    m_stack->addWidget(pgCover);
    m_stack->setCurrentIndex(1);
    videoLayout->addWidget(m_stack);
    m_tabs->addTab(tabPic, QCoreApplication::translate("LprDetailDialog", "Picture"));
    m_tabs->addTab(tabVideo, QCoreApplication::translate("LprDetailDialog", "Video"));
    tabLayout->addWidget(m_tabs);
    left->addWidget(tabHost, 1);
    auto* ctrlHost = new QWidget(main);
    ctrlHost->setObjectName(QStringLiteral("wgtplayctrl"));
    ctrlHost->setFixedHeight(50);
    (new QVBoxLayout(ctrlHost))->setContentsMargins(0, 0, 0, 0);
    left->addWidget(ctrlHost);
    row->addLayout(left, 1);

    auto* rightHost = new QWidget(main);
    rightHost->setObjectName(QStringLiteral("wgtright"));
    rightHost->setFixedWidth(260);
    auto* right = new QVBoxLayout(rightHost);
    auto* info = new QLabel(QCoreApplication::translate("LprDetailDialog", "Informations"), rightHost);
    info->setObjectName(QStringLiteral("labinfo"));
    info->setFixedHeight(35);
    info->setAlignment(Qt::AlignCenter);
    info->setFrameShape(QFrame::NoFrame);
    right->addWidget(info);
    auto* infoHost = new QWidget(rightHost);
    infoHost->setObjectName(QStringLiteral("wgtinfo"));
    infoHost->setStyleSheet(QStringLiteral("QLabel\n{\n    font-size: 9pt;\n}\n\nQWidget\n{\n    background: transparent;\n}\n"));
    auto* grid = new QGridLayout(infoHost);
    grid->setVerticalSpacing(40);
    auto line = [&](int r, const char* titleName, const QString& title, const char* colonName, const char* valueName,
                    QLabel** titleOut, QLabel** colonOut) {
        auto* t = new QLabel(title, infoHost);
        t->setObjectName(QString::fromLatin1(titleName));
        auto* c = new QLabel(QStringLiteral(":"), infoHost);
        c->setObjectName(QString::fromLatin1(colonName));
        c->setFixedWidth(10);
        QFont bold = c->font();
        bold.setBold(true);
        bold.setPointSize(9);
        c->setFont(bold);
        auto* v = new QLabel(infoHost);
        v->setObjectName(QString::fromLatin1(valueName));
        v->setWordWrap(true);
        grid->addWidget(t, r, 0);
        grid->addWidget(c, r, 1);
        grid->addWidget(v, r, 2);
        if (titleOut)
            *titleOut = t;
        if (colonOut)
            *colonOut = c;
        return v;
    };
    m_labChn = line(0, "labchnm", tr("K9234_ANPR_ChannelName"), "lab1", "labchn", nullptr, nullptr);
    m_labTime = line(1, "labcptm", tr("K9236_ANPR_CapturedTime"), "lab2", "labtime", nullptr, nullptr);
    m_labPlate = line(2, "labplno", tr("K9235_ANPR_Plate"), "lab3", "labpalte", &m_labPlateTitle, &m_labPlateColon);
    m_labTypeValue = line(3, "labtype", QCoreApplication::translate("LprDetailDialog", "Alarm Type"), "lab4", "labtypem", &m_labType,
                          &m_labTypeColon);
    grid->setColumnStretch(2, 1);
    right->addWidget(infoHost);
    m_labAlarm = new QLabel(rightHost);
    m_labAlarm->setObjectName(QStringLiteral("labAlarm"));
    m_labAlarm->setTextFormat(Qt::RichText);
    right->addWidget(m_labAlarm);
    m_btnQuickAdd = new QPushButton(QCoreApplication::translate("LprDetailDialog", "+ Quick Add"), rightHost);
    m_btnQuickAdd->setObjectName(QStringLiteral("btnQucikAdd"));
    m_btnQuickAdd->setMinimumSize(100, 25);
    right->addWidget(m_btnQuickAdd, 0, Qt::AlignLeft);
    right->addStretch(1);
    auto* buttons = new QHBoxLayout();
    auto button = [&](const char* name, const QString& text) {
        auto* b = new QPushButton(text, rightHost);
        b->setObjectName(QString::fromLatin1(name));
        // At least 80 wide, wider for a longer text; little padding so the three fit the column.
        b->setMinimumSize(80, 25);
        b->setFixedHeight(25);
        b->setProperty("uitype", QStringLiteral("LiteButton"));
        buttons->addWidget(b);
        return b;
    };
    m_btnPrev = button("btnprv", tr("K9252_ANPR_Previous"));
    m_btnNext = button("btnnxt", tr("K9253_ANPR_Next"));
    m_btnCancel = button("btncancel", tr("K9254_ANPR_Cancle"));
    right->addLayout(buttons);
    row->addWidget(rightHost);
}

void LprDetailDialog::paintEvent(QPaintEvent* event)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    INFRA::FrameLessDialog::paintEvent(event);
}

bool LprDetailDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && event->type() == QEvent::Close)
        m_play->Stop();
    return INFRA::FrameLessDialog::eventFilter(watched, event);
}

void LprDetailDialog::SetTypeLineVisible(bool visible)
{
    m_labType->setVisible(visible);
    m_labTypeColon->setVisible(visible);
    m_labTypeValue->setVisible(visible);
}

void LprDetailDialog::SetListLineVisible(bool visible)
{
    m_labAlarm->setVisible(visible);
}

void LprDetailDialog::SelectTab(int tab)
{
    if (tab != 0 && tab != 1)
        return;
    m_play->SetVideoMode(tab == 1);
    m_tabs->setCurrentIndex(tab);
}

void LprDetailDialog::SetRecord(LprInfoSnapshot* record, int index)
{
    if (!record || record == m_record)
        return;
    if (m_record)
        m_record->Release();
    m_index = index;
    record->AddRef();
    m_record = record;
    m_play->SetRecord(record);
    UpdateNavigation(false);
    QMetaObject::invokeMethod(this, &LprDetailDialog::FillInfo, Qt::QueuedConnection);
}

void LprDetailDialog::FillInfo()
{
    if (!m_record)
        return;
    m_labChn->setText(m_record->channelLabel);
    m_labTime->setText(m_record->timeText);
    m_labPlate->setText(m_record->plateText.isEmpty() ? tr("Unknown") : m_record->plateText);
    const QString colour = LprView::ListColour(m_record->listType);
    const QString& text = m_record->listText;
    const QString elided = m_labAlarm->fontMetrics().elidedText(text, Qt::ElideRight, m_labAlarm->width());
    m_labAlarm->setText(QStringLiteral("<font color = %1>%2</font>").arg(colour, elided.toHtmlEscaped()));
    m_labAlarm->setToolTip(elided != text ? text : QString());
    m_labTypeValue->setText(m_record->resultText);
}

void LprDetailDialog::UpdateNavigation(bool recordInserted)
{
    const int index = m_index + (recordInserted ? 1 : 0);
    m_index = index;
    auto inRange = [this, index](int to) { return index >= 0 && to >= 0 && to < m_recordCount; };
    const bool prev = inRange(PreviousIndex());
    const bool next = inRange(NextIndex());
    QMetaObject::invokeMethod(
        this,
        [this, prev, next] {
            m_btnPrev->setEnabled(prev);
            m_btnNext->setEnabled(next);
        },
        Qt::QueuedConnection);
}

void LprDetailDialog::OnPrevious()
{
    if (m_mediator)
        m_mediator->ShowRecordAt(PreviousIndex());
}

void LprDetailDialog::OnNext()
{
    if (m_mediator)
        m_mediator->ShowRecordAt(NextIndex());
}

void LprDetailDialog::OnSwitchVideoCover()
{
    m_stack->setCurrentIndex(m_play->PlayState() != 0 ? 0 : 1);
}

void LprDetailDialog::OnQuickAdd()
{
    if (!m_record || (m_busy && m_busy->IsRunning()))
        return;
    m_library.deviceId = m_record->devId;
    m_library.plate = CKelString(m_record->plateText);
    m_busy = INFRA::BusyLoading::animate(this, this, &LprDetailDialog::QueryLibraries, nullptr);
    connect(m_busy, &INFRA::BusyLoading::returned, this, &LprDetailDialog::ChooseLibraries);
}

int LprDetailDialog::QueryLibraries(void*)
{
    return m_library.BuildLibraryTree();
}

void LprDetailDialog::ChooseLibraries(int)
{
    LprQuickAddPlate choice;
    choice.ChoiceSignal().Attach(&m_choiceCallback);
    choice.SetTree(m_library.libraryTree);
    m_runChoice(&choice);
    choice.ChoiceSignal().Detach(&m_choiceCallback);
}

// Called as (code, sender, first argument, second argument) of the choice signal's commit.
int LprDetailDialog::OnLibrariesChosen(void* context, unsigned, void*, void* chosen, void*)
{
    auto* self = static_cast<LprDetailDialog*>(context);
    const auto* ids = static_cast<const QVector<int>*>(chosen);
    self->m_library.libraryIds = ids ? ids->toList() : QList<int>();
    // Nothing chosen: nothing is sent.
    if (self->m_library.libraryIds.isEmpty())
        return 0;
    // The add starts once the choice dialog has closed.
    QMetaObject::invokeMethod(
        self,
        [self] {
            self->m_busy = INFRA::BusyLoading::animate(self, self, &LprDetailDialog::AddPlateToLibraries, nullptr);
            connect(self->m_busy, &INFRA::BusyLoading::returned, self, &LprDetailDialog::OnAddReturned);
        },
        Qt::QueuedConnection);
    return 0;
}

int LprDetailDialog::AddPlateToLibraries(void*)
{
    m_library.Reset();
    const int filled = m_library.FillAddRecord();
    if (filled != 0) {
        m_library.firstFailure = filled;
        m_library.firstRefusal = 0;
        return filled;
    }
    return m_library.AddPlate();
}

void LprDetailDialog::OnAddReturned(int code)
{
    const QString fail = tr("K4711_Fail");
    if (code != 0)
        INFRA::NotifierManager::instance()->notify(tr("K4604_LbWarning"), QStringLiteral("%1, ret = %2").arg(fail).arg(code), 1,
                                                    QStringLiteral("#"));
    else if (m_library.firstRefusal != 0)
        INFRA::NotifierManager::instance()->notify(tr("K4604_LbWarning"),
                                                    QStringLiteral("%1, %2").arg(fail, PlateResultText(m_library.firstRefusal)), 1,
                                                    QStringLiteral("#"));
}
