#pragma once

#include "eventcenter/EventVideoOPT.h"

#include <QString>

class QObject;

// Download of the recording linked to an event into the client's download queue: right 13, a
// format choice, the queue's task and the start signal. Every download created after
// SetDownloadReceiver connects its signalDownLoadStar to the receiver's signal of that name.
class EventVideoDownload : public EventVideoOPT
{
    Q_OBJECT
public:
    static EventVideoDownload* Create(IVMSEvent* event) { return new EventVideoDownload(event); }
    // A null receiver leaves the current one in place.
    static void SetDownloadReceiver(QObject* receiver);
    static QObject* GetDownloadReceiver();

    int GetFormat() const { return m_format; }
    void SetFormat(int format) { m_format = format; }

    int OnProcess(void* arg) override;
    int CheckPermission() override;
    int Prepare() override;
    int AfterProcess(int result) override;
    // The download target "filew://local/type=rec&format=..&merge=true&pathname=<folder>", the
    // folder made when missing and percent-encoded; false (out empty) for a folder that cannot
    // be made or is too long.
    virtual bool MakeTargetUri(QByteArray& out);
    // The CGI record search of an IoT device into this download's file list.
    virtual int SearchByCgi(IKelFSSearchParam* param, IVMSDataDEV* dev);

signals:
    void signalDownLoadStar(long devid, uint chn, const char* strDst, const char* szKey);

protected:
    explicit EventVideoDownload(IVMSEvent* event);
    QByteArray TargetFor(const QString& folder) const;
    virtual QString TargetFolder() const;

    int m_format = 0;
};

// The same download into a folder of the caller's choice.
class EventVideoDownload2 : public EventVideoDownload
{
    Q_OBJECT
public:
    static EventVideoDownload2* Create(IVMSEvent* event) { return new EventVideoDownload2(event); }
    void SetSaveDir(const QString& folder) { m_saveDir = folder; }

protected:
    explicit EventVideoDownload2(IVMSEvent* event) : EventVideoDownload(event) {}
    QString TargetFolder() const override;

    QString m_saveDir;
};
