// The classic playback page's files: cutting a span of the selected window into a download
// task, snapshots of it, and local record files opened into it.
#include "PagePlayback.h"

#include "CDisplayManager.h"
#include "DeviceRecordSearch.h"
#include "DownloadRecManager.h"
#include "RecordClipDialog.h"
#include "RecordClipRange.h"
#include "RecordSearch.h"
#include "RecordSearchManager.h"
#include "SearchManager.h"
#include "VMSDataPBGrid.h"
#include "VideoPanelPlayback.h"
#include "core/DornLogging.h"

#include <DornClient/DornClient.h>
#include <KelBase/CKelString.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelSearch.h>
#include <KelFSBase/KelFSBase.h>
#include <Platform/Platform.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/VMSPermWidget.h>
#include <SightInfra/VMSUtility.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QStackedWidget>
#include <QTimer>

#include <memory>

namespace {

// This counts bytes of the encoded path, not characters, and is tested before escaping. A path of
// 100 characters that take three bytes each in UTF-8 has 300 bytes and is refused.
constexpr int kMaxEnginePath = 255;

// Null while there is no application object. The handle is asked for at each use and not kept by
// the page.
DORN_HANDLE Handle()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}

// Any code other than 1 and 2 gives mp4, so the format field of a cut target is filled for every
// value the clip dialog returns.
const char* formatName(int format)
{
    switch (format) {
    case 1: return "dav";
    case 2: return "avi";
    default: return "mp4";
    }
}

// Right 13 is checked for the record's own channel and group. Both mark buttons and the cut itself
// ask here, because the cut checks again on the record it is about to use.
bool mayCut(const VMSDataPBGrid* record)
{
    return INFRA::VMSPermWidget::VerifyUserPermission(
        13, __AolAct{1, unsigned(record->GetChanID()), unsigned(record->GetGroupID()), 0}, nullptr);
}

} // namespace

// A record path of "/data/rec" gives "/data/rec/Cut". The folder is only named here;
// BuildCutTarget creates it.
QString PagePlayback::CutFolder()
{
    const QString records = DornConfiguration::GetDornConfig()->GetFileOption().GetRecordPath();
    // The default folder of the options maps to its place on this platform, like every module's.
    return records.isEmpty() ? Platform::LocalFolder(QStringLiteral("c:/Record/Cut/")) : records + QStringLiteral("/Cut");
}

QByteArray PagePlayback::BuildCutTarget(int format)
{
    const QString folder = CutFolder();
    const QByteArray local = QFile::encodeName(folder);
    // The engine takes at most 255 bytes; a longer folder is refused, never cut short.
    if (local.size() > kMaxEnginePath || !QDir().mkpath(folder))
        return QByteArray();
    return QByteArray("filew://local/type=rec&format=") + formatName(format) + "&merge=true&pathname="
           + KelLocalTarget::Escape(local);
}

QByteArray PagePlayback::LocalFileUri(const QString& path)
{
    const QByteArray local = QFile::encodeName(path);
    if (local.isEmpty() || local.size() > kMaxEnginePath)
        return QByteArray();
    QByteArray uri("filer://local/type=rec&format=");
    if (path.endsWith(QLatin1String("dav")))
        uri += "dav&filename=";
    else if (path.endsWith(QLatin1String("avi")))
        uri += "avi&filename=";
    else if (path.endsWith(QLatin1String("mp4")))
        uri += "mp4&filename=";
    return uri + KelLocalTarget::Escape(local);
}

// --- Cut ----------------------------------------------------------------------------------------

void PagePlayback::on_m_btnRecord_clicked()
{
    // The button is a toggle whose state has already changed when the slot runs: checked means
    // this click marks the start, unchecked means it marks the end and cuts.
    auto* button = qobject_cast<QAbstractButton*>(Control("m_btnRecord"));
    VMSDataPBGrid* record = m_display ? m_display->GetWindowData(m_display->GetSelectedWindow()) : nullptr;
    if (!record)
        return;
    if (!mayCut(record)) {
        // Takes back the toggle of this click, so the button does not look as if a start had been
        // marked.
        button->setChecked(false);
        INFRA::NotifierManager::instance()->notify(tr("K2356_Fail"), tr("K4755_ErrNoPri"), 1, QStringLiteral("#"));
        return;
    }
    if (button->isChecked()) {
        m_display->setClipStartPos();
    } else {
        // The end has to be set before the cut, because CutSelectedWindow takes no times and reads
        // both marks from m_display.
        m_display->setClipEndPos();
        CutSelectedWindow();
    }
}

