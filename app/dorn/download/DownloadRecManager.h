#pragma once

#include "DownloadTask.h"

#include <DornClient/DornClient.h>
#include <KelBase/CKelObject.h>

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class IVMSDataDEV;

// The process-wide download engine: keeps the download tasks, opens, starts, polls and stops
// their transfers through the media engine, names the local files, seals finished recordings
// when the build switches video encryption on, and packs the recordings of an encrypted batch
// into one password-protected archive once all of them have finished.
//
// It has no timer and no transfer thread of its own: the task list polls the running task and
// starts the next one. Everything runs on the UI thread except the packing worker, whose
// results are queued back to the application object.
//
// Tasks are found by the id the engine gives each of them when it is added, never by name: two
// tasks may carry the same name until a start makes each name free in its folder. The device id
// and channel arguments never select a task.
class DownloadRecManager : public CKelObject
{
public:
    using TaskList = std::vector<DownloadTask*>;
    using TaskStore = std::map<int, std::map<int, std::unique_ptr<TaskList>>>;

    ~DownloadRecManager() override;

    static DownloadRecManager* GetInstance();
    static void ReleaseInstance();
    // The singleton when it exists, else null (never creates it).
    static DownloadRecManager* Existing();

    // 0; -1 when the list is missing or empty. The caller keeps its list.
    int AddTask(const CKelFileDescList* list, int devId, int chn, int type, int nameGiven, int64_t batchId);
    int AddSingleTask(const CKelFileDescList* list, int devId, int chn, int type, int nameGiven);
    // The new batch id (1, 2, ... for the life of the process); 0 when refused.
    int64_t AddEncryptGroup(const char* dst, const QString& password);

    // devId 0 skips the credential step; task id 0: the first task in state 4.
    // 0; -1 when nothing was started; else the media engine's code.
    int StartDown(int devId, unsigned chn, const char* dst, const char* key, int64_t taskId);
    // The transfer's result value (0 while sound; the code it ended with); -1 no such task,
    // -2 no open transfer; else the media engine's code. Outputs untouched on failure.
    // Task id 0: the first task.
    int GetProgress(int devId, unsigned chn, int& status, int& percent, uint32_t& bitrate, uint64_t& downloaded,
                    uint64_t& total, uint64_t& secondsLeft, int64_t taskId);
    // 0; -1 no such task or sealing failed; -2 no open transfer; else the media engine's code.
    // Task id 0: the first task that holds a transfer.
    int StopDown(int devId, unsigned chn, int64_t taskId, int finalState);
    // 0; -1 when no task has that id. Stops nothing.
    int DelTask(int devId, int chn, int64_t taskId);
    // Task id 0: the first task.
    int GetTaskType(int devId, int chn, int64_t taskId);
    DownloadTask* FindTask(int devId, int chn, int64_t taskId);
    // The sequence, or null when it does not exist or is empty.
    TaskList* GetTaskList();
    TaskStore& GetTaskStore() { return m_store; }
    bool HasRunningTask() const;
    bool IsListBusy(int devId, int chn) const;

    // After packing, on the UI thread: the tasks with these ids leave their batch and are marked
    // packed (when packed). Tasks removed in the meantime are simply not found.
    void MarkPacked(const std::vector<int64_t>& taskIds, bool packed);

    // The batches still open (for the task list and checks).
    const std::map<int64_t, EncryptGroup>& GetEncryptGroups() const { return m_groups; }

    // Names the first file of list for the device and type (see the naming rule in the .cpp).
    static void MakeSaveFileName(CKelFileDescList* list, IVMSDataDEV* dev, int type);

    // Seams for programs without the client's application object and for tests: where the
    // server handle comes from (default: the application object's) and which customisation
    // file says whether video encryption is on (default: custom.ini in the program folder).
    static void SetServerHandleProvider(std::function<DORN_HANDLE()> provider);
    static void SetCustomizationFile(const QString& file);

private:
    DownloadRecManager() = default;

    TaskList* Sequence(bool create);
    DownloadTask* Find(int64_t taskId, bool zeroMeansFirst);
    void PackEncryptedRecordings(int64_t batchId);
    void DropGroup(int64_t batchId);
    // Destroys the records that neither the sequence nor a batch holds any more.
    void Collect();
    // Gives the task the lowest free "(n)" before its extension when another task carries its
    // name or (checkFolder) a file or partial file of that name is in its save folder.
    void MakeNameFree(DownloadTask* task, bool checkFolder);
    void InjectCredentials(int devId, CKelFileDescList& list);
    static DORN_HANDLE ServerHandle();

    TaskStore m_store;
    std::map<int64_t, EncryptGroup> m_groups;
    int64_t m_lastBatchId = 0;
    int64_t m_lastTaskId = 0;
    std::vector<std::unique_ptr<DownloadTask>> m_owned;
};
