#pragma once

#include <QPushButton>

namespace INFRA {

// Navigation button of a tool box: a section header (sub index -1) or an entry of a section.
// A click announces the button's place as clicked(tab, sub); a header (sub -1) whose section has
// no entries also announces nosubHeaderClicked(tab).
class MenuButton : public QPushButton
{
    Q_OBJECT
public:
    explicit MenuButton(const QString& text = QString(), QWidget* parent = nullptr);
    ~MenuButton() override;

    void SetTabIndex(int tab) { m_tab = tab; }
    int GetTabIndex() const { return m_tab; }
    void SetSubIndex(int sub) { m_sub = sub; }
    int GetSubIndex() const { return m_sub; }
    // Whether the section of this header has entries.
    void SetHasSub(bool hasSub) { m_hasSub = hasSub; }
    bool HasSub() const { return m_hasSub; }

signals:
    void clicked(int tab, int sub);
    void nosubHeaderClicked(int tab);

private:
    void OnButtonClicked();

    int m_tab = -1;
    int m_sub = -1;
    bool m_hasSub = false;
};

} // namespace INFRA
