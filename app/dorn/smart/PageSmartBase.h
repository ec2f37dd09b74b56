#pragma once

// Common base of the smart real-time pages (detection, face, licence plate). It shows the smart
// live view with a strip for result panels below it and a column on its right, keeps a table of
// the smart streams of the channels its live view plays, receives their smart frames on the
// media engine's thread, queues the frames' pictures to the picture thread under
// "<snapshot folder>/smartSnapshot/..." and hands one result record per detected object to the
// result thread that feeds the panels. A subclass sets the type mask bits it shows and supplies
// the panels.
//
// Device texts (picture information, address, channel) enter folder and file names only after
// VMSUtility::ReplaceSpecialCharacters, so every path stays under "smartSnapshot". Plate
// pictures go straight into "smartSnapshot", which the plate path creates.

#include "core/DornDispatcher.h"

#include <KelBase/CPacket.h>
#include <KelFSBase/KelSmartRecords.h>
#include <SightInfra/PageBase.h>

#include <QMap>
#include <QMutex>
#include <QString>

#include <atomic>

class CKelMsg;
class CKelUrl;
class IKelCallback;
class IKelSmartFrame;
class IFrameIntake;
class IPictureSave;
class IShowBlend;
class QBoxLayout;
class QHBoxLayout;
class QVBoxLayout;
class SmartPreviewWidget;
struct SmartFrameJob;

struct SmartStreamInfo
{
    QString channelLabel; // channel name, "_", device name
    QString deviceUrl;    // the device's CGI base URL
    int devId = 0;
    int chnIndex = 0;
    int nvrFlag = 0;
};

class PageSmartBaseForm
{
public:
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QWidget* wgtwrapper = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    SmartPreviewWidget* wgtpanel = nullptr;
    QWidget* wgtsnap = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QWidget* widgt33 = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QWidget* wgtcomp = nullptr;
    QVBoxLayout* verticalLayout_3 = nullptr;
    void setupUi(QWidget* page);
};

class PageSmartBase : public INFRA::PageBase, public DornDispatcher
{
    Q_OBJECT
public:
    PageSmartBase(int pageId, QWidget* parent = nullptr);
    ~PageSmartBase() override;

    // Engine thread.
    static int OnSmartCallback(void* context, unsigned code, void* sender, void* frame, void* message);
    int OnSmartMessage(int code, IKelSmartFrame* frame, CKelMsg* message);

    static int MakeSmartUrl(const CKelUrl* in, QString& out);
    static QString MakeSnapshotFolder(const QString& base, const QString& deviceIp, int type, const QString& channel);
    static QString MakeSnapshotFileName(const tag_KelSMART_PICINFO* info, const QString& folder, const FRAMEHEAD* head,
                                        const QString& suffix);
    // "%d%02d%02dT%02d%02d%02d%03d" of a frame head's packed time, or of now without one.
    static QString TimeStamp(const FRAMEHEAD* head);

    void SetTypeMask(unsigned mask) { m_typeMask = mask; }
    unsigned GetTypeMask() const { return m_typeMask; }
    int StreamCount() const;
    bool GetStream(const QString& smartUrl, SmartStreamInfo& out) const;

    SmartPreviewWidget* GetPreview() const;
    PageSmartBaseForm* GetForm() const { return m_form; }
    IShowBlend* GetShowBlend() const { return m_showBlend; }
    IPictureSave* GetPictureSave() const { return m_pictureSave; }
    IFrameIntake* GetFrameIntake() const { return m_intake; }

public slots:
    void RegisterSmartStream(uint devId, uint chnId, uint chnIndex);
    void OnFullScreen();
    void OnExitFullScreen();

protected:
    virtual void OnFaceFrameDone(const IKelSmartFrame* /*frame*/, const SmartStreamInfo* /*info*/) {}
    virtual void OnPreviewOpen() {}
    virtual void OnClearPanel() {}

    void OnFaceFrame(IKelSmartFrame* frame, const QString& smartUrl, const QString& folder);
    void OnPlateFrame(IKelSmartFrame* frame, const QString& smartUrl, const QString& folder);
    void OnHumanFrame(IKelSmartFrame* frame, const QString& smartUrl, const QString& folder);
    void OnVehicleFrame(IKelSmartFrame* frame, const QString& smartUrl, const QString& folder);
    template <typename Info, typename Access, typename Shape>
    void ShapeResults(IKelSmartFrame* frame, int count, Shape* (IKelSmartFrame::*shapeAt)(int) const, int type,
                      const QString& smartUrl, const QString& folder);
    void QueuePicture(CPacket* picture, const QString& path);
    // Ends the frame thread: a page whose frame hooks are its own calls it first in its
    // destructor, so that no hook runs while the page goes. Frames still waiting are dropped.
    void StopFrameIntake();

    QString m_snapKind;
    QList<int> m_kindCodes;

private:
    void Init();
    // The host and channel (idc) of a stream address, read from its parts; false when the
    // address is not one of a smart stream ("vesk", with a host and an idc).
    static bool SmartUrlParts(const CKelUrl* in, QString& ip, long long& idc);
    // On the frame thread: names, pictures and records of one frame handed on by OnSmartMessage.
    void HandleFrame(const SmartFrameJob& job);
    SmartStreamInfo StreamOf(const QString& smartUrl) const;
    QString SceneFile(IKelSmartFrame* frame, const QString& folder, const QString& ids);

    PageSmartBaseForm* m_form;
    IShowBlend* m_showBlend = nullptr;
    IPictureSave* m_pictureSave = nullptr;
    IFrameIntake* m_intake = nullptr;
    IKelCallback* m_callback = nullptr;
    std::atomic<unsigned> m_typeMask{0};
    bool m_treeShown = true;
    QMap<QString, SmartStreamInfo> m_streams;
    mutable QMutex m_streamLock;
    // The full-screen window the wrapper is in, and the wrapper's place in the page's layout.
    QWidget* m_fullScreen = nullptr;
    int m_wrapperIndex = -1;
};
