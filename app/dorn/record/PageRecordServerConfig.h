#pragma once

#include <SightInfra/FrameLessDialog.h>

#include <QDateTime>
#include <QString>

class CKelString;
class DownloadRecManager;
class IKelFSSearchParam;
class IVMSData;
class IVMSDataDEV;
class IVMSList;
class QTimer;
class RecordServerPages;

namespace Ui {
class PageRecordServerConfig;
}

// The modal dialog that configures and inspects one recording server (a device of type 50): the
// recording-server pages (disks and formatting, recorded channels and their streams, disk states
// and storage blocks, and the record files) over the server's address, whose record files are
// also downloaded through the client's download queue. The opener calls SetRecordServer, then
// (only on 0) Init, and runs it.
class PageRecordServerConfig : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    explicit PageRecordServerConfig(QWidget* parent = nullptr);
    ~PageRecordServerConfig() override;

    // 0; -1 for null, -4 for an object that is not a device. Keeps a reference.
    int SetRecordServer(IVMSData* device);
    void Init();
    // The recording service's address for the server; the client library's result.
    int GetServerUrl(CKelString& url);

    // The target the downloads of this page write to: the record folder of the file-saving
    // option plus "/Orvo" (or the platform's place of "c:/Record/Orvo"), format 3 mp4, 1 dav,
    // 2 avi, 4 jpg. Empty when the folder is too long for the engine to take whole.
    static QByteArray DownloadTarget(int format);
    // The record-file search request of the page's inputs (times to the second, channels 1 to
    // 16 of the stream, every record type; the CUID only when one is given).
    static void FillSearchRequest(const QDateTime& start, const QDateTime& end, int stream, const QByteArray& cuid,
                                  IKelFSSearchParam& request);
    // The folder part of DownloadTarget.
    static QString DownloadFolder();

    // The pages, for checks.
    RecordServerPages& Pages() const { return *m_pages; }

signals:
    void signalDownLoadStar(long devid, uint chn, const char* strDst, const char* szKey);

public slots:
    void OnTimer();
    void OnDownload(int row);

private:
    void InitNavigation();
    // The page's record-file search on the server; runs on the overlay's worker.
    int SearchRecordFiles(const QDateTime& start, const QDateTime& end, int stream, const QByteArray& cuid,
                          IVMSList*& found);

    Ui::PageRecordServerConfig* ui;
    RecordServerPages* m_pages = nullptr;
    IVMSDataDEV* m_server = nullptr;
    unsigned m_serverId = 0;
    QTimer* m_timer = nullptr;
    DownloadRecManager* m_downloads = nullptr;
};
