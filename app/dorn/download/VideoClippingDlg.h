#pragma once

#include <SightInfra/FrameLessDialog.h>

class CKelTime;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTimeEdit;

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

    void SetClipInfo(const QString& channelName, const CKelTime* start, const CKelTime* end);
    // Only the hour, minute and second of start and end change.
    void GetClipParams(CKelTime* start, CKelTime* end, int* format, bool* encrypt, QString* password) const;

public slots:
    void OnConfirm() override;

private:
    QLineEdit* m_name;
    QTimeEdit* m_start;
    QTimeEdit* m_end;
    QComboBox* m_format;
    QLabel* m_encryptLabel;
    QCheckBox* m_encrypt;
    QLabel* m_passwordLabel;
    INFRA::PasswordEdit* m_password;
};
