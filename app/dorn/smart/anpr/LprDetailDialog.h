#pragma once

// The details of one plate record: its pictures, the recording around the capture, its texts;
// Previous and Next through the panel that opened it; the plate quick-added to libraries of the
// device. Made once by a panel and reused for its later records.

#include "smart/anpr/PlateLibraryContext.h"

#include <SightInfra/BusyLoading.h>

#include <KelBase/IKelCallback.h>
#include <SightInfra/FrameLessDialog.h>

#include <QPointer>

#include <functional>

class ILprPanelMediator;
class LprInfoSnapshot;
class LprPlayControl;
class LprQuickAddPlate;
class PlayerEngine;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabWidget;


class LprDetailDialog : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    // ascending 1: the panel's records run in search order; 0: the newest is at index 0.
    LprDetailDialog(int ascending, int recordCount, ILprPanelMediator* mediator, QWidget* parent = nullptr,
                    PlayerEngine* engine = nullptr);
    ~LprDetailDialog() override;

    void SetTypeLineVisible(bool visible);
    void SetListLineVisible(bool visible);
    void SetRecordCount(int n) { m_recordCount = n; }
    int RecordCount() const { return m_recordCount; }
    void SelectTab(int tab);
    void SetRecord(LprInfoSnapshot* record, int index);
    void UpdateNavigation(bool recordInserted);
    int CurrentIndex() const { return m_index; }
    // Where Previous and Next step to from the current record.
    int PreviousIndex() const { return m_ascending == 1 ? m_index - 1 : m_index + 1; }
    int NextIndex() const { return m_ascending == 1 ? m_index + 1 : m_index - 1; }
    LprPlayControl* PlayControl() const { return m_play; }
    PlateLibraryContext& LibraryContext() { return m_library; }

    void OnPrevious();
    void OnNext();
    void OnQuickAdd();

    // Runs the library choice (tests answer it themselves); the dialog's exec by default.
    using ChoiceRunner = std::function<int(LprQuickAddPlate* dialog)>;
    void SetChoiceRunner(ChoiceRunner runner) { m_runChoice = std::move(runner); }
    // The running quick-add step, null when none.
    INFRA::BusyLoading* Busy() const { return m_busy; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void BuildForm();
    void FillInfo();
    void OnSwitchVideoCover();
    int QueryLibraries(void*);
    void ChooseLibraries(int);
    int AddPlateToLibraries(void*);
    void OnAddReturned(int code);
    static int OnLibrariesChosen(void* context, unsigned code, void* p1, void* p2, void* p3);

    int m_index = -1;
    int m_recordCount = 0;
    PlateLibraryContext m_library;
    LprPlayControl* m_play = nullptr;
    LprInfoSnapshot* m_record = nullptr;
    ILprPanelMediator* m_mediator = nullptr;
    IKelCallback m_choiceCallback;
    int m_ascending = 0;
    ChoiceRunner m_runChoice;
    QPointer<INFRA::BusyLoading> m_busy;

    QTabWidget* m_tabs = nullptr;
    QStackedWidget* m_stack = nullptr;
    QLabel *m_labChn = nullptr, *m_labTime = nullptr, *m_labPlate = nullptr, *m_labTypeValue = nullptr, *m_labAlarm = nullptr;
    QLabel *m_labPlateTitle = nullptr, *m_labPlateColon = nullptr, *m_labType = nullptr, *m_labTypeColon = nullptr;
    QPushButton *m_btnQuickAdd = nullptr, *m_btnPrev = nullptr, *m_btnNext = nullptr, *m_btnCancel = nullptr;
};
