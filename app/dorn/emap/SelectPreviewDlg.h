#pragma once

#include <SightInfra/FrameLessDialog.h>

class EMapItem;
class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

// Lists the cameras inside a selection rectangle of the map view as check boxes (the first four
// checked) and opens the live preview of the checked ones, at most four.
class SelectPreviewDlg : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    static constexpr int MaxChecked = 4;

    explicit SelectPreviewDlg(QWidget* parent = nullptr);

    // Takes cameras only (kind 1); the others are ignored.
    void AddItem(EMapItem* item);
    int ItemCount() const { return m_mapItems.size(); }
    int CheckedCount() const;
    QListWidget* list() const { return m_list; }
    QPushButton* playButton() const { return m_play; }
    QCheckBox* box(int row) const;

public slots:
    void OnCheckClicked(bool checked);
    void OnPlayLiveView();

private:
    void InitList();
    void SetTexts();

    QList<EMapItem*> m_mapItems;
    QLabel* m_info;
    QListWidget* m_list;
    QPushButton* m_play;
};
