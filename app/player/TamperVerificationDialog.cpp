/*
 * Lets the user list up to MaxFiles recordings and has a worker thread check them. The row number
 * ties everything together: the worker's paths and the result table are filled in the order of the
 * file table, and each result comes back with its row. File items keep their absolute path and
 * result items their state under Qt::UserRole, so neither is read back from displayed text. From
 * start until the thread's finished signal, m_worker is set and the file controls are disabled.
 * Closing only asks the worker to stop; the destructor also waits for it.
 */
#include "TamperVerificationDialog.h"

#include "TamperInformationDialog.h"
#include "TamperTableWidget.h"
#include "TamperVerificationWorker.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QColor PassedColor(109, 207, 91);
const QColor FailedColor(240, 91, 91);

void SetUpTable(QTableWidget* table, const char* name, int columns)
{
    table->setObjectName(QLatin1String(name));
    table->setColumnCount(columns);
    QHeaderView* header = table->horizontalHeader();
    header->setFixedHeight(28);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setStretchLastSection(true);
    table->verticalHeader()->hide();
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // setItemDelegate does not take ownership, so the table is made the delegate's parent and
    // deletes it.
    table->setItemDelegate(new NoFocusRectDelegate(table));
}

// row is an output: the caller fills the header through this layout and places the returned widget
// in its panel.
QWidget* SectionHeader(QWidget* parent, const char* name, QHBoxLayout*& row)
{
    auto* header = new QWidget(parent);
    header->setObjectName(QLatin1String(name));
    header->setFixedHeight(32);
    row = new QHBoxLayout(header);
    row->setContentsMargins(8, 0, 5, 0);
    return header;
}

QLabel* SectionTitle(QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QStringLiteral("tamperSectionTitle"));
    return l;
}

} // namespace

// Returns a reference to one shared function, so an assignment replaces the chooser for every
// dialog. The default gives an empty list when the user cancels, and onAddFiles then adds nothing.
TamperVerificationDialog::FileChooserFn& TamperVerificationDialog::FileChooser()
{
    static FileChooserFn chooser = [](QWidget* parent, const QString& caption, const QString& filter) {
        return QFileDialog::getOpenFileNames(parent, caption, QString(), filter);
    };
    return chooser;
}

