#include "smart/PageSmartBase.h"

#include "smart/SmartInfo.h"
#include "smart/SmartPreviewWidget.h"
#include "smart/SmartPreviewWidgetForm.h"
#include "smart/SmartThreads.h"

#include "core/CVMSApplication.h"
#include "groups/GroupChanWidget.h"

#include <DornClient/DornClient.h>
#include <KelBase/CKelMsg.h>
#include <KelBase/CKelUrl.h>
#include <KelBase/IKelCallback.h>
#include <KelBase/KelRefPtr.h>
#include <KelFSBase/IKelSmartFrame.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/IVMSScreenManager.h>
#include <SightInfra/VMSUtility.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QMutexLocker>
#include <QStringBuilder>
#include <QVBoxLayout>

#include <cstring>

namespace {

DORN_HANDLE Server()
{
    return CVMSApplication::GetInstance() ? CVMSApplication::GetInstance()->GetServerHandle() : nullptr;
}

// A device text as one component of a path: no separators or reserved characters, and never
// "." or "..", so that nothing a device sends leads out of the snapshot folder.
QString Component(const QString& raw)
{
    // The same few texts come with every frame of a stream: each thread keeps what it made.
    thread_local QHash<QString, QString> made;
    auto it = made.constFind(raw);
    if (it != made.constEnd())
        return *it;
    QString text = raw;
    VMSUtility::ReplaceSpecialCharacters(text);
    if (text == QLatin1String(".") || text == QLatin1String(".."))
        text.fill(QLatin1Char('_'));
    if (made.size() >= 256)
        made.clear();
    made.insert(raw, text);
    return text;
}

// The number after "idc=" in text, as "idc=%u" reads it; -1 when there is none.
long long IdcOf(const QString& text)
{
    const int at = text.indexOf(QLatin1String("idc="));
    if (at < 0)
        return -1;
    int i = at + 4, end = i;
    while (end < text.size() && text[end].isDigit() && end - i < 10)
        ++end;
    if (end == i)
        return -1;
    return text.mid(i, end - i).toLongLong();
}

bool FramePicInfo(const IKelSmartFrame* frame, tag_KelSMART_PICINFO& out)
{
    const QByteArray& bytes = frame->GetPicInfo();
    if (bytes.isEmpty())
        return false;
    std::memset(&out, 0, sizeof out);
    std::memcpy(&out, bytes.constData(), size_t(qMin<int>(bytes.size(), int(sizeof out))));
    return true;
}

QString Tr(const char* key)
{
    return QCoreApplication::translate("PageSmartBase", key);
}

} // namespace

void PageSmartBaseForm::setupUi(QWidget* page)
{
    page->setWindowTitle(Tr("Form"));
    page->resize(1197, 853);
    horizontalLayout_2 = new QHBoxLayout(page);
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setContentsMargins(0, 0, 3, 3);
    wgtwrapper = new QWidget(page);
    wgtwrapper->setObjectName(QStringLiteral("wgtwrapper"));
    horizontalLayout_2->addWidget(wgtwrapper);
    horizontalLayout = new QHBoxLayout(wgtwrapper);
    horizontalLayout->setContentsMargins(0, 0, 0, 2);
    verticalLayout = new QVBoxLayout;
    const QMargins m = verticalLayout->contentsMargins();
    verticalLayout->setContentsMargins(m.left(), m.top(), m.right(), 0);
    wgtpanel = new SmartPreviewWidget(wgtwrapper, 110);
    wgtpanel->setObjectName(QStringLiteral("wgtpanel"));
    verticalLayout->addWidget(wgtpanel);
    wgtsnap = new QWidget(wgtwrapper);
    wgtsnap->setObjectName(QStringLiteral("wgtsnap"));
    wgtsnap->setMaximumHeight(100);
    horizontalLayout_3 = new QHBoxLayout(wgtsnap);
    horizontalLayout_3->setContentsMargins(0, 0, 0, 0);
    verticalLayout->addWidget(wgtsnap);
    horizontalLayout->addLayout(verticalLayout);
    widgt33 = new QWidget(wgtwrapper);
    widgt33->setObjectName(QStringLiteral("widgt33"));
    widgt33->setFixedWidth(250);
    verticalLayout_2 = new QVBoxLayout(widgt33);
    verticalLayout_2->setSpacing(0);
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    wgtcomp = new QWidget(widgt33);
    wgtcomp->setObjectName(QStringLiteral("wgtcomp"));
    wgtcomp->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    wgtcomp->setMinimumWidth(250);
    verticalLayout_3 = new QVBoxLayout(wgtcomp);
    verticalLayout_3->setSpacing(0);
    verticalLayout_3->setContentsMargins(0, 2, 0, 2);
    verticalLayout_2->addWidget(wgtcomp);
    horizontalLayout->addWidget(widgt33);
}

