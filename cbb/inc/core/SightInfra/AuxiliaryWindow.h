#pragma once

#include <QPointer>
#include <QWidget>

class QToolButton;
class QVBoxLayout;

namespace INFRA {

class PageBase;
class PageMainWindow;

// Top-level window that shows one page of the main window on another monitor. Recall puts the
// page back into a tab of the main window; closing the window (the close button) lets the page go
// without showing it again. A locked window stays where it is when the main window recalls its
// auxiliary windows. The page is never deleted with the window: its owner keeps it.
class AuxiliaryWindow : public QWidget
{
    Q_OBJECT
public:
    AuxiliaryWindow(PageMainWindow* mainWindow, PageBase* page);
    ~AuxiliaryWindow() override;

    PageBase* GetPage() const { return m_page; }
    PageMainWindow* GetMainWindow() const { return m_main; }

    void SetLocked(bool locked);
    bool IsLocked() const { return m_locked; }

public slots:
    // Gives the page back to the main window as a tab and closes this window.
    void Recall();
    // Lets the page go (hidden, unloaded) and closes this window.
    void on_btnClose_clicked();

signals:
    void SigLockChanged(bool locked);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Takes the page out of this window (no parent, hidden) and forgets it.
    PageBase* ReleasePage();
    void Finish();

    QPointer<PageMainWindow> m_main;
    QPointer<PageBase> m_page;
    QVBoxLayout* m_layout = nullptr;
    QToolButton* m_btnLock = nullptr;
    bool m_locked = false;
    bool m_finished = false;
};

} // namespace INFRA
