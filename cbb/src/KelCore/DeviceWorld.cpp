// The process-wide device world: loaded from its JSON file on first use, changed by tests.
#include <KelCore/KelDevice.h>
#include <KelCore/KelDeviceWorld.h>
#include <test/DeviceWorldTest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>

namespace {

// A device with its login state beside it. Replacing an entry, as a reload or AddDevice does,
// therefore also drops the failure count, the lock and the session key.
struct Entry
{
    KelWorldDevice device;
    int failures = 0;
    // Wall-clock milliseconds since the epoch; 0 or a past time means not locked.
    qint64 lockedUntilMs = 0;
    // Empty until the first good login, then shared by later logins until SetPassword clears it or
    // the entry is replaced.
    QString accessKey;
};

// The fields are read and written with the mutex held. Helpers that take a World& expect the
// caller to have locked it.
struct World
{
    QMutex mutex;
    QList<Entry> entries;
    // Also true after a failed load, so a missing file is not tried again on each call; a reload
    // or a changed path tries anew.
    bool loaded = false;
    QString path;       // set by the client; empty = environment / program folder
    QString loadedFrom; // the file the entries came from ("" when built in code)
    QString lastError;
    // Rises with each load and each change through the test entry; logins leave it alone.
    quint64 revision = 1;
};

// A local static is built on first use, and by one thread only, so callers do not depend on the
// order of static initialisation.
World& TheWorld()
{
    static World world;
    return world;
}

qint64 NowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// The path set by the client wins, then the environment variable, then devworld.json in the
// program folder. applicationDirPath() needs an application object; without one the current
// directory serves.
QString EffectivePath(const World& w)
{
    if (!w.path.isEmpty())
        return w.path;
    const QString env = qEnvironmentVariable("DORN_DEVICE_WORLD");
    if (!env.isEmpty())
        return env;
    const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return QDir(dir).filePath(QStringLiteral("devworld.json"));
}

bool IsLoopback(const QString& address)
{
    if (address.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // QHostAddress reads numeric addresses and looks up no names, so other host names come out
    // null and count as not loopback.
    const QHostAddress a(address);
    return !a.isNull() && a.isLoopback();
}

// A value that is not an array gives an empty list. An element that is not text becomes an empty
// string, so the positions of the others hold.
QStringList Texts(const QJsonValue& v)
{
    QStringList out;
    for (const QJsonValue& x : v.toArray())
        out.append(x.toString());
    return out;
}

// Derives what the source left out and keeps what it gave. Callers run Refusal first, because the
// derived ports build on a port already known to be in range.
void FillDefaults(KelWorldDevice& d)
{
    // Port 8000 gives 9000; port 65000 would give 66000, past the last port, so httpPort becomes
    // 0, meaning none.
    if (d.httpPort <= 0)
        d.httpPort = d.port + 1000 < 65536 ? d.port + 1000 : 0;
    // Takes httpPort after its own default is settled, so these two steps must keep their order.
    if (d.onvifPort <= 0 && d.protocol == QLatin1String("onvif"))
        d.onvifPort = d.httpPort;
    for (int i = 0; i < d.channels.size(); ++i) {
        KelWorldChannel& c = d.channels[i];
        // The number is padded to two digits: index 0 becomes CH01, index 11 becomes CH12.
        if (c.name.isEmpty())
            c.name = QStringLiteral("CH%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        if (c.streams.isEmpty()) {
            // Stream paths count channels from 1, so the first channel gets ch1/main and ch1/sub.
            const QString base = QStringLiteral("rtsp://%1:%2/ch%3/").arg(d.address).arg(d.port).arg(i + 1);
            c.streams = QStringList{base + QStringLiteral("main"), base + QStringLiteral("sub")};
        }
    }
}

// Why a device cannot be part of the world; empty when it can.
QString Refusal(const KelWorldDevice& d)
{
    if (d.port <= 0 || d.port > 65535)
        return QStringLiteral("port missing or out of range");
    if (!IsLoopback(d.address))
        return QStringLiteral("address %1 is not a loopback address").arg(d.address);
    return QString();
}

// Where a field is passed as its own fallback, a missing key keeps the default of the struct;
// other missing keys give empty text, 0 or false. Nothing is judged here: ParseWorld does that
// with Refusal.
KelWorldDevice DeviceFromJson(const QJsonObject& o)
{
    KelWorldDevice d;
    d.name = o.value(QLatin1String("name")).toString();
    d.address = o.value(QLatin1String("address")).toString(d.address);
    d.port = o.value(QLatin1String("port")).toInt();
    d.httpPort = o.value(QLatin1String("httpPort")).toInt();
    d.onvifPort = o.value(QLatin1String("onvifPort")).toInt();
    d.type = o.value(QLatin1String("type")).toInt();
    d.protocol = o.value(QLatin1String("protocol")).toString(d.protocol).toLower();
    d.user = o.value(QLatin1String("user")).toString(d.user);
    d.password = o.value(QLatin1String("password")).toString();
    d.mac = o.value(QLatin1String("mac")).toString();
    d.guid = o.value(QLatin1String("guid")).toString();
    d.cloudId = o.value(QLatin1String("cloudId")).toString();
    d.model = o.value(QLatin1String("model")).toString();
    d.version = o.value(QLatin1String("version")).toString();
    const QJsonValue channels = o.value(QLatin1String("channels"));
    // A plain number asks for that many blank channels: 4 appends four, which FillDefaults later
    // names CH01 to CH04. toArray() of a number is empty, so the loop below then adds nothing.
    if (channels.isDouble()) {
        for (int i = 0; i < channels.toInt(); ++i)
            d.channels.append(KelWorldChannel());
    }
    for (const QJsonValue& v : channels.toArray()) {
        const QJsonObject c = v.toObject();
        KelWorldChannel ch;
        ch.name = c.value(QLatin1String("name")).toString();
        ch.streams = Texts(c.value(QLatin1String("streams")));
        ch.recording = c.value(QLatin1String("recording")).toBool();
        d.channels.append(ch);
    }
    d.alarmInputs = Texts(o.value(QLatin1String("alarmInputs")));
    d.alarmOutputs = o.value(QLatin1String("alarmOutputs")).toInt();
    d.audioChannels = Texts(o.value(QLatin1String("audioChannels")));
    d.audioOutputs = o.value(QLatin1String("audioOutputs")).toInt();
    for (const QJsonValue& v : o.value(QLatin1String("disks")).toArray()) {
        const QJsonObject k = v.toObject();
        KelWorldDisk disk;
        disk.name = k.value(QLatin1String("name")).toString();
        // Read as a double because toInt() falls back to 0 for a number beyond the int range,
        // while the field is unsigned.
        disk.capacityMB = unsigned(k.value(QLatin1String("capacityMB")).toDouble());
        disk.usedMB = unsigned(k.value(QLatin1String("usedMB")).toDouble());
        disk.backup = k.value(QLatin1String("backup")).toBool();
        disk.status = k.value(QLatin1String("status")).toInt();
        d.disks.append(disk);
    }
    for (const QJsonValue& v : o.value(QLatin1String("onlineUsers")).toArray()) {
        const QJsonObject u = v.toObject();
        KelWorldUser user;
        user.name = u.value(QLatin1String("name")).toString();
        user.ip = u.value(QLatin1String("ip")).toString();
        user.loginType = u.value(QLatin1String("loginType")).toString();
        user.loginTime = unsigned(u.value(QLatin1String("loginTime")).toDouble());
        d.onlineUsers.append(user);
    }
    d.lockAfter = o.value(QLatin1String("lockAfter")).toInt(d.lockAfter);
    d.lockSeconds = o.value(QLatin1String("lockSeconds")).toInt(d.lockSeconds);
    d.online = o.value(QLatin1String("online")).toBool(true);
    return d;
}

// The address text and the main port identify a device; the HTTP port, the cloud ID and the name
// play no part.
bool SameDevice(const KelWorldDevice& a, const KelWorldDevice& b)
{
    return a.port == b.port && a.address.compare(b.address, Qt::CaseInsensitive) == 0;
}

// Parses a world; the devices that can be used go to out, every problem to the error text.
// A text that is not a world at all gives no devices.
bool ParseWorld(const QByteArray& json, const QString& origin, QList<Entry>* out, QString* error)
{
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    if (pe.error != QJsonParseError::NoError) {
        *error = QStringLiteral("%1: not valid JSON at offset %2 (%3)").arg(origin).arg(pe.offset).arg(pe.errorString());
        return false;
    }
    if (!doc.isObject() || !doc.object().value(QLatin1String("devices")).isArray()) {
        *error = QStringLiteral("%1: no \"devices\" list").arg(origin);
        return false;
    }
    QStringList problems;
    const QJsonArray devices = doc.object().value(QLatin1String("devices")).toArray();
    for (int i = 0; i < devices.size(); ++i) {
        if (!devices[i].isObject()) {
            problems << QStringLiteral("device %1: not an object").arg(i);
            continue;
        }
        Entry e;
        e.device = DeviceFromJson(devices[i].toObject());
        // Checked before FillDefaults, so that no ports or stream addresses are derived from a bad
        // port.
        const QString why = Refusal(e.device);
        if (!why.isEmpty()) {
            problems << QStringLiteral("device %1: %2").arg(i).arg(why);
            continue;
        }
        bool duplicate = false;
        // The first of two equal devices stays; the later one is reported and skipped.
        for (const Entry& x : *out)
            duplicate = duplicate || SameDevice(x.device, e.device);
        if (duplicate) {
            problems << QStringLiteral("device %1: %2:%3 given twice").arg(i).arg(e.device.address).arg(e.device.port);
            continue;
        }
        FillDefaults(e.device);
        out->append(e);
    }
    // The result is false even when out holds good devices, so callers take over the entries
    // whatever it says.
    if (!problems.isEmpty()) {
        *error = origin + QStringLiteral(": ") + problems.join(QStringLiteral("; "));
        return false;
    }
    return true;
}

// With the world locked.
int LoadLocked(World& w)
{
    const QString path = EffectivePath(w);
    // Marked before the file is opened, so that the early return below also counts as a load.
    w.loaded = true;
    w.loadedFrom = path;
    w.entries.clear();
    w.lastError.clear();
    ++w.revision;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        w.lastError = QStringLiteral("%1: %2").arg(path, f.errorString());
        qWarning("device world: %s", qPrintable(w.lastError));
        return -1;
    }
    QList<Entry> entries;
    const bool ok = ParseWorld(f.readAll(), path, &entries, &w.lastError);
    // A file that is not a world at all leaves the world empty; a bad entry costs only itself.
    w.entries = entries;
    if (!ok)
        qWarning("device world: %s", qPrintable(w.lastError));
    return ok ? 0 : -1;
}

// The caller holds the mutex. QMutex is not recursive by default, so locking again here would
// hang.
void EnsureLoaded(World& w)
{
    if (!w.loaded)
        LoadLocked(w);
}

// A positive port is matched with the address against all three ports of a device; otherwise the
// address is taken as a cloud ID. The retry recurses once at most, since it passes the very
// address its condition excludes. The pointer leads into w.entries and is good only while the lock
// is held and the list stays unchanged.
Entry* FindLocked(World& w, const QString& address, int port)
{
    for (Entry& e : w.entries) {
        const KelWorldDevice& d = e.device;
        // Without the port > 0 test, a search with port 0 would match devices whose httpPort or
        // onvifPort is 0 for none.
        if (port > 0 && address.compare(d.address, Qt::CaseInsensitive) == 0 &&
            (d.port == port || d.httpPort == port || d.onvifPort == port))
            return &e;
        if (port <= 0 && !d.cloudId.isEmpty() && address.compare(d.cloudId, Qt::CaseInsensitive) == 0)
            return &e;
    }
    // "localhost" and 127.0.0.1 name the same machine.
    if (port > 0 && IsLoopback(address) && address != QLatin1String("127.0.0.1"))
        return FindLocked(w, QStringLiteral("127.0.0.1"), port);
    return nullptr;
}

// Each device handed out by the client functions goes through here, so the password stays inside
// the world and is only compared there.
KelWorldDevice Public(const KelWorldDevice& d)
{
    KelWorldDevice copy = d;
    copy.password.clear();
    return copy;
}

// Four 32-bit words of system randomness, 16 bytes, written as 32 hex digits.
QString NewAccessKey()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof(words)).toHex());
}