TamperVerificationDialog::TamperVerificationDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("tamperVerificationDialog"));
    setWindowFlags(windowFlags() | Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    resize(1020, 420);
    setMinimumSize(820, 330);

    // The tables and these three buttons start as children of the dialog and are moved into their
    // panels further down with setParent.
    m_fileTable = new TamperTableWidget(this);
    m_resultTable = new TamperTableWidget(this);
    m_btnAdd = new QPushButton(QStringLiteral("+"), this);
    m_btnRemove = new QPushButton(QStringLiteral("-"), this);
    m_btnStart = new QPushButton(this);

    m_titleBar = new QWidget(this);
    m_titleBar->setObjectName(QStringLiteral("tamperVerificationTitle"));
    m_titleBar->setFixedHeight(30);
    auto* bar = new QHBoxLayout(m_titleBar);
    bar->setContentsMargins(8, 0, 8, 0);
    m_titleLabel = new QLabel(m_titleBar);
    m_titleLabel->setObjectName(QStringLiteral("tamperVerificationTitleText"));
    m_btnClose = new QPushButton(QStringLiteral("\u00d7"), m_titleBar);
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_btnClose->setFixedSize(20, 20);
    bar->addWidget(m_titleLabel);
    bar->addStretch();
    bar->addWidget(m_btnClose);

    // File panel: header with title, "!" and the add and remove buttons, then the file table.
    auto* filePanel = new QWidget(this);
    filePanel->setObjectName(QStringLiteral("tamperFilePanel"));
    auto* fileColumn = new QVBoxLayout(filePanel);
    fileColumn->setContentsMargins(0, 0, 0, 0);
    fileColumn->setSpacing(0);
    QHBoxLayout* fileHeaderRow = nullptr;
    QWidget* fileHeader = SectionHeader(filePanel, "tamperFileHeader", fileHeaderRow);
    fileHeaderRow->setSpacing(2);
    m_fileTitle = SectionTitle(fileHeader);
    m_info = new QLabel(QStringLiteral("!"), fileHeader);
    m_info->setObjectName(QStringLiteral("tamperSelectFileInfo"));
    m_info->setFixedSize(16, 16);
    m_info->setAlignment(Qt::AlignCenter);
    m_btnAdd->setParent(fileHeader);
    m_btnAdd->setObjectName(QStringLiteral("btnTamperAdd"));
    m_btnAdd->setFixedSize(26, 26);
    m_btnRemove->setParent(fileHeader);
    m_btnRemove->setObjectName(QStringLiteral("btnTamperRemove"));
    m_btnRemove->setFixedSize(26, 26);
    fileHeaderRow->addWidget(m_fileTitle);
    fileHeaderRow->addSpacing(6);
    fileHeaderRow->addWidget(m_info);
    fileHeaderRow->addStretch();
    fileHeaderRow->addWidget(m_btnAdd);
    fileHeaderRow->addWidget(m_btnRemove);
    fileColumn->addWidget(fileHeader);
    m_fileTable->setParent(filePanel);
    SetUpTable(m_fileTable, "tamperFileTable", 1);
    // Several rows can be selected together, which is why onRemoveSelected works on a list of
    // rows.
    m_fileTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    fileColumn->addWidget(m_fileTable);

    // Middle column: the start button, centred.
    auto* middle = new QVBoxLayout;
    middle->setContentsMargins(12, 0, 12, 0);
    m_btnStart->setObjectName(QStringLiteral("btnTamperStart"));
    m_btnStart->setMinimumSize(145, 34);
    middle->addStretch();
    middle->addWidget(m_btnStart);
    middle->addStretch();

    // Result panel.
    auto* resultPanel = new QWidget(this);
    resultPanel->setObjectName(QStringLiteral("tamperResultPanel"));
    auto* resultColumn = new QVBoxLayout(resultPanel);
    resultColumn->setContentsMargins(0, 0, 0, 0);
    resultColumn->setSpacing(0);
    QHBoxLayout* resultHeaderRow = nullptr;
    QWidget* resultHeader = SectionHeader(resultPanel, "tamperResultHeader", resultHeaderRow);
    m_resultTitle = SectionTitle(resultHeader);
    resultHeaderRow->addWidget(m_resultTitle);
    resultHeaderRow->addStretch();
    resultColumn->addWidget(resultHeader);
    m_resultTable->setParent(resultPanel);
    SetUpTable(m_resultTable, "tamperResultTable", 2);
    m_resultTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    resultColumn->addWidget(m_resultTable);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(14, 12, 14, 14);
    body->addWidget(filePanel, 1);
    body->addLayout(middle);
    body->addWidget(resultPanel, 1);

    auto* root = new QVBoxLayout(this);
    root->setSpacing(0);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(m_titleBar);
    root->addLayout(body);

    connect(m_btnAdd, &QPushButton::clicked, this, &TamperVerificationDialog::onAddFiles);
    connect(m_btnRemove, &QPushButton::clicked, this, &TamperVerificationDialog::onRemoveSelected);
    connect(m_btnStart, &QPushButton::clicked, this, &TamperVerificationDialog::onStartVerification);
    // Goes through close(), so closeEvent gets to stop the worker and empty the tables.
    connect(m_btnClose, &QPushButton::clicked, this, &QWidget::close);
    m_titleBar->installEventFilter(this);
    m_titleLabel->installEventFilter(this);
    // Comes last because it writes to the labels, buttons and tables created above.
    retranslate();
}

TamperVerificationDialog::~TamperVerificationDialog()
{
    // The worker is our child: it must have ended before QObject deletes it.
    if (m_worker) {
        // An interruption is only a request. wait() blocks the calling thread until the worker's
        // run has really ended, however long its current step takes.
        m_worker->requestInterruption();
        m_worker->wait();
    }
}

bool TamperVerificationDialog::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_titleBar || watched == m_titleLabel) && DragFramelessWindow(this, event, m_dragOffset, m_dragging))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TamperVerificationDialog::closeEvent(QCloseEvent* event)
{
    stopAndClear();
    QDialog::closeEvent(event);
}

