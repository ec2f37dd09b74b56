#include "smart/face/FacePictureViews.h"

#include <QCoreApplication>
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
