#include "PageRecordServerDiskStatus.h"

#include "ui_PageRecordServerDiskStatus.h"

#include <SightInfra/VMSUtility.h>

#include <QFile>

namespace {

QString ReadStyle(const QString& name)
{
    QFile file(VMSUtility::GetStyleFolder() + QStringLiteral("qss/") + name + QStringLiteral(".qss"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

PageRecordServerDiskStatus::PageRecordServerDiskStatus(QWidget* parent)
    : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
    , ui(new Ui::PageRecordServerDiskStatus)
{
    ui->setupUi(GetMainWidget());
    setMinimumWidth(220);
    setMaximumWidth(450);
    const QString style = ReadStyle(QStringLiteral("RecordServerConfig"));
    if (!style.isEmpty())
        setStyleSheet(style);
    SetTitle(tr("K3713_DiskStatus"));
}

PageRecordServerDiskStatus::~PageRecordServerDiskStatus()
{
    delete ui;
}

QLabel* PageRecordServerDiskStatus::ValueLabel(int bit) const
{
    switch (bit) {
    case 0: return ui->m_label_mount;
    case 1: return ui->m_label_format;
    case 2: return ui->m_label_ready;
    case 3: return ui->m_label_read;
    case 4: return ui->m_label_write;
    case 5: return ui->m_label_sleep;
    case 6: return ui->m_label_diskfull;
    case 7: return ui->m_label_diskerror;
    case 9: return ui->m_label_open;
    case 10: return ui->m_label_close;
    case 11: return ui->m_label_overtime;
    case 12: return ui->m_label_switchip;
    default: return nullptr;
    }
}

void PageRecordServerDiskStatus::ShowState()
{
    for (int bit = 0; bit <= 12; ++bit) {
        if (QLabel* label = ValueLabel(bit))
            label->setText(QStringLiteral("%1").arg((m_state >> bit) & 1u));
    }
}
