#include "smart/face/FaceRecordFiles.h"

#include <Platform/Platform.h>
#include <SightInfra/ClientCfg.h>
#include <SightInfra/MessageBox.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTextCodec>
#include <QTextStream>
#include <QVBoxLayout>

#include <cstring>

namespace {

Q_LOGGING_CATEGORY(lcFaceFiles, "dorn.face.files")

QString Field(const char* field, size_t width)
{
    return QString::fromUtf8(field, int(strnlen(field, width)));
}

std::string Std(const QString& s)
{
    const QByteArray utf8 = s.toUtf8();
    return std::string(utf8.constData(), size_t(utf8.size()));
}

QString Escape(QString value)
{
    if (!value.contains(QLatin1Char(',')) && !value.contains(QLatin1Char('"')) && !value.contains(QLatin1Char('\n')))
        return value;
    value.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + value + QLatin1Char('"');
}

ImportFaceWidget::Chooser& ChooserHook()
{
    static ImportFaceWidget::Chooser chooser = [](QWidget* parent, int kind) {
        if (kind == 0)
            return QFileDialog::getOpenFileName(parent, ImportFaceWidget::tr("K0431_Selmport"), QString(),
                                                QStringLiteral("Template (*.csv);"));
        if (kind == 1)
            return QFileDialog::getExistingDirectory(parent, ImportFaceWidget::tr("K0431_Selmport"), QString(),
                                                     QFileDialog::ShowDirsOnly);
        return QFileDialog::getSaveFileName(parent, ImportFaceWidget::tr("K2050_FileSave"),
                                            QDir::currentPath() + QStringLiteral("/FailureRecords.csv"),
                                            QStringLiteral("CSV File (*.csv);"));
    };
    return chooser;
}

} // namespace

