#include "preview/PagePreviewForm.h"

#include <SightInfra/ToolBoxWidget.h>
#include <SightInfra/TreeComboBox.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton* Tool(QWidget* parent, const char* name, bool big = false)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFixedSize(32, 32);
    if (big)
        b->setIconSize(QSize(50, 50));
    return b;
}

} // namespace

void Ui_PagePreview::setupUi(QWidget* page)
{
    if (page->objectName().isEmpty())
        page->setObjectName(QStringLiteral("PagePreview"));
    pageLayout = new QHBoxLayout(page);
    pageLayout->setContentsMargins(2, 2, 2, 2);
    wallpaper = new QWidget(page);
    wallpaper->setObjectName(QStringLiteral("wallpaper"));
    pageLayout->addWidget(wallpaper);
    auto* main = new QHBoxLayout(wallpaper);
    main->setSpacing(0);
    main->setContentsMargins(3, 3, 3, 6);

    auto* side = new QVBoxLayout;
    verticalLayout_left = side;
    side->setSpacing(0);
    side->setContentsMargins(0, 0, 0, 0);
    wLeftCtrlBox = new INFRA::ToolBox(wallpaper);
    wLeftCtrlBox->setObjectName(QStringLiteral("wLeftCtrlBox"));
    wLeftCtrlBox->setFixedWidth(276);
    wLeftCtrlBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    side->addWidget(wLeftCtrlBox, 1);
    widget_ptz = new QWidget(wallpaper);
    widget_ptz->setObjectName(QStringLiteral("widget_ptz"));
    widget_ptz->setFixedWidth(276);
    ptzLayout = new QVBoxLayout(widget_ptz);
    ptzLayout->setSpacing(0);
    ptzLayout->setContentsMargins(0, 0, 0, 0);
    widget_ptzbutton = new QWidget(widget_ptz);
    widget_ptzbutton->setObjectName(QStringLiteral("widget_ptzbutton"));
    widget_ptzbutton->setMinimumHeight(45);
    auto* ptzBar = new QHBoxLayout(widget_ptzbutton);
    ptzBar->setSpacing(0);
    ptzBar->setContentsMargins(0, 0, 0, 0);
    btn_ptz = new QPushButton(widget_ptzbutton);
    btn_ptz->setObjectName(QStringLiteral("btn_ptz"));
    btn_ptz->setFixedHeight(45);
    btn_ptz_up = new QPushButton(widget_ptzbutton);
    btn_ptz_up->setObjectName(QStringLiteral("btn_ptz_up"));
    btn_ptz_up->setFixedSize(30, 45);
    ptzBar->addWidget(btn_ptz, 1);
    ptzBar->addWidget(btn_ptz_up);
    ptzLayout->addWidget(widget_ptzbutton);
    label_spacing = new QLabel(widget_ptz);
    label_spacing->setObjectName(QStringLiteral("label_spacing"));
    label_spacing->setFixedHeight(0);
    ptzLayout->addWidget(label_spacing);
    side->addWidget(widget_ptz);
    main->addLayout(side);

    btnShowOrHide = new QToolButton(wallpaper);
    btnShowOrHide->setObjectName(QStringLiteral("btnShowOrHide"));
    btnShowOrHide->setMinimumSize(10, 40);
    btnShowOrHide->setIconSize(QSize(6, 40));
    main->addWidget(btnShowOrHide);

    wRightCtrlBox = new QWidget(wallpaper);
    wRightCtrlBox->setObjectName(QStringLiteral("wRightCtrlBox"));
    wRightCtrlBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    panelviewlayout = new QVBoxLayout(wRightCtrlBox);
    panelviewlayout->setObjectName(QStringLiteral("panelviewlayout"));
    panelviewlayout->setSpacing(0);
    panelviewlayout->setContentsMargins(0, 0, 0, 0);
    wGraphicsViewCtrl = new QWidget(wRightCtrlBox);
    wGraphicsViewCtrl->setObjectName(QStringLiteral("wGraphicsViewCtrl"));
    wGraphicsViewCtrl->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    panelviewlayout->addWidget(wGraphicsViewCtrl, 1);
    wOperationCtrl = new QWidget(wRightCtrlBox);
    wOperationCtrl->setObjectName(QStringLiteral("wOperationCtrl"));
    wOperationCtrl->setMinimumHeight(43);
    panelviewlayout->addWidget(wOperationCtrl);
    main->addWidget(wRightCtrlBox, 1);

    auto* bar = new QHBoxLayout(wOperationCtrl);
    bar->setSpacing(0);
    bar->setContentsMargins(0, 0, 0, 6);
    horizontalWidget = new QWidget(wOperationCtrl);
    horizontalWidget->setObjectName(QStringLiteral("horizontalWidget"));
    auto* left = new QHBoxLayout(horizontalWidget);
    left->setSpacing(8);
    left->setContentsMargins(0, 0, 0, 0);
    btnSelectView = Tool(horizontalWidget, "btnSelectView", true);
    closeAllChannels = Tool(horizontalWidget, "closeAllChannels");
    btnSaveView = Tool(horizontalWidget, "btnSaveView", true);
    line = new QFrame(horizontalWidget);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setMaximumSize(1, 24);
    line->setStyleSheet(QStringLiteral("background: #434343;"));
    cbxMonitorPlan = new TreeComboBox(horizontalWidget);
    cbxMonitorPlan->setObjectName(QStringLiteral("cbxMonitorPlan"));
    cbxMonitorPlan->setMinimumSize(100, 26);
    cbxMonitorPlan->setFixedHeight(26);
    // As wide as its longest plan or task name, within reason: the bar keeps its other tools.
    cbxMonitorPlan->setMaximumWidth(240);
    btnMonitorPlay = Tool(horizontalWidget, "btnMonitorPlay");
    btnMonitorPlay->setCheckable(true);
    btnMonitoringPlan = Tool(horizontalWidget, "btnMonitoringPlan", true);
    for (QWidget* w : {static_cast<QWidget*>(btnSelectView), static_cast<QWidget*>(closeAllChannels),
                       static_cast<QWidget*>(btnSaveView), static_cast<QWidget*>(line),
                       static_cast<QWidget*>(cbxMonitorPlan), static_cast<QWidget*>(btnMonitorPlay),
                       static_cast<QWidget*>(btnMonitoringPlan)})
        left->addWidget(w);
    left->addStretch(1);
    bar->addWidget(horizontalWidget, 1);

    wViewOperations = new QWidget(wOperationCtrl);
    wViewOperations->setObjectName(QStringLiteral("wViewOperations"));
    auto* middle = new QHBoxLayout(wViewOperations);
    middle->setSpacing(15);
    middle->setContentsMargins(0, 0, 0, 0);
    btnPre = Tool(wViewOperations, "btnPre");
    btnStop = Tool(wViewOperations, "btnStop");
    btnResume = Tool(wViewOperations, "btnResume");
    btnNext = Tool(wViewOperations, "btnNext");
    btnTimeInterval = new QPushButton(wViewOperations);
    btnTimeInterval->setObjectName(QStringLiteral("btnTimeInterval"));
    btnTimeInterval->setMinimumWidth(80);
    widgetPage = new QWidget(wViewOperations);
    widgetPage->setObjectName(QStringLiteral("widgetPage"));
    widgetPage->setMinimumSize(100, 32);
    widgetPage->setFixedHeight(32);
    auto* pages = new QHBoxLayout(widgetPage);
    pages->setSpacing(0);
    pages->setContentsMargins(0, 0, 0, 0);
    btnPreviousScreen = Tool(widgetPage, "btnPreviousScreen", true);
    labelPage = new QLabel(widgetPage);
    labelPage->setObjectName(QStringLiteral("labelPage"));
    labelPage->setFixedHeight(32);
    labelPage->setAlignment(Qt::AlignCenter);
    btnNextScreen = Tool(widgetPage, "btnNextScreen", true);
    pages->addWidget(btnPreviousScreen);
    pages->addWidget(labelPage, 1);
    pages->addWidget(btnNextScreen);
    for (QWidget* w : {static_cast<QWidget*>(btnPre), static_cast<QWidget*>(btnStop), static_cast<QWidget*>(btnResume),
                       static_cast<QWidget*>(btnNext), static_cast<QWidget*>(btnTimeInterval),
                       static_cast<QWidget*>(widgetPage)})
        middle->addWidget(w);
    bar->addWidget(wViewOperations, 0);

    wGraphicsOperations = new QWidget(wOperationCtrl);
    wGraphicsOperations->setObjectName(QStringLiteral("wGraphicsOperations"));
    auto* right = new QHBoxLayout(wGraphicsOperations);
    right->setSpacing(8);
    right->setContentsMargins(0, 0, 0, 0);
    right->addStretch(1);
    btnFaceSnapshot = Tool(wGraphicsOperations, "btnFaceSnapshot", true);
    btnFaceCompare = Tool(wGraphicsOperations, "btnFaceCompare", true);
    btnHumanBody = Tool(wGraphicsOperations, "btnHumanBody", true);
    btnFaceSnapshotFile = Tool(wGraphicsOperations, "btnFaceSnapshotFile", true);
    btnLprSnapshot = Tool(wGraphicsOperations, "btnLprSnapshot", true);
    btnFullScreen = Tool(wGraphicsOperations, "btnFullScreen", true);
    btnSet = Tool(wGraphicsOperations, "btnSet");
    for (QWidget* w : {static_cast<QWidget*>(btnFaceSnapshot), static_cast<QWidget*>(btnFaceCompare),
                       static_cast<QWidget*>(btnHumanBody), static_cast<QWidget*>(btnFaceSnapshotFile),
                       static_cast<QWidget*>(btnLprSnapshot), static_cast<QWidget*>(btnFullScreen),
                       static_cast<QWidget*>(btnSet)})
        right->addWidget(w);
    bar->addWidget(wGraphicsOperations, 1);

    retranslateUi(page);
}

void Ui_PagePreview::retranslateUi(QWidget* page)
{
    page->setWindowTitle(QStringLiteral("Form"));
    btn_ptz->setText(QStringLiteral("ptz"));
    labelPage->setText(QStringLiteral("1/20"));
    btnTimeInterval->setProperty("uitype", QStringLiteral("LiteButton"));
}
