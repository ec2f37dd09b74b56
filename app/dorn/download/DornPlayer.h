#pragma once

#include <SightInfra/FrameLessDialog.h>

class IVMSData;
class CKelFileDesc;
class CKelFileDescList;
class PlayerWidget;
class PlayerEngine;

// The clip player as a resizable frameless dialog of its own; its owner fills it, calls Play,
// runs it modally and deletes it.
class DornPlayer : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    // engine: null for the media engine (tests pass a fake).
    explicit DornPlayer(QWidget* parent = nullptr, PlayerEngine* engine = nullptr);

    PlayerWidget* GetPlayerWidget() const { return m_player; }
    int Play();
    void SetKey(const char* key);
    int AddFile(CKelFileDesc* file);
    int SetRecordData(IVMSData* row);
    void SetFileList(const CKelFileDescList& files);
    void SetFileTitle(const QString& title);
    void SetPlayMode(int mode);
    void HideSnapButton();

    // Plays a recording server's record file row in play mode 1, modally, until it is closed.
    static void PlayRecordFile(QWidget* parent, IVMSData* row);

public slots:
    void OnStart();
    void OnSigFullScreen(bool isfull);

private:
    PlayerWidget* m_player;
};
