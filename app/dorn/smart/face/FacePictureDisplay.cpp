#include "smart/face/FacePictureDisplay.h"

#include <DornClient/DornClient.h>
#include <KelBase/CPacket.h>
#include <KelBase/KelRefPtr.h>
#include <KelNetSDK/KelFaceSearch.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/DateEdit.h>
#include <SightInfra/LineEditByLimit.h>
#include <SightInfra/MessageBox.h>

#include <QComboBox>
#include <QDesktopServices>
#include <QEvent>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

#include <cstring>

Q_DECLARE_LOGGING_CATEGORY(lcFaceSearch)

namespace {

bool OpenWithDesktop(const QString& path)
{
    return !path.isEmpty() && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool (*g_opener)(const QString&) = &OpenWithDesktop;

DORN_HANDLE Handle()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}

// text into a fixed field of FaceDbPicture, cut at a character boundary.
void CopyField(char* field, size_t size, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    size_t n = qMin(size_t(utf8.size()), size - 1);
    while (n > 0 && n < size_t(utf8.size()) && (uchar(utf8[int(n)]) & 0xC0) == 0x80)
        --n;
    std::memset(field, 0, size);
    std::memcpy(field, utf8.constData(), n);
}

QLabel* Pair(QWidget* parent, QVBoxLayout* layout, const QString& caption, const char* name, const char* dataName,
             QLabel** captionOut = nullptr)
{
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    label->setMinimumHeight(31);
    label->setMinimumWidth(120);
    auto* data = new QLabel(parent);
    data->setObjectName(QLatin1String(dataName));
    data->setMinimumHeight(31);
    row->addWidget(label);
    row->addWidget(data, 1);
    layout->addLayout(row);
    if (captionOut)
        *captionOut = label;
    return data;
}

} // namespace

void FacePictureDisplay::SetOpener(bool (*opener)(const QString&))
{
    g_opener = opener ? opener : &OpenWithDesktop;
}

