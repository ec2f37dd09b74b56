/*
 * Builds the picture page and routes its events. Init lays out the widgets and wires the signals,
 * so it must run before the methods that touch the panel, the fold buttons or the search column;
 * the constructor makes only the icons, the layout picker and the custom layout editor. Layout
 * choices from the picker, the editor or SetPanelBases change m_layout and then go through
 * ApplyLayout to the panel and to listeners. The result widget arrives later through
 * SetResultWidget and then moves between the container and the pop-out dialog, with
 * SetResultExpanded as the common step that shows or folds it.
 */
#include "UxPagePlayback.h"

#include "PictureViewerCtrl.h"
#include "PictureViewerPanel.h"
#include "UxRecordSearch.h"
#include "core/CVMSApplication.h"

#include <CustomizeGrid.h>
#include <ViewSelectWnd.h>

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataView.h>
#include <SightCore/VMSTypes.h>
#include <SightInfra/FrameLessDialog.h>
#include <SightInfra/FrameLessTitleBar.h>
#include <SightInfra/HelperContainer.h>

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Null while there is no application object. The layout handlers below test for that and skip
// their server calls.
DORN_HANDLE ServerHandle()
{
    CVMSApplication* app = CVMSApplication::GetInstance();
    return app ? app->GetServerHandle() : nullptr;
}

QToolButton* ToggleButton(QWidget* parent, const char* name)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    b->setMinimumSize(10, 0);
    b->setMaximumWidth(20);
    b->setIconSize(QSize(6, 40));
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setAutoRaise(true);
    return b;
}

// An arrow of the fold buttons: 0 points right (expand), 1 left (retract).
QIcon ArrowIcon(bool left)
{
    // The pixmap matches the 6 x 40 icon size set in ToggleButton, so the arrow is not scaled. The
    // left arrow has its tip at (0, 20) and its base from (6, 14) to (6, 26), centred on half the
    // height.
    QPixmap pm(6, 40);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xb0, 0xb0, 0xb0));
    const QPolygonF arrow = left ? QPolygonF({QPointF(6, 14), QPointF(0, 20), QPointF(6, 26)}) : QPolygonF({QPointF(0, 14), QPointF(6, 20), QPointF(0, 26)});
    p.drawPolygon(arrow);
    return QIcon(pm);
}

} // namespace

UxPagePlayback::UxPagePlayback(QWidget* parent) : QWidget(parent)
{
    // SigPanelLayoutChanged passes the layout by value. Qt needs the type registered by name
    // before it can copy such an argument into a queued call, and both the plain and the reference
    // spelling are registered.
    qRegisterMetaType<INFRA::VideoPanelLayout>("INFRA::VideoPanelLayout");
    qRegisterMetaType<INFRA::VideoPanelLayout>("INFRA::VideoPanelLayout&");
    m_icons[0] = ArrowIcon(false);
    m_icons[1] = ArrowIcon(true);
    m_picker = new ViewSelectWnd(this);
    m_picker->hide();
    connect(m_picker, &ViewSelectWnd::selectView, this, &UxPagePlayback::_on_grid_selected);
    connect(m_picker, &ViewSelectWnd::selectCustomizedGrid, this, &UxPagePlayback::_on_customized_grid);
    connect(m_picker, &ViewSelectWnd::editCustomizeGrid, this, &UxPagePlayback::_on_edit_grid);
    m_editor = new CustomizeGrid(this, QStringLiteral("uxpb_layout_editor"));
    m_editor->hide();
    connect(m_editor, &CustomizeGrid::LayoutChanged, this, [this](int id) { _on_user_gird_changed(uint(id)); });
}

UxPagePlayback::~UxPagePlayback() = default;

// Finds a widget at any depth by its object name and gives null when there is none. The names set
// in Init are therefore lookup keys: renaming one breaks callers that ask for it.
QWidget* UxPagePlayback::Part(const char* name) const
{
    return findChild<QWidget*>(QLatin1String(name));
}

