#include "DownloadRecManager.h"

#include "EncryptedPackWorker.h"
#include "RefScopeHolder.h"

#include <KelBase/CKelUrl.h>
#include <KelCore/KelDownload.h>
#include <KelFSBase/KelFSBase.h>
#include <Platform/Platform.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightCore/VMSDebug.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/Customization.h>
#include <SightInfra/VMSUtility.h>
#include <SightInfra/VideoIntegrity.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <set>

namespace {

DownloadRecManager* g_instance = nullptr;
std::function<DORN_HANDLE()> g_handleProvider;
QString g_customizationFile;

constexpr unsigned LogModule = 0x7fff;

// Transfers report to this callback; progress is learned by polling, so it ignores everything.
int IgnoreNotice(void*, unsigned, void*, void*, void*)
{
    return 0;
}

QString FolderOf(const QString& destination)
{
    // "pathname=" up to the next item; the value may carry %XX escapes like every local target.
    const int at = destination.indexOf(QLatin1String("pathname="));
    if (at < 0)
        return QString();
    QString folder = destination.mid(at + 9);
    const int amp = folder.indexOf(QLatin1Char('&'));
    if (amp >= 0)
        folder.truncate(amp);
    folder = QUrl::fromPercentEncoding(folder.toUtf8());
    folder = QDir::fromNativeSeparators(folder);
    // A Windows folder is written where the media engine puts it on this platform.
    return folder.isEmpty() ? folder : QDir::fromNativeSeparators(Platform::LocalFolder(folder));
}


// The URI as it may be logged: no credential segment, no user:password@.
QByteArray LoggableUri(const QByteArray& uri)
{
    QString s = QString::fromLocal8Bit(uri);
    static const QRegularExpression authen(QStringLiteral("/authen=[^/]*"));
    static const QRegularExpression userInfo(QStringLiteral("://[^/@]*@"));
    s.replace(authen, QString());
    s.replace(userInfo, QStringLiteral("://"));
    return s.toLocal8Bit();
}

QByteArray CredentialText(const QString& user, const QString& password)
{
    QByteArray text = "/authen=" + QUrl::toPercentEncoding(user);
    if (!password.isEmpty())
        text += "&" + QUrl::toPercentEncoding(password);
    return text;
}

// Puts the credential text into a relayed file's URI before "/cloudid=" (replacing an earlier
// one placed there); other URIs stay.
void ApplyCredential(CKelFileDesc* file, const QByteArray& credential)
{
    QByteArray uri = file->GetUri().ToByteArray();
    const int c = uri.indexOf("/cloudid=");
    if (c < 0)
        return;
    const int a = uri.indexOf("/authen=");
    if (a < 0)
        uri.insert(c, credential);
    else if (a < c)
        uri.replace(a, c - a, credential);
    else
        return;
    file->SetUri(CKelString(uri));
}

QString TimePart(const CKelTime& t)
{
    const QDateTime dt = QDateTime::fromMSecsSinceEpoch(t.GetTimeMS());
    return dt.toString(QStringLiteral("yyyyMMdd_HHmmss"));
}

// "name(3).mp4" -> ("name", ".mp4"); the extension is what follows the last dot.
void SplitName(const QByteArray& name, QByteArray* stem, QByteArray* ext)
{
    const int dot = name.lastIndexOf('.');
    *stem = dot >= 0 ? name.left(dot) : name;
    *ext = dot >= 0 ? name.mid(dot) : QByteArray();
    static const QRegularExpression counted(QStringLiteral("\\(\\d+\\)$"));
    const QString s = QString::fromLocal8Bit(*stem);
    const QRegularExpressionMatch m = counted.match(s);
    if (m.hasMatch())
        *stem = s.left(m.capturedStart()).toLocal8Bit();
}

} // namespace

