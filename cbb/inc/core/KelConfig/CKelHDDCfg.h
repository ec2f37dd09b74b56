#pragma once

// Disks of a device (IO-control 57). Sizes in megabytes.

#include <KelBase/CKelString.h>

#include <QVector>

class CKelHDDInfo
{
public:
    // Disk states; a disk in state 7, 10 or 11 is not usable.
    enum Status : int { Normal = 0, Broken = 7, Unformatted = 10, ReadOnly = 11 };

    CKelHDDInfo() = default;
    CKelHDDInfo(const char* name, unsigned capacityMB, unsigned usedMB, bool backup, int status)
        : m_name(name), m_capacity(capacityMB), m_used(usedMB), m_backup(backup), m_status(status)
    {
    }
    unsigned GetCapacity() const { return m_capacity; }
    unsigned GetUsedSpace() const { return m_used; }
    // "N/A" for an empty slot.
    const char* GetName() const { return m_name.GetBuffer(); }
    bool GetIsBackup() const { return m_backup; }
    int GetStatus() const { return m_status; }

private:
    CKelString m_name;
    unsigned m_capacity = 0;
    unsigned m_used = 0;
    bool m_backup = false;
    int m_status = Normal;
};

class CKelHDDCfg
{
public:
    int GetHDDCount() const { return m_disks.size(); }
    // Owned by the record; null out of range.
    const CKelHDDInfo* GetHDD(int index) const
    {
        return index >= 0 && index < m_disks.size() ? &m_disks[index] : nullptr;
    }
    void AddHDD(const CKelHDDInfo& disk) { m_disks.append(disk); }
    void RemoveAllHDD() { m_disks.clear(); }

private:
    QVector<CKelHDDInfo> m_disks;
};
