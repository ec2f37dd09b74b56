#pragma once

// The program's resource pack and style sheet while this lives, so a screenshot shows the bars'
// pictures as the operator sees them; and a check that picture buttons do paint a picture.

#include "support/ProgramDir.h"
#include "ShippedStyleSheet.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QImage>
#include <QResource>
#include <QStringList>
#include <QToolButton>
#include <QTranslator>

// A file of the build's program folder (DORN_TEST_PROGRAM_DIR).
inline QString ShippedProgramFile(const QString& name)
{
    return QDir(ProgramDir()).filePath(name);
}

// The program's English texts, installed while this lives (the translator takes itself out of
// the application when it goes).
struct ShippedEnglish
{
    QTranslator translator;
    bool loaded = false;
    ShippedEnglish()
    {
        loaded = translator.load(ShippedProgramFile(QStringLiteral("res/translations/sight_en.qm")));
        if (loaded)
            QCoreApplication::installTranslator(&translator);
    }
    ShippedEnglish(const ShippedEnglish&) = delete;
    ShippedEnglish& operator=(const ShippedEnglish&) = delete;
};

// English texts with the program's font and style sheet while this lives, as the operator sees
// the pages; the application gets its own font and style sheet back after.
struct ShippedEnglishLook
{
    ShippedEnglish english;
    const QFont oldFont = QApplication::font();
    const QString oldSheet = qApp->styleSheet();
    const bool loaded = english.loaded;
    ShippedEnglishLook()
    {
        QApplication::setFont(ShippedFont());
        qApp->setStyleSheet(ShippedStyleSheet());
    }
    ~ShippedEnglishLook()
    {
        qApp->setStyleSheet(oldSheet);
        QApplication::setFont(oldFont);
    }
    ShippedEnglishLook(const ShippedEnglishLook&) = delete;
    ShippedEnglishLook& operator=(const ShippedEnglishLook&) = delete;
};

struct ShippedPictures
{
    QString pack, oldSheet;
    bool loaded = false;
    ShippedPictures()
    {
        pack = ShippedProgramFile(QStringLiteral("vmsres.xdll"));
        const QString sheet = ShippedStyleSheet();
        loaded = QResource::registerResource(pack) && !sheet.isEmpty();
        oldSheet = qApp->styleSheet();
        qApp->setStyleSheet(sheet);
    }
    ~ShippedPictures()
    {
        qApp->setStyleSheet(oldSheet);
        QResource::unregisterResource(pack);
    }
    ShippedPictures(const ShippedPictures&) = delete;
    ShippedPictures& operator=(const ShippedPictures&) = delete;
};

// The look the operator sees: English texts, the picture pack and the style sheet.
struct ShippedLook
{
    ShippedEnglish english;
    ShippedPictures pictures;
    const bool loaded = english.loaded && pictures.loaded;
};

// Object names of the tool buttons shown in root that have no text and paint one flat colour:
// buttons the operator would see as empty.
inline QStringList BlankButtons(QWidget* root)
{
    QStringList blank;
    for (QToolButton* b : root->findChildren<QToolButton*>()) {
        if (!b->isVisibleTo(root) || !b->text().isEmpty())
            continue;
        const QImage img = b->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const QRgb first = img.pixel(0, 0);
        bool flat = true;
        for (int y = 0; flat && y < img.height(); ++y)
            for (int x = 0; flat && x < img.width(); ++x)
                flat = img.pixel(x, y) == first;
        if (flat)
            blank << b->objectName();
    }
    return blank;
}
