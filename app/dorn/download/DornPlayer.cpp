#include "DornPlayer.h"

#include "PlayerWidget.h"

#include <QGridLayout>
#include <QSizeGrip>

DornPlayer::DornPlayer(QWidget* parent, PlayerEngine* engine)
    : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
{
    QWidget* main = GetMainWidget();
    m_player = new PlayerWidget(1, main, engine);
    auto* layout = new QGridLayout(main);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_player, 0, 0);
    // Without a system frame the corner grip is what lets the operator resize the dialog.
    layout->addWidget(new QSizeGrip(main), 0, 0, Qt::AlignRight | Qt::AlignBottom);
    SetDefaultButton(0);
    resize(800, 600);
    connect(m_player, &PlayerWidget::OnSignalStarted, this, &DornPlayer::OnStart);
}

int DornPlayer::Play()
{
    return m_player->Play();
}

void DornPlayer::SetKey(const char* key)
{
    m_player->SetKey(key);
}

int DornPlayer::AddFile(CKelFileDesc* file)
{
    return m_player->AddFile(file);
}

int DornPlayer::SetRecordData(IVMSData* row)
{
    return m_player->SetRecordData(row);
}

void DornPlayer::PlayRecordFile(QWidget* parent, IVMSData* row)
{
    DornPlayer player(parent);
    if (PlayerWidget* widget = player.GetPlayerWidget())
        widget->SetPlayMode(1);
    player.SetRecordData(row);
    player.Play();
    player.exec(INFRA::ShowWaitClose);
}

void DornPlayer::SetFileList(const CKelFileDescList& files)
{
    m_player->SetFileList(files);
}

void DornPlayer::SetFileTitle(const QString& title)
{
    m_player->SetFileTitle(title);
}

void DornPlayer::SetPlayMode(int mode)
{
    m_player->SetPlayMode(mode);
}

void DornPlayer::HideSnapButton()
{
    m_player->HideSnapButton();
}

void DornPlayer::OnStart()
{
    SetTitle(m_player->GetFileTitle());
}

void DornPlayer::OnSigFullScreen(bool isfull)
{
    setVisible(!isfull);
}
