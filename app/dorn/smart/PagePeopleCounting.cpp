/*
 * Lets the user tick cameras in a group tree, asks their devices for the people entered and exited
 * over one or two periods, and shows the counts as bars and as a table that can be saved as CSV.
 * OnSearchReport empties the chart, copies the form into m_setup and starts QueryReport on a
 * worker, which fills m_results and m_succeeded. OnQueryFinished then gives these to the chart,
 * and RefreshTable derives the table rows from the chart. Both display modes have a selection list
 * of their own, which decides the check marks; m_syncing mutes the handler of tree changes while
 * code sets them.
 */
#include "smart/PagePeopleCounting.h"

#include "core/VMSAppEvent.h"
#include "devices/DeviceUrls.h"
#include "groups/GroupChanWidget.h"

#include <DornClient/DornClient.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/AutoFitButton.h>
#include <SightInfra/AutoPushButton.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/CustomChart.h>
#include <SightInfra/DateEdit2.h>
#include <SightInfra/GroupTreeView.h>
#include <SightInfra/LineEditIgnoreDrop.h>
#include <SightInfra/MultiMessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/VMSPermWidget.h>
#include <SightInfra/VMSUtility.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListView>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextStream>
#include <QVBoxLayout>

#include <cstring>

namespace {

// The handle is fetched anew on each call, so the page keeps no copy that could go stale. Without
// an application object the result is null, which the callers pass on as it is.
DORN_HANDLE Session()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}

// The right is asked for one channel within one group, so the same camera may be allowed in one
// group and refused in another. It is checked when a channel or group is ticked and once more when
// a search starts.
bool HoldsCountingRight(unsigned itemId, unsigned groupId)
{
    __AolAct act;
    act.kind = 1;
    act.a = itemId;
    act.b = groupId;
    act.c = 0;
    return INFRA::VMSPermWidget::VerifyUserPermission(UA_PeopleCounting, act, nullptr);
}

// In this page kind 1 goes with refusals and failures, kind 0 with success. Calls come from the
// page's own thread; the worker reports through PostFailure and PostOffline instead.
void Notify(const QString& title, const QString& text, int kind)
{
    INFRA::NotifierManager::instance()->notify(title, text, kind, QStringLiteral("#"));
}

// A time text into a zeroed 32-byte field: its characters only.
void WriteField(char* field, const QString& text)
{
    // At most 31 of the 32 bytes are written, so the last one stays zero and ends the text. A time
    // such as 2024-05-01t00:00:00z takes 20 bytes and fits whole.
    const QByteArray bytes = text.toUtf8().left(31);
    std::memcpy(field, bytes.constData(), size_t(bytes.size()));
}

// BuildRequest picks the word by the row of the report type combo, so the order here must stay
// that of the rows filled in InitUi: row 0 is day, row 4 is custom.
const char* const ReportWords[] = {"day", "week", "month", "year", "custom"};

} // namespace

PagePeopleCounting::PagePeopleCounting(int pageId, QWidget* parent)
    : INFRA::PageBase(pageId, parent)
    , DornDispatcher(QStringLiteral("PagePeopleCounting"), QSet<int>{1, 3, 5}, false)
{
    setObjectName(QStringLiteral("PagePeopleCounting"));
    resize(1414, 795);
    // The widgets must exist before InitUi runs, since it fills them, sets their defaults and
    // connects their signals without checking any pointer.
    BuildForm();
    const QPixmap icon(VMSUtility::GetStyleFolder() + QStringLiteral("image/peoplecnt.png"));
    SetIcon(0, icon);
    SetIcon(2, icon);
    SetLabelText(tr("K9530_PeopleCounting"));
    InitUi();
}

PagePeopleCounting::~PagePeopleCounting()
{
    // The worker reads this page: it ends before the page goes.
    if (m_busy)
        m_busy->wait();
}

// Creates widgets and layouts only; the rows of the report and period combos, the defaults and the
// signals follow in InitUi. The widgets hang below wallpaper, which is a child of the page, so Qt
// deletes them together with the page.
void PagePeopleCounting::BuildForm()
{
    setWindowTitle(tr("PeopleCounting"));
    auto* wallpaper = new QWidget(this);
    wallpaper->setObjectName(QStringLiteral("wallpaper"));
    auto* outer = new QGridLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // A page moved to a window of its own may be made smaller than its form: the form is cut,
    // the window keeps the size the user gives it.
    outer->setSizeConstraint(QLayout::SetNoConstraint);
    setMinimumSize(1, 1);
    outer->addWidget(wallpaper, 0, 0);
    auto* grid = new QGridLayout(wallpaper);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(6);
    grid->setContentsMargins(2, 2, 2, 2);
    auto* row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(2);
    row->setContentsMargins(3, 3, 3, 3);
    grid->addLayout(row, 0, 0);

    m_left = new QWidget(wallpaper);
    m_left->setObjectName(QStringLiteral("leftWidget"));
    auto* left = new QVBoxLayout(m_left);
    left->setObjectName(QStringLiteral("leftlayout"));
    left->setSpacing(6);
    left->setContentsMargins(11, 11, 11, 11);
    auto label = [&](const char* name, int minHeight, QWidget* parent) {
        auto* l = new autoFitLabel(parent);
        l->setObjectName(QLatin1String(name));
        l->setMinimumHeight(minHeight);
        return l;
    };
    m_labelMode = label("label_4", 32, m_left);
    m_labelMode->setText(tr("K9512_PeopleCounting_StatisticsType"));
    m_displayMode = new QComboBox(m_left);
    m_displayMode->setObjectName(QStringLiteral("cbdisplaymode"));
    m_displayMode->setMinimumHeight(32);
    // The row numbers carry meaning: 0 counts each camera by itself, 1 adds up the cameras of one
    // device. The index picks the selection list and is handed to the worker, so rows may not be
    // reordered alone.
    m_displayMode->addItem(tr("K9514_PeopleCounting_byCamera"));
    m_displayMode->addItem(tr("K9513_PeopleCounting_byDevice"));
    m_hint = label("label", 25, m_left);
    m_hint->setWordWrap(true);
    m_search = new INFRA::LineEditIgnoreDrop(m_left);
    m_search->setObjectName(QStringLiteral("edtSearch"));
    m_search->setPlaceholderText(tr("Filter"));
    m_search->setMinimumHeight(32);
    m_tree = new INFRA::GroupTreeView(m_left);
    m_tree->setObjectName(QStringLiteral("treeViewGroup"));
    m_tree->setFixedWidth(276);
    left->addWidget(m_labelMode);
    left->addWidget(m_displayMode);
    left->addWidget(m_hint);
    left->addWidget(m_search);
    left->addWidget(m_tree, 1);
    row->addWidget(m_left);

    auto* line = new QFrame(wallpaper);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    row->addWidget(line);

    auto* main = new QVBoxLayout;
    main->setObjectName(QStringLiteral("mainlayout"));
    row->addLayout(main, 1);
    auto* h1 = new QHBoxLayout;
    h1->setObjectName(QStringLiteral("hLayout1"));
    h1->setSpacing(6);
    h1->setContentsMargins(5, 5, 5, 5);
    m_labelReport = label("label_2", 25, wallpaper);
    m_labelReport->setText(tr("K9515_PeopleCounting_ReportType"));
    m_reportType = new QComboBox(wallpaper);
    m_reportType->setObjectName(QStringLiteral("cbreporttype"));
    m_reportType->setMinimumSize(100, 25);
    m_labelPeriod = label("label_3", 25, wallpaper);
    m_labelPeriod->setText(tr("K9521_PeopleCounting_Search"));
    m_periodType = new QComboBox(wallpaper);
    m_periodType->setObjectName(QStringLiteral("cbperiodtype"));
    m_periodType->setMinimumSize(100, 25);
    m_date1 = new INFRA::DateEdit2(wallpaper);
    m_date1->setObjectName(QStringLiteral("dateEdit1"));
    m_date1->setFixedWidth(210);
    m_date1->setMinimumHeight(25);
    m_date2 = new INFRA::DateEdit2(wallpaper);
    m_date2->setObjectName(QStringLiteral("dateEdit2"));
    m_date2->setFixedWidth(210);
    m_date2->setMinimumHeight(25);
    m_btnCount = new AutoPushButton(wallpaper);
    m_btnCount->setObjectName(QStringLiteral("btnCount"));
    m_btnCount->setMinimumHeight(25);
    h1->addWidget(m_labelReport);
    h1->addWidget(m_reportType);
    h1->addWidget(m_labelPeriod);
    h1->addWidget(m_periodType);
    h1->addWidget(m_date1);
    h1->addWidget(m_date2);
    h1->addStretch(1);
    h1->addWidget(m_btnCount);
    main->addLayout(h1);

    m_chart = new INFRA::CustomChart(wallpaper);
    m_chart->setObjectName(QStringLiteral("chart"));
    main->addWidget(m_chart, 1);

    auto* h2 = new QHBoxLayout;
    h2->setObjectName(QStringLiteral("hLayout2"));
    m_entered = new QCheckBox(wallpaper);
    m_entered->setObjectName(QStringLiteral("checkBoxEntered"));
    m_exited = new QCheckBox(wallpaper);
    m_exited->setObjectName(QStringLiteral("checkBoxExited"));
    h2->addWidget(m_entered);
    h2->addWidget(m_exited);
    h2->addStretch(1);
    main->addLayout(h2);

    auto* tableArea = new QWidget(wallpaper);
    tableArea->setObjectName(QStringLiteral("widget"));
    tableArea->setMinimumHeight(200);
    auto* v = new QVBoxLayout(tableArea);
    v->setObjectName(QStringLiteral("verticalLayout"));
    v->setSpacing(6);
    v->setContentsMargins(0, 5, 0, 5);
    auto* h3 = new QHBoxLayout;
    h3->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_labelDetail = label("labdetail", 0, tableArea);
    m_labelDetail->setText(tr("K9238_ANPR_Details"));
    m_btnExport = new AutoPushButton(tableArea);
    m_btnExport->setObjectName(QStringLiteral("btnExport"));
    m_btnExport->setMinimumHeight(25);
    h3->addWidget(m_labelDetail);
    h3->addStretch(1);
    h3->addWidget(m_btnExport);
    v->addLayout(h3);
    m_table = new QTableView(tableArea);
    m_table->setObjectName(QStringLiteral("tableView"));
    v->addWidget(m_table);
    main->addWidget(tableArea, 1);
}

