#pragma once

#include <KelNetSDK/KelFaceSearch.h>

#include <QByteArray>
#include <QDateTime>
#include <QFuture>
#include <QImage>
#include <QList>
#include <QString>
#include <QMetaType>

#include <memory>

// A hit of a face search as the client keeps it: the 88-byte record with its snapshot pointing
// into the hit's own copy of the bytes. Shared by the results list, the views, the selection and
// an export, so a hit lives until the last of them lets it go.
struct FaceHit
{
    FaceSearchHit record{};
    QByteArray picture;
    // The tile picture (135 x 160), decoded on the worker pool as the first page's hits come in;
    // a default (cancelled) future for the others.
    QFuture<QImage> thumbnail;

    // The fields of the layout of a result mode (2 feature layout, else sample layout).
    int Channel(int mode) const { return int(mode == 2 ? record.feature.channel : record.sample.channel); }
    QString Name(int mode) const;
    QDateTime Time(int mode) const;
    // "yyyy-MM-dd HH:mm:ss" of the capture time.
    QString TimeText(int mode) const;
};

using FaceHitRef = std::shared_ptr<FaceHit>;
using FaceHitList = QList<FaceHitRef>;

// The tile picture of a snapshot: decoded and scaled to 135 x 160 (any thread).
QImage FaceThumbnail(const QByteArray& jpeg);

// Makes the list's copy of a delivered record. shared: the library's buffer of the delivered
// picture, taken without a copy when the record's picture is that buffer.
FaceHitRef CopyFaceHit(const FaceSearchHit& delivered, const QByteArray& shared = QByteArray());

QDateTime FaceTimeToDateTime(const FaceSearchTime& t);
FaceSearchTime FaceTimeFromDateTime(const QDateTime& dt);
Q_DECLARE_METATYPE(FaceHitRef)
