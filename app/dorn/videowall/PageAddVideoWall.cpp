/*
 * Builds the wall composition dialog and turns what lies on its preview into a wall record. The
 * constructor wires the widgets and fills the decoder tree; from then on the preview's screens
 * hold the working cells, and the record shared with the caller receives them on confirm. Name
 * edits take another way: they go straight into the record once one is set, which is why callers
 * set the shown name before the record. Confirm and cancel both store a result before closing, and
 * the caller reads it after the dialog has run. Device change events keep the tree current
 * meanwhile.
 */
#include "videowall/PageAddVideoWall.h"

#include "core/CVMSApplication.h"
#include "core/VMSAppEvent.h"
#include "videowall/DecoderView.h"
#include "videowall/WallDecoderTree.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/DeviceTreeView.h>
#include <SightInfra/NotifierManager.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <cstring>

namespace {

// Shared by all instances for the life of the process: the last state of the box outlives the
// dialog that set it and is the starting state of the next one.
bool g_autoBind = true;

// The unused pointer parameter gives this function the callback shape that the tree's setServer
// takes. The handle is looked up on each call and is null while there is no application object.
DORN_HANDLE Server(void* = nullptr)
{
    CVMSApplication* app = CVMSApplication::GetInstance();
    return app ? app->GetServerHandle() : nullptr;
}

// A null device is refused first, so the result of a failed cast can be passed in directly. A
// decoder with a non-zero cloud value is listed just when its login type is 4.
bool IsListedDecoder(const IVMSDataDEV* dev)
{
    return dev && dev->GetType() == IVMSDataDEV::Decoder && (dev->GetCloud() == 0 || dev->GetCloudLoginType() == 4);
}

QPushButton* Button(const char* name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

bool PageAddVideoWall::AutoBind()
{
    return g_autoBind;
}

PageAddVideoWall::PageAddVideoWall(int id, QWidget* parent)
    : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
    , DornDispatcher(QStringLiteral("PageAddVideoWall"), QSet<int>{1}, false)
    , m_id(id)
{
    setObjectName(QStringLiteral("PageAddVideoWall"));
    QWidget* main = GetMainWidget();
    auto* vertical = new QVBoxLayout(main);
    vertical->setContentsMargins(10, 10, 10, 10);

    auto* top = new QHBoxLayout;
    auto* nameLbl = new QLabel(tr("K9310_Wall_VideoWallName"), main);
    nameLbl->setObjectName(QStringLiteral("videoWallNameLbl"));
    m_nameEdt = new QLineEdit(tr("K9304_Wall_VideoWall") + QStringLiteral(" 1"), main);
    m_nameEdt->setObjectName(QStringLiteral("videoWallNameEdt"));
    auto* layoutLbl = new QLabel(tr("K9311_Wall_VideoWallLayout"), main);
    layoutLbl->setObjectName(QStringLiteral("videoWallLayoutLbl"));
    m_widthEdt = new QLineEdit(QStringLiteral("1"), main);
    m_widthEdt->setObjectName(QStringLiteral("videoWallWidthEdt"));
    m_heightEdt = new QLineEdit(QStringLiteral("1"), main);
    m_heightEdt->setObjectName(QStringLiteral("videoWallHeightEdt"));
    for (QLineEdit* e : {m_widthEdt, m_heightEdt}) {
        e->setFixedSize(30, 30);
        // The upper bound caps a grid typed here at 9 x 9 = 81 screens, which stays below the 100
        // window records that the page walks when it applies a wall to a decoder. The field is the
        // validator's parent and frees it.
        e->setValidator(new QIntValidator(1, 9, e));
        e->setAlignment(Qt::AlignCenter);
    }
    auto* multiply = new QLabel(QStringLiteral("\u00d7"), main);
    multiply->setObjectName(QStringLiteral("multiplyLbl"));
    auto* editBtn = Button("editBtn", QStringLiteral("\u2713"), main);
    editBtn->setFixedSize(30, 30);
    editBtn->setStyleSheet(QStringLiteral("QPushButton{min-width:30px;max-width:30px;padding:0px;}"));
    m_autoChk = new QCheckBox(tr("K9312_Wall_AutoBindChannel"), main);
    m_autoChk->setObjectName(QStringLiteral("autoChk"));
    top->addWidget(nameLbl);
    top->addWidget(m_nameEdt);
    top->addSpacing(20);
    top->addWidget(layoutLbl);
    top->addWidget(m_widthEdt);
    top->addWidget(multiply);
    top->addWidget(m_heightEdt);
    top->addWidget(editBtn);
    top->addWidget(m_autoChk);
    top->addStretch();
    vertical->addLayout(top);

    auto* middle = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    m_filterEdt = new QLineEdit(main);
    m_filterEdt->setObjectName(QStringLiteral("filterEdt"));
    m_filterEdt->setMinimumHeight(32);
    m_filterEdt->setPlaceholderText(tr("K9228_ANPR_Filter"));
    m_tree = new WallDecoderTree(main);
    m_tree->setObjectName(QStringLiteral("devTreeView"));
    m_tree->setFixedWidth(270);
    left->addWidget(m_filterEdt);
    left->addWidget(m_tree, 1);
    middle->addLayout(left);
    auto* right = new QVBoxLayout;
    auto* panel = new QWidget(main);
    panel->setObjectName(QStringLiteral("panelWidget"));
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    m_preview = new DecoderView(panel);
    m_preview->setObjectName(QStringLiteral("preview"));
    panelLayout->addWidget(m_preview);
    right->addWidget(panel, 1);
    auto* under = new QHBoxLayout;
    under->addStretch();
    auto* onekeyBtn = Button("onekeyBindBtn", tr("K9313_Wall_OnekeyBingding"), main);
    auto* unbindAllBtn = Button("unbindAllBtn", tr("K9314_Wall_UnbindAll"), main);
    auto* more1 = Button("pushButton_3", QString(), main);
    auto* more2 = Button("pushButton_4", QString(), main);
    for (QPushButton* b : {onekeyBtn, unbindAllBtn, more1, more2}) {
        b->setMinimumSize(120, 32);
        under->addWidget(b);
    }
    right->addLayout(under);
    middle->addLayout(right, 1);
    vertical->addLayout(middle, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    auto* confirBtn = Button("confirBtn", tr("K0420_Confirm"), main);
    auto* cancelBtn = Button("cancelBtn", tr("K0421_Cancel"), main);
    for (QPushButton* b : {confirBtn, cancelBtn}) {
        b->setMinimumSize(100, 32);
        bottom->addWidget(b);
    }
    vertical->addLayout(bottom);

    resize(1200, parent ? parent->height() : 720);
    // The preview starts as a single screen to agree with the "1" in both size fields. Typing in
    // the fields does not change it; the grid follows when editBtn is clicked.
    m_preview->SetMode(2);
    m_preview->LayoutGrid(1, 1);
    // Restored before the toggled signal is connected, so this does not run through
    // OnAutoBindChecked.
    m_autoChk->setChecked(g_autoBind);
    connect(editBtn, &QPushButton::clicked, this, &PageAddVideoWall::OnEditClick);
    connect(onekeyBtn, &QPushButton::clicked, this, &PageAddVideoWall::OnOneKeyBindClick);
    connect(unbindAllBtn, &QPushButton::clicked, this, &PageAddVideoWall::OnUnBindAllClick);
    connect(confirBtn, &QPushButton::clicked, this, &PageAddVideoWall::OnConfirClick);
    connect(cancelBtn, &QPushButton::clicked, this, &PageAddVideoWall::OnCancelClick);
    connect(m_filterEdt, &QLineEdit::textChanged, this, &PageAddVideoWall::OnSearchTextChanged);
    connect(m_nameEdt, &QLineEdit::textChanged, this, &PageAddVideoWall::OnWallNameTextChanged);
    connect(m_autoChk, &QCheckBox::toggled, this, &PageAddVideoWall::OnAutoBindChecked);
    // The hidden widgets stay created and connected: their slots work as soon as they are shown,
    // and the box still carries the process-wide choice.
    m_autoChk->hide();
    onekeyBtn->hide();
    more1->hide();
    more2->hide();
    FillDecoderTree();
}

PageAddVideoWall::~PageAddVideoWall() = default;

void PageAddVideoWall::FillDecoderTree()
{
    // Adopt takes over the reference that CreateObject returns, so both lists are released when
    // this method ends. The tree has to be able to live on without them.
    auto all = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornBatchGetDev(Server(), all.Get());
    auto decoders = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    for (IVMSData* d : all->GetTable())
        if (IsListedDecoder(VMSDataCast<IVMSDataDEV>(d)))
            decoders->Add(d);
    // Item type, role, dragging and server callback are set before create, which builds the rows
    // from the filtered list.
    m_tree->setItemType(INFRA::VMSTreeView::VideoChannels);
    m_tree->setUserRole(Qt::UserRole);
    m_tree->setDragEnabled(true);
    m_tree->setServer(&Server, this);
    m_tree->setCheckable(false);
    m_tree->create(decoders.Get());
}

// Setting the text fires textChanged, and OnWallNameTextChanged then writes it into the record if
// there is one. Call this before SetWall to show a name without renaming the wall.
void PageAddVideoWall::SetWallName(const QString& name)
{
    m_nameEdt->setText(name);
}

void PageAddVideoWall::SetWall(const VideoWallPtr& wall, bool existing)
{
    // The record keeps its name: only a name typed into the dialog renames it, so that opening
    // an existing wall for an edit (and cancelling) leaves the name the operator gave it.
    m_wall = wall;
    m_existing = existing;
}

void PageAddVideoWall::OnEditClick()
{
    // An empty field would convert to 0 and ask for a grid without screens, so the present grid is
    // kept instead.
    if (m_widthEdt->text().isEmpty() || m_heightEdt->text().isEmpty())
        return;
    // Width is the column count and comes first: 3 and 2 give three columns and two rows.
    m_preview->LayoutGrid(m_widthEdt->text().toInt(), m_heightEdt->text().toInt());
}

void PageAddVideoWall::OnConfirClick()
{
    if (m_wall) {
        // The size is read from the preview and not from the edit fields, so a number typed
        // without clicking editBtn does not reach the record. The cells below belong to the grid
        // that is really shown.
        m_wall->rows = m_preview->Rows();
        m_wall->columns = m_preview->Columns();
    }
    QVector<WallCellPtr> cells;
    for (DecoderView* screen : m_preview->Children())
        if (screen->Cell())
            cells.append(screen->Cell());
    // Without one placed output the operator gets a notice and the dialog stays open; neither the
    // result nor the record's cell list is changed on this way out.
    if (cells.isEmpty()) {
        INFRA::NotifierManager::instance()->notify(tr("K2356_Fail"), tr("K9426_Wall_Decorder"), 1, QStringLiteral("#"));
        return;
    }
    if (m_wall)
        m_wall->cells = cells;
    // Stored before accept, since the caller looks at Result as soon as the dialog has ended.
    m_result = 1;
    accept();
}

// Empties the preview first, then lets go of a new wall. Only the dialog's own reference is
// dropped: a caller that holds the shared pointer still has the record and must go by Result.
void PageAddVideoWall::OnCancelClick()
{
    OnUnBindAllClick();
    // A wall being added is forgotten; one of the page's list stays there.
    if (!m_existing)
        m_wall.reset();
    m_result = 0;
    reject();
}

// Closing the window takes the same way as the cancel button, so the result is 0 and the screens
// are emptied here too.
void PageAddVideoWall::OnClose()
{
    OnCancelClick();
}

// Deals the outputs out in tree order, decoder by decoder, until the screens run out. With four
// screens and two decoders of three outputs each, the first fills screens 0 to 2, the second puts
// one output on screen 3, and both loops stop.
void PageAddVideoWall::OnOneKeyBindClick()
{
    auto* model = qobject_cast<QStandardItemModel*>(m_tree->model());
    if (!model)
        return;
    int i = 0;
    const int screens = m_preview->Children().size();
    for (int r = 0; r < model->rowCount() && i < screens; ++r) {
        QStandardItem* decoder = model->item(r);
        for (int c = 0; decoder && c < decoder->rowCount() && i < screens; ++c) {
            // Rows hidden by the filter text are passed over, so the operator can narrow down
            // which outputs take part.
            if (m_tree->isRowHidden(c, decoder->index()))
                continue;
            IVMSData* object = m_tree->getItemData(decoder->child(c));
            if (!object || object->GetObjectID() != VMSType::Channel)
                continue;
            BindOutputToScreen(object, i);
            ++i;
        }
    }
}

// Here i is the zero-based child index of the preview. Returns false when the object is not a
// channel or the preview has no such screen; otherwise the screen decides.
bool PageAddVideoWall::BindOutputToScreen(IVMSData* object, int i)
{
    auto* channel = VMSDataCast<IVMSDataCHN>(object);
    DecoderView* screen = m_preview->ChildAt(i);
    if (!channel || !screen)
        return false;
    // The decoder is asked for its display on its worker lane; the screen shows the output then.
    return screen->PlaceOutput(channel->GetDeviceId(), channel->GetID(), false);
}

// Clears the cell, the bar and the lines of each screen, so that nothing of the old output stays
// drawn. The record's own cell list is not touched here.
void PageAddVideoWall::OnUnBindAllClick()
{
    for (DecoderView* screen : m_preview->Children()) {
        screen->SetCell(nullptr);
        screen->ShowBar(false);
        screen->SetLines({});
    }
}

void PageAddVideoWall::OnSearchTextChanged(const QString& text)
{
    m_tree->filterItem(text);
}

void PageAddVideoWall::OnWallNameTextChanged(const QString& text)
{
    // There is no record until SetWall has run, and again none after a new wall was cancelled;
    // text changes then only affect the field.
    if (m_wall)
        m_wall->name = text;
}

void PageAddVideoWall::OnAutoBindChecked(bool check)
{
    g_autoBind = check;
}

// Returns -1 for an event that lacks the data it needs and 0 for one handled or of no concern
// here. Code 0 adds a device, 1 removes it and 2 updates it.
int PageAddVideoWall::OnDataChangeEvent(VMSAppEvent* event)
{
    if (!event)
        return -1;
    if (event->GetSingleId() != VMSCategory::Device)
        return 0;
    auto* dev = VMSDataCast<IVMSDataDEV>(event->GetData());
    if (!dev)
        return -1;
    switch (event->GetCode()) {
    case 0:
        if (dev->GetType() == IVMSDataDEV::Decoder) {
            QStandardItem* item = m_tree->addDevice(dev);
            if (!item)
                return -1;
            // A new decoder comes in folded, so its outputs do not push the rows the operator is
            // working with out of sight.
            m_tree->collapse(item->index());
        }
        break;
    case 1:
        m_tree->removeDevice(dev);
        break;
    case 2: {
        // The second object is only required to be present; the update itself works from the new
        // device data.
        auto* old = dynamic_cast<IVMSData*>(event->GetSecond());
        if (!old)
            return -1;
        if (dev->GetType() == IVMSDataDEV::Decoder) {
            // An update that finds no row means the tree does not hold this decoder yet, so it is
            // added.
            if (!m_tree->updateDevice(dev))
                m_tree->addDevice(dev);
        } else {
            // A device that is no longer a decoder after the change has no place in this tree.
            m_tree->removeDevice(dev);
        }
        break;
    }
    default:
        break;
    }
    return 0;
}
