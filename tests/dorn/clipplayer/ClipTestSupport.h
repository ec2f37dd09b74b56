#pragma once

#include "dorn/ShippedPictures.h"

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
    auto* d = new CKelFileDesc;
    d->SetTimeS(CKelTime(start));
    d->SetTimeE(CKelTime(start.addMSecs(spanMs)));
    if (!name.isEmpty())
        d->SetFileName(CKelString(name));
    return d;
}

// Texts of the visible labels, buttons and header sections below root that do not fit their
// widget (they would be cut or elided on screen).
inline QStringList CutTexts(QWidget* root)
{
    QStringList cut;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root))
            continue;
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (!l->text().isEmpty() && !l->wordWrap() && l->sizeHint().width() > l->width())
                cut << l->text();
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            if (!b->text().isEmpty() && b->sizeHint().width() > b->width())
                cut << b->text();
        } else if (auto* t = qobject_cast<QTableView*>(w)) {
            for (int r = 0; r < t->model()->rowCount(); ++r)
                for (int c = 0; c < t->model()->columnCount(); ++c) {
                    const QString text = t->model()->index(r, c).data().toString();
                    // The item's text margin is 3 pixels each side.
                    if (!text.isEmpty() && t->fontMetrics().horizontalAdvance(text) + 6 > t->columnWidth(c))
                        cut << text;
                }
        } else if (auto* h = qobject_cast<QHeaderView*>(w)) {
            for (int s = 0; s < h->count(); ++s) {
                const QString text = h->model()->headerData(s, h->orientation()).toString();
                // The section paints its text with a margin of a few pixels each side.
                if (!text.isEmpty() && h->fontMetrics().horizontalAdvance(text) + 8 > h->sectionSize(s))
                    cut << text;
            }
        }
    }
    return cut;
}
