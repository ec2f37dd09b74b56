/*
 * Hosts one page in a top-level window of its own, under a small bar with lock, recall and close
 * buttons. The page is only lent: construction puts it into the layout, and ReleasePage detaches
 * it before the window goes. Closing and destruction both pass through Finish, which tells the
 * main window and unloads the page a single time. Recall takes its own path and hands the unloaded
 * page back to the main window.
 */
#include <SightInfra/AuxiliaryWindow.h>
#include <SightInfra/PageBase.h>
#include <SightInfra/PageMainWindow.h>

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace INFRA {

AuxiliaryWindow::AuxiliaryWindow(PageMainWindow* mainWindow, PageBase* page)
    : QWidget(nullptr, Qt::Window)
    , m_main(mainWindow)
    , m_page(page)
{
    setObjectName(QStringLiteral("AuxiliaryWindow"));
    // Closing also deletes the window, so a pointer to it must not be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose, true);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("auxiliaryTitleBar"));
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(4, 2, 4, 2);
    barLayout->addStretch(1);
    m_btnLock = new QToolButton(bar);
    m_btnLock->setObjectName(QStringLiteral("btnLock"));
    m_btnLock->setCheckable(true);
    m_btnLock->setText(tr("K0510_Lock"));
    connect(m_btnLock, &QToolButton::toggled, this, &AuxiliaryWindow::SetLocked);
    auto* recall = new QToolButton(bar);
    recall->setObjectName(QStringLiteral("btnRecall"));
    recall->setText(tr("K0511_Recall"));
    connect(recall, &QToolButton::clicked, this, &AuxiliaryWindow::Recall);
    auto* close = new QToolButton(bar);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setText(QStringLiteral("\u2715"));
    connect(close, &QToolButton::clicked, this, &AuxiliaryWindow::on_btnClose_clicked);
    barLayout->addWidget(m_btnLock);
    barLayout->addWidget(recall);
    barLayout->addWidget(close);
    m_layout->addWidget(bar);

    if (page) {
        setWindowTitle(page->GetLabelText());
        page->SetAuxiliaryWindow(this);
        m_layout->addWidget(page, 1);
        page->show();
    }
}

// Covers deletion without a close event. It runs before QWidget deletes its children, so the page
// is detached in time.
AuxiliaryWindow::~AuxiliaryWindow()
{
    Finish();
}

void AuxiliaryWindow::SetLocked(bool locked)
{
    if (m_locked == locked)
        return;
    m_locked = locked;
    // After a click the button already has the new state; a call from code has to move it, and the
    // toggled signal this raises ends at the test above.
    if (m_btnLock->isChecked() != locked)
        m_btnLock->setChecked(locked);
    emit SigLockChanged(locked);
}

PageBase* AuxiliaryWindow::ReleasePage()
{
    PageBase* page = m_page.data();
    m_page = nullptr;
    if (page) {
        m_layout->removeWidget(page);
        page->hide();
        page->setParent(nullptr);
        page->SetAuxiliaryWindow(nullptr);
    }
    return page;
}

void AuxiliaryWindow::Finish()
{
    if (m_finished)
        return;
    m_finished = true;
    if (m_main)
        m_main->OnDeleteAuxiliary(this);
    // The page belongs to its owner: never delete it with this window.
    if (PageBase* page = ReleasePage())
        page->Unload();
}

void AuxiliaryWindow::Recall()
{
    if (m_main)
        m_main->OnDeleteAuxiliary(this);
    PageBase* page = ReleasePage();
    if (page && m_main) {
        page->Unload();
        m_main->OnPageOpened(page);
    }
    // Set before close(), so that closeEvent and the destructor skip Finish; otherwise the main
    // window would be told of the removal twice.
    m_finished = true;
    close();
}

void AuxiliaryWindow::on_btnClose_clicked()
{
    Finish();
    close();
}

void AuxiliaryWindow::closeEvent(QCloseEvent* event)
{
    Finish();
    QWidget::closeEvent(event);
}

} // namespace INFRA
