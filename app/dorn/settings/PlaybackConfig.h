#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
namespace Dorn {
class PlaybackOption;
}

// The playback settings page (page id 2): where recordings are searched and the smart playback
// speeds and pre-play times, over the client's playback options. The older options it carries
// (merge mode, format, event playback time, recorder priority, preview off, smart record
// playback) keep their stored values through a save.
class PlaybackConfig : public QWidget
{
    Q_OBJECT
public:
    static constexpr int PageId = 2;

    explicit PlaybackConfig(QWidget* parent = nullptr);

    int GetPageId() const { return PageId; }
    // Controls from the record (the stored one for null).
    void FillForm(const Dorn::PlaybackOption* record = nullptr);
    // Controls into the record (the stored one for null).
    void ReadForm(Dorn::PlaybackOption* record = nullptr) const;
    void Reload() { FillForm(); }
    // Stores the controls and tells the client (settings-changed code 2); 0, or -1.
    int Save();
    // Stored defaults, shown and told at once.
    void Restore();

public slots:
    void setSearchLocation(int index);

signals:
    void sigSaved();

private:
    QComboBox* m_where;
    QCheckBox* m_skip;
    QComboBox* m_nonFocus;
    QComboBox* m_focus;
    QLineEdit* m_advance;
    QLineEdit* m_delay;
};
