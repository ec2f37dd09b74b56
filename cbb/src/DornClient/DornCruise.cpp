// Cruise tasks and plans over the generic object calls of the embedded server.
#include <DornClient/DornClient.h>

#include "DornRemote.h"
#include "DornSession.h"

#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>

int DornGetCruiseTaskList(DORN_HANDLE h, IVMSList* list)
{
    DORN_FAIL_RESULT();
    DORN_KEPT_ALL(h, VMSType::CruiseTask, list);
    DORN_REMOTE(h, DornGetCruiseTaskList, list);
    DORN_SESSION(h);
    // A null list ends as BadArgument here, so GetAll is not called without one; its result goes
    // back unchanged.
    return list ? h->GetAll(VMSType::CruiseTask, list) : int(DornResult::BadArgument);
}

int DornGetCruiseScheduleList(DORN_HANDLE h, IVMSList* list)
{
    DORN_FAIL_RESULT();
    DORN_KEPT_ALL(h, VMSType::CruiseSchedule, list);
    DORN_REMOTE(h, DornGetCruiseScheduleList, list);
    DORN_SESSION(h);
    return list ? h->GetAll(VMSType::CruiseSchedule, list) : int(DornResult::BadArgument);
}

int DornGetCruiseTask(DORN_HANDLE h, unsigned taskId, IVMSDataCruiseTask* task)
{
    DORN_FAIL_RESULT();
    DORN_KEPT_COPY(h, VMSType::CruiseTask, taskId, task);
    DORN_REMOTE(h, DornGetCruiseTask, taskId, task);
    DORN_SESSION(h);
    // The type is named both here and in the DORN_KEPT_COPY line above; change them together, or
    // the two lookups would ask for different types.
    return DornCopyStored(h, VMSType::CruiseTask, taskId, task);
}

int DornGetCruiseSchedule(DORN_HANDLE h, unsigned planId, IVMSDataCruiseSchedule* plan)
{
    DORN_FAIL_RESULT();
    DORN_KEPT_COPY(h, VMSType::CruiseSchedule, planId, plan);
    DORN_REMOTE(h, DornGetCruiseSchedule, planId, plan);
    DORN_SESSION(h);
    return DornCopyStored(h, VMSType::CruiseSchedule, planId, plan);
}

int DornUpdateCruiseSchedule(DORN_HANDLE h, IVMSDataCruiseSchedule* plan)
{
    DORN_FAIL_RESULT();
    DORN_REMOTE(h, DornUpdateCruiseSchedule, plan);
    DORN_SESSION(h);
    return plan ? h->Update(plan) : int(DornResult::BadArgument);
}

// On the session path, category takes no part in the lookup: it is only checked against
// objectType, which finds the object together with id.
int DornDeleteDataByKey(DORN_HANDLE h, int category, int objectType, unsigned id)
{
    DORN_FAIL_RESULT();
    DORN_REMOTE(h, DornDeleteDataByKey, category, objectType, id);
    DORN_SESSION(h);
    // The bits above the type's low eight must equal the category: type 0x0503 passes with
    // category 5 and fails with 4. User is refused even with its own category.
    if ((objectType >> 8) != category || objectType == VMSType::User)
        return DornResult::BadArgument;
    // Delete takes an object, not an id, so it is loaded first; the adopted reference is released
    // on both returns below.
    auto obj = KelRefPtr<IVMSData>::Adopt(h->GetObject(objectType, id));
    if (!obj)
        return DornResult::NotFound;
    return h->Delete(obj.Get());
}
