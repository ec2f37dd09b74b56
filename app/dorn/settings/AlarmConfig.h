#pragma once

#include "SysConfigPage.h"

#include <QString>

#include <functional>
#include <memory>

namespace Dorn {
class AlarmOption;
}
class AlarmModel;
class QPushButton;
class QStandardItem;
class Ui_SysConfig;

// The alarm sound settings page (page id 6): one table row per alarm type with its number, name
// and WAV file. The store's default list gives the built-in types (fixed names, cannot be
// deleted); the operator adds, renames and deletes types of his own, chooses another file for any
// row and plays a row's sound as a test. A save also tells the option store's listeners that the
// sound list changed (notice 2).
class AlarmConfig : public SysConfigPage
{
    Q_OBJECT
public:
    AlarmConfig(int pageId, SysConfig* owner);
    ~AlarmConfig() override;

    void ShowPage() override;
    // -2 (after its own toast) when a user type's name holds "|", "/" or "\".
    int Save() override;
    void Restore() override;
    void CheckLeave(bool warn) override;
    // Table from a Dorn::AlarmOption (the stored one for null).
    void FillForm(const void* record) override;
    // The table is read by Save.
    void ReadForm(void* record) override;

    // The translation of one of the eight alarm-type keys, else the text unchanged. The
    // translations are taken once, at the first call.
    static QString TranslateAlarmType(const QString& name);

    AlarmModel* Model() const { return m_model; }
    int BuiltInCount() const { return m_builtInCount; }

    // For tests: what chooses a sound file (caption, filter) and what plays one; empty brings
    // back the file dialog and QSound.
    using ChooseFn = std::function<QString(QWidget* parent, const QString& caption, const QString& filter)>;
    using PlayFn = std::function<void(const QString& file)>;
    static void SetFileChooser(ChooseFn fn);
    static void SetSoundPlayer(PlayFn fn);

public slots:
    void ClickTvButton();
    void OnAddAudioClicked();
    void OnItemChanged(QStandardItem* item);

protected:
    // The view's resizes give the sound file column the room left over.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int SaveRecord() override;
    Dorn::AlarmOption* Stored() const;
    Ui_SysConfig* Ui() const;
    QString ChooseFile() const;
    void MakeButtons(int row);
    void ApplyLook();
    void ApplyColumnWidths();

    int m_builtInCount = 0;
    std::unique_ptr<Dorn::AlarmOption> m_defaults;
    AlarmModel* m_model = nullptr;
};
