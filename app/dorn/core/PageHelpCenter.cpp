/*
 * Builds a help page from one stacked widget: index 0 is the overview, the other indexes hold
 * wizard pages with shortcuts. A click carries the button's id into a slot, which switches the
 * stack (OnShowOperation, OnReturn) or maps the id to a page id and asks the main window to open
 * that page (OnOperation). The page keeps no state of its own beyond the form. Which buttons can
 * be used follows from the user's rights, applied again whenever the data or the roles change.
 */
#include "core/PageHelpCenter.h"

#include "core/PlayerLauncher.h"
#include "core/VMSMainWindow.h"
#include "ui_PageHelpCenter.h"

#include "SightInfra/Applicatioin.h"
#include "SightInfra/PageMainWindow.h"
#include "SightInfra/VMSUtility.h"

namespace {

constexpr int kPageId = 205;
// Widths of the stacked widget. Each switch of the stack sets the matching width as well: narrow
// for the overview at index 0, wide for the wizard pages.
constexpr int kOverviewWidth = 280;
constexpr int kWizardWidth = 430;

bool HasRight(int right)
{
    return INFRA::VMSPermWidget::VerifyUserPermission(right);
}

// Stops at the first right the user holds; an empty list gives false.
bool HasAnyRight(std::initializer_list<int> rights)
{
    for (int right : rights) {
        if (HasRight(right))
            return true;
    }
    return false;
}

// The text is a translation key, looked up in the same context that tr() uses in this class.
// Without an icon the button keeps the one it has. The id is what a click later hands to the
// connected slot, so it has to match a case of that slot's switch.
void SetUpButton(NavigationButton* button, const char* text, const char* icon, int id)
{
    button->SetMainText(QCoreApplication::translate("PageHelpCenter", text));
    if (icon)
        button->SetIconPixmap(QPixmap(QLatin1String(icon)));
    button->SetButtonId(id);
}

INFRA::PageMainWindow* MainWindow()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    return qobject_cast<INFRA::PageMainWindow*>(app ? app->GetMainWindow() : nullptr);
}

} // namespace

PageHelpCenter::PageHelpCenter(QWidget* parent)
    : INFRA::PageBase(kPageId, parent)
    , DornDispatcher(QStringLiteral("PageHelpCenter"), {}, true)
    , m_ui(new Ui::PageHelpCenter)
{
    SetLabelText(tr("K2507_HelpTitle"));
    setMouseTracking(true);

    const QPixmap icon = VMSUtility::clip(330, 0, 30, 30, VMSUtility::GetStyleFolder() + QLatin1String("image/common/tabicon.png"));
    SetIcon(0, icon);
    SetIcon(2, icon);

    m_ui->setupUi(this);
    m_ui->label_tool->setText(tr("K0065_Tool"));
    SetUpButton(m_ui->btnPlayer, "K2510_Player", ":res/default/image/helpcenter/btn_player.png", 0);
    m_ui->label_help_title->setText(tr("K2507_HelpTitle"));
    SetUpButton(m_ui->btnHelp, "K0067_Help", ":res/default/image/helpcenter/btn_data.png", 0);

    m_ui->label_tipwizard->setText(tr("K6823_tipWizard"));
    SetUpButton(m_ui->btnDeviceOperation, "K3510_Device", nullptr, 1);
    SetUpButton(m_ui->btnVideoOperation, "K6332_Video", nullptr, 2);
    SetUpButton(m_ui->btnFaceOperation, "K3509_Intelligent", nullptr, 3);

    m_ui->label_device->setText(tr("K3510_Device"));
    SetUpButton(m_ui->btnDevice, "K6824_DeviceWizard", ":res/default/image/helpcenter/btn_device.png", 1);
    SetUpButton(m_ui->btnGroup, "K6862_GroupWizard", ":res/default/image/helpcenter/tipwizard_group.png", 2);

    m_ui->label_smart->setText(tr("K3509_Intelligent"));
    SetUpButton(m_ui->smartFace, "K6999_FaceDetection", ":res/default/image/controlpanel/btn_Face.png", 5);
    SetUpButton(m_ui->smartAI, "K3563_IADetect", ":res/default/image/controlpanel/btn_AI.png", 6);
    SetUpButton(m_ui->smartLPR, "K9224_ANPR_ANPR", ":res/default/image/controlpanel/btn_VehicleManagement.png", 8);
    SetUpButton(m_ui->smartFaceSearch, "K3549_FaceSearch", ":res/default/image/controlpanel/btn_FaceSearch.png", 9);

    m_ui->label_video->setText(tr("K6332_Video"));
    SetUpButton(m_ui->btnPreview, "K0040_Preview", ":res/default/image/helpcenter/tipwizard_preview.png", 3);
    SetUpButton(m_ui->btnRecord, "K0042_Playback", ":res/default/image/helpcenter/tipwizard_record.png", 4);

    for (autoFitPushButton* back : {m_ui->btnReturn, m_ui->btnReturn2, m_ui->btnReturn3}) {
        back->SetFulltextWithIcon(false);
        back->setFullText(tr("K3525_Return"));
    }

    // These ids are numbered for OnOperation. The entry buttons below use 1 to 3 again with other
    // meanings for OnShowOperation, so a button must be connected to the slot its id was chosen
    // for.
    for (NavigationButton* shortcut : {m_ui->btnDevice, m_ui->btnGroup, m_ui->btnPreview, m_ui->btnRecord,
                                       m_ui->smartFace, m_ui->smartAI, m_ui->smartLPR, m_ui->smartFaceSearch}) {
        connect(shortcut, &NavigationButton::clicked, this, &PageHelpCenter::OnOperation);
    }

    m_ui->btnHelp->setCursor(Qt::PointingHandCursor);
    m_ui->btnPlayer->setCursor(Qt::PointingHandCursor);
    m_ui->stackedWidget->setCurrentIndex(0);
    m_ui->stackedWidget->setFixedWidth(kOverviewWidth);

    for (NavigationButton* entry : {m_ui->btnDeviceOperation, m_ui->btnVideoOperation, m_ui->btnFaceOperation})
        connect(entry, &NavigationButton::clicked, this, &PageHelpCenter::OnShowOperation);
    for (autoFitPushButton* back : {m_ui->btnReturn, m_ui->btnReturn2, m_ui->btnReturn3})
        connect(back, &QPushButton::clicked, this, &PageHelpCenter::OnReturn);
    connect(m_ui->btnPlayer, &NavigationButton::clicked, this, &PageHelpCenter::OnOpenPlayer);

    // Hidden only after the set-up; the widgets still exist, so the permission code can go on
    // setting their enabled state.
    m_ui->label_help_title->hide();
    m_ui->btnHelp->hide();
    m_ui->btnFaceOperation->hide();
}

