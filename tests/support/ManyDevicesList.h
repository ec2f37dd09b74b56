#pragma once
// Test and benchmark aid: a ".cfg" device list of n devices by address, written as text (the
// JSON classes would take longer than the import). Addresses and ports are all different; every
// device has the same login.

#include "devices/devlist/DeviceListFile.h"

#include <QByteArray>

inline QByteArray ManyDevicesCfg(int n)
{
    const QByteArray cipher = DeviceListFile::EncipherPair("op", "pw").toLatin1();
    QByteArray out;
    out.reserve(n * 180 + 16);
    out += "{\"table\":[";
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            out += ',';
        out += "{\"type\":0,\"name\":\"cam " + QByteArray::number(i) + "\",\"address\":\"127.0."
               + QByteArray::number(i / 65535) + ".1\",\"port\":" + QByteArray::number(1 + i % 65535)
               + ",\"user\":[\"op\",\"" + cipher + "\"],\"protocol\":\"vesk\",\"address_mode\":1,\"cloudlogintype\":0}";
    }
    out += "]}";
    return out;
}
