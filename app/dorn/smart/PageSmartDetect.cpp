#include "smart/PageSmartDetect.h"

#include "smart/RealtimeResultListPanel.h"
#include "smart/SmartPreviewWidget.h"
#include "smart/SmartThreads.h"

#include <SightInfra/VMSUtility.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

PageSmartDetect::PageSmartDetect(int pageId, QWidget* parent) : PageSmartBase(pageId, parent)
{
    InitPage();
}

PageSmartDetect::~PageSmartDetect()
{
    // The result thread must not feed the list while it goes.
    GetShowBlend()->SetSnapPanel(nullptr);
}

void PageSmartDetect::InitPage()
{
    SetLabelText(tr("K3563_IADetect"));
    const QPixmap icon = VMSUtility::clip(510, 0, 30, 30, VMSUtility::GetStyleFolder() + QStringLiteral("image/common/tabicon.png"));
    SetIcon(0, icon);
    SetIcon(2, icon);
    GetPreview()->SetMaxWindowNum(4);
    m_snapKind = QString();
    m_kindCodes.append(17);
    InitSidePanel();
}

void PageSmartDetect::InitSidePanel()
{
    SetTypeMask(GetTypeMask() | 1u | 4u | 8u);
    PageSmartBaseForm* form = GetForm();
    form->verticalLayout_3->setContentsMargins(0, 2, 2, 2);
    auto* row = new QWidget(form->wgtcomp);
    row->setObjectName(QStringLiteral("smartWidget"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(8, 0, 8, 0);
    const struct { const char* icon; const char* tip; } kinds[] = {
        {":res/default/image/smart/face.png", "K6999_FaceDetection"},
        {":res/default/image/smart/body.png", "K6077_BodyDetection"},
        {":res/default/image/smart/vehicle.png", "K8034_VehicleShapeDetection"}};
    for (const auto& k : kinds) {
        auto* box = new QCheckBox(row);
        box->setChecked(true);
        box->setFixedHeight(30);
        box->setIcon(QIcon(QString::fromLatin1(k.icon)));
        box->setToolTip(tr(k.tip));
        h->addWidget(box);
        m_boxes.append(box);
    }
    m_refresh = new QToolButton(row);
    m_refresh->setObjectName(QStringLiteral("refreshBtn"));
    m_refresh->setCheckable(true);
    m_refresh->setChecked(true);
    m_refresh->setFixedSize(20, 20);
    m_refresh->setToolTip(tr("K10691_StopRefresh"));
    h->addWidget(m_refresh);
    connect(m_boxes[0], &QCheckBox::stateChanged, this, &PageSmartDetect::OnFaceChecked);
    connect(m_boxes[1], &QCheckBox::stateChanged, this, &PageSmartDetect::OnBodyChecked);
    connect(m_boxes[2], &QCheckBox::stateChanged, this, &PageSmartDetect::OnVehcChecked);
    connect(m_refresh, &QToolButton::clicked, this, &PageSmartDetect::OnPlayClicked);
    form->verticalLayout_3->addWidget(row);

    m_list = new RealtimeResultListPanel(form->wgtcomp);
    GetShowBlend()->SetSnapPanel(m_list);
    form->verticalLayout_3->addWidget(m_list);
    form->wgtcomp->setFixedWidth(250);
}

void PageSmartDetect::SetBit(unsigned bit, bool on)
{
    SetTypeMask(on ? (GetTypeMask() | bit) : (GetTypeMask() & ~bit));
}

void PageSmartDetect::OnFaceChecked(int state)
{
    SetBit(1u, state == 2);
}

void PageSmartDetect::OnBodyChecked(int state)
{
    SetBit(4u, state == 2);
}

void PageSmartDetect::OnVehcChecked(int state)
{
    SetBit(8u, state == 2);
}

void PageSmartDetect::OnPlayClicked(bool check)
{
    auto* button = qobject_cast<QToolButton*>(sender());
    if (!button)
        button = m_refresh;
    if (check) {
        button->setToolTip(tr("K10691_StopRefresh"));
        const unsigned bits[] = {1u, 4u, 8u};
        for (int i = 0; i < m_boxes.size(); ++i)
            if (m_boxes[i]->isChecked())
                SetBit(bits[i], true);
    } else {
        button->setToolTip(tr("K10690_StartRefresh"));
        SetBit(1u | 4u | 8u, false);
    }
}

void PageSmartDetect::OnPreviewOpen()
{
    m_list->Build();
}

void PageSmartDetect::OnClearPanel()
{
    m_list->Clear();
}
