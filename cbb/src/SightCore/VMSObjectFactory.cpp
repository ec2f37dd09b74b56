#include <SightCore/IVMSArray.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataEMAP.h>
#include <SightCore/VMSDataCruise.h>
#include <SightCore/VMSDataView.h>
#include <SightCore/VMSDataCloud.h>
#include <PellEvent/PellEvent.h>

#include <QHash>
#include <QReadWriteLock>

namespace {

template <class T>
IVMSData* Create()
{
    return T::CreateObject();
}

struct Factory
{
    QReadWriteLock lock;
    QHash<int, VMSObjectCreator> creators;

    Factory()
    {
        Add<IVMSDataDEV>();
        Add<IVMSDataEVT>();
        Add<IVMSDataDEVSrh>();
        Add<IVMSDataUSR>();
        Add<IVMSDataCHN>();
        Add<IVMSDataPORT>();
        Add<IVMSDataIPS>();
        Add<IVMSDataPreviewScreen>();
        Add<IVMSEvent>();
        Add<VMSCloudConfig>();
        Add<IVMSDataCloud>();
        Add<IVMSCloudChange>();
        Add<IVMSDataCloudDev>();
        Add<IVMSCloudShareDevice>();
        Add<IVMSCloudShareSubDevice>();
        Add<IVMSList>();
        Add<IVMSArray>();
        Add<IVMSDataGRP>();
        Add<IVMSDataGRPVideoItem>();
        Add<IVMSDataGRPAlarmInItem>();
        Add<IVMSDataEMAPBinder>();
        Add<IVMSDataEMAP>();
        Add<IVMSDataCHNRec>();
        Add<IVMSText>();
        // Cruise tasks, plans and their entries.
        Add<IVMSDataCruiseChan>();
        Add<IVMSDataCruiseTask>();
        Add<IVMSVirtualCruiseTask>();
        Add<IVMSDataCruiseScheduleItem>();
        Add<IVMSDataCruiseSchedule>();
        Add<IVMSDataPanelLayout>();
        Add<IVMSDataPanelVIEW>();
        Add<IVMSDataPRE>();
        // Log records and log commands.
        Add<IVMSDataLOG>();
        Add<IVMSCmdLOG>();
        // The event service's objects (they cross the management server's connection).
        Add<IVMSEventCFG>();
        Add<IVMSEventDEV>();
        Add<IVMSEventNote>();
        Add<IVMSEventNote2>();
        Add<IVMSEventQuery>();
        Add<IVMSDataGRPNetAlarmItem>();
    }

    template <class T>
    void Add()
    {
        creators.insert(T::TypeId, &Create<T>);
    }
};

Factory& TheFactory()
{
    // Never destroyed: objects may still be created from other static destructors at exit.
    static Factory* factory = new Factory();
    return *factory;
}

} // namespace

IVMSData* VMSCreateObject(int objectType)
{
    Factory& f = TheFactory();
    VMSObjectCreator create = nullptr;
    {
        QReadLocker locker(&f.lock);
        create = f.creators.value(objectType, nullptr);
    }
    return create ? create() : nullptr;
}

int VMSRegisterObjectType(int objectType, VMSObjectCreator create)
{
    if (!create || objectType < 0)
        return -1;
    Factory& f = TheFactory();
    QWriteLocker locker(&f.lock);
    if (f.creators.contains(objectType))
        return -1;
    f.creators.insert(objectType, create);
    return 0;
}
