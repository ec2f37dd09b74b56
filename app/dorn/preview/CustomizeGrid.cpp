/*
 * The dialog edits a list of layouts that the server stores. A list row carries a raw record
 * pointer in Qt::UserRole together with one reference, taken in AddRow and dropped in ReleaseRow.
 * Selecting a row loads its record into the fields and the edit panel. Add, Delete and Save call
 * the server, and OnSyncData brings the server's notices back into the rows, so Add and Save leave
 * the list alone while Delete takes its row out at once. layoutCount is set by a load, then moved
 * by Add and Delete.
 */
#include "preview/CustomizeGrid.h"
#include "core/DornLogging.h"

#include "core/VMSAppEvent.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataView.h>
#include <SightCore/VMSDebug.h>
#include <SightInfra/AddLayout.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/AutoPushButton.h>
#include <SightInfra/LineEditByLimit.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/VideoEditPanel.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>
#include <QtDebug>

namespace {

// Asked for on each call and not kept; null while there is no application object.
DORN_HANDLE Server()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}

// title and text are translation keys, looked up in the same context that tr uses inside the
// class. The callers pass kind 0 for success and 1 for a failure or refusal.
void Toast(const char* title, const char* text, int kind)
{
    INFRA::NotifierManager::instance()->notify(QCoreApplication::translate("CustomizeGrid", title),
                                               QCoreApplication::translate("CustomizeGrid", text), kind);
}

// One asker is shared by all the dialogs and built on first use. It starts empty, which makes Add
// show its own dialog.
CustomizeGrid::NameAsker& Asker()
{
    static CustomizeGrid::NameAsker asker;
    return asker;
}

AutoPushButton* LiteButton(QWidget* parent, const char* name)
{
    auto* b = new AutoPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setProperty("uitype", QStringLiteral("LiteButton"));
    return b;
}

} // namespace

void Ui_CustomizeGrid::setupUi(QWidget* form)
{
    auto* root = new QHBoxLayout(form);
    widget_left = new QWidget(form);
    widget_left->setObjectName(QStringLiteral("widget_left"));
    widget_left->setMinimumWidth(200);
    auto* left = new QVBoxLayout(widget_left);
    left->setContentsMargins(0, 0, 0, 0);
    auto* buttons = new QHBoxLayout;
    btn_add = LiteButton(widget_left, "btn_add");
    btn_add->setMinimumWidth(80);
    btn_delete = LiteButton(widget_left, "btn_delete");
    btn_delete->setMinimumWidth(80);
    // Never narrower than their texts: the left part grows instead.
    btn_add->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    btn_delete->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    buttons->addWidget(btn_add);
    buttons->addWidget(btn_delete);
    buttons->addStretch(1);
    left->addLayout(buttons);
    listWidget_left = new QListWidget(widget_left);
    listWidget_left->setObjectName(QStringLiteral("listWidget_left"));
    left->addWidget(listWidget_left);
    root->addWidget(widget_left, 1);

    auto* right = new QVBoxLayout;
    auto* fields = new QHBoxLayout;
    label_name = new QLabel(form);
    label_name->setObjectName(QStringLiteral("label_name"));
    lineEdit_name = new QLineEdit(form);
    lineEdit_name->setObjectName(QStringLiteral("lineEdit_name"));
    lineEdit_name->setFixedWidth(160);
    label_size = new QLabel(form);
    label_size->setObjectName(QStringLiteral("label_size"));
    lineEdit_width = new LineEditByLimit(form);
    lineEdit_width->setObjectName(QStringLiteral("lineEdit_width"));
    lineEdit_width->setFixedWidth(40);
    label_X = new QLabel(form);
    label_X->setObjectName(QStringLiteral("label_X"));
    lineEdit_height = new LineEditByLimit(form);
    lineEdit_height->setObjectName(QStringLiteral("lineEdit_height"));
    lineEdit_height->setFixedWidth(40);
    btn_combine = LiteButton(form, "btn_combine");
    btn_cancelcombine = LiteButton(form, "btn_cancelcombine");
    fields->addWidget(label_name);
    fields->addWidget(lineEdit_name);
    fields->addStretch(1);
    right->addLayout(fields);
    auto* size = new QHBoxLayout;
    size->addWidget(label_size);
    size->addWidget(lineEdit_width);
    size->addWidget(label_X);
    size->addWidget(lineEdit_height);
    size->addStretch(1);
    right->addLayout(size);
    widget_grid = new QWidget(form);
    widget_grid->setObjectName(QStringLiteral("widget_grid"));
    // InitEditor adds the edit panel through widget_grid->layout(), so this layout must exist by
    // then.
    auto* gridBox = new QVBoxLayout(widget_grid);
    gridBox->setContentsMargins(0, 0, 0, 0);
    right->addWidget(widget_grid, 1);
    auto* merges = new QHBoxLayout;
    merges->addWidget(btn_combine);
    merges->addWidget(btn_cancelcombine);
    merges->addStretch(1);
    // right holds the fields at 0, the sizes at 1 and the grid at 2; inserting at 2 puts the merge
    // buttons above the grid, which moves to 3.
    right->insertLayout(2, merges);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    btn_save = new AutoPushButton(form);
    btn_save->setObjectName(QStringLiteral("btn_save"));
    bottom->addWidget(btn_save);
    right->addLayout(bottom);
    root->addLayout(right, 3);
}

