#include "smart/RealtimeResult.h"

#include "smart/ButtonWidthKeeper.h"
#include "smart/SmartInfo.h"

#include <SightInfra/AutoFitButton.h>

#include <QCoreApplication>
#include <QBuffer>
#include <QGridLayout>
#include <QImageReader>
#include <QVariant>
#include <QHBoxLayout>
#include <QLabel>
#include <QMutexLocker>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Three rows of this height leave the picture 120 pixels of the card's 200.
constexpr int RowHeight = 22;

QHBoxLayout* Row(QLabel* icon, QLabel* text, int leftMargin = 0)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->setContentsMargins(leftMargin, 0, 0, 0);
    icon->setMinimumSize(26, RowHeight);
    text->setMinimumHeight(RowHeight);
    row->addWidget(icon);
    row->addWidget(text, 1);
    return row;
}

QLabel* Icon(QWidget* parent, const char* name, const char* path)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setPixmap(QPixmap(QString::fromLatin1(path)));
    return l;
}

autoFitLabel* Text(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new autoFitLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setText(text);
    return l;
}

} // namespace

RealtimeResult::RealtimeResult(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RealtimeResultClass"));
    setWindowTitle(QCoreApplication::translate("RealtimeResultClass", "RealtimeResult"));
    resize(240, 200);
    auto* v = new QVBoxLayout(this);
    v->setObjectName(QStringLiteral("verticalLayout"));
    v->setSpacing(0);
    v->setContentsMargins(6, 6, 6, 6);
    m_imgLbl = new QLabel(this);
    m_imgLbl->setObjectName(QStringLiteral("imgLbl"));
    m_imgLbl->setStyleSheet(QStringLiteral("background: #222222;"));
    m_imgLbl->setAlignment(Qt::AlignCenter);
    v->addWidget(m_imgLbl, 1);
    // The channel label and the capture time each take a whole row: side by side in the card's
    // 240 pixels neither "Gate_Gate camera" nor "2026-12-28 16:00:00" would show whole.
    auto* grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setVerticalSpacing(0);
    m_addrLbl = Text(this, "addrLbl", QCoreApplication::translate("RealtimeResultClass", "192.168.1.100"));
    m_timeLbl = Text(this, "timeLbl", QStringLiteral("12:00:00"));
    m_objLbl = Text(this, "objLbl", QStringLiteral("Vehide"));
    grid->addLayout(Row(Icon(this, "addrImg", ":res/default/image/face/camera.png"), m_addrLbl), 0, 0, 1, 2);
    grid->addLayout(Row(Icon(this, "timeImg", ":res/default/image/face/time.png"), m_timeLbl), 1, 0, 1, 2);
    grid->addLayout(Row(Icon(this, "objImg", ":res/default/image/smart/target_normal.png"), m_objLbl), 2, 0);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(0);
    buttonRow->setContentsMargins(6, 0, 0, 0);
    m_detailBtn = new QPushButton(tr("K9238_ANPR_Details"), this);
    m_detailBtn->setObjectName(QStringLiteral("detailBtn"));
    m_detailBtn->setMinimumHeight(RowHeight);
    m_detailBtn->setProperty("uitype", QStringLiteral("LiteButton"));
    // As wide as the style and the text need: the column beside the kind would squeeze it.
    new ButtonWidthKeeper(m_detailBtn, 0, false);
    buttonRow->addWidget(m_detailBtn);
    buttonRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    grid->addLayout(buttonRow, 2, 1);
    for (int i = 0; i < 3; ++i)
        grid->setRowStretch(i, 1);
    for (int i = 0; i < 2; ++i)
        grid->setColumnStretch(i, 1);
    v->addLayout(grid);
    connect(m_detailBtn, &QPushButton::clicked, this, &RealtimeResult::OnShowDetails);
    connect(this, &RealtimeResult::signalUpdateView, this, &RealtimeResult::OnUpdateView, Qt::AutoConnection);
}

RealtimeResult::~RealtimeResult()
{
    if (m_result)
        m_result->Release();
}

QLabel* RealtimeResult::AddrLabel() const { return m_addrLbl; }
QLabel* RealtimeResult::TimeLabel() const { return m_timeLbl; }
QLabel* RealtimeResult::ObjLabel() const { return m_objLbl; }

bool RealtimeResult::TimeAndScene(const ISmartInfo* info, QString* time, CPacket** scene)
{
    const CKelTime* t = nullptr;
    CPacket* s = nullptr;
    if (auto* f = dynamic_cast<const INimboSmartFace*>(info)) {
        t = &f->GetCaptureTime();
        s = f->GetScenePicture();
    } else if (auto* h = dynamic_cast<const IHumanShapeInfo*>(info)) {
        t = &h->GetCaptureTime();
        s = h->GetScenePicture();
    } else if (auto* v = dynamic_cast<const IVehicleShapeInfo*>(info)) {
        t = &v->GetCaptureTime();
        s = v->GetScenePicture();
    }
    if (!t || !info || (info->GetType() != 0 && info->GetType() != 2 && info->GetType() != 3))
        return false;
    if (time)
        *time = QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", t->GetYear(), t->GetMonth(), t->GetDay(), t->GetHour(),
                                  t->GetMinute(), t->GetSecond());
    if (scene)
        *scene = s;
    return true;
}

QImage RealtimeResult::Thumbnail(CPacket* scene)
{
    if (!scene || scene->FrameGetLength() <= 0)
        return QImage();
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(scene->FrameGetData()), scene->FrameGetLength());
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    const QSize full = reader.size();
    if (full.isValid())
        reader.setScaledSize(full.scaled(240, 120, Qt::KeepAspectRatio));
    QImage img = reader.read();
    if (img.isNull())
        return QImage();
    return img.size() == QSize() ? img : img.scaled(img.size().scaled(240, 120, Qt::KeepAspectRatio), Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

void RealtimeResult::SetResult(int index, ISmartInfo* info)
{
    if (!info)
        return;
    QString time, typeText;
    CPacket* scene = nullptr;
    QImage picture;
    const bool shown = TimeAndScene(info, &time, &scene);
    if (shown) {
        const int type = info->GetType();
        typeText = type == 0 ? tr("K8031_Face") : type == 2 ? tr("K10521_Human") : tr("K10522_Vehicle");
        if (scene)
            picture = m_thumbnailer ? m_thumbnailer(scene) : Thumbnail(scene);
    }
    ISmartInfo* old = nullptr;
    {
        QMutexLocker lock(&m_lock);
        old = m_result;
        m_result = info;
        m_index = index;
        m_label = info->GetChannelLabel();
        if (shown) {
            m_typeText = typeText;
            m_timeText = time;
            // A result without a scene shows the empty picture area, never the picture of the
            // result the card showed before (another channel's, or another kind's).
            m_picture = picture;
            m_pictureChanged = true;
        }
    }
    if (old)
        old->Release();
    emit signalUpdateView();
}

ISmartInfo* RealtimeResult::GetInfo() const
{
    QMutexLocker lock(&m_lock);
    return m_result;
}

void RealtimeResult::OnShowDetails()
{
    emit signalShowDetails(m_index);
}

void RealtimeResult::OnUpdateView()
{
    QMutexLocker lock(&m_lock);
    m_addrLbl->setText(m_label);
    m_timeLbl->setText(m_timeText);
    m_objLbl->setText(m_typeText);
    if (m_pictureChanged) {
        m_imgLbl->setPixmap(QPixmap::fromImage(m_picture));
        m_pictureChanged = false;
    }
}
