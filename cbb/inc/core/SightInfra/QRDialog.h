#pragma once

#include <SightInfra/FrameLessDialog.h>

#include <QImage>
#include <QString>

class QLabel;

namespace INFRA {

// Shows one text as a QR code (error correction level M, byte mode, UTF-8). The owner sets the
// text and the title and runs the dialog; it can be reused for other texts.
class QRDialog : public FrameLessDialog
{
    Q_OBJECT
public:
    explicit QRDialog(QWidget* parent = nullptr);
    ~QRDialog() override;

    // Encodes text; false (and no code shown) when it is empty or too long for a QR code.
    bool SetQRString(const QString& text);
    QString GetQRString() const { return m_text; }
    // The code as drawn: black modules on white with a quiet zone, one pixel per module;
    // null when no code is shown.
    QImage GetQRImage() const { return m_code; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowCode();

    QLabel* m_view = nullptr;
    QString m_text;
    QImage m_code;
};

} // namespace INFRA
