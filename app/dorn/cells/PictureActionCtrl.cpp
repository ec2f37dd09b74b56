#include "PictureActionCtrl.h"
#include "CellDataAccess.h"

#include "MediaHelper.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelSearch.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/ClientCfg.h>
#include <SightInfra/DornConfiguration.h>

#include <QMutexLocker>

namespace {

using CellData::Server;
using CellData::Lookup;

} // namespace

// What reaching a request's device takes, copied out of the lock.
struct PictureActionCtrl::Access
{
    PlaybackRequest request;
    QString url;
    CKelString key1, key2;
    CKelString streamKey; // the device's own key, or empty
};

PictureActionCtrl::PictureActionCtrl(QObject* parent) : QObject(parent)
{
    qRegisterMetaType<CPacket*>("CPacket*");
}

PictureActionCtrl::~PictureActionCtrl()
{
    QMutexLocker l(&m_lock);
    qDeleteAll(m_lists);
}

int PictureActionCtrl::DownloadTimeLimitMs()
{
    const QVariant v = ClientCfg::GetInstance()->GetDeviceOption(QStringLiteral("PictureDownloadStallSeconds"));
    const int seconds = v.isValid() && v.toInt() > 0 ? v.toInt() : 120;
    return seconds * 1000;
}

bool PictureActionCtrl::Request(int index, PlaybackRequest* out)
{
    QMutexLocker l(&m_lock);
    if (index < 0 || index >= m_requests.size())
        return false;
    *out = m_requests.at(index);
    return true;
}

IVMSDataDEV* PictureActionCtrl::GetDevice(int index)
{
    PlaybackRequest r;
    if (!Request(index, &r) || r.deviceId == 0)
        return nullptr;
    return Lookup<IVMSDataDEV>(VMSType::Device, unsigned(r.deviceId));
}

IVMSDataGRP* PictureActionCtrl::GetGroup(int index)
{
    PlaybackRequest r;
    if (!Request(index, &r))
        return nullptr;
    return Lookup<IVMSDataGRP>(VMSType::Group, unsigned(r.groupId));
}

IVMSDataCHN* PictureActionCtrl::GetChannel(int index)
{
    PlaybackRequest r;
    if (!Request(index, &r))
        return nullptr;
    if (r.channelId != 0) {
        if (IVMSDataCHN* chn = Lookup<IVMSDataCHN>(VMSType::Channel, unsigned(r.channelId)))
            return chn;
    }
    if (r.deviceId == 0 || r.channelIndex == 0)
        return nullptr;
    IVMSDataCHN* chn = nullptr;
    DornQueryChanByIDX(Server(), unsigned(r.deviceId), r.channelIndex, &chn);
    if (chn) {
        QMutexLocker l(&m_lock);
        if (index < m_requests.size() && m_requests[index].deviceId == r.deviceId)
            m_requests[index].channelId = int(chn->GetID());
    }
    return chn;
}

QString PictureActionCtrl::GetName(int index)
{
    PlaybackRequest r;
    if (!Request(index, &r) || r.channelIndex == 0)
        return QString();
    auto grp = KelRefPtr<IVMSDataGRP>::Adopt(GetGroup(index));
    if (!grp)
        return QString();
    IVMSDataGRPVideoItem* item = grp->GetVideoItemByIndex(r.channelIndex - 1);
    return item ? item->GetName() : QString();
}

bool PictureActionCtrl::CheckReady(int index)
{
    int code = 0;
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(GetDevice(index));
    if (!dev)
        code = 1001;
    else if (dev->IsOnline() != 1)
        code = 1002;
    else if (dev->IsPwdChanged())
        code = 1003;
    else if (!KelRefPtr<IVMSDataCHN>::Adopt(GetChannel(index)))
        code = 2001;
    if (code == 0)
        return true;
    emit sigErrorReported(code, GetName(index));
    return false;
}

