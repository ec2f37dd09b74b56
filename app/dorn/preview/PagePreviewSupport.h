#pragma once
// Small helpers the live page's source files share: the server handle, its devices and stored
// objects, the page's texts and notices, the current user, and the per-channel right check.

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/VMSPermWidget.h>

#include <QCoreApplication>
#include <QString>

namespace PreviewSupport {

inline DORN_HANDLE Server()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}

// A copy of the stored device, or null where the server has none by that id.
inline KelRefPtr<IVMSDataDEV> DeviceOf(unsigned devId)
{
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    if (DornGetDev(Server(), devId, dev.Get()) != 0)
        return KelRefPtr<IVMSDataDEV>();
    return dev;
}

// A stored object of the server by type and id, or null.
template <class T>
KelRefPtr<T> Stored(int type, unsigned id)
{
    KelRefPtr<IVMSData> obj = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(Server(), type, id));
    return KelRefPtr<T>::Retain(VMSDataCast<T>(obj.Get()));
}

inline QString Tr(const char* key)
{
    return QCoreApplication::translate("PagePreview", key);
}

// An empty title gives a notice without one.
inline void Toast(const char* title, const char* text, int kind = 1)
{
    INFRA::NotifierManager::instance()->notify(title[0] ? Tr(title) : QString(), Tr(text), kind);
}

inline unsigned CurrentUserId()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    IVMSData* user = app ? app->GetCurrentUser() : nullptr;
    return user ? user->GetID() : 0;
}

// The user's right over one channel of one group.
inline bool MayChannel(int right, unsigned chnId, unsigned groupId)
{
    __AolAct act;
    act.kind = 1;
    act.a = chnId;
    act.b = groupId;
    return INFRA::VMSPermWidget::VerifyUserPermission(right, act, nullptr);
}

// Live view of one channel of one group.
inline bool MayView(unsigned chnId, unsigned groupId)
{
    return MayChannel(UA_MainView, chnId, groupId);
}

} // namespace PreviewSupport