void CustomizeGrid::SetNameAsker(NameAsker asker)
{
    // An empty function brings the normal dialog back.
    Asker() = std::move(asker);
}

CustomizeGrid::CustomizeGrid(QWidget* parent, const QString& dispatcherName)
    : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
    , DornDispatcher(dispatcherName, QSet<int>{10}, true)
    , ui(new Ui_CustomizeGrid)
{
    setObjectName(QStringLiteral("customizegrid"));
    resize(800, 600);
    SetDefaultButton(0);
    ui->setupUi(GetMainWidget());
    InitEditor();
    qCDebug(lcDornPreview) << "//////////------------build grid editor by name:" << dispatcherName;
}

void CustomizeGrid::showEvent(QShowEvent* event)
{
    // The style sheet is applied by now: no button is given less room than its whole text.
    for (AutoPushButton* b : findChildren<AutoPushButton*>()) {
        // Polishing comes first so that sizeHint counts the style's font and padding. qMax only
        // lets the minimum grow, so showing the dialog again never shrinks a button.
        b->ensurePolished();
        b->setMinimumWidth(qMax(b->minimumWidth(), b->sizeHint().width()));
    }
    // Two buttons of 120 need 120 + 120 + 12 = 252; two of 80 need 172, and the minimum stays at
    // 200.
    ui->widget_left->setMinimumWidth(qMax(200, ui->btn_add->minimumWidth() + ui->btn_delete->minimumWidth() + 12));
    INFRA::FrameLessDialog::showEvent(event);
}

CustomizeGrid::~CustomizeGrid()
{
    // The rows' references must be dropped while ui still leads to the list. Deleting ui frees
    // only the struct of pointers; the widgets belong to their Qt parents.
    ClearList();
    delete ui;
}

void CustomizeGrid::InitTexts()
{
    SetTitle(tr("K0828_SaveLayoutTitle"));
    ui->btn_add->setFullText(tr("K0007_Add"));
    ui->btn_delete->setFullText(tr("K0008_Delete"));
    ui->label_name->setText(tr("K0623_Name"));
    ui->label_size->setText(tr("K0846_Size"));
    ui->label_X->setText(QStringLiteral("X"));
    ui->btn_combine->setFullText(tr("K0801_Grid_Merge"));
    ui->btn_combine->setIcon(QIcon(QStringLiteral(":res/default/image/preview/ico-combine.png")));
    ui->btn_cancelcombine->setFullText(tr("K0802_Grid_Cancel_Merge"));
    ui->btn_cancelcombine->setIcon(QIcon(QStringLiteral(":res/default/image/preview/ico-cancelcombine.png")));
    ui->btn_save->setFullText(tr("K0090_Update"));
}

