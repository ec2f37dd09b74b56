#pragma once
// What the video wall tests share: a simulated decoder of four outputs and a camera of three
// channels (small pictures at a low rate, so the decoder decodes every one of them), both in the
// store and online, and the store's and the decoder's views of them.

#include "core/CVMSApplication.h"
#include "videowall/DecoderRequests.h"
#include "videowall/DecoderView.h"

#include <DeviceSimulator.h>
#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include "support/AppStore.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QMap>
#include <QtTest>

#include <memory>

namespace WallTest {

inline CVMSApplication* app()
{
    return CVMSApplication::GetInstance();
}

template <class T>
KelRefPtr<T> Make()
{
    return KelRefPtr<T>::Adopt(T::CreateObject());
}

// Waits for the decoder views' polls to end and their results to be delivered.
inline bool WaitPolls()
{
    QElapsedTimer t;
    t.start();
    while (DecoderView::PollsRunning() > 0 && t.elapsed() < 20000)
        QTest::qWait(10);
    QCoreApplication::sendPostedEvents();
    return DecoderView::PollsRunning() == 0;
}

// A world device stored under name, enabled and logged in to by address; its id, or 0.
inline unsigned StoreDevice(DORN_HANDLE h, const QString& name, const KelWorldDevice& w)
{
    auto dev = Make<IVMSDataDEV>();
    dev->SetName(name);
    dev->SetAddress(QStringLiteral("127.0.0.1"));
    dev->SetIPPort(w.port);
    dev->SetUser(w.user);
    dev->SetPwd(w.password);
    dev->SetProtocal(QStringLiteral("vesk"));
    dev->SetEnabled(true);
    dev->SetAddressMode(1);
    return DornCreateData(h, VMSCategory::Device, dev.Get()) == 0 ? dev->GetID() : 0;
}

// The video channel ids of a device in channel order.
inline QVector<unsigned> ChannelsOf(DORN_HANDLE h, unsigned dev)
{
    auto list = Make<IVMSList>();
    DornGetVideoChnList(h, dev, list.Get());
    QMap<int, unsigned> byIndex;
    for (IVMSData* d : list->GetTable())
        byIndex.insert(static_cast<IVMSDataCHN*>(d)->GetChnIndex(), d->GetID());
    return byIndex.values().toVector();
}

inline KelRefPtr<IVMSDataCHN> ChannelOf(DORN_HANDLE h, unsigned id)
{
    auto c = Make<IVMSDataCHN>();
    DornGetChn(h, id, c.Get());
    return c;
}

} // namespace WallTest

class WallWorld
{
protected:
    std::unique_ptr<AppStore> m_store;
    KelWorldDevice m_decoder, m_camera;
    unsigned m_decId = 0, m_camId = 0;
    QVector<unsigned> m_outputs, m_cams; // channel ids in index order

    DORN_HANDLE h() { return m_store->h; }

    // Starts the world with the camera's three channel names and a store of the given phrase;
    // fails the running test function when a device does not come online.
    void StartWallWorld(const char* storePhrase, const QStringList& cameraChannels)
    {
        DornTest::SetDeviceRecheckInterval(50);
        DeviceWorldTest::Clear();
        m_decoder.name = QStringLiteral("Decoder in the world");
        m_decoder.password = QStringLiteral("decoder-secret1");
        m_decoder.type = 5;
        for (int i = 1; i <= 4; ++i)
            m_decoder.channels << KelWorldChannel(QStringLiteral("HDMI%1").arg(i));
        m_camera.name = QStringLiteral("Camera in the world");
        m_camera.password = QStringLiteral("camera-secret1");
        m_camera.mainWidth = 320;
        m_camera.mainHeight = 180;
        m_camera.subWidth = 160;
        m_camera.subHeight = 96;
        m_camera.fps = 10;
        for (const QString& name : cameraChannels)
            m_camera.channels << KelWorldChannel(name);
        QCOMPARE(DeviceWorldTest::AddDevice(m_decoder), 0);
        QCOMPARE(DeviceWorldTest::AddDevice(m_camera), 0);
        m_store = std::make_unique<AppStore>(storePhrase);
        QCOMPARE(m_store->rc, int(DornResult::Ok));
        m_decId = store(QStringLiteral("Decoder"), m_decoder);
        m_camId = store(QStringLiteral("Camera"), m_camera);
        for (unsigned d : {m_decId, m_camId})
            QVERIFY(DornTest::WaitDeviceState(h(), d, 28, 0, 20000));
        QVERIFY(DornTest::WaitIdle(h(), 5000));
        m_outputs = channelsOf(m_decId);
        m_cams = channelsOf(m_camId);
        QCOMPARE(m_outputs.size(), 4);
        QCOMPARE(m_cams.size(), cameraChannels.size());
    }
    void StopWallWorld()
    {
        QVERIFY(WallTest::WaitPolls());
        m_store.reset();
        DeviceWorldTest::Clear();
    }

    unsigned store(const QString& name, const KelWorldDevice& w) { return WallTest::StoreDevice(h(), name, w); }
    QVector<unsigned> channelsOf(unsigned dev) { return WallTest::ChannelsOf(h(), dev); }
    KelRefPtr<IVMSDataCHN> channel(unsigned id) { return WallTest::ChannelOf(h(), id); }
    int calls(const char* name) { return DeviceWorldTest::Simulator()->DecoderCalls(m_decoder.address, m_decoder.port, name); }
    // A call on the world's decoder made here (the test's own look at it).
    int call(const std::function<int(KEL_CGI)>& c) { return DecoderCalls::On(m_decId, c); }
    KelCGIWallConfig wallConfig()
    {
        KelCGIWallConfig config{};
        if (call([&config](KEL_CGI cgi) { return KelCGIGetWallConfig(cgi, &config); }) != 0)
            config.count0 = config.count1 = -1;
        return config;
    }
    QJsonArray decoding() { return DeviceWorldTest::Simulator()->DecoderWindows(m_decoder.address, m_decoder.port); }
};
