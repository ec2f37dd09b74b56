#include "SightInfra/MenuButton.h"

namespace INFRA {

MenuButton::MenuButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent)
{
    setCheckable(true);
    connect(this, &QAbstractButton::clicked, this, &MenuButton::OnButtonClicked);
}

MenuButton::~MenuButton() = default;

void MenuButton::OnButtonClicked()
{
    emit clicked(m_tab, m_sub);
    if (m_sub < 0 && !m_hasSub)
        emit nosubHeaderClicked(m_tab);
}

} // namespace INFRA
