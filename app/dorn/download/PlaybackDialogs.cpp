/*
 * Registers two callbacks with the playback cells, one for clipping and one for downloading
 * records. Each builds a dialog, fills it and runs it; the caller's out parameters are written
 * only when exec returns 1.
 */
#include "PlaybackDialogs.h"

#include "VideoClippingDlg.h"
#include "VideoDownloadDlg.h"

#include <PlaybackCell.h>

#include <memory>

void InstallPlaybackDialogs()
{
    PlaybackCell::SetClipDialog([](const QString& channelName, const CKelTime& start, const CKelTime& end,
                                   PlaybackCell::ClipChoice* out) {
        auto dlg = std::make_unique<VideoClippingDlg>();
        dlg->SetClipInfo(channelName, &start, &end);
        if (dlg->exec(2) != 1)
            return false;
        dlg->GetClipParams(&out->start, &out->end, &out->format, &out->encrypt, &out->password);
        return true;
    });
    PlaybackCell::SetDownloadDialog([](QWidget* parent, const CKelFileDescList* files, const QString& channelName,
                                       int source, CKelFileDescList* chosen, int* format, bool* encrypt, QString* password) {
        // The parent places the dialog but does not decide its end: it is deleted on return.
        auto dlg = std::make_unique<VideoDownloadDlg>(parent);
        dlg->SetFileList(files, channelName, source);
        if (dlg->exec(2) != 1)
            return false;
        dlg->GetSelectedFiles(chosen, format, encrypt, password);
        return true;
    });
}