// Sets the start state first and connects the signals near the end, so that the defaults do not
// run the slots. What a slot would have done for a default is therefore done by hand here, such as
// hiding m_date2 and writing the hint.
void PagePeopleCounting::InitUi()
{
    m_weekdays = QStringList{tr("K3749_Monday"), tr("K3750_Tuesday"), tr("K3751_Wednesday"), tr("K3752_Thursday"),
                             tr("K3753_Friday"), tr("K3754_Saturday"), tr("K3748_Sunday")};
    m_rows = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());

    m_model = new PeopleCountingModel(this);
    m_delegate = new PeopleCountingDelegate(m_table, this);
    m_model->SetHeaders({tr("K4759_Time"), tr("K9570_PeopleCounting_Data"), tr("K9570_PeopleCounting_Data")});
    m_table->setItemDelegate(m_delegate);
    m_table->setModel(m_model);
    m_table->setAlternatingRowColors(true);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->setVisible(false);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setColumnWidth(0, 150);
    m_table->setColumnWidth(2, 250);
    m_model->SetupModelData(nullptr);

    // The combo gets a QStandardItemModel because SetComboRowEnabled casts to that type and
    // silently does nothing with another model. Model and delegate have the combo as parent and
    // live as long as it does.
    auto fillCombo = [](QComboBox* combo, const QStringList& texts) {
        combo->clear();
        auto* model = new QStandardItemModel(combo);
        for (const QString& t : texts) {
            auto* item = new QStandardItem(t);
            item->setToolTip(t);
            model->appendRow(item);
        }
        combo->setModel(model);
        combo->setItemDelegate(new QStyledItemDelegate(combo));
        combo->setCurrentIndex(0);
    };
    fillCombo(m_reportType, {tr("K9516_PeopleCounting_Daily"), tr("K9517_PeopleCounting_Weekly"),
                             tr("K9518_PeopleCounting_Monthly"), tr("K9519_PeopleCounting_Annual"),
                             tr("K9520_PeopleCounting_Custom")});
    fillCombo(m_periodType, {tr("K9522_PeopleCounting_OnePeriod"), tr("K9523_PeopleCounting_MultiplePeriod")});

    m_date1->SetEditMode(0);
    m_date2->SetEditMode(0);
    m_date2->hide();
    m_reportType->setCurrentIndex(0);
    m_periodType->setCurrentIndex(0);
    m_displayMode->setCurrentIndex(0);
    // Four is the limit that OnItemClicked applies to camera mode with one period, which is the
    // state set just above. UpdateHint writes the same text later on.
    m_hint->setText(tr("K9528_PeopleCounting_most1channel").arg(4));

    m_entered->setChecked(true);
    m_exited->setChecked(true);
    ResetQueryBuffers();

    SetupXAxis();
    m_chart->SetYLabel(tr("K9569_PeopleCounting_Number"));
    m_chart->SetXLabel(tr("K4759_Time"));
    m_chart->SetTickLabelRotation(0);
    // The mask is a sum of group bits: 1 for entered and 16 for exited, so 17 shows both, in line
    // with the two boxes checked above.
    m_chart->SetGroupMask(17);
    // The entered bars in blues, the exited ones in oranges; each check box that shows or hides
    // them wears its bars' colour, so that it reads as their legend.
    const QList<QPair<QCheckBox*, int>> directions{{m_entered, 1}, {m_exited, 16}};
    m_chart->SetGroupColour(1, QColor(0x2f, 0x80, 0xed));
    m_chart->SetGroupColour(16, QColor(0xf2, 0x99, 0x4a));
    for (const auto& d : directions) {
        const QString colour = m_chart->GroupColour(d.second).name();
        d.first->setStyleSheet(QStringLiteral("QCheckBox::indicator:checked { background-color: %1; border-color: %1; }").arg(colour));
    }

    m_btnCount->setText(tr("K9521_PeopleCounting_Search"));
    m_btnExport->setText(tr("K3723_Export"));
    m_entered->setText(tr("K9524_PeopleCounting_PeopleEnter"));
    m_exited->setText(tr("K9525_PeopleCounting_PeopleExit"));

    // From here on a change in the form runs its slot. The two check boxes use clicked, which
    // setChecked does not emit, so only a user's click reaches OnEnterOrExited.
    connect(m_search, &QLineEdit::textChanged, this, &PagePeopleCounting::on_edtSearch_textChanged);
    connect(m_reportType, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &PagePeopleCounting::OnReportTypeChanged);
    connect(m_periodType, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &PagePeopleCounting::OnPeriodTypeChanged);
    connect(m_displayMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &PagePeopleCounting::OnDisplayModeChanged);
    connect(m_btnCount, &QPushButton::clicked, this, &PagePeopleCounting::OnSearchReport);
    connect(m_entered, &QCheckBox::clicked, this, &PagePeopleCounting::OnEnterOrExited);
    connect(m_exited, &QCheckBox::clicked, this, &PagePeopleCounting::OnEnterOrExited);
    connect(m_btnExport, &QPushButton::clicked, this, &PagePeopleCounting::OnBtnExportClicked);
    // The page keeps the check marks itself (rights, limits and each mode's selection): the
    // tree's own handling of checks gives way.
    disconnect(m_tree->itemModel(), &QStandardItemModel::itemChanged, m_tree, nullptr);
    connect(m_tree->itemModel(), &QStandardItemModel::itemChanged, this, &PagePeopleCounting::OnTreeItemChanged);
    RefreshTable();
}