// Sets the same two marks as m_btnRecord, but its second click only stores the end and starts no
// cut.
void PagePlayback::on_m_btnRecord_2_clicked()
{
    auto* button = qobject_cast<QAbstractButton*>(Control("m_btnRecord_2"));
    VMSDataPBGrid* record = m_display ? m_display->GetWindowData(m_display->GetSelectedWindow()) : nullptr;
    if (!record)
        return;
    if (!mayCut(record)) {
        button->setChecked(false);
        INFRA::NotifierManager::instance()->notify(tr("K2356_Fail"), tr("K4755_ErrNoPri"), 1, QStringLiteral("#"));
        return;
    }
    if (button->isChecked())
        m_display->setClipStartPos();
    else
        m_display->setClipEndPos();
}

// Turns the two marks into a queued download: order the times, let the user confirm the range,
// build the target, search the files on a worker, then queue them back on the page's thread. Each
// step can end the cut, and nothing is queued before the search has returned.
void PagePlayback::CutSelectedWindow()
{
    if (!m_display)
        return;
    // A missing or empty mark means no span was chosen, and the call ends without a message. Two
    // equal marks are a span of no length, and that is reported.
    CKelTime* start = m_display->GetClipStart();
    CKelTime* end = m_display->GetClipEnd();
    if (!start || !end || start->IsEmpty() || end->IsEmpty())
        return;
    if (CKelTime::Compare(*start, *end) == 0) {
        INFRA::MessageBox::Warning(this, QString(), tr("K3590_CutTimesInvalid"));
        return;
    }
    const int window = m_display->GetSelectedWindow();
    VMSDataPBGrid* record = m_display->GetWindowData(window);
    if (!record)
        return;
    if (!mayCut(record)) {
        INFRA::NotifierManager::instance()->notify(tr("K2356_Fail"), tr("K4755_ErrNoPri"), 1, QStringLiteral("#"));
        return;
    }
    // The end can lie before the start when the user moved back between the two clicks. Marks of
    // 10:05 and 10:00 become the range 10:00 to 10:05.
    const bool ordered = CKelTime::Compare(*start, *end) < 0;
    m_clipRange->SetStartTime(ordered ? *start : *end);
    m_clipRange->SetEndTime(ordered ? *end : *start);

    // The dialog is given m_clipRange itself, and CutSearchOf reads its times from the same object
    // afterwards. The search must therefore be built after the dialog is accepted.
    RecordClipDialog dialog(nullptr, 1);
    dialog.SetClipDesc(m_clipRange.get());
    dialog.LoadRange();
    if (dialog.exec() != QDialog::Accepted)
        return;

    // The record belongs to the window, which may change while the worker runs. The slot below
    // captures these values and never the record pointer.
    const int devId = record->GetDevID();
    const int channel = record->GetChanIndex();
    const QByteArray key = record->GetAccessKey();
    const int format = dialog.GetFormat();
    // Built before the search, so an unusable folder is reported without waiting for the device.
    const QByteArray target = BuildCutTarget(format);
    if (target.isEmpty()) {
        INFRA::MessageBox::Warning(this, QString(), tr("K3522_MsgDownloadFileErr"));
        return;
    }
    // The device is searched on the busy worker; the queue copies the files, and the list goes
    // with the last of the two that hold it.
    const auto search = CutSearchOf(window);
    auto files = std::make_shared<CKelFileDescList>(true);
    // An empty function means the window cannot be searched. The worker then leaves the list empty
    // and still returns, so the slot below runs and AddSingleTask decides the outcome.
    INFRA::BusyLoading* busy = INFRA::BusyLoading::run(this, [search, files] {
        if (search)
            search(*files);
        return 0;
    });
    m_cutBusy = busy;
    // With the page as context object the slot runs on the page's thread and is dropped if the
    // page is destroyed first. The worker's number is always 0 and is ignored; the list carries
    // the result.
    connect(busy, &INFRA::BusyLoading::returned, this, [this, files, devId, channel, format, target, key](int) {
        DownloadRecManager* queue = DownloadRecManager::GetInstance();
        if (queue->AddSingleTask(files.get(), devId, channel, format, 1) < 0) {
            // Nothing was queued (no recordings in the span): starting "the next waiting task"
            // would start someone else's download.
            INFRA::MessageBox::Warning(this, QString(), tr("K3522_MsgDownloadFileErr"));
            return;
        }
        // A download is started only when none is running. Otherwise the new task stays in the
        // queue, and the signal below is emitted all the same.
        if (!queue->HasRunningTask() && queue->StartDown(devId, unsigned(channel), target.constData(), key.constData(), 0) < 0) {
            INFRA::MessageBox::Warning(this, QString(), tr("K3522_MsgDownloadFileErr"));
            return;
        }
        // Both pointers lead into byte arrays held by this lambda, so a receiver that needs them
        // after the emission has to copy the text.
        emit signalDownLoadStar(long(devId), uint(channel), target.constData(), key.constData());
    });
}

