#pragma once

// A store with "admin" logged in as the application's connection, devices of the simulated world
// stored to match, and the device manager page over them.

#include "core/CVMSApplication.h"
#include "core/VMSAppEvent.h"
#include "devices/DevManagerForm.h"
#include "devices/DeviceDataModel.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <DeviceSimulator.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTestStore.h>

#include <QJsonObject>
#include <QTableView>
#include <QVariantMap>

#include <memory>

struct ServicesStore : DornTestStore
{
    ServicesStore()
        : DornTestStore("Services-Store-Phrase1")
    {
        CVMSApplication::GetInstance()->SetServerHandle(h);
        if (user)
            CVMSApplication::GetInstance()->SetCurrentUser(user.Get());
    }
    ~ServicesStore() { CVMSApplication::GetInstance()->SetServerHandle(nullptr); }

    // Stores a device (manually disconnected, so that no login runs); its id, 0 on failure.
    unsigned Add(const QVariantMap& fields)
    {
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        QVariantMap all{{"name", "cam"}, {"addr", "127.0.0.1"}, {"user", "admin"}, {"pwd", "dev-secret"},
                        {"type", 0}, {"protocol", "vesk"}, {"enabled", true}, {"manualdisc", true},
                        {"addrmode", 1}};
        for (auto it = fields.begin(); it != fields.end(); ++it)
            all[it.key()] = it.value();
        dev->FromJson(QJsonObject::fromVariantMap(all));
        return DornCreateData(h, VMSCategory::Device, dev.Get()) == 0 ? dev->GetID() : 0;
    }

    // The stored twin of a world device (its CGI at its HTTP port).
    unsigned AddWorld(const KelWorldDevice& w, const QVariantMap& extra = {})
    {
        QVariantMap fields{{"name", w.name}, {"port", w.port}, {"type", w.type}, {"pwd", w.password},
                           {"protocol", w.protocol},
                           {"cgiurl", QStringLiteral("http://127.0.0.1:%1").arg(w.httpPort)}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            fields[it.key()] = it.value();
        return Add(fields);
    }

    void AddChannel(unsigned dev, int index, const QString& name, int status)
    {
        auto chn = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
        chn->SetDeviceId(dev);
        chn->SetChnIndex(index);
        chn->SetChnName(name);
        chn->SetChnStatus(status);
        DornCreateData(h, VMSCategory::Channel, chn.Get());
    }
};

// A world device on free ports.
inline KelWorldDevice WorldDevice(const QString& name, int type, QList<int> abilities = {})
{
    KelWorldDevice d;
    d.name = name;
    d.port = DeviceWorldTest::FreePort();
    d.type = type;
    d.password = QStringLiteral("world-pass-%1").arg(d.port);
    d.abilities = abilities;
    d.channels = {KelWorldChannel{name + QStringLiteral(" 1"), {}, true}};
    return d;
}

inline KelWorldDevice FindWorld(int port)
{
    for (const KelWorldDevice& d : DeviceWorldTest::Simulator()->Devices())
        if (d.port == port)
            return d;
    return KelWorldDevice();
}

inline void InitPage(DevManagerForm& page)
{
    VMSAppEvent init(VMSAppEventType::AllInitialised);
    page.OnDataInitEvent(&init);
    page.SetInitialised(true);
}

// A device state event as the client library delivers it (28 online, 29 offline).
inline void SendState(DevManagerForm& page, unsigned devId, int type)
{
    auto evt = KelRefPtr<IVMSDataEVT>::Adopt(IVMSDataEVT::CreateObject());
    evt->SetDevice(devId);
    evt->SetType(type);
    VMSAppEvent event(VMSAppEventType::SystemData);
    event.SetData(evt.Get());
    page.OnAppEvent(&event);
}

inline void CheckRow(DevManagerForm& page, unsigned id)
{
    DeviceDataModel* model = page.GetDeviceModel();
    model->SetRowChecked(model->FindDataByID(id), true);
    page.OnsigItemCheckStateChange(page.findChild<QTableView*>(QStringLiteral("m_TblDevTable")), QModelIndex());
}