// --- Data of the client library -------------------------------------------------------------

int PagePeopleCounting::OnServerReady(VMSAppEvent*)
{
    // Nothing is loaded at this point: the tree is filled when OnDataInitEvent reports the data
    // with id 3.
    return 0;
}

// Of the ids 1, 3 and 5 given to the dispatcher in the constructor, only 3 fills the tree here.
// The base handler runs in either case and supplies the return value, also for a null event.
int PagePeopleCounting::OnDataInitEvent(VMSAppEvent* event)
{
    if (event && event->HasId(3))
        InitGroupTree();
    return DornDispatcher::OnDataInitEvent(event);
}

// The event's code becomes the kind of UpdateGroupTree, its data the group as it is now and its
// second object the group as it was. Other ids are ignored with 0; a null event gives -1.
int PagePeopleCounting::OnDataChangeEvent(VMSAppEvent* event)
{
    if (!event)
        return -1;
    if (event->GetSingleId() == 3)
        UpdateGroupTree(event->GetCode(), VMSDataCast<IVMSDataGRP>(event->GetData()), dynamic_cast<IVMSData*>(event->GetSecond()));
    return 0;
}

// Builds the tree from copies of the client library's groups, then lays the current mode's
// selection and the search text over it. Both last steps are needed because a newly made tree
// knows neither the marks nor the filter.
void PagePeopleCounting::InitGroupTree()
{
    auto groups = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetGroupList(Session(), groups.Get(), 0);
    for (IVMSData* d : groups->GetTable()) {
        // The default group gets its translated name before the copies below are made from the
        // list.
        if (auto* g = VMSDataCast<IVMSDataGRP>(d); g && g->GetID() == IVMSDataGRP::DefaultGroupId) {
            g->SetName(tr("K6927_DefaultGroup"));
            break;
        }
    }
    auto copies = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    for (IVMSData* d : groups->GetTable()) {
        auto* g = VMSDataCast<IVMSDataGRP>(d);
        if (!g)
            continue;
        auto copy = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
        copy->Copy(g, 1);
        // The items are filtered in the copy, so the group object obtained from the client library
        // is not cut down for its other users.
        RemoveUnsupportedGroupItems(copy.Get(), 33);
        copies->Add(copy.Get());
    }
    // Filling the tree and setting its check states changes items, and each change would reach
    // OnTreeItemChanged as if the user had clicked. The flag keeps that handler out until the tree
    // is complete.
    m_syncing = true;
    m_tree->setItemType(16);
    m_tree->setUserRole(256);
    m_tree->setDragEnabled(true);
    m_tree->setCheckable(true);
    m_tree->setDefaultCheckState(Qt::Unchecked);
    m_tree->create(copies.Get());
    m_tree->SetCheckVisible(true, Qt::Unchecked);
    m_tree->setVisible(16);
    m_tree->setExpandsOnDoubleClick(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_syncing = false;
    SyncTreeChecks(m_displayMode->currentIndex(), false);
    FilterTree(m_search->text().trimmed());
}

// Brings one group in the tree up to date: kind 0 adds it, 1 deletes it and 2 replaces the data of
// the row found through old. Selection and filter are applied again afterwards, since new rows
// come without either.
void PagePeopleCounting::UpdateGroupTree(int kind, IVMSDataGRP* group, IVMSData* old)
{
    if (!group)
        return;
    auto copy = KelRefPtr<IVMSDataGRP>::Adopt(group->FilterZeroChannel(true));
    if (!copy)
        return;
    RemoveUnsupportedGroupItems(copy.Get(), 33);
    // A group the tree shows already (read when the tree was filled after it was made) is
    // taken as changed, so that it never shows twice.
    QStandardItem* shown = nullptr;
    for (int r = 0; r < m_tree->itemModel()->rowCount() && !shown; ++r) {
        IVMSData* bound = m_tree->getItemData(m_tree->itemModel()->item(r));
        if (bound && bound->GetObjectID() == group->GetObjectID() && bound->GetID() == group->GetID())
            shown = m_tree->itemModel()->item(r);
    }
    // The edits below set check states and flags, which fire itemChanged. With the flag up they
    // are not taken for clicks and leave the selection list alone.
    m_syncing = true;
    if (kind == 0 && shown) {
        // New data may bring new child rows. They are made checkable here because SyncTreeChecks
        // passes over rows that are not, and would leave them without a mark.
        m_tree->setItemData(shown, copy.Get());
        shown->setCheckable(true);
        for (int c = 0; c < shown->rowCount(); ++c)
            shown->child(c)->setCheckable(true);
    } else if (kind == 0) {
        if (QStandardItem* row = m_tree->addItem(copy.Get())) {
            row->setCheckable(true);
            row->setCheckState(Qt::Unchecked);
            for (int c = 0; c < row->rowCount(); ++c) {
                row->child(c)->setCheckable(true);
                row->child(c)->setCheckState(Qt::Unchecked);
            }
            m_tree->collapse(row->index());
        }
    } else if (kind == 1) {
        m_tree->deleteItem(group);
    } else if (kind == 2 && old) {
        if (QStandardItem* row = m_tree->getItem(old)) {
            // The row is found by the old group but filled with the filtered copy of the new one.
            // Its children are made checkable again for the same reason as above.
            m_tree->setItemData(row, copy.Get());
            row->setCheckable(true);
            for (int c = 0; c < row->rowCount(); ++c)
                row->child(c)->setCheckable(true);
        }
    }
    m_syncing = false;
    // The selection list is the reference, not the rows: marks lost or reset during the update are
    // restored from it.
    SyncTreeChecks(m_displayMode->currentIndex(), false);
    FilterTree(m_search->text().trimmed());
}

// --- Tree, filter and selection -------------------------------------------------------------

void PagePeopleCounting::on_edtSearch_textChanged(const QString& text)
{
    FilterTree(text.trimmed());
}

// Hides rows without removing them, so hidden channels keep their marks and TreeItemOf still finds
// them. A group stays visible if its own name or one of its children matches; a match on the
// group's name alone does not bring its other children back. Upper and lower case count as
// different, and an empty text shows everything.
void PagePeopleCounting::FilterTree(const QString& text)
{
    QStandardItemModel* model = m_tree->itemModel();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStandardItem* group = model->item(r);
        bool any = false;
        for (int c = 0; c < group->rowCount(); ++c) {
            const bool match = text.isEmpty() || group->child(c)->text().contains(text, Qt::CaseSensitive);
            m_tree->setRowHidden(c, group->index(), !match);
            any = any || match;
        }
        const bool show = text.isEmpty() || m_tree->getItemText(group).contains(text, Qt::CaseSensitive) || any;
        m_tree->setRowHidden(r, QModelIndex(), !show);
    }
}

