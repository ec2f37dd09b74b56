/*
 * Turns a fisheye picture into a main view and up to eight flat sub views by working backwards: a
 * pixel of a view gives a direction (theta from the optical axis, phi around it), and the
 * direction gives a source pixel whose distance from the centre grows linearly with theta.
 * ProcessFrame renders, keeps and presents the views; the view settings sit behind one mutex and
 * take effect with the next frame. The point methods use the same mapping for single coordinates.
 * SnapStart copies the kept views, the other Snap calls and SavePic work on that copy, and
 * SnapStop drops it.
 */
#include <KelFishEye/CKelFishEyeDewarper.h>

#include <KelCore/KelVideoSurface.h>

#include <QPainter>
#include <QWidget>

#include <atomic>
#include <cmath>

namespace {
// One value for all instances, so it is atomic instead of being guarded by the mutex of a single
// object.
std::atomic<int> g_threads{4};
constexpr double kPi = 3.14159265358979323846;
// Sizes m_normal, and with one more slot for the main view m_surfaces and m_lastViews; the index
// checks of the sub view methods rely on it.
constexpr int kMaxSub = 8;

QSize WindowSize(KelVideoSurface* s, QSize fallback)
{
    QWidget* w = s ? s->Widget() : nullptr;
    // A widget of one pixel or less counts as having no size yet, and the fallback is used.
    if (w && w->width() > 1 && w->height() > 1)
        return w->size();
    return fallback;
}
} // namespace

CKelFishEyeDewarper::CKelFishEyeDewarper(int installMode, int, int viewType, int, int, int, unsigned)
    : m_installMode(installMode), m_viewType(viewType), m_normal(kMaxSub), m_surfaces(1 + kMaxSub),
      m_lastViews(1 + kMaxSub)
{
}

CKelFishEyeDewarper::~CKelFishEyeDewarper() = default;

void CKelFishEyeDewarper::SetThreadNum(int n)
{
    // Out-of-range numbers are clamped, not refused: 0 becomes 1 and 100 becomes 64.
    g_threads = qBound(1, n, 64);
}

int CKelFishEyeDewarper::GetThreadNum()
{
    return g_threads;
}

int CKelFishEyeDewarper::SetInstallMode(int mode)
{
    if (mode < 0 || mode > 2)
        return -4;
    QMutexLocker l(&m_mutex);
    m_installMode = mode;
    return 0;
}

int CKelFishEyeDewarper::GetInstallMode() const
{
    QMutexLocker l(&m_mutex);
    return m_installMode;
}

int CKelFishEyeDewarper::SetMainViewType(int type, bool)
{
    if (type < 0 || type > 2)
        return -4;
    QMutexLocker l(&m_mutex);
    m_viewType = type;
    return 0;
}

int CKelFishEyeDewarper::GetMainViewType() const
{
    QMutexLocker l(&m_mutex);
    return m_viewType;
}

int CKelFishEyeDewarper::SetLineMask(int)
{
    return 0;
}

int CKelFishEyeDewarper::SetGroundAngle(int angle)
{
    QMutexLocker l(&m_mutex);
    // MainToDirection uses this as a share of 90 degrees: with 90 the rows reach the optical axis,
    // with 45 they stop halfway, at theta = 45 degrees.
    m_groundAngle = qBound(10, angle, 90);
    return 0;
}

int CKelFishEyeDewarper::GetGroundParam(int* angle) const
{
    if (!angle)
        return -4;
    QMutexLocker l(&m_mutex);
    *angle = m_groundAngle;
    return 0;
}

int CKelFishEyeDewarper::SetWallStarty(int y)
{
    QMutexLocker l(&m_mutex);
    m_wallStartY = y;
    return 0;
}

int CKelFishEyeDewarper::GetWallParam(int* width, int* height) const
{
    if (!width || !height)
        return -4;
    QMutexLocker l(&m_mutex);
    // The size is that of the main view's window, or 1280 x 720 while there is no usable window.
    const QSize s = WindowSize(m_surfaces[0].get(), QSize(1280, 720));
    *width = s.width();
    *height = s.height();
    return 0;
}

