/*
 * Shows the face lists of a chosen device as a tree and the pictures of an opened list as a table
 * or as tiles, and lets the user search, add, edit, delete, model, copy, import and export them.
 * Choosing a device runs LoadDevice, which fills the tree; double-clicking a list sets the current
 * ids and page, and QueryPictures then fills both views. Device calls go through RunSerial: a
 * first lambda works on the single worker thread and leaves its results in shared objects, and a
 * second lambda takes them into members and widgets. Two CGI handles are kept apart, m_treeCgi for
 * the device in the tree and m_picCgi for the device whose pictures are shown, since these may
 * differ. Actions copy handles, ids and picture bytes before they queue work, because a later
 * query may replace what the members hold.
 */
#include "smart/face/FaceListWidget.h"
#include "smart/face/FaceWork.h"

#include "smart/face/AddFaceWidget.h"
#include "smart/face/FaceDeviceUrl.h"
#include "smart/face/FaceListDialogs.h"
#include "smart/face/FaceListTree.h"
#include "smart/face/FacePictureViews.h"
#include "smart/face/FaceRecordFiles.h"

#include "core/CVMSApplication.h"
#include "core/VMSAppEvent.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/TableHeaderView.h>
#include "FaceTableLook.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QListWidget>
#include <QCoreApplication>
#include <QFile>
#include <QDir>
#include <QFileDialog>
#include <QTextStream>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {

Q_LOGGING_CATEGORY(lcFaceLib, "dorn.face.library")

FaceListWidget::SaveChooser& Chooser()
{
    // Being a function-local static, the chooser is made on first use and shared by all widgets of
    // the process. Returning a reference lets SetSaveChooser replace it.
    // on_btnDownTemplate_clicked calls it without testing it, so a replacement has to be callable;
    // an empty string as answer means that nothing was chosen.
    static FaceListWidget::SaveChooser chooser = [](QWidget* parent, const QString& proposed) {
        return QFileDialog::getSaveFileName(parent, FaceListWidget::tr("K0009_Save"), proposed);
    };
    return chooser;
}


std::string Std(const QString& s)
{
    // The byte count is passed explicitly, so the text is not cut at an embedded null. Search
    // texts thus leave as UTF-8, the encoding in which WriteExport reads the names of the pictures
    // back.
    const QByteArray utf8 = s.toUtf8();
    return std::string(utf8.constData(), size_t(utf8.size()));
}

// 0x8000000 is 1 shifted left by 27. OnDataInitEvent tests this bit in the ability mask, while
// OnDataChangeEvent asks IsSupport(27); the two have to name the same ability, or the combo box
// would hold other devices after a change than after the start.
constexpr uint64_t FaceLibraryAbility = 0x8000000; // ability 27

FaceListWidget::FolderChooser& FolderChooserHook()
{
    // Same pattern as Chooser(): one replaceable callable for the process, called untested by
    // on_btnExport_clicked. An empty string ends the export before anything is written.
    static FaceListWidget::FolderChooser chooser = [](QWidget* parent) {
        return QFileDialog::getExistingDirectory(parent, FaceListWidget::tr("K8302_ExportSelect"), QDir::currentPath(),
                                                 QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    };
    return chooser;
}

FaceListWidget::ImportRunner& ImportRunnerHook()
{
    // Stays empty until SetImportRunner is called; on_btnImport_clicked tests it and runs the
    // dialog itself when there is none.
    static FaceListWidget::ImportRunner runner;
    return runner;
}

FaceListWidget::PictureDialogRunner& PictureRunner()
{
    // Empty by default too, and RunPictureDialog then executes the dialog modally.
    static FaceListWidget::PictureDialogRunner runner;
    return runner;
}

QString& ProgramFolder()
{
    // Empty means that no folder was set, and on_btnDownTemplate_clicked falls back to the folder
    // of the application.
    static QString folder;
    return folder;
}

// "K4104_PgTotal" names the page count with its placeholder.
QString PageTotalText(int pages)
{
    const QString text = FaceListWidget::tr("K4104_PgTotal");
    // Without a translation tr() gives back the key itself, which has no placeholder. Calling
    // arg() on such a text would only log a warning, so it is returned as it is. With a text such
    // as "Total %1" and 3 pages the result is "Total 3".
    return text.contains(QLatin1String("%1")) ? text.arg(pages) : text;
}

} // namespace

// m_result starts as an empty object rather than null, so the destructor and the first query can
// hand it to KelCGIReleasePictureQuery like any later result.
FaceListWidget::FaceListWidget(QWidget* parent)
    : INFRA::VMSPermWidget(parent)
    , DornDispatcher(QStringLiteral("FaceListWidget"), QSet<int>{1}, true)
    , m_result(new PIC_QUERY_RESULT)
{
    // One thread at most makes the queued jobs run one at a time. The jobs share CGI handles, and
    // the deletion of an old handle relies on waiting behind the jobs queued before it; with more
    // threads a handle could be deleted while another job still uses it.
    m_worker.setMaxThreadCount(1);
    BuildForm();
    // The buttons stay off until a query has succeeded, which is where QueryPictures turns them
    // on. The form has to be built first, since this call goes through the button pointers.
    SetButtonsEnabled(false);
}

FaceListWidget::~FaceListWidget()
{
    // No worker may outlive the connections and the result it writes.
    m_worker.waitForDone();
    // Releases what the query put into the result; the object itself is freed afterwards by its
    // smart pointer. The two handles below were created separately, one by LoadDevice and one by
    // QueryPictures, so each is deleted once.
    KelCGIReleasePictureQuery(m_result.get());
    KelCGIConfigDelete(m_treeCgi);
    KelCGIConfigDelete(m_picCgi);
}

void FaceListWidget::SetSaveChooser(SaveChooser chooser)
{
    Chooser() = std::move(chooser);
}

void FaceListWidget::SetProgramFolder(const QString& folder)
{
    ProgramFolder() = folder;
}

