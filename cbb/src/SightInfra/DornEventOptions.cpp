/*
 * Holds the options for alarm sounds, mail, popups and the event service, and hands them out
 * through DornConfiguration. Each option class works the same way: reset sets defaults, Read fills
 * the members from a settings group of its own, and Write puts them back there. The getters create
 * one shared EventOptions and load an option from the configuration file when it is first asked
 * for; later calls return the same object in memory. AlarmOption::Saved passes a reload notice to
 * Notify, which calls the attached holders on the UI thread or posts the notice when it runs on
 * another one.
 */
#include "SightInfra/DornEventOptions.h"

#include <KelBase/KelCrypto.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSysInfo>

namespace Dorn {

namespace {

// The mail password is sealed with a key derived from this machine and a random salt kept
// with it, so the option file never holds it in the clear.
QByteArray SealKey(const QByteArray& salt)
{
    // A file copied to another machine derives a different key there, so its passwords do not
    // open. Without a machine id the host name takes its place, and then renaming the host has the
    // same effect.
    QByteArray machine = QSysInfo::machineUniqueId();
    if (machine.isEmpty())
        machine = QSysInfo::machineHostName().toUtf8();
    // The 48 bytes are a 32-byte AES key followed by a 16-byte IV; Seal and Unseal must cut them
    // the same way. Changing the suffix, the count or the length makes stored passwords
    // unreadable.
    return KelPBKDF2(machine + "/alarm-mail", salt, 10000, 48);
}

QString Seal(const QString& plain)
{
    if (plain.isEmpty())
        return QString();
    // A new salt for each call means a new key and IV, so the same password gives a different text
    // on each save.
    const QByteArray salt = KelRandomBytes(16);
    const QByteArray key = SealKey(salt);
    QByteArray cipher;
    if (!KelAES256Encrypt(plain.toUtf8(), key.left(32), key.mid(32, 16), cipher))
        return QString();
    // The salt goes in front of the cipher text because Unseal needs it to derive the key again.
    // If encryption fails, the result is empty and the plain text is not written instead.
    return QString::fromLatin1(KelBase64Encode(salt + cipher));
}

QString Unseal(const QString& sealed)
{
    QByteArray raw;
    // The first 16 bytes are the salt, so anything of that size or less has no cipher text behind
    // it. Missing, damaged and undecryptable values all come back as an empty password, without an
    // error.
    if (sealed.isEmpty() || !KelBase64Decode(sealed.toLatin1(), raw) || raw.size() <= 16)
        return QString();
    const QByteArray key = SealKey(raw.left(16));
    QByteArray plain;
    if (!KelAES256Decrypt(raw.mid(16), key.left(32), key.mid(32, 16), plain))
        return QString();
    return QString::fromUtf8(plain);
}

} // namespace

QString AlarmOption::BuiltInSound(int id)
{
    // Only ids 1 to 8 have a shipped file: 3 gives res/sound/alarm3.wav beside the executable, 9
    // gives an empty path.
    if (id < 1 || id > 8)
        return QString();
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QStringLiteral("res/sound/alarm%1.wav").arg(id));
}

QString AlarmOption::GetSoundName(int id) const
{
    static const char* const kTypes[] = {"K2220_MobeileDetection", "K2221_AudioVedioAbnor", "K2222_AlarmIn",
                                         "K2223_AIAlarm", "K2225_DeviceErr", "K2226_AccessControl",
                                         "K2227_OtherAlarm", "K2228_UserDefineType"};
    // Built-in ids have fixed names, whatever file is set for them. Higher ids use the stored
    // name, or else the file name without its last suffix: door.open.wav is shown as door.open.
    if (id >= 1 && id <= 8)
        return QString::fromLatin1(kTypes[id - 1]);
    const QString name = m_names.value(id);
    if (!name.isEmpty())
        return name;
    return QFileInfo(m_sounds.value(id)).completeBaseName();
}

QList<CustomizeAlarm> AlarmOption::GetAlarmList() const
{
    QList<CustomizeAlarm> list;
    for (auto it = m_sounds.cbegin(); it != m_sounds.cend(); ++it)
        list.append(CustomizeAlarm{it.key(), GetSoundName(it.key()), it.value()});
    return list;
}

