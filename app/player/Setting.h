#pragma once

#include "PlayerDialogs.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// The player's settings: stay-on-top mode, snapshot, clip and backup formats and folders,
// whether the play list is kept, and whether smart rules are drawn. It fills its controls from
// the configuration when built and whenever it is shown, and stores them back into the
// configuration (in memory) on OK; the configuration file is written when the player closes.
// The backup row is built and stored but never shown.
class Setting : public PlayerDialog
{
    Q_OBJECT
public:
    explicit Setting(QWidget* parent = nullptr);
    void FillFromConfig();
    void StoreToConfig();

    // The folder chooser of the three browse buttons (parent) -> chosen folder, empty when
    // cancelled; replaceable so that tests need no native dialog.
    static std::function<QString(QWidget*)>& FolderChooser();

signals:
    void onStickSel(uint stick);
    void EnableShowSmart(bool enable);

public slots:
    void on_btnClose_clicked();
    void on_buttonBox_clicked(QAbstractButton* button);
    void on_btnBrowseSnap_clicked();
    void on_btnBrowseCut_clicked();
    void on_btnBrowseBackup_clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void RetranslateTexts();
    void PickFolder(QLineEdit* line);

    QRadioButton* m_never;
    QRadioButton* m_always;
    QRadioButton* m_playing;
    QComboBox* m_formatSnap;
    QLineEdit* m_folderSnap;
    QComboBox* m_formatCut;
    QLineEdit* m_folderCut;
    QComboBox* m_formatBackup;
    QLineEdit* m_folderBackup;
    QCheckBox* m_savePlayList;
    QCheckBox* m_smartRule;
    QDialogButtonBox* m_buttonBox;
    QLabel* m_labelStick;
    QLabel* m_labelSnap;
    QLabel* m_labelCut;
    QLabel* m_labelBackup;
    QLabel* m_labelExit;
    QLabel* m_labelSmartRule;
    QList<QLabel*> m_formatLabels;
    QList<QLabel*> m_folderLabels;
};
