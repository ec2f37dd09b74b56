#pragma once

// The lock of one record file on a device: IO-control 171 (in: this record) sets it, 170 (out:
// this record, its file name set) reads it back. A locked file is kept when the device's disk
// overwrites old recordings. An unknown file name answers a negative code.

#include <KelBase/CKelString.h>

class CKelPlayBackLock
{
public:
    // The device's name of the file (the "filename=" part of its address).
    void set_file_name(const CKelString& name) { m_fileName = name; }
    const CKelString& get_file_name() const { return m_fileName; }
    void set_lock(bool lock) { m_lock = lock; }
    bool get_lock() const { return m_lock; }

private:
    CKelString m_fileName;
    bool m_lock = false;
};