void DownloadTask::SetSaveName(const QByteArray& name)
{
    memset(saveName, 0, sizeof saveName);
    memcpy(saveName, name.constData(), size_t(std::min<int>(name.size(), int(sizeof saveName) - 1)));
}

void WipeBytes(QByteArray& bytes)
{
    if (!bytes.isEmpty())
        memset(bytes.data(), 0, size_t(bytes.size()));
    bytes.clear();
}

// --- instance and seams ---------------------------------------------------------------------

DownloadRecManager* DownloadRecManager::GetInstance()
{
    if (!g_instance)
        g_instance = new DownloadRecManager;
    return g_instance;
}

void DownloadRecManager::ReleaseInstance()
{
    delete g_instance;
    g_instance = nullptr;
}

DownloadRecManager* DownloadRecManager::Existing()
{
    return g_instance;
}

DownloadRecManager::~DownloadRecManager()
{
    // Open transfers are the callers' to stop; only records and secrets are dropped here.
    for (auto& group : m_groups)
        WipeBytes(group.second.password);
    m_groups.clear();
    m_store.clear();
    m_owned.clear();
}

void DownloadRecManager::SetServerHandleProvider(std::function<DORN_HANDLE()> provider)
{
    g_handleProvider = std::move(provider);
}

void DownloadRecManager::SetCustomizationFile(const QString& file)
{
    g_customizationFile = file;
}

DORN_HANDLE DownloadRecManager::ServerHandle()
{
    if (g_handleProvider)
        return g_handleProvider();
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}

// --- the sequence ---------------------------------------------------------------------------

DownloadRecManager::TaskList* DownloadRecManager::Sequence(bool create)
{
    auto outer = m_store.find(1);
    if (outer == m_store.end()) {
        if (!create)
            return nullptr;
        outer = m_store.emplace(1, std::map<int, std::unique_ptr<TaskList>>()).first;
    }
    auto inner = outer->second.find(1);
    if (inner == outer->second.end()) {
        if (!create)
            return nullptr;
        inner = outer->second.emplace(1, std::make_unique<TaskList>()).first;
    }
    return inner->second.get();
}

DownloadTask* DownloadRecManager::Find(int64_t taskId, bool zeroMeansFirst)
{
    TaskList* list = Sequence(false);
    if (!list || list->empty())
        return nullptr;
    if (taskId == 0)
        return zeroMeansFirst ? list->front() : nullptr;
    for (DownloadTask* t : *list) {
        if (t && t->id == taskId)
            return t;
    }
    return nullptr;
}

DownloadRecManager::TaskList* DownloadRecManager::GetTaskList()
{
    TaskList* list = Sequence(false);
    return list && !list->empty() ? list : nullptr;
}

DownloadTask* DownloadRecManager::FindTask(int, int, int64_t taskId)
{
    return Find(taskId, false);
}

int DownloadRecManager::GetTaskType(int, int, int64_t taskId)
{
    DownloadTask* t = Find(taskId, true);
    return t ? t->type : -1;
}

bool DownloadRecManager::HasRunningTask() const
{
    for (const auto& outer : m_store) {
        for (const auto& inner : outer.second) {
            for (const DownloadTask* t : *inner.second) {
                if (t && (t->state == DownloadTask::Downloading || t->state == DownloadTask::Failed))
                    return true;
            }
        }
    }
    return false;
}

bool DownloadRecManager::IsListBusy(int, int) const
{
    const TaskList* list = const_cast<DownloadRecManager*>(this)->Sequence(false);
    if (!list)
        return false;
    return std::any_of(list->begin(), list->end(), [](const DownloadTask* t) {
        return t && (t->state == DownloadTask::Downloading || t->state == DownloadTask::Failed);
    });
}

void DownloadRecManager::Collect()
{
    std::set<const DownloadTask*> held;
    for (const auto& outer : m_store)
        for (const auto& inner : outer.second)
            held.insert(inner.second->begin(), inner.second->end());
    for (const auto& group : m_groups)
        held.insert(group.second.members.begin(), group.second.members.end());
    m_owned.erase(std::remove_if(m_owned.begin(), m_owned.end(),
                                 [&held](const std::unique_ptr<DownloadTask>& t) { return !held.count(t.get()); }),
                  m_owned.end());
}

