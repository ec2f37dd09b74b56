#pragma once

// The plate dialogs of the plate library page: one plate entered (added, several in a row, or
// modified) and an import from a file with its refused rows. Neither talks to a device: they
// hand what the operator confirmed to the process-wide signals below, which the library page
// listens to while it exists.

#include <KelBase/IKelSignal.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightInfra/FrameLessDialog.h>

#include "PlateFileActions.h"

#include <QDateTime>
#include <QString>
#include <QVector>

class IVMSDataIMP;
class IVMSDataVLM;
class LprImpModel;
class QCheckBox;
class QDateTimeEdit;
class QLabel;
class QProgressBar;
class QLineEdit;
class QPushButton;
class QTableView;

// One plate as the plate dialog commits it.
struct PlateEditRecord
{
    int key = 0;      // the device's id of the plate modified; 0 a new plate
    int filled = 0;   // 1 once filled for a commit
    QString plate;    // upper case
    QString second;   // left empty
    QString owner;
    QString startTime; // the editors' displayed texts ("yyyy-M-d HH:mm:ss"); empty without validity
    QString endTime;
    QString validity; // "true" / "false"
    QString last;     // empty
};

// Commit: sender null, code 1 add / 2 modify, p1 the PlateEditRecord* (valid during the commit).
IKelSignal& PlateEditSignal();
// Commit: sender null, code 0, p1 the LprImportPlate*, p2 the QString* path (valid during it).
IKelSignal& PlateImportSignal();

class LprCUPlateInLib : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    static constexpr const char* DisplayFormat = "yyyy-M-d HH:mm:ss";

    // mode 1 add, 2 modify.
    explicit LprCUPlateInLib(int mode, QWidget* parent = nullptr);
    ~LprCUPlateInLib() override;

    // Modify mode: the dialog shows the plate (nothing for null).
    void SetPlate(const IVMSDataVLM* plate);
    // Fills the record and commits it unless the period is wrong; true when committed.
    bool Commit(bool close);
    void Reset();

    int Mode() const { return m_mode; }
    const PlateEditRecord& Record() const { return m_record; }
    QLineEdit* PlateEdit() const { return m_plate; }
    QLineEdit* OwnerEdit() const { return m_owner; }
    QCheckBox* ValidityBox() const { return m_validity; }
    QDateTimeEdit* StartEdit() const { return m_start; }
    QDateTimeEdit* EndEdit() const { return m_end; }
    QPushButton* OkButton() const { return m_btnOk; }
    QPushButton* NextButton() const { return m_btnNext; }

private:
    void UpdateButtons();
    // Today 00:00:00 and three months later.
    void SetDefaultTimes();

    int m_mode = 1;
    PlateEditRecord m_record;
    QLineEdit* m_owner = nullptr;
    QLineEdit* m_plate = nullptr;
    QCheckBox* m_validity = nullptr;
    QDateTimeEdit* m_start = nullptr;
    QDateTimeEdit* m_end = nullptr;
    QPushButton* m_btnOk = nullptr;
    QPushButton* m_btnCancel = nullptr;
    QPushButton* m_btnNext = nullptr;
};

class LprImportPlate : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    explicit LprImportPlate(QWidget* parent = nullptr);
    ~LprImportPlate() override;

    void Browse();
    void StartImport();
    void ExportFailures();

    // Tests answer the file dialogs themselves.
    void SetPathAsker(PlateFileActions::AskPath ask) { m_ask = std::move(ask); }

    QLineEdit* PathEdit() const { return m_path; }
    QLabel* SuccessLabel() const { return m_success; }
    QLabel* FailLabel() const { return m_fail; }
    QTableView* FailureTable() const { return m_table; }
    IVMSList* Failures() const { return m_failures.Get(); }
    QPushButton* ImportButton() const { return m_btnImport; }
    QPushButton* ExportButton() const { return m_btnExport; }
    QProgressBar* ReadingBar() const { return m_reading; }
    // While the page reads the chosen file: a busy bar, and no second import.
    void SetReading(bool reading);

public slots:
    // The page's answer: plates accepted and the refused rows with their codes.
    void OnImportDetail(int succ, QVector<IVMSDataIMP*> data);

private:
    KelRefPtr<IVMSList> m_failures;
    LprImpModel* m_model = nullptr;
    PlateFileActions::AskPath m_ask;
    QLineEdit* m_path = nullptr;
    QLabel* m_success = nullptr;
    QLabel* m_fail = nullptr;
    QTableView* m_table = nullptr;
    QPushButton* m_btnBrowse = nullptr;
    QPushButton* m_btnImport = nullptr;
    QPushButton* m_btnExport = nullptr;
    QPushButton* m_btnCancel = nullptr;
    QProgressBar* m_reading = nullptr;
};
