/*
 * Builds and fills the detail dialogs for a human body and a vehicle. The base constructor creates
 * the picture areas and the shared rows, and the derived constructors add their own through
 * AddRow. ShowDetail passes a record to Fill, which calls PlaceParts before ShowPanorama because
 * the scene is fitted to the area size set there. Value labels are found again by object name, so
 * the names given to AddRow are the link between building and filling.
 */
#include "smart/ShapeDisplay.h"

#include "smart/SmartDetails.h"

#include <SightInfra/VMSUtility.h>

#include <QApplication>
#include <QDesktopWidget>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Gives a null image for a null packet, an empty one or data that cannot be decoded; callers test
// isNull before showing it.
QImage Decode(CPacket* p)
{
    QImage img;
    if (p && p->FrameGetLength() > 0)
        img.loadFromData(p->FrameGetData(), p->FrameGetLength());
    return img;
}

} // namespace

ShapeDisplayBase::ShapeDisplayBase(QWidget* parent, const char* title)
    : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
{
    QWidget* main = GetMainWidget();
    // Only a starting size: PlaceParts resizes the dialog on each Fill.
    resize(1008, 768);
    auto* grid = new QGridLayout(main);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(6);
    grid->setContentsMargins(11, 11, 11, 11);
    auto* v = new QVBoxLayout;
    v->setSpacing(6);
    grid->addLayout(v, 0, 0);
    m_bigArea = new QWidget(main);
    m_bigArea->setObjectName(QStringLiteral("widgetBigPicture"));
    m_bigArea->setMinimumHeight(300);
    m_bigPicture = new QLabel(QStringLiteral("TextLabel"), m_bigArea);
    m_bigPicture->setObjectName(QStringLiteral("labelBigPicture"));
    // The label sits in no layout, so ShowPanorama can place it freely inside the area.
    m_bigPicture->setGeometry(120, 70, 61, 101);
    v->addWidget(m_bigArea);
    m_attrArea = new QWidget(main);
    m_attrArea->setObjectName(QStringLiteral("widgetPictureAttr"));
    auto* g3 = new QGridLayout(m_attrArea);
    g3->setSpacing(6);
    g3->setContentsMargins(11, 11, 11, 11);
    auto* h = new QHBoxLayout;
    h->setSpacing(10);
    auto* v3 = new QVBoxLayout;
    v3->setSpacing(6);
    m_picture = new QLabel(QStringLiteral("picture"), m_attrArea);
    m_picture->setObjectName(QStringLiteral("labelPicture"));
    m_picture->setFixedSize(140, 160);
    m_picture->setFrameShape(QFrame::NoFrame);
    v3->addWidget(m_picture);
    v3->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    h->addLayout(v3);
    h->addItem(new QSpacerItem(40, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_rows = new QGridLayout;
    m_rows->setSpacing(6);
    m_rows->setVerticalSpacing(15);
    h->addLayout(m_rows);
    g3->addLayout(h, 0, 0);
    // The expanding column takes the spare width and keeps the picture and rows at the left.
    g3->addItem(new QSpacerItem(449, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    v->addWidget(m_attrArea);

    AddRow(0, "labelSnapTime", "K6828_CaptureTime", "labelSnapTimeData", 150);
    AddRow(1, "labelDeviceNo", "K6854_DeviceNO", "labelDeviceNoData", 150);
    AddRow(2, "labelMonitoInfo", "K6827_MonitoInfo", "labelMonitoInfoData");
    // These rows are hidden rather than left out, because Fill writes to their value labels
    // through Value.
    for (const char* n : {"labelDeviceNo", "labelDeviceNoData", "labelMonitoInfo", "labelMonitoInfoData"})
        main->findChild<QLabel*>(QString::fromLatin1(n))->hide();
    SetTitle(tr(title));
    // The filter on both labels lets eventFilter see their double-clicks without a QLabel
    // subclass.
    m_picture->installEventFilter(this);
    m_bigPicture->installEventFilter(this);
}

// Adds a caption and a value label to one grid row. The key is translated in the context of
// ShapeDisplayBase, also when a derived dialog calls this. A minWidth of 0 leaves the width to the
// layout.
QLabel* ShapeDisplayBase::AddRow(int row, const char* caption, const char* key, const char* value, int minWidth)
{
    QWidget* main = GetMainWidget();
    auto* c = new QLabel(tr(key), main);
    c->setObjectName(QString::fromLatin1(caption));
    auto* d = new QLabel(QStringLiteral("TextLabel"), main);
    d->setObjectName(QString::fromLatin1(value));
    for (QLabel* l : {c, d}) {
        l->setMinimumHeight(31);
        if (minWidth)
            l->setMinimumWidth(minWidth);
    }
    m_rows->addWidget(c, row, 0);
    m_rows->addWidget(d, row, 1);
    return d;
}

// Searches the whole widget tree and gives null for an unknown name. Callers here use the result
// unchecked, so they must pass a name that AddRow has set.
QLabel* ShapeDisplayBase::Value(const char* name) const
{
    return GetMainWidget()->findChild<QLabel*>(QString::fromLatin1(name));
}

// Stacks the parts and centres the dialog. With a scene, the picture area spans y 40 to 340 and
// the attributes 360 to 610 in a height of 640; without one, the attributes move up to 40 and 320
// is enough. On a 1920 x 1080 desktop the taller form lands at 625, 220.
void ShapeDisplayBase::PlaceParts(bool withScene)
{
    int height = 320;
    if (withScene) {
        m_bigArea->setGeometry(30, 40, 600, 300);
        m_bigArea->show();
        m_attrArea->setGeometry(30, 360, 600, 250);
        height = 640;
    } else {
        m_attrArea->setGeometry(30, 40, 600, 250);
        m_bigArea->hide();
    }
    m_attrArea->show();
    resize(670, height);
    if (QDesktopWidget* d = QApplication::desktop())
        move(d->width() / 2 - 670 / 2, d->height() / 2 - height / 2);
}

// Scales the two corners and takes the size from their difference. On 800 x 400, corners (2048,
// 1024) and (6144, 5120) become (200, 50) and (600, 250), giving a 400 x 200 rectangle. The double
// arithmetic keeps the fraction until the final cut to int.
QRect ShapeDisplayBase::ScaledBox(const QRect& box, int w, int h)
{
    const int x0 = int(double(box.left()) * w / 8192), y0 = int(double(box.top()) * h / 8192);
    const int x1 = int(double(box.right()) * w / 8192), y1 = int(double(box.bottom()) * h / 8192);
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

// Fits the scene into the picture area, centres it and draws the box. The scene must not be null;
// Fill checks that before calling.
void ShapeDisplayBase::ShowPanorama(CPacket* scene, const QRect& box)
{
    const QImage img = Decode(scene);
    int fw = scene->FrameGetWidth(), fh = scene->FrameGetHeight();
    if (fw <= 0 || fh <= 0) {
        // A picture packet that does not carry its size: the JPEG's own.
        fw = img.width();
        fh = img.height();
    }
    // Neither the packet nor the picture gave a height, and the ratio below would divide by zero.
    if (fh == 0)
        return;
    const float ratio = float(double(fw) / fh);
    const int A = m_bigArea->width(), B = m_bigArea->height();
    // Height is tried first, with 10 pixels to spare. In a 600 x 300 area, 1920 x 1080 gives w =
    // 515 and h = 289. A 3000 x 1000 scene would need w = 870, so the width decides instead: h =
    // 196, w = 588.
    int w = int(float(B - 10) * ratio), h = 0;
    if (w > A) {
        h = int(float(A - 10) / ratio);
        w = int(float(h) * ratio);
    } else {
        h = int(float(w) / ratio);
    }
    m_bigPicture->setGeometry(A / 2 - w / 2, B / 2 - h / 2, w, h);
    // The packet's own size was enough to place the label, but there is no picture to draw.
    if (img.isNull())
        return;
    // QPainter cannot paint on indexed images and a grey one would lose the green, hence RGB32.
    // Scaling before drawing keeps the pen 2 pixels wide whatever the size of the scene.
    QImage shown = img.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation).convertToFormat(QImage::Format_RGB32);
    QPainter p(&shown);
    p.setPen(QPen(Qt::green, 2));
    p.drawRect(ScaledBox(box, w, h));
    // Painting has to be finished before the image is turned into a pixmap.
    p.end();
    m_bigPicture->setPixmap(QPixmap::fromImage(shown));
}

// Object and scene may each be null, and each path is stored only along with its packet. A null
// scene also selects the compact layout.
void ShapeDisplayBase::Fill(CPacket* object, CPacket* scene, const QRect& box, const QString& objectPath,
                            const QString& scenePath, const QString& info1, const QString& info2, const QString& time)
{
    PlaceParts(scene != nullptr);
    if (object) {
        const QImage img = Decode(object);
        if (!img.isNull())
            m_picture->setPixmap(QPixmap::fromImage(img.scaled(m_picture->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)));
        m_objectPath = objectPath;
    }
    if (scene) {
        ShowPanorama(scene, box);
        m_scenePath = scenePath;
    }
    Value("labelDeviceNoData")->setText(info1);
    Value("labelMonitoInfoData")->setText(info2);
    Value("labelSnapTimeData")->setText(time);
}

bool ShapeDisplayBase::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonDblClick) {
        if (watched == m_picture && !m_objectPath.isEmpty())
            VMSUtility::OpenPicture(m_objectPath);
        else if (watched == m_bigPicture && !m_scenePath.isEmpty())
            VMSUtility::OpenPicture(m_scenePath);
    }
    // The double-click is passed on as well, so the base dialog still sees every event of the two
    // labels.
    return INFRA::FrameLessDialog::eventFilter(watched, e);
}

// --- human body ----------------------------------------------------------------------------------

HumanBodyDisplay::HumanBodyDisplay(QWidget* parent) : ShapeDisplayBase(parent, "K6077_BodyDetection")
{
    setWindowTitle(QStringLiteral("HumanBodyDisplay"));
    // Here tr looks the key up in this class's translation context; the base constructor looked it
    // up in its own.
    SetTitle(tr("K6077_BodyDetection"));
    AddRow(4, "labelSex", "K6829_Gender", "labelSexData");
    AddRow(5, "labelAge", "K6830_AgeRange", "labelAgeData");
    AddRow(6, "labelUpColor", "K6856_CoatColor", "labelUpColorData", 100);
    AddRow(7, "labelDownColor", "K6857_DressColor", "labelDownColorData");
    // The expanding row below the last attribute takes the spare height, so the rows stay together
    // at the top.
    m_rows->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 8, 0);
}

// Upper bounds are inclusive: 12 is still a child and 13 a juvenile, 40 a youth and 41
// middle-aged, and 56 or more is elderly. Zero and negative ages count as unknown.
const char* HumanBodyDisplay::AgeKey(int age)
{
    if (age <= 0)
        return "K3564_Unknown";
    if (age <= 12)
        return "K6836_Child";
    if (age <= 18)
        return "K6837_Juvenile";
    if (age <= 40)
        return "K6838_Youth";
    if (age <= 55)
        return "K6839_MiddleAge";
    return "K6840_Elderly";
}

void HumanBodyDisplay::ShowDetail(const SmartHumanDetail* d)
{
    if (!d)
        return;
    Fill(d->objectPicture.Get(), d->scenePicture.Get(), d->objectBox, d->objectPicturePath, d->scenePicturePath,
         d->infoText1, d->infoText2, d->timeText);
    // Switches caption and value together so that no half row stays visible.
    auto row = [this](const char* a, const char* b, bool show) {
        Value(a)->setVisible(show);
        Value(b)->setVisible(show);
    };
    if (d->gender == 0 || d->gender == 1) {
        Value("labelSexData")->setText(d->gender == 0 ? tr("K6833_Male") : tr("K6834_Female"));
    } else {
        Value("labelSexData")->setText(tr("K6835_Uncertain"));
        row("labelSex", "labelSexData", false);
    }
    Value("labelAgeData")->setText(tr(AgeKey(d->age)));
    // AgeKey reports unknown for the same range, so an unknown age is hidden rather than shown as
    // text.
    if (d->age <= 0)
        row("labelAge", "labelAgeData", false);
    if (d->coatColour <= 0)
        row("labelUpColor", "labelUpColorData", false);
    if (d->dressColour <= 0)
        row("labelDownColor", "labelDownColorData", false);
}

// --- vehicle -------------------------------------------------------------------------------------

VehicleShapeDisplay::VehicleShapeDisplay(QWidget* parent) : ShapeDisplayBase(parent, "K8034_VehicleShapeDetection")
{
    setWindowTitle(QStringLiteral("VehicleShapeDisplay"));
    SetTitle(tr("K8034_VehicleShapeDetection"));
    m_rows->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 4, 0);
}

// A vehicle has no rows beyond the shared ones, so Fill does all the work; a null record leaves
// the dialog as it is.
void VehicleShapeDisplay::ShowDetail(const SmartVehicleDetail* d)
{
    if (!d)
        return;
    Fill(d->objectPicture.Get(), d->scenePicture.Get(), d->objectBox, d->objectPicturePath, d->scenePicturePath,
         d->infoText1, d->infoText2, d->timeText);
}