// --- adding ---------------------------------------------------------------------------------

int DownloadRecManager::AddSingleTask(const CKelFileDescList* list, int devId, int chn, int type, int nameGiven)
{
    return AddTask(list, devId, chn, type, nameGiven, 0);
}

int DownloadRecManager::AddTask(const CKelFileDescList* list, int devId, int chn, int type, int nameGiven, int64_t batchId)
{
    if (!list || list->IsEmpty())
        return -1;
    TaskList* seq = Sequence(true);
    m_owned.push_back(std::make_unique<DownloadTask>());
    DownloadTask* task = m_owned.back().get();
    task->id = ++m_lastTaskId;
    task->deviceId = devId;
    task->channel = chn;
    task->fileList = std::make_unique<CKelFileDescList>(true);
    task->type = type;
    task->nameGiven = nameGiven;
    task->batchId = batchId;
    seq->push_back(task);
    *task->fileList = *list;

    IVMSDataDEV* dev = IVMSDataDEV::CreateObject();
    RefScopeHolder devHolder(dev);
    DornGetDev(ServerHandle(), unsigned(devId), dev); // a device not stored still names by its id
    MakeSaveFileName(task->fileList.get(), dev, type);
    CKelFileDesc* first = task->fileList->GetHead();
    task->SetSaveName(first->GetSaveFileName().ToByteArray());
    task->state = DownloadTask::Added;

    if (nameGiven == 0) {
        const QByteArray uri = first->GetUri().ToByteArray();
        const int n = int(std::count_if(seq->begin(), seq->end(), [&uri](const DownloadTask* t) {
            return t && t->fileList && t->fileList->GetHead() && t->fileList->GetHead()->GetUri().ToByteArray() == uri;
        }));
        QByteArray name = task->SaveName();
        if (n > 1 && !name.isEmpty()) {
            // Only before the extension (the last dot): a device or channel name may hold ".mp4"
            // as well, and a name without extension ends in its dot.
            const int dot = name.lastIndexOf('.');
            const int at = dot >= 0 ? dot : name.size();
            name.insert(at, QStringLiteral("(%1)").arg(n - 1).toLocal8Bit());
            first->SetSaveFileName(CKelString(name));
            task->SetSaveName(name);
        }
        // After removals or renames at a start the counted name may be one that another task
        // already carries.
        MakeNameFree(task, false);
    }

    if (batchId != 0) {
        auto it = m_groups.find(batchId);
        if (it != m_groups.end()) {
            it->second.members.push_back(task);
            task->encryptedBatch = true;
        } else {
            task->batchId = 0;
        }
    }
    return 0;
}

void DownloadRecManager::MakeSaveFileName(CKelFileDescList* list, IVMSDataDEV* dev, int type)
{
    if (!list || list->IsEmpty() || !dev)
        return;
    CKelFileDesc* first = list->GetHead();
    const CKelFileDesc* last = list->GetAt(list->GetCount() - 1);
    QString devicePart = dev->GetName();
    if (devicePart.isEmpty())
        devicePart = QString::number(dev->GetID());
    VMSUtility::ReplaceSpecialCharacters(devicePart);

    const int c = first->GetChannelNum() + 1;
    QString channelPart;
    IVMSList* channels = IVMSList::CreateObject();
    RefScopeHolder channelsHolder(channels);
    DornGetVideoChnList(ServerHandle(), dev->GetID(), channels);
    for (int i = 0; i < channels->GetCount(); ++i) {
        auto* chn = dynamic_cast<IVMSDataCHN*>(channels->GetDataByIndex(i));
        if (chn && chn->GetChnIndex() == c) {
            channelPart = chn->GetChnName();
            break;
        }
    }
    if (channelPart.isEmpty())
        channelPart = QString::number(c);
    VMSUtility::ReplaceSpecialCharacters(channelPart);

    if (first->GetTimeS().IsEmpty() || last->GetTimeE().IsEmpty())
        return;
    static const char* const extensions[] = {"", "dav", "avi", "mp4", "jpg"};
    const QString ext = type >= 1 && type <= 4 ? QLatin1String(extensions[type]) : QString();
    const QString name = QStringLiteral("%1_%2_%3_%4.")
                             .arg(devicePart, channelPart, TimePart(first->GetTimeS()), TimePart(last->GetTimeE()))
        + ext;
    first->SetSaveFileName(CKelString(name.toLocal8Bit()));
}

