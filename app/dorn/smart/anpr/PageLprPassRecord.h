#pragma once

// The pass-records tab of the licence-plate page: every plate a device's chosen channels read in
// a span ("All" lists, "detect" records), 20 records a page, without the plate criterion and
// column in a build that hides the plate features.

#include "smart/anpr/LprRecordPage.h"

using LprPassPageState = LprRecordPageState;

class PageLprPassRecord : public LprRecordPage
{
    Q_OBJECT
public:
    explicit PageLprPassRecord(int pageId = -1, QWidget* parent = nullptr);

protected:
    PlateSearchSelectors Selectors() const override;
};
