#pragma once

#include "PlayerDialogs.h"

#include <KelBase/CKelTime.h>

#include <functional>

class QComboBox;
class QTimeEdit;

// A clip request between the main window and the clip dialog.
struct CutInfo
{
    CKelTime start, end;
    CKelTime fileStart, fileEnd;
    QString fileTimeText;
    QString filePath;
    QString folder;
    unsigned format = 0; // 0 DAV, 1 AVI
};

// Confirms a clip of the playing file: times of day on the file's start and end dates, the
// destination folder and the format; stores a changed folder or format in the configuration.
class CutTip : public PlayerDialog
{
    Q_OBJECT
public:
    explicit CutTip(QWidget* parent = nullptr);
    void SetCutInfo(const CutInfo& info);
    void GetCutInfo(CutInfo& info) const;
    QTimeEdit* StartEdit() const { return m_timeEditS; }
    QTimeEdit* EndEdit() const { return m_timeEditE; }
    QComboBox* FormatBox() const { return m_comboBoxFormatCut; }
    // The folder chooser; tests replace it.
    static std::function<QString(QWidget*)>& FolderChooser();
    // The longest folder a clip may go to (as UTF-8): longer ones are refused.
    static constexpr int MaxFolderBytes = 255;

public slots:
    void on_buttonBox_clicked(QAbstractButton* button);
    void on_btnBrowseCut_clicked();
    void on_btnClose_clicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();
    void ReadTimes(CKelTime& start, CKelTime& end) const;
    void Tip(const char* key);

    QTimeEdit* m_timeEditS;
    QTimeEdit* m_timeEditE;
    QLabel* m_labelFileTimeInfo;
    QLabel* m_labelFilePathInfo;
    QLabel* m_labelPathInfo;
    QComboBox* m_comboBoxFormatCut;
    QDialogButtonBox* m_buttonBox;
    QString m_folder;
    CKelTime m_fileStart, m_fileEnd;
};
