#pragma once

#include <QCoreApplication>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// One listed plate as the plate list exports it; start, end and status as the device gives them.
struct PlateFileRow
{
    QString plate;
    QString owner;
    QString start;
    QString end;
    QString status; // "active", "expired", else not yet active
};

// One row of an import file, validated; resultCode is filled once the device has answered.
struct PlateImportRecord
{
    QString plate;
    QString owner;
    QString start;
    QString end;
    bool hasValidity = true;
    int status = 0; // 0, -1 no plate number, -2 a start or end that is no time
    int resultCode = 0;
};

// The files of the plate library page: the plate export (.xlsx or CSV), the import template,
// the reading of an import file and the report of the refused rows of an import.
//
// CSV written here is UTF-8 with lines ending CR LF; a field holding a comma, a double quote or a
// line break is quoted (RFC 4180), every other line is written exactly in its fixed layout.
// The reader takes quoted fields whole, skips a UTF-8 byte-order mark and accepts LF or CR LF.
class PlateListFile
{
    Q_DECLARE_TR_FUNCTIONS(PlateListFile)

public:
    // Results of ReadImportFile below zero.
    enum ReadError {
        OpenFailed = -1,   // the file cannot be opened, or is no workbook to read
        EmptyHeader = -2,  // a CSV file whose first line is empty
        ShortHeader = -3,  // a CSV header of fewer than four fields
        TooManyRows = -4,  // more rows than a library holds, or a file past MaxCsvBytes / MaxWorkbookBytes
    };
    static constexpr int MaxImportRows = 20000;
    static constexpr qint64 MaxCsvBytes = 64ll * 1024 * 1024;
    static constexpr qint64 MaxWorkbookBytes = 64ll * 1024 * 1024;
    static constexpr const char* TimeFormat = "yyyy-MM-dd hh:mm:ss";

    // The five column titles of an export: plate, owner, start, end, status.
    static QStringList ExportTitles();
    // A start or end as shown and exported: "--" for "-" or empty.
    static QString DisplayTime(const QString& time);
    // The shown text of a plate's status.
    static QString StatusText(const QString& status);

    // Writes the plates to path: a workbook when the name ends in ".xlsx" (exactly), else CSV.
    // False when the file could not be written; an older file at path is then unchanged.
    static bool WritePlates(const QString& path, const QVector<PlateFileRow>& rows);
    // Writes "Template.csv" into folder, replacing one there; its path, or empty on failure.
    static QString WriteTemplate(const QString& folder, const QDate& today = QDate::currentDate());
    // The template's example owner.
    static QString TemplateOwner();

    // Reads an import file into records in file order: a CSV file when the name ends in ".csv"
    // (exactly), else a workbook. The number of records, or a ReadError with no record kept. Only
    // a regular file is read (anything else is OpenFailed at once). Safe on any thread.
    static int ReadImportFile(const QString& path, QVector<PlateImportRecord>* records);
    // The failure toast's text for a ReadError: "<fail>, ret = <code>".
    static QString ReadFailureText(int result);

    // Writes the refused rows of an import with their reasons (resultText of each result code):
    // a workbook when the name ends in ".xlsx" (exactly), else CSV. False when not written.
    static bool WriteFailures(const QString& path, const QVector<PlateImportRecord>& rows,
                              const std::function<QString(int)>& resultText);

    // A CSV field as written: quoted when it holds a comma, a double quote or a line break.
    static QString CsvField(const QString& text);
    // The fields of one CSV record starting at line *index of lines, which it steps past; a quoted
    // field may span lines. Blanks before an opening quote are dropped.
    static QStringList SplitCsvRecord(const QStringList& lines, int* index);

private:
    static int ReadCsv(const QString& path, QVector<PlateImportRecord>* records);
    static int ReadWorkbook(const QString& path, QVector<PlateImportRecord>* records);
    static void Validate(PlateImportRecord* record);
    static bool SaveText(const QString& path, const QString& text);
};
