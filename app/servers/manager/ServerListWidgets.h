#pragma once

#include <QPushButton>
#include <QWidget>

class QLabel;

// Cell widgets of the local server programs table.

// The state of one program: a coloured label.
class StatusWidget : public QWidget
{
    Q_OBJECT
public:
    explicit StatusWidget(QWidget* parent = nullptr);
    // 1 running, anything else not running.
    void SetRunning(int running);
    QLabel* Label() const { return m_label; }

private:
    QLabel* m_label;
};

// The start/stop switch: state 0 not running, 1 running, 2 stop requested.
class OpeWidget : public QWidget
{
    Q_OBJECT
public:
    explicit OpeWidget(int type, QWidget* parent = nullptr);
    void SetState(int value);
    int State() const { return m_state; }
    int Type() const { return m_type; }
    QPushButton* Button() const { return m_button; }

signals:
    void clicked(int type, int state);

private slots:
    void OnClicked();

private:
    QPushButton* m_button;
    int m_type;
    int m_state = 0;
};

// The edit-configuration button: brings a running program's window to the front.
class ShowHideButton : public QPushButton
{
    Q_OBJECT
public:
    explicit ShowHideButton(int type, QWidget* parent = nullptr);
    // 2 disables the button, any other value enables it.
    void SetState(int value);
    int State() const { return m_state; }

signals:
    void clicked(int type, int state);

private slots:
    void OnClicked();

private:
    int m_type;
    int m_state = 2;
};
