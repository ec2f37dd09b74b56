#pragma once

// The base of the real-time plate panels: four plate cards filled by index from plate results
// on the feeder thread, a count of the cards filled, and the details dialog made on first use,
// which steps through the cards from the newest (index 0) to older ones.

#include "smart/ISmartPanelBase.h"
#include "smart/anpr/ILprPanelMediator.h"

#include <QList>

#include <atomic>
#include <functional>

class LprDetailDialog;
class LprView;

class LprPanelBase : public ISmartPanelBase, public ILprPanelMediator
{
    Q_OBJECT
public:
    explicit LprPanelBase(QWidget* parent = nullptr);
    ~LprPanelBase() override;

    int Capacity() override { return 4; }
    // Any thread: the card locks its own data and posts its repaint.
    void SetItem(int index, ISmartInfo* info) override;
    // Feeder thread: one more card filled; the open details keep their record.
    void Refresh() override;
    void Clear() override;
    virtual bool IsComparePanel() const { return false; }

    void ShowRecordAt(int index) override;
    void ShowDetails(LprView* card) override;

    int FilledCount() const { return m_filled.load(); }
    const QList<LprView*>& Cards() const { return m_cards; }
    LprDetailDialog* DetailDialog() const { return m_dialog; }
    // Runs the details dialog (tests answer it themselves); exec with show mode 2 by default.
    void SetDialogRunner(std::function<int(LprDetailDialog*)> runner) { m_runDialog = std::move(runner); }

protected:
    void paintEvent(QPaintEvent* event) override;

    QList<LprView*> m_cards;

private:
    LprDetailDialog* m_dialog = nullptr;
    std::atomic<int> m_filled{0};
    std::function<int(LprDetailDialog*)> m_runDialog;
};

// The four newest plate results with a list verdict, in a column, with their list names.
class LprComparePanel : public LprPanelBase
{
    Q_OBJECT
public:
    explicit LprComparePanel(QWidget* parent = nullptr);
    bool IsComparePanel() const override { return true; }

signals:
    void sigMoreClicked(int which);
};

// The four newest plate results in a strip that folds to its toggle bar; its height follows
// its width while unfolded.
class LprSnapshotPanel : public LprPanelBase
{
    Q_OBJECT
public:
    explicit LprSnapshotPanel(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    bool IsExpanded() const { return m_expanded; }
    void ToggleContent();

signals:
    void sigMoreClicked(int which);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_expanded = true;
    QWidget* m_bar = nullptr;
    QWidget* m_content = nullptr;
    class QToolButton* m_toggle = nullptr;
};
