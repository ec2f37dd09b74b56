#include "smart/face/PageFaceSmart.h"

#include "smart/FaceComparePanel.h"
#include "smart/SmartPanel.h"
#include "smart/SmartPreviewWidget.h"
#include "smart/SmartPreviewWidgetForm.h"
#include "smart/SmartThreads.h"

#include <KelFSBase/IKelSmartFrame.h>
#include <SightInfra/AutoPushButton.h>
#include <SightInfra/VMSUtility.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

FaceSnapPanel::FaceSnapPanel(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FaceSnapPanelClass"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("wgtbtn"));
    bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setSpacing(0);
    barLayout->setContentsMargins(0, 2, 0, 5);
    m_button = new QToolButton(bar);
    m_button->setObjectName(QStringLiteral("btnHideOrShow"));
    m_button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_button->setMinimumSize(40, 10);
    m_button->setIconSize(QSize(40, 6));
    m_button->setIcon(QIcon(QStringLiteral(":res/default/image/face/btn_gud_retract2.png")));
    barLayout->addStretch(1);
    barLayout->addWidget(m_button);
    barLayout->addStretch(1);
    outer->addWidget(bar);

    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("wgtcontent"));
    auto* content = new QVBoxLayout(m_content);
    content->setSpacing(0);
    content->setContentsMargins(0, 0, 0, 0);
    auto* header = new QWidget(m_content);
    header->setObjectName(QStringLiteral("wgtheader"));
    header->setFixedHeight(28);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setSpacing(0);
    headerLayout->setContentsMargins(9, 0, 0, 0);
    auto* label = new QLabel(tr("K9229_ANPR_Snapshots"), header);
    label->setObjectName(QStringLiteral("label"));
    label->setToolTip(tr("K9229_ANPR_Snapshots"));
    auto* more = new AutoPushButton(tr("K9237_ANPR_More") + QStringLiteral(".."), header);
    more->setObjectName(QStringLiteral("btnmore"));
    more->setToolTip(tr("K9237_ANPR_More"));
    more->setMaximumWidth(50);
    more->hide();
    headerLayout->addWidget(label);
    headerLayout->addStretch(1);
    headerLayout->addWidget(more);
    content->addWidget(header);
    m_snap = new QWidget(m_content);
    m_snap->setObjectName(QStringLiteral("wgtsnap"));
    m_snap->setMinimumHeight(180);
    auto* snapLayout = new QHBoxLayout(m_snap);
    snapLayout->setSpacing(3);
    snapLayout->setContentsMargins(3, 3, 3, 3);
    content->addWidget(m_snap, 1);
    outer->addWidget(m_content, 1);
    connect(m_button, &QToolButton::clicked, this, &FaceSnapPanel::OnBtnHideOrShowClick);
}

FaceSnapPanel::~FaceSnapPanel() = default;

void FaceSnapPanel::OnBtnHideOrShowClick()
{
    m_collapsed = !m_collapsed;
    m_content->setVisible(!m_collapsed);
    m_button->setIcon(QIcon(m_collapsed ? QStringLiteral(":res/default/image/face/btn_gud_expand2.png")
                                        : QStringLiteral(":res/default/image/face/btn_gud_retract2.png")));
}

PageFaceSmart::PageFaceSmart(int pageId, QWidget* parent)
    : PageSmartBase(pageId, parent)
{
    setObjectName(QStringLiteral("PageFaceSmart"));
    SetLabelText(tr("K8033_FaceSmart"));
    const QPixmap icon = VMSUtility::clip(360, 0, 30, 30, VMSUtility::GetStyleFolder() + QStringLiteral("image/common/tabicon.png"));
    SetIcon(0, icon);
    SetIcon(2, icon);
    PageSmartBaseForm* form = GetForm();
    form->wgtsnap->setMaximumHeight(16777215);
    if (QBoxLayout* main = GetPreview()->GetMainLayout())
        main->setStretch(0, 1);
    m_strip = new FaceSnapPanel(form->wgtwrapper);
    form->horizontalLayout_3->addWidget(m_strip);
    Ui_SmartPreviewWidget* ui = GetPreview()->GetUi();
    connect(ui->btnFaceSnapshot, &QToolButton::clicked, this, &PageFaceSmart::ShowSnapshotLayout);
    connect(ui->btnFaceCompare, &QToolButton::clicked, this, &PageFaceSmart::ShowCompareLayout);
    ui->btnSnapshotAll->show();
    ui->btnSnapshotAll->setToolTip(tr("K9233_ANPR_Snapshotall"));
    for (QWidget* w : std::initializer_list<QWidget*>{ui->btnFaceSnapshot, ui->btnFaceCompare, ui->btnPreviousScreen, ui->labelPage,
                                                      ui->btnNextScreen})
        w->hide();
    ui->btnFaceSnapshot->setToolTip(tr("K8000_FaceSnap"));
    ui->btnFaceCompare->setToolTip(tr("K6872_FaceCompare"));
    ui->btnFaceSnapshot->setToolTipDuration(10000);
    ui->btnFaceCompare->setToolTipDuration(10000);
    m_mode = -1;
    ShowCompareLayout();
}