// Runs the same search on the caller's thread and returns when it is done. The span is the one in
// m_clipRange, and the list is left as it was when the window cannot be searched.
void PagePlayback::getCutFileList(int window, CKelFileDescList& list)
{
    if (const auto search = CutSearchOf(window))
        search(list);
}

// Splits the search in two. Everything that touches the page, its windows or its panel is read
// here, on the calling thread; the returned function holds only copies and shared objects and can
// run on a worker. It is empty when the window has no record, the device lookup fails, or the
// engine's search has no device URL.
std::function<void(CKelFileDescList&)> PagePlayback::CutSearchOf(int window)
{
    VMSDataPBGrid* record = m_display ? m_display->GetWindowData(window) : nullptr;
    if (!record)
        return {};
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    if (DornGetDev(Handle(), unsigned(record->GetDevID()), dev.Get()) != 0)
        return {};
    auto request = std::make_shared<IKelFSSearchParam>(1);
    request->SetMediaType(1);
    request->SetRecordType(0xFFFF);
    request->SetStreamType(0);
    request->SetTimeS(m_clipRange->GetStartTime());
    request->SetTimeE(m_clipRange->GetEndTime());
    const int channel = record->GetChanIndex();
    // Channels 1..128 have a bit; a higher one searches none.
    if (channel >= 1 && channel <= 128)
        request->AddChannel(0, channel);
    const QByteArray key = dev->GetAccessKey().toUtf8();

    // Where the window was searched: its window search's location, else the panel's.
    int location = RecordSearch::Devices;
    // A window search without a first channel does not count. The panel's present location is used
    // then, and without a panel the device location set above stays.
    if (RecordSearchManager* search = m_search ? m_search->GetRecordSearchManager(window) : nullptr;
        search && search->GetFirstChannel())
        location = search->GetMode();
    else if (m_recordSearch)
        location = m_recordSearch->GetSearchLocation();

    if (location == RecordSearch::RecordingServers) {
        request->AddCUID(dev->GetCUID(channel).left(20).toUtf8().constData());
        // The recording server's address comes from its login: looked up with the search.
        const DORN_HANDLE server = Handle();
        const unsigned devId = unsigned(record->GetDevID());
        // A failed lookup or an empty address leaves the list untouched, which looks to the caller
        // like a span without recordings.
        return [server, devId, request, key](CKelFileDescList& list) {
            CKelString found;
            if (DornRECGetDeviceURL(server, devId, found) != 0 || found.IsEmpty())
                return;
            KelMediaSearch(found.GetBuffer(), request.get(), &list, 0, key.constData(), key.constData());
        };
    }
    // The device's own recordings: its CGI for an IoT device (the window's channel), an ONVIF
    // record search, or the engine's search.
    if (dev->IsIOTDev())
        return [dev, request](CKelFileDescList& list) { DeviceRecordSearch::SearchIot(dev.Get(), request.get(), &list); };
    // The IoT test comes first, so an IoT device that also names this protocol takes the IoT
    // search. Both branches return before the URL test and so work without a device URL.
    if (dev->GetProtocal().compare(QLatin1String("onvif"), Qt::CaseInsensitive) == 0)
        return [dev, request](CKelFileDescList& list) { DeviceRecordSearch::SearchOnvif(dev.Get(), request.get(), &list); };
    const QByteArray url = dev->GetDeviceURL().toUtf8();
    if (url.isEmpty())
        return {};
    // A device with an access key is searched with that key as both user and password; the stored
    // login is used only when the key is empty.
    const QByteArray user = key.isEmpty() ? dev->GetUser().toUtf8() : key;
    const QByteArray password = key.isEmpty() ? dev->GetPwd().toUtf8() : key;
    // The byte arrays are captured by value, so the pointers taken from them stay valid for the
    // whole search.
    return [url, request, user, password](CKelFileDescList& list) {
        KelMediaSearch(url.constData(), request.get(), &list, 0, user.constData(), password.constData());
    };
}

// --- Snapshot -----------------------------------------------------------------------------------

void PagePlayback::on_m_btnCapture_clicked()
{
    CaptureSelectedWindow();
}

