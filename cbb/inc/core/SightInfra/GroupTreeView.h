#pragma once

#include <SightInfra/VMSTreeView.h>

#include <QIcon>

class IVMSDataGRP;

namespace INFRA {

// Tree of channel groups: one top-level row per group and, under it, what the item types ask
// for. Item types (setItemType, bits):
//   0x04 a video-items folder row, 0x08 an alarm-inputs folder row (both bound to the group);
//   0x10 the video items, 0x20 the alarm-in items: under their folder when it is shown,
//        otherwise directly under the group (video items first).
// So 12 gives a group with its two folders, 16 a group with its video items, 48 a group with
// both kinds of items. Group rows are editable (inline rename through edit()). UI thread only.
class GroupTreeView : public VMSTreeView
{
    Q_OBJECT
public:
    enum ItemBits : int { VideoFolder = 0x04, AlarmInFolder = 0x08, VideoItems = 0x10, AlarmInItems = 0x20 };
    // Row kinds of getItemType.
    enum RowKind : int { KindNone = 0, KindGroup = 1, KindVideoFolder = 2, KindAlarmInFolder = 3,
                         KindVideoItem = 4, KindAlarmInItem = 5 };
    static constexpr int KindRole = Qt::UserRole + 2;
    // The play status of a channel row (setItemPlayStatus); absent on rows never marked.
    static constexpr int PlayStatusRole = Qt::UserRole + 3;

    explicit GroupTreeView(QWidget* parent = nullptr);

    // Rebuilds the tree from groups (IVMSDataGRP entries, in list order).
    void create(IVMSList* groups) override;
    int getItemType(const QModelIndex& index) const;
    // Appends a group row (with the rows the item types give); null for null or a non-group.
    QStandardItem* addItem(IVMSData* group);
    // Removes the top-level row of the group (same type and id); false when there is none.
    bool deleteItem(IVMSData* group);
    // The row (and the rows under it) is bound to group from now on; its children are built
    // again from it. The row's text stays.
    void setItemData(QStandardItem* item, IVMSData* group);
    // The object a row is bound to (the group for group and folder rows), or null.
    IVMSData* GetItemBindingData(const QModelIndex& index) const;
    // Shows, under every group, only the rows whose kind bit is in mask (0x10 video items, 0x20
    // alarm-in items, 0x04 / 0x08 the folders); group rows stay shown. The mask holds for the rows
    // that create, addItem and setItemData make later as well.
    void setVisible(int mask);
    using QWidget::setVisible;

    // An inline editor is open.
    bool IsEditing() const { return state() == EditingState; }

    // Check boxes on the channel rows: shown (with every row set to state) or hidden.
    void SetCheckVisible(bool visible, Qt::CheckState state);
    // The state of the channel row chnId under the group groupId; false when there is none.
    bool setItemCheckState(unsigned groupId, unsigned chnId, Qt::CheckState state);

    // The play mark of the video item chnId under the group groupId: status 1 (playing) shows
    // the play-mark picture before its text, any other status takes it away. The status stays
    // on the row (PlayStatusRole) until the tree is built again. False when there is no such row.
    bool setItemPlayStatus(unsigned groupId, unsigned chnId, int status);
    // The picture of setItemPlayStatus (none by default: the row keeps only its status).
    void SetPlayMark(const QIcon& icon) { m_playMark = icon; }

    // Folder texts (translated by the caller's context when set; the defaults are the keys).
    void SetFolderTexts(const QString& video, const QString& alarmIn);

private:
    QStandardItem* MakeGroupRow(IVMSDataGRP* group);
    void AddChildren(QStandardItem* row, IVMSDataGRP* group);
    QStandardItem* MakeFolder(IVMSDataGRP* group, int kind);

    QIcon m_playMark;
    QString m_videoFolderText;
    QString m_alarmFolderText;
    int m_visibleMask = -1; // -1: every kind shown
};

} // namespace INFRA

using INFRA::GroupTreeView;
