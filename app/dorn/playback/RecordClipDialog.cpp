/*
 * Lets the user confirm a clip's time span and file format and writes the choice back into a
 * borrowed RecordClipRange. SetClipDesc has to come before LoadRange, which copies the range's
 * times and target folder into the widgets. OnConfirm goes the other way: it stores the times,
 * then rewrites the folder and format items of the target URI. The folder travels through a hidden
 * label, so confirming without a prior LoadRange would write back whatever that label holds.
 * GetParam and ReplaceParam are the matching reader and writer of the URI's items.
 */
#include "RecordClipDialog.h"

#include "RecordClipRange.h"

#include <KelBase/KelBase.h>
#include <KelFSBase/KelFSBase.h>

#include <QComboBox>
#include <QDebug>
#include <QLoggingCategory>
#include <QFileDialog>
#include <QToolButton>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
// This dialog also builds into programs without the console core.
Q_LOGGING_CATEGORY(lcRecordClip, "dorn.playback.clip")
} // namespace

namespace {

// The shared minimum label width lines up the fields of different rows, and the stretch of 1 gives
// the field the remaining width.
QWidget* Row(QWidget* parent, QLabel* label, QWidget* field)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    label->setMinimumWidth(120);
    layout->addWidget(label);
    layout->addWidget(field, 1);
    return row;
}

// Gives the text that goes into the target's "format=" item. FormatMp4 has no case of its own and
// takes the default branch, as does a code outside the enum.
const char* FormatText(int code)
{
    switch (code) {
    case RecordClipDialog::FormatDav:
        return "dav";
    case RecordClipDialog::FormatAvi:
        return "avi";
    default:
        return "mp4";
    }
}

// The range's target, or its file URI for callers that only set that.
QString TargetOf(const RecordClipRange* range)
{
    if (!range)
        return QString();
    // A target that was set to empty text is still not null, so it wins over the file URI.
    if (const char* target = range->GetTarget())
        return QString::fromUtf8(target);
    return QString::fromUtf8(range->GetUri().ToByteArray());
}

} // namespace

RecordClipDialog::RecordClipDialog(QWidget* parent, int mode)
    : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
    , m_mode(mode)
{
    setObjectName(QStringLiteral("RecordClipDialog"));
    QWidget* main = GetMainWidget();
    auto* layout = new QVBoxLayout(main);
    layout->setContentsMargins(20, 16, 20, 8);
    layout->setSpacing(10);

    m_startLabel = new QLabel(main);
    m_endLabel = new QLabel(main);
    m_pathLabel = new QLabel(main);
    m_formatLabel = new QLabel(tr("K3524_FileFormat"), main);
    m_startLabel->setObjectName(QStringLiteral("label_begin"));
    m_endLabel->setObjectName(QStringLiteral("label_end"));
    m_pathLabel->setObjectName(QStringLiteral("label_savePath"));
    m_formatLabel->setObjectName(QStringLiteral("label_format"));
    m_start = new QDateTimeEdit(main);
    m_end = new QDateTimeEdit(main);
    for (QDateTimeEdit* edit : {m_start, m_end})
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    m_start->setObjectName(QStringLiteral("timeEdit_start"));
    m_end->setObjectName(QStringLiteral("timeEdit_end"));
    m_path = new QLineEdit(main);
    m_path->setReadOnly(true);
    // Though hidden, this label is the working copy of the folder: LoadRange and on_open_file
    // write it, OnConfirm and SaveFolderText read it.
    m_savePathContent = new QLabel(main);
    m_savePathContent->setObjectName(QStringLiteral("label_savePathContent"));
    m_savePathContent->hide();
    auto* openFolder = new QToolButton(main);
    openFolder->setObjectName(QStringLiteral("toolButton"));
    openFolder->setText(QStringLiteral("..."));
    openFolder->hide();
    m_openFolder = openFolder;
    connect(openFolder, &QToolButton::clicked, this, &RecordClipDialog::on_open_file);
    m_format = new QComboBox(main);
    m_format->setObjectName(QStringLiteral("comboBox_format"));
    // Each item carries its enum value as data, so the order of the list is free of the enum's
    // order. The first item added becomes the current one, which makes mp4 the initial choice.
    m_format->addItem(QStringLiteral("mp4"), int(FormatMp4));
    m_format->addItem(QStringLiteral("dav"), int(FormatDav));
    m_format->addItem(QStringLiteral("avi"), int(FormatAvi));

    m_startRow = Row(main, m_startLabel, m_start);
    m_endRow = Row(main, m_endLabel, m_end);
    m_pathRow = Row(main, m_pathLabel, m_path);
    layout->addWidget(m_startRow);
    layout->addWidget(m_endRow);
    layout->addWidget(m_pathRow);
    layout->addWidget(Row(main, m_formatLabel, m_format));
    // The target folder comes from the settings; the dialog never edits it.
    m_pathRow->hide();

    // Mode 0 hides the time rows but keeps the editors alive, so LoadRange can fill them in either
    // mode.
    if (mode == 0) {
        SetTitle(tr("K0069_strDownLoad"));
        m_startRow->hide();
        m_endRow->hide();
    } else if (mode == 1) {
        SetTitle(tr("K3539_Cut"));
    }
    SetDefaultButton(3);
    setFixedWidth(500);
}

