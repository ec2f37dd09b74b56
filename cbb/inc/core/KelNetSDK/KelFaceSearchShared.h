#pragma once

// For Qt callers of KelFaceSearch: the snapshot of the hit being delivered as the library's own
// implicitly shared buffer, so a caller that keeps the picture takes it without a copy.

#include <QByteArray>

// Inside the search callback (message 0), on the library's search thread: the bytes the record's
// picture points to, shared with the library (the library never writes them again once shared).
// Anywhere else: an empty array.
QByteArray KelFaceSearchDeliveredPicture();
