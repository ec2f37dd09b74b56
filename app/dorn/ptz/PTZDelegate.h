#pragma once

// Row-action painters of the PTZ panel's tables: the buttons of the last column and the red
// running row. PTZDelegate serves the presets; the tour, line-scan and pattern tables have their
// own button lists (PTZCruiseDelegate, PTZLineScanDelegate, PTZPatrolDelegate below).

#include <SightInfra/VMSDelegate.h>

#include <QSet>

class PTZDelegate : public VMSDelegate
{
    Q_OBJECT
public:
    PTZDelegate(QAbstractItemView* view, QObject* owner);

    QVector<ActionInfo>* GetIndexAction(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void drawTextColor(const QModelIndex& index, QPalette::ColorRole& role, QColor& color) const override;

    void MarkRow(int row) { m_marked.insert(row); }
    void ClearMarks() { m_marked.clear(); }
    bool IsMarked(int row) const { return m_marked.contains(row); }
    void SetCurrentRow(int row) { m_selected = row; }
    int GetCurrentRow() const { return m_selected; }
    // The running row and what runs on it (0 the run, 2 the third button's recording/limit).
    void SetRunning(int row, int action)
    {
        m_runningRow = row;
        m_runningAction = action;
    }
    int GetRunningRow() const { return m_runningRow; }
    int GetRunningAction() const { return m_runningAction; }

protected:
    // The first button of a list carries the row flag on every row but the selected one.
    void FlagFirst(QVector<ActionInfo>* list, int row) const;

    QSet<int> m_marked;
    int m_selected = -1;
    int m_runningRow = -1;
    int m_runningAction = -1;
    mutable QVector<ActionInfo> m_listA, m_listB;
};

class PTZCruiseDelegate : public PTZDelegate
{
    Q_OBJECT
public:
    using PTZDelegate::PTZDelegate;
    QVector<ActionInfo>* GetIndexAction(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class PTZLineScanDelegate : public PTZDelegate
{
    Q_OBJECT
public:
    using PTZDelegate::PTZDelegate;
    QVector<ActionInfo>* GetIndexAction(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class PTZPatrolDelegate : public PTZDelegate
{
    Q_OBJECT
public:
    using PTZDelegate::PTZDelegate;
    QVector<ActionInfo>* GetIndexAction(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The tour points' painter: draws as the toolkit's delegate does, with no buttons of its own.
class PTZCruiseInfoDelegate : public VMSDelegate
{
    Q_OBJECT
public:
    PTZCruiseInfoDelegate(QAbstractItemView* view, QObject* owner);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