namespace FaceRecordFile {

QStringList Header()
{
    return {QStringLiteral("Name"),
            QStringLiteral("Gender (Unidentified  Male  Female)"),
            QStringLiteral("Date of Birth"),
            QStringLiteral("Nationality"),
            QStringLiteral("Province"),
            QStringLiteral("City"),
            QStringLiteral("ID Type (ID Card  Passport  Driver's License  Other)"),
            QStringLiteral("ID No."),
            QStringLiteral("Image Path")};
}

QString PictureFileName(const QString& name)
{
    QString out;
    for (const QChar c : name) {
        static const QString refused = QStringLiteral("/\\:*?\"<>|");
        out += (c.unicode() < 0x20 || c.unicode() == 0x7F || refused.contains(c)) ? QLatin1Char('_') : c;
    }
    out = out.left(120);
    // No hidden file and no "." or "..": leading dots become "_".
    for (int i = 0; i < out.size() && out[i] == QLatin1Char('.'); ++i)
        out[i] = QLatin1Char('_');
    if (out.isEmpty())
        out = QStringLiteral("_");
    return out + QStringLiteral(".jpg");
}

QString UniquePictureFileName(const QString& name, QSet<QString>* used)
{
    const QString first = PictureFileName(name);
    QString out = first;
    const QString stem = first.chopped(4);
    for (int n = 2; used->contains(out.toLower()); ++n)
        out = QStringLiteral("%1_%2.jpg").arg(stem).arg(n);
    used->insert(out.toLower());
    return out;
}

QStringList Fields(const PIC_INFO& p, const QString& fileName)
{
    const QString gender = Field(p.gender, sizeof p.gender);
    return {Field(p.name, sizeof p.name),
            gender.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0   ? QStringLiteral("Male")
            : gender.compare(QLatin1String("F"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Female")
                                                                           : QStringLiteral("Unknown"),
            Field(p.birthday, sizeof p.birthday).replace(QLatin1Char('-'), QLatin1Char('/')),
            Field(p.nationality, sizeof p.nationality),
            Field(p.province, sizeof p.province),
            Field(p.city, sizeof p.city),
            Field(p.certificateType, sizeof p.certificateType),
            Field(p.certificateNumber, sizeof p.certificateNumber),
            QStringLiteral("./Image/") + fileName};
}

qint64 MaxImportBytes()
{
    QSettings settings(ClientCfg::FilePath(), QSettings::IniFormat);
    bool ok = false;
    const qint64 bytes = settings.value(QStringLiteral("FaceImport/MaxFileBytes")).toLongLong(&ok);
    return ok && bytes > 0 ? bytes : DefaultMaxImportBytes;
}

int MaxImportRows()
{
    QSettings settings(ClientCfg::FilePath(), QSettings::IniFormat);
    bool ok = false;
    const int rows = settings.value(QStringLiteral("FaceImport/MaxRows")).toInt(&ok);
    return ok && rows > 0 ? rows : DefaultMaxImportRows;
}

QString Decode(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE"))
        return QTextCodec::codecForName("UTF-16LE")->toUnicode(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QTextCodec::codecForName("UTF-16BE")->toUnicode(bytes.mid(2));
    return QString::fromUtf8(bytes);
}

QStringList SplitLine(const QString& line)
{
    if (!line.contains(QLatin1Char('"')))
        return line.split(QLatin1Char(','));
    QStringList out;
    QString field;
    int i = 0;
    while (i <= line.size()) {
        if (i < line.size() && line[i] == QLatin1Char('"') && field.isEmpty()) {
            // A quoted field: to the closing quote, "" standing for one quote.
            ++i;
            while (i < line.size()) {
                if (line[i] == QLatin1Char('"')) {
                    if (i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i++];
            }
        }
        if (i >= line.size() || line[i] == QLatin1Char(',')) {
            out << field;
            field.clear();
            ++i;
            continue;
        }
        field += line[i++];
    }
    return out;
}

void ToRecord(const QStringList& row, PIC_INFO* p)
{
    std::memset(p, 0, sizeof *p);
    auto col = [&](int i) { return row.value(i); };
    QString gender = col(1);
    if (gender.compare(QLatin1String("Unknown"), Qt::CaseInsensitive) == 0)
        gender = QStringLiteral("U");
    else if (gender.compare(QLatin1String("Male"), Qt::CaseInsensitive) == 0)
        gender = QStringLiteral("M");
    else if (gender.compare(QLatin1String("Female"), Qt::CaseInsensitive) == 0)
        gender = QStringLiteral("F");
    QString type = col(6);
    if (type.compare(QLatin1String("ID Card"), Qt::CaseInsensitive) == 0)
        type = QStringLiteral("IDENT");
    else if (type.compare(QLatin1String("Passport"), Qt::CaseInsensitive) == 0)
        type = QStringLiteral("PAST");
    else if (type.compare(QLatin1String("Driver's License"), Qt::CaseInsensitive) == 0)
        type = QStringLiteral("DRIVE");
    else if (type.compare(QLatin1String("Other"), Qt::CaseInsensitive) == 0)
        type = QStringLiteral("OTHER");
    KelCGIFaceText(p->name, Std(col(0)));
    KelCGIFaceText(p->gender, Std(gender));
    KelCGIFaceText(p->birthday, Std(col(2)));
    KelCGIFaceText(p->nationality, Std(col(3)));
    KelCGIFaceText(p->province, Std(col(4)));
    KelCGIFaceText(p->city, Std(col(5)));
    KelCGIFaceText(p->certificateType, Std(type));
    KelCGIFaceText(p->certificateNumber, Std(col(7)));
}

QSize PlainJpegHeaderSize(const QByteArray& bytes)
{
    const auto* d = reinterpret_cast<const uint8_t*>(bytes.constData());
    const int n = bytes.size();
    if (n < 4 || d[0] != 0xFF || d[1] != 0xD8)
        return QSize();
    int at = 2;
    int width = 0, height = 0, components = 0;
    uint8_t ids[4] = {0, 0, 0, 0};
    for (;;) {
        // A marker right where the last segment ended (no fill bytes, nothing between), with its
        // length, wholly inside the file.
        if (at + 4 > n || d[at] != 0xFF)
            return QSize();
        const uint8_t marker = d[at + 1];
        const int length = d[at + 2] << 8 | d[at + 3];
        if (length < 2 || at + 2 + length > n)
            return QSize();
        const uint8_t* p = d + at + 4;
        int left = length - 2;
        if (marker >= 0xC0 && marker <= 0xC2) { // baseline, extended, progressive (Huffman)
            if (components != 0 || left < 6)
                return QSize();
            height = p[1] << 8 | p[2];
            width = p[3] << 8 | p[4];
            components = p[5];
            if (p[0] != 8 || width < 1 || height < 1 || width > 65500 || height > 65500 ||
                (components != 1 && components != 3) || left != 6 + 3 * components)
                return QSize();
            for (int c = 0; c < components; ++c) {
                const uint8_t id = p[6 + 3 * c], h = p[7 + 3 * c] >> 4, v = p[7 + 3 * c] & 15, q = p[8 + 3 * c];
                if (h < 1 || h > 4 || v < 1 || v > 4 || q > 3)
                    return QSize();
                for (int e = 0; e < c; ++e)
                    if (ids[e] == id)
                        return QSize();
                ids[c] = id;
            }
        } else if (marker == 0xC4) { // Huffman tables
            while (left > 16) {
                const uint8_t index = p[0];
                int count = 0;
                for (int i = 1; i <= 16; ++i)
                    count += p[i];
                left -= 17;
                if ((index & 0xEC) != 0 || count > left)
                    return QSize();
                p += 17 + count;
                left -= count;
            }
            if (left != 0)
                return QSize();
        } else if (marker == 0xDB) { // quantisation tables, whole
            while (left > 0) {
                const int precision = p[0] >> 4, table = p[0] & 15, size = precision ? 128 : 64;
                if (precision > 1 || table > 3 || left < 1 + size)
                    return QSize();
                p += 1 + size;
                left -= 1 + size;
            }
        } else if (marker == 0xDD) { // restart interval
            if (left != 2)
                return QSize();
        } else if ((marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE) { // application data, comments
        } else if (marker == 0xDA) { // the first scan: the header ends here
            const int inScan = left >= 1 ? p[0] : 0;
            if (components == 0 || inScan < 1 || inScan > 4 || left != 4 + 2 * inScan)
                return QSize();
            for (int i = 0; i < inScan; ++i) {
                const uint8_t id = p[1 + 2 * i];
                bool known = false;
                for (int c = 0; c < components; ++c)
                    known = known || ids[c] == id;
                for (int e = 0; e < i; ++e)
                    known = known && p[1 + 2 * e] != id;
                if (!known)
                    return QSize();
            }
            return QSize(width, height);
        } else {
            return QSize(); // arithmetic or lossless frames, a second image start, restarts, ...
        }
        at += 2 + length;
    }
}

QSize JpegSize(const QByteArray& bytes)
{
    const QSize plain = PlainJpegHeaderSize(bytes);
    if (plain.isValid())
        return plain;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer, "jpg").size();
}

} // namespace FaceRecordFile

void ImportFaceWidget::SetChooser(Chooser chooser)
{
    ChooserHook() = std::move(chooser);
}

ImportFaceWidget::ImportFaceWidget(KEL_CGI cgi, uint32_t listId, QWidget* parent)
    : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
    , m_cgi(cgi)
    , m_listId(listId)
{
    m_pool.setMaxThreadCount(1);
    setObjectName(QStringLiteral("ImportFaceWidget"));
    SetTitle(tr("K0604_Import"));
    QWidget* main = GetMainWidget();
    main->resize(562, 330);
    auto* layout = new QVBoxLayout(main);
    auto label = [&](const char* name, const QString& text) {
        auto* l = new QLabel(text, main);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    auto button = [&](const char* name, const char* text) {
        auto* b = new QPushButton(tr(text), main);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    auto* note = label("label_Note", tr("K10136_PhotoSizeNote"));
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* from = new QHBoxLayout;
    from->addWidget(label("label_from", tr("K10003_ImportFileFrom")));
    m_pathEdit = new QLineEdit(main);
    m_pathEdit->setObjectName(QStringLiteral("lineEdit"));
    from->addWidget(m_pathEdit, 1);
    QPushButton* selectFile = button("btnSelectFile", "K10137_SelectFile");
    QPushButton* selectPath = button("btnSelectPath", "K9706_ANPR_OpenFolder");
    QPushButton* import = button("btnImport", "K0604_Import");
    from->addWidget(selectFile);
    from->addWidget(selectPath);
    from->addWidget(import);
    layout->addLayout(from);
    auto* progress = new QHBoxLayout;
    progress->addWidget(label("labelProgress", tr("K7012_Progress")));
    m_progress = new QProgressBar(main);
    m_progress->setObjectName(QStringLiteral("progressBar"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    progress->addWidget(m_progress, 1);
    m_successLabel = label("label_Success", tr("K2354_Success") + QStringLiteral(":0"));
    m_failLabel = label("label_Fail", tr("K4711_Fail") + QStringLiteral(":0"));
    progress->addWidget(m_successLabel);
    progress->addWidget(m_failLabel);
    layout->addLayout(progress);
    layout->addWidget(label("label_failedItem", tr("K10002_FailtureItems")));
    m_table = new QTableWidget(0, 3, main);
    m_table->setObjectName(QStringLiteral("tableWidget"));
    m_table->setHorizontalHeaderLabels({tr("K0864_Seq"), tr("K6841_Name"), tr("K9704_ANPR_ErrorInfo")});
    // The error column as wide as its texts, the name taking what is left.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    layout->addWidget(m_table, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* exportButton = button("btnExport", "K3723_Export");
    QPushButton* cancel = button("btnCancel", "K0010_Cancel");
    buttons->addWidget(exportButton);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    resize(670, 640);

    connect(selectFile, &QPushButton::clicked, this, &ImportFaceWidget::on_btnSelectFile_clicked);
    connect(selectPath, &QPushButton::clicked, this, &ImportFaceWidget::on_btnSelectPath_clicked);
    connect(import, &QPushButton::clicked, this, &ImportFaceWidget::on_btnImport_clicked);
    connect(exportButton, &QPushButton::clicked, this, &ImportFaceWidget::on_btnExport_clicked);
    connect(cancel, &QPushButton::clicked, this, &ImportFaceWidget::on_btnCancel_clicked);
    connect(this, &ImportFaceWidget::sigFailureLine, this, &ImportFaceWidget::OnFailureLine, Qt::QueuedConnection);
    connect(this, &ImportFaceWidget::sigFileHeader, this, [this](const QStringList& header) { m_failures = {header}; },
            Qt::QueuedConnection);
    connect(this, &ImportFaceWidget::sigMessage, this,
            [this](const QString& key, bool warning) {
                if (warning)
                    INFRA::MessageBox::Warning(this, QString(), tr(qPrintable(key)));
                else
                    INFRA::MessageBox::Information(this, QString(), tr(qPrintable(key)));
            },
            Qt::QueuedConnection);
    connect(this, &ImportFaceWidget::sigDone, this, &ImportFaceWidget::OnDone, Qt::QueuedConnection);
}

ImportFaceWidget::~ImportFaceWidget()
{
    m_pool.waitForDone();
}

void ImportFaceWidget::SetPath(const QString& path)
{
    m_path = path;
    m_pathEdit->setText(path);
}

void ImportFaceWidget::on_btnSelectFile_clicked()
{
    SetPath(ChooserHook()(this, 0));
}

void ImportFaceWidget::on_btnSelectPath_clicked()
{
    SetPath(ChooserHook()(this, 1));
}

void ImportFaceWidget::on_btnCancel_clicked()
{
    OnClose();
}

void ImportFaceWidget::OnClose()
{
    // The import uses the dialog and the page's connection until it ends.
    if (IsRunning())
        return;
    INFRA::FrameLessDialog::OnClose();
}

void ImportFaceWidget::on_btnImport_clicked()
{
    if (IsRunning())
        return;
    // What the field shows is what is imported: a chosen path or one the operator typed.
    m_path = m_pathEdit->text().trimmed();
    if (m_path.isEmpty()) {
        INFRA::MessageBox::Warning(this, QString(), tr("K4757_OpenFileFailed"));
        return;
    }
    QStringList files;
    const QFileInfo info(m_path);
    if (info.isDir()) {
        for (const QFileInfo& f : QDir(m_path).entryInfoList(QDir::Files, QDir::Unsorted))
            if (f.absoluteFilePath().toLower().endsWith(QLatin1String(".csv")))
                files << f.absoluteFilePath();
    } else if (m_path.toLower().endsWith(QLatin1String(".csv"))) {
        files << m_path;
    }
    if (!files.isEmpty())
        on_csvFileToTableData(files);
}

void ImportFaceWidget::on_csvFileToTableData(const QStringList& files)
{
    if (IsRunning())
        return;
    m_running = true;
    m_pool.start([this, files] { ImportCsv(files); });
}

void ImportFaceWidget::ImportCsv(const QStringList& files)
{
    const qint64 maxBytes = FaceRecordFile::MaxImportBytes();
    const int maxRows = FaceRecordFile::MaxImportRows();
    int total = 0, success = 0, failure = 0;
    for (const QString& path : files) {
        // Only a regular file within the size limit: a FIFO would hold the import for good, and a
        // file past what memory can take would read as empty.
        QFile file;
        Platform::FileRefusal refusal = Platform::FileRefusal::None;
        if (!Platform::OpenRegularFile(path, file, maxBytes, &refusal)) {
            if (refusal == Platform::FileRefusal::TooLarge)
                emit sigMessage(tr("The file is larger than a face library file may be (%1 MiB).").arg(maxBytes >> 20), true);
            else
                emit sigMessage(QStringLiteral("K4757_OpenFileFailed"), true);
            emit sigDone(success, failure, total, false);
            return;
        }
        // Line by line, so that memory stays bounded whatever the file holds; first counted, so
        // that a file past the row limit adds nothing.
        int lines = 0;
        {
            QTextStream count(&file);
            count.setCodec("UTF-8");
            count.setAutoDetectUnicode(true);
            while (!count.atEnd() && lines <= maxRows + 1)
                if (!count.readLine().trimmed().isEmpty())
                    ++lines;
        }
        if (lines - 1 > maxRows) {
            emit sigMessage(tr("The file holds more rows than a face library file may (%1).").arg(maxRows), true);
            emit sigDone(success, failure, total, false);
            return;
        }
        file.seek(0);
        QTextStream in(&file);
        in.setCodec("UTF-8");
        in.setAutoDetectUnicode(true);
        QStringList header;
        int rows = 0;
        const QString folder = QFileInfo(path).absolutePath();
        while (!in.atEnd()) {
            QString line = in.readLine().trimmed();
            if (line.isEmpty())
                continue;
            if (header.isEmpty()) {
                header = FaceRecordFile::SplitLine(line);
                continue;
            }
            if (rows == 0)
                emit sigFileHeader(header);
            ++rows;
            ++total;
            QStringList row = FaceRecordFile::SplitLine(line);
            const int code = AddRow(folder, row);
            if (code == 0) {
                ++success;
                continue;
            }
            ++failure;
            const bool fileFault = code == -2 || code == -4 || code == -5 || code == -7 || code == -8;
            qCDebug(lcFaceFiles, "line %d of %s: code %d", rows, qPrintable(path), code);
            emit sigFailureLine(failure - 1, rows, row.value(0), fileFault ? QStringLiteral("K4757_OpenFileFailed") : QString(), row);
        }
        if (rows == 0) {
            emit sigMessage(QStringLiteral("K4505_Fail"), true);
            emit sigDone(success, failure, total, false);
            return;
        }
    }
    emit sigDone(success, failure, total, true);
}

int ImportFaceWidget::AddRow(const QString& folder, QStringList& row)
{
    PIC_INFO p;
    FaceRecordFile::ToRecord(row, &p);
    const QString pictureName = QFileInfo(row.value(8).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    const QString picturePath = folder + QStringLiteral("/Image/") + pictureName;
    if (!pictureName.toLower().endsWith(QLatin1String(".jpg")))
        return -5;
    QByteArray bytes;
    Platform::FileRefusal refusal = Platform::FileRefusal::None;
    if (!Platform::ReadRegularFile(picturePath, bytes, FaceRecordFile::MaxPictureBytes - 1, &refusal))
        return refusal == Platform::FileRefusal::TooLarge ? -5 : -2;
    const QSize size = FaceRecordFile::JpegSize(bytes); // only JPEG files come here
    KelCGIFaceText(p.resolution, Std(QStringLiteral("%1x%2").arg(qMax(0, size.width())).arg(qMax(0, size.height()))));
    p.picture = reinterpret_cast<const unsigned char*>(bytes.constData());
    p.pictureSize = uint32_t(bytes.size());
    return KelCGIAddFacePicture(m_cgi, m_listId, &p);
}

void ImportFaceWidget::OnFailureLine(int row, int sequence, const QString& name, const QString& error, const QStringList& fields)
{
    m_failures << fields;
    m_table->insertRow(row);
    m_table->setItem(row, 0, new QTableWidgetItem(QString::number(sequence)));
    m_table->setItem(row, 1, new QTableWidgetItem(name));
    m_table->setItem(row, 2, new QTableWidgetItem(error.isEmpty() ? QString() : tr(qPrintable(error))));
}

void ImportFaceWidget::OnDone(int success, int failure, int total, bool completed)
{
    m_running = false;
    if (completed) {
        m_success = success;
        m_failure = failure;
        m_progress->setValue(total > 0 ? (success + failure) * 100 / total : 0);
        m_successLabel->setText(tr("K2354_Success") + QStringLiteral(": ") + QString::number(success));
        m_failLabel->setText(tr("K4711_Fail") + QStringLiteral(": ") + QString::number(failure));
    }
    emit ImportFinished(success, failure);
}

int ImportFaceWidget::SaveFailures(const QString& path) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return -1;
    int width = 0;
    for (const QStringList& row : m_failures)
        width = qMax(width, row.size());
    QTextStream out(&file);
    out.setCodec("UTF-8");
    for (const QStringList& row : m_failures) {
        QStringList fields;
        for (int i = 0; i < width; ++i)
            fields << Escape(row.value(i));
        out << fields.join(QLatin1Char(',')) << '\n';
    }
    return 0;
}

void ImportFaceWidget::on_btnExport_clicked()
{
    if (IsRunning())
        return;
    const QString path = ChooserHook()(this, 2);
    if (path.isEmpty())
        return;
    if (SaveFailures(path) != 0)
        INFRA::MessageBox::Information(this, QString(), tr("K9709_ANPR_Failed"));
    else
        INFRA::MessageBox::Information(this, QString(), tr("K4715_ExportComplete"));
}
