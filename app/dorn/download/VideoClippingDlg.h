#pragma once

#include <SightInfra/FrameLessDialog.h>

#include <memory>

class CKelTime;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTimeEdit;

namespace Ui {
class VideoClippingDlg;
}
namespace INFRA {
class PasswordEdit;
}

// Confirms a clip marked in a playback cell: its times of day, the file format and an
// optional archive password.
class VideoClippingDlg : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    explicit VideoClippingDlg(QWidget* parent = nullptr);
    ~VideoClippingDlg() override;

    void SetClipInfo(const QString& channelName, const CKelTime* start, const CKelTime* end);
    // Only the hour, minute and second of start and end change.
    void GetClipParams(CKelTime* start, CKelTime* end, int* format, bool* encrypt, QString* password) const;

public slots:
    void OnConfirm() override;

private:
    std::unique_ptr<Ui::VideoClippingDlg> ui;
    QLineEdit* m_name;
    QTimeEdit* m_start;
    QTimeEdit* m_end;
    QComboBox* m_format;
    QLabel* m_encryptLabel;
    QCheckBox* m_encrypt;
    QLabel* m_passwordLabel;
    INFRA::PasswordEdit* m_password;
};
