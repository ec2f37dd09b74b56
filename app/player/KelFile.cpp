/*
 * Describes play-list entries and the list that owns them. An entry is filled from an engine
 * descriptor, and ClassifySource works out from its address whether it is a disk record, a live
 * stream or a local file; ToDesc goes the other way. Entry and list are tied by m_owner: an entry
 * is in at most one list, the list deletes what it still holds, and an entry deleted on its own
 * takes itself out first.
 */
#include "KelFile.h"

#include <KelFSBase/KelFSBase.h>

#include <QByteArray>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QByteArray Cut255(const QByteArray& text)
{
    return text.left(255);
}

} // namespace

CKelFile::~CKelFile()
{
    if (m_owner)
        m_owner->Remove(this);
}

QByteArray CKelFile::LocalFileAddress(const QString& path, const QString& format)
{
    QByteArray p = path.toUtf8();
    // The percent sign goes first, or the escapes added after it would be escaped again. A real
    // backslash becomes %5C before the slashes turn into backslashes, so the two stay apart:
    // "/a/b&c.dav" becomes "\a\b%26c.dav".
    p.replace('%', "%25");
    p.replace('&', "%26");
    p.replace('\\', "%5C");
    p.replace('/', '\\');
    return "filer://local/type=rec&format=" + format.toLower().toUtf8() + "&filename=" + p;
}

// The tests look for words anywhere in the address and the first match wins, so the disk test must
// stay ahead of the local one, which can match the same text. An address that fits none only sets
// the source.
void CKelFile::ClassifySource(const char* text)
{
    source = text ? text : "";
    const QByteArray s = source.ToByteArray();
    if (s.contains("kelfs") && s.contains("local") && s.contains("disk=") && s.contains("filename=")) {
        QByteArray disk;
        const int d = s.indexOf("disk=");
        const int p = s.indexOf("path=", d);
        // The disk is the text up to the separator before "path=": in "disk=sda&path=" the length
        // is 9 - 1 - 5 = 3, giving "sda". Without "path=" it stays empty.
        if (p > d)
            disk = Cut255(s.mid(d + 5, std::max(0, p - 1 - (d + 5))));
        const QByteArray file = s.mid(s.indexOf("filename=") + 9);
        unsigned a = 0, b = 0, c = 0, ch = 0, st = 0, e = 0;
        // All six hex fields must be read. "01_02_0003_04_05_0006" gives channel 4 and stream 5,
        // which the name below shows as 5 and 6 because it counts from 1.
        if (sscanf(file.constData(), "%02x_%02x_%04x_%02x_%02x_%04x", &a, &b, &c, &ch, &st, &e) == 6) {
            diskChannel = int32_t(ch);
            diskStream = int32_t(st);
        }
        CKelString n;
        n.Format("kelfs://disk=%s&idc=%d&ids=%d", disk.constData(), diskChannel + 1, diskStream + 1);
        name = n;
        path = source;
        format = "kelfs";
        kind = DiskRecord;
        flags |= 16;
        return;
    }
    if ((s.contains("vesk") || s.contains("rtsp")) && s.contains("mode=real") && s.contains("idc=")
        && s.contains("ids=")) {
        name = source;
        format = "vesk";
        kind = LiveStream;
        return;
    }
    if (s.contains("local") && s.contains("type=rec") && s.contains("filename=")) {
        // Folders are separated by "\\" in the address; the path keeps this platform's "/".
        const QByteArray file = s.mid(s.indexOf("filename=") + 9);
        // The address must hold at least one backslash; otherwise path, name and kind keep their
        // values.
        const int sep = file.lastIndexOf('\\');
        if (sep < 0)
            return;
        // The separators are turned before the percent decoding, so an escaped %5C comes back as a
        // real backslash and not as a folder separator.
        path = Cut255(QByteArray::fromPercentEncoding(QByteArray(file).replace('\\', '/')));
        name = QByteArray::fromPercentEncoding(file.mid(sep + 1));
        const int f = s.indexOf("format=");
        const int amp = f >= 0 ? s.indexOf('&', f) : -1;
        // The entry counts as a local file only when "format=" is closed by an ampersand; of the
        // value at most 15 characters are kept.
        if (f >= 0 && amp > f) {
            format = s.mid(f + 7, std::min(15, amp - (f + 7))).toLower();
            kind = LocalFile;
            flags |= 8;
        }
    }
}

int CKelFile::InitFromDesc(const CKelFileDesc* desc)
{
    if (!desc)
        return -4;
    flags |= 1;
    ClassifySource(desc->GetUri().GetBuffer());
    length = desc->GetLength();
    startTime = desc->GetTimeS();
    endTime = desc->GetTimeE();
    width = int16_t(desc->GetWidth());
    height = int16_t(desc->GetHeight());
    videoCodec = uint8_t(desc->GetVideoCodec());
    audioCodec = uint8_t(desc->GetAudioCodec());
    descriptorWord = int16_t(desc->GetWord());
    frameRate = uint32_t(desc->GetFrameRate());
    return 0;
}