// Saves the selected window's picture in the device's snapshot folder, then opens it in the
// desktop's program. The target is built from folder and name, but the path that is opened is the
// one the snapshot call hands back.
void PagePlayback::CaptureSelectedWindow()
{
    if (!m_display)
        return;
    const int window = m_display->GetSelectedWindow();
    VMSDataPBGrid* record = m_display->GetWindowData(window);
    if (!record)
        return;
    // Right 21 here, where cutting asks for 13: the two are checked apart.
    if (!INFRA::VMSPermWidget::VerifyUserPermission(
            21, __AolAct{1, unsigned(record->GetChanID()), unsigned(record->GetGroupID()), 0}, nullptr)) {
        INFRA::NotifierManager::instance()->notify(tr("K2356_Fail"), tr("K4755_ErrNoPri"), 1, QStringLiteral("#"));
        return;
    }
    // This is the window's playback time, not the clock's; it goes into the file name. If it
    // cannot be read, no picture is taken and no message is shown.
    CKelTime now;
    if (m_display->QueryPlaybackTime(window, &now) != 0)
        return;
    DornConfiguration* config = DornConfiguration::GetDornConfig();
    const QString folder = QDir::toNativeSeparators(config->GetFileOption().GetSnapshotPath() + QLatin1Char('/')
                                                    + VMSUtility::GetSnapshotPath(1, unsigned(record->GetDevID()), 0));
    // Format 1 is bmp and every other value is jpg. The choice is used three times below, for the
    // target, the snapshot call and the fisheye view, and these must agree.
    const bool bmp = config->GetVideoOption().GetSnapshotFormat() == 1;
    // The name follows the window's group item (its device, channel and stream).
    auto group = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
    // Stays null when the group cannot be read; the name is then made from device id and channel.
    // The group object is kept until the name is built because the item comes from it.
    IVMSDataGRPVideoItem* item = nullptr;
    if (DornGetGroup(Handle(), unsigned(record->GetGroupID()), group.Get()) == 0)
        item = group->GetVideoItem(unsigned(record->GetChanID()));
    const QString name = item ? VMSUtility::getSaveFileName(item, now, false, true, true)
                              : VMSUtility::getSaveFileName(unsigned(record->GetDevID()), record->GetChanIndex(), 0,
                                                            now, false, true, true);
    const QByteArray localFolder = QFile::encodeName(folder);
    const QByteArray localName = QFile::encodeName(name);
    // The 1 stands for the separator. A folder of 200 bytes and a name of 54 make 255 and pass; a
    // name of 55 is refused.
    if (localFolder.size() + 1 + localName.size() > kMaxEnginePath) {
        INFRA::MessageBox::Warning(this, QString(), tr("K0805_CaptureFailed"));
        return;
    }
    QDir().mkpath(folder);
    const QByteArray target = QByteArray("filew://local/type=pic&format=") + (bmp ? "bmp" : "jpg") + "&pathname="
                              + KelLocalTarget::Escape(localFolder) + "&filename=" + KelLocalTarget::Escape(localName);
    CKelString saved;
    if (m_display->Snapshot(window, 0, target.constData(), &saved, bmp ? 35 : 3) != 0) {
        INFRA::MessageBox::Warning(this, QString(), tr("K0805_CaptureFailed"));
        return;
    }
    const QString path = saved.ToQString();
    // The fisheye call gets the path that Snapshot returned, so it has to follow it.
    if (INFRA::VideoGrid* cell = m_panel->GetCurrentVideoGrid())
        if (cell->IsFisheye())
            cell->SnapShotFisheyeView(path, bmp ? 1 : 0);
    // The desktop's program for pictures opens it, the path as one argument (no shell).
    QTimer::singleShot(50, this, [path] { VMSUtility::OpenPicture(path); });
}

// --- Local files --------------------------------------------------------------------------------

void PagePlayback::on_m_btnOpenFile_clicked()
{
    if (!m_display)
        return;
    // Fixed before the file dialog opens, so the file goes to the window that was selected at the
    // click.
    const int window = m_display->GetSelectedWindow();
    QString start = DornConfiguration::GetDornConfig()->GetFileOption().GetRecordPath();
    if (start.isEmpty())
        start = QStringLiteral(".");
    const QString path = VMSUtility::getOpenFileName(this, tr("K4756_OpenFile"), start,
                                                     QStringLiteral("Record files(*.dav *.mp4 *.avi)"));
    if (path.isEmpty())
        return;
    // Reached only after a file was chosen, so cancelling leaves the window as it was. The close
    // comes before the open is tried and is not undone if that fails.
    close(window, true);
    const QByteArray uri = LocalFileUri(path);
    // The starting value counts as failure, so a refused path gives the same message as a failed
    // open.
    int rc = -1;
    if (!uri.isEmpty()) {
        // The file is presented as a list of one entry, the form a search result has too. Neither
        // object is deleted here: the entry goes into the list and the list to the window.
        auto* files = new CKelFileDescList(true);
        auto* file = new CKelFileDesc;
        file->SetUri(uri.constData());
        files->Add(file);
        m_display->SetWindowFiles(window, files);
        rc = m_display->OpenRecord(window, nullptr, true, false, nullptr);
    }
    if (rc != 0) {
        INFRA::MessageBox::Warning(this, QString(), tr("K4757_OpenFileFailed"));
        return;
    }
    // Source 1 marks a local file. UpdateVideoGeometry shows the smart controls only for source 0,
    // so they stay away at its next run until resetPanel sets the source back.
    m_panelSource = 1;
    m_playCtrl->setCurrentIndex(1);
    RefreshControls();
}
