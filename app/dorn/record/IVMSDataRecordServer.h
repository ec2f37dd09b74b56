#pragma once

#include <SightCore/IVMSData.h>

// A recording-server text row of the data model: a text and a number, never stored. The object
// owns a heap copy of its text; SetText replaces it with a copy of the new one.
class IVMSDataRecordServer : public IVMSData
{
public:
    // An empty row (no text, number 0); one reference for the caller.
    static IVMSDataRecordServer* CreateObject();

    // The row's own copy (null when it has none); valid until the next SetText or the end of
    // the object.
    const char* GetText() const { return m_text; }
    // Frees the old copy and keeps a copy of text (null clears it).
    void SetText(const char* text);
    int GetNumber() const { return m_number; }
    void SetNumber(int number) { m_number = number; }

    int Copy(const IVMSData* src, int mode = 1) override;
    bool Equals(const IVMSData* other) const override;
    void Clear() override;

protected:
    // Object type 0, which other rows of the program share: tell it apart with dynamic_cast.
    IVMSDataRecordServer() : IVMSData(0) {}
    ~IVMSDataRecordServer() override;
    IVMSData* CreateEmpty() const override { return new IVMSDataRecordServer; }

private:
    char* m_text = nullptr;
    int m_number = 0;
};
