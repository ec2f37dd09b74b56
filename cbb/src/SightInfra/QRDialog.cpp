/*
 * Shows a text as a QR code in a dialog. SetQRString encodes the text once into an image with one
 * pixel per module, and ShowCode scales that stored image to the label, again after each resize,
 * so resizing needs no new encoding.
 */
#include <SightInfra/QRDialog.h>

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include <qrencode.h>

#include <memory>

namespace INFRA {

namespace {

// Light modules around the code that readers need to find it.
constexpr int kQuietZone = 4;

// Returns a null image for empty text and when the library cannot encode it, for instance because
// it is too long.
QImage Encode(const QString& text)
{
    if (text.isEmpty())
        return QImage();
    const QByteArray bytes = text.toUtf8();
    // Version 0 lets the library choose a size that fits; the deleter frees the code on each way
    // out.
    std::unique_ptr<QRcode, void (*)(QRcode*)> code(
        QRcode_encodeString8bit(bytes.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code)
        return QImage();
    const int n = code->width;
    // A code of 21 modules gives 21 + 2 * 4 = 29 pixels.
    const int side = n + 2 * kQuietZone;
    QImage image(side, side, QImage::Format_Mono);
    image.setColor(0, qRgb(255, 255, 255));
    image.setColor(1, qRgb(0, 0, 0));
    image.fill(0);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Bit 0 of each module byte is its colour (1 dark).
            if (code->data[y * n + x] & 1)
                image.setPixel(x + kQuietZone, y + kQuietZone, 1);
        }
    }
    return image;
}

} // namespace

QRDialog::QRDialog(QWidget* parent)
    : FrameLessDialog(parent, Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("QRDialog"));
    auto* layout = new QVBoxLayout(GetMainWidget());
    layout->setContentsMargins(16, 16, 16, 16);
    m_view = new QLabel(GetMainWidget());
    m_view->setObjectName(QStringLiteral("qr_code_lbl"));
    m_view->setAlignment(Qt::AlignCenter);
    m_view->setMinimumSize(120, 120);
    layout->addWidget(m_view);
}

QRDialog::~QRDialog() = default;

bool QRDialog::SetQRString(const QString& text)
{
    m_text = text;
    m_code = Encode(text);
    ShowCode();
    // After a failure the previous code is gone too, and the label is empty.
    return !m_code.isNull();
}

void QRDialog::resizeEvent(QResizeEvent* event)
{
    FrameLessDialog::resizeEvent(event);
    ShowCode();
}

void QRDialog::ShowCode()
{
    if (m_code.isNull()) {
        m_view->clear();
        return;
    }
    // Whole pixels per module keep the edges sharp for a camera.
    const int room = qMin(m_view->width(), m_view->height());
    // Room for 300 pixels and an image 29 wide give 10, a picture of 290; a label smaller than the
    // image still gets 1.
    const int scale = qMax(1, room / m_code.width());
    m_view->setPixmap(QPixmap::fromImage(m_code.scaled(m_code.size() * scale, Qt::IgnoreAspectRatio,
                                                       Qt::FastTransformation)));
}

} // namespace INFRA
