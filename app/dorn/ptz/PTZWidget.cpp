/*
 * Shows the PTZ pad, lens buttons, speed and the preset, tour, scan and pattern tables for one
 * selected video cell. OnSelectGridViewChanged drops the old connection, checks stream and rights,
 * stores the view and signals OnChnSelect, which has the manager open the channel's workers.
 * OnPTZReady then builds the lists and passes them by signal to OnSlotPTZRead, which installs them
 * if their record is still the connection's. m_lock guards the view, window index and CGI
 * credentials. Run states are kept per channel and decide which row shows as running.
 */
#include "ptz/PTZWidget.h"

#include "ptz/IPTZManager.h"
#include "ptz/IVMSDataPTZ.h"
#include "ptz/PTZCruiseInfoDataModel.h"
#include "ptz/PTZDataModel.h"
#include "ptz/PTZDelegate.h"
#include "ptz/PTZLineEdit.h"
#include "ptz/PtzDeviceLookup.h"
#include "ptz/PtzViewData.h"

#include <DornClient/DornClient.h>
#include <KelBase/CKelUrl.h>
#include <KelBase/KelBase.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/VideoPanel.h>

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QFile>
#include <QIcon>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Holds the mutex to the end of the scope, so the early returns below need no Leave of their own.
struct Lock
{
    explicit Lock(CKelMutex& m) : mutex(m) { mutex.Enter(); }
    ~Lock() { mutex.Leave(); }
    CKelMutex& mutex;
};

DORN_HANDLE Server()
{
    // Null while no application object exists; callers pass the result on as it is.
    auto* app = INFRA::Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}

QPushButton* PadButton(QWidget* parent, const char* name, int side)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedSize(side, side);
    b->setProperty("uitype", QStringLiteral("PTZCtrl"));
    // Without a focus policy a click leaves the keyboard focus where it was.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// The pad's picture (a path in the resource pack); false (and no icon) when the pack lacks it, so the
// button keeps a text instead of showing nothing.
bool SetPadPicture(QPushButton* button, const char* name)
{
    const QString path = QLatin1String(name);
    // A QIcon made from a missing path reports no error, so the file is looked for first.
    if (!QFile::exists(path))
        return false;
    button->setIcon(QIcon(path));
    button->setIconSize(QSize(20, 20));
    return true;
}

// Common set-up of the five tables: one whole row is selected at a time and both headers are
// hidden. SetupTables shows the horizontal header of the tour points again.
QTableView* Table(QWidget* parent, const char* name)
{
    auto* t = new QTableView(parent);
    t->setObjectName(QLatin1String(name));
    t->setShowGrid(false);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setAlternatingRowColors(true);
    t->horizontalHeader()->hide();
    t->verticalHeader()->hide();
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    t->setFocusPolicy(Qt::NoFocus);
    return t;
}

} // namespace

// Builds the form first, then the models, then the connections, as each step uses the widgets of
// the one before. The panel starts disabled, with the advanced area hidden, until a window is
// bound. The manager comes last and gets a finished panel.
PTZWidget::PTZWidget(QWidget* parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("PTZWidget"));
    // The panel's own device object: each binding copies its device into it, and Reload reads it
    // back.
    m_device = IVMSDataDEV::CreateObject();
    BuildForm();
    if (parent)
        resize(parent->size());
    SetupTables();

    connect(m_sliderSpeed, &QSlider::valueChanged, this, &PTZWidget::OnPTZSpeedSliderMoved);
    m_sliderSpeed->setValue(5);
    // Sets m_speed and the tool tip directly, because valueChanged is emitted just when the
    // slider's value differs.
    OnPTZSpeedSliderMoved(5);

    QTabBar* bar = tabWidget->tabBar();
    const char* icons[] = {"preset_tab.png", "tour_tab.png", "PpcRIII.png", "PpcRIIII.png"};
    const char* tips[] = {"K0820_PTZPreSet", "K0821_PTZCruise", "K0823_PTZLineScan", "K0824_PTZPattern"};
    // The index ties icon, tool tip and page together, so both arrays must keep the order of the
    // addTab calls in BuildForm.
    for (int i = 0; i < 4; ++i) {
        tabWidget->setTabIcon(i, QIcon(QStringLiteral(":res/default/image/preview/") + QLatin1String(icons[i])));
        bar->setTabToolTip(i, tr(tips[i]));
    }
    // Auxiliary buttons (3D, scan, wiper, focus mode).
    m_btn3DPTZ->setToolTip(tr("K9573_3DPosition"));
    m_btnHscan->setToolTip(tr("K0822_PTZHorRotation"));
    m_btnSmartLight->setToolTip(tr("K0816_PTZLight"));
    m_btnAutoFocus->setToolTip(tr("ugm_authdisp.AutoFocus"));
    m_btnAFReset->setToolTip(tr("K6916_AFReset"));
    m_btnWiper->setToolTip(tr("K11303_Wiper On"));
    // These three are switches: the checked state shows that the mode is on.
    m_btn3DPTZ->setCheckable(true);
    m_btnHscan->setCheckable(true);
    m_btnWiper->setCheckable(true);
    connect(m_btn3DPTZ, &QPushButton::clicked, this, &PTZWidget::OnBtn3DPTZ);
    connect(m_btnHscan, &QPushButton::clicked, this, &PTZWidget::OnBtnHScan);
    connect(m_btnWiper, &QPushButton::clicked, this, &PTZWidget::OnBtnWiper);
    m_btn3D->hide();
    m_btnWiper->hide();
    m_btn3DPTZ->hide();
    m_btnAFReset->hide();
    widget_AFMF->hide();

    m_btnZoomIn->setToolTip(tr("K08070_PTZZoomIn"));
    m_btnZoomOut->setToolTip(tr("K0808_PTZZoomOut"));
    m_btnFocusIn->setToolTip(tr("K0810_PTZFocusIn"));
    m_btnFocusOut->setToolTip(tr("K0811_PTZFocusOut"));
    m_btnApertureIn->setToolTip(tr("K0813_PTZApertureIn"));
    m_btnApertureOut->setToolTip(tr("K0814_PTZApertureOut"));
    // Reaches the children that have a tool tip by now, so it must stay below the setToolTip
    // calls. The tips last 10 seconds.
    for (QWidget* w : findChildren<QWidget*>())
        if (!w->toolTip().isEmpty())
            w->setToolTipDuration(10000);

    // Pad commands need press and release separately, which the clicked signal does not give. The
    // filter also sits on widgets without a command code; their events just pass through.
    for (QWidget* w : std::initializer_list<QWidget*>{
             m_btnPTZCenter, m_btnPTZUp, m_btnPTZDown, m_btnPTZLeft, m_btnPTZRight, m_btnPTZLeftUp, m_btnPTZRightUp,
             m_btnPTZLeftDown, m_btnPTZRightDown, m_btnZoomIn, m_btnZoomOut, m_btnFocusIn, m_btnFocusOut,
             m_btnApertureIn, m_btnApertureOut, m_btn3D, m_btnAutoFocus, m_btnHscan, m_btnSmartLight, m_btnWiper,
             m_sliderSpeed, m_btnAFReset})
        w->installEventFilter(this);

    UpdateAdvanceFunc(false);
    setEnabled(false);

    connect(this, &PTZWidget::OnSignalChnSelect, this, &PTZWidget::OnChnSelect);
    // The lists travel as plain pointers. When the signal is emitted on another thread, Qt queues
    // the slot on the panel's thread, so the tables are changed there.
    connect(this, &PTZWidget::OnSignalPTZRead, this, &PTZWidget::OnSlotPTZRead);
    connect(this, &PTZWidget::OnSignalAutoFocus, this, &PTZWidget::OnSlotAutoFocus);
    connect(this, &PTZWidget::OnSignalAutoIris, this, &PTZWidget::OnSlotAutoIris);
    connect(this, &PTZWidget::OnSignal3DPTZSupport, this, &PTZWidget::OnBtn3DPTZSupport);
    connect(this, &PTZWidget::OnSignalWiperSupport, this, &PTZWidget::OnBtnWiperSupport);
    connect(m_cbAFMF, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &PTZWidget::OnAFMFIndexChanged);
    tabWidget->setCurrentIndex(0);

    m_manager = new IPTZManager(this);
}

