#pragma once

#include "SysConfigPage.h"

#include <functional>

namespace Dorn {
class FileSaveOption;
}
class QWidget;
class Ui_SysConfig;

// The file-saving settings page (page id 1): the folders and naming rules of recordings and
// pictures, over the client's file-save options, on page 1 of its window's form. Both folder
// fields open a folder chooser; after a save the companion player is copied into the video
// folder when the build asks for it.
class FileConfig : public SysConfigPage
{
    Q_OBJECT
public:
    // Asks for a folder: parent window, caption, start folder; empty when cancelled.
    using FolderChooser = std::function<QString(QWidget* parent, const QString& caption, const QString& start)>;

    FileConfig(int pageId, SysConfig* owner);

    void ShowPage() override;
    int Save() override;
    void Restore() override;
    void CheckLeave(bool warn) override;
    // Controls from a Dorn::FileSaveOption (the stored one for null).
    void FillForm(const void* record) override;
    // Controls into a Dorn::FileSaveOption (the stored one for null).
    void ReadForm(void* record) override;

    // Replaces Qt's folder dialog (tests answer without a dialog); null restores it.
    void SetFolderChooser(FolderChooser chooser);

    // The companion player's file name in the program folder ("SightPlayer" of the build,
    // without ".exe" on this platform).
    static QString CompanionPlayerName();
    // Copies the companion player from programFolder into videoFolder, creating that folder when
    // missing. A player already there is never overwritten. True when a copy was made.
    static bool CopyCompanionPlayer(const QString& videoFolder, const QString& programFolder);

public slots:
    void OnVideoPathPbClicked();
    void OnImgPathPbClicked();

private:
    int SaveRecord() override;
    // The chosen folder with slashes only; empty when cancelled.
    QString ChooseFolder();
    Dorn::FileSaveOption* Stored() const;
    Ui_SysConfig* Ui() const;

    FolderChooser m_chooser;
};
