// Electronic maps and their binders over the generic object calls of the embedded server.
#include <DornClient/DornClient.h>

#include "DornRemote.h"
#include "DornSession.h"

#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataEMAP.h>
#include <SightCore/VMSDataTypes.h>

namespace {

// Adopt takes over the reference that GetObject hands out, so it is released on return whichever
// way the call ends. An id with no stored object of that type gives NotFound, and Delete is not
// called.
int DeleteStored(DornServer* h, int type, unsigned id)
{
    auto obj = KelRefPtr<IVMSData>::Adopt(h->GetObject(type, id));
    return obj ? h->Delete(obj.Get()) : int(DornResult::NotFound);
}
} // namespace

int DornCreateEMap(DORN_HANDLE h, IVMSDataEMAP* map)
{
    DORN_FAIL_RESULT();
    DORN_REMOTE(h, DornCreateEMap, map);
    DORN_SESSION(h);
    if (!map)
        return DornResult::BadArgument;
    // The map goes in first, and a failure ends the call here, so no binder is made for a map that
    // was refused.
    const int rc = h->Create(map);
    if (rc != DornResult::Ok)
        return rc;
    // Every map has its binder from the start; the pages link the group to it when they see it.
    auto binder = KelRefPtr<IVMSDataEMAPBinder>::Adopt(IVMSDataEMAPBinder::CreateObject());
    // The binder points to its map by id, which is read only once the map's Create has succeeded.
    binder->SetMapId(int(map->GetID()));
    binder->SetGroupId(map->FirstGroupId());
    // The caller gets the result of this second Create, so Ok means that both the map and its
    // binder were stored.
    return h->Create(binder.Get());
}

int DornUpdateEMap(DORN_HANDLE h, IVMSDataEMAP* map)
{
    DORN_FAIL_RESULT();
    DORN_REMOTE(h, DornUpdateEMap, map);
    DORN_SESSION(h);
    return map ? h->Update(map) : int(DornResult::BadArgument);
}

int DornDeleteEMap(DORN_HANDLE h, unsigned mapId)
{
    DORN_FAIL_RESULT();
    DORN_REMOTE(h, DornDeleteEMap, mapId);
    DORN_SESSION(h);
    return DeleteStored(h, VMSType::Map, mapId);
}

int DornGetEMap(DORN_HANDLE h, unsigned mapId, IVMSDataEMAP* out)
{
    DORN_FAIL_RESULT();
    DORN_KEPT_COPY(h, VMSType::Map, mapId, out);
    DORN_REMOTE(h, DornGetEMap, mapId, out);
    DORN_SESSION(h);
    return DornCopyStored(h, VMSType::Map, mapId, out);
}

int DornGetEMapList(DORN_HANDLE h, IVMSList* list)
{
    DORN_FAIL_RESULT();
    DORN_KEPT_ALL(h, VMSType::Map, list);
    DORN_REMOTE(h, DornGetEMapList, list);
    DORN_SESSION(h);
    // A null list is answered here and does not reach GetAll.
    return list ? h->GetAll(VMSType::Map, list) : int(DornResult::BadArgument);
}

int DornGetEMapBinderList(DORN_HANDLE h, IVMSList* list)
{
    DORN_FAIL_RESULT();
    DORN_KEPT_ALL(h, VMSType::MapBinder, list);
    DORN_REMOTE(h, DornGetEMapBinderList, list);
    DORN_SESSION(h);
    return list ? h->GetAll(VMSType::MapBinder, list) : int(DornResult::BadArgument);
}

int DornUpdateEMapBinder(DORN_HANDLE h, IVMSDataEMAPBinder* binder)
{
    DORN_FAIL_RESULT();
    DORN_REMOTE(h, DornUpdateEMapBinder, binder);
    DORN_SESSION(h);
    return binder ? h->Update(binder) : int(DornResult::BadArgument);
}

int DornDeleteEMapBinder(DORN_HANDLE h, unsigned binderId)
{
    DORN_FAIL_RESULT();
    DORN_REMOTE(h, DornDeleteEMapBinder, binderId);
    DORN_SESSION(h);
    // The id is looked up among the binders, so it must be the binder's own: a map's id passed
    // here gives NotFound or deletes whichever binder happens to have that number.
    return DeleteStored(h, VMSType::MapBinder, binderId);
}
