/*
 * Two dialogs that collect plate data and hand it to listeners through process-wide signals. The
 * plate dialog checks the input, fills m_record and commits it with the mode as the code, then
 * clears itself for the next plate. The import dialog sends a file path and itself; its SetReading
 * and OnImportDetail take the progress and the result, and the failed rows it then lists can be
 * exported. The record and the path go out as pointers to data that is reset or gone soon after
 * the call, so a listener must copy what it keeps.
 */
#include "smart/anpr/LprPlateDialogs.h"

#include "smart/anpr/LprData.h"
#include "smart/anpr/LprTableModels.h"

#include <SightInfra/NotifierManager.h>
#include <SightInfra/Utf8ByteLenValidator.h>

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>

IKelSignal& PlateEditSignal()
{
    // Built on the first call and shared by all callers, so sender and listeners meet on the same
    // object whichever comes first.
    static IKelSignal signal;
    return signal;
}

IKelSignal& PlateImportSignal()
{
    static IKelSignal signal;
    return signal;
}

// --- LprCUPlateInLib ---------------------------------------------------------------------

LprCUPlateInLib::LprCUPlateInLib(int mode, QWidget* parent)
    : INFRA::FrameLessDialog(parent)
    , m_mode(mode)
{
    setObjectName(QStringLiteral("LprCUPlateInLib"));
    QWidget* main = GetMainWidget();
    auto* grid = new QGridLayout(main);
    grid->setContentsMargins(30, 20, 30, 10);
    grid->setVerticalSpacing(14);
    auto label = [&](const char* name, const QString& text, int row) {
        auto* l = new QLabel(text, main);
        l->setObjectName(QLatin1String(name));
        grid->addWidget(l, row, 0);
        return l;
    };
    label("labowner", tr("K9600_ANPR_OwenerName"), 0);
    m_owner = new QLineEdit(main);
    m_owner->setObjectName(QStringLiteral("leditowner"));
    m_owner->setValidator(new Utf8ByteLenValidator(32, m_owner));
    grid->addWidget(m_owner, 0, 1);
    label("labplateno", tr("K9235_ANPR_Plate"), 1);
    m_plate = new QLineEdit(main);
    m_plate->setObjectName(QStringLiteral("leditplate"));
    m_plate->setMaxLength(32);
    // Letters and digits only; lower case is let in here and raised in Commit.
    m_plate->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9]+")), m_plate));
    m_plate->setAttribute(Qt::WA_InputMethodEnabled, false);
    grid->addWidget(m_plate, 1, 1);
    m_validity = new QCheckBox(tr("K9610_ANPR_ExpirationDate"), main);
    m_validity->setObjectName(QStringLiteral("cbexpired"));
    grid->addWidget(m_validity, 2, 0, 1, 2);
    label("labstime", tr("K3703_StartTime"), 3);
    m_start = new QDateTimeEdit(main);
    m_start->setObjectName(QStringLiteral("times"));
    m_start->setDisplayFormat(QLatin1String(DisplayFormat));
    grid->addWidget(m_start, 3, 1);
    label("labetime", tr("K3704_EndTime"), 4);
    m_end = new QDateTimeEdit(main);
    m_end->setObjectName(QStringLiteral("timee"));
    m_end->setDisplayFormat(QLatin1String(DisplayFormat));
    grid->addWidget(m_end, 4, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    m_btnOk = new QPushButton(tr("K0420_Confirm"), main);
    m_btnOk->setObjectName(QStringLiteral("btnOk"));
    m_btnNext = new QPushButton(tr("K0411_AddContinue"), main);
    m_btnNext->setObjectName(QStringLiteral("btnNext"));
    m_btnCancel = new QPushButton(tr("K0421_Cancel"), main);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton* b : {m_btnOk, m_btnNext, m_btnCancel}) {
        // At least 90 px, and room for the whole text under the style's padding.
        b->ensurePolished();
        b->setMinimumWidth(qMax(90, b->sizeHint().width()));
        buttons->addWidget(b);
    }
    grid->addLayout(buttons, 5, 0, 1, 2);
    // The empty row 6 takes the spare height, so the fields keep together at the top of the fixed
    // 420 x 380 window.
    grid->setRowStretch(6, 1);
    SetDefaultButton(0);
    // Mode 1 adds and 2 modifies; another value sets no title here. The mode also travels as the
    // signal's code.
    if (mode == 1)
        SetTitle(tr("K0007_Add"));
    else if (mode == 2)
        SetTitle(tr("K6936_Modify"));
    setFixedSize(420, 380);
    connect(m_btnOk, &QPushButton::clicked, this, [this] { Commit(true); });
    connect(m_btnNext, &QPushButton::clicked, this, [this] { Commit(false); });
    connect(m_btnCancel, &QPushButton::clicked, this, &LprCUPlateInLib::OnCancel);
    connect(m_owner, &QLineEdit::textChanged, this, &LprCUPlateInLib::UpdateButtons);
    connect(m_plate, &QLineEdit::textChanged, this, &LprCUPlateInLib::UpdateButtons);
    Reset();
    // Clearing fields that are already empty sends no textChanged, so the buttons get their first
    // state from this call.
    UpdateButtons();
}