// Finds the entry, runs f on it under the lock and raises the revision, even if f altered nothing.
// f must not call the public functions of the world: they would wait for the mutex this thread
// already holds.
template <class F>
bool Change(const QString& address, int port, F f)
{
    World& w = TheWorld();
    QMutexLocker lock(&w.mutex);
    EnsureLoaded(w);
    Entry* e = FindLocked(w, address, port);
    if (!e)
        return false;
    f(*e);
    ++w.revision;
    return true;
}

} // namespace

void KelDeviceWorldSetPath(const QString& path)
{
    World& w = TheWorld();
    QMutexLocker lock(&w.mutex);
    w.path = path;
    // Only a path that really leads elsewhere causes a load, at the next use. loadedFrom is empty
    // for a world built by LoadJson or Clear, so such a world survives a path change.
    if (w.loaded && !w.loadedFrom.isEmpty() && EffectivePath(w) != w.loadedFrom)
        w.loaded = false;
}

QString KelDeviceWorldPath()
{
    World& w = TheWorld();
    QMutexLocker lock(&w.mutex);
    return EffectivePath(w);
}

// Reads the file at once, loaded or not. All entries are replaced, which ends sessions and locks
// and undoes changes made by tests. Gives -1 when the file cannot be read or any entry was
// refused, though the good entries are then in place.
int KelDeviceWorldReload()
{
    World& w = TheWorld();
    QMutexLocker lock(&w.mutex);
    return LoadLocked(w);
}

