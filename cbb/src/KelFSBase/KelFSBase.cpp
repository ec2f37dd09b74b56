#include <KelFSBase/KelFSBase.h>
#include <KelFSBase/KelFSWholeBoxes.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QUrl>
#include <QtEndian>

#include <cstring>

CKelFileDescList::CKelFileDescList(const CKelFileDescList& other) : m_owns(true)
{
    for (const CKelFileDesc* d : other.m_items)
        m_items.push_back(new CKelFileDesc(*d));
}

CKelFileDescList& CKelFileDescList::operator=(const CKelFileDescList& other)
{
    if (this == &other)
        return *this;
    RemoveAll();
    m_owns = true;
    for (const CKelFileDesc* d : other.m_items)
        m_items.push_back(new CKelFileDesc(*d));
    return *this;
}

bool CKelFileDescList::Add(CKelFileDesc* desc)
{
    if (!desc)
        return false;
    m_items.push_back(desc);
    return true;
}

bool CKelFileDescList::AddCopy(const CKelFileDesc& desc)
{
    if (!m_owns)
        return false;
    m_items.push_back(new CKelFileDesc(desc));
    return true;
}

CKelFileDesc* CKelFileDescList::GetNext(const CKelFileDesc* desc) const
{
    const int i = IndexOf(desc);
    return i >= 0 ? GetAt(i + 1) : nullptr;
}

int CKelFileDescList::IndexOf(const CKelFileDesc* desc) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i] == desc)
            return int(i);
    return -1;
}

void CKelFileDescList::RemoveAll()
{
    if (m_owns)
        for (CKelFileDesc* d : m_items)
            delete d;
    m_items.clear();
}

bool CKelFileDescList::Remove(CKelFileDesc* desc)
{
    const int at = IndexOf(desc);
    if (at < 0)
        return false;
    m_items.erase(m_items.begin() + at);
    if (m_owns)
        delete desc;
    return true;
}

uint64_t CKelFileDescList::GetTotalSize() const
{
    uint64_t total = 0;
    for (const CKelFileDesc* d : m_items)
        total += d->GetLength();
    return total;
}

void IKelFSSearchParam::AddChannel(int stream, int channel)
{
    if (channel < 1 || channel > 256)
        return;
    m_streamType = stream;
    m_masks[(channel - 1) / 64] |= uint64_t(1) << ((channel - 1) % 64);
}

bool IKelFSSearchParam::HasChannel(int channel) const
{
    if (channel < 1 || channel > 256)
        return false;
    return (m_masks[(channel - 1) / 64] >> ((channel - 1) % 64)) & 1;
}

KelLocalTarget KelLocalTarget::Parse(const char* text)
{
    KelLocalTarget t;
    if (!text)
        return t;
    const QByteArray s(text);
    QByteArray rest;
    if (s.startsWith("filew://local/")) {
        t.write = true;
        rest = s.mid(14);
    } else if (s.startsWith("filer://local/")) {
        rest = s.mid(14);
    } else {
        return t;
    }
    const QList<QByteArray> items = rest.split('&');
    for (const QByteArray& item : items) {
        const int eq = item.indexOf('=');
        if (eq <= 0)
            continue;
        const QByteArray key = item.left(eq);
        const QByteArray value = QByteArray::fromPercentEncoding(item.mid(eq + 1));
        if (key == "type")
            t.type = value;
        else if (key == "format")
            t.format = value.toLower();
        else if (key == "pathname")
            t.pathname = value;
        else if (key == "filename")
            // A file to read may name its folders with "\" (the player's addresses do); a "\"
            // that belongs to a name comes percent-encoded.
            t.filename = t.write ? value : QByteArray::fromPercentEncoding(QByteArray(item.mid(eq + 1)).replace('\\', '/'));
        else if (key == "time")
            t.time = qMax(0, value.toInt());
        else if (key == "maxbytes")
            t.maxBytes = qMax<qint64>(0, value.toLongLong());
        else if (key == "clipfrom")
            t.clipFrom = qMax<qint64>(0, value.toLongLong());
        else if (key == "clipto")
            t.clipTo = qMax<qint64>(0, value.toLongLong());
        else if (key == "merge")
            t.merge = value == "true" || value == "1";
    }
    t.valid = !t.format.IsEmpty();
    return t;
}