PTZWidget::~PTZWidget()
{
    // Device calls in flight use the manager: they end first, and their results are dropped.
    for (const QPointer<INFRA::BusyLoading>& busy : m_deviceWork)
        if (busy)
            busy->wait();
    // The workers go before anything their handlers touch.
    delete m_manager;
    // Cleared so that the rest of the destruction cannot reach the deleted manager through this
    // pointer.
    m_manager = nullptr;
    // The references go back last, when no worker is left that could still ask the panel about its
    // view.
    if (m_view)
        m_view->Release();
    if (m_focusChannel)
        m_focusChannel->Release();
    if (m_device)
        m_device->Release();
}

// Stacks the panel from top to bottom: pad and lens buttons, speed, focus mode, then the advanced
// area with the auxiliary buttons and the tabs. The widgets get parents, so Qt deletes them with
// the panel.
void PTZWidget::BuildForm()
{
    setMinimumSize(50, 500);
    resize(313, 763);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    ptzPanel = new QWidget(this);
    ptzPanel->setObjectName(QStringLiteral("ptzPanel"));
    outer->addWidget(ptzPanel);
    auto* column = new QVBoxLayout(ptzPanel);
    column->setContentsMargins(0, 4, 0, 0);

    auto* padRow = new QHBoxLayout;
    padRow->addStretch();
    m_widgetPTZDir = new QWidget(ptzPanel);
    m_widgetPTZDir->setObjectName(QStringLiteral("m_widgetPTZDir"));
    // The pad stays at its own size (it must fit 199 px under the live page's trees); room left
    // over goes below it.
    m_widgetPTZDir->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* dir = new QGridLayout(m_widgetPTZDir);
    dir->setContentsMargins(4, 4, 4, 4);
    dir->setSpacing(4);
    m_btnPTZLeftUp = PadButton(m_widgetPTZDir, "m_btnPTZLeftUp", 32);
    m_btnPTZUp = PadButton(m_widgetPTZDir, "m_btnPTZUp", 32);
    m_btnPTZRightUp = PadButton(m_widgetPTZDir, "m_btnPTZRightUp", 32);
    m_btnPTZLeft = PadButton(m_widgetPTZDir, "m_btnPTZLeft", 32);
    m_btnPTZCenter = PadButton(m_widgetPTZDir, "m_btnPTZCenter", 32);
    m_btnPTZRight = PadButton(m_widgetPTZDir, "m_btnPTZRight", 32);
    m_btnPTZLeftDown = PadButton(m_widgetPTZDir, "m_btnPTZLeftDown", 32);
    m_btnPTZDown = PadButton(m_widgetPTZDir, "m_btnPTZDown", 32);
    m_btnPTZRightDown = PadButton(m_widgetPTZDir, "m_btnPTZRightDown", 32);
    // The three arrays share their indexes: row 2, column 1 is the down button, its arrow and its
    // picture. A moved button has to move in all of them.
    QPushButton* grid[3][3] = {{m_btnPTZLeftUp, m_btnPTZUp, m_btnPTZRightUp},
                               {m_btnPTZLeft, m_btnPTZCenter, m_btnPTZRight},
                               {m_btnPTZLeftDown, m_btnPTZDown, m_btnPTZRightDown}};
    const char* arrows[3][3] = {{"\u2196", "\u2191", "\u2197"}, {"\u2190", "\u25CF", "\u2192"}, {"\u2199", "\u2193", "\u2198"}};
    const char* pictures[3][3] = {{":res/default/image/ptz/pad_leftup.png", ":res/default/image/ptz/pad_up.png", ":res/default/image/ptz/pad_rightup.png"},
                                  {":res/default/image/ptz/pad_left.png", ":res/default/image/ptz/pad_center.png", ":res/default/image/ptz/pad_right.png"},
                                  {":res/default/image/ptz/pad_leftdown.png", ":res/default/image/ptz/pad_down.png", ":res/default/image/ptz/pad_rightdown.png"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // The arrow stays as the tool tip's text when no picture loads.
            if (!SetPadPicture(grid[r][c], pictures[r][c]))
                grid[r][c]->setText(QString::fromUtf8(arrows[r][c]));
            dir->addWidget(grid[r][c], r, c);
        }
    padRow->addWidget(m_widgetPTZDir);
    m_widgetPTZZoom = new QWidget(ptzPanel);
    m_widgetPTZZoom->setObjectName(QStringLiteral("m_widgetPTZZoom"));
    m_widgetPTZZoom->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* zoom = new QGridLayout(m_widgetPTZZoom);
    zoom->setContentsMargins(4, 4, 4, 4);
    zoom->setSpacing(4);
    m_btnZoomIn = PadButton(m_widgetPTZZoom, "m_btnZoomIn", 32);
    m_btnZoomOut = PadButton(m_widgetPTZZoom, "m_btnZoomOut", 32);
    m_btnFocusIn = PadButton(m_widgetPTZZoom, "m_btnFocusIn", 32);
    m_btnFocusOut = PadButton(m_widgetPTZZoom, "m_btnFocusOut", 32);
    m_btnApertureIn = PadButton(m_widgetPTZZoom, "m_btnApertureIn", 32);
    m_btnApertureOut = PadButton(m_widgetPTZZoom, "m_btnApertureOut", 32);
    // Keeps each button beside its picture and its substitute text, so the loop below can treat
    // them alike.
    const struct {
        QPushButton* button;
        const char* picture;
        const char* text;
    } lens[] = {{m_btnZoomIn, ":res/default/image/ptz/zoom_in.png", "+"},   {m_btnZoomOut, ":res/default/image/ptz/zoom_out.png", "-"},     {m_btnFocusIn, ":res/default/image/ptz/focus_in.png", "+"},
                {m_btnFocusOut, ":res/default/image/ptz/focus_out.png", "-"}, {m_btnApertureIn, ":res/default/image/ptz/iris_in.png", "+"}, {m_btnApertureOut, ":res/default/image/ptz/iris_out.png", "-"}};
    for (const auto& l : lens)
        if (!SetPadPicture(l.button, l.picture))
            l.button->setText(QLatin1String(l.text));
    zoom->addWidget(m_btnZoomIn, 0, 0);
    zoom->addWidget(m_btnZoomOut, 0, 1);
    zoom->addWidget(m_btnFocusIn, 1, 0);
    zoom->addWidget(m_btnFocusOut, 1, 1);
    // Row 2 holds no widget; its 4 pixels set the aperture pair apart from zoom and focus, which
    // is why aperture sits in row 3.
    zoom->setRowMinimumHeight(2, 4);
    zoom->addWidget(m_btnApertureIn, 3, 0);
    zoom->addWidget(m_btnApertureOut, 3, 1);
    padRow->addWidget(m_widgetPTZZoom);
    padRow->addStretch();
    column->addLayout(padRow);

    auto* speedRow = new QHBoxLayout;
    m_labelSpeed = new QLabel(tr("K0854_Speed"), ptzPanel);
    m_labelSpeed->setObjectName(QStringLiteral("m_labelSpeed"));
    m_labelSpeedMin = new QLabel(QStringLiteral("1"), ptzPanel);
    m_labelSpeedMin->setObjectName(QStringLiteral("m_labelSpeedMin"));
    m_sliderSpeed = new QSlider(Qt::Horizontal, ptzPanel);
    m_sliderSpeed->setObjectName(QStringLiteral("m_sliderSpeed"));
    // The two labels beside the slider state this range as fixed texts and have to change with it.
    // The value goes into the commands unscaled.
    m_sliderSpeed->setRange(1, 8);
    m_sliderSpeed->setPageStep(1);
    m_labelSpeedMax = new QLabel(QStringLiteral("8"), ptzPanel);
    m_labelSpeedMax->setObjectName(QStringLiteral("m_labelSpeedMax"));
    speedRow->addWidget(m_labelSpeed);
    speedRow->addWidget(m_labelSpeedMin);
    speedRow->addWidget(m_sliderSpeed, 1);
    speedRow->addWidget(m_labelSpeedMax);
    column->addLayout(speedRow);

    widget_AFMF = new QWidget(ptzPanel);
    widget_AFMF->setObjectName(QStringLiteral("widget_AFMF"));
    auto* afmf = new QHBoxLayout(widget_AFMF);
    afmf->setContentsMargins(0, 0, 0, 0);
    m_cbAFMF = new QComboBox(widget_AFMF);
    m_cbAFMF->setObjectName(QStringLiteral("m_cbAFMF"));
    m_cbAFMF->setMinimumHeight(30);
    afmf->addWidget(m_cbAFMF);
    column->addWidget(widget_AFMF);

    // One container for the auxiliary buttons and the tabs, so showing or hiding the advanced area
    // is a single call.
    m_PTZAdvanceFunc = new QWidget(ptzPanel);
    m_PTZAdvanceFunc->setObjectName(QStringLiteral("m_PTZAdvanceFunc"));
    auto* adv = new QVBoxLayout(m_PTZAdvanceFunc);
    adv->setContentsMargins(0, 0, 0, 0);
    auto* auxRow = new QHBoxLayout;
    m_btn3DPTZ = PadButton(m_PTZAdvanceFunc, "m_btn3DPTZ", 30);
    m_btnHscan = PadButton(m_PTZAdvanceFunc, "m_btnHscan", 30);
    m_btnSmartLight = PadButton(m_PTZAdvanceFunc, "m_btnSmartLight", 30);
    m_btnAutoFocus = PadButton(m_PTZAdvanceFunc, "m_btnAutoFocus", 30);
    m_btnAFReset = PadButton(m_PTZAdvanceFunc, "m_btnAFReset", 30);
    m_btn3D = PadButton(m_PTZAdvanceFunc, "m_btn3D", 30);
    m_btnWiper = PadButton(m_PTZAdvanceFunc, "m_btnWiper", 30);
    const struct {
        QPushButton* button;
        const char* picture;
        const char* text;
    } aux[] = {{m_btn3DPTZ, ":res/default/image/ptz/locate3d.png", "3D"},   {m_btnHscan, ":res/default/image/ptz/hscan.png", "H"},     {m_btnSmartLight, ":res/default/image/ptz/light.png", "L"},
               {m_btnAutoFocus, ":res/default/image/ptz/autofocus.png", "AF"}, {m_btnAFReset, ":res/default/image/ptz/afreset.png", "R"}, {m_btn3D, ":res/default/image/ptz/threed.png", "3D"},
               {m_btnWiper, ":res/default/image/ptz/wiper.png", "W"}};
    for (const auto& a : aux)
        if (!SetPadPicture(a.button, a.picture))
            a.button->setText(QLatin1String(a.text));
    for (QPushButton* b : {m_btn3DPTZ, m_btnHscan, m_btnSmartLight, m_btnAutoFocus, m_btnAFReset, m_btn3D, m_btnWiper})
        auxRow->addWidget(b);
    auxRow->addStretch();
    adv->addLayout(auxRow);

    tabWidget = new QTabWidget(m_PTZAdvanceFunc);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    // Created without a parent; addTab further down gives the page to the tab widget.
    m_tabPreset = new QWidget;
    m_tabPreset->setObjectName(QStringLiteral("m_tabPreset"));
    m_tablePreset = Table(m_tabPreset, "m_tablePreset");
    auto* presetPage = new QVBoxLayout(m_tabPreset);
    presetPage->setContentsMargins(0, 2, 0, 0);
    presetPage->addWidget(m_tablePreset);
    m_tabCruise = new QWidget;
    m_tabCruise->setObjectName(QStringLiteral("m_tabCruise"));
    auto* cruise = new QVBoxLayout(m_tabCruise);
    cruise->setContentsMargins(0, 2, 0, 0);
    m_tableCruise = Table(m_tabCruise, "m_tableCruise");
    cruise->addWidget(m_tableCruise);
    widget = new QWidget(m_tabCruise);
    widget->setObjectName(QStringLiteral("widget"));
    auto* points = new QHBoxLayout(widget);
    points->setContentsMargins(0, 0, 0, 0);
    label = new QLabel(widget);
    label->setObjectName(QStringLiteral("label"));
    m_btnPresetAdd = PadButton(widget, "m_btnPresetAdd", 24);
    m_btnPresetDel = PadButton(widget, "m_btnPresetDel", 24);
    m_btnPresetUp = PadButton(widget, "m_btnPresetUp", 24);
    m_btnPresetDown = PadButton(widget, "m_btnPresetDown", 24);
    // An invalid variant removes the property that PadButton set, so these two are not styled like
    // pad buttons.
    m_btnPresetUp->setProperty("uitype", QVariant());
    m_btnPresetDown->setProperty("uitype", QVariant());
    m_btnPresetAdd->setText(QStringLiteral("+"));
    m_btnPresetDel->setText(QStringLiteral("-"));
    if (!SetPadPicture(m_btnPresetUp, ":res/default/image/ptz/point_up.png"))
        m_btnPresetUp->setText(QString::fromUtf8("\u2191"));
    if (!SetPadPicture(m_btnPresetDown, ":res/default/image/ptz/point_down.png"))
        m_btnPresetDown->setText(QString::fromUtf8("\u2193"));
    points->addWidget(label, 1);
    points->addWidget(m_btnPresetAdd);
    points->addWidget(m_btnPresetDel);
    points->addWidget(m_btnPresetUp);
    points->addWidget(m_btnPresetDown);
    cruise->addWidget(widget);
    m_tableCruiseInfo = Table(m_tabCruise, "m_tableCruiseInfo");
    cruise->addWidget(m_tableCruiseInfo);
    widget_3 = new QWidget(m_tabCruise);
    widget_3->setObjectName(QStringLiteral("widget_3"));
    auto* back = new QHBoxLayout(widget_3);
    back->setContentsMargins(0, 0, 0, 0);
    m_btnCruiseReturn = new QPushButton(tr("K3525_Return"), widget_3);
    m_btnCruiseReturn->setObjectName(QStringLiteral("m_btnCruiseReturn"));
    m_btnCruiseReturn->setProperty("uitype", QStringLiteral("NagaitveButton"));
    back->addStretch();
    back->addWidget(m_btnCruiseReturn);
    cruise->addWidget(widget_3);
    m_tabAutoScan = new QWidget;
    m_tabAutoScan->setObjectName(QStringLiteral("m_tabAutoScan"));
    m_listAutoScan = Table(m_tabAutoScan, "m_listAutoScan");
    auto* scanPage = new QVBoxLayout(m_tabAutoScan);
    scanPage->setContentsMargins(0, 2, 0, 0);
    scanPage->addWidget(m_listAutoScan);
    m_tabPatrol = new QWidget;
    m_tabPatrol->setObjectName(QStringLiteral("m_tabPatrol"));
    m_tablePatrol = Table(m_tabPatrol, "m_tablePatrol");
    auto* patrolPage = new QVBoxLayout(m_tabPatrol);
    patrolPage->setContentsMargins(0, 2, 0, 0);
    patrolPage->addWidget(m_tablePatrol);
    // This order fixes the tab indexes 0 to 3 that the constructor uses for icons and tool tips.
    tabWidget->addTab(m_tabPreset, QString());
    tabWidget->addTab(m_tabCruise, QString());
    tabWidget->addTab(m_tabAutoScan, QString());
    tabWidget->addTab(m_tabPatrol, QString());
    adv->addWidget(tabWidget, 1);
    column->addWidget(m_PTZAdvanceFunc, 1);
    // Without the advanced area the rows stay together at the top.
    column->addStretch();
}

// Gives each table its model and its painter. The models and delegates are children of the panel,
// because a view does not own either of them.
void PTZWidget::SetupTables()
{
    m_presetModel = new PTZDataModel(this);
    m_tablePreset->setModel(m_presetModel);
    m_tablePreset->setSortingEnabled(true);
    m_presetDelegate = new PTZDelegate(m_tablePreset, this);
    m_tablePreset->setItemDelegate(m_presetDelegate);
    m_nameEditor = new PTZLineEdit(this);
    // A column delegate goes before the table's own, so preset names are painted and edited by
    // m_nameEditor, and the row buttons still come from PTZDelegate.
    m_tablePreset->setItemDelegateForColumn(1, m_nameEditor);
    // No click or key opens the name editor by itself; it takes an explicit edit call on the view.
    m_tablePreset->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(m_tablePreset, &QTableView::clicked, this, &PTZWidget::OnPresetRowSelected);
    connect(m_tablePreset, &QTableView::doubleClicked, this, &PTZWidget::OnPresetDoubleClicked);

    m_tourModel = new PTZDataModel(this);
    m_tableCruise->setModel(m_tourModel);
    m_tableCruise->setSortingEnabled(true);
    m_tourDelegate = new PTZCruiseDelegate(m_tableCruise, this);
    m_tableCruise->setItemDelegate(m_tourDelegate);
    connect(m_tableCruise, &QTableView::clicked, this, &PTZWidget::OnCruiseSelect);
    ShowTourPoints(false);

    m_tourPointModel = new PTZCruiseInfoDataModel(this);
    m_tableCruiseInfo->setModel(m_tourPointModel);
    // Shown here alone, since the stay time and speed columns could not be told apart without a
    // header.
    m_tableCruiseInfo->horizontalHeader()->show();
    connect(m_btnCruiseReturn, &QPushButton::clicked, this, &PTZWidget::OnBtnReturn);
    connect(m_btnPresetAdd, &QPushButton::clicked, this, &PTZWidget::OnCruiseAdd);
    connect(m_btnPresetDel, &QPushButton::clicked, this, &PTZWidget::OnCruiseDel);
    m_btnPresetUp->hide();
    m_btnPresetDown->hide();

    m_lineScanModel = new PTZDataModel(this);
    m_listAutoScan->setModel(m_lineScanModel);
    m_lineScanDelegate = new PTZLineScanDelegate(m_listAutoScan, this);
    m_listAutoScan->setItemDelegate(m_lineScanDelegate);

    m_patrolModel = new PTZDataModel(this);
    m_tablePatrol->setModel(m_patrolModel);
    m_patrolDelegate = new PTZPatrolDelegate(m_tablePatrol, this);
    m_tablePatrol->setItemDelegate(m_patrolDelegate);
    connect(m_tablePatrol, &QTableView::clicked, this, &PTZWidget::OnPatrolSelect);

    // Comes after the models are set: a table without a model has no sections and would be
    // skipped.
    ApplyColumnWidths();
    for (PTZDelegate* d : std::initializer_list<PTZDelegate*>{m_presetDelegate, m_tourDelegate, m_lineScanDelegate,
                                                               m_patrolDelegate})
        connect(d, &VMSDelegate::SignalActionTriggered, this, &PTZWidget::OnsigActionTriggered);
}

void PTZWidget::ApplyColumnWidths()
{
    // Number, name (the rest of the width), and room for the row's buttons. A model reset gives
    // the header its defaults again, so this follows every refill.
    for (QTableView* t : {m_tablePreset, m_tableCruise, m_listAutoScan, m_tablePatrol}) {
        QHeaderView* h = t->horizontalHeader();
        // Resize modes apply to existing sections, so a header that has fewer than three is left
        // as it is.
        if (h->count() < 3)
            continue;
        // Lowered before the sizes are set, because a section cannot go below the header's minimum
        // and 22 pixels may be less than the style's default.
        h->setMinimumSectionSize(16);
        h->setSectionResizeMode(0, QHeaderView::Fixed);
        h->setSectionResizeMode(1, QHeaderView::Stretch);
        h->setSectionResizeMode(2, QHeaderView::Fixed);
        // Preset numbers go to 255; tours, scans and patterns have two digits at most.
        h->resizeSection(0, t == m_tablePreset ? 32 : 22);
        // A preset row has at most two buttons and a row of the other tables up to four, hence 56
        // against 100 pixels.
        h->resizeSection(2, t == m_tablePreset ? 56 : 100);
    }
}

PTZDelegate* PTZWidget::TourDelegate() const
{
    // The conversion to the base pointer needs the complete subclass, which is known in this
    // source through PTZDelegate.h.
    return m_tourDelegate;
}

PTZDelegate* PTZWidget::LineScanDelegate() const
{
    return m_lineScanDelegate;
}

PTZDelegate* PTZWidget::PatrolDelegate() const
{
    return m_patrolDelegate;
}

void PTZWidget::OnPTZSpeedSliderMoved(int position)
{
    // Moving the slider sends nothing by itself; SendPadCommand puts the stored value into the
    // next command.
    m_speed = position;
    m_sliderSpeed->setToolTip(QString::number(m_sliderSpeed->value()));
    m_sliderSpeed->setToolTipDuration(10000);
}

int PTZWidget::GetGridIndex() const
{
    // The result is -1 after a refused binding. The lock lets threads other than the panel's ask
    // too.
    Lock l(m_lock);
    return m_windowIndex;
}

// --- Binding ---------------------------------------------------------------------------------

void PTZWidget::OnSelectGridViewChanged(IVMSDataPRE* view, int index, INFRA::VideoGrid* grid, IVMSDataDEV* dev)
{
    // The cell and the IoT flag are taken over even when the call returns early below, so pad
    // commands use the player of the latest cell.
    m_cell = grid;
    m_iot = dev && dev->IsIOTDev();
    {
        // The address is worked out before the lock is taken, so the look-up does not hold it. The
        // three fields then change together, and a reader under the lock does not get the user of
        // one device with the address of another.
        const QByteArray cgi = dev ? PtzCgiBaseUrl(dev->GetID()).toUtf8() : QByteArray();
        Lock l(m_lock);
        m_cgiUrl = cgi;
        m_user = dev ? dev->GetUser().toUtf8() : QByteArray();
        m_password = dev ? dev->GetPwd().toUtf8() : QByteArray();
    }
    // Without a device the earlier copy stays in place.
    if (dev)
        m_device->Copy(dev, 1);
    {
        Lock l(m_lock);
        // The window already bound keeps its connection and its tables. Reload sets m_windowIndex
        // to -1 beforehand to get past this test.
        if (view && view->GetGridByIndex(index, nullptr) && index == m_windowIndex)
            return;
    }
    m_btn3DPTZ->setChecked(false);
    m_btn3DPTZ->hide();
    if (grid) {
        // 3D positioning is a mode of the cell, so it is switched off together with the button
        // that shows it.
        grid->SetEnable3DPTZ(false);
        // Disconnecting first keeps a single connection when the same cell is selected again;
        // otherwise one drag would call the slot several times.
        disconnect(grid, SIGNAL(on3dptzLocated(QPoint, QPoint, int)), this, SLOT(On3dptzLocated(QPoint, QPoint, int)));
        connect(grid, SIGNAL(on3dptzLocated(QPoint, QPoint, int)), this, SLOT(On3dptzLocated(QPoint, QPoint, int)));
    }
    // Each rebinding gets a new number and drops the records read from the old connection before
    // that connection is released.
    ++m_binding;
    m_presetRecord.reset();
    m_tourRecord.reset();
    // The argument also gives the panel an empty read, which clears the tables of the window left
    // behind.
    m_manager->ReleaseConnection(true);
    if (!view || index < 0)
        return;
    // The stream test comes first and refuses a missing grid record, so the right is checked for
    // an existing one.
    if (HasStream(view, index, grid) && HasPtzRight(view, index)) {
        {
            // View and index change together. The block ends before UpdateAdvanceFunc, which takes
            // the same lock itself.
            Lock l(m_lock);
            if (m_view)
                m_view->Release();
            view->AddRef();
            m_view = view;
            m_windowIndex = index;
        }
        // In a newly bound window the centre button starts again with code 39.
        m_centreToggle = false;
        setEnabled(true);
        UpdateAdvanceFunc(m_advanced);
        // The device and channel look-up happens in OnChnSelect, which reads the view stored
        // above, so the signal must follow the assignment.
        emit OnSignalChnSelect();
        return;
    }
    setEnabled(false);
    // Called before the lock below for the same reason as above: it takes m_lock on its own.
    UpdateAdvanceFunc(false);
    Lock l(m_lock);
    if (m_view)
        m_view->Release();
    m_view = nullptr;
    // With -1 stored, the next selection of any valid index passes the early return and binds
    // anew.
    m_windowIndex = -1;
}

bool PTZWidget::HasStream(IVMSDataPRE* view, int index, INFRA::VideoGrid* cell)
{
    IVMSDataPanelGrid grid;
    if (!view || !view->GetGridByIndex(index, &grid))
        return false;
    // The stored address or the address the cell is playing is enough; the server is asked just
    // when both are empty.
    if (!grid.StreamURL().isEmpty() || (cell && !cell->GetUrl().isEmpty()))
        return true;
    // A screen's stored records carry no addresses (they are rebuilt from the device when the
    // cell opens): the channel's own streams tell then.
    auto chn = KelRefPtr<IVMSDataCHN>::Adopt(
        dynamic_cast<IVMSDataCHN*>(DornGetVMSObject(Server(), VMSType::Channel, unsigned(grid.GetChanID()))));
    if (!chn)
        return false;
    // One filled address is enough: a list with an empty main stream and a filled second stream
    // gives true.
    for (const QString& url : chn->GetStreamURLs())
        if (!url.isEmpty())
            return true;
    return false;
}

bool PTZWidget::HasPtzRight(IVMSDataPRE* view, int index)
{
    auto* app = INFRA::Applicatioin::GetApp();
    IVMSDataUSR* user = app ? app->GetCurrentUser() : nullptr;
    // Without a logged-in user there is no right.
    if (!user)
        return false;
    // The super user holds every right; the store keeps no group list for it.
    if (user->GetType() == IVMSDataUSR::SuperUser)
        return true;
    // The general right is needed before the list of single channels is looked at.
    if (!user->HaveAuthority(3))
        return false;
    QList<GroupItemId> list;
    user->GetGroupAuthority(3, list);
    IVMSDataPanelGrid grid;
    // OnSelectGridViewChanged does not get here without a grid record, since HasStream has refused
    // that case.
    if (!view || !view->GetGridByIndex(index, &grid))
        return true;
    // The entry names the group as well as the channel, so the right is looked up for the channel
    // in the group the cell was opened from.
    GroupItemId want;
    want.groupId = unsigned(grid.GetGroupID());
    want.itemId = unsigned(grid.GetChanID());
    want.kind = 0;
    return list.contains(want);
}

int PTZWidget::CurrentChannelId() const
{
    Lock l(m_lock);
    IVMSDataPanelGrid grid;
    // 0 stands for no bound view or no record for the window. The record is copied under the lock,
    // so the view cannot be replaced halfway.
    if (!m_view || !m_view->GetGridByIndex(m_windowIndex, &grid))
        return 0;
    return grid.GetChanID();
}

// Resolves the bound window to its device and channel and starts the channel's workers. Each early
// return leaves the panel without a connection, as the old one was released before the signal.
void PTZWidget::OnChnSelect()
{
    IVMSDataPanelGrid grid;
    {
        // The view is read again from the members, and the lock ends before the server look-ups,
        // so those do not hold up other users of m_lock.
        Lock l(m_lock);
        if (!m_view) {
            m_btnAFReset->hide();
            return;
        }
        if (!m_view->GetGridByIndex(m_windowIndex, &grid))
            return;
    }
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    DornGetDev(Server(), unsigned(grid.GetDevID()), dev.Get());
    m_btnAFReset->setVisible(dev->IsSupport(5));
    // Both stay hidden until the support signals for the new channel show them; the abilities of
    // the previous channel must not linger.
    m_btn3DPTZ->hide();
    m_btnWiper->hide();
    auto chn = KelRefPtr<IVMSDataCHN>::Adopt(
        dynamic_cast<IVMSDataCHN*>(DornGetVMSObject(Server(), VMSType::Channel, unsigned(grid.GetChanID()))));
    if (!chn)
        return;
    // A cloud device is known by its cloud ID unless its login type is 4; then, and for a device
    // without cloud, the address is the key. Cloud 1 with login type 4 therefore gives the
    // address.
    const QString key = dev->GetCloud() != 0 && dev->GetCloudLoginType() != 4 ? dev->GetCloudID() : dev->GetAddress();
    if (key.isEmpty())
        return;
    // The local reference ends with this method; PTZThread takes its own on the channel.
    m_manager->OpenChannel(key, chn.Get());
}

bool PTZWidget::IsCurrentChannel(IVMSData* channel)
{
    if (!channel)
        return false;
    // Compares IDs, not objects, because a worker's channel is a different object from the one the
    // view describes. No channel or no bound window gives false.
    Lock l(m_lock);
    IVMSDataPanelGrid grid;
    if (!m_view || !m_view->GetGridByIndex(m_windowIndex, &grid))
        return false;
    return unsigned(grid.GetChanID()) == channel->GetID();
}

void PTZWidget::EnsureChannelState(int channelId)
{
    // An existing state is kept, so calling this again does not lose a running tour.
    // SetChannelState ignores channels that were not entered here.
    if (!m_runStates.contains(channelId))
        m_runStates.insert(channelId, ChannelRunState());
}

// Turns a finished read into three lists and hands them on; it touches no table, so it can run on
// the thread that did the read.
void PTZWidget::OnPTZReady(std::shared_ptr<CKelPtzAdvCfg> record, int onvif)
{
    KelPrintf("OnPTZReady!!!!\n");
    if (!record) {
        // Four nulls are the empty read: the slot then clears the tables and drops the records.
        emit OnSignalPTZRead(nullptr, nullptr, nullptr, nullptr);
        return;
    }
    // A negative value means not given, and the stored m_onvif decides. So -1 with m_onvif 1 gives
    // true, while 0 gives false whatever is stored.
    IVMSList* presets = BuildPresetList(onvif < 0 ? m_onvif == 1 : onvif == 1);
    // The names of the common presets of this very list (the panel's map changes on the UI
    // thread only).
    QMap<int, QString> names;
    // Unconfigured and special rows are left out, as in OnSlotPTZRead; the two filters must stay
    // alike so that the tour points and the panel name the same presets. A null list gives no
    // names.
    for (int i = 0; presets && i < presets->GetCount(); ++i)
        if (auto* row = dynamic_cast<IVMSDataPTZ*>(presets->GetDataByIndex(i)))
            if (row->GetConfigured() && !row->GetSpecial())
                names.insert(row->GetNumber(), row->GetNameText());
    IVMSList* tours = BuildTourList();
    IVMSList* points = BuildTourPointList(m_openTour, false, record.get(), names);
    // The slot takes over the three lists and releases them. The record pointer serves there just
    // for comparison with the current connection.
    emit OnSignalPTZRead(record.get(), presets, tours, points);
}

// Clears the old marks first, since they are row indexes of the previous content. The model needs
// the marks for the background and the delegate for the choice of buttons, so both get the same
// set.
void PTZWidget::InstallList(PTZDataModel* model, PTZDelegate* delegate, IVMSList* list)
{
    model->ClearMarks();
    delegate->ClearMarks();
    model->SetupModelData(list);
    for (int i = 0; list && i < model->GetRowCount(); ++i) {
        // Rows are read back from the model and not from the list, so an index fits the row the
        // table shows.
        auto* row = dynamic_cast<IVMSDataPTZ*>(model->GetRowData(i));
        if (row && row->GetConfigured()) {
            model->MarkRow(i);
            delegate->MarkRow(i);
        }
    }
}

void PTZWidget::OnSlotPTZRead(void* ptzadvcfg, void* listPresent, void* listCruise, void* listCruiseInfo)
{
    auto* presets = static_cast<IVMSList*>(listPresent);
    auto* tours = static_cast<IVMSList*>(listCruise);
    auto* points = static_cast<IVMSList*>(listCruiseInfo);
    // Each path out of this slot has to call this once, or the lists handed over by the signal
    // would leak. Null lists are skipped.
    auto release = [&] {
        for (IVMSList* l : {presets, tours, points})
            if (l)
                l->Release();
    };
    if (!ptzadvcfg) {
        // The connection is gone: so are the records that belonged to it.
        release();
        m_presetRecord.reset();
        m_tourRecord.reset();
        ClearTables();
        // Runs after ClearTables has dropped the run states, so no row is left marked as running.
        RefreshRunningState();
        m_btnApertureIn->setEnabled(false);
        m_btnApertureOut->setEnabled(false);
        return;
    }
    // A read of a connection that is gone by now (another window, a newer read) shows nothing.
    std::shared_ptr<CKelPtzAdvCfg> record = m_manager->ConnectionRecord();
    // The pointer is compared, not used: the record belongs to the connection now installed or the
    // read is dropped.
    if (record.get() != ptzadvcfg) {
        release();
        return;
    }
    // Both members share the one record of the connection, so a change made through either is seen
    // through the other.
    m_presetRecord = record;
    m_tourRecord = record;
    // Any one of the three bits is enough: 0x2000 alone enables the aperture buttons, 0x4 alone
    // does not.
    const bool iris = (record->GetCamAbility2() & (0x1 | 0x2 | 0x2000)) != 0;
    m_btnApertureIn->setEnabled(iris);
    m_btnApertureOut->setEnabled(iris);
    InstallList(m_presetModel, m_presetDelegate, presets);
    // Rebuilt from the rows just installed, so names of presets that are gone do not stay behind.
    m_presetNames.clear();
    for (int i = 0; i < m_presetModel->GetRowCount(); ++i)
        if (auto* row = dynamic_cast<IVMSDataPTZ*>(m_presetModel->GetRowData(i)))
            if (row->GetConfigured() && !row->GetSpecial())
                m_presetNames.insert(row->GetNumber(), row->GetNameText());
    InstallList(m_tourModel, m_tourDelegate, tours);
    // Without points the table is emptied, so it does not keep showing the tour of an earlier
    // read.
    if (points)
        m_tourPointModel->SetupModelData(points);
    else
        m_tourPointModel->Clear(true);
    // The lists stay alive until the models have been set up from them.
    release();
    BuildLineScanList();
    BuildPatternList();
    // The refills above reset the header, so the widths follow them; the running row comes last,
    // when the rows it refers to are in place.
    ApplyColumnWidths();
    RefreshRunningState();
}

void PTZWidget::ClearTables()
{
    m_presetModel->Clear(true);
    m_lineScanModel->Clear(true);
    m_tourPointModel->Clear(true);
    m_tourModel->Clear(true);
    m_patrolModel->Clear(true);
    // The run states go with the rows, and for all channels, not just the current one.
    m_runStates.clear();
}

// Resets every running display and then shows the stored state of the current channel, so a switch
// of channel leaves nothing red from the one before. A channel without an entry keeps the reset
// look.
void PTZWidget::RefreshRunningState()
{
    for (PTZDataModel* m : {m_tourModel, m_lineScanModel, m_patrolModel})
        m->SetRunningRow(-1);
    for (PTZDelegate* d : std::initializer_list<PTZDelegate*>{m_tourDelegate, m_lineScanDelegate, m_patrolDelegate})
        d->SetRunning(-1, -1);
    // setChecked does not emit clicked, so this changes the button without starting or stopping a
    // scan.
    m_btnHscan->setChecked(false);
    for (PTZDelegate* d : std::initializer_list<PTZDelegate*>{m_presetDelegate, m_tourDelegate, m_lineScanDelegate,
                                                               m_patrolDelegate})
        d->SetCurrentRow(0);
    const auto it = m_runStates.constFind(m_currentChannelKey);
    if (it != m_runStates.constEnd()) {
        const ChannelRunState& s = *it;
        // The kind picks the table and the state the pressed button: 1 tour, 2 line scan, 3
        // pattern, 4 horizontal scan, which has no table.
        switch (s.kind) {
        case 1:
            m_tourModel->SetRunningRow(s.index);
            m_tourDelegate->SetRunning(s.index, s.state == 1 ? 0 : -1);
            break;
        case 2:
            m_lineScanModel->SetRunningRow(s.index);
            // State 2 presses play (action 0) and state 3 the left border (action 2); anything
            // else gives -1, a red row with no pressed button.
            m_lineScanDelegate->SetRunning(s.index, s.state == 2 ? 0 : s.state == 3 ? 2 : -1);
            break;
        case 3:
            m_patrolModel->SetRunningRow(s.index);
            // Same scheme for patterns: state 4 is a replay (action 0), state 5 a recording
            // (action 2).
            m_patrolDelegate->SetRunning(s.index, s.state == 4 ? 0 : s.state == 5 ? 2 : -1);
            break;
        case 4:
            m_btnHscan->setChecked(true);
            break;
        default:
            break;
        }
    }
    // The setters above emit no model signal, so the views would keep their old picture without
    // this repaint.
    for (QTableView* t : {m_tablePreset, m_tableCruise, m_listAutoScan, m_tablePatrol})
        t->viewport()->update();
}

void PTZWidget::SetChannelState(int kind, int state, int index)
{
    auto it = m_runStates.find(m_currentChannelKey);
    // A channel that has no entry is ignored; EnsureChannelState has to run before a state can be
    // kept.
    if (it == m_runStates.end())
        return;
    it->kind = kind;
    it->state = state;
    it->index = index;
}

int PTZWidget::GetChannelState() const
{
    // A channel without an entry gives the state of a default ChannelRunState, and reading adds
    // none.
    return m_runStates.value(m_currentChannelKey).state;
}

int PTZWidget::GetRunningIndex() const
{
    const auto it = m_runStates.constFind(m_currentChannelKey);
    // 0 also comes back when no entry exists, so the index says something just together with
    // GetChannelState.
    return it == m_runStates.constEnd() ? 0 : it->index;
}

// Asks whether the channel is idle and tells the user what is running if it is not, so a caller
// can simply stop on false.
bool PTZWidget::CheckNotRunning()
{
    // Indexed by the state, 1 to 6, with the meanings that RefreshRunningState uses. A new state
    // needs a text here and a wider range check below.
    static const char* texts[] = {nullptr,
                                  "K6887_TourRunning",
                                  "K6888_LineScanRunning",
                                  "K6889_LineScanLeft",
                                  "K6891_PatrolRunning",
                                  "K6892_PatrolRecording",
                                  "K6893_HScanRunning"};
    const int state = GetChannelState();
    // Keeps the index inside the table and away from its null first entry: 0 and 7 count as idle,
    // 3 shows the left limit text and returns false.
    if (state <= 0 || state > 6)
        return true;
    INFRA::NotifierManager::instance()->notify(tr("K2356_Fail"), tr(texts[state]), 1, QStringLiteral("#"));
    return false;
}

void PTZWidget::RemoveChannelState(int channelId)
{
    // Without an entry the tables stay as they are; clearing is tied to an actual removal.
    if (!m_runStates.contains(channelId))
        return;
    m_runStates.remove(channelId);
    ClearTables();
}

// --- Pad -------------------------------------------------------------------------------------

bool PTZWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Holding a button moves the camera: the press sends the start and the release the stop. Other
    // events go straight to the base.
    const bool press = event->type() == QEvent::MouseButtonPress;
    const bool release = event->type() == QEvent::MouseButtonRelease;
    auto* w = qobject_cast<QWidget*>(watched);
    if ((press || release) && w && w->isEnabled()) {
        struct Code
        {
            QWidget* button;
            int press, release;
        };
        // Codes for press and release of each button; -1 sends nothing. Up sends 0 on press and 0
        // with the stop flag on release, while m_btnAFReset sends 16 on press and nothing
        // afterwards.
        const Code codes[] = {{m_btnPTZUp, 0, 0},         {m_btnPTZDown, 1, 1},        {m_btnPTZLeft, 2, 2},
                              {m_btnPTZRight, 3, 3},      {m_btnPTZLeftUp, 32, 32},    {m_btnPTZRightUp, 33, 33},
                              {m_btnPTZLeftDown, 34, 34}, {m_btnPTZRightDown, 35, 35}, {m_btnZoomIn, 4, 4},
                              {m_btnZoomOut, 5, 5},       {m_btnFocusIn, 7, 6},        {m_btnFocusOut, 6, 7},
                              {m_btnApertureIn, 8, 8},    {m_btnApertureOut, 9, 9},    {m_btnSmartLight, 66, 66},
                              {m_btnAFReset, 16, -1},     {m_btnAutoFocus, 69, -1}};
        bool handled = false;
        for (const Code& c : codes) {
            if (c.button != w)
                continue;
            handled = true;
            const int code = press ? c.press : c.release;
            if (code >= 0)
                SendPadCommand(unsigned(code), release);
        }
        // The centre button acts once, on release, and alternates: the first click sends 39, the
        // second 40, the third 39 again. Neither is sent as a stop.
        if (!handled && w == m_btnPTZCenter && release) {
            SendPadCommand(m_centreToggle ? 40 : 39, false);
            m_centreToggle = !m_centreToggle;
        }
    }
    // The event is passed on, so the button still draws itself pressed and emits its own signals.
    return QWidget::eventFilter(watched, event);
}

