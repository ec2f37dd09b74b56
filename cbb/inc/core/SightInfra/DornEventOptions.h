#pragma once

// Options of the alarm linkage: alarm sounds, alarm e-mail and the alarm popup. Part of the
// option store (DornConfiguration).

#include <SightInfra/DornConfiguration.h>

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

namespace Dorn {

// One row of the alarm sound list: its type number, its name (an alarm-type key for the
// built-in types, free text for the user's own) and its WAV file (may be empty).
struct CustomizeAlarm
{
    int type = 0;
    QString name;
    QString file;
};

// The alarm sound list: id -> WAV file. Ids 1-8 are the built-in types (a WAV of the suite's
// own in the program folder's res/sound/), later ids the user's own files.
class AlarmOption : public OptionRecord
{
public:
    AlarmOption() { reset(false); }
    void reset(bool withSave = true) override;

    // The file of a sound id as 8-bit text (local encoding); empty when none is set.
    QByteArray GetAlarmSoundLocal(int id) const;
    QString GetAlarmSound(int id) const { return m_sounds.value(id); }
    void SetAlarmSound(int id, const QString& file);
    const QMap<int, QString>& Sounds() const { return m_sounds; }
    // The built-in file of an alarm type (1-8).
    static QString BuiltInSound(int id);
    // Name of a list entry: the alarm-type key of a built-in id (1-8), else the file's name.
    QString GetSoundName(int id) const;
    // The list entry that stands for a stored sound index of an event code: the index itself
    // when the list has it, otherwise the built-in type of the code's family (alarm inputs and
    // network alarms 3, device events 5, smart events 4, other channel events 1).
    int EvaluateSound(int index, unsigned eventCode) const;

    // The list in type order, each entry with GetSoundName's name and its file.
    QList<CustomizeAlarm> GetAlarmList() const;
    // Replaces the whole list (types above 0; an empty file keeps its row). The names of the
    // built-in types are theirs and are not taken from the entries.
    void SetAlarmList(const QList<CustomizeAlarm>& list);

protected:
    void Read(QSettings& s) override;
    void Write(QSettings& s) const override;
    // The store's listeners rebuild their sound lists: every save of a stored list (defaults
    // included) sends them notice 2, whoever saved it.
    void Saved(int result) override;

private:
    QMap<int, QString> m_sounds;
    QMap<int, QString> m_names; // the user's own types
};

// The alarm e-mail account. The password is kept encrypted in the file and never logged.
class EmailOption : public OptionRecord
{
public:
    EmailOption() { reset(false); }
    void reset(bool withSave = true) override;

    QString server;
    int encryption = 0;             // 0 none, 1 SSL (implicit TLS), 2 STARTTLS
    QMap<int, quint16> ports;       // encryption kind -> port
    QString sender;
    QString user;
    QString password;               // plain in memory only
    QString subject;
    QStringList receivers;
    // Extra CA certificates (PEM file) the server's certificate may chain to; empty: the system's.
    QString caFile;
    int timeoutMs = 30000;

    // The port of an encryption kind; a kind without one gets port 0 (and keeps it).
    quint16& Port(int kind) { return ports[kind]; }
    // The receivers that are set, joined by ";" (a receiver field left empty is no address).
    QString ComposeReceiver() const;

protected:
    void Read(QSettings& s) override;
    void Write(QSettings& s) const override;
};

// The alarm popup: on, layout lock, locked cell count, auto-close seconds, stream
// (0 automatic, 1 main, 2 sub, 3 third) and the selected (device id, channel index) pairs.
class PopupOption : public OptionRecord
{
public:
    PopupOption() { reset(false); }
    void reset(bool withSave = true) override;

    bool enabled = false;
    bool locked = false;
    int lockedCount = 0;
    int closeSeconds = 30;
    int stream = 0;
    QList<QPair<unsigned, int>> channels;

protected:
    void Read(QSettings& s) override;
    void Write(QSettings& s) const override;
};

// The account the console uses with the built-in event service (user "admin" and an empty
// password unless set). The password is kept sealed in the file and never logged.
class EventServiceOption : public OptionRecord
{
public:
    EventServiceOption() { reset(false); }
    void reset(bool withSave = true) override;

    QString user;
    QString password;

protected:
    void Read(QSettings& s) override;
    void Write(QSettings& s) const override;
};

} // namespace Dorn
