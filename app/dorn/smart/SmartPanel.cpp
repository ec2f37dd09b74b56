#include "smart/SmartPanel.h"

#include "smart/face/AddFaceWidget.h"

#include "smart/ShapeDisplay.h"
#include "smart/SmartInfo.h"

#include <KelBase/CKelGuard.h>
#include <SightInfra/NotifierManager.h>

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QDesktopWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QImageReader>
#include <QMutexLocker>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>

#include <cstring>

namespace {

void PaintPlain(QWidget* w)
{
    QStyleOption opt;
    opt.initFrom(w);
    QPainter p(w);
    w->style()->drawPrimitive(QStyle::PE_Widget, &opt, &p, w);
}

QString TimeText(const CKelTime& t)
{
    return QString::asprintf("%02d:%02d:%02d", t.GetHour(), t.GetMinute(), t.GetSecond());
}

// The scene's size: what the packet says, else the JPEG's own.
QSize SceneSize(CPacket* scene)
{
    if (!scene)
        return QSize();
    if (scene->FrameGetWidth() > 0 && scene->FrameGetHeight() > 0)
        return QSize(scene->FrameGetWidth(), scene->FrameGetHeight());
    QByteArray bytes(reinterpret_cast<const char*>(scene->FrameGetData()), scene->FrameGetLength());
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    return reader.size();
}

// A box in picture pixels as 8192 units of the scene.
QRect To8192(const QRect& box, const QSize& scene)
{
    if (box.isNull() || scene.width() <= 0 || scene.height() <= 0)
        return QRect();
    auto sx = [&](int v) { return int(qint64(v) * 8192 / scene.width()); };
    auto sy = [&](int v) { return int(qint64(v) * 8192 / scene.height()); };
    return QRect(QPoint(sx(box.left()), sy(box.top())), QPoint(sx(box.right()), sy(box.bottom())));
}

QLabel* Label(QWidget* parent, const QRect& r, Qt::Alignment align, const char* name = nullptr)
{
    auto* l = new QLabel(parent);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(r);
    l->setAlignment(align);
    return l;
}

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;

} // namespace

// --- parts ---------------------------------------------------------------------------------------

SmartPic::SmartPic(QWidget* parent) : QLabel(parent)
{
    if (auto* view = qobject_cast<SmartView*>(parent))
        connect(this, &SmartPic::DoubleClicked, view, &SmartView::OnDoubleClicked);
}

void SmartPic::mouseDoubleClickEvent(QMouseEvent* e)
{
    emit DoubleClicked();
    QLabel::mouseDoubleClickEvent(e);
}

TransparentWidget::TransparentWidget(QWidget* parent) : QWidget(parent, Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto* h = new QHBoxLayout(this);
    h->setAlignment(Qt::AlignCenter);
    m_button = new QPushButton(this);
    m_button->setObjectName(QStringLiteral("addButton"));
    m_button->setFixedSize(20, 20);
    h->addWidget(m_button);
    connect(m_button, &QPushButton::clicked, this, &TransparentWidget::onbtnClicked);
}

void TransparentWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 150));
    p.drawRect(rect());
}

// --- one tile ------------------------------------------------------------------------------------

SmartView::SmartView(QWidget* parent, int type, int tileWidth)
    : QWidget(parent, Qt::FramelessWindowHint), m_type(type), m_tileWidth(tileWidth)
{
    setObjectName(QStringLiteral("widgetSmartView"));
    for (int& e : m_events)
        e = QEvent::registerEventType();
    BuildParts(type, tileWidth);
}

SmartView::~SmartView() = default;