PageHelpCenter::~PageHelpCenter()
{
    delete m_ui;
}

// The button id is not the stack index: id 2 (video) shows index 3 and id 3 (intelligent) shows
// index 2. An unknown id leaves both the shown page and the width as they were.
void PageHelpCenter::OnShowOperation(int id)
{
    int index = -1;
    switch (id) {
    case 1: index = 1; break;
    case 2: index = 3; break;
    case 3: index = 2; break;
    default: return;
    }
    m_ui->stackedWidget->setCurrentIndex(index);
    m_ui->stackedWidget->setFixedWidth(kWizardWidth);
}

void PageHelpCenter::OnReturn()
{
    m_ui->stackedWidget->setCurrentIndex(0);
    m_ui->stackedWidget->setFixedWidth(kOverviewWidth);
}

// Turns a shortcut id into a page id: 1 becomes page 2, 4 becomes page 104. Id 3 gets no page id,
// since a live page belongs to a screen and has no fixed number; it is handled apart below. Any
// other id, such as 7, ends here without effect.
void PageHelpCenter::OnOperation(int id)
{
    int pageId = -1;
    switch (id) {
    case 1: pageId = 2; break;
    case 2: pageId = 3; break;
    case 3: break;
    case 4: pageId = 104; break;
    case 5: pageId = 110; break;
    case 6: pageId = 114; break;
    case 8: pageId = 113; break;
    case 9: pageId = 112; break;
    default: return;
    }
    INFRA::PageMainWindow* window = MainWindow();
    if (!window)
        return;
    // The window picks the live page itself; the cast is needed because the base window class is
    // what MainWindow returns.
    if (id == 3) {
        if (auto* vmsWindow = qobject_cast<VMSMainWindow*>(window))
            vmsWindow->OpenFirstPreview();
        return;
    }
    auto* page = qobject_cast<INFRA::PageBase*>(window->GetPage(pageId));
    // Ids 2 and 3 name the one maintenance container: it is told whether the device list or the
    // device groups are wanted.
    if (page && page->GetId() == 1)
        page->SetSubID(pageId);
    window->OnPageOpened(page);
}

void PageHelpCenter::OnOpenPlayer(int)
{
    PlayerLauncher::Open();
}

// An entry button stays usable as long as one shortcut behind it is. With right 15 alone,
// btnDeviceOperation and btnGroup are enabled and btnDevice is not. A shortcut added to a wizard
// page needs its right in the list of the entry button too.
void PageHelpCenter::OnApplyPermissionRoles()
{
    m_ui->btnDeviceOperation->setEnabled(HasAnyRight({1, 15}));
    m_ui->btnDevice->setEnabled(HasRight(1));
    m_ui->btnGroup->setEnabled(HasRight(15));
    m_ui->btnVideoOperation->setEnabled(HasAnyRight({9, 2}));
    m_ui->btnPreview->setEnabled(HasRight(9));
    m_ui->btnRecord->setEnabled(HasRight(2));
    m_ui->btnFaceOperation->setEnabled(HasAnyRight({14, 16, 17, 18}));
    m_ui->smartFace->setEnabled(HasRight(14));
    m_ui->smartFaceSearch->setEnabled(HasRight(16));
    m_ui->smartAI->setEnabled(HasRight(17));
    m_ui->smartLPR->setEnabled(HasRight(18));
}

// The buttons are matched to the user's rights first, then the event takes its normal way through
// the dispatcher.
int PageHelpCenter::OnDataInitEvent(VMSAppEvent* event)
{
    OnApplyPermissionRoles();
    return DornDispatcher::OnDataInitEvent(event);
}
