#pragma once

// Cloud upgrade record of a device: the answer of the version query (IO-control 131, result 4 =
// a newer version is offered) and of the progress query (132: a percentage, -2 done, -1 and -3
// failed).

#include <QByteArray>

class CKelCloudUpgradeInfo
{
public:
    int GetResult() const { return m_result; }
    void SetResult(int result) { m_result = result; }
    // The version the cloud offers (UTF-8); "" when none.
    const char* GetVerNew() const { return m_version.constData(); }
    void SetVerNew(const QByteArray& version) { m_version = version; }

private:
    int m_result = 0;
    QByteArray m_version;
};