// Finds the row by the ids of the data bound to it, not by its text, and finds rows hidden by the
// filter too. The result is null when the tree has no such channel, so callers must check it.
QStandardItem* PagePeopleCounting::TreeItemOf(unsigned groupId, unsigned itemId) const
{
    QStandardItemModel* model = m_tree->itemModel();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStandardItem* group = model->item(r);
        IVMSData* g = m_tree->getItemData(group);
        if (!g || g->GetID() != groupId)
            continue;
        for (int c = 0; c < group->rowCount(); ++c) {
            IVMSData* d = m_tree->getItemData(group->child(c));
            if (d && d->GetObjectID() == VMSType::GroupVideoItem && d->GetID() == itemId)
                return group->child(c);
        }
    }
    return nullptr;
}

// Turns a change of a check mark into a call of OnItemClicked, after taking back marks the user
// has no right to. Changes made by code come through the same signal and stop at m_syncing.
void PagePeopleCounting::OnTreeItemChanged(QStandardItem* item)
{
    if (m_syncing || !item || !item->isCheckable())
        return;
    IVMSData* bound = m_tree->getItemData(item);
    const bool channel = m_tree->getItemType(item->index()) == INFRA::GroupTreeView::KindVideoItem;
    unsigned groupId = 0, chnId = 0;
    // Correcting a mark below fires itemChanged again; without the flag this method would call
    // itself for every child it sets.
    m_syncing = true;
    if (item->checkState() == Qt::Checked) {
        if (channel) {
            auto* v = VMSDataCast<IVMSDataGRPVideoItem>(bound);
            if (v && !HoldsCountingRight(v->GetID(), v->GetGroupId())) {
                item->setCheckState(Qt::Unchecked);
                Notify(tr("K2356_Fail"), tr("K4755_ErrNoPri"), 1);
            }
        } else {
            // A ticked group is checked child by child. With five channels of which two are
            // refused, three children stay ticked, the group becomes partially checked and the
            // user is told. If none is permitted, the group's own mark is taken back.
            int permitted = 0, refused = 0;
            for (int c = 0; c < item->rowCount(); ++c) {
                QStandardItem* child = item->child(c);
                auto* v = VMSDataCast<IVMSDataGRPVideoItem>(m_tree->getItemData(child));
                if (!v) {
                    // A row that is no video item has no right to check and counts as permitted,
                    // so it does not cause a refusal.
                    ++permitted;
                    continue;
                }
                const bool ok = HoldsCountingRight(v->GetID(), v->GetGroupId());
                child->setCheckState(ok ? Qt::Checked : Qt::Unchecked);
                ok ? ++permitted : ++refused;
            }
            if (permitted == 0) {
                item->setCheckState(Qt::Unchecked);
                Notify(tr("K2356_Fail"), tr("K4755_ErrNoPri"), 1);
            } else if (refused > 0) {
                item->setCheckState(Qt::PartiallyChecked);
                Notify(tr("K2356_Fail"), tr("K0215_TheresChannelNoAuth"), 1);
            }
        }
    }
    // The flag goes down before OnItemClicked, which works on the selection list and raises it
    // again for its own edits.
    m_syncing = false;
    if (channel) {
        auto* v = VMSDataCast<IVMSDataGRPVideoItem>(bound);
        if (!v)
            return;
        groupId = v->GetGroupId();
        chnId = v->GetID();
    } else if (bound) {
        groupId = bound->GetID();
    }
    // The state is read after the corrections above. A refused tick therefore arrives as 0 and
    // removes, while a partially checked group arrives as 2 and adds the channels allowed.
    OnItemClicked(channel ? 1 : 0, groupId, chnId, item->checkState() == Qt::Unchecked ? 0 : 2);
}

// Changes the selection list of the current mode and then redraws the marks from it. Type 0 means
// a whole group, in which case chnId is 0, and type 1 a single channel; state 0 removes and any
// other state adds. An addition is taken whole or refused whole. If the group is no longer found,
// clicked stays empty and the marks just return to what the list says.
void PagePeopleCounting::OnItemClicked(int type, uint groupId, uint chnId, int state)
{
    QList<PeopleCountingChannel> clicked;
    auto group = KelRefPtr<IVMSDataGRP>::Adopt(VMSDataCast<IVMSDataGRP>(DornGetVMSObject(Session(), 769, groupId)));
    if (group) {
        // A record names the group as well as the channel, so a camera in two groups gives two
        // records that are selected separately.
        auto record = [&](const IVMSDataGRPVideoItem* v) {
            return PeopleCountingChannel{groupId, v->GetDevId(), unsigned(v->GetChnIndex()), v->GetID()};
        };
        if (type == 0) {
            for (int i = 0; i < group->GetVideoItemCount(); ++i) {
                const IVMSDataGRPVideoItem* v = group->GetVideoItemByIndex(i);
                // A tick adds what the tree shows of the group and what the user may count on.
                if (state != 0) {
                    QStandardItem* row = TreeItemOf(groupId, v->GetID());
                    if (!row || m_tree->isRowHidden(row->row(), row->parent()->index()) ||
                        !HoldsCountingRight(v->GetID(), groupId))
                        continue;
                }
                clicked.append(record(v));
            }
        } else if (const IVMSDataGRPVideoItem* v = group->GetVideoItem(chnId)) {
            clicked.append(record(v));
        }
    }
    const int mode = m_displayMode->currentIndex();
    QList<PeopleCountingChannel>& list = SelectionOf(mode);
    if (state == 0) {
        // Taking out a record that is not in the list does nothing, so unticking a group with only
        // some channels selected needs no special case.
        for (const PeopleCountingChannel& c : clicked)
            list.removeOne(c);
        SyncTreeChecks(mode, false);
        return;
    }
    // Only records not yet selected count towards the limit, so ticking a partially checked group
    // does not count its selected channels twice.
    QList<PeopleCountingChannel> fresh;
    for (const PeopleCountingChannel& c : clicked)
        if (!list.contains(c))
            fresh.append(c);
    // Nothing new to add can still mean a wrong mark in the tree, for example on a group whose
    // children are all hidden by the filter. The sync puts it back.
    if (fresh.isEmpty()) {
        SyncTreeChecks(mode, false);
        return;
    }
    QString refusal;
    if (mode == 0) {
        // Camera mode allows four channels for one period and a single one when two periods are
        // compared. With three selected and a group adding two, 3 + 2 = 5 exceeds 4, so neither of
        // the two is added.
        const int limit = m_periodType->currentIndex() == 1 ? 1 : 4;
        if (list.size() + fresh.size() > limit)
            refusal = tr("K9528_PeopleCounting_most1channel").arg(limit);
    } else {
        // Device mode adds the counts of its channels together and queries them through one
        // connection, so the new channels must agree on the device among themselves and with those
        // selected before.
        const unsigned dev = fresh.first().devId;
        bool same = true;
        for (const PeopleCountingChannel& c : fresh)
            same = same && c.devId == dev;
        if (dev != 0xFFFFFFFFu)
            for (const PeopleCountingChannel& c : list)
                same = same && c.devId == dev;
        if (!same)
            refusal = tr("K9529_PeopleCounting_samedevice");
    }
    if (!refusal.isEmpty()) {
        // The clicked row is unticked under the flag, so that the refusal is not taken for a
        // removal by the user. For a group chnId is 0 here. The sync then restores the marks of
        // channels selected earlier.
        m_syncing = true;
        m_tree->setItemCheckState(groupId, chnId, Qt::Unchecked);
        m_syncing = false;
        SyncTreeChecks(mode, false);
        Notify(tr("K2356_Fail"), refusal, 1);
        return;
    }
    list.append(fresh);
    SyncTreeChecks(mode, false);
}