PageSmartBase::PageSmartBase(int pageId, QWidget* parent)
    : INFRA::PageBase(pageId, parent), DornDispatcher(QStringLiteral("PageSmartBase"), {10, 1, 3, 5}, false),
      m_form(new PageSmartBaseForm)
{
    m_form->setupUi(this);
    m_form->wgtpanel->InitForPage(pageId);
    Init();
}

PageSmartBase::~PageSmartBase()
{
    // A page that goes while full screen takes its wrapper back from the full-screen window, so
    // the wrapper goes with the page and the window with it.
    if (m_fullScreen) {
        QWidget* kept = m_fullScreen;
        m_fullScreen = nullptr;
        INFRA::IVMSScreenManager::instance()->ExitFullscreenWidget(m_form->wgtwrapper, kept);
        m_form->wgtwrapper->setParent(this);
    }
    // The cells' smart streams go with the live view, first: until their threads have ended they
    // deliver results to the callback, which hands them to the two workers.
    delete m_form->wgtpanel;
    m_intake->Stop();
    delete m_intake;
    m_showBlend->Stop();
    delete m_showBlend;
    m_pictureSave->Stop();
    delete m_pictureSave;
    delete m_callback;
    delete m_form;
}

SmartPreviewWidget* PageSmartBase::GetPreview() const
{
    return m_form->wgtpanel;
}

void PageSmartBase::Init()
{
    SmartPreviewWidget* view = m_form->wgtpanel;
    view->GetGroupChanWidget()->AddDependencies({3, 5});
    view->GetMainLayout()->insertWidget(2, m_form->wgtsnap, 0);
    m_showBlend = new IShowBlend;
    m_pictureSave = new IPictureSave;
    m_intake = new IFrameIntake([this](const SmartFrameJob& job) { HandleFrame(job); }, m_pictureSave);
    m_callback = new IKelCallback(this, &PageSmartBase::OnSmartCallback);
    view->EnableSmartOverlay(m_callback);
    m_showBlend->ThreadStart();
    m_pictureSave->ThreadStart();
    m_intake->ThreadStart();
    connect(view, &SmartPreviewWidget::sigFullScreen, this, &PageSmartBase::OnFullScreen);
    connect(view, &SmartPreviewWidget::sigExitFullScreen, this, &PageSmartBase::OnExitFullScreen);
    connect(view, &SmartPreviewWidget::sigPreviewOpen, this, [this] { OnPreviewOpen(); });
    connect(view, &SmartPreviewWidget::sigClearPanel, this, [this] { OnClearPanel(); });
    connect(view, &SmartPreviewWidget::sigCellPlayInfo, this, &PageSmartBase::RegisterSmartStream);
}

// --- streams -------------------------------------------------------------------------------------

bool PageSmartBase::SmartUrlParts(const CKelUrl* in, QString& ip, long long& idc)
{
    if (!in || !in->IsValid() || qstrcmp(in->GetProtocol().GetBuffer(), "vesk") != 0)
        return false;
    ip = QString::fromUtf8(in->GetIP().GetBuffer());
    // The first "idc=" of the address without its credentials: host, path, query, fragment.
    idc = -1;
    for (const CKelString* part : {&in->GetHost(), &in->GetPath(), &in->GetQuery(), &in->GetFragment()}) {
        const char* at = std::strstr(part->GetBuffer(), "idc=");
        if (!at)
            continue;
        const unsigned char* p = reinterpret_cast<const unsigned char*>(at + 4);
        long long v = 0;
        int digits = 0;
        while (digits < 10 && p[digits] >= '0' && p[digits] <= '9')
            v = v * 10 + (p[digits++] - '0');
        // Digits of other scripts are read as the text form reads them.
        if (p[digits] >= 0x80)
            idc = IdcOf(QString::fromUtf8(part->GetBuffer()));
        else
            idc = digits > 0 ? v : -1;
        break;
    }
    return !ip.isEmpty() && idc >= 0;
}

