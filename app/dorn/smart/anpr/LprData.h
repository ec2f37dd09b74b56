#pragma once

// Rows of the licence-plate pages. Each wraps one row of a device's CGI answer so that the table
// and tree models can show it; none has an object type of its own (type -1), none is stored or
// sent through the client library, and their fields stay out of JSON and comparisons.

#include <KelBase/CKelString.h>
#include <SightCore/IVMSData.h>

#include <QString>
#include <QStringList>

class IVMSArray;
class IVMSDataDEV;

// The translated text of a plate result code of the device (import rows, quick add, library
// page): the known refusals by key, any other code in decimal.
QString PlateResultText(int code);

// The text that a record's list verdict is shown as: the first of "success", "strange", "allow",
// "block" that the lower-cased verdict contains gives its key; otherwise the verdict as written.
QString PlateListTypeText(const QString& listType);

// A text for a view: "--" for an empty text or a lone "-".
QString PlateDashText(const CKelString& text);

// One row of a plate import: what the file said and what became of it.
class IVMSDataIMP : public IVMSData
{
public:
    static IVMSDataIMP* CreateObject() { return new IVMSDataIMP(); }

    bool GetHasValidity() const { return m_hasValidity; }
    void SetHasValidity(bool v) { m_hasValidity = v; }
    int GetCheckCode() const { return m_checkCode; }
    void SetCheckCode(int v) { m_checkCode = v; }
    int GetResultCode() const { return m_resultCode; }
    void SetResultCode(int v) { m_resultCode = v; }
    const CKelString& GetPlate() const { return m_plate; }
    void SetPlate(const char* v) { m_plate = v; }
    const CKelString& GetOwner() const { return m_owner; }
    void SetOwner(const char* v) { m_owner = v; }
    const CKelString& GetStartTime() const { return m_startTime; }
    void SetStartTime(const char* v) { m_startTime = v; }
    const CKelString& GetEndTime() const { return m_endTime; }
    void SetEndTime(const char* v) { m_endTime = v; }
    CKelString ResultText() const;

    // From another import row: plate, owner, times and result code; the validity flag and the
    // reader's verdict stay. The base copy always runs with mode 1.
    int Copy(const IVMSData* src, int mode = 1) override;

protected:
    IVMSDataIMP() : IVMSData(-1) {}
    ~IVMSDataIMP() override = default;
    IVMSData* CreateEmpty() const override { return new IVMSDataIMP(); }

private:
    bool m_hasValidity = true;
    int m_checkCode = 0;
    int m_resultCode = 0;
    CKelString m_plate, m_owner, m_startTime, m_endTime;
};

// One plate monitoring task of a channel.
class IVMSDataMTK : public IVMSData
{
public:
    static IVMSDataMTK* CreateObject() { return new IVMSDataMTK(); }

    int GetTaskId() const { return m_taskId; }
    void SetTaskId(int v) { m_taskId = v; }
    // 1: from the per-channel task list (names comma-separated there); 0: the other list.
    int GetKind() const { return m_kind; }
    void SetKind(int v) { m_kind = v; }
    const QStringList& GetLibraries() const { return m_libraries; }
    void SetLibraries(const QStringList& v) { m_libraries = v; }
    bool GetEnabled() const { return m_enabled; }
    void SetEnabled(bool v) { m_enabled = v; }

protected:
    IVMSDataMTK() : IVMSData(-1) {}
    ~IVMSDataMTK() override = default;
    IVMSData* CreateEmpty() const override { return new IVMSDataMTK(); }

private:
    int m_taskId = 0;
    int m_kind = 0;
    QStringList m_libraries;
    bool m_enabled = false;
};

// A node of the plate-library tree: the root, a device or one library of a device. The node owns
// its children (through its array); parent and device are not owned.
class IVMSDataPLIB : public IVMSData
{
public:
    static IVMSDataPLIB* CreateObject(IVMSDataPLIB* parent = nullptr) { return new IVMSDataPLIB(parent); }

    IVMSDataPLIB* GetParent() const { return m_parent; }
    IVMSDataDEV* GetDevice() const { return m_device; }
    void SetDevice(IVMSDataDEV* v) { m_device = v; }
    int GetLibraryId() const { return m_libraryId; }
    void SetLibraryId(int v) { m_libraryId = v; }
    int GetPlateCount() const { return m_plateCount; }
    void SetPlateCount(int v) { m_plateCount = v; }
    unsigned GetActionMask() const { return m_actionMask; }
    void SetActionMask(unsigned v) { m_actionMask = v; }
    const CKelString& GetName() const { return m_name; }
    void SetName(const char* v) { m_name = v; }
    IVMSArray* GetChildren() const { return m_children; }