FacePictureDisplay::FacePictureDisplay(QWidget* parent) : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FacePictureDisplay"));
    QWidget* root = GetMainWidget();
    root->setMinimumSize(600, 250);

    m_bigPicture = new QWidget(root);
    m_bigPicture->setObjectName(QStringLiteral("widgetBigPicture"));
    m_labelBigPicture = new QLabel(m_bigPicture);
    m_labelBigPicture->setObjectName(QStringLiteral("labelBigPicture"));

    m_attributes = new QWidget(root);
    m_attributes->setObjectName(QStringLiteral("widgetPictureAttr"));
    auto* attr = new QHBoxLayout(m_attributes);
    m_labelPicture = new QLabel(m_attributes);
    m_labelPicture->setObjectName(QStringLiteral("labelPicture"));
    m_labelPicture->setFixedSize(140, 160);
    auto* faceColumn = new QVBoxLayout;
    faceColumn->addWidget(m_labelPicture);
    m_btnFaceSearch = new QPushButton(tr("K3549_FaceSearch"), m_attributes);
    m_btnFaceSearch->setObjectName(QStringLiteral("btnFaceSearch"));
    m_btnFaceSearch->setMinimumSize(100, 31);
    m_btnFaceSearch->hide();
    faceColumn->addWidget(m_btnFaceSearch);
    faceColumn->addStretch();
    attr->addLayout(faceColumn);
    auto* data = new QVBoxLayout;
    m_deviceNo = Pair(m_attributes, data, tr("K6854_DeviceNO"), "labelDeviceNo", "labelDeviceNoData");
    m_monitoring = Pair(m_attributes, data, tr("K6827_MonitoInfo"), "labelMonitoInfo", "labelMonitoInfoData");
    m_snapTime = Pair(m_attributes, data, tr("K6828_CaptureTime"), "labelSnapTime", "labelSnapTimeData");
    m_sex = Pair(m_attributes, data, tr("K6829_Gender"), "labelSex", "labelSexData", &m_labelSex);
    m_age = Pair(m_attributes, data, tr("K6830_AgeRange"), "labelAge", "labelAgeData", &m_labelAge);
    m_glasses = Pair(m_attributes, data, tr("K6831_WearGlasses"), "labelGlassess", "labelGlassessData", &m_labelGlasses);
    data->addStretch();
    attr->addLayout(data, 1);

    m_database = new QWidget(root);
    m_database->setObjectName(QStringLiteral("widgetFaceDatabase"));
    m_databaseSmall = new QWidget(m_database);
    m_databaseSmall->setObjectName(QStringLiteral("widgetFaceDatabaseSmall"));
    m_form = new QFormLayout(m_databaseSmall);
    m_form->setObjectName(QStringLiteral("formLayout1"));
    // A caption and its field that do not fit side by side share the width one over the other.
    m_form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    auto text = [this](const char* name, int limit) {
        auto* e = new LineEditByLimit(m_databaseSmall);
        e->setObjectName(QLatin1String(name));
        e->setTextLimit(limit);
        return e;
    };
    auto label = [this](const QString& caption, const char* name) {
        auto* l = new QLabel(caption, m_databaseSmall);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    m_comboDatabase = new QComboBox(m_databaseSmall);
    m_comboDatabase->setObjectName(QStringLiteral("comboBoxFaceDatabase"));
    m_form->addRow(label(tr("K6842_FaceDatabase"), "labelFaceDatabase"), m_comboDatabase);
    m_name = text("lineEditName", 64);
    m_name->setMinimumWidth(150);
    m_name->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_form->addRow(label(tr("K6841_Name"), "labelName"), m_name);
    m_gender = new QComboBox(m_databaseSmall);
    m_gender->setObjectName(QStringLiteral("comboBoxGender"));
    m_gender->addItems({tr("K3564_Unknown"), tr("K6833_Male"), tr("K6834_Female")});
    m_form->addRow(label(tr("K6829_Gender"), "labelGender"), m_gender);
    m_birth = new INFRA::DateEdit(m_databaseSmall);
    m_birth->setObjectName(QStringLiteral("dateEditBirth"));
    m_form->addRow(label(tr("K6843_Birthday"), "labelBirth"), m_birth);
    m_province = text("lineEditProvince", 32);
    m_form->addRow(label(tr("K6843_Province"), "labelProvince"), m_province);
    m_city = text("lineEditCity", 32);
    m_form->addRow(label(tr("K6844_City"), "labelCity"), m_city);
    m_certificateType = new QComboBox(m_databaseSmall);
    m_certificateType->setObjectName(QStringLiteral("comboBoxCertificateType"));
    m_certificateType->addItems({tr("K3564_Unknown"), tr("K6846_OfficerCard"), tr("K6847_IDCard"), tr("K6848_Passport"),
                                 tr("K6849_Other")});
    m_form->addRow(label(tr("K6845_CertificateType"), "labelCertificateType"), m_certificateType);
    m_certificateNo = text("lineEditCertificateNo", 32);
    m_form->addRow(label(tr("K6850_CertificateNumber"), "labelCertificateNo"), m_certificateNo);
    m_contact = text("lineEditContact", 32);
    m_form->addRow(label(tr("K6851_ContactWay"), "labelContact"), m_contact);
    m_labelNewDatabase = label(tr("K6852_DatabaseName"), "labelFaceDatabaseAdd");
    auto* addRow = new QHBoxLayout;
    m_newDatabase = text("lineEditFaceDatabase", 32);
    m_btnAddDatabase = new QPushButton(tr("K0007_Add"), m_databaseSmall);
    m_btnAddDatabase->setObjectName(QStringLiteral("btnAddFaceDatabase"));
    addRow->addWidget(m_newDatabase, 1);
    addRow->addWidget(m_btnAddDatabase);
    m_form->addRow(m_labelNewDatabase, addRow);
    m_btnOk = new QPushButton(tr("K0420_Confirm"), m_databaseSmall);
    m_btnOk->setObjectName(QStringLiteral("btnOk"));
    m_form->addRow(QString(), m_btnOk);
    auto* fill = new QVBoxLayout(m_database);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_databaseSmall);

    SetTitle(tr("K8000_FaceSnap"));
    m_labelNewDatabase->hide();
    m_newDatabase->hide();
    m_btnAddDatabase->hide();
    m_labelPicture->installEventFilter(this);
    m_labelBigPicture->installEventFilter(this);
    connect(m_btnOk, &QPushButton::clicked, this, &FacePictureDisplay::on_btnOk_clicked);
    connect(m_btnAddDatabase, &QPushButton::clicked, this, &FacePictureDisplay::on_btnAddFaceDatabase_clicked);
    connect(m_btnFaceSearch, &QPushButton::pressed, this, &FacePictureDisplay::on_btnFaceSearch_pressed);
}