void SmartView::BuildParts(int type, int w)
{
    static const char* const placeholders[] = {"face.jpg", "LPR.jpg", "AI.jpg", "Vehicle.jpg"};
    if (type < 0 || type > 3)
        return;
    const double aspect = type == 3 ? 1.8333333333333333 : type == 1 ? 3.1 : 0.875;
    const int b = int(w / aspect);
    m_picture = new SmartPic(this);
    m_picture->setStyleSheet(QStringLiteral("border-image:url(:res/default/image/smart/%1);").arg(QLatin1String(placeholders[type])));
    auto icon = [this](const char* path, const QRect& r) {
        auto* l = new QLabel(this);
        l->setPixmap(QPixmap(QString::fromLatin1(path)));
        l->setGeometry(r);
        return l;
    };
    switch (type) {
    case 0:
        m_picture->setGeometry(1, 1, w - 2, b - 2);
        m_overlay = new TransparentWidget(this);
        m_overlay->setGeometry(1, b - 40, w - 2, 40);
        m_overlay->show();
        connect(m_overlay, &TransparentWidget::addbtnClicked, this, &SmartView::OnDoubleClicked);
        m_cameraIcon = icon(":res/default/image/face/camera.png", QRect(1, b + 1, 20, 20));
        // Beside their icons, ending where the tile does; each line as high as its text.
        m_channelLabel = Label(this, QRect(21, b + 1, w - 22, 20), kLeft);
        m_timeIcon = icon(":res/default/image/face/time.png", QRect(1, b + 21, 20, 20));
        m_timeLabel = Label(this, QRect(21, b + 21, w - 22, 19), kLeft);
        break;
    case 2:
        m_picture->setGeometry(1, 1, w - 2, b - 2);
        m_timeLabel = Label(this, QRect(1, b + 1, w - 2, 20), Qt::AlignCenter);
        m_channelLabel = Label(this, QRect(1, b + 21, w - 2, 19), kLeft);
        break;
    case 3:
        m_picture->setGeometry(1, 1, w - 2, b - 2);
        m_timeLabel = Label(this, QRect(1, b + 1, w - 2, 20), kLeft);
        m_channelLabel = Label(this, QRect(1, b + 21, w - 2, 19), kLeft);
        break;
    default: {
        const int d = int((w - 2) * 0.5);
        m_listLabel = Label(this, QRect(1, 1, w - 2, 20), kLeft);
        m_picture->setGeometry(1, 21, w - 2, b);
        m_plateLabel = Label(this, QRect(1, b + 21, d, 40), kLeft, "LPText");
        m_countryLabel = Label(this, QRect(d + 1, b + 21, w - d - 2, 20), kLeft);
        m_timeLabel = Label(this, QRect(d + 1, b + 41, w - d - 2, 20), kLeft);
        m_channelLabel = Label(this, QRect(1, b + 61, w - 2, 19), kLeft, "LPName");
        break;
    }
    }
    m_pictureSize = m_picture->size();
}

QString SmartView::ListNames(const tag_KelSMART_FRAME_LPROBJ& record)
{
    QString names;
    for (int i = 0; i < qMin<int>(record.listCount, 8); ++i)
        names += KelSmartRecord::Text(record.listNames[i], 32) + QLatin1Char(',');
    names.chop(1);
    return names;
}