// 0 with the access filled; -4 no device, channel or channel index; -10 not the device's source.
int PictureActionCtrl::AccessOf(int index, Access* a)
{
    if (!Request(index, &a->request))
        return -4;
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(GetDevice(index));
    auto chn = KelRefPtr<IVMSDataCHN>::Adopt(GetChannel(index));
    if (!dev || !chn || a->request.channelIndex == 0)
        return -4;
    if (!(a->request.source & 1))
        return -10;
    a->url = QStringLiteral("vesk://%1:%2/").arg(dev->GetAddress()).arg(dev->GetIPPort());
    a->streamKey = CKelString(dev->GetAccessKey());
    if (!dev->GetAccessKey().isEmpty()) {
        a->key1 = a->streamKey;
        a->key2 = a->streamKey;
    } else {
        // Without a key the device opens with its account (the sub-device password first).
        a->key1 = CKelString(dev->GetUser());
        a->key2 = CKelString(dev->GetSubDevPwd() ? *dev->GetSubDevPwd() : dev->GetPwd());
    }
    return 0;
}

int PictureActionCtrl::OpenPictures(const PlaybackRequests& requests)
{
    quint64 generation = 0;
    {
        QMutexLocker l(&m_lock);
        qDeleteAll(m_lists);
        m_lists.clear();
        m_requests = requests;
        generation = ++m_generation;
        for (int i = 0; i < m_requests.size(); ++i)
            m_lists.append(new CKelFileDescList(true));
    }
    for (int i = 0; i < requests.size(); ++i) {
        // A reset meanwhile ends the search: its requests are gone, nothing is left to report.
        {
            QMutexLocker l(&m_lock);
            if (generation != m_generation)
                break;
        }
        if (CheckReady(i))
            SearchPictures(i);
    }
    return 0;
}

int PictureActionCtrl::SearchPictures(int index)
{
    quint64 generation = 0;
    {
        QMutexLocker l(&m_lock);
        if (index < 0 || index >= m_requests.size())
            return -4;
        generation = m_generation;
    }
    Access a;
    int rc = AccessOf(index, &a);
    CKelFileDescList found(true);
    if (rc == 0) {
        IKelFSSearchParam param(1);
        param.SetMediaType(2);
        param.SetRecordType(0xFFFF);
        const int stream = a.request.stream == 1 ? 0 : 1;
        param.AddChannel(stream, a.request.channelIndex);
        param.SetStreamType(stream);
        param.SetTimeS(a.request.start);
        param.SetTimeE(a.request.end);
        const QByteArray url = a.url.toUtf8();
        rc = KelMediaSearch(url.constData(), &param, &found, 0, a.key1.GetBuffer(), a.key2.GetBuffer()) == 0 ? 0 : -11;
    }
    if (rc == 0 && found.GetCount() > 0) {
        QMutexLocker l(&m_lock);
        // A reset or a newer search since: this result belongs to nobody.
        if (generation == m_generation && index < m_lists.size()) {
            for (int i = 0; i < found.GetCount(); ++i)
                m_lists[index]->AddCopy(*found.GetAt(i));
        }
        return 0;
    }
    if (rc == 0)
        rc = -11;
    emit sigErrorReported(rc, GetName(index));
    return rc;
}

int PictureActionCtrl::PlayFile(int index, const CKelFileDesc* desc)
{
    if (!desc)
        return -4;
    {
        QMutexLocker l(&m_lock);
        if (index < 0 || index >= m_requests.size())
            return -4;
    }
    const CKelFileDesc copy(*desc);
    Access a;
    int rc = AccessOf(index, &a);
    CPacket* frame = nullptr;
    if (rc == 0) {
        PictureDownloadRequest fetch;
        fetch.desc = &copy;
        fetch.key1 = fetch.key2 = fetch.key3 = a.streamKey;
        rc = fetch.Run(&frame);
        if (rc == 0 && !frame)
            rc = -1; // nothing arrived: not a picture on show
    }
    emit sigPacketAlready(rc, frame);
    if (rc == 0)
        emit sigPlayFileDesc(index, copy.GetUri().ToQString());
    return rc;
}

int PictureActionCtrl::Show(int list, const CKelFileDesc& desc)
{
    const CKelFileDesc copy(desc);
    {
        QMutexLocker l(&m_lock);
        m_current = copy;
    }
    return PlayFile(list, &copy);
}

int PictureActionCtrl::PlayFirst()
{
    QMutexLocker l(&m_lock);
    for (int i = 0; i < m_lists.size(); ++i) {
        if (const CKelFileDesc* head = m_lists[i]->GetHead()) {
            const CKelFileDesc copy(*head);
            l.unlock();
            return Show(i, copy);
        }
    }
    return -11;
}

