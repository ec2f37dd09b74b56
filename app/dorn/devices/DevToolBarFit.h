#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>

class QLabel;
class QLineEdit;
class QWidget;
class autoFitPushButton;

// Keeps a tool row of the device manager readable at any width: the buttons show their whole
// texts while they fit beside the totals and the filter box, otherwise all of them show their
// pictures only, each with its text as tool tip. The totals label is never cut.
class DevToolBarFit : public QObject
{
    Q_OBJECT
public:
    // The buttons belong to row (a widget with a horizontal layout); label and filter lie in it too.
    DevToolBarFit(QWidget* row, const QList<autoFitPushButton*>& buttons, QLabel* label, QLineEdit* filter);

    // Narrowest the filter box gets in a full row.
    static constexpr int FilterMinWidth = 150;

    // Applies the mode that fits the row's width now.
    void Fit();
    bool IsCompact() const { return m_compact; }

    // The picture of a tool-bar action: the style's "image/icons/dev/title/<name>_normal.png" when
    // the style has one, else a drawn one. Names: add, delete, upgrade, import, export, refresh,
    // filter, connect, disconnect, arm, disarm, status.
    static QIcon Icon(const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_row;
    QList<QPointer<autoFitPushButton>> m_buttons;
    QPointer<QLabel> m_label;
    QPointer<QLineEdit> m_filter;
    bool m_compact = false;
    bool m_fitting = false;
};