// Writes the selection list of the given mode into the tree's check marks, never the other way
// round. With clear set the list is emptied first, which unticks every channel row.
void PagePeopleCounting::SyncTreeChecks(int mode, bool clear)
{
    if (clear)
        SelectionOf(mode).clear();
    const QList<PeopleCountingChannel>& list = SelectionOf(mode);
    // The former value is restored instead of false, so a caller that has raised the flag itself
    // stays protected after this call.
    const bool was = m_syncing;
    m_syncing = true;
    QStandardItemModel* model = m_tree->itemModel();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStandardItem* group = model->item(r);
        IVMSData* g = m_tree->getItemData(group);
        int checked = 0, rows = 0;
        for (int c = 0; c < group->rowCount(); ++c) {
            QStandardItem* child = group->child(c);
            auto* v = VMSDataCast<IVMSDataGRPVideoItem>(m_tree->getItemData(child));
            if (!v)
                continue;
            ++rows;
            // The record is built from the same four values as in OnItemClicked, because the list
            // is searched for an equal one. A value added in one place must be added in the other.
            const PeopleCountingChannel rec{g ? g->GetID() : v->GetGroupId(), v->GetDevId(), unsigned(v->GetChnIndex()), v->GetID()};
            const bool on = list.contains(rec);
            if (child->isCheckable())
                child->setCheckState(on ? Qt::Checked : Qt::Unchecked);
            checked += on;
        }
        // The group's mark follows from its channels: none selected gives unchecked, 5 of 5
        // checked and 2 of 5 partially checked. Testing for zero first makes a group without
        // channels unchecked, not checked by 0 == 0.
        if (group->isCheckable())
            group->setCheckState(checked == 0 ? Qt::Unchecked : checked == rows ? Qt::Checked : Qt::PartiallyChecked);
    }
    m_syncing = was;
}

// The limits named here repeat those in OnItemClicked and have to change together with them.
void PagePeopleCounting::UpdateHint()
{
    if (m_displayMode->currentIndex() == 1)
        m_hint->setText(tr("K9529_PeopleCounting_samedevice"));
    else
        m_hint->setText(tr("K9528_PeopleCounting_most1channel").arg(m_periodType->currentIndex() == 1 ? 1 : 4));
}

// The list of the mode being left is kept, so coming back to it shows its earlier marks again.
void PagePeopleCounting::OnDisplayModeChanged(int idx)
{
    UpdateHint();
    SyncTreeChecks(idx, false);
}

// The number of channels OnItemClicked admits depends on this combo, so the current mode's
// selection is emptied and the hint rewritten on each change.
void PagePeopleCounting::OnPeriodTypeChanged(int idx)
{
    m_date2->setVisible(idx == 1);
    UpdateHint();
    SyncTreeChecks(m_displayMode->currentIndex(), true);
}

// Rows 0 to 3 are passed on as the edit mode of both date fields. A custom range is entered in
// m_date1 alone and leaves no room for a second period. An index of -1, for no row, changes
// nothing.
void PagePeopleCounting::OnReportTypeChanged(int idx)
{
    if (idx >= 0 && idx <= 3) {
        m_date1->SetEditMode(idx);
        m_date2->SetEditMode(idx);
        SetComboRowEnabled(m_periodType, 1, true);
    } else if (idx == 4) {
        m_date1->SetEditMode(4);
        m_date2->hide();
        // The combo moves to one period before the other row is disabled, so the current row is
        // never a disabled one. If two periods were set, this runs OnPeriodTypeChanged, which also
        // clears the selection.
        m_periodType->setCurrentIndex(0);
        SetComboRowEnabled(m_periodType, 1, false);
    }
}

// Hiding the row takes it out of the popup list, and clearing its enabled flag keeps keyboard and
// wheel from reaching it. A null combo, another kind of model or a row out of range is ignored.
void PagePeopleCounting::SetComboRowEnabled(QComboBox* combo, int row, bool enabled)
{
    auto* model = combo ? qobject_cast<QStandardItemModel*>(combo->model()) : nullptr;
    if (!model || row < 0 || row >= model->rowCount())
        return;
    if (auto* view = qobject_cast<QListView*>(combo->view()))
        view->setRowHidden(row, !enabled);
    QStandardItem* item = model->item(row);
    item->setFlags(enabled ? item->flags() | Qt::ItemIsEnabled : item->flags() & ~Qt::ItemIsEnabled);
}

// --- Search ---------------------------------------------------------------------------------

void PagePeopleCounting::TakeQuerySetup()
{
    // Reads on the page's thread all that the worker needs, so that QueryReport does not touch a
    // widget and changes made in the form during a query do not affect what is asked for.
    QuerySetup s;
    s.displayMode = m_displayMode->currentIndex();
    s.reportType = m_reportType->currentIndex();
    s.periodType = m_periodType->currentIndex();
    s.date1 = m_date1->GetDate();
    s.date2 = m_date2->GetDate();
    // m_date1 gives both the single date used by the fixed reports and the first and last day used
    // by the custom one.
    m_date1->GetDate(s.first, s.last);
    // The right is checked again on what the search will read.
    for (const PeopleCountingChannel& c : Selection(s.displayMode))
        if (HoldsCountingRight(c.itemId, c.groupId))
            s.selection.append(c);
    // One URL is prepared per device, however many of its channels are selected. A device that
    // cannot be read gets an empty entry, so it is not looked up again for its next channel.
    for (const PeopleCountingChannel& c : s.selection) {
        if (s.cgiUrls.contains(c.devId))
            continue;
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        QByteArray url;
        if (DornGetDev(Session(), c.devId, dev.Get()) == 0)
            url = CgiUrlWithAccount(DeviceCgiUrlOf(dev.Get()).ToByteArray(), dev->GetUser(), dev->GetPwd());
        s.cgiUrls.insert(c.devId, url);
    }
    m_setup = s;
}