int CKelFishEyeDewarper::SetNormalZ(int angle, int view)
{
    if (view < 0 || view >= kMaxSub)
        return -4;
    QMutexLocker l(&m_mutex);
    // The second % is needed because C++ keeps the sign of the dividend: -90 % 360 is -90, plus
    // 360 is 270. Without the added 360 a negative angle would stay negative.
    m_normal[size_t(view)].z = float(((angle % 360) + 360) % 360);
    return 0;
}

int CKelFishEyeDewarper::SetNormalY(int angle, int view)
{
    if (view < 0 || view >= kMaxSub)
        return -4;
    QMutexLocker l(&m_mutex);
    // The tilt is measured from the optical axis, so 0 looks at the centre of the circle and 90 at
    // its edge.
    m_normal[size_t(view)].y = float(qBound(0, angle, 90));
    return 0;
}

// Main-view pixel (u, v) of a view of size → direction (theta from the axis, phi around it).
bool CKelFishEyeDewarper::MainToDirection(double u, double v, QSize size, double* theta, double* phi) const
{
    // Reads the view type, install mode, start line and ground angle without locking, so the
    // caller must already hold m_mutex.
    const double w = size.width(), h = size.height();
    if (m_viewType == 0) {
        // The fisheye picture itself, fitted into the view like the source circle.
        const double r = std::min(w, h) / 2;
        // In a 1280 x 720 view r is 360, so a pixel 180 to the right of the centre gives theta =
        // 45 degrees and phi = 0.
        const double dx = u - w / 2, dy = v - h / 2;
        *theta = std::sqrt(dx * dx + dy * dy) / r * (kPi / 2);
        *phi = std::atan2(dy, dx);
        // False means that the pixel lies outside the circle; theta and phi have been written all
        // the same.
        return *theta <= kPi / 2;
    }
    // Tested before view type 2, so in this install mode every view type but 0 gives the panorama.
    if (m_installMode == 2) {
        // Wall: 180-degree panorama; the start line shifts the horizon.
        const double lon = (u / w - 0.5) * kPi;
        // The rows span 90 degrees of latitude, from +45 at the top. In a view 720 high a start
        // line of 72 shifts the picture by 72 / 720 * 90 = 9 degrees.
        const double lat = (0.5 - (v + m_wallStartY) / h) * (kPi / 2);
        // A unit vector with z along the optical axis. dy is negated because picture rows grow
        // downwards while latitude grows upwards.
        const double dx = std::sin(lon) * std::cos(lat), dy = -std::sin(lat), dz = std::cos(lon) * std::cos(lat);
        *theta = std::acos(qBound(-1.0, dz, 1.0));
        *phi = std::atan2(dy, dx);
        return true;
    }
    double x = u / w, y = v / h;
    if (m_viewType == 2) {
        // Two halves of 180 degrees each, stacked.
        const bool lower = y >= 0.5;
        // Each half is stretched back to a full 0..1 height, and its width covers half of the
        // circle. At x = 0.5, y = 0.75 the lower half gives y = 0.5 and x = 0.75, so phi is 270
        // degrees.
        y = lower ? (y - 0.5) * 2 : y * 2;
        x = lower ? 0.5 + x / 2 : x / 2;
    }
    *phi = x * 2 * kPi;
    // Rows run from the horizon (top) down to the ground angle's edge of the circle.
    *theta = (kPi / 2) * (1.0 - y * (m_groundAngle / 90.0));
    return true;
}