QByteArray KelLocalTarget::Escape(const QByteArray& value)
{
    QByteArray s = value;
    s.replace('%', "%25");
    s.replace('&', "%26");
    s.replace('=', "%3D");
    return s;
}

int64_t KelFSWholeBoxesLength(const QString& path)
{
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        return -1;
    const int64_t size = f.size();
    int64_t at = 0;
    for (int n = 0; at < size; ++n) {
        if (size - at < 8)
            return at; // a box header cut short
        if (n >= 1000000 || !f.seek(at))
            return -1;
        const QByteArray head = f.read(16);
        if (head.size() < 8)
            return -1;
        const QByteArray type = head.mid(4, 4);
        if (n == 0 && type != "ftyp")
            return -1; // not an mp4 file
        for (char c : type)
            if (c < 0x20 || c > 0x7e)
                return -1;
        uint64_t length = qFromBigEndian<quint32>(head.constData());
        uint64_t header = 8;
        if (length == 1) {
            if (head.size() < 16)
                return at;
            length = qFromBigEndian<quint64>(head.constData() + 8);
            header = 16;
        } else if (length == 0) {
            return -1; // the box runs to the end of the file
        }
        if (length < header)
            return -1;
        if (length > uint64_t(size - at))
            // Cut inside this box: media data plays up to the cut, any other box is dropped.
            return type == "mdat" ? -1 : at;
        at += int64_t(length);
    }
    return -1;
}

namespace {
CKelString TimeName(const CKelTime& t)
{
    if (t.IsEmpty())
        return CKelString("0");
    CKelString s;
    s.Format("%04d%02d%02d%02d%02d%02d", t.GetYear(), t.GetMonth(), t.GetDay(), t.GetHour(),
             t.GetMinute(), t.GetSecond());
    return s;
}
} // namespace

int KelFSFileNameBuildFile(const CKelFileDesc* desc, const char* target, const CKelTime* start,
                           const CKelTime* end, CKelString* name)
{
    if (!desc || !name)
        return -4;
    const KelLocalTarget t = KelLocalTarget::Parse(target);
    const QByteArray ext = t.format.IsEmpty() ? QByteArray("dav") : t.format.ToByteArray();
    QByteArray base;
    if (!t.filename.IsEmpty())
        base = t.filename.ToByteArray();
    else if (!desc->GetSaveFileName().IsEmpty())
        base = desc->GetSaveFileName().ToByteArray();
    else
        base = QByteArray::number(desc->GetChannelNum() + 1) + '_'
            + TimeName(start ? *start : desc->GetTimeS()).ToByteArray() + '_'
            + TimeName(end ? *end : desc->GetTimeE()).ToByteArray();
    // Only a file name: no folder parts from the descriptor or the target.
    base.replace('\\', '/');
    base = base.mid(base.lastIndexOf('/') + 1);
    if (base.isEmpty() || base == "." || base == "..")
        base = "record";
    if (!base.toLower().endsWith("." + ext))
        base += "." + ext;
    *name = base;
    return 0;
}

void CKelFileDesc::Setup(const tag_KelFILEAVINFO* info)
{
    if (!info)
        return;
    SetTimeS(CKelTime(&info->start, info->startMs));
    SetTimeE(CKelTime(&info->end, info->endMs));
    SetLength(info->size);
    SetVideoCodec(info->videoCodec);
    SetAudioCodec(info->audioCodec);
    SetSize(info->width, info->height);
    char cuid[sizeof info->cuid + 1] = {};
    std::memcpy(cuid, info->cuid, sizeof info->cuid);
    SetCUID(CKelString(cuid));
    SetChannelNum(info->channel > 0 ? info->channel - 1 : 0);
    // A recorder file's type code: alarm and motion are the event recordings.
    SetRecordType(info->flags & 0x2 ? 1 : (info->flags & 0x10 ? 3 : 0));
    SetKind(2);
    SetWord(info->fileNo);
}

