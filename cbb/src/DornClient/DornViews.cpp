// Saved views, custom layouts and preview data over the generic store.
#include "DornFailPoint.h"
#include "DornServer.h"
#include "DornRemote.h"
#include "DornSession.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataView.h>

namespace {

// Turns the store's delete code into the result both delete calls hand out. Success becomes 1 and
// a positive failure code is negated, so a failure of 5 comes back as -5 while -3 stays -3, and
// neither can be mistaken for the 1.
int DeleteById(DornServer* h, int type, unsigned id)
{
    // Delete takes the object and not its id, so the object is fetched first and stays held by
    // this pointer until the function returns.
    KelRefPtr<IVMSData> stored = KelRefPtr<IVMSData>::Adopt(h->GetObject(type, id));
    if (!stored)
        return DornResult::NotFound;
    const int rc = h->Delete(stored.Get());
    return rc == DornResult::Ok ? 1 : (rc > 0 ? -rc : rc);
}

} // namespace

int DornGetViewList(DORN_HANDLE h, IVMSList* list)
{
    DORN_FAIL_RESULT();
    DORN_KEPT_ALL(h, VMSType::View, list);
    DORN_REMOTE(h, DornGetViewList, list);
    DORN_SESSION(h);
    // A null list is answered here and does not reach the store; otherwise the result of GetAll is
    // passed on unchanged.
    return list ? h->GetAll(VMSType::View, list) : int(DornResult::BadArgument);
}

int DornCreateView(DORN_HANDLE h, IVMSDataPanelVIEW* view)
{
    DORN_FAIL_RESULT();
    DORN_REMOTE(h, DornCreateView, view);
    DORN_SESSION(h);
    return view ? h->Create(view) : int(DornResult::BadArgument);
}

int DornUpdateView(DORN_HANDLE h, IVMSDataPanelVIEW* view)
{
    DORN_FAIL_RESULT();
    DORN_REMOTE(h, DornUpdateView, view);
    DORN_SESSION(h);
    return view ? h->Update(view) : int(DornResult::BadArgument);
}

int DornDeleteView(DORN_HANDLE h, unsigned viewId)
{
    DORN_FAIL_RESULT();
    DORN_REMOTE(h, DornDeleteView, viewId);
    DORN_SESSION(h);
    // Success is 1 here, whereas creating or updating a view returns the store's own code as it
    // is.
    return DeleteById(h, VMSType::View, viewId);
}

int DornCreateLayout(DORN_HANDLE h, IVMSDataPanelLayout* layout)
{
    DORN_FAIL_RESULT();
    DORN_REMOTE(h, DornCreateLayout, layout);
    DORN_SESSION(h);
    return layout ? h->Create(layout) : int(DornResult::BadArgument);
}

int DornUpdateLayout(DORN_HANDLE h, IVMSDataPanelLayout* layout)
{
    DORN_FAIL_RESULT();
    DORN_REMOTE(h, DornUpdateLayout, layout);
    DORN_SESSION(h);
    return layout ? h->Update(layout) : int(DornResult::BadArgument);
}

int DornDeleteLayout(DORN_HANDLE h, unsigned layoutId)
{
    DORN_FAIL_RESULT();
    DORN_REMOTE(h, DornDeleteLayout, layoutId);
    DORN_SESSION(h);
    return DeleteById(h, VMSType::Layout, layoutId);
}

int DornGetPreviewMeta(DORN_HANDLE h, unsigned metaId, IVMSDataPRE* out)
{
    DORN_FAIL_RESULT();
    DORN_KEPT_COPY(h, VMSType::PreviewData, metaId, out);
    DORN_REMOTE(h, DornGetPreviewMeta, metaId, out);
    DORN_SESSION(h);
    // Tested before the lookup, so a null out gives BadArgument whether or not metaId exists.
    if (!out)
        return DornResult::BadArgument;
    KelRefPtr<IVMSData> stored = KelRefPtr<IVMSData>::Adopt(h->GetObject(VMSType::PreviewData, metaId));
    if (!stored)
        return DornResult::NotFound;
    // Copy reports success as 0; any other value is folded into Failed, so its own code does not
    // reach the caller.
    return out->Copy(stored.Get()) == 0 ? int(DornResult::Ok) : int(DornResult::Failed);
}

int DornCreatePreviewMeta(DORN_HANDLE h, IVMSDataPRE* data)
{
    DORN_FAIL_RESULT();
    DORN_REMOTE(h, DornCreatePreviewMeta, data);
    DORN_SESSION(h);
    return data ? h->Create(data) : int(DornResult::BadArgument);
}