int CKelFishEyeDewarper::MoveNormalView(KelFEPoint point, int view)
{
    if (view < 0 || view >= kMaxSub)
        return -4;
    QMutexLocker l(&m_mutex);
    double theta, phi;
    const QSize s = WindowSize(m_surfaces[0].get(), m_sourceSize.isValid() ? m_sourceSize : QSize(1280, 720));
    // In view type 0 a point outside the circle is refused, and the sub view keeps its old
    // direction.
    if (!MainToDirection(point.x, point.y, s, &theta, &phi))
        return -4;
    // The view's centre ray points at phi = Z + 90 degrees (see Render).
    double z = phi * 180 / kPi - 90;
    // phi may come from atan2 and be negative. A point right of the centre has phi = 0, so z is
    // -90 and becomes 270.
    while (z < 0)
        z += 360;
    m_normal[size_t(view)].z = float(z);
    m_normal[size_t(view)].y = float(qBound(0.0, theta * 180 / kPi, 90.0));
    return 0;
}

int CKelFishEyeDewarper::ZoomNormalView(int zoom, int view)
{
    if (view < 0 || view >= kMaxSub)
        return -4;
    QMutexLocker l(&m_mutex);
    // The field of view is 60 degrees divided by this, so zoom 4 shows 15 degrees.
    m_normal[size_t(view)].zoom = float(qBound(1, zoom, 8));
    return 0;
}

int CKelFishEyeDewarper::GetNormalParam(int view, KelFENormalParam* param) const
{
    if (view < 0 || view >= kMaxSub || !param)
        return -4;
    QMutexLocker l(&m_mutex);
    *param = m_normal[size_t(view)];
    return 0;
}

int CKelFishEyeDewarper::SetNormalView(int view, const KelFENormalParam& param)
{
    if (view < 0 || view >= kMaxSub)
        return -4;
    QMutexLocker l(&m_mutex);
    // z, y and zoom change in one locked step, so no frame is rendered with only some of them
    // replaced.
    m_normal[size_t(view)] = param;
    return 0;
}

int CKelFishEyeDewarper::ResetMainView()
{
    QMutexLocker l(&m_mutex);
    m_wallStartY = 0;
    m_groundAngle = 90;
    return 0;
}

int CKelFishEyeDewarper::SetSubViewNum(int count)
{
    if (count < 0 || count > kMaxSub)
        return -4;
    QMutexLocker l(&m_mutex);
    // ProcessFrame renders slots 0 to m_subCount. Views above the new count keep their surface and
    // their last picture.
    m_subCount = count;
    return 0;
}

int CKelFishEyeDewarper::SetSubViewHwnd(void* window, int view)
{
    if (view < 0 || view >= kMaxSub)
        return -4;
    QMutexLocker l(&m_mutex);
    // Sub view 0 sits in slot 1, as slot 0 is the main view's. The new surface is built before the
    // old one is released; a null window only detaches.
    m_surfaces[size_t(view + 1)].reset(window ? new KelVideoSurface(static_cast<QWidget*>(window)) : nullptr);
    return 0;
}

int CKelFishEyeDewarper::SetMainViewHwnd(void* window)
{
    QMutexLocker l(&m_mutex);
    m_surfaces[0].reset(window ? new KelVideoSurface(static_cast<QWidget*>(window)) : nullptr);
    return 0;
}

int CKelFishEyeDewarper::GetAllViewNum() const
{
    QMutexLocker l(&m_mutex);
    return 1 + m_subCount;
}

namespace {
// Where the direction (ax, ay, 1) of a sub view's own frame lands on the fisheye picture.
KelFEPoint ProjectToPicture(const KelFENormalParam& n, double ax, double ay, const QSize& src)
{
    // The same tilt, pan and projection as in the pixel loop of Render; a change to one must be
    // made in the other, or the reported points no longer match the picture. For y = 45, z = 0 and
    // a 1280 x 720 source the centre ray lands near (640, 540), half a radius below the centre.
    const double R = std::min(src.width(), src.height()) / 2.0;
    const double ty = n.y * kPi / 180, tz = n.z * kPi / 180;
    // Tilt around x, then pan around the optical axis.
    double dx = ax, dy = ay * std::cos(ty) + std::sin(ty), dz = -ay * std::sin(ty) + std::cos(ty);
    const double rx = dx * std::cos(tz) - dy * std::sin(tz), ry = dx * std::sin(tz) + dy * std::cos(tz);
    dx = rx;
    dy = ry;
    const double len = std::sqrt(dx * dx + dy * dy + dz * dz);
    const double theta = std::acos(qBound(-1.0, dz / len, 1.0)), phi = std::atan2(dy, dx);
    const double r = R * theta / (kPi / 2);
    KelFEPoint p;
    p.x = short(src.width() / 2.0 + r * std::cos(phi));
    p.y = short(src.height() / 2.0 + r * std::sin(phi));
    return p;
}
} // namespace

