#pragma once

#include <QLabel>
#include <QPointer>

namespace INFRA {

// Small note over (orientation 0) or under (1) an input field that hides itself after a while:
// the dialogs' way to say what is wrong with one entry. One note per field at a time.
class ToastLabel : public QLabel
{
    Q_OBJECT
public:
    // Shows text over field for ms milliseconds in a font of fontSize pixels. Does nothing
    // without a field. UI thread only.
    static void pop(QWidget* field, const QString& text, int orientation = 0, int fontSize = 12, int ms = 3000);

    // The last note popped in this process and its field (for checks).
    static QString LastText();
    static QWidget* LastField();
    static int PopCount();
    static void ResetLast();

private:
    ToastLabel(QWidget* host, QWidget* field);
    void Place(int orientation);

    QPointer<QWidget> m_field;
};

} // namespace INFRA
