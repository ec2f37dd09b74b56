#pragma once

// A SightServer session whose connection runs through a FreezingRelay: a test freezes the relay
// to make the server silent while a page's call is in flight. The heartbeat outlasts the freeze,
// so the connection is kept and its calls wait; it is given back at the end.

#include "support/FreezingRelay.h"

#include <DornClient/DornClient.h>
#include <DornClient/DornProtocol.h>

#include <QFuture>
#include <QString>
#include <QTest>
#include <QtConcurrent>

class RelayedSession
{
public:
    // storeAddress: the server's "host:port".
    explicit RelayedSession(const QString& storeAddress)
        : relay(storeAddress.mid(storeAddress.lastIndexOf(QLatin1Char(':')) + 1).toInt())
    {
        DornSetHeartbeat(10000);
    }
    ~RelayedSession() { DornSetHeartbeat(DornProtocol::DefaultHeartbeatMs); }
    RelayedSession(const RelayedSession&) = delete;
    RelayedSession& operator=(const RelayedSession&) = delete;

    // Listens and logs in through the relay. The relay runs on this thread, so the handle is made
    // and logged in on another while this one turns its event loop. Returns the login's code;
    // the handle, once made, is the caller's to delete.
    int Open(const char* user, const char* password, IVMSDataUSR** me)
    {
        if (!relay.Listen())
            return DornResult::Failed;
        const QByteArray address = "127.0.0.1:" + QByteArray::number(relay.Port());
        QFuture<int> made = QtConcurrent::run([&] {
            int rc = DornCreateServer(address.constData(), &handle);
            if (rc == DornResult::Ok)
                rc = DornUserLogin(handle, user, password, me);
            return rc;
        });
        if (!QTest::qWaitFor([&made] { return made.isFinished(); }, 20000))
            made.waitForFinished();
        return made.result();
    }

    FreezingRelay relay;
    DORN_HANDLE handle = nullptr;
};
