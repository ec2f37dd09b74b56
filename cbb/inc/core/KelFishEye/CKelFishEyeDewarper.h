#pragma once

// Fisheye dewarping attached to a player (KelPlayerOpenFishEyeDewarp). The program allocates the
// dewarper, gives it the windows of its main view and sub views, and the player hands every
// converted picture to ProcessFrame on its engine thread; each view is remapped from the fisheye
// circle and shown in its window.
//
// Geometry: an equidistant fisheye (image radius proportional to the angle from the optical
// axis) with a 180-degree field filling the largest centred circle of the picture.
// Install modes 0 ceiling, 1 desk, 2 wall. Main view types: 0 the fisheye picture itself,
// 1 a panorama (360 degrees unrolled for ceiling and desk, a 180-degree panorama for the wall),
// 2 the same panorama split into two halves stacked (ceiling and desk).
// Sub views ("normal views") are perspective views: Z the pan angle around the optical axis and
// Y the angle away from it (0 the centre, 90 the horizon), in degrees; the zoom narrows the view
// angle (60 degrees / zoom, zoom 1..8).
//
// ZoomNormalView takes (zoom, view index); the callers that hold a view index and a step pass
// them in that order too.

#include <KelCore/KelFrameSink.h>

#include <QImage>
#include <QMutex>

#include <memory>
#include <vector>

class KelVideoSurface;

struct KelFEPoint
{
    short x = 0;
    short y = 0;
};

// The outline of a sub view on the picture: its corners, and the point its centre shows (the
// hit test of the eight-view modes uses a small square around that point).
struct KelFEPointSet
{
    std::vector<KelFEPoint> points;
    KelFEPoint centre;
};

struct KelFENormalParam
{
    float z = 0;    // first angle: pan
    float y = 0;    // second angle: away from the axis
    float zoom = 1;
};

class CKelFishEyeDewarper : public KelFrameSink
{
public:
    CKelFishEyeDewarper(int installMode, int param1, int viewType, int param2, int param3,
                        int param4, unsigned flags);
    ~CKelFishEyeDewarper() override;
    CKelFishEyeDewarper(const CKelFishEyeDewarper&) = delete;
    CKelFishEyeDewarper& operator=(const CKelFishEyeDewarper&) = delete;

    static void SetThreadNum(int n);
    static int GetThreadNum();

    virtual int SetInstallMode(int mode);
    virtual int GetInstallMode() const;
    virtual int SetMainViewType(int type, bool redraw);
    virtual int GetMainViewType() const;
    virtual int SetLineMask(int mask);
    virtual int SetGroundAngle(int angle);
    virtual int GetGroundParam(int* angle) const;
    virtual int SetWallStarty(int y);
    virtual int GetWallParam(int* width, int* height) const;
    virtual int SetNormalZ(int angle, int view);
    virtual int SetNormalY(int angle, int view);
    // Points the sub view at the place shown at point in the main view.
    virtual int MoveNormalView(KelFEPoint point, int view);
    virtual int ZoomNormalView(int zoom, int view);
    virtual int GetNormalParam(int view, KelFENormalParam* param) const;
    virtual int SetNormalView(int view, const KelFENormalParam& param);
    virtual int ResetMainView();
    virtual int SetSubViewNum(int count);
    virtual int SetSubViewHwnd(void* window, int view);
    virtual int SetMainViewHwnd(void* window);
    // Main view plus sub views.
    virtual int GetAllViewNum() const;
    // The corners of sub view i as points of the main view (four points).
    virtual int GetSubViewPoints(std::vector<KelFEPoint>* points, int view) const;
    // The same corners with the view's centre point.
    virtual int GetSubViewPoints(KelFEPointSet* set, int view) const;
    // The point of the original picture that main-view point shows.
    virtual int GetOriginalPoint(KelFEPoint mainPoint, KelFEPoint* original) const;

    // Snapshot composition of the views last drawn: views 0 (main) .. n-1; joins make new views
    // and return their number (negative on a bad view).
    virtual int SnapStart();
    virtual int SnapResize(int view, int width, int height);
    virtual int SnapAddBlackBorder(int view, int pixels);
    virtual int SnapHorconcat(const std::vector<int>& views);
    virtual int SnapVerconcat(const std::vector<int>& views);
    virtual QSize SnapSize(int view) const;
    // format 0 JPEG, 1 BMP. 0 when written.
    virtual int SavePic(const char* path, int view, int format);
    virtual int SnapStop();

    // Engine side: remaps picture into every view and shows them.
    void ProcessFrame(const QImage& picture) override;
    // The last picture of a view (0 main).
    QImage ViewPicture(int view) const;

private:
    struct View;
    QImage Render(const QImage& src, int view, QSize size);
    bool MainToDirection(double u, double v, QSize size, double* theta, double* phi) const;

    mutable QMutex m_mutex;
    int m_installMode, m_viewType, m_subCount = 0, m_groundAngle = 90, m_wallStartY = 0;
    std::vector<KelFENormalParam> m_normal;
    std::vector<std::unique_ptr<KelVideoSurface>> m_surfaces; // 0 main, 1.. sub
    std::vector<QImage> m_lastViews;
    QSize m_sourceSize;
    std::vector<QImage> m_snap;
    bool m_snapping = false;
};