LprCUPlateInLib::~LprCUPlateInLib() = default;

void LprCUPlateInLib::SetDefaultTimes()
{
    // From today's midnight to the same day three months on. A day the target month lacks becomes
    // its last one: 30 November leads to 28 or 29 February.
    const QDateTime start(QDate::currentDate(), QTime(0, 0));
    m_start->setDateTime(start);
    m_end->setDateTime(start.addMonths(3));
}

void LprCUPlateInLib::Reset()
{
    SetDefaultTimes();
    m_owner->clear();
    m_plate->clear();
    m_validity->setChecked(false);
    // The key set by SetPlate outlives the reset; the other fields return to their defaults.
    const int key = m_record.key;
    m_record = PlateEditRecord();
    m_record.key = key;
}

void LprCUPlateInLib::UpdateButtons()
{
    // Only the plate is required; the owner may stay empty.
    const bool any = !m_plate->text().isEmpty();
    m_btnOk->setEnabled(any);
    m_btnNext->setEnabled(any);
}

void LprCUPlateInLib::SetPlate(const IVMSDataVLM* plate)
{
    if (!plate)
        return;
    m_btnNext->hide();
    m_record.plate = plate->GetPlate().ToQString();
    m_record.key = plate->GetPlateKey();
    // Only the exact text true ticks the box, the same word Commit writes for a ticked one.
    m_validity->setChecked(plate->GetValidity().ToQString() == QLatin1String("true"));
    m_owner->setText(plate->GetOwner().ToQString());
    m_plate->setText(plate->GetPlate().ToQString());
    const QDateTime start = QDateTime::fromString(plate->GetStartTime().ToQString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QDateTime end = QDateTime::fromString(plate->GetEndTime().ToQString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Both times must parse, or both fall back to the defaults: a valid start with an empty end is
    // not kept.
    if (start.isValid() && end.isValid()) {
        m_start->setDateTime(start);
        m_end->setDateTime(end);
    } else {
        SetDefaultTimes();
    }
}

bool LprCUPlateInLib::Commit(bool close)
{
    m_record.filled = 1;
    m_record.validity = m_validity->isChecked() ? QStringLiteral("true") : QStringLiteral("false");
    m_record.owner = m_owner->text();
    // Upper case gives one spelling per plate: ab12c goes out as AB12C.
    m_record.plate = m_plate->text().toUpper();
    m_record.last.clear();
    // The times stay empty unless validity is ticked, so a record without it carries none from an
    // earlier attempt.
    m_record.startTime.clear();
    m_record.endTime.clear();
    if (m_validity->isChecked()) {
        // The start must be strictly earlier, so equal times are refused too. The dialog then
        // stays open with its fields untouched and nothing is sent.
        if (!(m_start->dateTime() < m_end->dateTime())) {
            INFRA::NotifierManager::instance()->notify(tr("K4604_LbWarning"), tr("K9526_PeopleCounting_timetip"),
                                                       INFRA::NotifierManager::Failure, QStringLiteral("#"));
            return false;
        }
        m_record.startTime = m_start->text();
        m_record.endTime = m_end->text();
    }
    // Listeners get a pointer to m_record, and Reset empties that record straight after, so they
    // must copy it during the call. Resetting first would send an empty plate.
    PlateEditSignal().Commit(nullptr, unsigned(m_mode), &m_record, nullptr);
    Reset();
    if (close)
        INFRA::FrameLessDialog::OnConfirm();
    return true;
}

// --- LprImportPlate ----------------------------------------------------------------------

LprImportPlate::LprImportPlate(QWidget* parent)
    : INFRA::FrameLessDialog(parent)
    , m_failures(KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject()))
{
    setObjectName(QStringLiteral("LprImportPlate"));
    QWidget* main = GetMainWidget();
    auto* layout = new QVBoxLayout(main);
    layout->setContentsMargins(20, 16, 20, 10);
    auto* pathRow = new QHBoxLayout();
    auto* pathLabel = new QLabel(tr("K6485_Filepath"), main);
    pathLabel->setObjectName(QStringLiteral("labfilepath"));
    pathLabel->setMinimumSize(100, 25);
    m_path = new QLineEdit(main);
    m_path->setObjectName(QStringLiteral("leditfilepath"));
    m_path->setMinimumHeight(25);
    m_btnBrowse = new QPushButton(tr("K7014_Browse"), main);
    m_btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    m_btnImport = new QPushButton(tr("K0604_Import"), main);
    m_btnImport->setObjectName(QStringLiteral("btnImport"));
    pathRow->addWidget(pathLabel);
    pathRow->addWidget(m_path, 1);
    pathRow->addWidget(m_btnBrowse);
    pathRow->addWidget(m_btnImport);
    layout->addLayout(pathRow);
    auto* counts = new QHBoxLayout();
    m_success = new QLabel(QStringLiteral("%1: %2").arg(tr("K9708_ANPR_Succeeded")).arg(0), main);
    m_success->setObjectName(QStringLiteral("labsuccess"));
    m_success->setMinimumSize(120, 25);
    m_fail = new QLabel(QStringLiteral("%1: %2").arg(tr("K9709_ANPR_Failed")).arg(0), main);
    m_fail->setObjectName(QStringLiteral("labfail"));
    m_fail->setMinimumSize(120, 25);
    counts->addWidget(m_success);
    counts->addWidget(m_fail);
    m_reading = new QProgressBar(main);
    m_reading->setObjectName(QStringLiteral("readingBar"));
    // A minimum and maximum of 0 make the bar a busy indicator, which needs no step count.
    m_reading->setRange(0, 0);
    m_reading->setTextVisible(false);
    m_reading->setMaximumWidth(160);
    m_reading->hide();
    counts->addWidget(m_reading);
    counts->addStretch();
    layout->addLayout(counts);
    auto* failure = new QLabel(tr("K9744_ANPR_failureItem"), main);
    failure->setObjectName(QStringLiteral("labfailure"));
    layout->addWidget(failure);
    m_model = new LprImpModel(nullptr, this);
    m_table = new QTableView(main);
    m_table->setObjectName(QStringLiteral("tableView"));
    m_table->setModel(m_model);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setShowGrid(false);
    m_table->setSortingEnabled(true);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->resizeColumnsToContents();
    layout->addWidget(m_table, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    m_btnExport = new QPushButton(tr("Export"), main);
    m_btnExport->setObjectName(QStringLiteral("btnExport"));
    m_btnCancel = new QPushButton(tr("Cancel"), main);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton* b : {m_btnExport, m_btnCancel}) {
        b->setMinimumWidth(90);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    SetDefaultButton(0);
    SetTitle(tr("K0604_Import"));
    setMinimumSize(720, 680);
    connect(m_btnBrowse, &QPushButton::clicked, this, &LprImportPlate::Browse);
    connect(m_btnImport, &QPushButton::clicked, this, &LprImportPlate::StartImport);
    connect(m_btnExport, &QPushButton::clicked, this, &LprImportPlate::ExportFailures);
    connect(m_btnCancel, &QPushButton::clicked, this, &LprImportPlate::OnCancel);
}

LprImportPlate::~LprImportPlate()
{
    // The model is a child object, destroyed only after the members; it is cleared here while
    // m_failures still holds the list it was set up from.
    m_model->Clear(true);
}

void LprImportPlate::Browse()
{
    const QString caption = tr("K6934_PathSelect");
    // A set m_ask answers in place of the file dialog. An empty answer, as after a cancel, keeps
    // the path already entered.
    const QString path = m_ask ? m_ask(this, caption, QDir::homePath(), PlateFileActions::FileFilter())
                               : QFileDialog::getOpenFileName(this, caption, QDir::homePath(), PlateFileActions::FileFilter());
    if (!path.isEmpty())
        m_path->setText(path);
}

void LprImportPlate::StartImport()
{
    QString path = m_path->text();
    if (path.isEmpty())
        return;
    // The model is cleared before the list it was set up from, so it is not left showing rows the
    // list has dropped.
    m_model->Clear(true);
    m_failures->Clear();
    // The path is a local variable, so its pointer is good only during this call; a listener that
    // goes on working later needs a copy.
    PlateImportSignal().Commit(nullptr, 0, this, &path);
}

void LprImportPlate::SetReading(bool reading)
{
    // While a file is read, the buttons can neither start a second import nor browse for another
    // file; Cancel stays usable.
    m_reading->setVisible(reading);
    m_btnImport->setEnabled(!reading);
    m_btnBrowse->setEnabled(!reading);
}

void LprImportPlate::OnImportDetail(int succ, QVector<IVMSDataIMP*> data)
{
    m_model->Clear(true);
    m_failures->Clear();
    // The rows in data are the failed ones, not the whole file: with succ 48 and two rows the
    // labels show 48 and 2.
    for (IVMSDataIMP* row : data)
        m_failures->Add(row);
    m_model->SetupModelData(m_failures.Get());
    // Each column as wide as its title and texts; the reasons take the rest, or as much as they
    // need when that is more (the table then scrolls sideways).
    QHeaderView* header = m_table->horizontalHeader();
    // The stretch must be off while measuring, or the last column would already fill the table and
    // length() would say nothing about the real need. Columns of 600 px in a 680 px viewport then
    // stretch by 80; at 900 px they do not.
    header->setStretchLastSection(false);
    m_table->resizeColumnsToContents();
    header->setStretchLastSection(header->length() < m_table->viewport()->width());
    m_success->setText(QStringLiteral("%1: %2").arg(tr("K9708_ANPR_Succeeded")).arg(succ));
    m_fail->setText(QStringLiteral("%1: %2").arg(tr("K9709_ANPR_Failed")).arg(m_failures->GetCount()));
}

void LprImportPlate::ExportFailures()
{
    QVector<PlateImportRecord> rows;
    for (int r = 0; r < m_model->GetRowCount(); ++r) {
        const auto* imp = dynamic_cast<const IVMSDataIMP*>(m_model->GetRowData(r));
        if (!imp)
            continue;
        PlateImportRecord rec;
        rec.plate = imp->GetPlate().ToQString();
        rec.owner = imp->GetOwner().ToQString();
        rec.start = imp->GetStartTime().ToQString();
        rec.end = imp->GetEndTime().ToQString();
        rec.hasValidity = imp->GetHasValidity();
        rec.status = imp->GetCheckCode();
        rec.resultCode = imp->GetResultCode();
        rows.append(rec);
    }
    // The rows go out as plain copies in the model's order. PlateResultText is handed over as a
    // function, and m_ask as well, the same one Browse uses. With no rows the call is still made,
    // with an empty list.
    PlateFileActions::ExportFailures(this, rows, PlateResultText, m_ask);
}