void CustomizeGrid::InitEditor()
{
    InitTexts();
    editPanel = new INFRA::VideoEditPanel(ui->widget_grid);
    editPanel->SetGridLayout(4, 4, -1, -1);
    ui->widget_grid->layout()->addWidget(editPanel);
    ui->lineEdit_width->setRange(1, 10);
    ui->lineEdit_height->setRange(1, 10);
    // Runs before the connections below, so selecting the first row here doesn't reach
    // OnListItemChanged: editing stays off until a later selection or load.
    LoadCustomizedGrids();
    connect(editPanel, &INFRA::VideoEditPanel::SignalSaveLayout, this, &CustomizeGrid::OnSaveCustomizedGrid);
    connect(ui->btn_save, &QPushButton::clicked, this, &CustomizeGrid::OnSaveCustomizedGrid);
    connect(ui->btn_add, &QPushButton::clicked, this, &CustomizeGrid::OnAddCustomizedGrid);
    connect(ui->btn_delete, &QPushButton::clicked, this, &CustomizeGrid::OnDeleteCustomizedGrid);
    connect(ui->btn_combine, &QPushButton::clicked, editPanel, &INFRA::VideoEditPanel::OnGridMerge);
    connect(ui->btn_cancelcombine, &QPushButton::clicked, editPanel, &INFRA::VideoEditPanel::OnCancelGridMerge);
    connect(ui->lineEdit_width, &QLineEdit::textChanged, this, &CustomizeGrid::OnWidthChanged);
    connect(ui->lineEdit_height, &QLineEdit::textChanged, this, &CustomizeGrid::OnHeightChanged);
    connect(ui->listWidget_left, &QListWidget::currentItemChanged, this, &CustomizeGrid::OnListItemChanged);
    SetEditEnabled(false);
    ui->btn_save->setFullText(tr("K0090_Update"));
}

void CustomizeGrid::SetEditEnabled(bool on)
{
    ui->btn_save->setEnabled(on);
    ui->lineEdit_name->setEnabled(on);
    ui->lineEdit_width->setEnabled(on);
    ui->lineEdit_height->setEnabled(on);
}

IVMSDataPanelLayout* CustomizeGrid::RecordOf(QListWidgetItem* item)
{
    // The pointer is borrowed and valid only while the row holds its reference. A missing item
    // gives null, and so does one without data, as toULongLong then returns 0.
    return item ? reinterpret_cast<IVMSDataPanelLayout*>(item->data(Qt::UserRole).toULongLong()) : nullptr;
}

void CustomizeGrid::AddRow(IVMSDataPanelLayout* rec)
{
    // The row needs a reference of its own, because LoadCustomizedGrids lets go of the list it
    // read the record from when it returns.
    rec->AddRef();
    auto* item = new QListWidgetItem(QIcon(QStringLiteral(":res/default/image/preview/ico-combine.png")), rec->GetName());
    // The variant holds a plain number and counts no references, so code that replaces or removes
    // it must release the record by hand.
    item->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(reinterpret_cast<quintptr>(rec)));
    ui->listWidget_left->addItem(item);
}

void CustomizeGrid::ReleaseRow(QListWidgetItem* item)
{
    // The item must already be out of the list, and its record is read before the item is deleted.
    if (IVMSDataPanelLayout* rec = RecordOf(item))
        rec->Release();
    delete item;
}

void CustomizeGrid::ClearList()
{
    QListWidget* list = ui->listWidget_left;
    // Without the blocker, removing the current row would emit currentItemChanged and load the
    // next record into the editor, once for each row on the way down.
    const QSignalBlocker block(list);
    while (list->count() > 0)
        ReleaseRow(list->takeItem(0));
}

void CustomizeGrid::LoadCustomizedGrids()
{
    ClearList();
    KelRefPtr<IVMSList> list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetVMSObjectAll(Server(), VMSType::Layout, list.Get());
    for (int i = 0; i < list->GetCount(); ++i)
        if (auto* rec = VMSDataCast<IVMSDataPanelLayout>(list->GetDataByIndex(i)))
            AddRow(rec);
    // With rows, setCurrentRow emits currentItemChanged and the handler fills the editor. An empty
    // list emits nothing here, so the handler is called directly to switch editing off.
    if (ui->listWidget_left->count() > 0)
        ui->listWidget_left->setCurrentRow(0);
    else
        OnListItemChanged(nullptr, nullptr);
    layoutCount = list->GetCount();
}