int PageSmartBase::MakeSmartUrl(const CKelUrl* in, QString& out)
{
    QString ip;
    long long idc = -1;
    if (!SmartUrlParts(in, ip, idc))
        return -1;
    out = QString::asprintf("vesk://%s:%d/mode=smart&idc=%d", ip.toUtf8().constData(), in->GetPort(), int(idc));
    return 0;
}

void PageSmartBase::RegisterSmartStream(uint devId, uint chnId, uint chnIndex)
{
    auto devObj = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(Server(), VMSType::Device, devId));
    auto* dev = VMSDataCast<IVMSDataDEV>(devObj.Get());
    if (!dev)
        return;
    KelRefPtr<IVMSData> chnObj;
    IVMSDataCHN* chn = nullptr;
    if (chnId != 0) {
        chnObj = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(Server(), VMSType::Channel, chnId));
        chn = VMSDataCast<IVMSDataCHN>(chnObj.Get());
    }
    if (!chn && devId != 0 && chnIndex != 0) {
        chnObj = KelRefPtr<IVMSData>::Adopt(DornQueryChanByIDX(Server(), devId, int(chnIndex)));
        chn = VMSDataCast<IVMSDataCHN>(chnObj.Get());
    }
    if (!chn)
        return;
    const int index = chn->GetChnIndex();
    CKelString streamUrl;
    dev->GetStreamURL(streamUrl, index, 0, true);
    QString url = QString::fromUtf8(streamUrl.GetBuffer());
    if (url.isEmpty()) {
        // A device without an access address yet: the channel's own stream address, else the
        // device's address, as the cells' smart streams take it.
        url = chn->GetStreamURL(0);
        if (!url.startsWith(QLatin1String("vesk://"), Qt::CaseInsensitive)) {
            QString base = dev->GetDeviceURL();
            if (base.isEmpty() && !dev->GetAddress().isEmpty())
                base = QStringLiteral("vesk://%1:%2/").arg(dev->GetAddress()).arg(dev->GetIPPort());
            if (!base.isEmpty() && !base.endsWith(QLatin1Char('/')))
                base += QLatin1Char('/');
            url = base.isEmpty() ? QString() : base + QStringLiteral("mode=real&idc=%1&ids=1").arg(index);
        }
    }
    if (url.startsWith(QLatin1String("nimbos"))) {
        const long long idc = IdcOf(url);
        if (idc < 0)
            return;
        CKelString access;
        CVMSApplication::GetInstance()->GetDeviceAccessUrl(devId, access);
        url = QString::fromUtf8(access.GetBuffer()) + QString::asprintf("mode=real&idc=%d&ap=2", int(idc));
    }
    CKelUrl parsed;
    if (url.isEmpty() || !parsed.Parse(url.toUtf8().constData()))
        return;
    QString smartUrl;
    if (MakeSmartUrl(&parsed, smartUrl) != 0)
        return;
    CKelString cgi;
    CVMSApplication::GetInstance()->GetDeviceCgiUrl(devId, cgi);
    QMutexLocker lock(&m_streamLock);
    SmartStreamInfo& info = m_streams[smartUrl];
    info.devId = int(devId);
    info.chnIndex = index;
    info.channelLabel = chn->GetChnName() + QLatin1Char('_') + dev->GetName();
    info.deviceUrl = QString::fromUtf8(cgi.GetBuffer());
    if (dev->GetType() == 1)
        info.nvrFlag = 1;
}

int PageSmartBase::StreamCount() const
{
    QMutexLocker lock(&m_streamLock);
    return m_streams.size();
}

bool PageSmartBase::GetStream(const QString& smartUrl, SmartStreamInfo& out) const
{
    QMutexLocker lock(&m_streamLock);
    auto it = m_streams.constFind(smartUrl);
    if (it == m_streams.constEnd())
        return false;
    out = *it;
    return true;
}

SmartStreamInfo PageSmartBase::StreamOf(const QString& smartUrl) const
{
    SmartStreamInfo info;
    GetStream(smartUrl, info);
    return info;
}

// --- frames --------------------------------------------------------------------------------------

int PageSmartBase::OnSmartCallback(void* context, unsigned code, void* /*sender*/, void* frame, void* message)
{
    if (auto* page = static_cast<PageSmartBase*>(context))
        page->OnSmartMessage(int(code), static_cast<IKelSmartFrame*>(frame), static_cast<CKelMsg*>(message));
    return 0;
}

