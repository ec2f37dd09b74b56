#include <KelCore/KelSearch.h>

#include <KelBase/CKelList.h>
#include <KelBase/CKelTime.h>
#include <KelFSBase/KelFSBase.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QStorageInfo>

#include <cstring>
#include <memory>

namespace {

constexpr int BadParameter = -9, NotFound = -3, NoHandle = -4;
constexpr int FolderDepth = 3;

struct DiskSearch
{
    QStringList folders;
};

QString IndexOf(const QString& folder)
{
    return folder + QStringLiteral("/.kelfs/index.json");
}

void Collect(const QString& folder, int depth, QStringList* disks)
{
    if (QFileInfo(IndexOf(folder)).isFile()) {
        const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
        if (!disks->contains(clean))
            disks->append(clean);
        return;
    }
    if (depth <= 0)
        return;
    const QFileInfoList subs = QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo& sub : subs)
        Collect(sub.absoluteFilePath(), depth - 1, disks);
}

} // namespace

bool KelIsDiskFolder(const char* folder)
{
    return folder && *folder && QFileInfo(IndexOf(QString::fromUtf8(folder))).isFile();
}

int KelDiskSearchCreate(KEL_DISKSEARCH* search, const char* address, CKelList* folders)
{
    if (!search)
        return NoHandle;
    *search = nullptr;
    if (!address || std::strcmp(address, "kelfs://local/") != 0)
        return BadParameter;
    auto s = std::make_unique<DiskSearch>();
    if (folders)
        for (const char* f = folders->First(); f; f = folders->Next(f))
            if (*f)
                s->folders << QString::fromUtf8(f);
    if (s->folders.isEmpty())
        s->folders << QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    *search = s.release();
    return 0;
}

int KelDiskSearch(KEL_DISKSEARCH search, CKelList* out)
{
    auto* s = static_cast<DiskSearch*>(search);
    if (!s || !out)
        return NoHandle;
    QStringList disks;
    // The root of each mounted volume (a recorder disk attached to the computer).
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady())
            Collect(volume.rootPath(), 0, &disks);
    for (const QString& f : qAsConst(s->folders))
        Collect(f, FolderDepth, &disks);
    for (const QString& d : qAsConst(disks))
        out->Add(d.toUtf8().constData());
    return 0;
}

int KelDiskSearchDelete(KEL_DISKSEARCH search)
{
    if (!search)
        return NoHandle;
    delete static_cast<DiskSearch*>(search);
    return 0;
}

int KelDiskFolderSearch(const char* folder, const IKelFSSearchParam* param, CKelFileDescList* out)
{
    if (!folder || !param || !out || !KelIsDiskFolder(folder))
        return BadParameter;
    // The parameter keeps one mask per word of channels (SetChannelMask of either stream sets
    // word 0): the files of both streams are searched with it.
    const uint64_t mask = param->GetChannelMask(0);
    if (!mask)
        return BadParameter;
    const int64_t start = param->GetTimeS().IsEmpty() ? 0 : param->GetTimeS().GetTimeMS();
    const int64_t end = param->GetTimeE().IsEmpty() ? INT64_MAX : param->GetTimeE().GetTimeMS();
    if (end < start)
        return BadParameter;
    const QString disk = QString::fromUtf8(folder);
    QFile in(IndexOf(disk));
    if (!in.open(QIODevice::ReadOnly))
        return BadParameter;
    const QJsonObject root = QJsonDocument::fromJson(in.readAll()).object();
    int found = 0;
    for (const QJsonValue& v : root.value(QStringLiteral("files")).toArray()) {
        const QJsonObject o = v.toObject();
        const int channel = o.value(QStringLiteral("channel")).toInt();
        const int stream = o.value(QStringLiteral("stream")).toInt();
        const int64_t fs = int64_t(o.value(QStringLiteral("start")).toDouble());
        const int64_t fe = int64_t(o.value(QStringLiteral("end")).toDouble());
        // Only names the file system gives, inside the disk folder.
        const QString name = QFileInfo(o.value(QStringLiteral("name")).toString()).fileName();
        if (o.value(QStringLiteral("writing")).toBool() || name.isEmpty() || name.startsWith(QLatin1Char('.')))
            continue;
        if (channel < 1 || channel > 64 || !(mask & (uint64_t(1) << (channel - 1))) || stream < 0 || stream > 1)
            continue;
        if (fe < start || fs > end)
            continue;
        const QString path = disk + QLatin1Char('/') + name;
        if (!QFileInfo(path).isFile())
            continue;
        auto* d = new CKelFileDesc;
        const QByteArray fileName = QString::asprintf("%02x_%02x_%04x_%02x_%02x_0000", o.value(QStringLiteral("block")).toInt() & 0xFF,
                                                      o.value(QStringLiteral("no")).toInt() & 0xFF,
                                                      unsigned(o.value(QStringLiteral("serial")).toDouble()) & 0xFFFF,
                                                      unsigned(channel - 1) & 0xFF, unsigned(stream) & 0xFF).toLatin1();
        d->SetUri(CKelString("kelfs://local/disk=" + disk.toUtf8() + "&path=" + path.toUtf8().toPercentEncoding("/")
                             + "&filename=" + fileName));
        d->SetFileName(CKelString(name));
        CKelTime ts, te;
        ts.SetTimeMS(fs);
        te.SetTimeMS(fe);
        d->SetTimeS(ts);
        d->SetTimeE(te);
        d->SetLength(uint64_t(o.value(QStringLiteral("bytes")).toDouble()));
        d->SetChannelNum(channel - 1);
        d->SetVideoCodec(o.value(QStringLiteral("vcodec")).toInt(1));
        d->SetSize(o.value(QStringLiteral("width")).toInt(), o.value(QStringLiteral("height")).toInt());
        d->SetKind(2);
        d->SetSourceKind(CKelFileDesc::SourceRecorderDisk);
        d->SetCUID(CKelString(o.value(QStringLiteral("cuid")).toString()));
        out->Add(d);
        ++found;
    }
    return found ? 0 : NotFound;
}
