#pragma once

#include <KelCore/KelMedia.h>
#include <KelFSBase/KelFSBase.h>

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// One transfer of a list of recorded files from a device into one local file. States: 4 added,
// 5 added and started by the adding component, 0 waiting, 1 downloading, 2 finished, 3 failed.
struct DownloadTask
{
    enum State { Waiting = 0, Downloading = 1, Finished = 2, Failed = 3, Added = 4, AddedStarted = 5 };
    enum Type { Dav = 1, Avi = 2, Mp4 = 3, Jpg = 4 };

    int64_t id = 0;         // given by the engine when added (1, 2, ...); tasks are found by it
    int32_t deviceId = -1;
    int32_t channel = -1;   // as the adding component gives it
    std::unique_ptr<CKelFileDescList> fileList; // the first file carries the save file name
    int32_t state = Waiting;
    KEL_DOWNLOAD handle = nullptr;
    int32_t type = -1;
    int32_t rowTimerId = -1; // kept for the task list
    bool orderFlag = false;  // kept for the task list
    char saveName[256] = {}; // local 8-bit code page; made free in its folder at every start
    int32_t nameGiven = -1;  // 1: the name goes to the target as "&filename=" (made free at start like any)
    uint64_t downloadedBytes = 0;
    int32_t lastPercent = 0;
    bool totalFromList = true;
    int64_t batchId = 0;
    bool encryptedBatch = false;
    bool packed = false;
    QString saveFolder;
    // A transfer was opened for this task before: a ".part" file of that attempt is its own.
    bool attempted = false;
    // The result value of the last progress query (the code the transfer ended with).
    int32_t lastResult = 0;

    QByteArray SaveName() const { return QByteArray(saveName); }
    void SetSaveName(const QByteArray& name);
};

// One open encrypted batch: its archive folder, password and members in the order added.
struct EncryptGroup
{
    QString saveFolder;
    QByteArray password; // UTF-8; overwritten with zero bytes when no longer needed
    std::vector<DownloadTask*> members;
};

// Overwrites the bytes in place, then empties the array.
void WipeBytes(QByteArray& bytes);