FacePictureDisplay::~FacePictureDisplay()
{
    Close();
}

FaceSearchSessionPtr FacePictureDisplay::Session()
{
    const QByteArray url(m_url.GetBuffer());
    if (!m_session || m_sessionUrl != url) {
        m_session = std::make_shared<FaceSearchSession>();
        m_sessionUrl = url;
        m_connected = false;
    }
    return m_session;
}

void FacePictureDisplay::Close()
{
    // An exchange still running keeps the connection until it ends.
    m_session.reset();
    m_sessionUrl.clear();
    m_connected = false;
}

void FacePictureDisplay::SetWaiting(bool waiting)
{
    m_waiting = waiting;
    m_comboDatabase->setEnabled(!waiting);
    m_btnAddDatabase->setEnabled(!waiting);
    if (waiting)
        m_btnOk->setEnabled(false);
}

namespace {

struct DatabaseAnswer
{
    int open = -1;   // the connection's code
    int code = -1;   // the request's code
    int added = 0;   // the add's code (when one was asked)
    FaceDatabaseList list{};
};

} // namespace

void FacePictureDisplay::ApplyKind(int kind)
{
    m_kind = kind;
    QSize size;
    switch (kind) {
    case 1:
        size = QSize(670, 320);
        m_bigPicture->hide();
        m_attributes->setGeometry(30, 40, 600, 250);
        m_database->hide();
        break;
    case 2:
        size = QSize(670, 640);
        m_bigPicture->setGeometry(30, 40, 600, 300);
        m_bigPicture->show();
        m_attributes->setGeometry(30, 360, 600, 250);
        m_database->hide();
        break;
    case 3:
        size = QSize(670, 770);
        m_bigPicture->hide();
        m_attributes->setGeometry(30, 40, 600, 250);
        m_database->setGeometry(30, 310, 600, 440);
        m_database->show();
        break;
    default:
        size = QSize(1000, 660);
        m_bigPicture->setGeometry(30, 40, 600, 300);
        m_bigPicture->show();
        m_attributes->setGeometry(30, 370, 600, 250);
        m_database->setGeometry(640, 40, 330, 370 + 250 - 40);
        m_database->show();
        break;
    }
    if (kind >= 3) {
        m_form->setContentsMargins(20, 0, 20, 0);
        for (LineEditByLimit* e : {m_name, m_contact, m_province, m_city, m_certificateNo, m_newDatabase})
            e->clear();
    }
    m_attributes->show();
    setFixedSize(size);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(size.width() / 2, size.height() / 2));
}