int64_t DownloadRecManager::AddEncryptGroup(const char* dst, const QString& password)
{
    if (!dst || password.isEmpty())
        return 0;
    const QString destination = QString::fromUtf8(dst);
    const int at = destination.indexOf(QLatin1String("pathname="));
    if (at < 0)
        return 0;
    const QString folder = QDir::fromNativeSeparators(destination.mid(at + 9));
    if (folder.isEmpty())
        return 0;
    QByteArray pwd = password.toUtf8();
    if (pwd.isEmpty())
        return 0;
    EncryptGroup group;
    // The folder of the archive is the one the transfers write to.
    group.saveFolder = FolderOf(destination);
    group.password = QByteArray(pwd.constData(), pwd.size());
    WipeBytes(pwd);
    const int64_t id = ++m_lastBatchId;
    m_groups.emplace(id, std::move(group));
    return id;
}

// --- transfers ------------------------------------------------------------------------------

void DownloadRecManager::MakeNameFree(DownloadTask* task, bool checkFolder)
{
    const QByteArray own = task->SaveName();
    if (own.isEmpty() || (checkFolder && task->saveFolder.isEmpty()))
        return;
    TaskList* seq = Sequence(false);
    auto carriedByOther = [&](const QByteArray& name) {
        return seq && std::any_of(seq->begin(), seq->end(), [&](const DownloadTask* t) {
                   return t && t != task && t->SaveName() == name;
               });
    };
    const QDir dir(task->saveFolder);
    const bool otherCarries = carriedByOther(own);
    // The ".part" left by an earlier failed attempt of this very task is its own to replace.
    if (checkFolder && !otherCarries && task->attempted)
        QFile::remove(dir.filePath(QString::fromLocal8Bit(own) + QStringLiteral(".part")));
    auto taken = [&](const QByteArray& name) {
        const QString path = dir.filePath(QString::fromLocal8Bit(name));
        return carriedByOther(name)
            || (checkFolder && (QFileInfo::exists(path) || QFileInfo::exists(path + QStringLiteral(".part"))));
    };
    if (!taken(own))
        return;
    QByteArray stem, ext;
    SplitName(own, &stem, &ext);
    for (int n = 1; n < 10000; ++n) {
        const QByteArray candidate = stem + QStringLiteral("(%1)").arg(n).toLocal8Bit() + ext;
        if (candidate.size() >= int(sizeof task->saveName))
            return;
        if (!taken(candidate)) {
            task->SetSaveName(candidate);
            if (CKelFileDesc* first = task->fileList ? task->fileList->GetHead() : nullptr)
                first->SetSaveFileName(CKelString(candidate));
            return;
        }
    }
}

