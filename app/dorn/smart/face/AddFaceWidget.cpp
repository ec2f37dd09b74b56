#include "smart/face/AddFaceWidget.h"
#include "smart/face/FaceWork.h"

#include "smart/SmartDetails.h"
#include "smart/face/FaceDeviceUrl.h"
#include "smart/face/FaceListTree.h"

#include "core/CVMSApplication.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/DateEdit.h>
#include <SightInfra/MessageBox.h>

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {

AddFaceWidget::FileChooser& Chooser()
{
    static AddFaceWidget::FileChooser chooser = [](QWidget* parent) {
        return QFileDialog::getOpenFileName(parent, AddFaceWidget::tr("K6842_Select_Picture"), QString(),
                                            AddFaceWidget::tr("Image Files (*.jpg)"));
    };
    return chooser;
}

std::string Std(const QString& s)
{
    const QByteArray utf8 = s.toUtf8();
    return std::string(utf8.constData(), size_t(utf8.size()));
}

QString Field(const char* field, size_t width)
{
    return QString::fromUtf8(field, int(strnlen(field, width)));
}

// A connection to a device of the data model; null when there is none. Worker side.
KEL_CGI Connect(DORN_HANDLE server, unsigned deviceId)
{
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    if (DornGetDev(server, deviceId, dev.Get()) != 0)
        return nullptr;
    KEL_CGI cgi = nullptr;
    if (KelCGIConfigCreate(&cgi, FaceDeviceCgiUrl(dev.Get()).constData()) != 0)
        return nullptr;
    return cgi;
}

} // namespace

void AddFaceWidget::SetFileChooser(FileChooser chooser)
{
    Chooser() = std::move(chooser);
}