int PageSmartBase::OnSmartMessage(int code, IKelSmartFrame* frame, CKelMsg* message)
{
    // The engine's thread only checks the notice and hands a copy of the frame (sharing its
    // pictures) to the frame thread: names, folders and records are made there, and files
    // written by the picture thread.
    if (code != 2131 || !frame || !m_showBlend || !m_intake)
        return -1;
    const CKelUrl* url = message ? static_cast<const CKelUrl*>(message->GetParam0()) : nullptr;
    const int type = message ? int(reinterpret_cast<intptr_t>(message->GetParam1())) : -1;
    if (type < 0 || type > 31 || !(m_typeMask.load() & (1u << type)))
        return -1;
    QString ip;
    long long idc = -1;
    if (!SmartUrlParts(url, ip, idc))
        return -1;
    // An engine thread serves one stream: its key is made once and kept while the stream's
    // host, port and channel stay the same.
    thread_local struct
    {
        QString ip, smartUrl;
        int port = -1;
        long long idc = -1;
    } last;
    const int port = url->GetPort();
    if (last.port != port || last.idc != idc || last.ip != ip) {
        last.smartUrl = QLatin1String("vesk://") % ip % QLatin1Char(':') % QString::number(port) %
                        QLatin1String("/mode=smart&idc=") % QString::number(int(idc));
        last.ip = ip;
        last.port = port;
        last.idc = idc;
    }
    const QString smartUrl = last.smartUrl;
    {
        QMutexLocker lock(&m_streamLock);
        if (!m_streams.contains(smartUrl))
            return -1;
    }
    if (type != 0 && type != 1 && type != 2 && type != 3)
        return -1;
    SmartFrameJob job;
    job.frame = frame->Clone();
    job.type = type;
    job.channel = int(idc);
    job.deviceIp = ip;
    job.smartUrl = smartUrl;
    m_intake->Queue(std::move(job));
    return 0;
}

void PageSmartBase::HandleFrame(const SmartFrameJob& job)
{
    QString base = DornConfiguration::GetDornConfig()->GetFileOption().GetSnapshotPath();
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    base += QLatin1String("smartSnapshot/");
    if (job.type == 1) {
        // The plate pictures go into the base folder itself, which has to exist for them.
        if (!QDir(base).exists())
            QDir().mkpath(base);
        OnPlateFrame(job.frame, job.smartUrl, base);
        return;
    }
    const QString channel = job.channel >= 0 ? QString::asprintf("%02d", job.channel) : QString();
    const QString folder = MakeSnapshotFolder(base, job.deviceIp, job.type, channel);
    if (job.type == 0)
        OnFaceFrame(job.frame, job.smartUrl, folder);
    else if (job.type == 2)
        OnHumanFrame(job.frame, job.smartUrl, folder);
    else if (job.type == 3)
        OnVehicleFrame(job.frame, job.smartUrl, folder);
}

void PageSmartBase::StopFrameIntake()
{
    if (m_intake)
        m_intake->Stop();
}

QString PageSmartBase::MakeSnapshotFolder(const QString& base, const QString& deviceIp, int type, const QString& channel)
{
    static const char* const kinds[] = {"face", "licensePlate", "humanBody", "vehicleShape"};
    const QString kind = type >= 0 && type < 4 ? QString::fromLatin1(kinds[type]) : QString();
    // The local date is looked up once a second per thread, not for every frame.
    thread_local qint64 dateSecond = -1;
    thread_local QString date;
    const qint64 second = QDateTime::currentMSecsSinceEpoch() / 1000;
    if (second != dateSecond) {
        const QDate today = QDate::currentDate();
        date = QString::asprintf("%d-%02d-%02d", today.year(), today.month(), today.day());
        dateSecond = second;
    }
    const QString folder = base + kind + QLatin1Char('/') + Component(deviceIp) + QLatin1Char('/') + date +
                           QLatin1Char('/') + Component(channel) + QLatin1Char('/');
    // On the frame thread, never the engine's: a folder removed while results arrive (by the
    // user, or a cleaner) is made again for the next picture.
    if (!QFileInfo::exists(folder))
        QDir().mkpath(folder);
    return folder;
}

