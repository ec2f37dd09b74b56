#pragma once

// The recording services a world lists: each a PellRecord service on its own loopback port with
// its disk folders (the default world lists none: SightRecorder hosts the suite's). World key:
//
//   "recorders": [ { "port": 8431,                 service port on 127.0.0.1
//                    "user": "admin", "password": "",  the account clients log in with
//                    "fileSeconds": 60,            length of a record file
//                    "diskFullPolicy": 0,          0 stop, 1 overwrite the oldest block
//                    "disks": [ { "folder": "disk1", "quotaMB": 1024, "formatted": true } ] } ]
//
// A relative folder lies under "<user data folder>/devsim-recorders/<port>/", where the
// service's store is kept too. "formatted" formats a disk that is not formatted yet (never one
// that is). The services live until the world is replaced or cleared.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class DevSimRecorders
{
public:
    DevSimRecorders();
    ~DevSimRecorders();

    // Replaces the services by those of the world text; false with the reason for any that
    // could not start (the others run).
    bool Load(const QByteArray& json, QString* error);
    void Clear();
    // One line per service, for the start of the program.
    QStringList Serving() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
