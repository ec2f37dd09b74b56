#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class EventOption;
}

// Two lists for event playback: a play style and the event kind played in that style.
class EventOption : public QWidget
{
    Q_OBJECT
public:
    // Item data role of the lists' values.
    static constexpr int ValueRole = 257;
    explicit EventOption(QWidget* parent = nullptr);
    ~EventOption() override;
    // The event list is usable only while the play style's value is 5.
    void UpdateEventList();
    Ui::EventOption* Form() const { return m_ui.get(); }
    static QString PlayStyleText(int value);
    static QString EventKindText(int value);

private:
    std::unique_ptr<Ui::EventOption> m_ui;
};