PageFaceSmart::~PageFaceSmart()
{
    // The frame thread calls this page's face hook: it ends before the page's parts go.
    StopFrameIntake();
    ResetPanels();
    GetShowBlend()->SetSnapPanel(nullptr);
    if (IFaceCompare* thread = m_compareThread.exchange(nullptr)) {
        thread->Stop();
        delete thread;
    }
}

void PageFaceSmart::ResetPanels()
{
    GetShowBlend()->Clear();
    GetShowBlend()->SetSnapPanel(nullptr);
    if (IFaceCompare* thread = m_compareThread.load(std::memory_order_acquire)) {
        m_compareEnabled.store(false, std::memory_order_release);
        thread->ClearResults();
        thread->SetPanel(nullptr);
    }
}

void PageFaceSmart::AttachPanels(SmartPanel* tiles, FaceComparePanel* compare)
{
    GetShowBlend()->SetSnapPanel(tiles);
    if (compare) {
        IFaceCompare* thread = m_compareThread.load(std::memory_order_acquire);
        if (!thread) {
            thread = new IFaceCompare;
            thread->SetPanel(compare);
            thread->ThreadStart();
            m_compareThread.store(thread, std::memory_order_release);
        }
        m_compareEnabled.store(true, std::memory_order_release);
    }
    if (IFaceCompare* thread = m_compareThread.load(std::memory_order_acquire))
        thread->SetPanel(compare);
}

void PageFaceSmart::ShowCompareLayout()
{
    Ui_SmartPreviewWidget* ui = GetPreview()->GetUi();
    ui->btnFaceSnapshot->setChecked(false);
    ui->btnFaceCompare->setChecked(true);
    if (m_mode == 1)
        return;
    ResetPanels();
    m_mode = 1;
    SetTypeMask(GetTypeMask() | 1u);
    PageSmartBaseForm* form = GetForm();
    QLayout* right = form->wgtcomp->layout();
    QLayout* area = m_strip->GetSnapArea()->layout();
    if (m_tiles) {
        right->removeWidget(m_tiles);
        delete m_tiles;
    }
    delete m_compare;
    m_tiles = new SmartPanel(m_strip->GetSnapArea());
    m_compare = new FaceComparePanel(form->wgtcomp);
    right->addWidget(m_compare);
    area->addWidget(m_tiles);
    m_tiles->SetOption(1, 180, 0, 0.875);
    m_tiles->show();
    m_strip->show();
    form->wgtcomp->setFixedWidth(250);
    m_compare->SetPanelWidth(250);
    m_compare->show();
    form->wgtsnap->show();
    AttachPanels(m_tiles, m_compare);
}

void PageFaceSmart::ShowSnapshotLayout()
{
    Ui_SmartPreviewWidget* ui = GetPreview()->GetUi();
    ui->btnFaceSnapshot->setChecked(true);
    ui->btnFaceCompare->setChecked(false);
    if (m_mode == 0)
        return;
    ResetPanels();
    m_mode = 0;
    SetTypeMask(GetTypeMask() | 1u);
    delete m_tiles;
    delete m_compare;
    m_tiles = nullptr;
    m_compare = nullptr;
    PageSmartBaseForm* form = GetForm();
    m_tiles = new SmartPanel(form->wgtcomp);
    form->wgtcomp->layout()->addWidget(m_tiles);
    m_tiles->SetOption(0, 250, 0, 0.875);
    form->wgtcomp->setFixedWidth(250);
    m_tiles->Relayout();
    m_tiles->show();
    form->wgtsnap->hide();
    AttachPanels(m_tiles, nullptr);
}

void PageFaceSmart::OnFaceFrameDone(const IKelSmartFrame* frame, const SmartStreamInfo* info)
{
    if (!frame || !m_compareEnabled.load(std::memory_order_acquire))
        return;
    CPacket* snapshot = frame->GetOrgPicture();
    CPacket* library = frame->GetComparePicture();
    const QByteArray& block = frame->GetFrameFaceInfo();
    if (!snapshot || !library || block.size() < IFaceCompareInfo::kInfoSize)
        return;
    IFaceCompare* thread = m_compareThread.load(std::memory_order_acquire);
    if (!thread)
        return;
    auto* record = new IFaceCompareInfo(snapshot, library, block.constData());
    if (info)
        record->SetChannelText(info->channelLabel);
    thread->AddResult(record);
}
