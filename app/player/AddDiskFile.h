#pragma once

#include "PlayerDialogs.h"

#include <KelFSBase/KelFSBase.h>

#include <QVector>

class QComboBox;
class QDateEdit;
class QTimeEdit;

// Loads recordings from a recorder disk attached to the computer: the disks the engine finds, a
// span and any of 64 channels, searched at once on both streams; the found descriptors go to the
// main window by onAddDiskFile (the list stays the dialog's). Cancel, the close button and a
// successful search only hide it, so its inputs keep their state.
class AddDiskFile : public PlayerDialog
{
    Q_OBJECT
public:
    explicit AddDiskFile(QWidget* parent = nullptr);
    ~AddDiskFile() override;

    int RefreshDisk();
    uint64_t ChannelMask() const;
    int FillSearchParam(IKelFSSearchParam* param) const;
    int SearchDiskFile(CKelFileDescList* out) const;
    void SetControlsEnabled(bool on);
    void SetAllChannelsChecked(bool on);
    QPushButton* ChannelButton(int n) const; // 1..64; 0 = "all"
    QComboBox* DiskBox() const { return m_comboBoxDisk; }
    QDateEdit* StartDate() const { return m_dateEditS; }
    QDateEdit* EndDate() const { return m_dateEditE; }
    QTimeEdit* StartTime() const { return m_timeEditS; }
    QTimeEdit* EndTime() const { return m_timeEditE; }
    const CKelFileDescList& FileList() const { return m_fileList; }
    // The search through which OK runs (tests replace it): the result code as the engine gives it.
    using Search = std::function<int(const char* disk, IKelFSSearchParam* param, CKelFileDescList* out)>;
    static Search& SearchFunction();

signals:
    void onAddDiskFile(void* filelist);

public slots:
    void on_btnClose_clicked();
    void on_btnRefresh_clicked();
    void on_buttonBox_clicked(QAbstractButton* button);
    void on_btnChannalAll_clicked();
    void OnChannelClicked(int n);

protected:
    void changeEvent(QEvent* event) override;

private:
    void InitDialog();
    void UpdateTexts();
    void Tip(const char* title, const char* key);

    bool m_allStreams = true;
    CKelFileDescList m_fileList{true};
    QLabel* m_labelDisk;
    QComboBox* m_comboBoxDisk;
    QPushButton* m_btnRefresh;
    QLabel* m_labelTime;
    QDateEdit* m_dateEditS;
    QTimeEdit* m_timeEditS;
    QDateEdit* m_dateEditE;
    QTimeEdit* m_timeEditE;
    QWidget* m_widgetStream;
    QLabel* m_labelStream;
    QComboBox* m_comboBoxStream;
    QLabel* m_labelChannel;
    QLineEdit* m_editChannel;
    QPushButton* m_btnChannalAll;
    QVector<QPushButton*> m_channels; // index n-1
    QDialogButtonBox* m_buttonBox;
};
