#include "smart/anpr/LprInfoSnapshot.h"

LprInfoSnapshot* LprInfoSnapshot::Clone() const
{
    auto* copy = new LprInfoSnapshot();
    copy->CopyFrom(*this);
    return copy;
}

void LprInfoSnapshot::CopyFrom(const LprInfoSnapshot& o)
{
    if (&o == this)
        return;
    smallPicture = o.smallPicture;
    largePicture = o.largePicture;
    scenePicture = o.scenePicture;
    plateText = o.plateText;
    timeText = o.timeText;
    channelLabel = o.channelLabel;
    listText = o.listText;
    resultText = o.resultText;
    devId = o.devId;
    chnIndex = o.chnIndex;
    listType = o.listType;
}