// Empties chart and table, freezes the form's values and starts the worker. The old report is gone
// even if the selection then proves empty, and m_busy stays unset in that case, so the next click
// can search.
void PagePeopleCounting::OnSearchReport()
{
    if (m_busy)
        return; // one query at a time
    m_chart->SetEmptyChart(true);
    RefreshTable();
    TakeQuerySetup();
    if (m_setup.selection.isEmpty()) {
        Notify(tr("K2356_Fail"), tr("K0649_PleaseSelectChannels"), 1);
        return;
    }
    // The worker only appends to these two lists, so they must be empty before it starts.
    m_results.clear();
    m_succeeded.clear();
    // The display mode travels as a number inside the pointer argument; QueryReport turns it back
    // and must not dereference it.
    m_busy = INFRA::BusyLoading::animate(this, this, &PagePeopleCounting::QueryReport,
                                         reinterpret_cast<void*>(quintptr(m_setup.displayMode)));
    connect(m_busy, &INFRA::BusyLoading::returned, this, &PagePeopleCounting::OnQueryFinished);
}

// Runs once the worker has returned, so the lists can be read here without a lock. If no channel
// succeeded, the chart stays empty. Clearing m_busy comes last and opens the way for the next
// search.
void PagePeopleCounting::OnQueryFinished()
{
    if (!m_succeeded.isEmpty()) {
        SetupXAxis();
        FillChart();
    }
    m_succeeded.clear();
    m_results.clear();
    m_busy.clear();
}

void PagePeopleCounting::ResetQueryBuffers()
{
    std::memset(&m_request, 0, sizeof m_request);
    std::memset(&m_result1, 0, sizeof m_result1);
    std::memset(&m_result2, 0, sizeof m_result2);
}

// Period 0 uses the first date and period 1 the second. The custom report ignores the period and
// sends a range from the start of its first day to the end of its last; the other reports send one
// date in time and leave start as ResetQueryBuffers zeroed it.
void PagePeopleCounting::BuildRequest(int period)
{
    // The clamp keeps the index into ReportWords valid: -1, which a combo gives without a current
    // row, counts as 0, the day report.
    const int r = std::clamp(m_setup.reportType, 0, 4);
    if (r == 4) {
        std::memset(m_request.start, 0, sizeof m_request.start);
        WriteField(m_request.start, m_setup.first.toString(QStringLiteral("yyyy-MM-dd't00:00:00z'")));
        std::memset(m_request.time, 0, sizeof m_request.time);
        WriteField(m_request.time, m_setup.last.toString(QStringLiteral("yyyy-MM-dd't23:59:59z'")));
    } else {
        const QDate date = period == 1 ? m_setup.date2 : m_setup.date1;
        std::memset(m_request.time, 0, sizeof m_request.time);
        WriteField(m_request.time, date.toString(QStringLiteral("yyyy-MM-dd't00:00:00z'")));
    }
    // The words differ in length and are copied without their end mark. Without zeroing first, day
    // written over month would read dayth.
    std::memset(m_request.type, 0, sizeof m_request.type);
    std::memcpy(m_request.type, ReportWords[r], std::strlen(ReportWords[r]));
}

// Queries one channel over a connection of its own and appends a result for each period that
// succeeded, the first period before the second. The second is asked only after the first worked.
// Past a successful create, every path reaches KelCGIConfigDelete; the returned code is that of
// the last call made.
int PagePeopleCounting::QueryChannel(const CKelString& url, unsigned channelIndex)
{
    KEL_CGI cgi = nullptr;
    int rc = KelCGIConfigCreate(&cgi, url.GetBuffer());
    if (rc != 0)
        return rc;
    // Resetting clears the channel as well, so m_request.channel has to be set after this.
    // BuildRequest does not touch it, so it still holds for the second period.
    ResetQueryBuffers();
    BuildRequest(0);
    m_request.channel = channelIndex;
    rc = KelCGIGetPeopleFlowCounting(cgi, &m_request, &m_result1);
    if (rc == 0) {
        m_results.append(m_result1);
        if (m_setup.periodType == 1) {
            BuildRequest(1);
            rc = KelCGIGetPeopleFlowCounting(cgi, &m_request, &m_result2);
            if (rc == 0)
                m_results.append(m_result2);
        }
    }
    KelCGIConfigDelete(cgi);
    return rc;
}

// Returns 1 for online and -1 otherwise, also when the device cannot be read. The answer is kept
// in m_online for the running query: three channels of one offline device cost one lookup but give
// three messages, one for each channel.
int PagePeopleCounting::CheckDeviceOnline(const PeopleCountingChannel& channel)
{
    auto it = m_online.constFind(channel.devId);
    int state;
    if (it == m_online.constEnd()) {
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        state = DornGetDev(Session(), channel.devId, dev.Get()) == 0 && dev->IsOnline() == 1 ? 1 : -1;
        m_online.insert(channel.devId, state);
    } else {
        state = *it;
    }
    if (state == -1)
        PostOffline(channel);
    return state;
}

// Called on the worker, where no message box may be shown. The automatic connection queues the
// lambda to the page's thread, and the channel is captured by value since the caller's record may
// be gone by then. ChannelName is also looked up there.
void PagePeopleCounting::PostFailure(const PeopleCountingChannel& channel, int code)
{
    QMetaObject::invokeMethod(this, [this, channel, code] {
        INFRA::MultiMessageBox::Instance();
        INFRA::MultiMessageBox::Notify(tr("K2356_Fail"), tr("K10660_SearchFailed").arg(ChannelName(channel)).arg(code), 1);
    }, Qt::AutoConnection);
}

// Handed to the page's thread in the same way as PostFailure, without an error code, since no
// query was sent.
void PagePeopleCounting::PostOffline(const PeopleCountingChannel& channel)
{
    QMetaObject::invokeMethod(this, [this, channel] {
        INFRA::MultiMessageBox::Instance();
        INFRA::MultiMessageBox::Notify(tr("K2356_Fail"), tr("K10536_DeviceOffline").arg(ChannelName(channel)), 1);
    }, Qt::AutoConnection);
}

