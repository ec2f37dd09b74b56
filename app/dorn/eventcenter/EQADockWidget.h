#pragma once

#include <QDockWidget>

class EQATitleBar;

// The event dock: collapsed to its title bar, or expanded to 320 pixels with the compact copy
// of the real-time event page. A press outside an expanded, unpinned dock collapses it unless
// a modal dialog is open.
class EQADockWidget : public QDockWidget
{
    Q_OBJECT
public:
    static constexpr int ExpandedHeight = 320;

    explicit EQADockWidget(QWidget* parent = nullptr);
    ~EQADockWidget() override;

    void SetTitleBar(EQATitleBar* bar);
    EQATitleBar* TitleBar() const { return m_titleBar; }
    bool IsExpanded() const;
    void Expand();
    void Collapse();

public slots:
    void OnClose();
    void OnPin(bool);
    void OnMaximize();
    void OnDirection();

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    EQATitleBar* m_titleBar = nullptr;
};