void DownloadRecManager::InjectCredentials(int devId, CKelFileDescList& list)
{
    CKelFileDesc* first = list.GetHead();
    if (devId == 0 || !first)
        return;
    const CKelUrl url(first->GetUri());
    const QString protocol = url.GetProtocol().ToQString();
    if (protocol.isEmpty() || protocol.compare(QLatin1String("vmsr"), Qt::CaseInsensitive) == 0)
        return;
    IVMSDataDEV* dev = IVMSDataDEV::CreateObject();
    RefScopeHolder devHolder(dev);
    DornGetDev(ServerHandle(), unsigned(devId), dev);
    if (dev->GetSubDevPwd()) {
        for (int i = 0; i < list.GetCount(); ++i) {
            CKelFileDesc* file = list.GetAt(i);
            QString password;
            if (dev->CheckSubDevList(file->GetChannelNum() + 1, false, &password) && !password.isEmpty())
                ApplyCredential(file, CredentialText(dev->GetUser(), password));
        }
    } else if (dev->GetCloud() != 0 && dev->GetCloudLoginType() != 4) {
        const QByteArray credential = CredentialText(dev->GetUser(), dev->GetPwd());
        for (int i = 0; i < list.GetCount(); ++i)
            ApplyCredential(list.GetAt(i), credential);
    }
}

int DownloadRecManager::StartDown(int devId, unsigned, const char* dst, const char* key, int64_t taskId)
{
    if (!dst)
        return -1;
    DownloadTask* task = nullptr;
    TaskList* seq = Sequence(false);
    if (taskId == 0) {
        if (seq) {
            auto it = std::find_if(seq->begin(), seq->end(),
                                   [](const DownloadTask* t) { return t && t->state == DownloadTask::Added; });
            task = it != seq->end() ? *it : nullptr;
        }
    } else {
        task = Find(taskId, false);
    }
    if (!task)
        return -1;
    task->state = taskId == 0 ? DownloadTask::AddedStarted : DownloadTask::Downloading;
    task->saveFolder = FolderOf(QString::fromLocal8Bit(dst));
    // Never write over another task's file or a file already in the folder, a given name
    // included: the name is what sealing, packing and the task list open afterwards, so it
    // must be the file this transfer writes.
    MakeNameFree(task, true);
    task->lastResult = 0;

    CKelFileDescList transfer(*task->fileList);
    InjectCredentials(devId, transfer);

    if (task->handle) {
        // Left by a stop that failed: the transfer is not reused; it is stopped and closed.
        KelDownloadStop(task->handle);
        KelDownloadDetachStream(task->handle, this, &IgnoreNotice);
        KelDownloadClose(task->handle);
        task->handle = nullptr;
    }
    QByteArray target(dst);
    if (task->nameGiven == 1)
        target += "&filename=" + KelLocalTarget::Escape(task->SaveName());

    task->attempted = true;
    int rc = KelDownloadOpenFile(&task->handle, target.constData(), &transfer);
    VMSDBG_Printf_f(LogModule, 1, "DownloadRecManager::StartDown", "Down save_path: %s", LoggableUri(target).constData());
    VMSDBG_Printf_f(LogModule, 1, "DownloadRecManager::StartDown", "Down local_path: %s",
                    LoggableUri(transfer.GetHead()->GetUri().ToByteArray()).constData());
    if (rc != 0) {
        // A handle the open left behind is closed, not dropped.
        if (task->handle)
            KelDownloadClose(task->handle);
        task->state = DownloadTask::Failed;
        task->handle = nullptr;
        return rc;
    }
    KelDownloadAttachStream(task->handle, this, &IgnoreNotice);
    if (key)
        KelDownloadSetKey(task->handle, key, key, key);
    rc = KelDownloadStart(task->handle);
    if (rc != 0) {
        KelDownloadClose(task->handle);
        task->state = DownloadTask::Failed;
        task->handle = nullptr;
        return rc;
    }
    return 0;
}