// Replaces all rows in memory; nothing is written until the options are saved. If a type is
// repeated, the last file wins.
void AlarmOption::SetAlarmList(const QList<CustomizeAlarm>& list)
{
    m_sounds.clear();
    m_names.clear();
    for (const CustomizeAlarm& entry : list) {
        // Type 0 cannot be a row, because EvaluateSound reads index 0 as no sound chosen.
        if (entry.type <= 0)
            continue;
        m_sounds.insert(entry.type, entry.file);
        // Names are kept only above 8, since GetSoundName would not look at one stored for a
        // built-in id.
        if (entry.type > 8 && !entry.name.isEmpty())
            m_names.insert(entry.type, entry.name);
    }
}

int AlarmOption::EvaluateSound(int index, unsigned eventCode) const
{
    // A chosen sound counts only while its row exists; after the row is deleted, the event code
    // decides as if nothing had been chosen.
    if (index != 0 && m_sounds.contains(index))
        return index;
    // The upper 16 bits pick the sound: 0x02010005 gives 0x201 and so sound 3. A family not listed
    // here gets sound 1.
    const unsigned family = eventCode >> 16;
    if (family == 0x200 || family == 0x201)
        return 3;
    if (family == 0x100)
        return 5;
    if (family == 0x303)
        return 4;
    return 1;
}

void AlarmOption::Saved(int)
{
    // Also when the file could not be written: the list in memory has changed.
    DornConfiguration::GetDornConfig()->Notify(DornConfiguration::NoticeReload);
}

// Drops user rows and names as well as changed files, leaving just the eight built-in rows.
// Without withSave the change stays in memory.
void AlarmOption::reset(bool withSave)
{
    m_sounds.clear();
    m_names.clear();
    for (int id = 1; id <= 8; ++id)
        m_sounds.insert(id, BuiltInSound(id));
    if (withSave)
        save();
}

// Gives the path in the system's 8-bit encoding, which can lose characters that encoding lacks; an
// unknown id gives empty bytes.
QByteArray AlarmOption::GetAlarmSoundLocal(int id) const
{
    return m_sounds.value(id).toLocal8Bit();
}

void AlarmOption::SetAlarmSound(int id, const QString& file)
{
    // An empty file deletes the row here, while SetAlarmList and Read keep a row without a file.
    // The name goes too, so it cannot turn up on a later row with the same id.
    if (file.isEmpty()) {
        m_sounds.remove(id);
        m_names.remove(id);
    } else {
        m_sounds.insert(id, file);
    }
}

void AlarmOption::Read(QSettings& s)
{
    s.beginGroup(QStringLiteral("AlarmOption"));
    const QStringList keys = s.childKeys();
    // A saved list replaces the defaults whole (rows the user deleted stay deleted).
    if (!keys.isEmpty()) {
        m_sounds.clear();
        m_names.clear();
    }
    for (const QString& key : keys) {
        bool ok = false;
        // The id follows the five letters of "sound", so sound12 gives 12. The prefix test is
        // still needed, because name12 cut at the same place gives a valid 2.
        const int id = key.mid(5).toInt(&ok);
        // An entry without a file keeps its row.
        if (key.startsWith(QLatin1String("sound")) && ok && id > 0)
            m_sounds.insert(id, s.value(key).toString());
    }
    // Names need a second pass because they are accepted only for rows that exist, and a name key
    // may come before its sound key.
    for (const QString& key : keys) {
        bool ok = false;
        const int id = key.mid(4).toInt(&ok);
        if (key.startsWith(QLatin1String("name")) && ok && m_sounds.contains(id) && id > 8)
            m_names.insert(id, s.value(key).toString());
    }
    s.endGroup();
}

void AlarmOption::Write(QSettings& s) const
{
    s.beginGroup(QStringLiteral("AlarmOption"));
    // Inside a group, removing the empty key clears the whole group. Without it, the keys of
    // deleted rows would stay in the file and return at the next Read.
    s.remove(QString());
    for (auto it = m_sounds.cbegin(); it != m_sounds.cend(); ++it)
        s.setValue(QStringLiteral("sound%1").arg(it.key()), it.value());
    for (auto it = m_names.cbegin(); it != m_names.cend(); ++it)
        s.setValue(QStringLiteral("name%1").arg(it.key()), it.value());
    s.endGroup();
}