// Builds the widgets first, then the models and delegates, and makes most connections at the end,
// when all the objects they name exist. No device is loaded here: the combo box is still empty,
// and the first item added to it later starts the loading through the connection made here.
void FaceListWidget::BuildForm()
{
    setObjectName(QStringLiteral("FaceListWidgetClass"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);

    m_left = new QWidget(this);
    m_left->setObjectName(QStringLiteral("widget_left"));
    m_left->setFixedWidth(276);
    auto* leftLayout = new QVBoxLayout(m_left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(tr("K6842_FaceDatabase"), m_left);
    title->setObjectName(QStringLiteral("label_leftTitle"));
    title->setMinimumHeight(40);
    title->setMargin(6);
    m_devices = new QComboBox(m_left);
    m_devices->setObjectName(QStringLiteral("comboBox_dev"));
    m_devices->setMinimumHeight(30);
    m_tree = new QTreeView(m_left);
    m_tree->setObjectName(QStringLiteral("treeView"));
    m_tree->setHeaderHidden(true);
    m_tree->setMouseTracking(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    leftLayout->addWidget(title);
    leftLayout->addWidget(m_devices);
    leftLayout->addWidget(m_tree, 10);
    outer->addWidget(m_left);

    m_showOrHide = new QToolButton(this);
    m_showOrHide->setObjectName(QStringLiteral("btnShowOrHide"));
    m_showOrHide->setFixedSize(10, 40);
    m_showOrHide->setIconSize(QSize(6, 40));
    m_showOrHide->setIcon(QIcon(QStringLiteral(":res/default/image/preview/btn_gud_retract.png")));
    outer->addWidget(m_showOrHide);

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 3);
    auto* filters = new QHBoxLayout;
    // The second argument is a translation key, not the text to show; tr() looks it up when the
    // form is built.
    auto label = [&](const char* name, const char* text) {
        auto* l = new QLabel(tr(text), right);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    auto button = [&](const char* name, const char* text) {
        auto* b = new QPushButton(tr(text), right);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    m_name = new QLineEdit(right);
    m_name->setObjectName(QStringLiteral("lineEdit_name"));
    m_idNo = new QLineEdit(right);
    m_idNo->setObjectName(QStringLiteral("lineEdit_IDNo"));
    m_state = new QComboBox(right);
    m_state->setObjectName(QStringLiteral("comboBoxModeStatus"));
    // The item data is what on_btnSearch_clicked sends as the query's state, so the numbers matter
    // and not the order of the items. The first item has to remain "all", because
    // on_btnReset_clicked goes back to index 0.
    m_state->addItem(tr("K0019_All"), -1);
    m_state->addItem(tr("K6965_Unmodeled"), 0);
    m_state->addItem(tr("K6964_ModelingSuccess"), 1);
    m_state->addItem(tr("K6966_ModelingFail"), 2);
    m_search = button("btnSearch", "K8025_Search");
    m_reset = button("btnReset", "K0827_PanelRestore");
    filters->addWidget(label("label_name", "K6841_Name"));
    filters->addWidget(m_name);
    filters->addWidget(label("label_IDNo", "K6850_CertificateNumber"));
    filters->addWidget(m_idNo);
    filters->addWidget(label("label_status", "K6956_ModelingState"));
    filters->addWidget(m_state);
    filters->addWidget(m_search);
    filters->addWidget(m_reset);
    filters->addStretch(1);
    rightLayout->addLayout(filters);

    auto* operations = new QHBoxLayout;
    m_add = button("btnAdd", "K0007_Add");
    m_delete = button("btnDelete", "K0008_Delete");
    m_copyTo = button("btnCopyTo", "K0640_CopyTo");
    m_modeling = button("btnModeling", "K6959_Modeling");
    m_import = button("btnImport", "K0604_Import");
    m_export = button("btnExport", "K3723_Export");
    m_template = button("btnDownTemplate", "K9698_ANPR_DownloadTemplate");
    for (QPushButton* b : {m_add, m_delete, m_copyTo, m_modeling, m_import, m_export, m_template})
        operations->addWidget(b);
    operations->addStretch(1);
    auto* views = new QButtonGroup(this);
    // Exclusive, so that checking one view button unchecks the other. The matching show and hide
    // of the views is done by the click handlers.
    views->setExclusive(true);
    m_listButton = new QToolButton(right);
    m_listButton->setObjectName(QStringLiteral("toolButton_list"));
    m_listButton->setText(tr("K6717_List"));
    m_picButton = new QToolButton(right);
    m_picButton->setObjectName(QStringLiteral("toolButton_pic"));
    m_picButton->setText(tr("K5015_Pic"));
    for (QToolButton* b : {m_listButton, m_picButton}) {
        b->setCheckable(true);
        views->addButton(b);
        operations->addWidget(b);
    }
    m_listButton->setChecked(true);
    rightLayout->addLayout(operations);

    m_table = new QTableView(right);
    m_table->setObjectName(QStringLiteral("tableView"));
    m_tableModel = new FaceListModel(this);
    m_table->setModel(m_tableModel);
    INFRA::TableHeaderView* header = SetUpFaceTable(m_table);
    // The columns take their texts whole (the operations column stretches).
    for (int c = 1; c < 9; ++c)
        header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    m_tableDelegate = new FaceListDelegate(m_table, m_table);
    m_table->setItemDelegate(m_tableDelegate);
    rightLayout->addWidget(m_table, 1);
    m_grid = new QListWidget(right);
    m_grid->setObjectName(QStringLiteral("listWidget"));
    m_grid->setIconSize(QSize(135, 260));
    m_grid->setResizeMode(QListView::Adjust);
    m_grid->setViewMode(QListView::IconMode);
    m_grid->setMovement(QListView::Static);
    m_grid->setSpacing(6);
    // The table is the view shown first, in step with m_listButton being checked above.
    // GetSelectedPics depends on one view being hidden, as it decides by visibility whose check
    // marks count.
    m_grid->hide();
    rightLayout->addWidget(m_grid, 1);
    m_tiles = new FacePictureListManager(m_grid, this);

    auto* paging = new QWidget(right);
    paging->setObjectName(QStringLiteral("widget"));
    auto* pagingLayout = new QHBoxLayout(paging);
    pagingLayout->addStretch(1);
    m_totalLabel = new QLabel(paging);
    m_totalLabel->setObjectName(QStringLiteral("label_TotalCount"));
    m_totalLabel->setMaximumSize(100, 30);
    auto* previous = new QToolButton(paging);
    previous->setObjectName(QStringLiteral("btnPrePage"));
    previous->setText(QStringLiteral("<"));
    auto* next = new QToolButton(paging);
    next->setObjectName(QStringLiteral("btnNextPage"));
    next->setText(QStringLiteral(">"));
    m_currentPage = new QLabel(QStringLiteral("1"), paging);
    m_currentPage->setObjectName(QStringLiteral("label_currentPage"));
    m_currentPage->setMinimumWidth(30);
    m_currentPage->setMaximumSize(100, 30);
    m_currentPage->setAlignment(Qt::AlignCenter);
    auto* perPage = MakeFacePerPageBox(paging, QStringLiteral("cbBox_perpageNum"));
    connect(perPage, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &FaceListWidget::on_cbBox_perpageNum_currentIndexChanged);
    auto* gotoLabel = new QLabel(tr("K1981_ButtonGoJump"), paging);
    gotoLabel->setObjectName(QStringLiteral("label_goto"));
    m_pageNum = new QLineEdit(paging);
    m_pageNum->setObjectName(QStringLiteral("lineEdit_PageNum"));
    // Digits only, so a minus sign cannot be typed. The empty text matches as well, which means
    // that Enter in an empty field still reaches on_lineEdit_PageNum_returnPressed and is turned
    // away there by the failed conversion.
    m_pageNum->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_pageNum));
    m_pageNum->setPlaceholderText(QStringLiteral("1"));
    m_pageNum->setMaximumSize(50, 30);
    m_pageNum->setAlignment(Qt::AlignCenter);
    auto* pageLabel = new QLabel(tr("K6961_Page"), paging);
    pageLabel->setObjectName(QStringLiteral("label_page"));
    // The element type is spelled out because the list mixes labels, buttons, a combo box and a
    // line edit, from which the compiler could not deduce one common pointer type.
    for (QWidget* w : std::initializer_list<QWidget*>{m_totalLabel, previous, m_currentPage, next, perPage, gotoLabel, m_pageNum, pageLabel})
        pagingLayout->addWidget(w);
    pagingLayout->addStretch(1);
    rightLayout->addWidget(paging);
    outer->addWidget(right, 1);
    m_totalLabel->setText(PageTotalText(0));

    m_treeModel = new FaceListTreeModel(this);
    m_tree->setModel(m_treeModel);
    m_treeDelegate = new TreeItemDelegate(m_tree);
    // The delegate is given its view before it is installed on the tree; its action signal reports
    // only a number, which OnTreeAction interprets by the kind of node.
    m_treeDelegate->SetView(m_tree);
    m_treeDelegate->SetActionAlign(Qt::AlignRight);
    m_tree->setItemDelegate(m_treeDelegate);

    // This connection has to exist before FillDevices runs, since the selection that the combo box
    // makes by itself is what loads the first device.
    connect(m_devices, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &FaceListWidget::on_comboBox_dev_currentIndexChanged);
    connect(m_treeDelegate, &VMSDelegate::SignalActionTriggered, this, &FaceListWidget::OnTreeAction);
    connect(m_treeDelegate, &TreeItemDelegate::itemDoubleClicked, this, &FaceListWidget::OnTreeItemDoubleClicked);
    connect(m_tableDelegate, &VMSDelegate::SignalActionTriggered, this, &FaceListWidget::OnTableAction);
    connect(m_tableModel, &VMSDataModel::SignalItemCheckStateChange, this, &FaceListWidget::OnsigItemCheckStateChange);
    connect(header, &INFRA::TableHeaderView::checkStausChange, this, &FaceListWidget::OnHeaderCheckChange);
    connect(m_showOrHide, &QToolButton::clicked, this, &FaceListWidget::on_btnShowOrHide);
    connect(m_listButton, &QToolButton::clicked, this, &FaceListWidget::on_toolButton_list_clicked);
    connect(m_picButton, &QToolButton::clicked, this, &FaceListWidget::on_toolButton_pic_clicked);
    connect(m_tiles, &FacePictureListManager::editPicture, this, &FaceListWidget::OnTileEdit);
    connect(m_tiles, &FacePictureListManager::deletePicture, this, &FaceListWidget::OnTileDelete);
    connect(m_search, &QPushButton::clicked, this, &FaceListWidget::on_btnSearch_clicked);
    connect(m_reset, &QPushButton::clicked, this, &FaceListWidget::on_btnReset_clicked);
    connect(previous, &QToolButton::clicked, this, &FaceListWidget::on_btnPrePage_clicked);
    connect(next, &QToolButton::clicked, this, &FaceListWidget::on_btnNextPage_clicked);
    connect(m_pageNum, &QLineEdit::returnPressed, this, &FaceListWidget::on_lineEdit_PageNum_returnPressed);
    connect(m_add, &QPushButton::clicked, this, &FaceListWidget::on_btnAdd_clicked);
    connect(m_delete, &QPushButton::clicked, this, &FaceListWidget::on_btnDelete_clicked);
    connect(m_modeling, &QPushButton::clicked, this, &FaceListWidget::on_btnModeling_clicked);
    connect(m_copyTo, &QPushButton::clicked, this, &FaceListWidget::on_btnCopyTo_clicked);
    connect(m_template, &QPushButton::clicked, this, &FaceListWidget::on_btnDownTemplate_clicked);
    connect(m_import, &QPushButton::clicked, this, &FaceListWidget::on_btnImport_clicked);
    connect(m_export, &QPushButton::clicked, this, &FaceListWidget::on_btnExport_clicked);
}

// Switches all of the operation and search buttons together. SetSelectionButtons has to follow
// wherever they are turned on, to turn off again the four that need a checked picture.
void FaceListWidget::SetButtonsEnabled(bool on)
{
    for (QPushButton* b : {m_add, m_delete, m_copyTo, m_modeling, m_import, m_export, m_template, m_search, m_reset})
        b->setEnabled(on);
}

// The work runs on m_worker and its return value is handed to done. Work lambdas therefore keep
// away from widgets and members and use copied values, and anything visible is changed in done.
void FaceListWidget::RunSerial(std::function<int()> work, std::function<void(int)> done)
{
    FaceWork::RunSerial(this, &m_worker, &m_pending, std::move(work), std::move(done));
}

// Reads the devices away from the UI thread, as the batch call may take long, and returns the base
// class's answer without waiting for the list. The server handle is fetched before the job starts,
// so the job needs no access to the application object.
int FaceListWidget::OnDataInitEvent(VMSAppEvent* event)
{
    QPointer<FaceListWidget> self(this);
    DORN_HANDLE server = CVMSApplication::GetInstance()->GetServerHandle();
    QtConcurrent::run([self, server] {
        // Keyed by device id: the combo box gets the devices in ascending order of id, and a
        // device that is listed twice gives a single entry.
        QMap<unsigned, QString> devices;
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        DornBatchGetDev(server, list.Get());
        for (int i = 0; i < list->GetCount(); ++i) {
            // The cast gives null for an object that is not a device, and such entries are skipped
            // together with the two excluded types and the devices that lack the face library bit.
            auto* dev = dynamic_cast<IVMSDataDEV*>(list->GetDataByIndex(i));
            if (!dev || dev->GetType() == 50 || dev->GetType() == 51 || !(uint64_t(dev->GetAblity()) & FaceLibraryAbility))
                continue;
            devices.insert(dev->GetID(), dev->GetName());
        }
        if (self)
            QMetaObject::invokeMethod(self.data(), [self, devices] {
                if (self)
                    self->FillDevices(devices);
            }, Qt::QueuedConnection);
    });
    return DornDispatcher::OnDataInitEvent(event);
}

// Replaces the whole choice of devices. The clearing may report index -1, which the handler
// ignores; the first addItem on the empty box makes index 0 current and so starts LoadDevice. With
// the ids 7 and 12, device 7 is the one loaded, and adding 12 changes nothing in the tree.
void FaceListWidget::FillDevices(const QMap<unsigned, QString>& devices)
{
    m_devices->clear();
    for (auto it = devices.constBegin(); it != devices.constEnd(); ++it)
        m_devices->addItem(it.value(), it.key());
}

// Keeps the combo box in step with devices removed (code 1), changed (2) or added (0). It answers
// -1 when the event or the data it needs is absent, and 0 otherwise, also for events of another
// kind, which are passed over.
int FaceListWidget::OnDataChangeEvent(VMSAppEvent* event)
{
    if (!event)
        return -1;
    if (event->GetSingleId() != 1)
        return 0;
    // The event carries the device as it is now; a change's second object is the device as it
    // was (a device added while the program runs learns its abilities only when it is reached,
    // so its "before" lacks the face library ability that its "now" has).
    auto* dev = dynamic_cast<IVMSDataDEV*>(event->GetData());
    if (!dev)
        return -1;
    // -1 when the device is not in the box, as for one without the ability.
    const int row = m_devices->findData(dev->GetID());
    switch (event->GetCode()) {
    case 1:
        if (row >= 0)
            m_devices->removeItem(row);
        // Removing the current item while others remain makes the combo box select another, and
        // that loads its lists. With the last item gone the index becomes -1, which the handler
        // ignores, so the tree has to be emptied here.
        if (m_devices->count() == 0) {
            // No device left to show: its lists go with it.
            m_treeModel->clear();
            m_lists.clear();
        }
        break;
    case 2:
        if (!event->GetSecond())
            return -1;
        // A change can be the moment at which a device first shows the ability, so a device not
        // yet in the box is added here. For one already there only a different name is written,
        // which leaves the selection alone and loads nothing again.
        if (dev->IsSupport(27)) {
            if (row < 0) {
                m_devices->addItem(dev->GetName(), dev->GetID());
            } else if (m_devices->itemText(row) != dev->GetName()) {
                m_devices->setItemText(row, dev->GetName());
                // The tree's device node shows the current device's name.
                if (row == m_devices->currentIndex() && m_treeModel->DeviceNode())
                    m_treeModel->DeviceNode()->setText(dev->GetName());
            }
        }
        break;
    case 0:
        if (dev->IsSupport(27))
            m_devices->addItem(dev->GetName(), dev->GetID());
        break;
    default:
        break;
    }
    return 0;
}

// The tree is emptied only for a real event, but the base class is called in both cases and its
// answer returned.
int FaceListWidget::OnDataResetEvent(VMSAppEvent* event)
{
    if (event)
        m_treeModel->clear();
    return DornDispatcher::OnDataResetEvent(event);
}

void FaceListWidget::on_comboBox_dev_currentIndexChanged(int index)
{
    // The box reports -1 when it has become empty; there is no device id to read then.
    if (index < 0)
        return;
    LoadDevice(m_devices->itemData(index).toUInt());
}

// Opens a new connection to the device, reads its face lists and rebuilds the tree from them. An
// unreachable device gives an empty set of lists and so a tree with the device node alone.
// DeviceLoaded is emitted in that case too, so it says that the attempt is over and not that it
// succeeded.
void FaceListWidget::LoadDevice(unsigned deviceId)
{
    // Held by shared pointers because both lambdas are copied by value: the worker fills the same
    // objects that the second lambda reads.
    auto lists = std::make_shared<std::vector<FACE_LIST_INFO>>();
    auto cgi = std::make_shared<KEL_CGI>(nullptr);
    const KEL_CGI old = m_treeCgi;
    // Cleared at once, while the old handle is deleted later on the worker, behind the jobs
    // already queued with it. Without this an action started in between would pick up a handle
    // about to be deleted, and the destructor would delete it a second time.
    m_treeCgi = nullptr;
    DORN_HANDLE server = CVMSApplication::GetInstance()->GetServerHandle();
    RunSerial(
        [=] {
            KelCGIConfigDelete(old);
            auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
            if (DornGetDev(server, deviceId, dev.Get()) != 0)
                return 0;
            const QByteArray url = FaceDeviceCgiUrl(dev.Get());
            const int rc = KelCGIConfigCreate(cgi.get(), url.constData());
            if (rc == 0)
                KelCGIGetFaceList(*cgi, lists.get());
            else
                qCDebug(lcFaceLib, "device %u: no CGI connection (%d)", deviceId, rc);
            return 0;
        },
        [=](int ret) {
            // Another load may have delivered its handle since this one was queued. If device 5
            // and then 6 are chosen quickly, the second call finds no old handle to take along;
            // the handle of 5 arrives first and is deleted here before that of 6 takes its place.
            KelCGIConfigDelete(m_treeCgi);
            m_treeCgi = *cgi;
            m_treeDevice = deviceId;
            m_lists = *lists;
            m_treeModel->clear();
            if (ret == 0)
                RebuildTree(m_devices->currentText(), -1);
            emit DeviceLoaded();
        });
}

// Builds the tree anew from m_lists and, if asked, restores the selected list by its row. Passing
// -1 selects nothing. Callers have to read the current row beforehand, as the clearing destroys
// the old indexes.
void FaceListWidget::RebuildTree(const QString& deviceName, int currentRow)
{
    m_treeModel->clear();
    m_treeModel->SetDevice(deviceName, m_lists);
    // The nodes are new after the clearing, so the earlier expanded state is gone and has to be
    // set again.
    m_tree->expandAll();
    // The device may have fewer lists than before: row 3 with only three lists left (rows 0 to 2)
    // selects nothing. Setting the current index starts no query, as only a double click opens a
    // list.
    if (currentRow >= 0 && m_treeModel->DeviceNode() && currentRow < m_treeModel->DeviceNode()->rowCount())
        m_tree->setCurrentIndex(m_treeModel->DeviceNode()->child(currentRow)->index());
}

// Opens a list. The device node has no parent and is ignored.
void FaceListWidget::OnTreeItemDoubleClicked(const QModelIndex& index)
{
    if (!index.isValid() || !index.parent().isValid())
        return;
    // Page and ids are set before Refresh, since QueryPictures reads them from m_page and the tree
    // model. A newly opened list starts at page 1, as the page of the former list may not exist in
    // it.
    m_page = 1;
    m_treeModel->SetCurrentDeviceId(int(m_treeDevice));
    m_treeModel->SetCurrentListId(int(index.data(FaceListTreeModel::IdRole).toUInt()));
    m_tree->setCurrentIndex(index);
    Refresh();
}

// Asks for the current page by list id alone; the filter fields are read only by
// on_btnSearch_clicked. A negative list id means that no list has been opened, and nothing is
// asked.
void FaceListWidget::Refresh()
{
    if (m_treeModel->CurrentListId() < 0)
        return;
    Query q;
    q.list = uint32_t(m_treeModel->CurrentListId());
    QueryPictures(q);
}

// Fetches one page of pictures and fills both views with it. The tree may meanwhile show another
// device than the pictures, so the connection, the device name and the lists of the pictures have
// members of their own.
void FaceListWidget::QueryPictures(const Query& query)
{
    m_tiles->Clear();
    m_tableModel->Clear(true);
    // The query goes to the device of the opened list; its connection follows that device.
    const unsigned device = unsigned(m_treeModel->CurrentDeviceId());
    const bool sameAsTree = device == m_treeDevice;
    // A connection is kept as long as the device stays the same. On a change the old handle is
    // passed to the worker for deletion and the member emptied, so that nothing on the UI side
    // goes on using it.
    KEL_CGI old = m_picDevice == int(device) ? nullptr : m_picCgi;
    if (old)
        m_picCgi = nullptr;
    auto cgi = std::make_shared<KEL_CGI>(m_picDevice == int(device) ? m_picCgi : nullptr);
    auto result = std::make_shared<std::unique_ptr<PIC_QUERY_RESULT>>(new PIC_QUERY_RESULT);
    auto lists = std::make_shared<std::vector<FACE_LIST_INFO>>();
    auto ok = std::make_shared<bool>(false);
    // Copied here because the user can turn the page, and so change m_page, while the worker is
    // still busy.
    const int page = m_page;
    DORN_HANDLE server = CVMSApplication::GetInstance()->GetServerHandle();
    RunSerial(
        [=] {
            KelCGIConfigDelete(old);
            // True for a new device, and also when an earlier attempt to connect to the same
            // device failed, so each query tries again until a connection exists.
            if (!*cgi) {
                auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
                if (DornGetDev(server, device, dev.Get()) == 0)
                    KelCGIConfigCreate(cgi.get(), FaceDeviceCgiUrl(dev.Get()).constData());
            }
            PIC_QUERY_COND cond;
            cond.listId = query.list;
            cond.name = query.name;
            cond.state = query.state;
            cond.certificateNumber = query.certificateNumber;
            // A query takes two steps: the condition is first exchanged for a handle, and the page
            // is then read by that handle. Failures return 0 as well, so the second lambda learns
            // of them through ok, which is set only after both steps have worked.
            if (!*cgi || KelCGIGetHandleForPictureQuery(*cgi, &cond) != 0)
                return 0;
            PIC_QUERY_PAGE request;
            request.handle = cond.handle;
            // The offset counts pictures from 0: page 1 starts at 0, page 3 at 40. The 20 here and
            // in count have to stay equal, or pages would overlap or leave pictures out.
            request.offset = (page - 1) * 20;
            request.count = 20;
            request.flag = 1;
            if (KelCGIQueryPictureByHandle(*cgi, &request, result->get()) != 0)
                return 0;
            *ok = true;
            // The lists are read again along with the pictures, so that the tree and the copy
            // dialog work with the state the device has now.
            KelCGIGetFaceList(*cgi, lists.get());
            return 0;
        },
        [=](int ret) {
            // Stored even when the query failed, so that a connection that was made is used again
            // and a null one leads to a new attempt.
            m_picCgi = *cgi;
            m_picDevice = int(device);
            if (ret != 0 || !*ok) {
                // A failed query leaves the pictures shown before (none after the clear).
                KelCGIReleasePictureQuery(result->get());
                emit QueryDone(-1);
                return;
            }
            m_picLists = *lists;
            // The tree is touched only if the query was for the device it shows. When the user has
            // opened another device in the tree, its lists must not be replaced by those of the
            // pictures' device.
            if (sameAsTree) {
                m_picDeviceName = m_devices->currentText();
                m_lists = *lists;
                // Taken before RebuildTree, which invalidates the index. A selected device node or
                // no selection gives -1, so that no list is selected afterwards.
                const int row = m_tree->currentIndex().isValid() && m_tree->currentIndex().parent().isValid()
                                    ? m_tree->currentIndex().row()
                                    : -1;
                RebuildTree(m_devices->currentText(), row);
            }
            // Reached for an empty result too, so that pictures can be added to or imported into
            // an empty list. SetSelectionButtons below turns the buttons for checked pictures off
            // again.
            SetButtonsEnabled(true);
            // The previous result has to be released while m_result still refers to it; after the
            // move its contents could no longer be reached.
            KelCGIReleasePictureQuery(m_result.get());
            m_result = std::move(*result);
            m_total = m_result->total;
            // The paging bar tells the result, an empty one too: no picture is 0 pages, shown
            // on page 1 (the only page there is to stand on).
            if (m_total <= 0)
                m_page = 1;
            m_totalLabel->setText(PageTotalText(PageCount(m_total)));
            m_currentPage->setText(QString::number(m_page));
            m_pageNum->setText(QString::number(m_page));
            // QueryDone(-1) stands for an empty page as well as for a failed query, so a listener
            // cannot tell the two apart by the number.
            if (m_result->pictures.empty()) {
                SetSelectionButtons();
                emit QueryDone(-1);
                return;
            }
            auto rows = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
            for (const PIC_INFO& p : m_result->pictures) {
                // Both views are filled from the same records whichever is visible. That is why a
                // tile can be traced to its table row by the picture's id.
                auto row = KelRefPtr<IVMSDataFacePic>::Adopt(new IVMSDataFacePic(p));
                rows->Add(row.Get());
                m_tiles->AddPicture(p);
            }
            m_tableModel->SetupModelData(rows.Get());
            SetSelectionButtons();
            emit QueryDone(0);
        });
}

void FaceListWidget::on_btnSearch_clicked()
{
    // Without an opened list there is nothing to search in, so the filter fields are not even
    // read.
    if (m_treeModel->CurrentListId() < 0)
        return;
    Query q;
    q.list = uint32_t(m_treeModel->CurrentListId());
    q.name = Std(m_name->text());
    q.state = m_state->currentData().toInt();
    q.certificateNumber = Std(m_idNo->text());
    QueryPictures(q);
}

void FaceListWidget::on_btnReset_clicked()
{
    // The fields are cleared even when no list is open; in that case Refresh does nothing further.
    m_name->clear();
    m_idNo->clear();
    m_state->setCurrentIndex(0);
    Refresh();
}

void FaceListWidget::on_btnPrePage_clicked()
{
    if (m_page <= 1)
        return;
    --m_page;
    Refresh();
}

void FaceListWidget::on_btnNextPage_clicked()
{
    // A list without pictures has one page to stand on.
    if (m_page >= qMax(1, PageCount(m_total)))
        return;
    ++m_page;
    Refresh();
}

void FaceListWidget::on_cbBox_perpageNum_currentIndexChanged(int)
{
    // Pages hold 20 pictures whatever the hidden choice says.
}

void FaceListWidget::on_lineEdit_PageNum_returnPressed()
{
    // An empty field fails to convert, and so does a number too large for an int, such as
    // 99999999999. Both leave the page as it is.
    bool ok = false;
    const int typed = m_pageNum->text().toInt(&ok, 10);
    if (!ok)
        return;
    // With 3 pages, a typed 0 becomes 1 and a typed 9 becomes 3. The qMax keeps the upper bound at
    // 1 for a list without pictures. The field is corrected before the query, so it shows the page
    // really asked for.
    const int page = qBound(1, typed, qMax(1, PageCount(m_total)));
    m_pageNum->setText(QString::number(page));
    m_page = page;
    Refresh();
}

// Takes the check marks of the visible view only; marks in the hidden one do not count.
// isVisible() is also false while the widget itself is not shown, and the result is then empty.
// The pointers lead into the views' records and hold only until these are cleared, so callers copy
// ids or data before they start a job.
QList<const PIC_INFO*> FaceListWidget::GetSelectedPics() const
{
    if (m_grid->isVisible())
        return m_tiles->CheckedPictures();
    QList<const PIC_INFO*> out;
    if (!m_table->isVisible())
        return out;
    for (int r = 0; r < m_tableModel->GetRowCount(); ++r)
        if (m_tableModel->IsRowChecked(r))
            if (auto* pic = dynamic_cast<IVMSDataFacePic*>(m_tableModel->GetRowData(r)))
                out.append(&pic->Info());
    return out;
}

// Applies the header's check mark to all rows and then brings the buttons into line.
void FaceListWidget::OnHeaderCheckChange(bool checked)
{
    m_tableModel->SetAllItemCheckState(checked);
    SetSelectionButtons();
}

void FaceListWidget::OnsigItemCheckStateChange()
{
    const int n = m_tableModel->GetDetailCheckedCount(), rows = m_tableModel->GetRowCount();
    // The header has three states: with 20 rows, 20 checked give 2, 5 checked give 1 and none give
    // 0. The test n > 0 comes first because in an empty table 0 equals 0, which would otherwise
    // show the header as fully checked.
    if (auto* header = qobject_cast<INFRA::TableHeaderView*>(m_table->horizontalHeader()))
        header->setChecked(n > 0 && n == rows ? 2 : n > 0 ? 1 : 0);
    SetSelectionButtons();
}

// Allows delete, copy, modeling and export only while at least one picture is checked. The other
// buttons keep the state SetButtonsEnabled gave them.
void FaceListWidget::SetSelectionButtons()
{
    const bool any = !GetSelectedPics().isEmpty();
    for (QPushButton* b : {m_delete, m_copyTo, m_modeling, m_export})
        b->setEnabled(any);
}

void FaceListWidget::on_btnShowOrHide()
{
    // Read once before the change, since the visibility is different by the time the icon is
    // chosen.
    const bool hide = m_left->isVisible();
    m_left->setVisible(!hide);
    m_showOrHide->setIcon(QIcon(hide ? QStringLiteral(":res/default/image/preview/btn_gud_expand.png")
                                     : QStringLiteral(":res/default/image/preview/btn_gud_retract.png")));
}

// The same action number means different things by node: 0 adds a list on the device node but
// deletes the list on a list node, where 1 edits it and 2 switches its automatic import.
void FaceListWidget::OnTreeAction(QAbstractItemView*, const QModelIndex& index, int action)
{
    if (!index.isValid())
        return;
    if (!index.parent().isValid()) {
        if (action != 0)
            return;
        // The dialog is told through its first argument whether the device already has a dynamic
        // list; editing below passes 2 instead. A dialog result other than 1 ends the action with
        // nothing sent to the device.
        const bool hasDynamic = std::any_of(m_lists.begin(), m_lists.end(), [](const FACE_LIST_INFO& l) { return l.dynamic; });
        AddFaceList dialog(hasDynamic ? 1 : 0, this);
        if (dialog.exec(INFRA::ShowAppModal) != 1)
            return;
        FACE_LIST_INFO list;
        dialog.GetFaceListInfo(&list);
        AddList(list, [this](int rc) {
            if (rc != 0)
                INFRA::MessageBox::Warning(this, tr("K4705_Message"), tr("add face list failed"));
        });
        return;
    }
    const uint32_t id = index.data(FaceListTreeModel::IdRole).toUInt();
    if (action == 0) {
        // Deleted at once, without a question; a refusal is told and the list stays.
        DeleteList(id, [this](int rc) {
            if (rc != 0)
                INFRA::MessageBox::Warning(this, tr("K4705_Message"), tr("K0515_DeleteFail"));
        });
    } else if (action == 1) {
        FACE_LIST_INFO list;
        // The dialog is filled from the record the tree holds, and the record it gives back goes
        // through ModifyList, so the tree changes only once the device has agreed.
        m_treeModel->GetList(id, &list);
        AddFaceList dialog(2, this);
        dialog.SetFaceListInfo(list);
        if (dialog.exec(INFRA::ShowAppModal) != 1)
            return;
        dialog.GetFaceListInfo(&list);
        ModifyList(list);
    } else if (action == 2) {
        ToggleAutoImport(id);
    }
}

// Adds the list on the device first and shows it only on success, so the tree never runs ahead of
// the device. The callback gets the result code in either case.
void FaceListWidget::AddList(const FACE_LIST_INFO& list, std::function<void(int)> then)
{
    // One shared record serves both lambdas: whatever the device call writes into it is also what
    // the tree and m_lists receive.
    auto added = std::make_shared<FACE_LIST_INFO>(list);
    const KEL_CGI cgi = m_treeCgi;
    RunSerial([cgi, added] { return KelCGIAddFaceList(cgi, added.get()); },
              [this, added, then](int rc) {
                  if (rc == 0) {
                      m_treeModel->AddList(*added);
                      m_lists.push_back(*added);
                  }
                  if (then)
                      then(rc);
              });
}

// Removes the list from the tree and from m_lists once the device has deleted it. Both have to
// change, because RebuildTree draws from m_lists and would bring the node back.
void FaceListWidget::DeleteList(uint32_t id, std::function<void(int)> then)
{
    const KEL_CGI cgi = m_treeCgi;
    RunSerial([cgi, id] { return KelCGIDelFaceList(cgi, {int(id)}); },
              [this, id, then](int rc) {
                  if (rc == 0) {
                      m_treeModel->RemoveList(id);
                      // Looked up by id when the answer arrives, as the lists may have been read
                      // again in the meantime and a position kept from before could name another
                      // one.
                      const auto it = std::find_if(m_lists.begin(), m_lists.end(), [id](const FACE_LIST_INFO& l) { return l.id == id; });
                      if (it != m_lists.end())
                          m_lists.erase(it);
                  }
                  if (then)
                      then(rc);
              });
}

// Sends the whole record, not only the changed fields. After a failure the tree and m_lists keep
// their former contents.
void FaceListWidget::ModifyList(const FACE_LIST_INFO& list, std::function<void(int)> then)
{
    auto changed = std::make_shared<FACE_LIST_INFO>(list);
    const KEL_CGI cgi = m_treeCgi;
    RunSerial([cgi, changed] { return KelCGIModifyFaceList(cgi, changed.get()); },
              [this, changed, then](int rc) {
                  if (rc == 0) {
                      m_treeModel->UpdateList(changed->id, *changed);
                      for (FACE_LIST_INFO& stored : m_lists)
                          if (stored.id == changed->id)
                              stored = *changed;
                  }
                  if (then)
                      then(rc);
              });
}

void FaceListWidget::ToggleAutoImport(uint32_t id, std::function<void(int)> then)
{
    // Works on a copy: the stored record is fetched, its flag flipped and the result sent through
    // ModifyList. With the flag on, a record with it off is sent, and the tree shows the change
    // only when that has succeeded.
    FACE_LIST_INFO list;
    list.id = id;
    m_treeModel->GetList(id, &list);
    list.autoImport = !list.autoImport;
    ModifyList(list, std::move(then));
}

void FaceListWidget::on_btnAdd_clicked()
{
    // -1 until a list has been opened by a double click, so the new picture would have no list to
    // go to.
    if (m_treeModel->CurrentDeviceId() == -1) {
        INFRA::MessageBox::Warning(this, tr("K4705_Message"), tr("Please select a face list"));
        return;
    }
    // The second argument is 1 for adding here and 2 for editing in ModifyPictureRow.
    AddFaceWidget dialog(this, 1);
    dialog.SetDeviceId(unsigned(m_treeModel->CurrentDeviceId()));
    dialog.SetFaceListId(uint32_t(m_treeModel->CurrentListId()));
    if (RunPictureDialog(dialog))
        Refresh();
}

// Edits the picture of a table row; tile edits arrive here too, through OnTileEdit. A row without
// a picture record is ignored. After an accepted change the page is read from the device again
// instead of being patched.
void FaceListWidget::ModifyPictureRow(int row)
{
    auto* pic = dynamic_cast<IVMSDataFacePic*>(m_tableModel->GetRowData(row));
    if (!pic)
        return;
    AddFaceWidget dialog(this, 2);
    dialog.ShowPicInfo(pic->Info());
    dialog.SetDeviceId(unsigned(m_treeModel->CurrentDeviceId()));
    dialog.SetFaceListId(uint32_t(m_treeModel->CurrentListId()));
    if (RunPictureDialog(dialog))
        Refresh();
}

// An installed runner takes the place of the modal execution and decides by its return value
// whether the callers refresh. Without one, only the dialog result 1 counts as accepted.
bool FaceListWidget::RunPictureDialog(AddFaceWidget& dialog)
{
    return PictureRunner() ? PictureRunner()(dialog) : dialog.exec(INFRA::ShowAppModal) == 1;
}

void FaceListWidget::SetPictureDialogRunner(PictureDialogRunner runner)
{
    // Holds for all widgets of the process. Passing an empty runner brings the modal execution
    // back.
    PictureRunner() = std::move(runner);
}

// Action 0 edits the row and 1 deletes it after a question; other numbers are ignored.
void FaceListWidget::OnTableAction(QAbstractItemView*, const QModelIndex& index, int action)
{
    if (!index.isValid())
        return;
    if (action == 0) {
        ModifyPictureRow(index.row());
        return;
    }
    if (action != 1)
        return;
    if (INFRA::MessageBox::Question(this, tr("K4705_Message"), tr("K10191_DeletePicNote"),
                                    QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    DeletePictureRow(index.row());
}

// The callback shown runs only on success and takes the pictures out of the views; then runs at
// the end in both cases. Unlike DeleteSelectedPictures, no new query is made, so the rest of the
// page stays as it is.
void FaceListWidget::DeletePictures(const std::vector<int>& ids, std::function<void(int)> shown, std::function<void(int)> then)
{
    // The delete and the lists read again (for the tree's counts) in one run on the worker.
    auto lists = std::make_shared<std::vector<FACE_LIST_INFO>>();
    auto listed = std::make_shared<bool>(false);
    const KEL_CGI cgi = m_picCgi;
    RunSerial(
        [cgi, ids, lists, listed] {
            const int rc = KelCGIDelFacePicture(cgi, ids);
            // listed becomes true only when the delete and the reading both worked. A failed
            // reading then leaves the counts in the tree alone instead of replacing them with an
            // empty set of lists.
            if (rc == 0 && cgi)
                *listed = KelCGIGetFaceList(cgi, lists.get()) == 0;
            return rc;
        },
        [this, lists, listed, shown, then](int rc) {
            if (rc != 0) {
                INFRA::MessageBox::Warning(this, tr("K4705_Message"), tr("K0515_DeleteFail"));
            } else {
                if (shown)
                    shown(rc);
                if (*listed)
                    TakeListCounts(*lists);
                INFRA::MessageBox::Information(this, tr("K4705_Message"), tr("K10192_DeleteSuccessfully"));
            }
            if (then)
                then(rc);
        });
}

// Deletes one picture on the device and afterwards takes it out of the table and the tiles. If the
// row holds no picture, the callback gets -1 and the device is not asked.
void FaceListWidget::DeletePictureRow(int row, std::function<void(int)> then)
{
    auto* pic = dynamic_cast<IVMSDataFacePic*>(m_tableModel->GetRowData(row));
    if (!pic) {
        if (then)
            then(-1);
        return;
    }
    // The row owns the picture's record: its id is taken now, and the row is found again by it
    // once the device has answered.
    const auto id = pic->GetID();
    DeletePictures({int(pic->Info().id)},
                   [this, id](int) {
                       // A query may have replaced the rows while the device was working; a
                       // negative answer then means that the table has nothing left to remove.
                       const int now = m_tableModel->FindDataByID(id);
                       if (now >= 0)
                           m_tableModel->RemoveRow(now);
                       m_tiles->RemovePicture(id);
                   },
                   std::move(then));
}

// Prefers the way through the table row, which clears both views. When the table has no such row,
// only the tile is removed.
void FaceListWidget::DeletePictureById(uint32_t picId, std::function<void(int)> then)
{
    const int row = m_tableModel->FindDataByID(picId);
    if (row >= 0) {
        DeletePictureRow(row, std::move(then));
        return;
    }
    DeletePictures({int(picId)}, [this, picId](int) { m_tiles->RemovePicture(picId); }, std::move(then));
}

void FaceListWidget::TakeListCounts(const std::vector<FACE_LIST_INFO>& lists)
{
    // A picture deleted without a new query: the tree's counts follow the lists read again, and
    // the shown pictures stay as they are.
    m_picLists = lists;
    // The tree shows another device, whose lists have nothing to do with these; only the lists
    // kept for the copy dialog are renewed.
    if (m_picDevice != int(m_treeDevice))
        return;
    m_lists = lists;
    // Read before the rebuild, which discards the index, so that the selected list stays selected.
    const QModelIndex current = m_tree->currentIndex();
    RebuildTree(m_devices->currentText(), current.isValid() && current.parent().isValid() ? current.row() : -1);
}

// Tiles know only the picture's id. The table holds the same pictures even while it is hidden, so
// the row found there leads to the full record.
void FaceListWidget::OnTileEdit(int picId)
{
    const int row = m_tableModel->FindDataByID(uint32_t(picId));
    if (row >= 0)
        ModifyPictureRow(row);
}

void FaceListWidget::OnTileDelete(int picId)
{
    if (INFRA::MessageBox::Question(this, tr("K4705_Message"), tr("K10191_DeletePicNote"),
                                    QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    DeletePictureById(uint32_t(picId));
}

// Hides one view before it shows the other, so that they are not both visible. GetSelectedPics
// takes its pictures from the view shown here.
void FaceListWidget::on_toolButton_list_clicked()
{
    m_listButton->setChecked(true);
    m_grid->hide();
    m_table->show();
}

void FaceListWidget::on_toolButton_pic_clicked()
{
    m_picButton->setChecked(true);
    m_table->hide();
    m_grid->show();
}

void FaceListWidget::on_btnDelete_clicked()
{
    if (INFRA::MessageBox::Question(this, tr("K4705_Message"), tr("K10191_DeletePicNote"),
                                    QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    DeleteSelectedPictures();
}

// Deletes the checked pictures in one call and then queries the page anew, which also renews the
// lists' counts in the tree when it shows the same device.
void FaceListWidget::DeleteSelectedPictures(std::function<void(int)> then)
{
    // Only the ids go to the worker. The pointers from GetSelectedPics may be gone by then, since
    // a refresh clears the records they point into.
    std::vector<int> ids;
    for (const PIC_INFO* p : GetSelectedPics())
        ids.push_back(int(p->id));
    const KEL_CGI cgi = m_picCgi;
    RunSerial([cgi, ids] { return KelCGIDelFacePicture(cgi, ids); },
              [this, then](int rc) {
                  if (rc != 0) {
                      INFRA::MessageBox::Warning(this, tr("K4705_Message"), tr("K0515_DeleteFail"));
                  } else {
                      Refresh();
                      INFRA::MessageBox::Information(this, tr("K4705_Message"), tr("K10192_DeleteSuccessfully"));
                  }
                  if (then)
                      then(rc);
              });
}

void FaceListWidget::on_btnModeling_clicked()
{
    Modeling();
}

// Asks the device to model the checked pictures. With none checked, the callback gets -1 and no
// call is made. On success the page is read again, because the modeling state in the views comes
// from the query.
void FaceListWidget::Modeling(std::function<void(int)> then)
{
    std::vector<int> ids;
    for (const PIC_INFO* p : GetSelectedPics())
        ids.push_back(int(p->id));
    if (ids.empty()) {
        if (then)
            then(-1);
        return;
    }
    const KEL_CGI cgi = m_picCgi;
    RunSerial([cgi, ids] { return KelCGIManualModel(cgi, ids); },
              [this, then](int rc) {
                  if (rc != 0)
                      INFRA::MessageBox::Information(this, tr("K4705_Message"), tr("K6966_ModelingFail"));
                  else
                      Refresh();
                  if (then)
                      then(rc);
              });
}

// Offers as targets the lists of the device the pictures came from, even when the tree has moved
// on to another device.
void FaceListWidget::on_btnCopyTo_clicked()
{
    if (GetSelectedPics().isEmpty())
        return;
    FaceCopyto dialog(this);
    dialog.AddDevice(m_picDeviceName, m_picDevice, m_picLists);
    if (dialog.exec(INFRA::ShowAppModal) != 1)
        return;
    std::map<int, std::vector<uint32_t>> checked;
    dialog.GetCheckedFaceLists(&checked);
    if (checked.empty())
        return;
    // The choice comes back keyed by device id, and only one device was offered, so its entry is
    // the one used. For device 5 with lists 2 and 3 checked the map is {5: [2, 3]}, and the
    // pictures are copied to lists 2 and 3.
    CopySelectedTo(checked[m_picDevice], [this](int rc) {
        if (rc != 0)
            INFRA::MessageBox::Warning(this, QString(), tr("K0645_SaveFailed"));
        else
            INFRA::MessageBox::Information(this, QString(), tr("K0646_SaveSuccess"));
    });
}

// Copies the checked pictures from the current list to the target lists. The ids and the source
// list are read before the job is queued, so a change of selection does not affect a running copy.
void FaceListWidget::CopySelectedTo(const std::vector<uint32_t>& targets, std::function<void(int)> then)
{
    std::vector<int> ids, lists;
    for (const PIC_INFO* p : GetSelectedPics())
        ids.push_back(int(p->id));
    for (uint32_t t : targets)
        lists.push_back(int(t));
    const uint32_t listId = uint32_t(m_treeModel->CurrentListId());
    const KEL_CGI cgi = m_picCgi;
    RunSerial(
        [cgi, ids, lists, listId] {
            PIC_QUERY_COND cond;
            cond.listId = listId;
            // The copy call needs a query handle for the source list, so one is requested first,
            // by list id alone. If that fails, its code is returned and no copy is tried.
            int rc = KelCGIGetHandleForPictureQuery(cgi, &cond);
            if (rc == 0)
                rc = KelCGICopytToForPicture(cgi, cond.handle, cond.listId, lists, ids);
            return rc;
        },
        [this, then](int rc) {
            // The counts of the tree follow the copy.
            if (rc == 0 && m_devices->currentIndex() >= 0)
                LoadDevice(m_devices->currentData().toUInt());
            if (then)
                then(rc);
        });
}

void FaceListWidget::on_btnDownTemplate_clicked()
{
    const QString folder = ProgramFolder().isEmpty() ? QCoreApplication::applicationDirPath() : ProgramFolder();
    const QString source = folder + QStringLiteral("/Template.zip");
    // The chooser runs on the UI thread, as it opens a dialog; only the two paths are passed on to
    // the worker.
    const QString target = Chooser()(this, QStringLiteral("Template.zip"));
    if (target.isEmpty())
        return;
    // The copy runs on the page's worker: a slow or stuck disk does not hold the UI thread.
    // 1 copied, 0 failed, -1 no template to copy (nothing is told, as when none is chosen).
    RunSerial(
        [source, target] {
            if (!QFile::exists(source))
                return -1;
            // QFile::copy never replaces a file: saving onto one counts as a failure.
            return QFile::copy(source, target) ? 1 : 0;
        },
        [this](int rc) {
            if (rc == 1)
                INFRA::MessageBox::Information(this, tr("K4705_Message"), tr("K2355_SaveSuccessfully"));
            else if (rc == 0)
                INFRA::MessageBox::Warning(this, tr("K4705_Message"), tr("K0645_SaveFailed"));
        });
}

void FaceListWidget::SetFolderChooser(FolderChooser chooser)
{
    // Replaces the folder dialog for all widgets; the replacement is called on the UI thread with
    // this widget as parent.
    FolderChooserHook() = std::move(chooser);
}

void FaceListWidget::SetImportRunner(ImportRunner runner)
{
    ImportRunnerHook() = std::move(runner);
}

void FaceListWidget::on_btnExport_clicked()
{
    const QString folder = FolderChooserHook()(this);
    if (folder.isEmpty())
        return;
    // The files are written on the page's worker: a slow or stuck disk does not hold the UI.
    const auto pictures = std::make_shared<const std::vector<ExportedPicture>>(SelectedForExport());
    // Carries the path of the file or folder that failed from the worker to the message.
    auto failed = std::make_shared<QString>();
    RunSerial([folder, pictures, failed] { return WriteExport(folder, *pictures, failed.get()); },
              [this, failed](int rc) {
                  if (rc == 0)
                      INFRA::MessageBox::Information(this, QString(), tr("K4715_ExportComplete"));
                  else
                      INFRA::MessageBox::Information(
                          this, QString(), QStringLiteral("%1: %2").arg(tr("K9709_ANPR_Failed"), QDir::toNativeSeparators(*failed)));
              });
}

// Makes copies that no longer depend on the views or on m_result, whose picture memory may be
// released by the next query while the export is still writing.
std::vector<FaceListWidget::ExportedPicture> FaceListWidget::SelectedForExport() const
{
    std::vector<ExportedPicture> out;
    for (const PIC_INFO* p : GetSelectedPics()) {
        ExportedPicture e;
        // Copies the record together with its picture pointer; the bytes behind it are copied
        // separately into e.bytes, and the pointer is then set to null so that the writer cannot
        // follow it into released memory. A record without picture data keeps empty bytes.
        e.info = *p;
        if (p->picture && p->pictureSize)
            e.bytes = QByteArray(reinterpret_cast<const char*>(p->picture), int(p->pictureSize));
        e.info.picture = nullptr;
        out.push_back(std::move(e));
    }
    return out;
}

// Does the same export on the calling thread and returns its code directly, so the caller waits
// for the disk.
int FaceListWidget::ExportPictures(const QString& folder, QString* failed)
{
    return WriteExport(folder, SelectedForExport(), failed);
}

// Writes one CSV line and one image file per picture. It returns 0 when all was written, -1 if the
// image folder could not be made, -2 for the CSV file and -3 if at least one image failed. It
// works on its arguments alone, as it also runs on the worker. The pointer failed may be null.
int FaceListWidget::WriteExport(const QString& folder, const std::vector<ExportedPicture>& pictures, QString* failed)
{
    const QString images = folder + QStringLiteral("/Image");
    auto fail = [failed](int rc, const QString& file) {
        if (failed)
            *failed = file;
        return rc;
    };
    // mkpath also succeeds when the folder exists, so exporting twice to the same place works. The
    // CSV file is then overwritten from the start, because it is opened with Truncate.
    if (!QDir().mkpath(images))
        return fail(-1, images);
    QFile csv(folder + QStringLiteral("/FacePicutre.csv"));
    if (!csv.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return fail(-2, csv.fileName());
    QTextStream out(&csv);
    // Set before the first output, so that the header and all lines have the same encoding
    // whatever the system's locale is.
    out.setCodec("UTF-8");
    out << FaceRecordFile::Header().join(QLatin1Char(',')) << '\n';
    // Collects the file names given out so far in this export; it has to live outside the loop for
    // names to be unique across all the pictures.
    QSet<QString> used;
    QString pictureFailed;
    for (const ExportedPicture& e : pictures) {
        const PIC_INFO* p = &e.info;
        // The picture's file name comes from the person's name, made safe so that it stays in
        // the picture folder and unique within it (persons may share a name); the line names
        // the file written, which is what the import reads back.
        const QString name = FaceRecordFile::UniquePictureFileName(
            QString::fromUtf8(p->name, int(strnlen(p->name, sizeof p->name))), &used);
        // The fields are escaped one by one before they are joined; afterwards a comma within a
        // name could not be told from a separator.
        QStringList fields;
        for (const QString& f : FaceRecordFile::Fields(*p, name))
            fields << escapeCsvField(f);
        out << fields.join(QLatin1Char(',')) << '\n';
        QFile picture(images + QLatin1Char('/') + name);
        const qint64 size = e.bytes.size();
        // The steps run in order and stop at the first failure. The count returned by write is
        // compared with the size because a short write would leave a cut image, and the flush
        // brings out errors that buffering would hide. An empty picture still gives an empty file,
        // so the name in the CSV line has its file.
        const bool written = picture.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                             (size == 0 || picture.write(e.bytes.constData(), size) == size) && picture.flush();
        // Only the first failing image is remembered, and the loop goes on, so one bad file does
        // not keep the others from being exported.
        if (!written && pictureFailed.isEmpty())
            pictureFailed = picture.fileName();
    }
    // Buffered text may fail to reach the disk only now, so the stream is flushed and the file
    // closed before the result is judged. A CSV failure is reported ahead of a failed image.
    out.flush();
    csv.close();
    if (out.status() != QTextStream::Ok || csv.error() != QFileDevice::NoError)
        return fail(-2, csv.fileName());
    return pictureFailed.isEmpty() ? 0 : fail(-3, pictureFailed);
}

void FaceListWidget::on_btnImport_clicked()
{
    // With no list opened the id is -1, and qMax turns it into 0; a plain cast would give
    // 4294967295.
    ImportFaceWidget dialog(m_picCgi, uint32_t(qMax(0, m_treeModel->CurrentListId())), this);
    if (ImportRunnerHook())
        ImportRunnerHook()(dialog);
    else
        dialog.exec(INFRA::ShowAppModal);
    // Done whatever the dialog returned, so the page shows what the device holds after the dialog
    // has closed.
    Refresh();
}

// Quotes a field only when it contains a comma, a double quote or a line break; a plain name such
// as Li is returned unchanged.
QString FaceListWidget::escapeCsvField(QString value)
{
    if (!value.contains(QLatin1Char(',')) && !value.contains(QLatin1Char('"')) && !value.contains(QLatin1Char('\n')))
        return value;
    // Inner quotes are doubled before the outer ones are added, as the outer ones would otherwise
    // be doubled too. The value Li, "Bo" becomes "Li, ""Bo""" in the file.
    value.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + value + QLatin1Char('"');
}