int DownloadRecManager::GetProgress(int, unsigned, int& status, int& percent, uint32_t& bitrate, uint64_t& downloaded,
                                    uint64_t& total, uint64_t& secondsLeft, int64_t taskId)
{
    DownloadTask* task = Find(taskId, true);
    if (!task)
        return -1;
    if (!task->handle)
        return -2;
    int flags = 0, result = 0, enginePercent = 0;
    int64_t written = 0;
    int rc = KelDownloadGetProgressEx(task->handle, &flags, &result, &enginePercent, &written);
    if (rc != 0)
        return rc;
    int bps = 0;
    rc = KelDownloadGetBitrate(task->handle, &bps);
    if (rc != 0)
        return rc;
    int p = unsigned(enginePercent) >= 100u ? 99 : enginePercent;
    if (flags & 0x20)
        p = 100;
    percent = p;
    bitrate = uint32_t(bps);
    status = flags;
    const uint64_t d = uint64_t(std::max<int64_t>(written, 0));
    const uint64_t s = task->fileList->GetTotalSize();
    if (d > s) {
        task->totalFromList = false;
        task->downloadedBytes = d;
        total = d;
    } else {
        if (task->totalFromList)
            task->downloadedBytes = d;
        total = s;
    }
    downloaded = d;
    const uint64_t bytesPerSecond = bitrate / 8;
    if (bytesPerSecond >= 1) {
        uint64_t remaining = total - d;
        // The listed size is the device's estimate; the percent, which follows the recording's
        // time, tells better what is still to come when the bytes fall behind the estimate.
        if (p > 0 && p < 100)
            remaining = std::min<uint64_t>(remaining, d * uint64_t(100 - p) / uint64_t(p));
        secondsLeft = remaining / bytesPerSecond;
    }
    task->lastPercent = percent;
    task->lastResult = result;
    return result;
}

int DownloadRecManager::StopDown(int, unsigned, int64_t taskId, int finalState)
{
    DownloadTask* task = nullptr;
    if (taskId == 0) {
        if (TaskList* seq = Sequence(false)) {
            auto it = std::find_if(seq->begin(), seq->end(), [](const DownloadTask* t) { return t && t->handle; });
            task = it != seq->end() ? *it : nullptr;
        }
    } else {
        task = Find(taskId, false);
    }
    if (!task)
        return -1;
    if (!task->handle)
        return -2;
    int rc = KelDownloadStop(task->handle);
    if (rc != 0)
        return rc;
    KelDownloadDetachStream(task->handle, this, &IgnoreNotice);
    rc = KelDownloadClose(task->handle);
    if (rc != 0)
        return rc;
    task->handle = nullptr;
    // A transfer that ran out of disk space leaves nothing behind: its partial file only takes
    // the room the next one needs.
    if (task->lastResult == KelMediaError::DiskFull && finalState != DownloadTask::Finished
        && !task->saveFolder.isEmpty())
        QFile::remove(QDir(task->saveFolder).filePath(QString::fromLocal8Bit(task->saveName) + QStringLiteral(".part")));

    int result = 0;
    const INFRA::Customization custom(g_customizationFile);
    if (custom.GetVideoEncryption() == 1 && finalState == DownloadTask::Finished && task->type >= 1 && task->type <= 3) {
        bool sealed = false;
        if (!task->saveFolder.isEmpty()) {
            const QString path = QDir(task->saveFolder).filePath(QString::fromLocal8Bit(task->saveName));
            QString error;
            sealed = VideoIntegrity::AppendTrailer(path.toUtf8(), &error) == VideoIntegrity::Ok;
        }
        if (!sealed) {
            finalState = DownloadTask::Failed;
            result = -1;
        }
    }
    task->state = finalState;
    if (task->batchId != 0) {
        if (finalState == DownloadTask::Finished) {
            PackEncryptedRecordings(task->batchId);
        } else if (finalState != DownloadTask::Waiting) {
            // A member that failed ends its batch. A task moved to the end of the queue (state 0)
            // keeps it: it will still finish and be packed with the others.
            auto it = m_groups.find(task->batchId);
            const bool someFinished = it != m_groups.end()
                && std::any_of(it->second.members.begin(), it->second.members.end(),
                               [](const DownloadTask* m) { return m && m->state == DownloadTask::Finished; });
            DropGroup(task->batchId);
            if (someFinished)
                EncryptedPackWorker::Report(2, QString()); // their files stay as they are, unencrypted
        }
    }
    return result;
}

