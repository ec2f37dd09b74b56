#pragma once

// The face lists of devices as trees: the face library page's list tree with its hover
// buttons, and a tick tree of devices and their lists for choosing target lists.

#include "SightInfra/VMSDelegate.h"

#include <KelNetCGI/KelNetCGIFace.h>

#include <QMap>
#include <QStandardItemModel>
#include <QTreeWidget>

#include <map>
#include <vector>

// One device node with the device's face lists below it, each shown as "Name(count)".
class FaceListTreeModel : public QStandardItemModel
{
    Q_OBJECT
public:
    enum Role {
        IdRole = Qt::UserRole + 1,         // face list id, unsigned
        KindRole = Qt::UserRole + 2,       // 1 dynamic list, 2 ordinary list
        AutoImportRole = Qt::UserRole + 3, // automatic import on
    };

    explicit FaceListTreeModel(QObject* parent = nullptr);
    ~FaceListTreeModel() override;

    // The device node with the lists in vector order; the caller clears the model first.
    void SetDevice(const QString& deviceName, const std::vector<FACE_LIST_INFO>& lists);
    // Only under an existing device node; a stored list of the same id is replaced.
    void AddList(const FACE_LIST_INFO& list);
    void RemoveList(uint32_t id);
    // Copies the stored list into *out; *out stays as it was for an id not stored.
    void GetList(uint32_t id, FACE_LIST_INFO* out) const;
    void UpdateList(uint32_t id, const FACE_LIST_INFO& list);

    QStandardItem* DeviceNode() const { return m_device; }
    int CurrentListId() const { return m_currentList; }
    void SetCurrentListId(int id) { m_currentList = id; }
    int CurrentDeviceId() const { return m_currentDevice; }
    void SetCurrentDeviceId(int id) { m_currentDevice = id; }

    static QString RowText(const FACE_LIST_INFO& list);

private:
    void SetRow(QStandardItem* item, const FACE_LIST_INFO& list);

    QStandardItem* m_device = nullptr;
    QMap<uint32_t, FACE_LIST_INFO> m_lists;
    int m_currentList = -1;
    int m_currentDevice = -1;
};

// Row buttons of the face list tree, shown only under the mouse: add on the device node;
// delete and modify on a list, and on the dynamic list the automatic import switch too.
class TreeItemDelegate : public VMSDelegate
{
    Q_OBJECT
public:
    explicit TreeItemDelegate(QObject* parent = nullptr);
    ~TreeItemDelegate() override;

    QVector<ActionInfo>* GetIndexAction(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    void drawFocus(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect) const override;

signals:
    void itemDoubleClicked(const QModelIndex& index);
};

// Devices with their face lists, with tick boxes that follow each other: ticking a device ticks
// its lists, the lists' ticks give the device's.
class FaceListTree : public QTreeWidget
{
    Q_OBJECT
public:
    explicit FaceListTree(QWidget* parent = nullptr);
    ~FaceListTree() override;

    // The lists in ascending id order.
    QTreeWidgetItem* AddDeviceLists(const QString& deviceName, int deviceId, const QMap<uint32_t, QString>& lists);
    // The lists in vector order.
    QTreeWidgetItem* AddDeviceFaceLists(const QString& deviceName, int deviceId, const std::vector<FACE_LIST_INFO>& lists);
    // Ticked or partly ticked devices with their ticked lists in child order.
    void GetCheckedLists(std::map<int, std::vector<uint32_t>>* out) const;

private slots:
    void onItemChanged(QTreeWidgetItem* item, int column);

private:
    QTreeWidgetItem* AddDevice(const QString& deviceName, int deviceId);
    void AddListItem(QTreeWidgetItem* device, const QString& name, uint32_t id);
};
