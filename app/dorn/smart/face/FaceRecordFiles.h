#pragma once

// The face record file: "FacePicutre.csv" (UTF-8, no byte-order mark, one person a line) beside
// a folder "Image" with one JPEG per person, written by the face library's export and read by
// its import; and the import dialog that adds every line of such files to a face list.

#include "SightInfra/FrameLessDialog.h"

#include <KelNetCGI/KelNetCGIFace.h>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <atomic>
#include <QSize>

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace FaceRecordFile {

constexpr int MaxPictureBytes = 4194304; // this size and more is refused
// An import file is refused past these, read from the client's settings file ([FaceImport]
// MaxFileBytes, MaxRows); far above a real library, they keep a hostile file from taking the
// client's memory.
constexpr qint64 DefaultMaxImportBytes = 256ll * 1024 * 1024;
constexpr int DefaultMaxImportRows = 100000;
qint64 MaxImportBytes();
int MaxImportRows();

// The header line's nine texts.
QStringList Header();
// The nine fields of a picture's line (before quoting); "Image Path" is "./Image/" + file name.
QStringList Fields(const PIC_INFO& p, const QString& fileName);
// A person's name as a file name in the picture folder: path separators, the characters file
// systems refuse, control characters and leading dots become "_", an empty name "_", at most
// 120 characters; ".jpg" follows.
QString PictureFileName(const QString& name);
// PictureFileName, made unique among the names in used (compared without case, as some file
// systems do) by a "_2", "_3" … before the extension; the name is added to used.
QString UniquePictureFileName(const QString& name, QSet<QString>* used);
// The text of a file: UTF-8 after EF BB BF, UTF-16 LE after FF FE, UTF-16 BE after FE FF, UTF-8
// without a mark.
QString Decode(const QByteArray& bytes);
// One line split at its commas. A field that starts with a double quote runs to its closing
// quote ("" inside stands for one quote), so what the export quotes comes back whole; a line
// without quotes splits at every comma, empty fields kept.
QStringList SplitLine(const QString& line);
// A line's fields into a record (columns 0-7 mapped as the header says; missing columns empty).
void ToRecord(const QStringList& row, PIC_INFO* p);
// The size of a JPEG picture as the image reader gives it (its header's; invalid when the reader
// refuses the header). A plainly well-formed header is read here, without the reader.
QSize JpegSize(const QByteArray& bytes);
// The size from a header read here: only one the image reader's decoder takes as it is
// (markers back to back, one baseline, extended or progressive frame, tables and scan as it
// checks them); invalid for anything else, which JpegSize leaves to the reader.
QSize PlainJpegHeaderSize(const QByteArray& bytes);

} // namespace FaceRecordFile

// Imports face record files into a face list over the library page's connection. The import runs
// on a worker; the dialog refuses to close, import again or save the failures while it runs, and
// the worker's results come to the dialog by queued signals.
class ImportFaceWidget : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    ImportFaceWidget(KEL_CGI cgi, uint32_t listId, QWidget* parent = nullptr);
    ~ImportFaceWidget() override;

    // File and folder choices (tests answer them); empty: nothing chosen.
    using Chooser = std::function<QString(QWidget* parent, int kind)>; // 0 file, 1 folder, 2 save
    static void SetChooser(Chooser chooser);

    void SetPath(const QString& path);
    bool IsRunning() const { return m_running.load(); }
    int Succeeded() const { return m_success; }
    int Failed() const { return m_failure; }
    QTableWidget* FailureTable() const { return m_table; }
    // The failure report rows: the last file's header row first.
    QList<QStringList> FailureRows() const { return m_failures; }
    // Writes the failure report; 0, or -1 when the file cannot be written.
    int SaveFailures(const QString& path) const;

public slots:
    void on_btnSelectFile_clicked();
    void on_btnSelectPath_clicked();
    void on_btnImport_clicked();
    void on_btnExport_clicked();
    void on_btnCancel_clicked();
    void OnClose() override;
    void on_csvFileToTableData(const QStringList& files);

signals:
    void ImportFinished(int success, int failure);
    // From the worker to the dialog (queued).
    void sigFailureLine(int row, int sequence, const QString& name, const QString& error, const QStringList& fields);
    void sigFileHeader(const QStringList& header);
    void sigMessage(const QString& key, bool warning);
    void sigDone(int success, int failure, int total, bool completed);

private:
    void ImportCsv(const QStringList& files);
    // One line's picture into the list; 0 or the failure code of the line.
    int AddRow(const QString& folder, QStringList& row);
    void OnFailureLine(int row, int sequence, const QString& name, const QString& error, const QStringList& fields);
    void OnDone(int success, int failure, int total, bool completed);

    KEL_CGI m_cgi = nullptr;
    uint32_t m_listId = 0;
    QString m_path;
    std::atomic<bool> m_running{false};
    QThreadPool m_pool;
    int m_success = 0, m_failure = 0;
    QList<QStringList> m_failures;

    QLineEdit* m_pathEdit = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_successLabel = nullptr;
    QLabel* m_failLabel = nullptr;
    QTableWidget* m_table = nullptr;
};