void UxPagePlayback::Init()
{
    setObjectName(QStringLiteral("PagePlayback2"));
    auto* top = new QHBoxLayout(this);
    top->setObjectName(QStringLiteral("horizontalLayout"));
    top->setSpacing(4);
    top->setContentsMargins(6, 4, 4, 4);

    auto* searchColumn = new QVBoxLayout;
    searchColumn->setSpacing(0);
    searchColumn->addSpacerItem(new QSpacerItem(1, 1, QSizePolicy::Minimum, QSizePolicy::Fixed));
    m_wgtsearch = new QWidget(this);
    m_wgtsearch->setObjectName(QStringLiteral("wgtsearch"));
    m_wgtsearch->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    searchColumn->addWidget(m_wgtsearch);
    top->addLayout(searchColumn);

    auto* togglesch = new QWidget(this);
    togglesch->setObjectName(QStringLiteral("wgttogglesch"));
    auto* tl = new QVBoxLayout(togglesch);
    tl->setSpacing(0);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->addSpacerItem(new QSpacerItem(10, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_btntogglesch = ToggleButton(togglesch, "btntogglesch");
    tl->addWidget(m_btntogglesch);
    tl->addSpacerItem(new QSpacerItem(10, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    top->addWidget(togglesch);

    auto* centre = new QVBoxLayout;
    centre->setSpacing(0);
    centre->setSizeConstraint(QLayout::SetMaximumSize);
    m_wgtpanel = new QWidget(this);
    m_wgtpanel->setObjectName(QStringLiteral("wgtpanel"));
    m_wgtpanel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    centre->addWidget(m_wgtpanel, 1);
    m_wgtctrl = new QWidget(this);
    m_wgtctrl->setObjectName(QStringLiteral("wgtctrl"));
    m_wgtctrl->setMinimumHeight(60);
    centre->addWidget(m_wgtctrl);
    top->addLayout(centre, 1);

    m_wgttoggleres = new QWidget(this);
    m_wgttoggleres->setObjectName(QStringLiteral("wgttoggleres"));
    auto* rl = new QVBoxLayout(m_wgttoggleres);
    rl->setSpacing(0);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->addSpacerItem(new QSpacerItem(10, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_btntoggleres = ToggleButton(m_wgttoggleres, "btntoggleres");
    m_btntoggleres->setToolTip(tr("SearchResult"));
    rl->addWidget(m_btntoggleres);
    rl->addSpacerItem(new QSpacerItem(10, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    top->addWidget(m_wgttoggleres);
    // The strip stays hidden until SetResultWidget receives a widget, since there is nothing to
    // unfold before that.
    m_wgttoggleres->hide();

    m_search = new UxRecordSearch(m_wgtsearch);
    auto* sl = new QHBoxLayout(m_wgtsearch);
    sl->setContentsMargins(0, 0, 0, 0);
    sl->addWidget(m_search);
    m_wgtsearch->setContentsMargins(0, 0, 0, 0);

    m_panel = new PictureViewerPanel(m_wgtpanel);
    // The panel fills the picture area (the area has no layout of its own until a full-screen
    // exit gives it one).
    auto* pl = new QHBoxLayout(m_wgtpanel);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->addWidget(m_panel);

    m_ctrl = new PictureViewerCtrl(this, m_wgtctrl);
    auto* cl = new QHBoxLayout(m_wgtctrl);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->addWidget(m_ctrl);
    m_wgtctrl->setContentsMargins(0, 0, 0, 0);

    // Sets the starting state: search column open, result folded. There is no result widget yet,
    // so the second call only sets the arrow and returns.
    ShowSearchPanel(true);
    SetResultExpanded(false);
    connect(m_btntogglesch, &QToolButton::clicked, this, &UxPagePlayback::OnToggleSearch);
    connect(m_btntoggleres, &QToolButton::clicked, this, &UxPagePlayback::OnToggleResult);
    connect(m_panel, &INFRA::VideoPanel::SignalPanelExitFullScreen, this, &UxPagePlayback::OnPanelExitFullscreen);
    connect(m_ctrl, &PbControlPanel::SigPlay, this, &UxPagePlayback::OnPlay);
}

// Pushes m_layout to the panel first and signals afterwards, so listeners find the panel already
// changed. Callers update m_layout before they come here.
void UxPagePlayback::ApplyLayout()
{
    m_panel->SetGridLayout(m_layout, -1, -1);
    emit SigPanelLayoutChanged(m_layout);
}

void UxPagePlayback::SetPanelBases(int a, int b)
{
    m_layout.SetBases(a, b, true);
    ApplyLayout();
}

void UxPagePlayback::ShowSearchPanel(bool show)
{
    m_wgtsearch->setVisible(show);
    m_btntogglesch->setIcon(m_icons[show ? 1 : 0]);
}

void UxPagePlayback::OnToggleSearch()
{
    // isVisible is also false while a parent is hidden, so the toggle reads the real state only
    // when the page itself is on screen, as it is for a click.
    ShowSearchPanel(!m_wgtsearch->isVisible());
}

// Installs the widget that shows the results. Null only hides the strip and leaves the earlier
// widget in place. A different widget replaces the old one, which is deleted here, so callers must
// not keep using a pointer to it. A width of 0 or less leaves the widget's own width alone. The
// widget ends up dismissed, waiting for SetResultExpanded.
void UxPagePlayback::SetResultWidget(QWidget* widget, int width)
{
    if (!widget) {
        m_wgttoggleres->hide();
        return;
    }
    if (widget != m_result) {
        delete m_result.data();
        m_result = widget;
    }
    m_wgttoggleres->show();
    m_resultWidth = width;
    if (width > 0)
        widget->setFixedWidth(width);
    // The dialog and the container are created once, on the first widget, and reused for later
    // ones. Other methods therefore test m_container or m_popup before use.
    if (!m_popup) {
        m_popup = new INFRA::FrameLessDialog(this, Qt::WindowCloseButtonHint);
        m_container = new INFRA::HelperContainer(m_wgtpanel, widget, false);
        connect(m_popup, &INFRA::FrameLessDialog::SigClosed, this, &UxPagePlayback::SigResultCollaped);
    }
    m_container->SetMainWidget(widget, true);
    m_container->SetAutoDeleteClient(true);
    m_container->SetMask(false);
    m_container->Dismiss();
    // Repeating this on later calls is harmless: Qt moves a filter that is already installed to
    // the front instead of adding it twice.
    m_wgtpanel->installEventFilter(m_container);
    // The named button marks the container as already equipped, so a second result widget does not
    // add another pair of buttons or connect them again.
    if (!m_container->findChild<QPushButton*>(QStringLiteral("m_btnpop"))) {
        auto* pop = new QPushButton(m_container);
        pop->setObjectName(QStringLiteral("m_btnpop"));
        auto* hide = new QPushButton(m_container);
        hide->setObjectName(QStringLiteral("m_btnhide"));
        for (QPushButton* b : {pop, hide}) {
            b->setFixedSize(16, 16);
            // The shipped style gives push buttons a minimum width; these two stay 16 x 16.
            b->setStyleSheet(QStringLiteral("QPushButton{min-width:16px;max-width:16px;min-height:16px;max-height:16px;padding:0px;}"));
            b->setIcon(style()->standardIcon(b == pop ? QStyle::SP_TitleBarNormalButton : QStyle::SP_TitleBarCloseButton));
            b->setIconSize(QSize(12, 12));
            b->setToolTip(b == pop ? tr("Pop") : tr("Hide"));
            b->setToolTipDuration(10000);
            if (m_container->GetTitleBar())
                m_container->GetTitleBar()->AddButton(b, Qt::AlignRight);
        }
        // Slots run in the order they were connected: the widget has been moved into the dialog
        // before SigResultPop goes out. The hide button follows the same pattern, folding first
        // and signalling second.
        connect(pop, &QPushButton::clicked, this, &UxPagePlayback::_on_pop_reshelper);
        connect(pop, &QPushButton::clicked, this, &UxPagePlayback::SigResultPop);
        connect(hide, &QPushButton::clicked, this, &UxPagePlayback::_on_hide_reshelper);
        connect(hide, &QPushButton::clicked, this, &UxPagePlayback::SigResultCollaped);
    }
}

// Sets the arrow even when there is no result yet, then anchors or dismisses the container. The
// arrow points right while the result is open and left while it is folded, as the column sits on
// the right edge.
void UxPagePlayback::SetResultExpanded(bool expand)
{
    m_btntoggleres->setIcon(m_icons[expand ? 0 : 1]);
    if (!m_result || !m_container)
        return;
    // Takes the widget back if the container currently holds something else as its main widget.
    if (m_container->GetMainWidget() != m_result)
        m_container->SetMainWidget(m_result, false);
    if (expand) {
        // Popping out fixes the width at 1000, so the column width given to SetResultWidget has to
        // be set again before the container is fitted.
        if (m_resultWidth > 0)
            m_result->setFixedWidth(m_resultWidth);
        m_container->Ajust2Fit(true);
        emit SigResultCollaped();
        if (m_popup && m_popup->isVisible())
            m_popup->hide();
    } else {
        m_container->Dismiss();
    }
}

// Closes the dialog first, then flips on the container's anchored state rather than on a flag of
// its own, so a container dismissed elsewhere opens on the next click.
void UxPagePlayback::OnToggleResult()
{
    if (m_popup)
        m_popup->hide();
    if (m_container)
        SetResultExpanded(!m_container->IsAnchored());
}

void UxPagePlayback::_on_pop_reshelper()
{
    if (!m_container || !m_result)
        return;
    // Expanding first puts the result back into the container if needed, hides a dialog that is
    // already open and emits SigResultCollaped. On a pop click, listeners thus get that signal
    // before SigResultPop.
    SetResultExpanded(true);
    m_container->Dismiss();
    QWidget* w = m_container->GetMainWidget();
    if (!w)
        return;
    // The widget is 1000 wide inside a dialog of 1020 x 600, which leaves 20 pixels across for the
    // frame and margins.
    w->setFixedWidth(1000);
    m_popup->setFixedSize(1020, 600);
    QWidget* body = m_popup->GetMainWidget();
    if (!body->layout()) {
        auto* l = new QVBoxLayout(body);
        l->setContentsMargins(0, 0, 0, 0);
    }
    // Adding the widget to the layout also makes the dialog body its parent, which takes it out of
    // the container.
    body->layout()->addWidget(w);
    w->show();
    m_popup->show();
}

void UxPagePlayback::_on_hide_reshelper()
{
    if (!m_container)
        return;
    SetResultExpanded(false);
    // SetResultExpanded returns early when the result widget is gone; this call dismisses the
    // container in that case too.
    m_container->Dismiss();
}

void UxPagePlayback::OnPlay()
{
    if (m_container && m_container->IsAnchored())
        m_container->Dismiss();
}

// Folds the anchored result when the press lands outside it. Presses that a child widget accepts
// do not reach this handler. Both the rectangle and the position are in global coordinates,
// because the container need not share this widget's origin.
void UxPagePlayback::mousePressEvent(QMouseEvent* event)
{
    if (m_container) {
        const QRect r(m_container->mapToGlobal(QPoint(0, 0)), m_container->size());
        if (!r.contains(event->globalPos()) && m_container->IsAnchored())
            SetResultExpanded(false);
    }
    QWidget::mousePressEvent(event);
}

// Works as a toggle: a second call while the picker is open closes it. The editable flag is stored
// even then, and _on_edit_grid reads it later.
void UxPagePlayback::OnSelectPanelLayout(QPoint pt, int max, bool editable)
{
    m_editable = editable;
    if (m_picker->isVisible()) {
        m_picker->hide();
        return;
    }
    // Centres the picker over the point and ends it 3 pixels above. For a local point of (400,
    // 500) the edges are left 275, right 525, bottom 497 and top 197. QRect edges are inclusive,
    // so that makes 251 x 301 pixels.
    const QPoint p = mapFromGlobal(pt);
    QRect r;
    r.setLeft(p.x() - 125);
    r.setRight(r.left() + 250);
    r.setBottom(p.y() - 3);
    r.setTop(r.bottom() - 300);
    m_picker->setGeometry(r);
    m_picker->SetMaxWindowNum(max);
    int custom = 0;
    // Without a server connection the custom count stays 0 and the picker still opens with the
    // predefined layouts.
    if (DORN_HANDLE h = ServerHandle()) {
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        DornGetVMSObjectAll(h, VMSType::Layout, list.Get());
        custom = list->GetCount();
    }
    m_picker->SetCustomizedGridCount(custom);
    // The number passed means a grid count for a system layout and a layout id for a custom one;
    // the first argument tells the picker which.
    m_picker->SetCurrentLayout(!m_layout.IsSysLayout(), unsigned(m_layout.IsSysLayout() ? m_layout.GetGridCount() : m_layout.GetLayoutID()));
    m_picker->UpdateCustomizedGridTips();
    m_picker->show();
    m_picker->setFocus();
    m_picker->raise();
}

void UxPagePlayback::_on_grid_selected(uint g)
{
    const INFRA::VideoPanelLayout layout = INFRA::VideoPanelLayout::GetPredefinedLayout(int(g));
    // An invalid choice leaves m_layout and the panel as they were.
    if (!layout.IsValidLayout())
        return;
    m_layout = layout;
    m_layout.SetSysLayout(true);
    ApplyLayout();
}

// The number is a position starting at 1, not a layout id: 1 reads index 0 and 0 is refused. The
// list is fetched again here, so the position counts in the server's present order.
void UxPagePlayback::_on_customized_grid(uint g)
{
    DORN_HANDLE h = ServerHandle();
    if (!h || g == 0)
        return;
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetVMSObjectAll(h, VMSType::Layout, list.Get());
    auto* rec = dynamic_cast<IVMSDataPanelLayout*>(list->GetDataByIndex(int(g) - 1));
    if (!rec)
        return;
    m_layout.CopyFrom(rec);
    ApplyLayout();
}

void UxPagePlayback::_on_edit_grid()
{
    if (!m_editable)
        return;
    m_editor->LoadCustomizedGrids();
    m_editor->exec(1);
}

void UxPagePlayback::_on_user_gird_changed(uint g)
{
    // An edit matters only if the panel is showing that same custom layout; system layouts and
    // other ids are ignored.
    if (m_layout.IsSysLayout() || m_layout.GetLayoutID() != int(g))
        return;
    DORN_HANDLE h = ServerHandle();
    auto obj = KelRefPtr<IVMSData>::Adopt(h ? DornGetVMSObject(h, VMSType::Layout, g) : nullptr);
    auto* rec = dynamic_cast<IVMSDataPanelLayout*>(obj.Get());
    // A null object also ends here, since dynamic_cast of null gives null. With no server, or a
    // record that cannot be fetched, the panel keeps the layout it has.
    if (!rec)
        return;
    m_layout.CopyFrom(rec);
    ApplyLayout();
}

// Brings the panel back into the picture area after full screen. addWidget makes the area its
// parent again, and the layout then keeps it sized to the area.
void UxPagePlayback::OnPanelExitFullscreen()
{
    m_panel->resize(m_wgtpanel->size());
    if (!m_wgtpanel->layout())
        new QHBoxLayout(m_wgtpanel);
    m_wgtpanel->layout()->setContentsMargins(0, 0, 0, 0);
    m_wgtpanel->layout()->addWidget(m_panel);
}