bool PTZWidget::SendPadCommand(unsigned code, bool stop)
{
    int p1 = 0, p2 = 0;
    // The command group decides where the speed goes. With speed 5, code 0 sends (0, 5), the
    // diagonal 33 sends (5, 5), 39 sends (5, 0), and other codes such as 66 send (0, 0).
    if (code <= 9) {
        p2 = m_speed;
    } else if (code >= 32 && code <= 35) {
        p1 = m_speed;
        p2 = m_speed;
    } else if (code == 39 || code == 40) {
        p1 = m_speed;
    }
    // Null without a cell or while it has no player; the command is sent either way, with m_iot as
    // its last argument.
    void* player = m_cell ? m_cell->GetPlayer() : nullptr;
    return m_manager->SendPTZCommand(code, p1, p2, 0, stop, "PelcoD", player, m_iot);
}

// --- Enable and visibility -------------------------------------------------------------------

void PTZWidget::SetPtzEnabled(bool enable)
{
    setEnabled(enable);
    // Enabling shows the advanced area just when a view is bound, while the pad is enabled in any
    // case.
    UpdateAdvanceFunc(enable);
}

void PTZWidget::UpdateAdvanceFunc(bool show)
{
    bool bound = false;
    {
        Lock l(m_lock);
        // The lock covers the look at the pointer alone. setVisible can run event handlers at
        // once, so it is called after the lock is released.
        bound = m_view != nullptr;
    }
    m_PTZAdvanceFunc->setVisible(show && bound);
}