// Does not trigger a load, so the text is empty until something else has used the world.
QString KelDeviceWorldLastError()
{
    World& w = TheWorld();
    QMutexLocker lock(&w.mutex);
    return w.lastError;
}

QList<KelWorldDevice> KelDeviceWorldDevices()
{
    World& w = TheWorld();
    QMutexLocker lock(&w.mutex);
    EnsureLoaded(w);
    QList<KelWorldDevice> out;
    for (const Entry& e : w.entries)
        out.append(Public(e.device));
    return out;
}

// out may be null to ask only whether the device exists, and is left untouched when none is found.
bool KelDeviceWorldFind(const QString& address, int port, KelWorldDevice* out)
{
    World& w = TheWorld();
    QMutexLocker lock(&w.mutex);
    EnsureLoaded(w);
    const Entry* e = FindLocked(w, address, port);
    if (e && out)
        *out = Public(e->device);
    return e != nullptr;
}

// Port 0 makes FindLocked compare cloud IDs instead of addresses.
bool KelDeviceWorldFindByCloudId(const QString& cloudId, KelWorldDevice* out)
{
    return !cloudId.isEmpty() && KelDeviceWorldFind(cloudId, 0, out);
}

// The order of the checks decides which answer a caller sees: unreachable, session key, lock, user
// name, password. A session key therefore works even while the device is locked, and a locked
// device does not reveal whether the user name or password was right.
KelWorldLogin KelDeviceWorldLogin(const QString& address, int port, const QString& user, const QString& password)
{
    KelWorldLogin r;
    World& w = TheWorld();
    QMutexLocker lock(&w.mutex);
    EnsureLoaded(w);
    Entry* e = FindLocked(w, address, port);
    // An offline device answers exactly like one that does not exist.
    if (!e || !e->device.online) {
        r.code = KelDeviceError::Unreachable;
        return r;
    }
    KelWorldDevice& d = e->device;
    // A session key of an earlier login opens the device without the password.
    if (!e->accessKey.isEmpty() && user == e->accessKey && password == e->accessKey) {
        r.code = 0;
        r.accessKey = e->accessKey;
        r.device = Public(d);
        return r;
    }
    const qint64 now = NowMs();
    if (e->lockedUntilMs > now) {
        r.code = KelDeviceError::Locked;
        // Rounded up to whole seconds: 1500 ms left gives 2499 / 1000 = 2, and 1 ms gives 1, so a
        // locked device does not report 0.
        r.lockSecondsLeft = int((e->lockedUntilMs - now + 999) / 1000);
        return r;
    }
    // The lock has run out here. Its failure count was cleared when it began, so counting starts
    // afresh.
    e->lockedUntilMs = 0;
    // A wrong user name does not count towards the lock; only wrong passwords do.
    if (user != d.user) {
        r.code = KelDeviceError::UnknownUser;
        return r;
    }
    if (password != d.password) {
        ++e->failures;
        r.code = KelDeviceError::WrongPassword;
        // With lockAfter 5 the first wrong password leaves 4 tries and the fifth leaves 0. A
        // lockAfter of 0 or less turns locking off, and triesLeft is then 0 as well.
        r.triesLeft = d.lockAfter > 0 ? qMax(0, d.lockAfter - e->failures) : 0;
        // The last allowed wrong password still answers as such; the next try meets the lock.
        if (d.lockAfter > 0 && e->failures >= d.lockAfter) {
            e->failures = 0;
            // Lasts one second at least. The seconds are widened to 64 bits before the
            // multiplication, since an int would overflow after about 24 days.
            e->lockedUntilMs = now + qint64(qMax(1, d.lockSeconds)) * 1000;
        }
        return r;
    }
    e->failures = 0;
    // An existing key is reused, so a second login does not end the session of the first.
    if (e->accessKey.isEmpty())
        e->accessKey = NewAccessKey();
    r.code = 0;
    r.accessKey = e->accessKey;
    r.device = Public(d);
    return r;
}