    // Makes this node the child's parent and appends it (the array takes a reference).
    void AddChild(IVMSDataPLIB* child);
    IVMSDataPLIB* ChildAt(int position) const;
    int ChildCount() const;
    // Position among the parent's children; -1 without a parent or when not found there.
    int IndexInParent() const;
    // Takes the child out; the array drops its reference.
    void RemoveChild(IVMSDataPLIB* child);

protected:
    explicit IVMSDataPLIB(IVMSDataPLIB* parent);
    ~IVMSDataPLIB() override;
    IVMSData* CreateEmpty() const override { return new IVMSDataPLIB(nullptr); }

private:
    IVMSDataPLIB* m_parent = nullptr;
    IVMSDataDEV* m_device = nullptr;
    IVMSArray* m_children = nullptr;
    int m_libraryId = -1;
    int m_plateCount = 0;
    unsigned m_actionMask = 0;
    CKelString m_name;
};

// One pass or alarm record of a plate search; the id is its 1-based position in the answer.
class IVMSDataPTR : public IVMSData
{
public:
    static IVMSDataPTR* CreateObject() { return new IVMSDataPTR(); }

    const CKelString& GetChannelName() const { return m_channelName; }
    void SetChannelName(const char* v) { m_channelName = v; }
    const CKelString& GetCaptureTime() const { return m_captureTime; }
    void SetCaptureTime(const char* v) { m_captureTime = v; }
    const CKelString& GetPlate() const { return m_plate; }
    void SetPlate(const char* v) { m_plate = v; }
    const CKelString& GetExtraText() const { return m_extraText; }
    void SetExtraText(const char* v) { m_extraText = v; }
    const CKelString& GetListType() const { return m_listType; }
    void SetListType(const char* v) { m_listType = v; }
    // The device's 1-based channel that captured the record (0 not known).
    int GetChannel() const { return m_channel; }
    void SetChannel(int v) { m_channel = v; }
    // The record's three pictures as Base64 texts (null none); i is 0, 1 or 2.
    const char* GetPicture(int i) const { return i >= 0 && i < 3 ? m_pictures[i] : nullptr; }
    // Frees the pictures held so far and takes the three given malloc'ed buffers (any may be null).
    void SetPictures(char* first, char* second, char* third);
    QString ListTypeText() const { return PlateListTypeText(m_listType.ToQString()); }

    // Empties the texts and frees the pictures; the list verdict stays.
    void Clear() override;

protected:
    IVMSDataPTR() : IVMSData(-1) {}
    ~IVMSDataPTR() override;
    IVMSData* CreateEmpty() const override { return new IVMSDataPTR(); }

private:
    CKelString m_channelName, m_captureTime, m_plate, m_extraText, m_listType;
    int m_channel = 0;
    char* m_pictures[3] = {nullptr, nullptr, nullptr};
};

// One plate of a plate library; the id is the entry's second number, shown as the row number.
class IVMSDataVLM : public IVMSData
{
public:
    static IVMSDataVLM* CreateObject() { return new IVMSDataVLM(); }

    int GetPlateKey() const { return m_plateKey; }
    void SetPlateKey(int v) { m_plateKey = v; }
    const CKelString& GetPlate() const { return m_plate; }
    void SetPlate(const char* v) { m_plate = v; }
    const CKelString& GetOwner() const { return m_owner; }
    void SetOwner(const char* v) { m_owner = v; }
    const CKelString& GetStartTime() const { return m_startTime; }
    void SetStartTime(const char* v) { m_startTime = v; }
    const CKelString& GetEndTime() const { return m_endTime; }
    void SetEndTime(const char* v) { m_endTime = v; }
    const CKelString& GetStatus() const { return m_status; }
    void SetStatus(const char* v) { m_status = v; }
    const CKelString& GetValidity() const { return m_validity; }
    void SetValidity(const char* v) { m_validity = v; }
    QString StatusText() const;

protected:
    IVMSDataVLM() : IVMSData(-1) {}
    ~IVMSDataVLM() override = default;
    IVMSData* CreateEmpty() const override { return new IVMSDataVLM(); }

private:
    int m_plateKey = 0;
    CKelString m_plate, m_owner, m_startTime, m_endTime, m_status, m_validity;
};
