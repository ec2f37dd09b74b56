#pragma once

#include <SightCore/VMSDataGRP.h>
#include <SightInfra/VMSTableDataModel.h>

#include <QVector>
#include <QWidget>

class AutoPushButton;
class PageEMapCtrlView;
namespace INFRA {
class TableView;
}

// Rows of the hot-zone picker: map binders, with the map's name and the group's name.
class EMapDataModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    EMapDataModel(IVMSList* list, QObject* parent, PageEMapCtrlView* page = nullptr);
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QStringList headerLabels() const override { return {}; }
    QVariant GetColumnData(IVMSData* row, int column) const override;

private:
    PageEMapCtrlView* m_page;
};

// Panel in which the operator ticks the maps the shown map shall link to. Each offered map has a
// prepared hot-zone point (placed in rows of five on the view); confirming hands the ticked ones
// to the page, which places them. The picker stores nothing.
class AddHotzone : public QWidget
{
    Q_OBJECT
public:
    AddHotzone(PageEMapCtrlView* page, QWidget* parent = nullptr);

    void LoadMaps(int binderId);
    EMapDataModel* model() const { return m_model; }
    INFRA::TableView* table() const { return m_table; }
    const QVector<EMapPointItem>& zoneItems() const { return m_zoneItems; }
    AutoPushButton* okButton() const { return m_ok; }
    AutoPushButton* cancelButton() const { return m_cancel; }
    // The prepared start position of the n-th offered map (n from 1).
    static QPointF ZonePosition(int n);

signals:
    void onClose();

public slots:
    void OnConfirm();
    void OnCancel() { emit onClose(); }
    void HeaderCheckChange(bool checked);

private:
    void InitView();

    INFRA::TableView* m_table;
    AutoPushButton* m_cancel;
    AutoPushButton* m_ok;
    EMapDataModel* m_model;
    PageEMapCtrlView* m_emapPage;
    QVector<EMapPointItem> m_zoneItems;
};