// Joins with a semicolon, one of the two separators DornSmtp::SendMail splits on. Blank entries
// are left out, so a list of only blanks gives an empty string.
QString EmailOption::ComposeReceiver() const
{
    QStringList set;
    for (const QString& receiver : receivers)
        if (!receiver.trimmed().isEmpty())
            set << receiver.trimmed();
    return set.join(QLatin1Char(';'));
}

void EmailOption::reset(bool withSave)
{
    server.clear();
    encryption = 0;
    // One port is kept for each kind 0 to 2, so changing one leaves the others as they are.
    ports = {{0, 25}, {1, 465}, {2, 587}};
    sender.clear();
    user.clear();
    password.clear();
    subject.clear();
    receivers.clear();
    caFile.clear();
    timeoutMs = 30000;
    if (withSave)
        save();
}

void EmailOption::Read(QSettings& s)
{
    s.beginGroup(QStringLiteral("EmailOption"));
    server = s.value(QStringLiteral("server"), server).toString();
    encryption = s.value(QStringLiteral("encryption"), encryption).toInt();
    // A port key missing from the file leaves the port already in memory.
    for (int kind = 0; kind < 3; ++kind) {
        const QString key = QStringLiteral("port%1").arg(kind);
        if (s.contains(key))
            ports.insert(kind, quint16(s.value(key).toUInt()));
    }
    sender = s.value(QStringLiteral("sender"), sender).toString();
    user = s.value(QStringLiteral("user"), user).toString();
    // Unlike the other fields, a missing password does not keep the value in memory: it becomes
    // empty.
    password = Unseal(s.value(QStringLiteral("password")).toString());
    subject = s.value(QStringLiteral("subject"), subject).toString();
    receivers = s.value(QStringLiteral("receivers"), receivers).toStringList();
    caFile = s.value(QStringLiteral("cafile"), caFile).toString();
    // The limit is held between 1 second and 10 minutes, so a stored 0 becomes 1000.
    timeoutMs = qBound(1000, s.value(QStringLiteral("timeout"), timeoutMs).toInt(), 600000);
    s.endGroup();
}

void EmailOption::Write(QSettings& s) const
{
    s.beginGroup(QStringLiteral("EmailOption"));
    s.setValue(QStringLiteral("server"), server);
    s.setValue(QStringLiteral("encryption"), encryption);
    for (auto it = ports.cbegin(); it != ports.cend(); ++it)
        s.setValue(QStringLiteral("port%1").arg(it.key()), it.value());
    s.setValue(QStringLiteral("sender"), sender);
    s.setValue(QStringLiteral("user"), user);
    s.setValue(QStringLiteral("password"), Seal(password));
    s.setValue(QStringLiteral("subject"), subject);
    s.setValue(QStringLiteral("receivers"), receivers);
    s.setValue(QStringLiteral("cafile"), caFile);
    s.setValue(QStringLiteral("timeout"), timeoutMs);
    s.endGroup();
}

void PopupOption::reset(bool withSave)
{
    enabled = false;
    locked = false;
    lockedCount = 0;
    closeSeconds = 30;
    stream = 0;
    channels.clear();
    if (withSave)
        save();
}

void PopupOption::Read(QSettings& s)
{
    s.beginGroup(QStringLiteral("PopupOption"));
    enabled = s.value(QStringLiteral("enabled"), enabled).toBool();
    locked = s.value(QStringLiteral("locked"), locked).toBool();
    lockedCount = s.value(QStringLiteral("lockedcount"), lockedCount).toInt();
    closeSeconds = s.value(QStringLiteral("closeseconds"), closeSeconds).toInt();
    stream = qBound(0, s.value(QStringLiteral("stream"), stream).toInt(), 3);
    // The pairs below are appended, so without this a second Read would list each channel twice.
    channels.clear();
    const QStringList pairs = s.value(QStringLiteral("channels")).toStringList();
    for (const QString& pair : pairs) {
        // A channel is stored as two numbers joined by an underscore: 5_2 becomes the pair 5 and
        // 2. Text that does not split into exactly two parts is skipped.
        const QStringList parts = pair.split(QLatin1Char('_'));
        if (parts.size() == 2)
            channels.append({parts[0].toUInt(), parts[1].toInt()});
    }
    s.endGroup();
}

