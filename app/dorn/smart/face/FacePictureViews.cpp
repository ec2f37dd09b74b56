#include "smart/face/FacePictureViews.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>
#include <QTableView>

#include <cstring>

namespace {

QString Field(const char* field, size_t width)
{
    return QString::fromUtf8(field, int(strnlen(field, width)));
}

bool Is(const char* field, size_t width, const char* code)
{
    return strnlen(field, width) == std::strlen(code) && std::strncmp(field, code, width) == 0;
}

QString Tr(const char* key)
{
    return QCoreApplication::translate("FaceListModel", key);
}

} // namespace

IVMSDataFacePic::IVMSDataFacePic()
    : IVMSData(int(0xFFFFFFFF))
{
}

IVMSDataFacePic::IVMSDataFacePic(const PIC_INFO& info)
    : IVMSData(int(0xFFFFFFFF))
    , m_info(info)
{
    SetID(info.id);
}

IVMSDataFacePic::~IVMSDataFacePic() = default;

FaceListModel::FaceListModel(QObject* parent)
    : VMSTableDataModel(nullptr, parent)
{
    SetHeaderLabels({{0, QString()},
                     {1, tr("K6841_Name")},
                     {2, tr("K6829_Gender")},
                     {3, tr("K6843_Birthday")},
                     {4, tr("K6843_Province")},
                     {5, tr("K6844_City")},
                     {6, tr("K6845_CertificateType")},
                     {7, tr("K6850_CertificateNumber")},
                     {8, tr("K6956_ModelingState")},
                     {9, tr("K0474_Operation")}});
}

FaceListModel::~FaceListModel() = default;

int FaceListModel::columnCount(const QModelIndex&) const
{
    return 10;
}

QString FaceListModel::GenderText(const char* g)
{
    if (Is(g, 4, "U") || Is(g, 4, "UN"))
        return Tr("K3564_Unknown");
    if (Is(g, 4, "M"))
        return Tr("K6833_Male");
    if (Is(g, 4, "F"))
        return Tr("K6834_Female");
    return QString();
}

QString FaceListModel::CertificateText(const char* t)
{
    if (Is(t, 32, "IDENT"))
        return Tr("K6847_IDCard");
    if (Is(t, 32, "DRIVE"))
        return Tr("K9650_Face_Driverslicense");
    if (Is(t, 32, "PAST"))
        return Tr("K6848_Passport");
    if (Is(t, 32, "OTHER"))
        return Tr("K6849_Other");
    return QString();
}

QString FaceListModel::StateText(uint32_t state)
{
    switch (state) {
    case 0:
    case 7:
        return Tr("K6965_Unmodeled");
    case 1:
        return Tr("K6964_ModelingSuccess");
    case 2:
        return Tr("K6966_ModelingFail");
    default:
        return QString();
    }
}

QVariant FaceListModel::GetColumnData(IVMSData* row, int column) const
{
    auto* pic = dynamic_cast<IVMSDataFacePic*>(row);
    if (!pic)
        return QVariant();
    const PIC_INFO& p = pic->Info();
    switch (column) {
    case 1:
        return Field(p.name, sizeof p.name);
    case 2:
        return GenderText(p.gender);
    case 3:
        return Field(p.birthday, sizeof p.birthday);
    case 4:
        return Field(p.province, sizeof p.province);
    case 5:
        return Field(p.city, sizeof p.city);
    case 6:
        return CertificateText(p.certificateType);
    case 7:
        return Field(p.certificateNumber, sizeof p.certificateNumber);
    case 8:
        return StateText(p.state);
    default:
        return QVariant();
    }
}

QVariant FaceListModel::GetUserData(const QModelIndex&) const
{
    return QVariant();
}

FaceListDelegate::FaceListDelegate(QTableView* table, QObject* parent)
    : VMSTableDelegate(table, parent)
{
    static QList<ActionInfo> buttons{
        ActionInfo(20, QStringLiteral(":res/default/image/anpr/edit.png"), QCoreApplication::translate("FaceListDelegate", "K6936_Modify")),
        ActionInfo(20, QStringLiteral(":res/default/image/anpr/delete.png"), QCoreApplication::translate("FaceListDelegate", "K0008_Delete"))};
    SetActionButtonRepo([](QAbstractItemView*, const QStyleOptionViewItem&, const QModelIndex& index) -> QList<ActionInfo>* {
        return index.column() == 9 ? &buttons : nullptr;
    });
}