void RecordClipDialog::LoadRange()
{
    m_startLabel->setText(QStringLiteral("%1 :").arg(tr("K3703_StartTime")));
    m_endLabel->setText(QStringLiteral("%1 :").arg(tr("K3704_EndTime")));
    m_pathLabel->setText(tr("K2051_RecPath"));
    m_formatLabel->setText(tr("K3524_FileFormat"));
    // The captions are set before this check, so they appear even when no range was given.
    if (!m_range)
        return;
    // An empty time leaves the editor at the value it already shows.
    if (!m_range->GetStartTime().IsEmpty())
        m_start->setDateTime(m_range->GetStartTime().ToQDateTime());
    if (!m_range->GetEndTime().IsEmpty())
        m_end->setDateTime(m_range->GetEndTime().ToQDateTime());
    const QString folder = GetParam(TargetOf(m_range), QStringLiteral("pathname="));
    m_path->setText(folder);
    m_savePathContent->setText(folder);
}

QString RecordClipDialog::SaveFolderText() const
{
    return m_savePathContent->text();
}

// Picks the first item containing the key, then cuts the value out and undoes its escapes. With
// "type=2&pathname=D%3A/a%3Db" and the key "pathname=", the second item is taken and the result is
// "D:/a=b".
QString RecordClipDialog::GetParam(const QString& uri, const QString& key)
{
    const QStringList parts = uri.split(QLatin1Char('&'));
    // A URI without "&" is searched as a whole.
    QString taken = uri;
    if (parts.size() >= 2) {
        for (const QString& part : parts)
            if (part.contains(key)) {
                taken = part;
                break;
            }
    }
    // The value runs from the key's "=" to the end of its item: a folder may hold "=" itself.
    // Values come escaped (KelLocalTarget::Escape); the caller gets them as written.
    const auto plain = [](const QString& v) { return QString::fromUtf8(QByteArray::fromPercentEncoding(v.toUtf8())); };
    // The key is looked for anywhere in the item, because the first item also carries the scheme
    // and host before its key.
    const int at = taken.indexOf(key);
    if (at >= 0 && key.endsWith(QLatin1Char('=')))
        return plain(taken.mid(at + key.size()));
    const QStringList pieces = taken.split(QLatin1Char('='));
    return pieces.size() >= 2 ? plain(pieces.last()) : QString();
}

// Changes a single item and leaves the others and their order alone. With the key "format=" and
// the value "avi", "type=2&format=mp4&pathname=x" becomes "type=2&format=avi&pathname=x".
QString RecordClipDialog::ReplaceParam(const QString& uri, const QString& key, const QString& value)
{
    qCDebug(lcRecordClip).noquote() << QStringLiteral("path_value:\u3000%1").arg(value);
    QStringList parts = uri.split(QLatin1Char('&'));
    // A URI with fewer than two items comes back unchanged, even if its one item has the key.
    if (parts.size() < 2)
        return uri;
    for (QString& part : parts) {
        if (!part.contains(key))
            continue;
        if (part.split(QLatin1Char('=')).size() < 2)
            return uri;
        // Escaped, so that a "&", "=" or "%" of a folder name stays in its item.
        part = key + QString::fromUtf8(KelLocalTarget::Escape(value.toUtf8()));
        // Returning here limits the change to the first matching item.
        return parts.join(QLatin1Char('&'));
    }
    return uri;
}

void RecordClipDialog::on_open_file()
{
    // The chooser opens at the folder in the range's target, not at one picked earlier in this
    // dialog and not yet confirmed.
    const QString start = GetParam(TargetOf(m_range), QStringLiteral("pathname="));
    const QString folder = QFileDialog::getExistingDirectory(this, tr("K2350_Save"), start, QFileDialog::ShowDirsOnly);
    // A cancelled choice keeps the folder shown.
    if (!folder.isEmpty())
        m_savePathContent->setText(folder + QLatin1Char('/'));
}

int RecordClipDialog::GetFormat() const
{
    return m_format->currentData().toInt();
}

void RecordClipDialog::OnConfirm()
{
    KelPrintf("%s====>(Func = %s, line = %d)\n", "app\\dorn\\playback\\recordclipdialog", "RecordClipDialog::OnConfirm",
              __LINE__);
    qCDebug(lcRecordClip).noquote() << QStringLiteral("save_path_text  %1").arg(m_savePathContent->text());
    // In mode 0 the user never saw the time editors, so the range keeps its own times.
    if (m_range && m_mode != 0) {
        m_range->SetStartTime(CKelTime(m_start->dateTime()));
        m_range->SetEndTime(CKelTime(m_end->dateTime()));
    }
    if (m_range) {
        QString t = ReplaceParam(TargetOf(m_range), QStringLiteral("pathname="), m_savePathContent->text());
        qCDebug(lcRecordClip).noquote() << QStringLiteral("save_path: %1").arg(t);
        // Works on the result of the first replacement, so both the new folder and the new format
        // end up in one target.
        t = ReplaceParam(t, QStringLiteral("format="), QLatin1String(FormatText(GetFormat())));
        m_range->SetTarget(t.toUtf8().constData());
    }
    // The base class handles the confirmation last, when the range already holds the new values.
    INFRA::FrameLessDialog::OnConfirm();
}