// Escape ends a QDialog through reject() and done() without a close event, so the clean-up is
// needed here too. QDialog's closeEvent also rejects a visible dialog, so stopAndClear can run
// twice; the second pass finds empty tables and an interruption already requested.
void TamperVerificationDialog::done(int result)
{
    stopAndClear();
    QDialog::done(result);
}

void TamperVerificationDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void TamperVerificationDialog::stopAndClear()
{
    // Does not wait, so the window closes at once. m_worker stays set until its finished signal
    // arrives, and results that come in before then refer to rows that are gone. A dialog shown
    // again in that time still has its file controls disabled.
    if (m_worker)
        m_worker->requestInterruption();
    m_fileTable->setRowCount(0);
    m_resultTable->setRowCount(0);
}

TamperVerificationDialog::AddResult TamperVerificationDialog::addFile(const QString& path)
{
    // The absolute path identifies a file. With /rec as the working directory, "a.mp4" and
    // "/rec/a.mp4" are the same entry.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    for (int row = 0; row < m_fileTable->rowCount(); ++row) {
        const QTableWidgetItem* item = m_fileTable->item(row, 0);
        if (item && item->data(Qt::UserRole).toString() == absolute)
            return AddResult::AlreadyListed;
    }
    // Checked after the search for duplicates: with a full list, a file already in it gives
    // AlreadyListed and not Refused, so it causes no message about the limit.
    if (m_fileTable->rowCount() >= MaxFiles)
        return AddResult::Refused;
    const int row = m_fileTable->rowCount();
    m_fileTable->insertRow(row);
    auto* item = new QTableWidgetItem(QFileInfo(absolute).fileName());
    item->setToolTip(absolute);
    item->setData(Qt::UserRole, absolute);
    m_fileTable->setItem(row, 0, item);
    return AddResult::Added;
}

void TamperVerificationDialog::onAddFiles()
{
    const QStringList chosen = FileChooser()(this, tr("K11988_EncryptRecording_SelectRecordings"),
                                             QStringLiteral("Video Files (*.mp4 *.dav *.avi)"));
    // The loop goes on after a refusal, and one message covers the whole choice. With room for two
    // files and five new ones chosen, two are added, three are refused and the message appears
    // once.
    bool refused = false;
    for (const QString& path : chosen)
        if (addFile(path) == AddResult::Refused)
            refused = true;
    if (refused)
        showMessage(tr("K12023_EncryptRecording_UpFile"));
}

void TamperVerificationDialog::onRemoveSelected()
{
    QList<int> rows;
    for (const QModelIndex& index : m_fileTable->selectionModel()->selectedRows())
        rows << index.row();
    // Rows are removed from the bottom up, because each removal shifts the rows below it. With
    // rows 1 and 3 selected, removing 3 first leaves 1 in place; the other way round, the old row
    // 3 would have become row 2 and a wrong file would go.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : rows) {
        m_fileTable->removeRow(row);
        // The result table can be shorter than the file table, for instance before the first run
        // or after files were added since. New files are appended at the end, so a result row that
        // exists belongs to the file of the same number, and removing both keeps it so.
        if (row < m_resultTable->rowCount())
            m_resultTable->removeRow(row);
    }
}

void TamperVerificationDialog::onStartVerification()
{
    // A set pointer means that an earlier run has not been wound up yet, even if the dialog was
    // closed in between.
    if (m_worker)
        return;
    if (m_fileTable->rowCount() == 0) {
        showMessage(tr("K11989_EncryptRecording_AddOneFile"));
        return;
    }
    // Results of an earlier run are dropped, and the table is rebuilt row by row from the file
    // table. It has to be complete before the worker starts, since onFileVerified looks up an
    // existing cell.
    m_resultTable->setRowCount(0);
    QStringList paths;
    for (int row = 0; row < m_fileTable->rowCount(); ++row) {
        const QString path = m_fileTable->item(row, 0)->data(Qt::UserRole).toString();
        paths << path;
        m_resultTable->insertRow(row);
        auto* name = new QTableWidgetItem(QFileInfo(path).fileName());
        name->setToolTip(path);
        m_resultTable->setItem(row, 0, name);
        auto* state = new QTableWidgetItem(tr("K11995_Verifying"));
        // The state is stored next to the text, so retranslate can tell which text to write in a
        // new language.
        state->setData(Qt::UserRole, int(Verifying));
        m_resultTable->setItem(row, 1, state);
    }
    // With the add and remove buttons disabled, row numbers hold still while the worker reports by
    // them.
    setIdle(false);
    m_worker = new TamperVerificationWorker(paths, this);
    // Connected before start(), so no early result is missed. A signal emitted on the worker's
    // thread is queued to the dialog's thread, so the table is changed only there.
    connect(m_worker, &TamperVerificationWorker::fileVerified, this, &TamperVerificationDialog::onFileVerified);
    connect(m_worker, &QThread::finished, this, &TamperVerificationDialog::onVerificationFinished);
    m_worker->start();
}