int DownloadRecManager::DelTask(int, int, int64_t taskId)
{
    DownloadTask* task = Find(taskId, false);
    if (!task)
        return -1;
    TaskList* seq = Sequence(false);
    seq->erase(std::find(seq->begin(), seq->end(), task));
    if (task->batchId != 0 && task->state != DownloadTask::Finished) {
        const int64_t batchId = task->batchId;
        auto it = m_groups.find(batchId);
        if (it != m_groups.end()) {
            auto& members = it->second.members;
            members.erase(std::remove(members.begin(), members.end(), task), members.end());
            task->batchId = 0;
            task->encryptedBatch = false;
            if (members.empty())
                DropGroup(batchId);
            else
                PackEncryptedRecordings(batchId); // the others may all have finished
        }
    }
    Collect();
    return 0;
}

// --- batches --------------------------------------------------------------------------------

void DownloadRecManager::DropGroup(int64_t batchId)
{
    auto it = m_groups.find(batchId);
    if (it == m_groups.end())
        return;
    WipeBytes(it->second.password);
    m_groups.erase(it);
}

void DownloadRecManager::PackEncryptedRecordings(int64_t batchId)
{
    auto it = m_groups.find(batchId);
    if (it == m_groups.end())
        return;
    for (const DownloadTask* m : it->second.members) {
        if (!m || m->state != DownloadTask::Finished)
            return; // the batch waits
    }
    EncryptGroup group;
    group.saveFolder = it->second.saveFolder;
    group.members = it->second.members;
    group.password = QByteArray(it->second.password.constData(), it->second.password.size());
    WipeBytes(it->second.password);
    m_groups.erase(it);

    const QDir dir(group.saveFolder);
    std::vector<ZipEncryptor::Entry> entries;
    std::vector<int64_t> ids;
    for (const DownloadTask* m : group.members) {
        const QString path = dir.filePath(QString::fromLocal8Bit(m->saveName));
        if (!QFileInfo(path).isFile()) {
            EncryptedPackWorker::Report(1, QString());
            WipeBytes(group.password);
            Collect();
            return;
        }
        entries.push_back({path.toUtf8(), QFileInfo(path).fileName().toUtf8()});
        ids.push_back(m->id);
    }

    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString archive;
    for (int i = 0; i < 1000 && archive.isEmpty(); ++i) {
        const QString suffix = i == 0 ? QString() : QStringLiteral("_%1").arg(i);
        const QString candidate = dir.filePath(QStringLiteral("EncryptedRecording_%1%2.zip").arg(stamp, suffix));
        if (QFileInfo::exists(candidate) || QFileInfo::exists(candidate + QStringLiteral(".part")))
            continue;
        // Reserve the name before the worker starts: two batches never pick the same one.
        QFile reservation(candidate + QStringLiteral(".part"));
        if (reservation.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            archive = candidate;
    }
    if (archive.isEmpty()) {
        EncryptedPackWorker::Report(2, QString());
        WipeBytes(group.password);
        Collect();
        return;
    }
    EncryptedPackWorker::Start(new EncryptedPackWorker(entries, std::move(ids), archive.toUtf8(),
                                                       QByteArray(group.password.constData(), group.password.size())));
    WipeBytes(group.password);
    Collect();
}

void DownloadRecManager::MarkPacked(const std::vector<int64_t>& taskIds, bool packed)
{
    if (taskIds.empty())
        return;
    const std::set<int64_t> ids(taskIds.begin(), taskIds.end());
    for (auto& outer : m_store) {
        for (auto& inner : outer.second) {
            for (DownloadTask* t : *inner.second) {
                if (t && ids.count(t->id)) {
                    t->encryptedBatch = false;
                    t->packed = packed;
                }
            }
        }
    }
}
