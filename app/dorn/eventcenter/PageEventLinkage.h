#pragma once

#include "core/DornDispatcher.h"

#include <KelBase/IKelCallback.h>
#include <KelBase/KelRefPtr.h>
#include <PellEvent/PellEvent.h>

#include <QWidget>

#include <memory>

class AlarmSoundPlayer;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
namespace INFRA {
class DeviceTreeView;
}

// Editor of the urgency and linkage of event configuration entries: priority, alarm sound
// (test and a shortcut to the sound settings), e-mail, e-map and at most four alarm-preview
// channels. It shows one entry and writes its controls into entries; it stores nothing.
class PageEventLinkage : public QWidget, public DornDispatcher
{
    Q_OBJECT
public:
    explicit PageEventLinkage(QWidget* parent = nullptr);
    ~PageEventLinkage() override;

    // -1 for a null entry; else 0 after showing it (multi: it stands for several rows).
    int LoadConfig(IVMSEventCFG* entry, bool multi);
    // -1 for a null entry; else 0 after writing the controls into the entry.
    int ApplyTo(IVMSEventCFG* entry);
    // The checked preview channels as "dev_chn,dev_chn"; false (text empty) for five or more.
    bool GetPreviewText(QString& text) const;

    int OnServerReady(VMSAppEvent*) override { return 0; }
    int OnDataChangeEvent(VMSAppEvent* event) override { return event ? 0 : -1; }

    INFRA::DeviceTreeView* PreviewTree() const { return m_tree; }
    // Rebuilds the sound list (the option notice 2 does this).
    void FillSounds();

signals:
    void OnSigEventActConfigChanged();
    void SignalCancel();

public slots:
    void OnSave();
    void OnActAll();
    void OnSoundChecked();
    void OnEmailChecked();
    void OnEmapChecked();
    void OnTestSound();
    void OnConfigSound();

private:
    void ShowConfig();
    void FillCruiseTasks();
    void SelectSound();
    void LoadPreviewTree();
    void UpdateActAll();
    static int OnOptionNotice(void* holder, unsigned code, void*, void*, void*);

    KelRefPtr<IVMSEventCFG> m_entry;
    std::unique_ptr<AlarmSoundPlayer> m_testPlayer;
    bool m_multi = false;

    QLabel* m_lblEvent;
    QComboBox* m_combPri;
    QCheckBox* m_actAll;
    QCheckBox* m_sound;
    QComboBox* m_cbxSound;
    QPushButton* m_btnSelect;
    QPushButton* m_btnPlay;
    QCheckBox* m_email;
    QCheckBox* m_emap;
    QLabel* m_lblTask;
    QWidget* m_taskBox;
    QComboBox* m_combTask;
    INFRA::DeviceTreeView* m_tree;
    QPushButton* m_btnSave;
    QPushButton* m_btnCancel;
};
