#pragma once

// A plate card: the vehicle and plate pictures, channel, capture time, plate and list verdict
// of one plate result or record. Real-time panels fill it from plate results on their feeder
// thread (UpdateFromInfo), the record panel from searched records (SetSnapshot). The card's
// snapshot is guarded by its lock; widgets change on the UI thread only.

#include <KelBase/CKelMutex.h>

#include <QWidget>

class ILprPanelMediator;
class ISmartInfo;
class LprInfoSnapshot;
class QCheckBox;
class QLabel;
class QStackedWidget;
class autoFitLabel;

class LprView : public QWidget
{
    Q_OBJECT
public:
    // A real-time card; its panel sets the mediator afterwards.
    explicit LprView(QWidget* parent = nullptr);
    // A record card with a hidden export check box.
    LprView(ILprPanelMediator* mediator, QWidget* parent);
    ~LprView() override;

    // Blanks the shown texts and pictures and goes back to the placeholder; the snapshot stays.
    void Reset();
    // From a plate result; any thread.
    void UpdateFromInfo(ISmartInfo* info);
    // Copies the snapshot and shows it; null does nothing. UI thread.
    void SetSnapshot(LprInfoSnapshot* snapshot);
    // A copy of what the card holds (one reference for the caller).
    LprInfoSnapshot* GetSnapshot() const;
    void RefreshDisplay();
    void SetMediator(ILprPanelMediator* mediator) { m_mediator = mediator; }
    ILprPanelMediator* Mediator() const { return m_mediator; }
    void SetListLabelVisible(bool visible);
    void ShowExportBox(bool show);
    QCheckBox* ExportBox() const { return m_exportBox; }
    void SetSelected(bool selected);
    bool IsSelected() const { return m_selected; }
    bool HasData() const { return m_hasData; }
    void SetHasData(bool hasData);
    void OpenDetails();

    // The colour of a list verdict: 1 green, 2 red, 4 orange, else white.
    static QString ListColour(int listType);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildForm();
    void Init();

    QStackedWidget* m_stack = nullptr;
    class QBoxLayout* m_row = nullptr;
    QLabel* m_labBig = nullptr;
    QLabel* m_labSmall = nullptr;
    QLabel* m_labStrChan = nullptr;
    QLabel* m_labStrTime = nullptr;
    QLabel* m_labStrPlate = nullptr;
    QLabel* m_labChan = nullptr;
    QLabel* m_labTime = nullptr;
    autoFitLabel* m_labPlate = nullptr;
    QLabel* m_labAlarm = nullptr;
    QLabel* m_labCar = nullptr;

    LprInfoSnapshot* m_snapshot = nullptr;
    ILprPanelMediator* m_mediator = nullptr;
    QCheckBox* m_exportBox = nullptr;
    bool m_hasData = false;
    bool m_selected = false;
    mutable CKelMutex m_lock;
};
