#pragma once

#include <SightInfra/FrameLessDialog.h>

class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QWidget;
class RecordClipRange;

// The clip-range dialog: start and end of a clip and the file format. In download mode (0)
// only the format shows; any other mode cuts a span and shows the times too.
class RecordClipDialog : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    enum Format { FormatDav = 1, FormatAvi = 2, FormatMp4 = 3 };

    RecordClipDialog(QWidget* parent, int mode);

    // The range shown and, on confirmation, rewritten; borrowed.
    void SetClipDesc(RecordClipRange* range) { m_range = range; }
    void LoadRange();
    // The chosen format's value.
    int GetFormat() const;
    int GetMode() const { return m_mode; }
    QComboBox* FormatBox() const { return m_format; }
    QString SaveFolderText() const;

    // The value of the first "&"-separated part of uri that contains key (case-sensitive): what
    // follows the key up to the end of that part, "=" included, with its escapes undone.
    static QString GetParam(const QString& uri, const QString& key);
    // uri with the part that carries key set to key + value (escaped like every local target's
    // value); a key the URI lacks is not added.
    static QString ReplaceParam(const QString& uri, const QString& key, const QString& value);

public slots:
    void OnConfirm() override;
    void on_open_file();

private:
    int m_mode;
    RecordClipRange* m_range = nullptr;
    QWidget* m_startRow = nullptr;
    QWidget* m_endRow = nullptr;
    QLabel* m_startLabel = nullptr;
    QLabel* m_endLabel = nullptr;
    QLabel* m_pathLabel = nullptr;
    QLabel* m_formatLabel = nullptr;
    QLabel* m_savePathContent = nullptr;
    QWidget* m_openFolder = nullptr;
    QDateTimeEdit* m_start = nullptr;
    QDateTimeEdit* m_end = nullptr;
    QWidget* m_pathRow = nullptr;
    QLineEdit* m_path = nullptr;
    QComboBox* m_format = nullptr;
};
