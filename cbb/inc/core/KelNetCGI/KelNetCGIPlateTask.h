#pragma once

// Plate monitoring tasks of a recorder channel over the device CGI (KelNetCGIPlateTask.cpp): a
// channel holds up to five tasks, each linking plate libraries by name; task 0 stands for the
// strangers' check ("Strange Plate"). Records are little-endian wire blocks shared with the
// pages: the caller zero-fills them; texts are UTF-8 padded with zero bytes, read by width.

#include <KelNetCGI/KelNetCGI.h>

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// What to do with the tasks of a channel.
struct LprTaskReq
{
    enum : int32_t { List = 0, Update = 3 };
    int32_t channel;      // @0   1-based channel of the device
    int32_t operation;    // @4   List or Update
    int32_t taskId;       // @8   the task updated (Update only)
    char enable[8];       // @12  "true" or "false" (Update only)
    char libraries[512];  // @20  names of the linked libraries joined by "," (Update only)
};
// One task of a channel.
struct LprTaskItem
{
    int32_t taskId;       // @0
    char enable[8];       // @4   "true" or "false"
    char libraries[512];  // @12  linked library names joined by ","
};
struct LprTaskList
{
    enum : int { MaxTasks = 5 };
    int32_t count;        // @0   tasks filled, 0..MaxTasks
    LprTaskItem tasks[MaxTasks]; // @4
};
#pragma pack(pop)

static_assert(sizeof(LprTaskReq) == 532 && offsetof(LprTaskReq, operation) == 4 && offsetof(LprTaskReq, taskId) == 8 &&
                  offsetof(LprTaskReq, enable) == 12 && offsetof(LprTaskReq, libraries) == 20,
              "a plate task request is 532 bytes");
static_assert(sizeof(LprTaskItem) == 524 && offsetof(LprTaskItem, enable) == 4 && offsetof(LprTaskItem, libraries) == 12,
              "a plate task is 524 bytes");
static_assert(sizeof(LprTaskList) == 2624 && offsetof(LprTaskList, tasks) == 4, "a plate task list is 4 + 5 x 524 bytes");

// List: the tasks of the request's channel into list (zeroed first; count clamped to MaxTasks,
// texts cut to their width less one byte on a UTF-8 boundary). Update: the task's enable flag
// and linked libraries as the request holds them; list is left as it was. On failure list is
// left as it was. 1 a channel without plate recognition, -7 no such task, -6 a bad request (a
// channel below 1, another operation, an enable text other than "true" / "false"). The
// connection's own time-outs apply (KelDeviceGetNetSettings).
int KelCGIOptMonitorTask(KEL_CGI cgi, const LprTaskReq* request, LprTaskList* list);
