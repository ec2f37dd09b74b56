#pragma once

#include <QString>

class QSettings;

namespace Dorn {

// Option records of the client. Each is kept by the option store; save() writes the record to
// the store's file (0, or -1 when it cannot be written); reset() restores the defaults in memory.
class OptionRecord
{
public:
    virtual ~OptionRecord() = default;
    int save();
    // withSave: also write the defaults to the file.
    virtual void reset(bool withSave = true) = 0;

    void SetFile(const QString& file) { m_file = file; }
    const QString& File() const { return m_file; }
    void load();

protected:
    virtual void Read(QSettings& s) = 0;
    virtual void Write(QSettings& s) const = 0;

private:
    QString m_file;
};

// General client behaviour.
class CommonOption : public OptionRecord
{
public:
    CommonOption() { reset(false); }
    void reset(bool withSave = true) override;

    int logKeepDays = 7;            // 1-7
    bool startWithSystem = false;
    bool startWithLastState = false;// "K2015"
    bool autoFullScreen = false;    // "K2017"
    bool verifyOnExit = false;      // "K10279"

    // The last-run record; this store keeps none, so nothing is saved or restored.
    void* GetLastRun() const { return nullptr; }

protected:
    void Read(QSettings& s) override;
    void Write(QSettings& s) const override;
};

// Where local recordings, downloads, pictures and snapshots go, and how they are named.
class FileSaveOption : public OptionRecord
{
public:
    FileSaveOption() { reset(false); }
    void reset(bool withSave = true) override;

    static QString DefaultRecordPath();
    static QString DefaultPicturePath();

    QString recordPath;          // local and downloaded recordings
    int videoNameRule = 0;
    QString savePath;            // downloads
    QString picturePath;
    int pictureNameRule = 0;
    QString snapshotPath;

    const QString& GetRecordPath() const { return recordPath; }
    const QString& GetSavePath() const { return savePath; }
    const QString& GetPicturePath() const { return picturePath; }
    const QString& GetSnapshotPath() const { return snapshotPath; }

protected:
    void Read(QSettings& s) override;
    void Write(QSettings& s) const override;
};

} // namespace Dorn

// Option store of the client: one ini file ("PageConfig.ini") next to the client configuration.
class DornConfiguration
{
public:
    static DornConfiguration* GetDornConfig();
    // Saves nothing; drops the store (at exit, and between tests).
    static void Teardown();
    static QString FilePath();

    Dorn::CommonOption& GetCommonOption() { return m_common; }
    Dorn::FileSaveOption& GetFileOption() { return m_file; }

private:
    DornConfiguration();

    Dorn::CommonOption m_common;
    Dorn::FileSaveOption m_file;
};