int PictureActionCtrl::PlayNext()
{
    QMutexLocker l(&m_lock);
    if (m_current.GetUri().IsEmpty())
        return -11;
    for (int i = 0; i < m_lists.size(); ++i) {
        const CKelFileDescList* list = m_lists[i];
        for (int k = 0; k < list->GetCount(); ++k) {
            if (!list->GetAt(k)->GetUri().IsEqual(m_current.GetUri()))
                continue;
            int li = i, pos = k + 1;
            while (li < m_lists.size() && pos >= m_lists[li]->GetCount()) {
                ++li;
                pos = 0;
            }
            if (li >= m_lists.size())
                return -11;
            const CKelFileDesc copy(*m_lists[li]->GetAt(pos));
            l.unlock();
            return Show(li, copy);
        }
    }
    return -11;
}

int PictureActionCtrl::PlayPrev()
{
    QMutexLocker l(&m_lock);
    if (m_current.GetUri().IsEmpty())
        return -11;
    for (int i = 0; i < m_lists.size(); ++i) {
        const CKelFileDescList* list = m_lists[i];
        for (int k = 0; k < list->GetCount(); ++k) {
            if (!list->GetAt(k)->GetUri().IsEqual(m_current.GetUri()))
                continue;
            int li = i, pos = k - 1;
            while (li >= 0 && pos < 0) {
                --li;
                pos = li >= 0 ? m_lists[li]->GetCount() - 1 : -1;
            }
            if (li < 0)
                return -11;
            const CKelFileDesc copy(*m_lists[li]->GetAt(pos));
            l.unlock();
            return Show(li, copy);
        }
    }
    return -11;
}

int PictureActionCtrl::PlayFileByUrl(int index, const QString& url)
{
    QMutexLocker l(&m_lock);
    if (index < 0 || index >= m_lists.size())
        return -4;
    const CKelFileDescList* list = m_lists[index];
    for (int k = 0; k < list->GetCount(); ++k) {
        if (list->GetAt(k)->GetUri().ToQString() == url) {
            const CKelFileDesc copy(*list->GetAt(k));
            l.unlock();
            return Show(index, copy);
        }
    }
    return -11;
}

int PictureActionCtrl::GetFileLists(QVector<PictureListEntry>& out)
{
    int count = 0;
    {
        QMutexLocker l(&m_lock);
        count = m_requests.size();
    }
    for (int i = 0; i < count; ++i) {
        auto chn = KelRefPtr<IVMSDataCHN>::Adopt(GetChannel(i));
        QMutexLocker l(&m_lock);
        if (chn && i < m_lists.size())
            out.append(PictureListEntry{i, m_lists[i], chn->GetChnName()});
    }
    return 0;
}

int PictureActionCtrl::GetDownloadAddress(QString& out)
{
    DownloadTarget target;
    target.kind = 1;
    target.type = 3;
    target.format = 4;
    target.baseFolder = DornConfiguration::GetDornConfig()->GetFileOption().GetPicturePath();
    CKelString uri;
    const int rc = target.BuildUri(uri);
    if (rc == 0)
        out = uri.ToQString();
    return rc;
}

int PictureActionCtrl::DownloadFiles(const QVector<PictureListEntry>& entries, const QString& target)
{
    int result = 0;
    for (const PictureListEntry& e : entries) {
        if (DownloadFile(e.index, e.list, target) != 0) {
            emit sigErrorReported(-1, GetName(e.index));
            result = -1;
        }
    }
    return result;
}

int PictureActionCtrl::DownloadFile(int index, const CKelFileDescList* list, const QString& target)
{
    if (!list)
        return -4;
    Access a;
    if (int rc = AccessOf(index, &a))
        return rc;
    if (list->IsEmpty())
        return 0; // nothing chosen of this channel
    FileDownloadRequest download;
    download.target = target;
    download.list = list;
    download.key1 = download.key2 = download.key3 = a.streamKey;
    download.cancel = &m_cancel;
    download.timeLimitMs = DownloadTimeLimitMs();
    return download.Run();
}

void PictureActionCtrl::Reset()
{
    {
        QMutexLocker l(&m_lock);
        qDeleteAll(m_lists);
        m_lists.clear();
        m_requests.clear();
        m_current = CKelFileDesc();
        ++m_generation;
    }
    emit sigCloseWnd();
}

void PictureActionCtrl::Stop()
{
    Reset();
}

QString PictureActionCtrl::CurrentUri()
{
    QMutexLocker l(&m_lock);
    return m_current.GetUri().ToQString();
}