int CKelFishEyeDewarper::GetSubViewPoints(std::vector<KelFEPoint>* points, int view) const
{
    if (!points)
        return -4;
    // A temporary set keeps the caller's vector unchanged on failure. The overload takes the lock
    // itself, so none is held here.
    KelFEPointSet set;
    const int rc = GetSubViewPoints(&set, view);
    if (rc == 0)
        *points = std::move(set.points);
    return rc;
}

int CKelFishEyeDewarper::GetSubViewPoints(KelFEPointSet* set, int view) const
{
    if (!set || view < 0 || view >= kMaxSub)
        return -4;
    QMutexLocker l(&m_mutex);
    // The corners of the view projected back onto the fisheye picture, and its centre.
    const KelFENormalParam& n = m_normal[size_t(view)];
    const QSize src = m_sourceSize.isValid() ? m_sourceSize : QSize(1280, 720);
    // Half of the field of view in radians: 30 degrees at zoom 1, 15 at zoom 2.
    const double half = (60.0 / n.zoom) * kPi / 360;
    set->points.clear();
    for (int i = 0; i < 4; ++i) {
        // The signs walk round the view: top left, top right, bottom right, bottom left, so that
        // consecutive points form its outline.
        const double ax = (i == 0 || i == 3) ? -std::tan(half) : std::tan(half);
        const double ay = i < 2 ? -std::tan(half) : std::tan(half);
        set->points.push_back(ProjectToPicture(n, ax, ay, src));
    }
    set->centre = ProjectToPicture(n, 0, 0, src);
    return 0;
}

int CKelFishEyeDewarper::GetOriginalPoint(KelFEPoint mainPoint, KelFEPoint* original) const
{
    if (!original)
        return -4;
    QMutexLocker l(&m_mutex);
    const QSize src = m_sourceSize.isValid() ? m_sourceSize : QSize(1280, 720);
    // mainPoint is in pixels of the main view's window, or of the source picture when there is no
    // window.
    const QSize main = WindowSize(m_surfaces[0].get(), src);
    double theta, phi;
    if (!MainToDirection(mainPoint.x, mainPoint.y, main, &theta, &phi))
        return -4;
    const double r = std::min(src.width(), src.height()) / 2.0 * theta / (kPi / 2);
    original->x = short(src.width() / 2.0 + r * std::cos(phi));
    original->y = short(src.height() / 2.0 + r * std::sin(phi));
    return 0;
}

