#pragma once

#include <SightInfra/VMSTableDataModel.h>

class IOrvoFileInfoAV;

// The record files a search found for a window, one row per file (IOrvoFileInfoAV rows): number,
// lock, start, end, size, channel unique id, resolution, encoding, record type and file name.
class PlaybackResultModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    explicit PlaybackResultModel(IVMSList* rows = nullptr, QObject* parent = nullptr);
    ~PlaybackResultModel() override;

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // Empty: the header texts come from the header map.
    QStringList headerLabels() const override;
    QVariant GetColumnData(IVMSData* row, int column) const override;
    QVariant ColumnData(IVMSData* row, int column) const { return GetColumnData(row, column); }
    // Column 2's user role (Qt::UserRole) carries the row's lock state for the delegate.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant GetUserData(const QModelIndex& index) const;

    void SetLockColumn(bool on) { m_lockColumn = on; }
    bool IsLockColumn() const { return m_lockColumn; }
    void SetPlayingRow(int row) { m_playingRow = row; }
    int GetPlayingRow() const { return m_playingRow; }
    // Rows of a recording server carry the record type as flags (bit 0 schedule, 1 event,
    // 4 manual); a device's rows as a value (0, 1, 4). The panel tells which by its search
    // location.
    void SetRecordTypeFlags(bool flags) { m_typeFlags = flags; }
    bool IsRecordTypeFlags() const { return m_typeFlags; }

    // The texts of the size, encoding and record type columns.
    static QString SizeText(quint32 bytes);
    static QString EncodingText(int videoCodec, int audioCodec);
    static QString RecordTypeText(int type, bool flags);

private:
    bool m_lockColumn = false;
    int m_playingRow = -1;
    bool m_typeFlags = false;
};