AddFaceWidget::AddFaceWidget(QWidget* parent, int mode)
    : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
    , m_mode(mode)
{
    setObjectName(QStringLiteral("AddFaceWidget"));
    SetTitle(tr("K6973_AddFacePicture"));
    QWidget* main = GetMainWidget();
    main->resize(795, 500);
    main->setMinimumSize(600, 500);
    auto* layout = new QVBoxLayout(main);
    m_pages = new QStackedWidget(main);
    m_pages->setObjectName(QStringLiteral("stackedWidget"));
    layout->addWidget(m_pages);

    auto* form = new QWidget(m_pages);
    form->setObjectName(QStringLiteral("page_form"));
    auto* formLayout = new QVBoxLayout(form);
    auto* columns = new QHBoxLayout;
    auto* pictureColumn = new QVBoxLayout;
    m_label = new QLabel(form);
    m_label->setObjectName(QStringLiteral("label_Picture"));
    const QPixmap placeholder(QStringLiteral(":res/default/image/smart/face.jpg"));
    m_label->setFixedSize(placeholder.isNull() ? QSize(180, 220) : placeholder.size().expandedTo(QSize(180, 220)));
    m_label->setPixmap(placeholder);
    m_label->setAlignment(Qt::AlignCenter);
    pictureColumn->addWidget(m_label);
    m_select = new QPushButton(tr("K9652_Face_SelectImage"), form);
    m_select->setObjectName(QStringLiteral("btnSelectImg"));
    pictureColumn->addWidget(m_select);
    pictureColumn->addStretch(1);
    columns->addLayout(pictureColumn, 1);
    auto* fields = new QFormLayout;
    auto line = [&](const char* name, int max) {
        auto* e = new QLineEdit(form);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(max);
        return e;
    };
    m_name = line("lineEdit_name", 32);
    fields->addRow(tr("K6841_Name"), m_name);
    m_gender = new QComboBox(form);
    m_gender->setObjectName(QStringLiteral("comboBox_gender"));
    m_gender->addItem(tr("K3564_Unknown"), QStringLiteral("U"));
    m_gender->addItem(tr("K6833_Male"), QStringLiteral("M"));
    m_gender->addItem(tr("K6834_Female"), QStringLiteral("F"));
    fields->addRow(tr("K6829_Gender"), m_gender);
    m_birthday = new INFRA::DateEdit(form);
    m_birthday->setObjectName(QStringLiteral("dateEdit_birthday"));
    m_birthday->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    fields->addRow(tr("K6843_Birthday"), m_birthday);
    m_nationality = line("lineEdit_notionality", 64);
    fields->addRow(tr("K9642_Face_Nationality"), m_nationality);
    m_province = line("lineEdit_province", 32);
    fields->addRow(tr("K6843_Province"), m_province);
    m_city = line("lineEdit_city", 32);
    fields->addRow(tr("K6844_City"), m_city);
    m_idType = new QComboBox(form);
    m_idType->setObjectName(QStringLiteral("comboBox_IDtype"));
    m_idType->addItem(tr("K6847_IDCard"), QStringLiteral("IDENT"));
    m_idType->addItem(tr("K9650_Face_Driverslicense"), QStringLiteral("DRIVE"));
    m_idType->addItem(tr("K6848_Passport"), QStringLiteral("PAST"));
    m_idType->addItem(tr("K6849_Other"), QStringLiteral("OTHER"));
    fields->addRow(tr("K9644_Face_IDType"), m_idType);
    m_idNo = line("lineEdit_IDNo", 128);
    fields->addRow(tr("K9645_Face_IDNo."), m_idNo);
    columns->addLayout(fields, 2);
    formLayout->addLayout(columns, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_next = new QPushButton(tr("K9271_ANPR_NextPage"), form);
    m_next->setObjectName(QStringLiteral("btnNext1"));
    m_ok = new QPushButton(tr("K4714_OK"), form);
    m_ok->setObjectName(QStringLiteral("btnOk"));
    auto* cancel = new QPushButton(tr("K4713_Cancel"), form);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton* b : {m_next, m_ok, cancel})
        buttons->addWidget(b);
    formLayout->addLayout(buttons);
    m_pages->addWidget(form);

    auto* listsPage = new QWidget(m_pages);
    listsPage->setObjectName(QStringLiteral("page_facelist"));
    auto* listsLayout = new QVBoxLayout(listsPage);
    auto* search = new QLineEdit(listsPage);
    search->setObjectName(QStringLiteral("lineEdit_search"));
    search->setPlaceholderText(tr("K0624_Filter"));
    listsLayout->addWidget(search);
    m_tree = new FaceListTree(listsPage);
    m_tree->setObjectName(QStringLiteral("treeWidget"));
    listsLayout->addWidget(m_tree, 1);
    auto* listButtons = new QHBoxLayout;
    listButtons->addStretch(1);
    auto* previous = new QPushButton(tr("K9270_ANPR_PrevPage"), listsPage);
    previous->setObjectName(QStringLiteral("btnPrevious"));
    auto* ok2 = m_ok2 = new QPushButton(tr("K4714_OK"), listsPage);
    ok2->setObjectName(QStringLiteral("btnOk2"));
    auto* cancel2 = new QPushButton(tr("K4713_Cancel"), listsPage);
    cancel2->setObjectName(QStringLiteral("btnCancel2"));
    for (QPushButton* b : {previous, ok2, cancel2})
        listButtons->addWidget(b);
    listsLayout->addLayout(listButtons);
    m_pages->addWidget(listsPage);
    m_pages->setCurrentIndex(0);

    m_ok->hide();
    m_select->setVisible(mode == 1);
    m_next->setVisible(mode == 0);
    m_ok->setVisible(mode == 1 || mode == 2);
    connect(m_next, &QPushButton::clicked, this, &AddFaceWidget::OnbtnNextClick);
    connect(previous, &QPushButton::clicked, this, &AddFaceWidget::OnbtnPreviousClick);
    connect(m_ok, &QPushButton::clicked, this, &AddFaceWidget::OnbtnOkClick);
    connect(ok2, &QPushButton::clicked, this, &AddFaceWidget::OnbtnOk2Click);
    connect(cancel, &QPushButton::clicked, this, &AddFaceWidget::OnbtnCancelClick);
    connect(cancel2, &QPushButton::clicked, this, &AddFaceWidget::OnbtnCancel2Click);
    if (mode == 1)
        connect(m_select, &QPushButton::clicked, this, &AddFaceWidget::OnbtnSelectImgClicked);
    resize(670, 640);

    if (mode == 0) {
        // The lists of every device with face lists for smart faces, read off the UI thread; a
        // dialog closed meanwhile drops them.
        DORN_HANDLE server = CVMSApplication::GetInstance()->GetServerHandle();
        FaceWork::Run<QList<DeviceLists>>(this, [server] {
            QList<DeviceLists> devices;
            auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
            DornBatchGetDev(server, list.Get());
            for (int i = 0; i < list->GetCount(); ++i) {
                auto* dev = dynamic_cast<IVMSDataDEV*>(list->GetDataByIndex(i));
                if (!dev || dev->GetType() == 4 || dev->GetType() == 50 || dev->GetType() == 51 || !dev->IsSupport(25))
                    continue;
                DeviceLists entry;
                entry.id = dev->GetID();
                entry.name = dev->GetName();
                KEL_CGI cgi = nullptr;
                if (KelCGIConfigCreate(&cgi, FaceDeviceCgiUrl(dev).constData()) == 0) {
                    std::vector<FACE_LIST_INFO> lists;
                    if (KelCGIGetFaceList(cgi, &lists) == 0)
                        for (const FACE_LIST_INFO& l : lists)
                            entry.lists.insert(l.id, QString::fromUtf8(l.name.data(), int(l.name.size())));
                }
                KelCGIConfigDelete(cgi);
                devices.append(entry);
            }
            return devices;
        }, [this](const QList<DeviceLists>& devices) { UpdateFaceListTree(devices); });
    }
}

