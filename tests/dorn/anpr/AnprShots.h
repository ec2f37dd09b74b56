#pragma once

// What the licence-plate page's screenshot tests share besides the program's look (ShippedLook):
// the check that every shown text fits its widget, and the saving of one picture.

#include "../ShippedPictures.h"

#include <QAbstractButton>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QResource>
#include <QStringList>
#include <QTranslator>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QtTest>

namespace AnprShots {

// The folder the pictures go to (DORN_SHOT_DIR, or "shots" in the temporary folder), made.
inline QString Folder()
{
    const QString dir = qEnvironmentVariableIsSet("DORN_SHOT_DIR") ? qEnvironmentVariable("DORN_SHOT_DIR")
                                                                     : QDir::temp().filePath(QStringLiteral("shots"));
    QDir().mkpath(dir);
    return dir;
}

// Texts of visible labels and buttons that do not fit their widget (plain texts only).
inline QStringList CutTexts(QWidget* root)
{
    QStringList cut;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->width() <= 0)
            continue;
        QString text;
        int room = 0;
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (l->wordWrap() && !l->text().isEmpty() && l->textFormat() != Qt::RichText) {
                // A wrapped text needs the lines it takes at its width.
                const QRect r = l->contentsRect();
                const QRect need = l->fontMetrics().boundingRect(QRect(0, 0, r.width(), 10000), Qt::TextWordWrap, l->text());
                if (need.height() > r.height() || need.width() > r.width())
                    cut << QStringLiteral("%1 \"%2\" (%3x%4 > %5x%6)").arg(l->objectName(), l->text()).arg(need.width()).arg(need.height()).arg(r.width()).arg(r.height());
                continue;
            }
            if (l->textFormat() == Qt::RichText || Qt::mightBeRichText(l->text()) || l->wordWrap() || !l->pixmap(Qt::ReturnByValue).isNull())
                continue;
            text = l->text();
            room = l->contentsRect().width() - 2 * l->margin();
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            // Editors too, the span's date and time editors among them; a file path may be
            // longer than its field and scrolls.
            if (e->text().contains(QLatin1Char('/')))
                continue;
            text = e->text();
            const QMargins m = e->textMargins();
            room = e->contentsRect().width() - m.left() - m.right() - 4;
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            text = b->text();
            if (text.isEmpty())
                continue;
            const int icon = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
            room = b->width() - icon - 8;
            if (auto* pb = qobject_cast<QPushButton*>(b)) {
                // The room the style (its padding) leaves for the text.
                QStyleOptionButton option;
                option.initFrom(pb);
                option.text = pb->text();
                if (pb->isFlat())
                    option.features |= QStyleOptionButton::Flat;
                room = pb->style()->subElementRect(QStyle::SE_PushButtonContents, &option, pb).width() - icon;
            }
        }
        if (text.isEmpty())
            continue;
        if (w->fontMetrics().horizontalAdvance(text) > room)
            cut << QStringLiteral("%1 \"%2\" (%3 > %4)").arg(w->objectName(), text).arg(w->fontMetrics().horizontalAdvance(text)).arg(room);
    }
    return cut;
}

// Saves what w shows (the whole screen under a real display) as name in dir.
inline bool Save(QWidget* w, const QString& dir, const QString& name)
{
    QCoreApplication::processEvents();
    QTest::qWait(300);
    QImage img = w->grab().toImage();
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        img = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    return img.save(QDir(dir).filePath(name));
}

} // namespace AnprShots