void PTZWidget::SetAdvanceFuncVisible(bool visible)
{
    // Just stores the wish; the area follows at the next binding or Reload.
    m_advanced = visible;
}

// Binds the same window again from scratch: takes copies of view and device, drops the connection
// and goes through OnSelectGridViewChanged as for a new selection.
void PTZWidget::Reload(bool enable)
{
    setEnabled(enable);
    m_PTZAdvanceFunc->setEnabled(enable);
    IVMSDataPRE* copy = nullptr;
    int index = -1;
    {
        Lock l(m_lock);
        if (m_view) {
            // A copy is passed on because OnSelectGridViewChanged releases m_view while it
            // installs the new view. With nothing bound it stays null, and the area is hidden
            // below.
            copy = IVMSDataPRE::CreateObject();
            copy->Copy(m_view, 1);
        }
        index = m_windowIndex;
        // Otherwise the index would equal the bound one and the call below would return before
        // reconnecting.
        m_windowIndex = -1;
    }
    m_PTZAdvanceFunc->setVisible(m_advanced && copy);
    ++m_binding;
    m_presetRecord.reset();
    m_tourRecord.reset();
    m_manager->ReleaseConnection(true);
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    // OnSelectGridViewChanged copies its device into m_device, so it is given a separate object
    // and not m_device itself.
    dev->Copy(m_device, 1);
    OnSelectGridViewChanged(copy, index, m_cell, dev.Get());
    // A successful binding took its own reference to the copy, so this ends just the one from
    // CreateObject.
    if (copy)
        copy->Release();
}

void PTZWidget::resizeEvent(QResizeEvent* event)
{
    // The advanced area is the stretching part of the layout: it reaches the panel's bottom.
    QWidget::resizeEvent(event);
}
