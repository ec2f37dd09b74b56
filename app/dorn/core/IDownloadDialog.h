#pragma once

#include <QString>

// What the core and the other modules call on the main window's download dialog, which the
// download module owns. Its signals (signal_showwholeprogress(int), signal_hideDownLoadDialog())
// and its slot slotDownloadStar(long,uint,const char*,const char*) are connected by name.
class IDownloadDialog
{
public:
    virtual ~IDownloadDialog() = default;
    virtual bool IsDownloading() const = 0;
    virtual void SlotClearAll() = 0;
    // Raises SignalDeviceKeyChanged: the downloads of the device take its new access key.
    virtual void NotifyDeviceKeyChanged(uint devId, const QString& key) = 0;
};
