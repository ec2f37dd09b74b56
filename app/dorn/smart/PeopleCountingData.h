#pragma once

#include <KelNetCGI/KelNetCGI.h>
#include <SightCore/IVMSData.h>
#include <SightInfra/VMSDelegate.h>
#include <SightInfra/VMSTableDataModel.h>
#include <SightInfra/VMSTableDelegate.h>

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// One selected counting camera.
struct PeopleCountingChannel
{
    unsigned groupId = 0;    // the group it was picked from
    unsigned devId = 0;      // its device
    unsigned chnIndex = 0;   // its channel on the device (1-based)
    unsigned itemId = 0;     // the group's video item
    bool operator==(const PeopleCountingChannel& o) const
    {
        return groupId == o.groupId && devId == o.devId && chnIndex == o.chnIndex && itemId == o.itemId;
    }
};

// The entries of a result that may be read: its count held to 0..32.
int PeopleFlowEntryCount(const PeopleFlowResult& result);
// Adds the entered and exited counts of add into sum, entry by entry, over the entries both
// records hold; each sum is taken in 64 bits and kept within the 32-bit range. sum keeps its
// count, its first 16 bytes and its slot words.
void AddPeopleFlowCounts(PeopleFlowResult& sum, const PeopleFlowResult& add);

// One row of the people counting table: a time label and one value per series shown.
class PeopleCountingItem : public IVMSData
{
public:
    PeopleCountingItem() : IVMSData(int(0xFFFFFFFF)) {}
    void Clear() override {}
    QJsonObject ToJson() const override { return {}; }
    int FromJson(const QJsonObject&) override { return 0; }
    bool Equals(const IVMSData*) const override { return false; }
    int Copy(const IVMSData*, int = 1) override { return 0; }
    IVMSData* CreateEmpty() const override { return new PeopleCountingItem; }

    QString GetLabel() const { return m_label; }
    void SetLabel(const QString& label) { m_label = label; }
    // 0 for a column the row has no value for.
    int GetValue(int index) const { return m_values.value(index); }
    int GetValueCount() const { return m_values.size(); }
    void SetValues(const QList<int>& values) { m_values = values; }

private:
    QString m_label;
    QList<int> m_values;
};

// The table model: column 0 the time label, column c the row's value c - 1. The columns are the
// labels given to SetHeaders.
class PeopleCountingModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    explicit PeopleCountingModel(QObject* parent = nullptr);
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QStringList headerLabels() const override { return {}; }
    QVariant GetColumnData(IVMSData* row, int column) const override;
    void SetHeaders(const QStringList& labels);
    // The row of data's id gets data in place of its object; 0, or -1 when there is none.
    int ReplaceRow(IVMSData* data);
};

// Paints the table's cells as the toolkit's plain delegate does.
class PeopleCountingDelegate : public VMSTableDelegate
{
    Q_OBJECT
public:
    PeopleCountingDelegate(QAbstractItemView* view, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
