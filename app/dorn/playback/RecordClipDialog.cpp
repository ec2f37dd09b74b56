#include "RecordClipDialog.h"

#include "RecordClipRange.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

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

QString PathnameFolder(const QString& uri)
{
    const int at = uri.indexOf(QStringLiteral("pathname="));
    if (at < 0)
        return QString();
    QString path = uri.mid(at + 9);
    const int amp = path.indexOf(QLatin1Char('&'));
    if (amp >= 0)
        path.truncate(amp);
    return path;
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
    m_start = new QDateTimeEdit(main);
    m_end = new QDateTimeEdit(main);
    for (QDateTimeEdit* edit : {m_start, m_end})
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    m_path = new QLineEdit(main);
    m_path->setReadOnly(true);
    m_format = new QComboBox(main);
    m_format->setObjectName(QStringLiteral("m_cmb_format"));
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

    if (mode == 0) {
        SetTitle(tr("K0069_strDownLoad"));
        m_startRow->hide();
        m_endRow->hide();
    } else {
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
    if (!m_range)
        return;
    if (!m_range->GetStartTime().IsEmpty())
        m_start->setDateTime(m_range->GetStartTime().ToQDateTime());
    if (!m_range->GetEndTime().IsEmpty())
        m_end->setDateTime(m_range->GetEndTime().ToQDateTime());
    m_path->setText(PathnameFolder(QString::fromUtf8(m_range->GetUri().ToByteArray())));
}

int RecordClipDialog::GetFormat() const
{
    return m_format->currentData().toInt();
}

void RecordClipDialog::OnConfirm()
{
    if (m_range && m_mode != 0) {
        m_range->SetStartTime(CKelTime(m_start->dateTime()));
        m_range->SetEndTime(CKelTime(m_end->dateTime()));
    }
    INFRA::FrameLessDialog::OnConfirm();
}
