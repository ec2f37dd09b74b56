#include "AudioTalkState.h"
#include "MediaHelper.h"

#include <KelBase/KelRefPtr.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/FolderMessageBox.h>
#include <SightInfra/NotifierManager.h>

#include <QCoreApplication>
#include <QFileInfo>

namespace {

QString Tr(const char* key)
{
    return QCoreApplication::translate("MediaHelper", key);
}

QString ErrorText(int code)
{
    return QStringLiteral("%1 %2=%3").arg(Tr("K6404_OperationFail"), Tr("K0074_ErrorCode")).arg(code);
}

void Fail(const char* title, const QString& text)
{
    INFRA::NotifierManager::instance()->notify(Tr(title), text, INFRA::NotifierManager::Failure, QStringLiteral("#"));
}

void ShowFolder(const QString& text, const QString& file)
{
    const QFileInfo info(file);
    INFRA::FolderMessageBox::Show(text, info.absolutePath());
}

// The channel name of a slot's reference, or empty when the slot is free or names no channel.
bool SlotChannelName(int slot, QString* name)
{
    TalkChannelRef ref;
    if (AudioTalkState::Instance()->GetSlot(slot, nullptr, &ref) != 0)
        return false;
    auto chn = KelRefPtr<IVMSDataCHN>::Adopt(ref.GetChannel());
    if (!chn)
        return false;
    *name = chn->GetChnName();
    return true;
}

} // namespace

namespace MediaHelper {

void NotifyOperationResult(int code)
{
    if (code == 0)
        return;
    if (code == -27) {
        QString text;
        NotifyAudioBusy(text);
        return;
    }
    Fail("K6404_OperationFail", ErrorText(code));
}

void NotifyFailCode(int code)
{
    if (code != 0)
        Fail("K2356_Fail", ErrorText(code));
}

void NotifyRecordResult(int code, const QString& savedFile)
{
    if (code != 0) {
        NotifyFailCode(code);
        return;
    }
    if (!savedFile.isEmpty())
        ShowFolder(QStringLiteral("%1 %2").arg(Tr("K2051_RecPath"), QFileInfo(savedFile).fileName()), savedFile);
}

void NotifySnapshotResult(bool failed, const QString& savedFile)
{
    if (failed) {
        Fail("K6404_OperationFail", Tr("K0805_CaptureFailed"));
        return;
    }
    ShowFolder(QStringLiteral("%1 %2").arg(Tr("K8665_PictureSavePath"), QFileInfo(savedFile).fileName()), savedFile);
}

void NotifySnapshotSaved(bool failed, const QString& savedFile)
{
    if (!failed && savedFile.isEmpty())
        return;
    NotifySnapshotResult(failed, savedFile);
}

void NotifyDownloadResult(bool failed, const QString& savedFile)
{
    if (failed) {
        Fail("K6404_OperationFail", Tr("K3522_MsgDownloadFileErr"));
        return;
    }
    ShowFolder(Tr("K6013_Downloaded"), savedFile);
}

void NotifyInstantPlaybackResult(bool failed, const QString& name)
{
    if (failed)
        Fail("K6404_OperationFail", Tr("K9534_InstantPlayback_failed").arg(name));
}

int NotifyAudioBusy(QString& text)
{
    AudioTalkState* state = AudioTalkState::Instance();
    if (!state->IsInUse(AudioTalkState::listenSlot) && !state->IsInUse(AudioTalkState::talkSlot))
        return -1;
    // A slot whose channel is gone keeps the caller's text.
    QString name;
    if (SlotChannelName(AudioTalkState::listenSlot, &name))
        text = Tr("K9851_Audioplaystopnow").arg(name);
    else if (SlotChannelName(AudioTalkState::talkSlot, &name))
        text = Tr("K9849_TwoWayaudiouseStopNow").arg(name);
    Fail("K6404_OperationFail", text);
    return 0;
}

} // namespace MediaHelper
