#pragma once

// Local firmware upgrade record (IO-control 0x180001 starts the upgrade with it, 184 stops it).
// The engine reads the file itself and reports on a thread of its own through the callback:
//   (total, current) with total > 0 while the file is sent (current bytes of total),
//   (-1, p) while the device writes and checks it (p from 0 to 100),
//   (0, -1) when the device took it, (0, code) when the upgrade failed.
// The record must outlive the upgrade: its destructor stops a running one and waits for it, so no
// callback comes after the record is gone.

#include <QByteArray>

#include <cstdint>
#include <memory>

typedef void (*KelUpgradeProgressFn)(void* unused0, void* unused1, int32_t total, int32_t current, void* user);

class CKelSystemMaintain
{
public:
    CKelSystemMaintain();
    ~CKelSystemMaintain();
    CKelSystemMaintain(const CKelSystemMaintain&) = delete;
    CKelSystemMaintain& operator=(const CKelSystemMaintain&) = delete;

    // Path in the local 8-bit code page.
    void SetUpgradeFile(const char* path, int flags);
    const QByteArray& GetUpgradeFile() const { return m_path; }
    KelUpgradeProgressFn m_progress = nullptr;
    void SetUserData(void* user) { m_user = user; }
    void* GetUserData() const { return m_user; }

    // The engine's side of the record.
    struct Run;
    std::shared_ptr<Run> m_run;

private:
    QByteArray m_path;
    void* m_user = nullptr;
};
