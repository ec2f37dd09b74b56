#pragma once

#include <QtGlobal>

class QSettings;

// Page data of SightServer's pages, kept in "SightServer.ini" through one settings object.
class ServerData
{
public:
    virtual ~ServerData() = default;
    virtual bool Save() { return true; }
    virtual bool Check() { return true; }
    virtual bool Load(bool defaults) = 0;
};

class PgConfigData : public ServerData
{
public:
    bool Save() override;
    // Reads [PgConfigData] (or [DefaultPgConfigData] with defaults true).
    bool Load(bool defaults) override;

    quint16 port = 8088;
    bool runstartup = false;
};

class PgMaintainData : public ServerData
{
public:
    bool Load(bool) override { return true; }
};

class PgLogData : public ServerData
{
public:
    bool Load(bool) override { return true; }
};

// The one store of the page data, loaded on first use.
class PageDataStore
{
public:
    static PageDataStore* instance();
    // The settings object on SightServer's settings file.
    static QSettings* Settings();

    // Reads the three again (after the file changed under the process).
    void Reload();

    PgConfigData config;
    PgMaintainData maintain;
    PgLogData log;

private:
    PageDataStore();
};
