#include "smart/face/FaceHit.h"

#include <cstring>

QString FaceHit::Name(int mode) const
{
    const char* name = mode == 2 ? record.feature.name : record.sample.name;
    return QString::fromUtf8(name, int(strnlen(name, 32)));
}

QDateTime FaceHit::Time(int mode) const
{
    return FaceTimeToDateTime(mode == 2 ? record.feature.time : record.sample.time);
}

QString FaceHit::TimeText(int mode) const
{
    const FaceSearchTime& t = mode == 2 ? record.feature.time : record.sample.time;
    return QString::asprintf("%04u-%02u-%02u %02u:%02u:%02u", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

QImage FaceThumbnail(const QByteArray& jpeg)
{
    const QImage image = QImage::fromData(jpeg);
    return image.isNull() ? image : image.scaled(135, 160, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

FaceHitRef CopyFaceHit(const FaceSearchHit& delivered, const QByteArray& shared)
{
    auto hit = std::make_shared<FaceHit>();
    hit->record = delivered;
    if (delivered.picture && delivered.length) {
        // The delivering buffer itself when it is the one the record points to; else a copy.
        if (shared.constData() == reinterpret_cast<const char*>(uintptr_t(delivered.picture)) &&
            uint32_t(shared.size()) == delivered.length)
            hit->picture = shared;
        else
            hit->picture = QByteArray(reinterpret_cast<const char*>(uintptr_t(delivered.picture)), int(delivered.length));
    }
    hit->record.picture = uint64_t(uintptr_t(hit->picture.constData()));
    hit->record.length = uint32_t(hit->picture.size());
    return hit;
}

QDateTime FaceTimeToDateTime(const FaceSearchTime& t)
{
    return QDateTime(QDate(int(t.year), int(t.month), int(t.day)), QTime(int(t.hour), int(t.minute), int(t.second)));
}

FaceSearchTime FaceTimeFromDateTime(const QDateTime& dt)
{
    FaceSearchTime t{};
    t.year = uint32_t(dt.date().year());
    t.month = uint32_t(dt.date().month());
    t.day = uint32_t(dt.date().day());
    t.hour = uint32_t(dt.time().hour());
    t.minute = uint32_t(dt.time().minute());
    t.second = uint32_t(dt.time().second());
    return t;
}
