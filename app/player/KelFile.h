#pragma once

#include <KelBase/CKelObject.h>
#include <KelBase/CKelString.h>
#include <KelBase/CKelTime.h>

#include <cstdint>
#include <list>

class CKelFileDesc;
class CKelFileDescList;
class CKelList;
class CKelPlayFileList;

// One entry of the player's play list: a local record file, a record on a recorder disk or a
// live stream, with the source text it came from and what ClassifySource derives from it.
//
// A local record file's address names its folders with "\" separators (the engine reads them as
// this platform's "/"); the path in the address is percent-encoded for "%", "&" and a "\" that
// is part of a name, and ClassifySource decodes it. The entry's path is the file's local path.
class CKelFile : public CKelObject
{
public:
    enum Kind { Unclassified = 0, LocalFile = 1, DiskRecord = 2, LiveStream = 4 };

    CKelFile() = default;
    ~CKelFile() override;
    CKelFile(const CKelFile&) = delete;
    CKelFile& operator=(const CKelFile&) = delete;

    void ClassifySource(const char* source);
    // -4 without descriptor, else 0.
    int InitFromDesc(const CKelFileDesc* desc);
    // -1 without descriptor, else 0.
    int ToDesc(CKelFileDesc* desc) const;
    void CopyFrom(const CKelFile& other);

    // The address of a local record file for the engine and for ClassifySource.
    static QByteArray LocalFileAddress(const QString& path, const QString& format);

    CKelString source, name, path, format;
    CKelTime startTime, endTime;
    int16_t width = 0, height = 0;
    uint8_t videoCodec = 0, audioCodec = 0;
    uint32_t frameRate = 0;
    uint64_t length = 0;
    int32_t diskStream = 0, diskChannel = 0;
    int16_t descriptorWord = 1;
    int16_t kind = 0;
    uint16_t flags = 1;

    CKelPlayFileList* owner() const { return m_owner; }

private:
    friend class CKelPlayFileList;
    CKelPlayFileList* m_owner = nullptr;
};

// An ordered, owning list of play-list entries under a name.
class CKelPlayFileList : public CKelObject
{
public:
    CKelPlayFileList(const char* name, uint32_t capacity, bool allowDuplicates);
    ~CKelPlayFileList() override;
    CKelPlayFileList(const CKelPlayFileList&) = delete;
    CKelPlayFileList& operator=(const CKelPlayFileList&) = delete;

    const CKelString& Name() const { return m_name; }
    uint32_t Capacity() const { return m_capacity; }
    int Count() const { return int(m_entries.size()); }

    // 0; -4 without entry; -1 when the entry already belongs to a list.
    int Append(CKelFile* entry);
    int Add(CKelFile* entry) { return Append(entry); }
    // 0 (also for null); -1 when the entry belongs to another list. Unlinks without deleting.
    int Remove(CKelFile* entry);
    CKelFile* Find(const char* source) const;
    CKelFile* First() const { return m_entries.empty() ? nullptr : m_entries.front(); }
    CKelFile* Next(const CKelFile* entry) const;
    void Clear();
    int AddFromDesc(const CKelFileDesc* desc, CKelFile** out);
    // Adds an entry per descriptor. Without duplicates, descriptors whose URI is already listed
    // are first deleted from the caller's list. added (may be null) receives each new entry.
    int AddDescList(CKelFileDescList* list, std::list<CKelFile*>* added);
    // Adds a copy of each entry of source. Without duplicates, entries whose source is already
    // listed are first taken out of source (unlinked, not deleted: the caller then owns them).
    int CopyFromList(CKelPlayFileList* source, std::list<CKelFile*>* added);

private:
    CKelString m_name;
    uint32_t m_capacity;
    bool m_allowDuplicates;
    std::list<CKelFile*> m_entries;
};