QString PageSmartBase::TimeStamp(const FRAMEHEAD* head)
{
    if (head) {
        const PackedDeviceTime v = head->time;
        return QString::asprintf("%d%02d%02dT%02d%02d%02d%03d", int(v >> 26) + 2000, int((v >> 22) & 0x0F),
                                 int((v >> 17) & 0x1F), int((v >> 12) & 0x1F), int((v >> 6) & 0x3F), int(v & 0x3F),
                                 int(head->ms));
    }
    CKelTime now;
    now.FillCurrentTime(false);
    return QString::asprintf("%d%02d%02dT%02d%02d%02d%03d", now.GetYear(), now.GetMonth(), now.GetDay(), now.GetHour(),
                             now.GetMinute(), now.GetSecond(), now.GetMS());
}

QString PageSmartBase::MakeSnapshotFileName(const tag_KelSMART_PICINFO* info, const QString& folder,
                                            const FRAMEHEAD* head, const QString& suffix)
{
    if (!info)
        return QString();
    const QString a = Component(KelSmartRecord::Text(info->textA, int(sizeof info->textA)));
    const QString b = Component(KelSmartRecord::Text(info->textB, int(sizeof info->textB)));
    return folder + a + QLatin1Char('_') + b + QLatin1Char('_') + TimeStamp(head) + suffix;
}

void PageSmartBase::QueuePicture(CPacket* picture, const QString& path)
{
    if (m_pictureSave && picture && !path.isEmpty())
        m_pictureSave->Queue(new IPictureInfo(picture, path));
}

QString PageSmartBase::SceneFile(IKelSmartFrame* frame, const QString& folder, const QString& ids)
{
    CPacket* scene = frame->GetPacket();
    if (!scene)
        return QString();
    tag_KelSMART_PICINFO info;
    const bool has = FramePicInfo(frame, info);
    const QString path = MakeSnapshotFileName(has ? &info : nullptr, folder, scene->FrameGetHead(), ids + QLatin1String("_YT.jpg"));
    QueuePicture(scene, path);
    return path;
}

void PageSmartBase::OnFaceFrame(IKelSmartFrame* frame, const QString& smartUrl, const QString& folder)
{
    if (!(m_typeMask.load() & 1u))
        return;
    const int n = frame->GetFaceNum();
    QString ids;
    for (int i = 0; i < n; ++i)
        if (IKelSmartFace* f = frame->GetFace(i))
            ids += QStringLiteral("_%1").arg(f->GetObjectId());
    CPacket* scene = frame->GetPacket();
    const QString scenePath = SceneFile(frame, folder, ids);
    const SmartStreamInfo stream = StreamOf(smartUrl);
    for (int i = 0; i < n; ++i) {
        IKelSmartFace* face = frame->GetFace(i);
        if (!face || (!scene && !face->GetPacket() && !face->GetPacketEx()))
            continue;
        CPacket* timed = scene ? scene : face->GetPacket() ? face->GetPacket() : face->GetPacketEx();
        const FRAMEHEAD* head = timed->FrameGetHead();
        const tag_KelSMART_FRAME_FACEOBJ* obj = face->GetFaceObject();
        const QRect box = obj ? QRect(obj->head.left, obj->head.top, obj->head.right - obj->head.left,
                                      obj->head.bottom - obj->head.top)
                              : QRect();
        QString extraPath, facePath;
        if (face->GetPacketEx()) {
            extraPath = MakeSnapshotFileName(face->GetPicInfo(), folder, head, QStringLiteral("_%1_gj.jpg").arg(face->GetObjectId()));
            QueuePicture(face->GetPacketEx(), extraPath);
        }
        if (face->GetParsePacket() && face->GetPacket()) {
            facePath = MakeSnapshotFileName(face->GetPicInfo(), folder, head, QStringLiteral("_%1.jpg").arg(face->GetObjectId()));
            QueuePicture(face->GetPacket(), facePath);
        }
        auto* r = new INimboSmartFace(face->GetPacket(), face->GetPacketEx(), scene, face->GetHead(), face->GetAttr(), obj,
                                      &head->time, box, head->ms);
        if (const tag_KelSMART_PICINFO* pi = face->GetPicInfo()) {
            r->SetInfoText1(KelSmartRecord::Text(pi->textB, int(sizeof pi->textB)));
            r->SetInfoText2(KelSmartRecord::Text(pi->textC, int(sizeof pi->textC)));
        }
        r->SetType(0);
        r->SetObjectPath(facePath);
        r->SetExtraPath(extraPath);
        r->SetScenePath(scenePath);
        r->SetChannelLabel(stream.channelLabel);
        r->SetDeviceUrl(stream.deviceUrl);
        r->SetDevId(stream.devId);
        r->SetChnIndex(stream.chnIndex);
        r->SetNvrFlag(stream.nvrFlag);
        m_showBlend->AddResult(r);
    }
    OnFaceFrameDone(frame, &stream);
}