void SmartView::SetPicture(CPacket* packet)
{
    if (!packet || packet->FrameGetLength() <= 0)
        return;
    QImage img;
    img.loadFromData(packet->FrameGetData(), packet->FrameGetLength());
    m_image = img.isNull() ? QImage() : img.scaled(m_pictureSize, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

void SmartView::SetItem(ISmartInfo* info)
{
    if (!info || !IsShown())
        return;
    const int type = info->GetType();
    QMutexLocker lock(&m_lock);
    if (auto* f = type == 0 ? dynamic_cast<INimboSmartFace*>(info) : nullptr) {
        m_type = 0;
        if (!m_face)
            m_face.reset(new SmartFaceDetail);
        SmartFaceDetail& d = *m_face;
        SetPicture(f->GetExtraPicture() ? f->GetExtraPicture() : f->GetFacePicture());
        m_channelText = info->GetChannelLabel();
        const tag_KelSMART_OBJHEAD& h = f->GetFaceObject().head;
        d.gender = (h.presence & 0x02) ? ((h.value & 0x02) ? 1 : 0) : -1;
        d.facePicture.Reset(f->GetFacePicture());
        d.secondPicture.Reset(f->GetExtraPicture());
        d.scenePicture.Reset(f->GetScenePicture());
        d.faceBox = f->GetBox();
        d.facePicturePath = f->GetObjectPath();
        d.secondPicturePath = f->GetExtraPath();
        d.scenePicturePath = f->GetScenePath();
        d.infoText1 = info->GetInfoText1();
        d.infoText2 = info->GetInfoText2();
        d.timeText = TimeText(f->GetCaptureTime());
        const QByteArray url = f->GetDeviceUrl().toLocal8Bit();
        std::memset(d.deviceUrl, 0, sizeof d.deviceUrl);
        if (url.size() < int(sizeof d.deviceUrl))
            std::memcpy(d.deviceUrl, url.constData(), size_t(url.size()));
        d.deviceId = info->GetDevId();
    } else if (auto* hs = type == 2 ? dynamic_cast<IHumanShapeInfo*>(info) : nullptr) {
        m_type = 2;
        if (!m_human)
            m_human.reset(new SmartHumanDetail);
        SmartHumanDetail& d = *m_human;
        SetPicture(hs->GetObjectPicture());
        m_channelText = info->GetChannelLabel();
        const tag_KelSMART_FRAME_PEDS_ATTR& a = hs->GetAttrRecord();
        const tag_KelSMART_OBJHEAD& h = hs->GetObjectRecord().head;
        d.age = (a.presence & 0x01) ? a.age : -1;
        d.coatColour = (a.presence & 0x02) ? a.coatColour : -1;
        d.dressColour = (a.presence & 0x04) ? a.dressColour : -1;
        d.gender = (h.presence & 0x01) ? (h.value & 0x01) : -1;
        d.objectPicture.Reset(hs->GetObjectPicture());
        d.scenePicture.Reset(hs->GetScenePicture());
        d.objectBox = To8192(hs->GetBox(), SceneSize(hs->GetScenePicture()));
        d.objectPicturePath = hs->GetObjectPath();
        d.scenePicturePath = hs->GetScenePath();
        d.infoText1 = info->GetInfoText1();
        d.infoText2 = info->GetInfoText2();
        d.timeText = TimeText(hs->GetCaptureTime());
    } else if (auto* v = type == 3 ? dynamic_cast<IVehicleShapeInfo*>(info) : nullptr) {
        m_type = 3;
        if (!m_vehicle)
            m_vehicle.reset(new SmartVehicleDetail);
        SmartVehicleDetail& d = *m_vehicle;
        SetPicture(v->GetObjectPicture());
        m_channelText = info->GetChannelLabel();
        d.objectPicture.Reset(v->GetObjectPicture());
        d.scenePicture.Reset(v->GetScenePicture());
        d.objectBox = To8192(v->GetBox(), SceneSize(v->GetScenePicture()));
        d.objectPicturePath = v->GetObjectPath();
        d.scenePicturePath = v->GetScenePath();
        d.infoText1 = info->GetInfoText1();
        d.infoText2 = info->GetInfoText2();
        d.timeText = TimeText(v->GetCaptureTime());
    } else if (auto* p = type == 1 ? dynamic_cast<ILicencePlateInfo*>(info) : nullptr) {
        m_type = 1;
        if (!m_plate)
            m_plate.reset(new SmartPlateDetail);
        SmartPlateDetail& d = *m_plate;
        SetPicture(p->GetPicture1());
        m_channelText = info->GetChannelLabel();
        const tag_KelSMART_FRAME_LPROBJ& r = p->GetPlateRecord();
        d.picture.Reset(p->GetPicture1());
        d.country = KelSmartRecord::Text(r.country, int(sizeof r.country));
        d.plateNumber = KelSmartRecord::Text(r.number, int(sizeof r.number));
        d.timeText = TimeText(p->GetCaptureTime());
        d.listNames = ListNames(r);
    } else {
        return;
    }
    QCoreApplication::postEvent(this, new QEvent(QEvent::Type(m_events[type])));
}

void SmartView::SetElidedText(QLabel* label, const QString& text)
{
    if (!label)
        return;
    // All the label's width is the text's: a text shortened to fit keeps its whole in the tip.
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, label->contentsRect().width() - 2));
    label->setToolTip(text);
    label->setToolTipDuration(10000);
}

