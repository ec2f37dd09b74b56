/*
 * Moves two folders and two naming-rule numbers between the form's controls and a
 * Dorn::FileSaveOption. FillForm and ReadForm are the two directions, and null passed to either
 * means the stored option, which is what ShowPage, Save and Restore use. CheckLeave reads the form
 * into a scratch option instead, so comparing leaves the stored one untouched. A chosen folder
 * changes the control's text alone and reaches the option with the next Save.
 */
#include "FileConfig.h"

#include "SysConfig.h"
#include "SysConfigForm.h"

#include <Platform/Platform.h>
#include <SightInfra/ClickLineEdit.h>
#include <SightInfra/Customization.h>
#include <SightInfra/DornConfiguration.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>

namespace {

QString AskWithDialog(QWidget* parent, const QString& caption, const QString& start)
{
    return QFileDialog::getExistingDirectory(parent, caption, start, QFileDialog::ShowDirsOnly);
}

} // namespace

FileConfig::FileConfig(int pageId, SysConfig* owner) : SysConfigPage(pageId, owner), m_chooser(&AskWithDialog)
{
    // Stored() casts this pointer back without a check, so it must point to a FileSaveOption.
    m_option = &DornConfiguration::GetDornConfig()->GetFileOption();
    Ui_SysConfig* ui = Ui();
    connect(ui->videopath, &ClickLineEdit::SignalClicked, this, &FileConfig::OnVideoPathPbClicked);
    connect(ui->videopathPb, &QPushButton::clicked, this, &FileConfig::OnVideoPathPbClicked);
    connect(ui->imgpath, &ClickLineEdit::SignalClicked, this, &FileConfig::OnImgPathPbClicked);
    connect(ui->imgpathPb, &QPushButton::clicked, this, &FileConfig::OnImgPathPbClicked);
}

Ui_SysConfig* FileConfig::Ui() const
{
    return GetOwner()->Form();
}

Dorn::FileSaveOption* FileConfig::Stored() const
{
    return static_cast<Dorn::FileSaveOption*>(m_option);
}

void FileConfig::SetFolderChooser(FolderChooser chooser)
{
    // Null falls back to the dialog, so ChooseFolder can call m_chooser without testing it.
    m_chooser = chooser ? std::move(chooser) : FolderChooser(&AskWithDialog);
}

QString FileConfig::ChooseFolder()
{
    QString folder = m_chooser(GetOwner(), QObject::tr("K2056_SelectFilePath"), QDir::currentPath());
    if (folder.isEmpty())
        return QString();
    // Whatever the dialog returns, the result has forward slashes: D:\Rec\A becomes D:/Rec/A.
    folder = QDir::toNativeSeparators(folder);
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return folder;
}

void FileConfig::OnVideoPathPbClicked()
{
    const QString folder = ChooseFolder();
    if (!folder.isEmpty())
        Ui()->videopath->setText(folder);
}

void FileConfig::OnImgPathPbClicked()
{
    const QString folder = ChooseFolder();
    if (!folder.isEmpty())
        Ui()->imgpath->setText(folder);
}

void FileConfig::ShowPage()
{
    FillForm(nullptr);
}

void FileConfig::FillForm(const void* record)
{
    const Dorn::FileSaveOption& r = record ? *static_cast<const Dorn::FileSaveOption*>(record) : *Stored();
    Ui_SysConfig* ui = Ui();
    ui->videopath->setText(r.recordPath);
    // The boxes carry the one rule there is; they index the rule by number.
    ui->videoreg->setCurrentIndex(qBound(0, r.videoNameRule, ui->videoreg->count() - 1));
    ui->imgpath->setText(r.picturePath);
    // Clamped like the video rule: with a single entry, a stored 3 or -1 shows index 0.
    ui->imgreg->setCurrentIndex(qBound(0, r.pictureNameRule, ui->imgreg->count() - 1));
}

void FileConfig::ReadForm(void* record)
{
    Dorn::FileSaveOption& r = record ? *static_cast<Dorn::FileSaveOption*>(record) : *Stored();
    Ui_SysConfig* ui = Ui();
    r.recordPath = ui->videopath->text();
    // An empty selection has index -1 and is stored as rule 0.
    r.videoNameRule = qMax(0, ui->videoreg->currentIndex());
    r.picturePath = ui->imgpath->text();
    r.pictureNameRule = qMax(0, ui->imgreg->currentIndex());
}

int FileConfig::SaveRecord()
{
    return Stored()->save() == 0 ? 0 : -1;
}

QString FileConfig::CompanionPlayerName()
{
    return Platform::ExeName(INFRA::Customization().GetPlayerName() + QStringLiteral(".exe"));
}

bool FileConfig::CopyCompanionPlayer(const QString& videoFolder, const QString& programFolder)
{
    if (videoFolder.isEmpty() || !QDir().mkpath(videoFolder))
        return false;
    const QString source = QDir(programFolder).filePath(CompanionPlayerName());
    const QString target = QDir(videoFolder).filePath(CompanionPlayerName());
    // Only a real file is copied, and nothing that is already there is replaced.
    const QFileInfo from(source);
    // isFile() follows links and exists() is false for a dangling one, so links are tested
    // separately on both sides.
    if (!from.isFile() || from.isSymLink() || QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        return false;
    return QFile::copy(source, target);
}

// The form is read first because both the record's save and the player copy work from the stored
// option. A copy that is not made, for instance because the player is already there, does not
// affect the result; that comes from SaveRecord alone.
int FileConfig::Save()
{
    ReadForm(nullptr);
    const int result = SaveRecord();
    if (INFRA::Customization().GetAutoBackupPlayer() != 0)
        CopyCompanionPlayer(Stored()->GetRecordPath(), QDir::currentPath());
    Propagate();
    Commit();
    return result;
}

void FileConfig::Restore()
{
    Stored()->reset(true);
    FillForm(nullptr);
}

void FileConfig::CheckLeave(bool warn)
{
    if (!warn)
        return;
    // A local option takes the form's values, so leaving the page without saving changes nothing
    // stored.
    Dorn::FileSaveOption shown;
    ReadForm(&shown);
    const Dorn::FileSaveOption& s = *Stored();
    if (shown.recordPath != s.recordPath || shown.videoNameRule != s.videoNameRule ||
        shown.picturePath != s.picturePath || shown.pictureNameRule != s.pictureNameRule)
        WarnUnsaved("K2050_FileSave");
}