namespace {

// Human bodies and vehicles: the same steps on their own object classes and records.
template <typename Info, typename Obj>
Info* ShapeRecord(Obj* o, CPacket* scene, const QString& folder, QString& objectPath)
{
    const auto* rec = o->ObjectRecord();
    const QRect box = rec ? QRect(QPoint(rec->head.left, rec->head.top), QPoint(rec->head.right, rec->head.bottom)) : QRect();
    CPacket* picture = o->GetPacket();
    const FRAMEHEAD* head = picture ? picture->FrameGetHead() : nullptr;
    objectPath = PageSmartBase::MakeSnapshotFileName(o->GetPicInfo(), folder, head, QStringLiteral("_%1.jpg").arg(o->GetObjectId()));
    auto* r = new Info(picture, scene, rec, o->AttrRecord(), head ? &head->time : nullptr, box, head ? head->ms : 0);
    if (const tag_KelSMART_PICINFO* pi = o->GetPicInfo()) {
        r->SetInfoText1(KelSmartRecord::Text(pi->textB, int(sizeof pi->textB)));
        r->SetInfoText2(KelSmartRecord::Text(pi->textC, int(sizeof pi->textC)));
    }
    return r;
}

struct HumanAccess
{
    IKelSmartHumanShape* o;
    const tag_KelSMART_FRAME_PEDSOBJ* ObjectRecord() const { return o->GetHumanShapeObj(); }
    const tag_KelSMART_FRAME_PEDS_ATTR* AttrRecord() const { return o->GetHumanShapeAttr(); }
    CPacket* GetPacket() const { return o->GetPacket(); }
    const tag_KelSMART_PICINFO* GetPicInfo() const { return o->GetPicInfo(); }
    int GetObjectId() const { return o->GetObjectId(); }
};

struct VehicleAccess
{
    IKelSmartVehicleShape* o;
    const tag_KelSMART_FRAME_VEHCOBJ* ObjectRecord() const { return o->GetVehicleShapeObj(); }
    const tag_KelSMART_FRAME_VEHC_ATTR* AttrRecord() const { return o->GetVehicleShapeAttr(); }
    CPacket* GetPacket() const { return o->GetPacket(); }
    const tag_KelSMART_PICINFO* GetPicInfo() const { return o->GetPicInfo(); }
    int GetObjectId() const { return o->GetObjectId(); }
};

} // namespace

// The body and vehicle results of a frame: one scene file named by all their ids, then one
// record (with its object picture) per shape, handed to the result thread.
template <typename Info, typename Access, typename Shape>
void PageSmartBase::ShapeResults(IKelSmartFrame* frame, int count, Shape* (IKelSmartFrame::*shapeAt)(int) const, int type,
                                 const QString& smartUrl, const QString& folder)
{
    QString ids;
    for (int i = 0; i < count; ++i)
        if (Shape* o = (frame->*shapeAt)(i))
            ids += QStringLiteral("_%1").arg(o->GetObjectId());
    const QString scenePath = SceneFile(frame, folder, ids);
    const SmartStreamInfo stream = StreamOf(smartUrl);
    for (int i = 0; i < count; ++i) {
        Shape* o = (frame->*shapeAt)(i);
        if (!o)
            continue;
        Access a{o};
        QString objectPath;
        auto* r = ShapeRecord<Info>(&a, frame->GetPacket(), folder, objectPath);
        r->SetType(type);
        QueuePicture(o->GetPacket(), objectPath);
        r->SetObjectPath(objectPath);
        r->SetScenePath(scenePath);
        r->SetChannelLabel(stream.channelLabel);
        r->SetDevId(stream.devId);
        r->SetChnIndex(stream.chnIndex);
        r->SetNvrFlag(stream.nvrFlag);
        m_showBlend->AddResult(r);
    }
}

void PageSmartBase::OnHumanFrame(IKelSmartFrame* frame, const QString& smartUrl, const QString& folder)
{
    if (m_typeMask.load() & 4u)
        ShapeResults<IHumanShapeInfo, HumanAccess>(frame, frame->GetHumanShapeNum(), &IKelSmartFrame::GetHumanShape, 2,
                                                   smartUrl, folder);
}

