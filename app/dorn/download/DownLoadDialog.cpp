#include "download/DownLoadDialog.h"

#include <QLabel>
#include <QVBoxLayout>

DownLoadDialog::DownLoadDialog(QWidget* parent)
    : INFRA::FrameLessDialog(parent)
{
    setObjectName(QStringLiteral("DownLoadDialog"));
    auto* layout = new QVBoxLayout(GetMainWidget());
    layout->addWidget(new QLabel(QStringLiteral("DownLoadDialog"), GetMainWidget()), 0, Qt::AlignCenter);
}

DownLoadDialog::~DownLoadDialog() = default;

bool DownLoadDialog::IsDownloading() const
{
    for (const Task& t : m_tasks) {
        if (t.state == 1 || t.state == 3)
            return true;
    }
    return false;
}

void DownLoadDialog::slotDownloadStar(long devid, uint chn, const char* strDst, const char* szKey)
{
    m_tasks.append(Task{devid, chn, QString::fromUtf8(strDst ? strDst : ""), QByteArray(szKey ? szKey : ""), 0});
}

void DownLoadDialog::SlotClearAll()
{
    m_tasks.clear();
    emit signal_showwholeprogress(0);
}

void DownLoadDialog::hideEvent(QHideEvent* event)
{
    INFRA::FrameLessDialog::hideEvent(event);
    emit signal_hideDownLoadDialog();
}
