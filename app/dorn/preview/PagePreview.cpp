#include "preview/PagePreview.h"

#include "SightInfra/Customization.h"

#include <QLabel>
#include <QMutexLocker>
#include <QVBoxLayout>
#include <QtDebug>

PagePreview::PagePreview(int pageId, QWidget* parent, void* /*reserved*/)
    : INFRA::PageBase(pageId, parent)
    , DornDispatcher(QStringLiteral("PagePreview"), QSet<int>{10, 1, 3, 5, 13}, false)
{
    setObjectName(QStringLiteral("PagePreview"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("PagePreview"), this), 0, Qt::AlignCenter);
}

PagePreview::~PagePreview() = default;

int PagePreview::InitData(int metaId)
{
    m_metaId = metaId;
    qDebug("!!page preview init meata=%d,addr=0x%x", metaId,
           static_cast<unsigned>(reinterpret_cast<quintptr>(this)));
    return 0;
}

void PagePreview::WaitCloudLogin(uint devId, int cell)
{
    QMutexLocker lock(&m_lock);
    m_cloudWaiting.insert(devId, cell);
}

int PagePreview::CloudLoginWaitingCount() const
{
    QMutexLocker lock(&m_lock);
    return m_cloudWaiting.size();
}

void PagePreview::OnFullScreen()
{
    INFRA::PageBase::OnFullScreen();
}

void PagePreview::ExitFullScreen()
{
    INFRA::PageBase::ExitFullScreen();
}

void PagePreview::OnReconnect(uint /*nDevId*/)
{
}

void PagePreview::OnDevLogin(uint nDevId)
{
    if (!INFRA::Customization().GetCloudAutoLogin())
        return;
    QMutexLocker lock(&m_lock);
    m_cloudWaiting.remove(nDevId);
}

void PagePreview::OnChannelStatusChanged(void* /*list*/)
{
    emit sigGroupTreeFlush();
}