AddFaceWidget::~AddFaceWidget() = default;

void AddFaceWidget::UpdateFaceListTree(const QList<DeviceLists>& devices)
{
    m_tree->clear();
    for (const DeviceLists& d : devices)
        if (!d.lists.isEmpty())
            m_tree->AddDeviceLists(d.name, int(d.id), d.lists);
    m_tree->expandAll();
    emit FaceListsLoaded();
}

void AddFaceWidget::ShowPicture(const QPixmap& picture)
{
    m_label->setPixmap(picture.scaled(m_label->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

namespace {

struct ReadPicture
{
    int code = -1; // 0 read, 1 too large, -1 unreadable
    QByteArray bytes;
    QImage image;
};

} // namespace

void AddFaceWidget::TakePictureFile(const QString& path, std::function<void(bool)> then)
{
    if (m_waiting) {
        if (then)
            then(false);
        return;
    }
    SetWaiting(true);
    FaceWork::Run<ReadPicture>(
        this,
        [path] {
            ReadPicture r;
            QFile file(path);
            if (file.size() > MaxPictureBytes) {
                r.code = 1;
                return r;
            }
            if (!file.open(QIODevice::ReadOnly))
                return r;
            // At most one byte past the limit: a file that grew meanwhile is refused too.
            r.bytes = file.read(MaxPictureBytes + 1);
            if (r.bytes.size() > MaxPictureBytes) {
                r.bytes.clear();
                r.code = 1;
                return r;
            }
            r.image = QImage::fromData(r.bytes);
            r.code = 0;
            return r;
        },
        [this, then](const ReadPicture& r) {
            SetWaiting(false);
            if (r.code == 1)
                INFRA::MessageBox::Warning(this, tr("K4705_Message"), tr("K8327_PictureNoMoreThan128KB"));
            if (r.code == 0) {
                m_bytes = r.bytes;
                m_picture = QPixmap::fromImage(r.image);
                ShowPicture(m_picture);
            }
            if (then)
                then(r.code == 0);
        });
}

void AddFaceWidget::OnbtnSelectImgClicked()
{
    const QString path = Chooser()(this);
    if (!path.isEmpty())
        TakePictureFile(path);
}

void AddFaceWidget::GetPicInfo(PIC_INFO* info)
{
    if (!info)
        return;
    KelCGIFaceText(info->name, Std(m_name->text()));
    KelCGIFaceText(info->gender, Std(m_gender->currentData().toString()));
    KelCGIFaceText(info->birthday, Std(m_birthday->date().toString(QStringLiteral("yyyy-MM-dd"))));
    KelCGIFaceText(info->nationality, Std(m_nationality->text()));
    KelCGIFaceText(info->province, Std(m_province->text()));
    KelCGIFaceText(info->city, Std(m_city->text()));
    KelCGIFaceText(info->certificateType, Std(m_idType->currentData().toString()));
    KelCGIFaceText(info->certificateNumber, Std(m_idNo->text()));
    KelCGIFaceText(info->resolution, Std(QStringLiteral("%1x%2").arg(m_picture.width()).arg(m_picture.height())));
    if (m_mode != 2 && !m_bytes.isEmpty()) {
        info->picture = reinterpret_cast<const unsigned char*>(m_bytes.constData());
        info->pictureSize = uint32_t(m_bytes.size());
    }
}

void AddFaceWidget::SetWaiting(bool waiting)
{
    m_waiting = waiting;
    m_ok->setEnabled(!waiting);
    m_ok2->setEnabled(!waiting);
}

namespace {

// A record with its picture in bytes of its own, for the worker.
struct PictureToSend
{
    PIC_INFO info{};
    QByteArray bytes;
    void Point()
    {
        info.picture = bytes.isEmpty() ? nullptr : reinterpret_cast<const unsigned char*>(bytes.constData());
        info.pictureSize = uint32_t(bytes.size());
    }
};

} // namespace

void AddFaceWidget::OnbtnOkClick()
{
    if (m_waiting)
        return;
    auto send = std::make_shared<PictureToSend>();
    send->info.id = m_mode == 2 ? m_picId : 0;
    GetPicInfo(&send->info);
    if (send->info.picture)
        send->bytes = m_bytes;
    const int deviceId = m_deviceId;
    const uint32_t listId = m_listId;
    const bool modify = m_mode == 2;
    DORN_HANDLE server = CVMSApplication::GetInstance()->GetServerHandle();
    SetWaiting(true);
    FaceWork::Run<int>(
        this,
        [send, deviceId, listId, modify, server] {
            send->Point();
            int rc = -1;
            if (KEL_CGI cgi = deviceId >= 0 ? Connect(server, unsigned(deviceId)) : nullptr) {
                rc = modify ? ModifyFacePictureInfo(cgi, listId, &send->info) : KelCGIAddFacePicture(cgi, listId, &send->info);
                KelCGIConfigDelete(cgi);
            }
            return rc;
        },
        [this](const int& rc) {
            SetWaiting(false);
            done(rc == 0 ? 1 : 0);
        });
}

void AddFaceWidget::OnbtnOk2Click()
{
    if (m_waiting)
        return;
    // A face result's picture: its file is read with the send, off the UI thread.
    enum : int { Sent = 0, TooLarge = -1000, Unreadable = -1001 };
    auto send = std::make_shared<PictureToSend>();
    GetPicInfo(&send->info);
    if (send->info.picture)
        send->bytes = m_bytes;
    const QString path = m_mode == 0 ? m_path : QString();
    std::map<int, std::vector<uint32_t>> checked;
    m_tree->GetCheckedLists(&checked);
    DORN_HANDLE server = CVMSApplication::GetInstance()->GetServerHandle();
    SetWaiting(true);
    FaceWork::Run<int>(
        this,
        [send, path, checked, server] {
            if (!path.isEmpty()) {
                QFile file(path);
                if (file.size() > MaxPictureBytes)
                    return int(TooLarge);
                if (file.open(QIODevice::ReadOnly))
                    send->bytes = file.readAll();
            }
            send->Point();
            // A face result whose picture cannot be read sends nothing.
            if (!send->info.picture)
                return int(Unreadable);
            for (const auto& device : checked) {
                KEL_CGI cgi = device.second.empty() ? nullptr : Connect(server, unsigned(device.first));
                for (uint32_t list : device.second) {
                    const int rc = cgi ? KelCGIAddFacePicture(cgi, list, &send->info) : -1;
                    if (rc != 0) {
                        KelCGIConfigDelete(cgi);
                        return rc;
                    }
                    send->info.id = 0;
                }
                KelCGIConfigDelete(cgi);
            }
            return int(Sent);
        },
        [this](const int& rc) {
            SetWaiting(false);
            if (rc == TooLarge) {
                INFRA::MessageBox::Warning(this, tr("K4705_Message"), tr("K8327_PictureNoMoreThan128KB"));
                done(0);
            } else if (rc == Unreadable) {
                done(0);
            } else if (rc != Sent) {
                INFRA::MessageBox::Warning(this, tr("K2356_Fail"), tr("K0517_AddFail"));
                done(0);
            } else {
                INFRA::MessageBox::Information(this, tr("K4705_Message"), tr("K6403_OperationSuccess"));
                done(1);
            }
        });
}

void AddFaceWidget::OnbtnCancelClick()
{
    INFRA::FrameLessDialog::OnClose();
}

void AddFaceWidget::OnbtnCancel2Click()
{
    INFRA::FrameLessDialog::OnClose();
}

void AddFaceWidget::OnbtnNextClick()
{
    SetTitle(tr("K7035_FaceDatabaseChoose"));
    m_pages->setCurrentIndex(1);
}

void AddFaceWidget::OnbtnPreviousClick()
{
    SetTitle(tr("K6973_AddFacePicture"));
    m_pages->setCurrentIndex(0);
}

void AddFaceWidget::ShowPicInfo(const PIC_INFO& info)
{
    m_picId = info.id;
    m_name->setText(Field(info.name, sizeof info.name));
    m_nationality->setText(Field(info.nationality, sizeof info.nationality));
    m_province->setText(Field(info.province, sizeof info.province));
    m_city->setText(Field(info.city, sizeof info.city));
    m_idNo->setText(Field(info.certificateNumber, sizeof info.certificateNumber));
    const int gender = m_gender->findData(Field(info.gender, sizeof info.gender));
    if (gender >= 0)
        m_gender->setCurrentIndex(gender);
    const QDate birthday = QDate::fromString(Field(info.birthday, sizeof info.birthday), QStringLiteral("yyyy-MM-dd"));
    if (birthday.isValid())
        m_birthday->setDate(birthday);
    const int type = m_idType->findData(Field(info.certificateType, sizeof info.certificateType));
    if (type >= 0)
        m_idType->setCurrentIndex(type);
    if (info.picture && info.pictureSize) {
        QPixmap picture;
        picture.loadFromData(info.picture, info.pictureSize);
        ShowPicture(picture);
    }
}

void AddFaceWidget::ShowFaceRecord(const SmartFaceDetail* face)
{
    if (!face)
        return;
    m_name->setText(face->name);
    m_nationality->setText(face->nationality);
    m_province->setText(face->province);
    m_city->setText(face->city);
    m_idNo->setText(face->idNumber);
    if (face->birthday.isValid())
        m_birthday->setDate(face->birthday);
    m_gender->setCurrentIndex(face->gender >= 0 && face->gender < m_gender->count() ? face->gender : -1);
    m_idType->setCurrentIndex(face->idType >= 0 && face->idType < m_idType->count() ? face->idType : -1);
    const bool second = bool(face->secondPicture);
    CPacket* packet = second ? face->secondPicture.Get() : face->facePicture.Get();
    m_path = second ? face->secondPicturePath : face->facePicturePath;
    if (packet) {
        QPixmap picture;
        picture.loadFromData(packet->FrameGetData(), uint(packet->FrameGetLength()));
        m_picture = picture;
        ShowPicture(m_picture);
    }
}