bool SmartView::event(QEvent* e)
{
    int type = -1;
    for (int i = 0; i < 4; ++i)
        if (e->type() == QEvent::Type(m_events[i]))
            type = i;
    if (type < 0)
        return QWidget::event(e);
    QMutexLocker lock(&m_lock);
    const QPixmap pixmap = QPixmap::fromImage(m_image);
    auto show = [&](const QString& time) {
        if (m_timeLabel)
            m_timeLabel->setText(time);
        m_picture->setPixmap(pixmap);
        SetElidedText(m_channelLabel, m_channelText);
        m_hasItem = true;
    };
    if (type == 0 && m_face)
        show(m_face->timeText);
    else if (type == 2 && m_human)
        show(m_human->timeText);
    else if (type == 3 && m_vehicle)
        show(m_vehicle->timeText);
    else if (type == 1 && m_plate) {
        show(m_plate->timeText);
        if (m_plateLabel)
            m_plateLabel->setText(m_plate->plateNumber);
        SetElidedText(m_listLabel, m_plate->listNames);
        SetElidedText(m_countryLabel, QLatin1Char(' ') + tr("K6583_Country") + QStringLiteral(": ") + m_plate->country);
        SetElidedText(m_timeLabel, QLatin1Char(' ') + tr("K4759_Time") + QStringLiteral(": ") + m_plate->timeText);
    }
    return true;
}

void SmartView::OnDoubleClicked()
{
    if (!m_hasItem)
        return;
    switch (m_type.load()) {
    case 0: {
        // The face goes into face lists of the devices.
        AddFaceWidget dlg(this, 0);
        {
            QMutexLocker lock(&m_lock);
            dlg.ShowFaceRecord(m_face.get());
        }
        dlg.exec(1);
        break;
    }
    case 2: {
        HumanBodyDisplay dlg(this);
        {
            QMutexLocker lock(&m_lock);
            dlg.ShowDetail(m_human.get());
        }
        dlg.exec(1);
        break;
    }
    case 3: {
        VehicleShapeDisplay dlg(this);
        {
            QMutexLocker lock(&m_lock);
            dlg.ShowDetail(m_vehicle.get());
        }
        dlg.exec(1);
        break;
    }
    default:
        break;
    }
}

void SmartView::paintEvent(QPaintEvent*)
{
    PaintPlain(this);
}

void SmartView::showEvent(QShowEvent* e)
{
    m_shown = true;
    QWidget::showEvent(e);
}

void SmartView::hideEvent(QHideEvent* e)
{
    m_shown = false;
    QWidget::hideEvent(e);
}

// --- the panel -----------------------------------------------------------------------------------

SmartPanel::SmartPanel(QWidget* parent) : ISmartPanelBase(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setObjectName(QStringLiteral("widgetSmartPanel"));
}

SmartPanel::~SmartPanel()
{
    CKelGuard guard(m_mutex);
    m_views.clear(); // Qt children
}

void SmartPanel::SetOption(int mode, int size, int type, double aspect)
{
    m_aspect = aspect;
    m_mode = mode;
    m_type = type;
    if (type == 0 || type == 2)
        m_columns = 2;
    if (!QApplication::desktop())
        return;
    if (mode == 0) {
        m_width = size;
        EnsureViews(QApplication::desktop()->height());
    } else {
        m_height = size;
        EnsureViews(QApplication::desktop()->width());
    }
}

