/*
 * Hands the picture cells a callback that runs the download dialog on the offered lists and
 * appends what was ticked to the caller's vector.
 */
#include "PicturePicker.h"

#include "PicDownlodDlg.h"

#include <PictureCell.h>

#include <memory>

void InstallPicturePicker()
{
    PictureCell::SetPicturePicker([](const QVector<PictureListEntry>& offered, QVector<PictureListEntry>* chosen) {
        PicChannelMap map;
        for (const PictureListEntry& e : offered)
            map.insert(e.index, PicChannelGroup{e.list, e.name});
        auto dlg = std::make_unique<PicDownlodDlg>();
        dlg->SetFileMap(map);
        if (dlg->exec(2) != 1)
            return false;
        // Starts empty, so each group gets a new list, which passes to the caller.
        PicChannelMap selected;
        dlg->GetSelectedFiles(selected);
        for (auto it = selected.cbegin(); it != selected.cend(); ++it)
            chosen->append(PictureListEntry{it.key(), it.value().files, it.value().name});
        return true;
    });
}
