/*
 * Shares the three factories through which main gets its test objects, and a builder for file
 * descriptors of a chosen start and length.
 */
#pragma once

#include "dorn/ShippedPictures.h"
#include "dorn/TextsWhole.h"

#include <KelFSBase/KelFSBase.h>

#include <QApplication>
#include <QDir>
#include <QResource>
#include <QTranslator>

#include <QAbstractButton>
#include <QDateTime>
#include <QHeaderView>
#include <QLabel>
#include <QObject>
#include <QStringList>
#include <QTableView>
#include <QWidget>

QObject* NewPlayListTest();
QObject* NewPlayerTest();
QObject* NewSelectionTest();

// A descriptor of a recorded file from start for the given milliseconds.
inline CKelFileDesc* NewDesc(const QDateTime& start, qint64 spanMs, const QString& name = QString())
{
    // The caller owns the result. A zero or negative span is let through and gives an end at or
    // before the start.
    auto* d = new CKelFileDesc;
    d->SetTimeS(CKelTime(start));
    d->SetTimeE(CKelTime(start.addMSecs(spanMs)));
    if (!name.isEmpty())
        d->SetFileName(CKelString(name));
    return d;
}

using TextsWhole::CutTexts;