FaceListDelegate::~FaceListDelegate() = default;

FacePictureWidget::FacePictureWidget(const PIC_INFO& info, QWidget* parent)
    : QWidget(parent)
    , m_info(info)
{
    setObjectName(QStringLiteral("FacePictureWidgetClass"));
    resize(280, 340);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("widget"));
    frame->setStyleSheet(QStringLiteral("#widget{border: 1px solid #434343;} #widget:hover{background-color: #434343;}"));
    outer->addWidget(frame);
    auto* column = new QVBoxLayout(frame);
    column->setSpacing(0);
    column->setContentsMargins(6, 3, 6, 3);
    m_check = new QCheckBox(frame);
    m_check->setObjectName(QStringLiteral("checkBox"));
    column->addWidget(m_check);
    auto* picture = new QLabel(frame);
    picture->setObjectName(QStringLiteral("pictureLabel"));
    picture->setAlignment(Qt::AlignCenter);
    QPixmap pixmap;
    if (info.picture && info.pictureSize)
        pixmap.loadFromData(info.picture, info.pictureSize);
    if (!pixmap.isNull())
        picture->setPixmap(pixmap.scaled(120, 150, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    column->addWidget(picture, 1);
    auto text = [&](const char* name, const QString& value) {
        auto* l = new QLabel(value, frame);
        l->setObjectName(QLatin1String(name));
        l->setToolTip(value);
        column->addWidget(l);
        return l;
    };
    text("modelResultLabel", FaceListModel::StateText(info.state));
    m_name = text("nameLabel", Field(info.name, sizeof info.name));
    text("idNoLabel", Field(info.certificateNumber, sizeof info.certificateNumber));
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(3, 3, 3, 3);
    auto* edit = new QToolButton(frame);
    edit->setObjectName(QStringLiteral("toolButton_Edit"));
    edit->setIcon(QIcon(QStringLiteral(":res/default/image/anpr/edit.png")));
    auto* del = new QToolButton(frame);
    del->setObjectName(QStringLiteral("toolButton_Delete"));
    del->setIcon(QIcon(QStringLiteral(":res/default/image/anpr/delete.png")));
    buttons->addWidget(edit);
    buttons->addWidget(del);
    buttons->addStretch(1);
    column->addLayout(buttons);
    const int id = int(info.id);
    connect(edit, &QToolButton::clicked, this, [this, id] { emit EditPicture(id); });
    connect(del, &QToolButton::clicked, this, [this, id] { emit DeletePicture(id); });
}

FacePictureWidget::~FacePictureWidget() = default;

bool FacePictureWidget::IsChecked() const
{
    return m_check->isChecked();
}

void FacePictureWidget::SetChecked(bool on)
{
    m_check->setChecked(on);
}

FacePictureListManager::FacePictureListManager(QListWidget* grid, QObject* parent)
    : QObject(parent)
    , m_grid(grid)
{
}

FacePictureListManager::~FacePictureListManager() = default;

void FacePictureListManager::AddPicture(const PIC_INFO& info)
{
    auto* item = new QListWidgetItem(m_grid);
    item->setSizeHint(QSize(147, 260));
    auto* tile = new FacePictureWidget(info);
    m_grid->setItemWidget(item, tile);
    connect(tile, &FacePictureWidget::EditPicture, this, &FacePictureListManager::editPicture);
    connect(tile, &FacePictureWidget::DeletePicture, this, &FacePictureListManager::deletePicture);
}

void FacePictureListManager::Clear()
{
    m_grid->clear();
}

void FacePictureListManager::RemovePicture(uint32_t picId)
{
    for (int r = 0; r < m_grid->count(); ++r)
        if (TileAt(r) && TileAt(r)->Info().id == picId) {
            delete m_grid->takeItem(r);
            return;
        }
}

int FacePictureListManager::Count() const
{
    return m_grid->count();
}

FacePictureWidget* FacePictureListManager::TileAt(int row) const
{
    return qobject_cast<FacePictureWidget*>(m_grid->itemWidget(m_grid->item(row)));
}

QList<const PIC_INFO*> FacePictureListManager::CheckedPictures() const
{
    QList<const PIC_INFO*> out;
    for (int r = m_grid->count() - 1; r >= 0; --r)
        if (FacePictureWidget* tile = TileAt(r))
            if (tile->IsChecked())
                out.append(&tile->Info());
    return out;
}