// Runs on the worker and works from m_setup. Camera mode keeps a result per channel, device mode
// adds all channels into one result per period. A channel that is offline or fails is reported and
// skipped, and the others go on. The value returned is the code of the last query tried, or 0 if
// none was.
int PagePeopleCounting::QueryReport(void* displayMode)
{
    const int mode = int(reinterpret_cast<quintptr>(displayMode));
    m_online.clear();
    int last = 0;
    const QList<PeopleCountingChannel> selection = m_setup.selection;
    if (mode == 0) {
        for (const PeopleCountingChannel& c : selection) {
            if (CheckDeviceOnline(c) == -1)
                continue;
            // Result and channel are appended in the same order, so in camera mode with one period
            // m_results[i] belongs to m_succeeded[i]. FillChart relies on that for its labels.
            const int rc = QueryChannel(CKelString(m_setup.cgiUrls.value(c.devId)), c.chnIndex);
            last = rc;
            if (rc != 0)
                PostFailure(c, rc);
            else
                m_succeeded.append(c);
        }
    } else if (!selection.isEmpty()) {
        // The channels share a device in this mode, so the first one's URL serves for all and the
        // connection is opened once.
        KEL_CGI cgi = nullptr;
        const int opened = KelCGIConfigCreate(&cgi, CKelString(m_setup.cgiUrls.value(selection.first().devId)).GetBuffer());
        for (const PeopleCountingChannel& c : selection) {
            if (CheckDeviceOnline(c) == -1)
                continue;
            // A failed connection does not end the loop: each channel that is online still gets
            // its own message with the code.
            if (opened != 0) {
                last = opened;
                PostFailure(c, opened);
                continue;
            }
            ResetQueryBuffers();
            BuildRequest(0);
            m_request.channel = c.chnIndex;
            int rc = KelCGIGetPeopleFlowCounting(cgi, &m_request, &m_result1);
            last = rc;
            if (rc != 0) {
                PostFailure(c, rc);
                continue;
            }
            // The first channel that answers becomes the total and later ones are added to it.
            // Three channels over one period thus leave a single entry in m_results; index 1 is
            // for the second period.
            if (m_results.isEmpty())
                m_results.append(m_result1);
            else
                AddPeopleFlowCounts(m_results[0], m_result1);
            if (m_setup.periodType == 1) {
                BuildRequest(1);
                rc = KelCGIGetPeopleFlowCounting(cgi, &m_request, &m_result2);
                last = rc;
                if (rc != 0) {
                    PostFailure(c, rc);
                    continue;
                }
                if (m_results.size() > 1)
                    AddPeopleFlowCounts(m_results[1], m_result2);
                else
                    m_results.append(m_result2);
            }
            m_succeeded.append(c);
        }
        if (opened == 0)
            KelCGIConfigDelete(cgi);
    }
    // The states hold for this query only; the next search asks the devices again.
    m_online.clear();
    return last;
}

// The name is looked up when the message is shown, so it is the present one. If the group or the
// item has gone in the meantime, the name is empty.
QString PagePeopleCounting::ChannelName(const PeopleCountingChannel& channel) const
{
    auto group = KelRefPtr<IVMSDataGRP>::Adopt(VMSDataCast<IVMSDataGRP>(DornGetVMSObject(Session(), 769, channel.groupId)));
    if (!group)
        return QString();
    // The camera concerned is the group's video item the record was made from.
    const IVMSDataGRPVideoItem* item = group->GetVideoItem(channel.itemId);
    return item ? item->GetName() : QString();
}

// --- Chart ----------------------------------------------------------------------------------

void PagePeopleCounting::SetupXAxis()
{
    // Ticks are placed 0.2 past each whole number, one per counted unit, and their labels later
    // become the first column of the table. A custom range that is invalid or runs backwards, or a
    // combo without a current row, gives no ticks.
    QVector<double> positions;
    QStringList labels;
    bool dense = false;
    auto hourly = [&] {
        for (int h = 0; h < 24; ++h) {
            positions << h + 0.2;
            // Both numbers are padded to two digits: hour 0 reads 00-01 and hour 23 reads 23-24.
            labels << QStringLiteral("%1-%2").arg(h, 2, 10, QLatin1Char('0')).arg(h + 1, 2, 10, QLatin1Char('0'));
        }
        dense = true;
    };
    switch (m_reportType->currentIndex()) {
    case 0: hourly(); break;
    case 1:
        for (int i = 0; i < 7; ++i) {
            positions << i + 0.2;
            labels << m_weekdays.value(i);
        }
        break;
    case 2: {
        // The number of ticks follows the chosen month, for example 29 for February of a leap
        // year.
        const int days = m_date1->GetDate().daysInMonth();
        for (int d = 1; d <= days; ++d) {
            positions << d - 1 + 0.2;
            labels << QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0'));
        }
        dense = true;
        break;
    }
    case 3:
        for (int m = 1; m <= 12; ++m) {
            positions << m - 1 + 0.2;
            labels << QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
        }
        break;
    case 4: {
        QDate first, last;
        m_date1->GetDate(first, last);
        // A custom range of one day is shown by the hour, as in the day report.
        if (first.isValid() && first == last) {
            hourly();
            break;
        }
        if (!first.isValid() || !last.isValid() || last < first)
            break;
        const qint64 span = first.daysTo(last);
        // span is the distance between the days, one less than their number. From the 1st to the
        // 22nd it is 21, which gives 22 ticks and the short year; one day less keeps the long
        // form.
        const QString format = span >= 21 ? QStringLiteral("yy-MM-dd") : QStringLiteral("yyyy-MM-dd");
        for (qint64 i = 0; i <= span; ++i) {
            positions << double(i) + 0.2;
            labels << first.addDays(i).toString(format);
        }
        // Eight days, with a span of 7, still count as loose; nine or more are marked dense.
        dense = span > 7;
        break;
    }
    default: break;
    }
    m_chart->SetTicks(positions, labels, dense);
    m_chart->SetXLabel(tr("K4759_Time"));
    m_chart->SetTickLabelRotation(0);
}

// Turns each result into two series, group 1 for entered and group 16 for exited, which are the
// bits the chart's mask selects. The table is refreshed last because it reads the series back from
// the chart.
void PagePeopleCounting::FillChart()
{
    m_seriesLabels.clear();
    const bool multiple = m_setup.periodType == 1;
    // m_seriesLabels runs parallel to m_results: the two dates when periods are compared, the
    // channels that succeeded in camera mode, and the device's name for the single total of device
    // mode.
    if (multiple) {
        m_seriesLabels << m_date1->text() << m_date2->text();
    } else if (m_setup.displayMode == 0) {
        for (const PeopleCountingChannel& c : m_succeeded) {
            QStandardItem* item = TreeItemOf(c.groupId, c.itemId);
            m_seriesLabels << (item ? item->data(Qt::DisplayRole).toString() : QString());
        }
    } else {
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        if (!m_setup.selection.isEmpty())
            DornGetDev(Session(), m_setup.selection.first().devId, dev.Get());
        m_seriesLabels << dev->GetName();
    }
    QList<INFRA::GroupItem> series;
    for (int i = 0; i < m_results.size(); ++i) {
        const PeopleFlowResult& r = m_results[i];
        QList<double> in, out;
        for (int e = 0; e < PeopleFlowEntryCount(r); ++e) {
            in << r.entries[e].entered;
            out << r.entries[e].exited;
        }
        // value gives an empty text for an index past the end, so a result without a label is
        // still drawn.
        const QString label = m_seriesLabels.value(i);
        series << INFRA::GroupItem(1, QStringLiteral("%1 %2").arg(label, tr("K9524_PeopleCounting_PeopleEnter")), in);
        series << INFRA::GroupItem(16, QStringLiteral("%1 %2").arg(label, tr("K9525_PeopleCounting_PeopleExit")), out);
    }
    m_chart->SetGroupItems(series);
    m_chart->SetEmptyChart(false);
    RefreshTable();
}

// The mask is built from the same bits as the series, so one box alone gives 1 or 16. Nothing is
// queried again: the chart keeps all series, and the table picks the visible ones by the mask.
void PagePeopleCounting::OnEnterOrExited()
{
    m_chart->SetGroupMask((m_entered->isChecked() ? 1 : 0) + (m_exited->isChecked() ? 16 : 0));
    RefreshTable();
}

// --- Table and export -----------------------------------------------------------------------

