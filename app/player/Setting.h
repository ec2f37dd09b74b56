#pragma once

#include "PlayerDialogs.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

// The player's settings: stay-on-top mode, snapshot, clip and backup formats and folders,
// whether the play list is kept, and whether smart rules are drawn. It fills its controls from
// the configuration when built and whenever it is shown, and stores them back when confirmed.
class Setting : public PlayerDialog
{
    Q_OBJECT
public:
    explicit Setting(QWidget* parent = nullptr);
    void FillFromConfig();
    void StoreToConfig();

signals:
    void onStickSel(uint mode);
    void EnableShowSmart(bool show);

public slots:
    void on_buttonBox_clicked(QAbstractButton* button);

protected:
    void showEvent(QShowEvent* event) override;

private:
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
};
