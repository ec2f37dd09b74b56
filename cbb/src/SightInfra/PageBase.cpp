/*
 * Keeps what a page has in common with others, its icons per state, its label and its full-screen
 * mark, and lets OnLoad and OnUnload run only in turn, guarded by one opened flag.
 */
#include "SightInfra/PageBase.h"

#include "SightInfra/IVMSScreenManager.h"

namespace INFRA {

PageBase::PageBase(int pageId, QWidget* parent, Qt::WindowFlags flags)
    : VMSPermWidget(parent, flags)
    , m_pageId(pageId)
{
}

PageBase::~PageBase() = default;

int PageBase::GetScreen() const
{
    return IVMSScreenManager::instance()->ScreenAt(mapToGlobal(rect().center()));
}

void PageBase::SetIcon(int state, const QPixmap& pixmap)
{
    m_icons.insert(state, pixmap);
    emit SigIconChanged(state);
}

QPixmap PageBase::GetIcon(int state) const
{
    return m_icons.value(state);
}

void PageBase::SetLabelText(const QString& text)
{
    if (text == m_labelText)
        return;
    m_labelText = text;
    emit SigLabelTextChanged(text);
}

void PageBase::Load()
{
    if (m_opened)
        return;
    // The flag changes before the hook runs, so a Load call made from within OnLoad returns at
    // once instead of recursing.
    m_opened = true;
    OnLoad();
}

void PageBase::Unload()
{
    if (!m_opened)
        return;
    m_opened = false;
    OnUnload();
}

void PageBase::OnFullScreen()
{
    m_fullScreen = true;
}

void PageBase::ExitFullScreen()
{
    m_fullScreen = false;
}

} // namespace INFRA