// Loads first, so the load is already counted in the value returned: a fresh world starts at 1 and
// gives 2 here. A different value later means that the world was loaded or changed in between.
quint64 KelDeviceWorldRevision()
{
    World& w = TheWorld();
    QMutexLocker lock(&w.mutex);
    EnsureLoaded(w);
    return w.revision;
}

// --- Test entry ---------------------------------------------------------------------------------

namespace DeviceWorldTest {

// Replaces the world with the usable devices of the text. Setting loaded keeps EnsureLoaded from
// putting the file over them, and the empty loadedFrom marks a world built in code.
int LoadJson(const QByteArray& json)
{
    World& w = TheWorld();
    QMutexLocker lock(&w.mutex);
    QList<Entry> entries;
    w.lastError.clear();
    const bool ok = ParseWorld(json, QStringLiteral("world"), &entries, &w.lastError);
    w.entries = entries;
    w.loaded = true;
    w.loadedFrom.clear();
    ++w.revision;
    return ok ? 0 : -1;
}

void Clear()
{
    World& w = TheWorld();
    QMutexLocker lock(&w.mutex);
    w.entries.clear();
    w.lastError.clear();
    // An empty world must count as loaded, or the next call would fill it from the file again.
    w.loaded = true;
    w.loadedFrom.clear();
    ++w.revision;
}

// A device with the same address and port is replaced whole, login state included; otherwise it is
// appended. A refused device gives -1 and changes nothing, not even the last error.
int AddDevice(const KelWorldDevice& device)
{
    if (!Refusal(device).isEmpty())
        return -1;
    World& w = TheWorld();
    QMutexLocker lock(&w.mutex);
    // Loaded before the addition, because a first load afterwards would clear the new entry.
    EnsureLoaded(w);
    Entry e;
    e.device = device;
    FillDefaults(e.device);
    bool replaced = false;
    for (Entry& x : w.entries) {
        if (SameDevice(x.device, device)) {
            x = e;
            replaced = true;
        }
    }
    if (!replaced)
        w.entries.append(e);
    ++w.revision;
    return 0;
}

// Matches the main port alone, whereas the setters below go through FindLocked and also accept the
// HTTP and ONVIF ports or a cloud ID.
bool RemoveDevice(const QString& address, int port)
{
    World& w = TheWorld();
    QMutexLocker lock(&w.mutex);
    EnsureLoaded(w);
    for (int i = 0; i < w.entries.size(); ++i) {
        if (w.entries[i].device.port == port && w.entries[i].device.address.compare(address, Qt::CaseInsensitive) == 0) {
            w.entries.removeAt(i);
            ++w.revision;
            return true;
        }
    }
    return false;
}

bool SetPassword(const QString& address, int port, const QString& password)
{
    return Change(address, port, [&](Entry& e) {
        e.device.password = password;
        e.failures = 0;
        e.lockedUntilMs = 0;
        e.accessKey.clear(); // sessions of the old password end
    });
}

bool SetOnline(const QString& address, int port, bool online)
{
    return Change(address, port, [&](Entry& e) { e.device.online = online; });
}

// Sets the same lock that too many wrong passwords bring, so it ends by itself after lockSeconds;
// with locked false it lifts any lock. The failure count is cleared both ways.
bool SetLocked(const QString& address, int port, bool locked)
{
    return Change(address, port, [&](Entry& e) {
        e.failures = 0;
        e.lockedUntilMs = locked ? NowMs() + qint64(qMax(1, e.device.lockSeconds)) * 1000 : 0;
    });
}

// Channels count from 1 here. False means either an unknown device or an index out of range; in
// the second case the revision has still risen, since Change raises it after any call of f.
bool SetRecording(const QString& address, int port, int channelIndex1, bool recording)
{
    bool found = false;
    const bool device = Change(address, port, [&](Entry& e) {
        if (channelIndex1 >= 1 && channelIndex1 <= e.device.channels.size()) {
            e.device.channels[channelIndex1 - 1].recording = recording;
            found = true;
        }
    });
    return device && found;
}

} // namespace DeviceWorldTest