int SmartPanel::EnsureViews(int extent)
{
    if (extent <= 0) {
        if (!QApplication::desktop())
            return 0;
        extent = m_mode == 0 ? QApplication::desktop()->height() : QApplication::desktop()->width();
    }
    const int band = TextBand(m_type);
    int count = 0;
    if (m_mode == 0) {
        if (m_columns == 1) {
            m_tileWidth = m_width;
            m_tileHeight = int(m_width / m_aspect + band);
        } else {
            m_tileWidth = int(unsigned(qMax(0, m_width - 10)) / 2u);
            m_tileHeight = int(m_tileWidth / m_aspect + band);
        }
        // Before SetOption (a resize may come first) there is no tile width to make tiles of.
        count = m_tileWidth > 0 && m_tileHeight > 0 ? (extent / m_tileHeight) * m_columns : 0;
    } else {
        m_tileWidth = int((m_height - band) * m_aspect);
        // A strip no higher than its text band has no room for a tile.
        count = m_tileWidth > 0 ? extent / m_tileWidth : 0;
    }
    CKelGuard guard(m_mutex);
    while (m_views.size() < count)
        m_views.append(new SmartView(this, m_type, m_tileWidth));
    return count;
}

void SmartPanel::Relayout()
{
    if (m_views.isEmpty())
        return;
    if (m_mode == 0)
        ArrangeColumn();
    else
        ArrangeStrip();
}

void SmartPanel::ArrangeColumn()
{
    const int H = height();
    if (m_tileHeight <= 0)
        return;
    const int n = H / m_tileHeight;
    const int rows = H % m_tileHeight >= n ? n : n - 1;
    if (rows <= 1) {
        for (int i = m_columns; i < m_views.size(); ++i)
            m_views[i]->hide();
        return;
    }
    const int G = H - rows * m_tileHeight;
    const int g = G / (rows - 1), r = G % (rows - 1);
    int placed = 0, y = 0;
    for (int k = 0; k < rows; ++k) {
        if (k >= 1)
            y += (k <= r ? g + 1 : g);
        const int top = y + k * m_tileHeight;
        if (m_columns == 2) {
            if (2 * k + 1 >= m_views.size())
                break;
            const int cw = (m_width - 10) / 2;
            m_views[2 * k]->setGeometry(0, top, cw, m_tileHeight);
            m_views[2 * k + 1]->setGeometry(m_width - cw, top, cw, m_tileHeight);
            m_views[2 * k]->show();
            m_views[2 * k + 1]->show();
            placed = 2 * k + 2;
        } else {
            if (k >= m_views.size())
                break;
            m_views[k]->setGeometry(0, top, m_width, m_tileHeight);
            m_views[k]->show();
            placed = k + 1;
        }
    }
    for (int i = placed; i < m_views.size(); ++i)
        m_views[i]->hide();
}

void SmartPanel::ArrangeStrip()
{
    const int W = width();
    if (m_tileWidth <= 0)
        return;
    const int n = W / m_tileWidth;
    const int c = W % m_tileWidth >= n ? n : n - 1;
    if (c <= 1) {
        for (int i = 1; i < m_views.size(); ++i)
            m_views[i]->hide();
        return;
    }
    const int G = W - c * m_tileWidth;
    const int g = G / (c - 1), r = G % (c - 1);
    int x = 0, j = 0;
    for (; j < c && j < m_views.size(); ++j) {
        if (j >= 1)
            x += (j <= r ? g + 1 : g);
        const int left = j == c - 1 ? W - m_tileWidth : x + j * m_tileWidth;
        m_views[j]->setGeometry(left, 0, m_tileWidth, m_height);
        m_views[j]->show();
    }
    for (; j < m_views.size(); ++j)
        m_views[j]->hide();
}

int SmartPanel::Capacity()
{
    CKelGuard guard(m_mutex);
    return m_views.size();
}

SmartView* SmartPanel::View(int i)
{
    CKelGuard guard(m_mutex);
    return m_views.value(i);
}

void SmartPanel::SetItem(int index, ISmartInfo* info)
{
    SmartView* view = nullptr;
    {
        CKelGuard guard(m_mutex);
        view = m_views.value(index);
    }
    if (view && info)
        view->SetItem(info);
}

void SmartPanel::resizeEvent(QResizeEvent* e)
{
    ISmartPanelBase::resizeEvent(e);
    EnsureViews(0);
    Relayout();
}

void SmartPanel::paintEvent(QPaintEvent*)
{
    PaintPlain(this);
}