void CustomizeGrid::OnListItemChanged(QListWidgetItem* current, QListWidgetItem*)
{
    IVMSDataPanelLayout* rec = RecordOf(current);
    if (!rec) {
        SetEditEnabled(false);
        return;
    }
    SetEditEnabled(true);
    INFRA::VideoPanelLayout layout;
    layout.SetBases(rec->GetWidth(), rec->GetHeight(), false);
    layout.CopyFrom(rec);
    ui->lineEdit_name->setText(rec->GetName());
    ui->lineEdit_width->setText(QString::number(rec->GetWidth()));
    ui->lineEdit_height->setText(QString::number(rec->GetHeight()));
    // This has to come last. The setText calls above fire textChanged, whose handlers set a grid
    // from the bare dimensions; for a 3 x 5 record after a 4 x 4 grid that is first 3 x 4, then 3
    // x 5. Only this call brings in the record's own cells.
    editPanel->SetGridLayout(layout, -1, -1);
}

void CustomizeGrid::OnWidthChanged(const QString& text)
{
    // A typed 25 becomes 10. The other dimension comes from its member, the last value that its
    // own field gave.
    gridWidth = qMin(text.toInt(), 10);
    gridHeight = qMin(gridHeight, 10);
    editPanel->SetGridLayout(gridWidth, gridHeight, -1, -1);
}

void CustomizeGrid::OnHeightChanged(const QString& text)
{
    gridHeight = qMin(text.toInt(), 10);
    gridWidth = qMin(gridWidth, 10);
    editPanel->SetGridLayout(gridWidth, gridHeight, -1, -1);
}

// Asks the server afresh instead of searching the rows, and compares names exactly, including
// case. Save passes the id of the layout being edited, so that keeping its name is no clash.
bool CustomizeGrid::NameTaken(const QString& name, unsigned exceptId) const
{
    KelRefPtr<IVMSList> list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetVMSObjectAll(Server(), VMSType::Layout, list.Get());
    for (int i = 0; i < list->GetCount(); ++i) {
        auto* rec = VMSDataCast<IVMSDataPanelLayout>(list->GetDataByIndex(i));
        if (rec && rec->GetID() != exceptId && rec->GetName() == name)
            return true;
    }
    return false;
}

void CustomizeGrid::OnAddCustomizedGrid()
{
    // At a count of 7 Add goes on and makes it 8; the next call stops here, before a name is asked
    // for.
    if (layoutCount >= MaxLayouts) {
        Toast("K0007_Add", "K0847_FullLayout", 1);
        return;
    }
    QString name;
    if (Asker()) {
        if (!Asker()(this, &name))
            return;
    } else {
        AddLayout dialog(this);
        if (dialog.exec(INFRA::ShowWaitClose) != 1)
            return;
        name = dialog.getName();
    }
    if (NameTaken(name, 0))
        return;
    KelRefPtr<IVMSDataPanelLayout> rec = KelRefPtr<IVMSDataPanelLayout>::Adopt(IVMSDataPanelLayout::CreateObject());
    // A new layout starts as a copy of predefined layout 9; its cells are changed later through
    // Save.
    INFRA::VideoPanelLayout::GetPredefinedLayout(9).CopyTo(rec.Get());
    rec->SetName(name);
    if (DornCreateLayout(Server(), rec.Get()) != 0) {
        Toast("K0007_Add", "K0849_AddLayoutFail", 1);
        return;
    }
    Toast("K0007_Add", "K0848_AddLayoutSuccess", 0);
    // Only the count moves here. The row comes with the server's notice, through code 0 in
    // OnSyncData.
    ++layoutCount;
}

void CustomizeGrid::OnDeleteCustomizedGrid()
{
    QListWidgetItem* item = ui->listWidget_left->currentItem();
    IVMSDataPanelLayout* rec = RecordOf(item);
    if (!rec)
        return;
    const int rc = DornDeleteLayout(Server(), rec->GetID());
    // Only a negative result is a failure here, whereas create and update take 0 alone as success.
    if (rc < 0) {
        Toast("K0008_Delete", "K0851_DeleteLayoutFail", 1);
        // The row stays: the layout is still stored, and removing it would let Add pass the
        // limit of eight.
        return;
    }
    Toast("K0008_Delete", "K0850_DeleteLayoutSuccess", 0);
    --layoutCount;
    // takeItem moves the selection on before ReleaseRow drops the record, so rec must not be used
    // after this line. The server's notice then finds no row left to remove.
    ReleaseRow(ui->listWidget_left->takeItem(ui->listWidget_left->row(item)));
}

