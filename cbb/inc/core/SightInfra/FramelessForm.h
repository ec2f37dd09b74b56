#pragma once

#include <QPointer>
#include <QWidget>

namespace INFRA {

class FrameLessTitleBar;

// A form without the system frame: the toolkit's title bar over one main widget. The form may
// own its main widget (deleted with the form) or only show it: a widget it does not own is
// handed back without a parent when the form goes or another main widget replaces it.
class FramelessForm : public QWidget
{
    Q_OBJECT
public:
    explicit FramelessForm(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~FramelessForm() override;

    FrameLessTitleBar* GetTitleBar() const { return m_titleBar; }
    QWidget* GetMainWidget() const;
    // Shows widget under the title bar; takeOwnership decides whether the form deletes it.
    // Setting the same widget again only changes the ownership.
    void SetMainWidget(QWidget* widget, bool takeOwnership = true);
    bool OwnsMainWidget() const { return m_ownsMain; }
    void SetTitle(const QString& title);

protected:
    void SetOwnsMainWidget(bool own) { m_ownsMain = own; }

private:
    void ReleaseMain();

    FrameLessTitleBar* m_titleBar;
    QPointer<QWidget> m_main;
    bool m_ownsMain = true;
};

} // namespace INFRA