void PagePeopleCounting::RefreshTable()
{
    // The table has no data of its own: labels, series and mask come from the chart. An empty
    // chart counts as having no series, which leaves m_rows empty and so also stops the export.
    const QStringList ticks = m_chart->GetTickLablels();
    const QList<INFRA::GroupItem> series = m_chart->IsEmptyChart() ? QList<INFRA::GroupItem>() : m_chart->GetGroupItems();
    const int mask = m_chart->GetGroupMask();
    m_rows->Clear();
    m_model->SetupModelData(nullptr);
    if (series.isEmpty()) {
        m_model->SetHeaders({tr("K4759_Time"), tr("K9570_PeopleCounting_Data"), tr("K9570_PeopleCounting_Data")});
        return;
    }
    QStringList headers{tr("K4759_Time")};
    for (const INFRA::GroupItem& s : series)
        if (s.group & mask)
            headers << s.name;
    QStringList labels = ticks;
    // The day report writes its hours in full in the table, 00:00-01:00 where the chart has 00-01.
    if (m_reportType->currentIndex() == 0) {
        labels.clear();
        for (int h = 0; h < 24; ++h)
            labels << QStringLiteral("%1:00-%2:00").arg(h, 2, 10, QLatin1Char('0')).arg(h + 1, 2, 10, QLatin1Char('0'));
    }
    for (int i = 0; i < labels.size(); ++i) {
        auto row = KelRefPtr<PeopleCountingItem>::Adopt(new PeopleCountingItem);
        row->SetID(unsigned(i + 1));
        row->SetLabel(labels[i]);
        QList<int> values;
        // The labels decide the number of rows. A series that is too short is filled with 0, and
        // values beyond the last label are not shown. The filter by mask must match the one for
        // the headers, or the values would stand under the wrong names.
        for (const INFRA::GroupItem& s : series)
            if (s.group & mask)
                values << (i < s.values.size() ? int(s.values[i]) : 0);
        row->SetValues(values);
        m_rows->Add(row.Get());
    }
    m_model->SetHeaders(headers);
    m_model->SetupModelData(m_rows.Get());
    // The columns share the room evenly. With 1000 pixels and three columns, the first two get 333
    // each and the last one stretches over the remaining 334.
    const int columns = m_model->columnCount();
    // The room inside the frame and beside the scroll bar, so that the columns fill it without a
    // horizontal scroll bar.
    int room = m_table->width() - 2 * m_table->frameWidth();
    const int rowsHeight = m_model->rowCount() * m_table->verticalHeader()->defaultSectionSize() + m_table->horizontalHeader()->height();
    if (rowsHeight > m_table->height() - 2 * m_table->frameWidth())
        room -= m_table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_table);
    // The last column stretches over what the others leave, so that it ends where the view
    // does, whatever width the style gives the scroll bar.
    if (columns > 0)
        for (int c = 0; c + 1 < columns; ++c)
            m_table->setColumnWidth(c, room / columns);
    update();
}

// Puts together the visible directions, the date or dates and, for two periods, the camera or
// device. With both boxes checked and one period the name is Entered_And_Exited_, the date and
// .csv. Without table rows it is empty.
QString PagePeopleCounting::ProposedExportName() const
{
    if (m_rows->GetCount() == 0)
        return QString();
    QString prefix;
    if (m_entered->isChecked())
        prefix = QStringLiteral("Entered");
    if (m_exited->isChecked())
        prefix += prefix.isEmpty() ? QStringLiteral("Exited") : QStringLiteral("_And_Exited");
    QString name;
    if (m_periodType->currentIndex() == 0) {
        name = prefix + QLatin1Char('_') + m_date1->text();
    } else {
        QString subject;
        // The subject comes from m_setup, the search the table was made from, not from the marks
        // now in the tree. If the camera is no longer in the tree, the subject stays empty.
        if (!m_setup.selection.isEmpty()) {
            const PeopleCountingChannel& first = m_setup.selection.first();
            if (m_setup.displayMode == 0) {
                if (QStandardItem* item = TreeItemOf(first.groupId, first.itemId))
                    subject = item->data(Qt::DisplayRole).toString();
            } else {
                auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
                DornGetDev(Session(), first.devId, dev.Get());
                subject = dev->GetName();
            }
            // A name goes into the file name only without the characters a path gives meaning to.
            VMSUtility::ReplaceSpecialCharacters(subject);
        }
        name = prefix + QStringLiteral("%1_%2_%3").arg(m_date1->text(), m_date2->text(), subject);
    }
    return name + QStringLiteral(".csv");
}

void PagePeopleCounting::OnBtnExportClicked()
{
    if (m_rows->GetCount() == 0)
        return;
    ExportCsv(ProposedExportName());
}

// Joins the fields with commas and puts a tab before each one, which readers of the file will find
// as part of the value. Fields holding a comma, a quote or a line break are put in quotes, with
// the tab inside them.
QString PagePeopleCounting::CsvLine(const QStringList& fields)
{
    QString line;
    for (QString f : fields) {
        if (f.contains(QLatin1Char(',')) || f.contains(QLatin1Char('"')) || f.contains(QLatin1Char('\r')) ||
            f.contains(QLatin1Char('\n'))) {
            // A quote within a quoted field is written twice, as CSV readers expect; a single one
            // would end the field early.
            f.replace(QLatin1String("\""), QLatin1String("\"\""));
            line += QStringLiteral("\"\t") + f + QStringLiteral("\",");
        } else {
            line += QLatin1Char('\t') + f + QLatin1Char(',');
        }
    }
    // Each field has added a comma behind itself, so the last one is cut off. With no fields the
    // line is empty and chop does nothing.
    line.chop(1);
    return line;
}

// Saves what the table shows, with its present headers and only the directions left visible.
// Returns 0 after writing, and -1 if the user cancels or the file cannot be opened.
int PagePeopleCounting::ExportCsv(const QString& proposedName)
{
    // The table is copied before the dialog opens. The dialog runs an event loop of its own, and
    // changes to the page during that time do not reach the saved lines.
    QList<QStringList> lines;
    QStringList header;
    for (int c = 0; c < m_model->columnCount(); ++c)
        header << m_model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    lines << header;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        QStringList fields;
        for (int c = 0; c < m_model->columnCount(); ++c)
            fields << m_model->data(m_model->index(r, c), Qt::DisplayRole).toString();
        lines << fields;
    }
    const QString caption = tr("K3723_Export"), filter = QStringLiteral("CSV Files (*.csv)");
    // If m_askSaveFile is set, it supplies the path in place of the file dialog, with the same
    // arguments and the same meaning of an empty result.
    const QString path = m_askSaveFile ? m_askSaveFile(this, caption, proposedName, filter)
                                       : QFileDialog::getSaveFileName(this, caption, proposedName, filter);
    if (path.isEmpty())
        return -1;
    QFile file(path);
    // The file is opened without text mode, so the CR LF written below stays as it is on every
    // platform. Truncate drops the former content of an existing file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return -1;
    QTextStream out(&file);
    out.setCodec("UTF-8");
    out.setGenerateByteOrderMark(false);
    for (const QStringList& l : lines)
        out << CsvLine(l) << "\r\n";
    // The stream has a buffer of its own, which must reach the file while it is still open.
    out.flush();
    file.close();
    Notify(tr("K4503_Success"), tr("K0646_SaveSuccess"), 0);
    return 0;
}
