#pragma once

#include <QWidget>

class QLabel;
class QTimer;

// Message window in the bottom-right corner of the primary screen, one per process
// (GetInstance creates it hidden; ReleaseDlgRigthBottomMessage deletes it). ShowMessage fills and
// shows it; it hides itself after the given time.
class DlgRightBottomMessage : public QWidget
{
    Q_OBJECT
public:
    static DlgRightBottomMessage* GetInstance();
    static void ReleaseDlgRigthBottomMessage();
    // The instance when one exists; never creates one.
    static DlgRightBottomMessage* Peek();

    void ShowMessage(const QString& title, const QString& text, int milliseconds = 5000);
    QString GetTitle() const;
    QString GetText() const;

private:
    DlgRightBottomMessage();
    ~DlgRightBottomMessage() override;

    QLabel* m_title = nullptr;
    QLabel* m_text = nullptr;
    QTimer* m_timer = nullptr;
};