void PopupOption::Write(QSettings& s) const
{
    s.beginGroup(QStringLiteral("PopupOption"));
    s.setValue(QStringLiteral("enabled"), enabled);
    s.setValue(QStringLiteral("locked"), locked);
    s.setValue(QStringLiteral("lockedcount"), lockedCount);
    s.setValue(QStringLiteral("closeseconds"), closeSeconds);
    s.setValue(QStringLiteral("stream"), stream);
    QStringList pairs;
    for (const auto& pair : channels)
        pairs << QStringLiteral("%1_%2").arg(pair.first).arg(pair.second);
    s.setValue(QStringLiteral("channels"), pairs);
    s.endGroup();
}

void EventServiceOption::reset(bool withSave)
{
    user = QStringLiteral("admin");
    password.clear();
    if (withSave)
        save();
}

void EventServiceOption::Read(QSettings& s)
{
    s.beginGroup(QStringLiteral("EventServiceOption"));
    user = s.value(QStringLiteral("user"), user).toString();
    // A missing key keeps the password in memory, while a stored empty one clears it.
    if (s.contains(QStringLiteral("password")))
        password = Unseal(s.value(QStringLiteral("password")).toString());
    s.endGroup();
}

void EventServiceOption::Write(QSettings& s) const
{
    s.beginGroup(QStringLiteral("EventServiceOption"));
    s.setValue(QStringLiteral("user"), user);
    s.setValue(QStringLiteral("password"), Seal(password));
    s.endGroup();
}

} // namespace Dorn

// Keeps the four option objects together, so they live and end with the one shared pointer in
// DornConfiguration.
struct DornConfiguration::EventOptions
{
    Dorn::AlarmOption alarm;
    Dorn::EmailOption email;
    Dorn::PopupOption popup;
    Dorn::EventServiceOption eventService;
};

namespace {
template <class T>
T& Loaded(T& option)
{
    // An empty file name marks an option that has not been loaded yet. The name must be set before
    // load, which needs to know where to read; afterwards changes in memory are not overwritten by
    // another load.
    if (option.File().isEmpty()) {
        option.SetFile(DornConfiguration::FilePath());
        option.load();
    }
    return option;
}
} // namespace

Dorn::AlarmOption& DornConfiguration::GetAlarmOption()
{
    if (!m_eventOptions)
        m_eventOptions = std::make_shared<EventOptions>();
    return Loaded(m_eventOptions->alarm);
}

Dorn::EmailOption& DornConfiguration::GetEmailOption()
{
    if (!m_eventOptions)
        m_eventOptions = std::make_shared<EventOptions>();
    return Loaded(m_eventOptions->email);
}

Dorn::PopupOption& DornConfiguration::GetPopupOption()
{
    if (!m_eventOptions)
        m_eventOptions = std::make_shared<EventOptions>();
    return Loaded(m_eventOptions->popup);
}

Dorn::EventServiceOption& DornConfiguration::GetEventServiceOption()
{
    if (!m_eventOptions)
        m_eventOptions = std::make_shared<EventOptions>();
    return Loaded(m_eventOptions->eventService);
}

void DornConfiguration::Attach(void* holder, NoticeFn fn)
{
    // The pair of holder and function is the identity: attaching it twice still gives one call per
    // notice, and a single Detach ends it. The same holder may attach a second function.
    if (holder && fn && !m_noticeHolders.contains(qMakePair(holder, fn)))
        m_noticeHolders.append(qMakePair(holder, fn));
}

void DornConfiguration::Detach(void* holder, NoticeFn fn)
{
    m_noticeHolders.removeAll(qMakePair(holder, fn));
}

void DornConfiguration::Notify(unsigned code)
{
    // Holders are called directly only on the UI thread; from elsewhere the notice is posted and
    // this call returns before they are told.
    if (!IsUiThread()) {
        PostNotice(code);
        return;
    }
    // A receiver may detach itself while being told.
    const auto holders = m_noticeHolders;
    // The loop runs over a copy, so changes to the list do not disturb it. The lookup skips a
    // holder detached earlier in the same round, whose pointer may be dead; one attached meanwhile
    // waits for the next notice.
    for (const auto& holder : holders) {
        if (m_noticeHolders.contains(holder))
            holder.second(holder.first, code, nullptr, nullptr, nullptr);
    }
}
