#pragma once
// A recording service on a free loopback port with two disk folders, and a management store
// that holds it as a recording server (type 50) with the service's account.

#include "core/CVMSApplication.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <PellRecord/PellRecord.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTestStore.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QJsonObject>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace RecTest {

constexpr const char* ServicePassword = "Rec-Service-Phrase1";
constexpr uint32_t QuotaKiB = 4u * 1024u * 1024u; // 4 GiB

inline CVMSApplication* App()
{
    return CVMSApplication::GetInstance();
}

struct World
{
    QTemporaryDir dir;
    std::unique_ptr<DornTestStore> store;
    std::unique_ptr<PellRecService> service;
    KelRefPtr<IVMSDataDEV> server;
    int port = 0;

    // formatFirst: the first disk is formatted before the dialog looks.
    bool Start(bool formatFirst = true, bool serviceUp = true, int fileSeconds = 60, const char* devicePassword = ServicePassword)
    {
        store.reset(new DornTestStore("store-test-only1"));
        if (!store->ok())
            return false;
        App()->SetServerHandle(store->h);
        App()->SetCurrentUser(store->user.Get());
        port = DeviceWorldTest::FreePort();
        if (serviceUp) {
            PellRecSettings settings;
            settings.storePath = dir.filePath(QStringLiteral("rec/pellrec.db"));
            settings.password = QString::fromLatin1(ServicePassword);
            settings.fileSeconds = fileSeconds;
            for (const char* name : {"disk1", "disk2"}) {
                const QString folder = dir.filePath(QString::fromLatin1(name));
                QDir().mkpath(folder);
                settings.disks.append(PellRecDiskSetting{folder, QuotaKiB});
            }
            service.reset(new PellRecService(settings));
            if (service->Start(uint16_t(port)) != 0)
                return false;
            if (formatFirst && !Format(1))
                return false;
        }
        server = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        const QVariantMap fields{{"name", "recorder"}, {"addr", "127.0.0.1"}, {"port", port}, {"user", "admin"},
                                 {"pwd", devicePassword}, {"type", int(IVMSDataDEV::RecordServer)},
                                 {"protocol", "pellrec"}, {"enabled", true}, {"addrmode", 1}};
        server->FromJson(QJsonObject::fromVariantMap(fields));
        return DornCreateData(store->h, VMSCategory::Device, server.Get()) == 0;
    }

    QByteArray Url() const
    {
        CKelString url;
        DornRECGetDeviceURL(store->h, server->GetID(), url);
        return url.ToByteArray();
    }

    bool Format(int position)
    {
        PellRecSetClientAccount(QStringLiteral("admin"), QString::fromLatin1(ServicePassword));
        auto request = KelRefPtr<IOrvoDiskFormat>::Adopt(IOrvoDiskFormat::CreateObject());
        request->SetID(unsigned(position));
        const QByteArray url = service->Address().toUtf8();
        return PellRecFormatDisk(url.constData(), request.Get(), nullptr, 5000) == 0;
    }

    ~World()
    {
        if (service)
            service->Stop();
        service.reset();
        server.Reset();
        App()->SetServerHandle(nullptr);
        store.reset();
    }
};

// Answers the next message box that shows with the given button (polling, as the box runs its
// own event loop). A box that never comes leaves the poll after a minute, so that it cannot
// answer a later test's box.
inline void AnswerNextBox(QMessageBox::StandardButton answer)
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(20);
    QTimer::singleShot(60000, timer, &QObject::deleteLater);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible())
                continue;
            if (QAbstractButton* b = box->button(answer))
                b->click();
            else
                box->reject();
            timer->deleteLater();
            timer->stop();
            return;
        }
    });
    timer->start();
}

// Runs fn on the first visible top-level widget of type T once it shows.
template <class T>
void OnNextWindow(std::function<void(T*)> fn)
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(20);
    QTimer::singleShot(60000, timer, &QObject::deleteLater);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, fn] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* t = qobject_cast<T*>(w);
            if (!t || !t->isVisible())
                continue;
            timer->stop();
            timer->deleteLater();
            fn(t);
            return;
        }
    });
    timer->start();
}

} // namespace RecTest