// One view of the picture: view 0 the main view, 1.. the sub views. Nearest-neighbour sampling.
QImage CKelFishEyeDewarper::Render(const QImage& src, int view, QSize size)
{
    QImage out(size, QImage::Format_RGB32);
    // Pixels without a source are skipped in the loop below and keep this black.
    out.fill(Qt::black);
    const int sw = src.width(), sh = src.height();
    const double cx = sw / 2.0, cy = sh / 2.0, R = std::min(sw, sh) / 2.0;
    const int W = size.width(), H = size.height();
    // No directions are needed for the picture itself. The aspect ratio is kept, so the result can
    // be smaller than size: 1920 x 1080 into 800 x 800 gives 800 x 450.
    if (view == 0 && m_viewType == 0) {
        return src.scaled(size, Qt::KeepAspectRatio).convertToFormat(QImage::Format_RGB32);
    }
    KelFENormalParam n;
    if (view > 0)
        n = m_normal[size_t(view - 1)];
    const double fov = (60.0 / std::max(1.0f, n.zoom)) * kPi / 180;
    // Focal length in pixels. At W = 480 and zoom 1 it is 240 / tan(30) = 415.7, which puts column
    // 0 at 30 degrees left of the centre ray.
    const double f = (W / 2.0) / std::tan(fov / 2);
    const double ty = n.y * kPi / 180, tz = n.z * kPi / 180;
    const double cty = std::cos(ty), sty = std::sin(ty), ctz = std::cos(tz), stz = std::sin(tz);
    for (int v = 0; v < H; ++v) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(v));
        for (int u = 0; u < W; ++u) {
            double theta, phi;
            if (view == 0) {
                if (!MainToDirection(u, v, size, &theta, &phi))
                    continue;
            } else {
                const double ax = (u - W / 2.0) / f, ay = (v - H / 2.0) / f;
                double dx = ax, dy = ay * cty + sty, dz = -ay * sty + cty;
                const double rx = dx * ctz - dy * stz, ry = dx * stz + dy * ctz;
                dx = rx;
                dy = ry;
                const double len = std::sqrt(dx * dx + dy * dy + dz * dz);
                theta = std::acos(qBound(-1.0, dz / len, 1.0));
                phi = std::atan2(dy, dx);
            }
            // The picture covers the half sphere in front of the lens; directions behind it have
            // no source pixel.
            if (theta > kPi / 2)
                continue;
            const double r = R * theta / (kPi / 2);
            const int x = int(cx + r * std::cos(phi)), y = int(cy + r * std::sin(phi));
            // Needed at the very edge: in a 1000 x 1000 source theta = 90 and phi = 0 give x =
            // 1000, one past the last column.
            if (x >= 0 && y >= 0 && x < sw && y < sh)
                line[u] = src.pixel(x, y);
        }
    }
    return out;
}

void CKelFishEyeDewarper::ProcessFrame(const QImage& picture)
{
    // Held until the last view is presented, so all views of a frame use the same settings and the
    // setters wait.
    QMutexLocker l(&m_mutex);
    m_sourceSize = picture.size();
    // Converted once here, not once per view in Render.
    const QImage src = picture.format() == QImage::Format_RGB32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
    for (int i = 0; i <= m_subCount; ++i) {
        KelVideoSurface* s = m_surfaces[size_t(i)].get();
        const QSize fallback = i == 0 ? picture.size() : QSize(480, 270);
        // Views without a window are rendered too, for ViewPicture and the snapshots. Width and
        // height are capped separately: 2560 x 1000 becomes 1920 x 1000.
        const QImage view = Render(src, i, WindowSize(s, fallback).boundedTo(QSize(1920, 1080)));
        m_lastViews[size_t(i)] = view;
        if (s)
            s->Present(view);
    }
}

QImage CKelFishEyeDewarper::ViewPicture(int view) const
{
    QMutexLocker l(&m_mutex);
    return view >= 0 && view < int(m_lastViews.size()) ? m_lastViews[size_t(view)] : QImage();
}

int CKelFishEyeDewarper::SnapStart()
{
    QMutexLocker l(&m_mutex);
    // Takes the main view and the active sub views. QImage shares its pixels until one side
    // changes, so the copy is cheap and later frames do not alter it.
    m_snap.assign(m_lastViews.begin(), m_lastViews.begin() + 1 + m_subCount);
    m_snapping = true;
    return 0;
}

int CKelFishEyeDewarper::SnapResize(int view, int width, int height)
{
    QMutexLocker l(&m_mutex);
    if (!m_snapping || view < 0 || view >= int(m_snap.size()) || width <= 0 || height <= 0)
        return -4;
    QImage& img = m_snap[size_t(view)];
    // The aspect ratio is not kept; the picture is stretched to exactly the size asked for.
    img = img.isNull() ? QImage(width, height, QImage::Format_RGB32) : img.scaled(width, height);
    if (img.isNull())
        return -4;
    return 0;
}

