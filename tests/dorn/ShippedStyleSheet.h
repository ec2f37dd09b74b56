#pragma once

// The style sheet the client applies at start, built from the program folder of the build
// (default.qss with its colour placeholders filled from custom.ini, then picture.qss). Empty when
// the program folder has no style sheet.

#include "support/ProgramDir.h"
#include "core/AppStartup.h"

#include <SightInfra/Customization.h>

#include <QDir>
#include <QFile>
#include <QFont>
#include <QString>

inline QString ShippedStyleSheet()
{
    const QDir program(ProgramDir());
    auto read = [&](const char* name) {
        QFile f(program.filePath(QLatin1String(name)));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    const QString defaultQss = read("res/default/qss/default.qss");
    if (defaultQss.isEmpty())
        return QString();
    const INFRA::Customization custom(program.filePath(QStringLiteral("custom.ini")));
    return BuildAppStyleSheet(defaultQss, read("res/default/qss/picture.qss"), custom.GetUxColor());
}

// The application font the client sets at start (the "Font" section of the program folder's
// custom.ini), so that a test's page measures its texts as the program's does.
inline QFont ShippedFont()
{
    const QDir program(ProgramDir());
    return INFRA::Customization(program.filePath(QStringLiteral("custom.ini"))).GetFont();
}
