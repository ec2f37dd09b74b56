#pragma once

// Model of the PTZ panel's preset, tour, line-scan and pattern tables: number, name, and an
// empty button column. Marked rows exist on the camera; the running row shows red, unmarked
// rows dark grey.

#include <SightInfra/VMSDataModel.h>

#include <QSet>

class PTZDataModel : public VMSDataModel
{
    Q_OBJECT
public:
    explicit PTZDataModel(QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QStringList headerLabels() const override { return {}; }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // The name column is editable (the panel's name editor decides whether an editor opens).
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant GetColumnData(IVMSData* row, int column) const override;
    QVariant GetToolTip(const QModelIndex& index) const override;
    QVariant GetBackgroundColor(int row, int column, int role) const;

    void MarkRow(int row) { m_marked.insert(row); }
    void ClearMarks() { m_marked.clear(); }
    bool IsMarked(int row) const { return m_marked.contains(row); }
    void SetRunningRow(int row) { m_running = row; }
    int GetRunningRow() const { return m_running; }

private:
    QSet<int> m_marked;
    int m_running = -1;
};