void TamperVerificationDialog::onFileVerified(int row, QString result, bool passed)
{
    // item() gives null for a row that does not exist, which is how late results for an emptied
    // table are recognised.
    QTableWidgetItem* cell = m_resultTable->item(row, 1);
    if (!cell)
        return; // the tables were emptied meanwhile
    cell->setText(result);
    // The text arrives ready-made from the worker; the state kept here lets retranslate replace it
    // later.
    cell->setData(Qt::UserRole, int(passed ? Passed : Failed));
    cell->setForeground(QBrush(passed ? PassedColor : FailedColor));
}

void TamperVerificationDialog::onVerificationFinished()
{
    // deleteLater, because this slot is answering the worker's own signal. Clearing the pointer
    // afterwards lets onStartVerification start a new run and leaves the destructor nothing to
    // wait for. A run that was interrupted ends on this path too.
    if (m_worker)
        m_worker->deleteLater();
    m_worker = nullptr;
    setIdle(true);
}

void TamperVerificationDialog::setIdle(bool idle)
{
    m_fileTable->setEnabled(idle);
    m_btnAdd->setEnabled(idle);
    m_btnRemove->setEnabled(idle);
    m_btnStart->setEnabled(idle);
    // retranslate picks between the same two texts by m_worker, so a change here belongs there as
    // well.
    m_btnStart->setText(idle ? tr("K11985_EncryptRecording_StartVerification") : tr("K11995_Verifying"));
}

void TamperVerificationDialog::retranslate()
{
    setWindowTitle(tr("K11983_EncryptRecording_TamperVerification"));
    m_titleLabel->setText(windowTitle());
    m_btnClose->setToolTip(tr("close"));
    m_fileTitle->setText(tr("K11988_EncryptRecording_SelectRecordings"));
    m_info->setToolTip(tr("K12022_EncryptRecording_Limitation"));
    m_btnAdd->setToolTip(tr("add"));
    m_btnRemove->setToolTip(tr("delete"));
    m_resultTitle->setText(tr("K11984_EncryptRecording_DetectionInfo"));
    m_fileTable->setHorizontalHeaderLabels({tr("file_name")});
    m_resultTable->setHorizontalHeaderLabels({tr("file_name"), tr("K9921_Result")});
    for (int row = 0; row < m_resultTable->rowCount(); ++row) {
        QTableWidgetItem* cell = m_resultTable->item(row, 1);
        if (!cell)
            continue;
        // Each text is chosen from the stored state, and a row without a verdict falls into the
        // default. The two verdicts are looked up in the "QObject" translation context, unlike the
        // texts from tr(), which use this class's own.
        switch (cell->data(Qt::UserRole).toInt()) {
        case Passed:
            cell->setText(QCoreApplication::translate("QObject", "K11986_EncryptRecording_Verificationpassed"));
            break;
        case Failed:
            cell->setText(QCoreApplication::translate("QObject", "K11987_EncryptRecording_Verificationfailed"));
            break;
        default:
            cell->setText(tr("K11995_Verifying"));
            break;
        }
    }
    // A language change during a run must not put the start text back on the disabled button.
    m_btnStart->setText(m_worker ? tr("K11995_Verifying") : tr("K11985_EncryptRecording_StartVerification"));
}

void TamperVerificationDialog::showMessage(const QString& text)
{
    // The box lives on the stack and exec() returns only once it is dismissed. OK and close are
    // treated alike, since the result is not used.
    TamperInformationDialog message(tr("tip"), text, this);
    message.exec();
}