void FacePictureDisplay::ShowFace(FaceSnapshotInfo* info)
{
    if (!info)
        return;
    const QByteArray address(info->deviceAddress, int(strnlen(info->deviceAddress, sizeof info->deviceAddress)));
    // The device of this snapshot: a second snapshot replaces the address, never extends it.
    if (!address.isEmpty())
        m_url = CKelString(address.constData());
    bool database = false, attributes = false;
    auto data = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(Handle(), 257, info->deviceId));
    if (auto* dev = dynamic_cast<IVMSDataDEV*>(data.Get())) {
        database = dev->IsSupport(0);
        attributes = dev->IsSupport(1);
    }
    const bool scene = info->scene != nullptr;
    const int kind = database ? (scene ? 4 : 3) : (scene ? 2 : 1);
    if (kind != m_kind)
        ApplyKind(kind);

    const CPacket* face = info->face ? info->face : info->face2;
    m_facePath = info->face ? info->facePath : info->face2Path;
    m_picture.clear();
    if (face) {
        m_picture = QByteArray(reinterpret_cast<const char*>(face->FrameGetData()), face->FrameGetLength());
        QPixmap pixmap;
        pixmap.loadFromData(m_picture);
        m_labelPicture->setPixmap(pixmap.scaled(m_labelPicture->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    for (LineEditByLimit* e : {m_name, m_province, m_city, m_certificateNo, m_contact})
        e->clear();
    m_gender->setCurrentIndex(0);
    m_certificateType->setCurrentIndex(0);
    m_deviceNo->setText(info->deviceNo);
    m_monitoring->setText(info->monitoring);
    m_snapTime->setText(info->captureTime);
    m_sex->setText(info->gender == 0 ? tr("K6833_Male") : info->gender == 1 ? tr("K6834_Female") : tr("K6835_Uncertain"));
    const int age = info->age;
    m_age->setText(age <= 0 ? tr("K3564_Unknown") : age <= 12 ? tr("K6836_Child") : age <= 18 ? tr("K6837_Juvenile")
                   : age <= 40 ? tr("K6838_Youth") : age <= 55 ? tr("K6839_MiddleAge") : tr("K6840_Elderly"));
    m_glasses->setText(info->glasses == 0 ? tr("K6832_NoWearGlasses")
                       : info->glasses == 1 ? tr("K6831_WearGlasses") : tr("K6835_Uncertain"));
    for (QLabel* l : {m_labelSex, m_labelAge, m_labelGlasses, m_sex, m_age, m_glasses})
        l->setVisible(attributes);
    if (scene) {
        DrawScene(info->scene, info->faceRect);
        m_scenePath = info->scenePath;
    }
    if (database)
        ListDatabases();
}

void FacePictureDisplay::DrawScene(const CPacket* scene, const QRect& rect)
{
    const int w = scene->FrameGetWidth(), h = scene->FrameGetHeight();
    if (w <= 0 || h <= 0 || scene->FrameGetLength() <= 0)
        return;
    const QSize area = m_bigPicture->size();
    int targetW = (area.height() - 10) * w / h, targetH = 0;
    if (targetW > area.width()) {
        targetH = (area.width() - 10) * h / w;
        targetW = targetH * w / h;
    } else {
        targetH = targetW * h / w;
    }
    m_labelBigPicture->setGeometry((area.width() - targetW) / 2, (area.height() - targetH) / 2, targetW, targetH);
    m_drawnRect = QRect(QPoint(targetW * rect.left() / 8192, targetH * rect.top() / 8192),
                        QPoint(targetW * rect.right() / 8192, targetH * rect.bottom() / 8192));
    QPixmap picture;
    picture.loadFromData(scene->FrameGetData(), uint(scene->FrameGetLength()));
    QPixmap drawn = picture.isNull() ? QPixmap(targetW, targetH) : picture.scaled(targetW, targetH);
    if (picture.isNull())
        drawn.fill(Qt::black);
    QPainter painter(&drawn);
    painter.setPen(QPen(Qt::green, 2));
    painter.drawRect(m_drawnRect);
    painter.end();
    m_labelBigPicture->setPixmap(drawn);
}

void FacePictureDisplay::ListDatabases(bool added)
{
    // The list from before is not offered while the device is asked again.
    m_comboDatabase->clear();
    const int generation = ++m_generation;
    const FaceSearchSessionPtr session = Session();
    const QByteArray url = m_sessionUrl;
    const QByteArray name = added ? m_newDatabase->text().toUtf8() : QByteArray();
    if (url.isEmpty() || (added && name.isEmpty())) {
        if (added)
            INFRA::MessageBox::Warning(this, tr("K4602_LbTitle"), tr("K6404_OperationFail"), QMessageBox::Ok);
        return;
    }
    SetWaiting(true);
    FaceWork::Run<DatabaseAnswer>(
        this,
        [session, url, name, added] {
            DatabaseAnswer answer;
            std::lock_guard<std::mutex> lock(session->Lock());
            answer.open = session->Open(url);
            if (answer.open != 0)
                return answer;
            if (added) {
                answer.added = KelFaceSearchDatabaseAdd(session->Handle(), name.constData(), 0);
                if (answer.added != 0)
                    return answer;
            }
            answer.code = KelFaceSearchDatabaseSearch(session->Handle(), &answer.list);
            return answer;
        },
        [this, generation, added](const DatabaseAnswer& answer) {
            if (generation != m_generation)
                return;
            SetWaiting(false);
            m_connected = answer.open == 0;
            if (answer.code == 0) {
                // The device's own ids travel as item data: a device need not number its
                // databases from 0.
                for (unsigned i = 0; i < qMin(answer.list.count, 4u); ++i)
                    m_comboDatabase->addItem(
                        QString::fromUtf8(answer.list.databases[i].name, int(strnlen(answer.list.databases[i].name, 36))),
                        answer.list.databases[i].id);
            }
            const bool ok = answer.open == 0 && answer.added == 0 && answer.code == 0;
            if (added)
                INFRA::MessageBox::Warning(this, tr("K4602_LbTitle"), ok ? tr("K6403_OperationSuccess") : tr("K6404_OperationFail"),
                                           QMessageBox::Ok);
            const bool none = m_comboDatabase->count() == 0;
            m_labelNewDatabase->setVisible(none);
            m_newDatabase->setVisible(none);
            m_btnAddDatabase->setVisible(none);
            m_btnOk->setEnabled(!none);
        });
}

void FacePictureDisplay::on_btnAddFaceDatabase_clicked()
{
    if (m_waiting)
        return;
    ListDatabases(true);
}

void FacePictureDisplay::on_btnOk_clicked()
{
    if (m_waiting)
        return;
    if (m_name->text().isEmpty()) {
        INFRA::MessageBox::Warning(this, tr("K4602_LbTitle"), tr("K6855_NameNotEmpty"), QMessageBox::Ok);
        return;
    }
    auto finish = [this](bool ok) {
        INFRA::MessageBox::Warning(this, tr("K4602_LbTitle"), ok ? tr("K6403_OperationSuccess") : tr("K6404_OperationFail"),
                                   QMessageBox::Ok);
        Close();
        // The caller learns from the result whether the face is stored.
        if (ok)
            accept();
        else
            reject();
    };
    if (m_comboDatabase->currentIndex() < 0 || m_picture.isEmpty() || m_url.IsEmpty()) {
        finish(false);
        return;
    }
    FaceDbPicture record;
    std::memset(&record, 0, sizeof record);
    record.gender = uint8_t(m_gender->currentIndex());
    record.certificateType = uint8_t(m_certificateType->currentIndex());
    CopyField(record.name, sizeof record.name, m_name->text());
    CopyField(record.contact, sizeof record.contact, m_contact->text());
    CopyField(record.province, sizeof record.province, m_province->text());
    CopyField(record.city, sizeof record.city, m_city->text());
    CopyField(record.certificateNo, sizeof record.certificateNo, m_certificateNo->text());
    record.birthYear = uint32_t(m_birth->date().year());
    record.birthMonth = uint32_t(m_birth->date().month());
    record.birthDay = uint32_t(m_birth->date().day());
    const unsigned database = m_comboDatabase->currentData().toUInt();
    const QByteArray picture = m_picture;
    const QString name = m_name->text();
    const int generation = ++m_generation;
    const FaceSearchSessionPtr session = Session();
    const QByteArray url = m_sessionUrl;
    SetWaiting(true);
    FaceWork::Run<int>(
        this,
        [session, url, picture, database, record] {
            std::lock_guard<std::mutex> lock(session->Lock());
            int rc = session->Open(url);
            if (rc == 0) {
                const FacePictureBuffer buffer{uint64_t(uintptr_t(picture.constData())), uint32_t(picture.size()), 0};
                rc = KelFaceSearchFacePictureAdd(session->Handle(), &buffer, database, &record, 0);
            }
            return rc;
        },
        [this, generation, name, finish](const int& rc) {
            if (generation != m_generation)
                return;
            SetWaiting(false);
            qCDebug(lcFaceSearch) << "face stored as" << name << (rc == 0 ? "" : "(refused)");
            finish(rc == 0);
        });
}

void FacePictureDisplay::on_btnCancel_clicked()
{
    Close();
    reject();
}

void FacePictureDisplay::on_btnFaceSearch_pressed()
{
    reject();
}

bool FacePictureDisplay::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == m_labelPicture)
            g_opener(m_facePath);
        else if (watched == m_labelBigPicture)
            g_opener(m_scenePath);
    }
    return INFRA::FrameLessDialog::eventFilter(watched, event);
}