void CustomizeGrid::OnSaveCustomizedGrid()
{
    IVMSDataPanelLayout* selected = RecordOf(ui->listWidget_left->currentItem());
    if (!selected)
        return;
    const QString name = ui->lineEdit_name->text();
    if (NameTaken(name, selected->GetID()))
        return;
    KelRefPtr<IVMSDataPanelLayout> rec = KelRefPtr<IVMSDataPanelLayout>::Adopt(IVMSDataPanelLayout::CreateObject());
    // The edits go into a copy, so the row's record stays as it was if the update fails. After a
    // success the row changes only when the notice with code 2 arrives.
    rec->Copy(selected, 1);
    editPanel->GetGridLayout().CopyTo(rec.Get());
    rec->SetName(name);
    if (DornUpdateLayout(Server(), rec.Get()) == 0)
        Toast("K2354_Success", "K0829_SaveLayoutSucess", 0);
    else
        Toast("K2356_Fail", "K0830_SaveLayoutFail", 1);
}

int CustomizeGrid::OnDataInitEvent(VMSAppEvent* event)
{
    VMSDBG_Printf_f(0x7fff, 2, "CustomizeGrid::OnDataInitEvent", "[CustomizeGrid::OnDataInitEvent]");
    // A full reload: the rows are built anew and the selection goes back to the first one.
    LoadCustomizedGrids();
    if (INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp())
        app->ShowSplashMessage(QStringLiteral("%1 %2").arg(tr("K2504_Loading"), tr("K0828_SaveLayoutTitle")), 50);
    return DornDispatcher::OnDataInitEvent(event);
}

int CustomizeGrid::OnDataChangeEvent(VMSAppEvent* event)
{
    if (!IsInitialised())
        return 0;
    if (!event)
        return -1;
    OnSyncData(event->GetCode(), event->GetData(), event->GetSecond());
    return DornDispatcher::OnDataChangeEvent(event);
}

void CustomizeGrid::OnSyncData(int code, IVMSData* data, IKelRef* second)
{
    auto* rec = VMSDataCast<IVMSDataPanelLayout>(data);
    // Notices about anything other than a layout end here.
    if (!rec)
        return;
    qCDebug(lcDornPreview) << "///----------" << "CustomizeGrid::OnSyncData" << "dispat:" << GetDispatcherName();
    QListWidget* list = ui->listWidget_left;
    if (code == 0) {
        // A layout stored while the list loaded is listed already when its notice comes.
        for (int i = 0; i < list->count(); ++i)
            if (RecordOf(list->item(i)) && RecordOf(list->item(i))->GetID() == rec->GetID())
                return;
        AddRow(rec);
        // Making the new row current also loads it into the editor, through OnListItemChanged.
        list->setCurrentRow(list->count() - 1);
    } else if (code == 1) {
        // Counts down because takeItem moves the later rows up by one; counting up would skip the
        // row after each one removed.
        for (int i = list->count() - 1; i >= 0; --i) {
            IVMSDataPanelLayout* r = RecordOf(list->item(i));
            if (r && r->GetID() == rec->GetID())
                ReleaseRow(list->takeItem(i));
        }
        // Sent even when no row matched, as happens after OnDeleteCustomizedGrid has taken its row
        // out.
        emit LayoutChanged(int(rec->GetID()));
    } else if (code == 2 && second) {
        auto* before = dynamic_cast<IVMSData*>(second);
        // The row is looked up by the id of the record before the change; if second is no
        // IVMSData, the new record's id serves.
        const unsigned id = before ? before->GetID() : rec->GetID();
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem* item = list->item(i);
            IVMSDataPanelLayout* old = RecordOf(item);
            if (!old || old->GetID() != id)
                continue;
            emit LayoutChanged(int(id));
            // The new record is referenced before the old one is released. If both are the same
            // object, the reverse order could destroy it while the row still points to it.
            rec->AddRef();
            item->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(reinterpret_cast<quintptr>(rec)));
            item->setText(rec->GetName());
            old->Release();
            break;
        }
    }
}
