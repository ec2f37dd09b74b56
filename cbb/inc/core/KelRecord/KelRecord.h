#pragma once

// Local record files: completes descriptors whose URI is "filer://local/type=rec&format=<ext>
// &filename=<path>" from the file itself: start and end time (the file's recorded start time,
// else its modification time less its duration), size in bytes, video codec, picture size,
// frame rate, audio codec; the file name and source kind 1 (local record file).

class CKelFileDescList;

// 0 when every "filer://" descriptor was completed (others are left as they are); else the code
// of the first file that could not be read (-34 missing, -9 not a media file). Null list: -4.
int KelRecordGetFileDesc(CKelFileDescList* list);
