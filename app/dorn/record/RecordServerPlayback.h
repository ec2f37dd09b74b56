#pragma once

#include <KelBase/CKelTime.h>
#include <SightInfra/FrameLessDialog.h>

#include <atomic>

class IKelCallback;
class IOrvoFileInfoAV;
class QSlider;
class QTimer;

namespace INFRA {
class VideoDisplayPanel;
}

namespace Ui {
class RecordServerPlayback;
}

// Plays one file of a recording server in a single cell with a progress slider, titled with the
// file's CUID and label. The engine's notices arrive on its thread and only raise a queued
// signal; everything else runs on the UI thread.
class RecordServerPlayback : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    explicit RecordServerPlayback(QWidget* parent = nullptr);
    ~RecordServerPlayback() override;

    // Keeps the file (a reference of its own; null allowed). 0.
    int SetRecordFile(IOrvoFileInfoAV* file);
    // -1 without a file or a player window; else the last engine result.
    int Play();

    // "byte 7-word 4-word 0-byte 3 + 1-byte 2 + 1" of the 72-byte file record.
    static QString FileLabel(const void* record);

    void* GetPlayer() const { return m_player.load(); }
    QSlider* Slider() const;

signals:
    void OnEmitStopPlay();

public slots:
    void OnTimer();
    void OnStopPlay();

private:
    static int OnStreamNotice(void* context, unsigned code, void* p1, void* p2, void* p3);
    static int OnSettingsNotice(void* context, unsigned code, void* p1, void* p2, void* p3);
    void CloseUi();

    Ui::RecordServerPlayback* ui;
    CKelTime m_start;
    CKelTime m_end;
    IKelCallback* m_streamCallback = nullptr;
    INFRA::VideoDisplayPanel* m_panel = nullptr;
    void* m_task = nullptr;
    std::atomic<void*> m_player{nullptr};
    IOrvoFileInfoAV* m_file = nullptr;
    QTimer* m_timer = nullptr;
    IKelCallback* m_settingsCallback = nullptr;
};
