#include <SightInfra/MessageBox.h>

#include <QAbstractButton>
#include <QPushButton>
#include <QAtomicInt>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QTimer>

namespace INFRA {

namespace {

QAtomicInt g_autoCloseMs(0);
QAtomicInt g_shown(0);
QMutex g_lastMutex;
QString g_lastTitle;
QString g_lastText;

int EffectiveAutoCloseMs()
{
    const int set = g_autoCloseMs.loadRelaxed();
    if (set > 0)
        return set;
    bool ok = false;
    const int env = qEnvironmentVariableIntValue("DORN_MESSAGEBOX_AUTOCLOSE_MS", &ok);
    return ok && env > 0 ? env : 0;
}

} // namespace

int MessageBox::Show(QMessageBox::Icon icon, QWidget* parent, const QString& title, const QString& text,
                     QMessageBox::StandardButtons buttons, int width)
{
    {
        QMutexLocker lock(&g_lastMutex);
        g_lastTitle = title;
        g_lastText = text;
    }
    g_shown.fetchAndAddRelaxed(1);

    QMessageBox box(icon, title, text, buttons, parent);
    box.setObjectName(QStringLiteral("DornMessageBox"));
    if (width > 0)
        // The text's label only: the icon's label beside it keeps its own size.
        box.setStyleSheet(QStringLiteral("QLabel#qt_msgbox_label{min-width:%1px;}").arg(width));
    const int closeMs = EffectiveAutoCloseMs();
    if (closeMs > 0) {
        QPointer<QMessageBox> guard(&box);
        QTimer::singleShot(closeMs, &box, [guard] {
            if (!guard)
                return;
            // Close as the user would with Escape: the escape button, else the button that
            // declines, else the only or default one.
            QAbstractButton* b = guard->escapeButton();
            for (QMessageBox::StandardButton sb : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Close,
                                                   QMessageBox::Abort, QMessageBox::Ok}) {
                if (!b)
                    b = guard->button(sb);
            }
            if (!b)
                b = guard->defaultButton();
            if (!b && !guard->buttons().isEmpty())
                b = guard->buttons().first();
            if (b)
                b->click();
            else
                guard->done(QMessageBox::Cancel);
        });
    }
    const int r = box.exec();
    QAbstractButton* clicked = box.clickedButton();
    return clicked ? static_cast<int>(box.standardButton(clicked)) : r;
}

int MessageBox::Warning(QWidget* parent, const QString& title, const QString& text, QMessageBox::StandardButtons buttons)
{
    return Show(QMessageBox::Warning, parent, title, text, buttons, 0);
}

int MessageBox::Question(QWidget* parent, const QString& title, const QString& text, QMessageBox::StandardButtons buttons)
{
    return Show(QMessageBox::Question, parent, title, text, buttons, 0);
}

int MessageBox::Information(QWidget* parent, const QString& title, const QString& text,
                            QMessageBox::StandardButtons buttons)
{
    return Show(QMessageBox::Information, parent, title, text, buttons, 0);
}

int MessageBox::Information(QWidget* parent, const QString& title, int width, const QString& text,
                            QMessageBox::StandardButtons buttons)
{
    return Show(QMessageBox::Information, parent, title, text, buttons, width);
}

void MessageBox::SetAutoCloseMs(int ms)
{
    g_autoCloseMs.storeRelaxed(ms > 0 ? ms : 0);
}

int MessageBox::AutoCloseMs()
{
    return EffectiveAutoCloseMs();
}

QString MessageBox::LastTitle()
{
    QMutexLocker lock(&g_lastMutex);
    return g_lastTitle;
}

QString MessageBox::LastText()
{
    QMutexLocker lock(&g_lastMutex);
    return g_lastText;
}

int MessageBox::ShownCount()
{
    return g_shown.loadRelaxed();
}

} // namespace INFRA
