#pragma once

#include <QDialog>
#include <QPoint>

class QIcon;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace INFRA {

// How FrameLessDialog::exec runs the dialog.
enum ShowModal {
    ShowNonModal = 0,   // shows the dialog and returns 0 at once
    ShowAppModal = 1,   // modal to the whole application; returns the result code
    ShowWaitClose = 2,  // returns the result code after the dialog closed
};

// Dialog without the system frame: a title bar of our own (title, close button; drag it to move
// the dialog), the content widget (GetMainWidget) and an optional row of confirm and cancel
// buttons (SetDefaultButton). The close button, Escape and the system's close all go through
// OnClose; the confirm and cancel buttons through OnConfirm and OnCancel, which subclasses
// override. Permission checks are the static calls of VMSPermWidget.
class FrameLessDialog : public QDialog
{
    Q_OBJECT
public:
    explicit FrameLessDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~FrameLessDialog() override;

    // Rejects every visible toolkit dialog (the client is going away).
    static void RejectAllDialog();

    // Runs the dialog (ShowModal values); the code given to done(), 1 when accepted.
    int exec(int mode);
    // Application-modal run, also when called through QDialog.
    int exec() override;

    // The widget between title bar and buttons that subclasses build their form on.
    QWidget* GetMainWidget() const;
    void SetTitle(const QString& title);
    // The window's icon, also shown at the left of the title bar (a path that does not load
    // clears it).
    void SetIcon(const QString& path);
    void SetIcon(const QIcon& icon);
    // Back to the frame's normal state from maximised, minimised or full screen (the name as the
    // callers know it).
    void Resotre();
    // 0: no buttons; 2: confirm only; 1, 3 and any other value: confirm and cancel.
    void SetDefaultButton(int set);
    // Confirm (0) or cancel (1) button of the default set; null when it is not shown.
    QPushButton* GetDefaultButton(int which) const;

    // Result detail that subclasses leave for the caller (e.g. a store call's result).
    int getErrorCode() const;

public slots:
    virtual void OnClose();
    virtual void OnMinimize();
    virtual void OnMaximize();
    virtual void OnShowTitle(bool show);
    virtual QString GetTitle() const;
    virtual void OnEnterPressed();
    virtual void OnEscapePressed();
    virtual void OnConfirm();
    virtual void OnCancel();

signals:
    void SigClosed(int result);

protected:
    void setErrorCode(int code);
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_titleBar = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_icon = nullptr;
    QToolButton* m_close = nullptr;
    QWidget* m_main = nullptr;
    QWidget* m_buttonRow = nullptr;
    QPushButton* m_confirm = nullptr;
    QPushButton* m_cancel = nullptr;
    int m_errorCode = 0;
    bool m_dragging = false;
    QPoint m_dragOffset;
    bool m_closingByOnClose = false;
};

} // namespace INFRA
