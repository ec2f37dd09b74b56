#include <SightInfra/FramelessForm.h>

#include <SightInfra/FrameLessTitleBar.h>

#include <QVBoxLayout>

namespace INFRA {

FramelessForm::FramelessForm(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags | (parent ? Qt::WindowFlags() : Qt::WindowFlags(Qt::FramelessWindowHint)))
    , m_titleBar(new FrameLessTitleBar(this))
{
    setObjectName(QStringLiteral("FramelessForm"));
    setAttribute(Qt::WA_StyledBackground, true);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(1, 1, 1, 1);
    box->setSpacing(0);
    box->addWidget(m_titleBar);
}

FramelessForm::~FramelessForm()
{
    // A borrowed main widget outlives the form.
    if (!m_ownsMain)
        ReleaseMain();
}

QWidget* FramelessForm::GetMainWidget() const
{
    // A widget that moved to another parent is no longer ours to show.
    return m_main && m_main->parentWidget() == this ? m_main.data() : nullptr;
}

void FramelessForm::ReleaseMain()
{
    QWidget* main = GetMainWidget();
    if (!main)
        return;
    layout()->removeWidget(main);
    main->hide();
    main->setParent(nullptr);
    m_main.clear();
}

void FramelessForm::SetMainWidget(QWidget* widget, bool takeOwnership)
{
    if (widget && widget == GetMainWidget()) {
        m_ownsMain = takeOwnership;
        return;
    }
    if (QWidget* old = GetMainWidget()) {
        if (m_ownsMain) {
            layout()->removeWidget(old);
            old->hide();
            old->deleteLater();
            m_main.clear();
        } else {
            ReleaseMain();
        }
    }
    m_ownsMain = takeOwnership;
    m_main = widget;
    if (!widget)
        return;
    widget->setParent(this);
    static_cast<QVBoxLayout*>(layout())->addWidget(widget, 1);
    widget->show();
}

void FramelessForm::SetTitle(const QString& title)
{
    m_titleBar->SetTitle(title);
    setWindowTitle(title);
}

} // namespace INFRA