int CKelFishEyeDewarper::SnapAddBlackBorder(int view, int pixels)
{
    QMutexLocker l(&m_mutex);
    if (!m_snapping || view < 0 || view >= int(m_snap.size()) || pixels < 0)
        return -4;
    QImage& img = m_snap[size_t(view)];
    // The border goes left and right only: 640 x 480 with 10 pixels becomes 660 x 480.
    QImage out(img.width() + 2 * pixels, img.height(), QImage::Format_RGB32);
    out.fill(Qt::black);
    QPainter(&out).drawImage(pixels, 0, img);
    img = out;
    return 0;
}

int CKelFishEyeDewarper::SnapHorconcat(const std::vector<int>& views)
{
    QMutexLocker l(&m_mutex);
    int w = 0, h = 0;
    // The first pass checks every index before anything is drawn, so a bad one leaves m_snap as it
    // was.
    for (int v : views) {
        if (!m_snapping || v < 0 || v >= int(m_snap.size()))
            return -4;
        w += m_snap[size_t(v)].width();
        h = std::max(h, m_snap[size_t(v)].height());
    }
    // At least 1 x 1, since a QImage of zero size is null and cannot be painted on.
    QImage out(std::max(1, w), std::max(1, h), QImage::Format_RGB32);
    out.fill(Qt::black);
    QPainter p(&out);
    int x = 0;
    for (int v : views) {
        p.drawImage(x, 0, m_snap[size_t(v)]);
        x += m_snap[size_t(v)].width();
    }
    p.end();
    m_snap.push_back(out);
    // The joined picture is a snapshot entry like the others, and its index can go to the other
    // Snap calls. After SnapStart with four sub views (entries 0 to 4) the first join returns 5.
    return int(m_snap.size()) - 1;
}

int CKelFishEyeDewarper::SnapVerconcat(const std::vector<int>& views)
{
    QMutexLocker l(&m_mutex);
    int w = 0, h = 0;
    for (int v : views) {
        if (!m_snapping || v < 0 || v >= int(m_snap.size()))
            return -4;
        h += m_snap[size_t(v)].height();
        w = std::max(w, m_snap[size_t(v)].width());
    }
    // Pictures are stacked against the left edge and narrower ones leave black beside them: 640 x
    // 360 over 480 x 270 gives 640 x 630.
    QImage out(std::max(1, w), std::max(1, h), QImage::Format_RGB32);
    out.fill(Qt::black);
    QPainter p(&out);
    int y = 0;
    for (int v : views) {
        p.drawImage(0, y, m_snap[size_t(v)]);
        y += m_snap[size_t(v)].height();
    }
    p.end();
    m_snap.push_back(out);
    return int(m_snap.size()) - 1;
}

QSize CKelFishEyeDewarper::SnapSize(int view) const
{
    QMutexLocker l(&m_mutex);
    // An unknown index gives an invalid QSize, which differs from the 0 x 0 of an entry without a
    // picture.
    return view >= 0 && view < int(m_snap.size()) ? m_snap[size_t(view)].size() : QSize();
}

int CKelFishEyeDewarper::SavePic(const char* path, int view, int format)
{
    QMutexLocker l(&m_mutex);
    if (!m_snapping || !path || view < 0 || view >= int(m_snap.size()))
        return -4;
    // Format 1 writes BMP and any other value JPG; -50 means that the file could not be written.
    return m_snap[size_t(view)].save(QString::fromLocal8Bit(path), format == 1 ? "BMP" : "JPG") ? 0 : -50;
}

int CKelFishEyeDewarper::SnapStop()
{
    QMutexLocker l(&m_mutex);
    // Indices handed out by the join calls end here; the next SnapStart numbers from 0 again.
    m_snap.clear();
    m_snapping = false;
    return 0;
}
