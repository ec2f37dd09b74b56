#pragma once

// What a plate card shows, kept apart from its widgets so that the feeder thread can fill it and
// the details dialog can take a copy. Reference counted: a new snapshot holds one reference.

#include <KelBase/IKelRef.h>

#include <QImage>
#include <QString>

class LprInfoSnapshot : public IKelRef
{
public:
    LprInfoSnapshot() = default;

    // A new snapshot (one reference) with this one's content.
    LprInfoSnapshot* Clone() const;
    void CopyFrom(const LprInfoSnapshot& other);

    QImage smallPicture;  // the plate crop, "labSmall"
    QImage largePicture;  // the vehicle, "labBig"
    QImage scenePicture;  // the whole frame, for the details dialog only
    QString plateText;
    QString timeText;     // "yyyy-MM-dd hh:mm:ss"
    QString channelLabel;
    QString listText;     // list names joined by ",", or "Stranglist"
    QString resultText;   // the record card's verdict text (record panel only)
    int devId = 0;
    int chnIndex = 0;     // 1-based channel of the device
    int listType = 0;     // 1 allow list, 2 block list, 4 stranger, else none

protected:
    ~LprInfoSnapshot() override = default;
};