int CKelFile::ToDesc(CKelFileDesc* desc) const
{
    if (!desc)
        return -1;
    desc->SetUri(source);
    // An entry without a path, such as a live stream, gives its name instead.
    desc->SetFileName(path.IsEmpty() ? name : path);
    desc->SetTimeS(startTime);
    desc->SetTimeE(endTime);
    desc->SetLength(length);
    desc->SetWord(uint16_t(descriptorWord));
    desc->SetSize(width, height);
    desc->SetVideoCodec(videoCodec);
    desc->SetAudioCodec(audioCodec);
    desc->SetFrameRate(int(frameRate));
    desc->SetSourceKind(kind);
    return 0;
}

// The owner is not copied: the copy belongs to no list until it is appended, whatever list the
// original is in.
void CKelFile::CopyFrom(const CKelFile& o)
{
    source = o.source;
    name = o.name;
    path = o.path;
    format = o.format;
    startTime = o.startTime;
    endTime = o.endTime;
    width = o.width;
    height = o.height;
    videoCodec = o.videoCodec;
    audioCodec = o.audioCodec;
    frameRate = o.frameRate;
    length = o.length;
    diskStream = o.diskStream;
    diskChannel = o.diskChannel;
    descriptorWord = o.descriptorWord;
    kind = o.kind;
    flags = o.flags;
}

CKelPlayFileList::CKelPlayFileList(const char* name, uint32_t capacity, bool allowDuplicates)
    : m_name(name ? name : "")
    , m_capacity(capacity < 1 || capacity > 65535 ? 65535 : capacity)
    , m_allowDuplicates(allowDuplicates)
{
}

CKelPlayFileList::~CKelPlayFileList()
{
    Clear();
}

int CKelPlayFileList::Append(CKelFile* entry)
{
    if (!entry)
        return -4;
    // An entry that already has an owner is refused, even if that owner is this list; two owners
    // would delete it twice.
    if (entry->m_owner)
        return -1;
    m_entries.push_back(entry);
    entry->m_owner = this;
    return 0;
}

// Takes the entry out without deleting it, so the caller owns it afterwards. An entry in no list
// counts as done and gives 0; one held by another list gives -1 and stays there.
int CKelPlayFileList::Remove(CKelFile* entry)
{
    if (!entry)
        return 0;
    if (entry->m_owner != this)
        return entry->m_owner ? -1 : 0;
    m_entries.remove(entry);
    entry->m_owner = nullptr;
    return 0;
}

CKelFile* CKelPlayFileList::Find(const char* source) const
{
    if (!source)
        return nullptr;
    for (CKelFile* e : m_entries)
        if (e->source.IsEqual(source))
            return e;
    return nullptr;
}

// Searches for the entry from the front each time; null for the last entry and also for one that
// is not in this list.
CKelFile* CKelPlayFileList::Next(const CKelFile* entry) const
{
    auto it = std::find(m_entries.begin(), m_entries.end(), entry);
    if (it == m_entries.end() || ++it == m_entries.end())
        return nullptr;
    return *it;
}

void CKelPlayFileList::Clear()
{
    while (!m_entries.empty()) {
        CKelFile* e = m_entries.front();
        m_entries.pop_front();
        // Cleared before the delete, so that the entry's destructor does not call back into
        // Remove.
        e->m_owner = nullptr;
        delete e;
    }
}

// A null descriptor gives -1; on failure the new entry is deleted and *out is left untouched.
int CKelPlayFileList::AddFromDesc(const CKelFileDesc* desc, CKelFile** out)
{
    auto* e = new CKelFile;
    if (e->InitFromDesc(desc) != 0 || Append(e) != 0) {
        delete e;
        return -1;
    }
    if (out)
        *out = e;
    return 0;
}

// The filter walks from the end because a removal shifts the items behind it, which would make a
// forward walk skip some.
int CKelPlayFileList::AddDescList(CKelFileDescList* list, std::list<CKelFile*>* added)
{
    if (!list)
        return -4;
    // Descriptors of sources already listed leave the caller's list too.
    if (!m_allowDuplicates && !m_entries.empty())
        for (int i = list->GetCount() - 1; i >= 0; --i)
            if (Find(list->GetAt(i)->GetUri().GetBuffer()))
                list->Remove(list->GetAt(i));
    for (int i = 0; i < list->GetCount(); ++i) {
        CKelFile* e = nullptr;
        if (AddFromDesc(list->GetAt(i), &e) == 0 && added)
            added->push_back(e);
    }
    return 0;
}

int CKelPlayFileList::CopyFromList(CKelPlayFileList* src, std::list<CKelFile*>* added)
{
    if (!src)
        return -4;
    // Entries of sources already listed are taken out of the source list (not deleted: the
    // caller owns them from then on).
    if (!m_allowDuplicates && !m_entries.empty()) {
        // Collected first and removed afterwards: Next finds its place by the entry itself, so
        // removing it during the walk would end the walk early.
        std::vector<CKelFile*> listed;
        for (CKelFile* s = src->First(); s; s = src->Next(s))
            if (Find(s->source.GetBuffer()))
                listed.push_back(s);
        for (CKelFile* s : listed)
            src->Remove(s);
    }
    // The remaining entries stay in the source list; this list gets copies that it owns.
    for (CKelFile* s = src->First(); s; s = src->Next(s)) {
        auto* e = new CKelFile;
        e->CopyFrom(*s);
        Append(e);
        if (added)
            added->push_back(e);
    }
    return 0;
}
