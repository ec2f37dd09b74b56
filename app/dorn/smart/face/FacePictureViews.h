#pragma once

// The pictures of one page of a face list as table rows: the row object holding a PIC_INFO,
// the table model with the person's texts and modelling state, and the delegate with the row's
// modify and delete buttons.

#include <KelNetCGI/KelNetCGIFace.h>
#include <SightCore/IVMSData.h>
#include <SightInfra/VMSTableDataModel.h>
#include <SightInfra/VMSTableDelegate.h>

#include <QWidget>

class QTableView;

// One picture of a query (object type id -1: never stored).
class IVMSDataFacePic : public IVMSData
{
public:
    IVMSDataFacePic();
    explicit IVMSDataFacePic(const PIC_INFO& info);
    ~IVMSDataFacePic() override;
    void Clear() override {}
    QJsonObject ToJson() const override { return {}; }
    int FromJson(const QJsonObject&) override { return 0; }
    bool Equals(const IVMSData*) const override { return false; }
    int Copy(const IVMSData*, int = 1) override { return 0; }
    IVMSData* CreateEmpty() const override { return new IVMSDataFacePic; }

    // The record; its picture pointer is valid until the next query of the page.
    const PIC_INFO& Info() const { return m_info; }
    PIC_INFO* InfoPtr() { return &m_info; }

private:
    PIC_INFO m_info{};
};

// 10 columns: tick, name, gender, birthday, province, city, certificate type and number,
// modelling state, operations.
class FaceListModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    explicit FaceListModel(QObject* parent = nullptr);
    ~FaceListModel() override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant GetColumnData(IVMSData* row, int column) const override;
    QVariant GetUserData(const QModelIndex& index) const;

    // Texts of the record's codes (whole strings only); empty for an unknown code.
    static QString GenderText(const char* gender);
    static QString CertificateText(const char* type);
    static QString StateText(uint32_t state);
};

// The table's delegate; column 9 gets edit (action 0) and delete (action 1).
class FaceListDelegate : public VMSTableDelegate
{
    Q_OBJECT
public:
    FaceListDelegate(QTableView* table, QObject* parent);
    ~FaceListDelegate() override;
};

class QCheckBox;
class QLabel;
class QListWidget;

// One picture as a tile (280 x 340): tick, picture, modelling state, name, certificate number,
// edit and delete. It keeps a copy of the record, whose picture pointer is valid until the next
// query of the page.
class FacePictureWidget : public QWidget
{
    Q_OBJECT
public:
    explicit FacePictureWidget(const PIC_INFO& info, QWidget* parent = nullptr);
    ~FacePictureWidget() override;
    const PIC_INFO& Info() const { return m_info; }
    bool IsChecked() const;
    void SetChecked(bool on);
    QLabel* NameLabel() const { return m_name; }

signals:
    void EditPicture(int picId);
    void DeletePicture(int picId);

private:
    PIC_INFO m_info;
    QCheckBox* m_check = nullptr;
    QLabel* m_name = nullptr;
};

// The grid of tiles of the page's pictures.
class FacePictureListManager : public QObject
{
    Q_OBJECT
public:
    FacePictureListManager(QListWidget* grid, QObject* parent = nullptr);
    ~FacePictureListManager() override;
    void AddPicture(const PIC_INFO& info);
    void Clear();
    void RemovePicture(uint32_t picId);
    int Count() const;
    FacePictureWidget* TileAt(int row) const;
    // The ticked tiles from the last to the first.
    QList<const PIC_INFO*> CheckedPictures() const;

signals:
    void editPicture(int picId);
    void deletePicture(int picId);

private:
    QListWidget* m_grid = nullptr;
};
