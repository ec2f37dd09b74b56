/*
 * Shows a short note next to a field, as a child label of the field's window. pop() records the
 * call in file-level globals, drops a note still up for that field, then builds, sizes, places and
 * shows a new one and starts the timer that ends it. The Last* and PopCount readers report on
 * those globals, which all notes share, until ResetLast() clears them.
 */
#include <SightInfra/ToastLabel.h>

#include <QTimer>

namespace INFRA {

namespace {
QString g_lastText;
// QPointer turns null when the field is destroyed, so LastField() cannot return a dangling widget.
QPointer<QWidget> g_lastField;
int g_popCount = 0;
} // namespace

ToastLabel::ToastLabel(QWidget* host, QWidget* field)
    : QLabel(host)
    , m_field(field)
{
    setObjectName(QStringLiteral("ToastLabel"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setWordWrap(false);
    setMargin(4);
}

void ToastLabel::pop(QWidget* field, const QString& text, int orientation, int fontSize, int ms)
{
    if (!field)
        return;
    g_lastText = text;
    g_lastField = field;
    ++g_popCount;

    QWidget* host = field->window();
    // A note still showing on the same field gives way to the new one.
    for (ToastLabel* old : host->findChildren<ToastLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (old->m_field == field) {
            old->hide();
            old->deleteLater();
        }
    }
    auto* toast = new ToastLabel(host, field);
    toast->setStyleSheet(QStringLiteral("QLabel#ToastLabel{background-color:#FFF4D6;color:#B00000;"
                                        "border:1px solid #E0B050;border-radius:3px;font-size:%1px;}")
                             .arg(fontSize > 0 ? fontSize : 12));
    toast->setText(text);
    // Place() reads the label's own width and height, so the size must be settled first.
    toast->adjustSize();
    toast->Place(orientation);
    toast->show();
    toast->raise();
    // With the toast as context object, the timer is dropped if the toast is destroyed earlier.
    QTimer::singleShot(ms > 0 ? ms : 3000, toast, [toast] {
        toast->hide();
        toast->deleteLater();
    });
}

void ToastLabel::Place(int orientation)
{
    if (!m_field || !parentWidget())
        return;
    const QPoint fieldTop = m_field->mapTo(parentWidget(), QPoint(0, 0));
    // Orientation 1 puts the note below the field, other values above it. A field at y 10 with a
    // note 20 high gives 10 - 20 - 2 = -12, which the clamp turns into 0.
    int y = orientation == 1 ? fieldTop.y() + m_field->height() + 2 : fieldTop.y() - height() - 2;
    y = qBound(0, y, qMax(0, parentWidget()->height() - height()));
    const int x = qBound(0, fieldTop.x(), qMax(0, parentWidget()->width() - width()));
    move(x, y);
}

QString ToastLabel::LastText()
{
    return g_lastText;
}

QWidget* ToastLabel::LastField()
{
    return g_lastField;
}

int ToastLabel::PopCount()
{
    return g_popCount;
}

void ToastLabel::ResetLast()
{
    g_lastText.clear();
    g_lastField = nullptr;
    g_popCount = 0;
}

} // namespace INFRA
