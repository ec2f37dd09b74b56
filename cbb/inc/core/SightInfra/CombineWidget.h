#pragma once

#include <QHash>
#include <QPair>
#include <QPixmap>

#include "SightInfra/CommonInfoTile.h"
#include "SightInfra/PageBase.h"

class QStackedWidget;

namespace INFRA {

class ToolBox;
class ToolBoxWidget;

// Navigation box of a combined page: a tool box whose sections and entries each stand for one
// client widget. Selecting a button (or SetCurrentTab) announces SignalTbSelected(tab, sub).
class CombineToolBox : public QWidget
{
    Q_OBJECT
public:
    explicit CombineToolBox(QWidget* parent = nullptr);
    ~CombineToolBox() override;

    // A section bound to client (no entries); its tab index.
    int AddItem(const QString& title, QWidget* client, const QPixmap& icon = QPixmap());
    // An entry of section tab bound to client; its sub index, -1 for an unknown tab.
    int AddItem(int tab, const QString& title, QWidget* client);
    // A section with an icon (path, may be empty) whose clients are given through the section:
    // ToolBoxWidget::addItem(client, title) for entries, BindClient on its header for the whole
    // section.
    ToolBoxWidget* AddItem(const QString& iconPath, const QString& title);

    // Client of a section header (sub -1) or an entry; null when nothing is bound there.
    QWidget* GetClient(int tab, int sub = -1) const;
    // Header tile of a section; null for an unknown tab.
    CommonInfoTile* GetIconBtn(int tab) const;
    ToolBox* GetToolBox() const { return m_toolBox; }

    // Selects a section (sub -1: its header's client, or its first entry when it has entries).
    void SetCurrentTab(int tab, int sub = -1);
    int GetCurrentTab() const { return m_currentTab; }
    int GetCurrentSub() const { return m_currentSub; }
    void SetEnable(int tab, bool enable);
    // sub -1: the section as a whole (its entries keep their own state); otherwise one entry,
    // with the tile's menu entries of the same target.
    void SetEnable(int tab, int sub, bool enable);

signals:
    void SignalClientAdded(QWidget* client);
    void SignalTbSelected(int tab, int sub);

private:
    void OnClicked(int tab, int sub);
    void OnClientBound(int tab, int sub, QWidget* client);

    ToolBox* m_toolBox;
    QHash<QPair<int, int>, QWidget*> m_clients;
    int m_currentTab = -1;
    int m_currentSub = -1;
};

// Page made of a navigation box on the left and the stacked client widgets beside it. The
// client shown is the one of the selected button; a client that is a page is unloaded when it
// goes and loaded when it comes while this page is opened.
class CombineWidget : public PageBase
{
    Q_OBJECT
public:
    explicit CombineWidget(int pageId, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~CombineWidget() override;

    QStackedWidget* GetClientWidget() const { return m_clients; }
    CombineToolBox* GetNavigationBox() const { return m_navigation; }

public slots:
    // Shows client (a widget of the navigation box); the page it replaces is unloaded and a
    // client that is a page is loaded.
    virtual void OnTbSelected(QWidget* client);

private:
    void OnClientAdded(QWidget* client);

    CombineToolBox* m_navigation;
    QStackedWidget* m_clients;
};

} // namespace INFRA