void PageSmartBase::OnVehicleFrame(IKelSmartFrame* frame, const QString& smartUrl, const QString& folder)
{
    if (m_typeMask.load() & 8u)
        ShapeResults<IVehicleShapeInfo, VehicleAccess>(frame, frame->GetVehicleShapeNum(), &IKelSmartFrame::GetVehicleShape,
                                                       3, smartUrl, folder);
}

void PageSmartBase::OnPlateFrame(IKelSmartFrame* frame, const QString& smartUrl, const QString& folder)
{
    if (!(m_typeMask.load() & 2u))
        return;
    QString ids;
    for (int i = 0; i < frame->GetLicensePlateNum(); ++i)
        if (IKelSmartLicensePlate* o = frame->GetLicensePlate(i))
            ids += QStringLiteral("_%1").arg(o->GetObjectId());
    SceneFile(frame, folder, ids);
    const SmartStreamInfo stream = StreamOf(smartUrl);
    for (int i = 0; i < frame->GetLicensePlateNum(); ++i) {
        IKelSmartLicensePlate* o = frame->GetLicensePlate(i);
        if (!o)
            continue;
        CPacket* picture = o->GetPacket();
        const QString path = MakeSnapshotFileName(o->GetPicInfo(), folder, picture ? picture->FrameGetHead() : nullptr,
                                                  QStringLiteral("_%1.jpg").arg(o->GetObjectId()));
        auto* r = new ILicencePlateInfo(picture, o->GetPacketEx(), frame->GetPacket(), o->GetLicensePlateObj());
        r->SetType(1);
        r->SetDevId(stream.devId);
        r->SetChnIndex(stream.chnIndex);
        r->SetNvrFlag(stream.nvrFlag);
        if (const tag_KelSMART_PICINFO* pi = o->GetPicInfo()) {
            r->SetInfoText1(KelSmartRecord::Text(pi->textB, int(sizeof pi->textB)));
            r->SetInfoText2(KelSmartRecord::Text(pi->textC, int(sizeof pi->textC)));
        }
        QueuePicture(picture, path);
        r->SetChannelLabel(stream.channelLabel);
        m_showBlend->AddResult(r);
    }
}

// --- full screen ---------------------------------------------------------------------------------

void PageSmartBase::OnFullScreen()
{
    if (m_fullScreen) {
        OnExitFullScreen();
        return;
    }
    SmartPreviewWidget* view = m_form->wgtpanel;
    Ui_SmartPreviewWidget* ui = view->GetUi();
    ui->btnFullScreen->hide();
    m_treeShown = view->IsTreeShown();
    ui->wLeftCtrlBox->hide();
    ui->btnShowOrHide->hide();
    if (m_typeMask.load() & 2u)
        m_form->wgtsnap->hide();
    view->ShowDeviceTree(false);
    // The wrapper goes into a full-screen window on the page's own monitor; the page keeps its
    // place in the layout for it.
    INFRA::IVMSScreenManager* screens = INFRA::IVMSScreenManager::instance();
    screens->Reload();
    const int screen = GetScreen();
    m_wrapperIndex = m_form->horizontalLayout_2->indexOf(m_form->wgtwrapper);
    m_form->horizontalLayout_2->removeWidget(m_form->wgtwrapper);
    m_fullScreen = screens->FullscreenWidget(m_form->wgtwrapper, screen);
    view->SetPanelFullScreen(true);
}

void PageSmartBase::OnExitFullScreen()
{
    if (!m_fullScreen)
        return;
    SmartPreviewWidget* view = m_form->wgtpanel;
    Ui_SmartPreviewWidget* ui = view->GetUi();
    QWidget* kept = m_fullScreen;
    m_fullScreen = nullptr;
    INFRA::IVMSScreenManager::instance()->ExitFullscreenWidget(m_form->wgtwrapper, kept);
    view->SetPanelFullScreen(false);
    ui->btnFullScreen->show();
    m_form->horizontalLayout_2->insertWidget(m_wrapperIndex, m_form->wgtwrapper);
    m_form->wgtwrapper->show();
    if (m_treeShown)
        ui->wLeftCtrlBox->show();
    view->ShowDeviceTree(true);
    ui->btnShowOrHide->show();
    if (m_typeMask.load() & 2u)
        m_form->wgtsnap->show();
}
