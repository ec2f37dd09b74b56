/*
 * Builds the entry page of classic playback and joins its tool box to two content pages. Three of
 * the four items lead to the same playback page and the last to the picture page, so the item's
 * index, not the page, tells the playback page what was chosen. A click goes first to that page
 * and then to the box, which switches the tab. Load and unload are passed to the playback page
 * before the base class, and its download signal is sent on directly.
 */
#include "PagePlaybackFrame.h"

#include "PageImageViewer.h"
#include "PagePlayback.h"
#include "core/DornLogging.h"

#include <SightInfra/CommonInfoTile.h>
#include <SightInfra/MenuButton.h>
#include <SightInfra/ToolBoxWidget.h>
#include <SightInfra/VMSUtility.h>

PagePlaybackFrame::PagePlaybackFrame(int pageId, QWidget* parent)
    : INFRA::CombineWidget(pageId, parent, Qt::WindowFlags())
{
    qCDebug(lcDornPlayback, "PagePlaybackFrame::PagePlaybackFrame ==>PagePreview Creating");
    m_viewer = new PageImageViewer(111, this);
    m_viewer->hide();
    m_playback = new PagePlayback(104, this);
    m_playback->hide();

    INFRA::CombineToolBox* box = GetNavigationBox();
    // Room for the items' titles beside the pages.
    box->setFixedWidth(180);
    SetLabelText(tr("K3576_PagePlayback"));
    // Direct, because the signal carries bare character pointers that need not outlive the
    // emission; a queued call would read them too late.
    connect(m_playback, &PagePlayback::signalDownLoadStar, this, &PagePlaybackFrame::signalDownLoadStar,
            Qt::DirectConnection);

    struct Item
    {
        const char* key;
        const char* icon;
        QWidget* client;
    };
    // The position in this array is the tab index used by GetIconBtn, SetTabIndex and onChooseTab,
    // so reordering entries changes what each item selects.
    const Item items[] = {
        {QT_TR_NOOP("K3574_RecordPlayback"), "image/playback/playback.png", m_playback},
        {QT_TR_NOOP("K3572_EventPlayback"), "image/playback/eventplay.png", m_playback},
        {QT_TR_NOOP("K3573_SmartPlayback"), "image/playback/smartplay.png", m_playback},
        {QT_TR_NOOP("K3575_PicturePlayback"), "image/playback/picplay.png", m_viewer},
    };
    const QString style = VMSUtility::GetStyleFolder();
    for (int i = 0; i < 4; ++i) {
        const QString title = tr(items[i].key);
        INFRA::ToolBoxWidget* section = box->AddItem(style + QLatin1String(items[i].icon), title);
        INFRA::CommonInfoTile* tile = box->GetIconBtn(i);
        // An item without its widgets is left unwired, while the later ones keep their own index.
        if (!section || !tile)
            continue;
        section->GetHeader()->BindClient(items[i].client);
        tile->SetIconSubnum(0);
        INFRA::MenuButton* button = tile->addmainitem(title);
        button->SetTabIndex(i);
        button->SetSubIndex(-1);
        // Qt calls slots in the order of connection: the playback page learns of the choice before
        // the box changes the tab.
        connect(button, &INFRA::MenuButton::clicked, m_playback, &PagePlayback::onChooseTab);
        connect(section, &INFRA::ToolBoxWidget::nosubHeaderClicked, m_playback, &PagePlayback::onHeaderClicked);
        connect(button, &INFRA::MenuButton::clicked, box, [box](int tab, int sub) { box->SetCurrentTab(tab, sub); });
    }

    const QString tabIcon = style + QStringLiteral("image/common/tabicon.png");
    const QPixmap normal = VMSUtility::clip(90, 0, 30, 30, tabIcon);
    const QPixmap active = VMSUtility::clip(90, 0, 30, 30, tabIcon);
    if (!normal.isNull()) {
        SetIcon(0, normal);
        SetIcon(2, active);
    }
    // The toolkit selects a section's own client with sub -1.
    box->SetCurrentTab(0, -1);
    if (box->GetToolBox())
        box->GetToolBox()->SetTabAlign(Qt::AlignLeft);
}

PagePlaybackFrame::~PagePlaybackFrame()
{
    qCDebug(lcDornPlayback, "PagePlaybackFrame::~PagePlaybackFrame ==>PagePreview destructure");
    // Deleted here rather than with the other children, so the playback page goes while the
    // frame's own members still exist. The picture page is left to its Qt parent.
    delete m_playback;
    m_playback = nullptr;
}

void PagePlaybackFrame::SetCurrentPage(int tab, int sub)
{
    GetNavigationBox()->SetCurrentTab(tab, sub);
}

void PagePlaybackFrame::OnLoad()
{
    if (m_playback)
        m_playback->OnLoad();
    INFRA::PageBase::OnLoad();
}

void PagePlaybackFrame::OnUnload()
{
    if (m_playback)
        m_playback->OnUnload();
    INFRA::PageBase::OnUnload();
}
