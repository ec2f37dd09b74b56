#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>

class FlowLayout;
class QLabel;
class QLineEdit;
class QWidget;
class autoFitPushButton;

// Keeps a tool row of the device manager readable at any width: every button shows its picture
// and its whole text, and the buttons wrap onto further lines where one line does not hold them
// beside the totals and the filter box, which stay at the right of the first line. The totals
// label is never cut.
class DevToolBarFit : public QObject
{
    Q_OBJECT
public:
    // The buttons lie in row (a widget with a horizontal layout), and so do label and filter. The
    // buttons move into a box of their own at the row's start ("wgtDevButtons").
    DevToolBarFit(QWidget* row, const QList<autoFitPushButton*>& buttons, QLabel* label, QLineEdit* filter);

    // Narrowest the filter box gets in a full row.
    static constexpr int FilterMinWidth = 150;

    // Keeps the totals whole as their text changes.
    void Fit();
    // The lines the shown buttons take now: 1 while the row holds them all.
    int Lines() const;

    // The picture of a tool-bar action: the style's "image/icons/dev/title/<name>_normal.png" when
    // the style has one, else a drawn one. Names: add, delete, upgrade, import, export, refresh,
    // filter, connect, disconnect, arm, disarm, status.
    static QIcon Icon(const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_row;
    QPointer<QWidget> m_box;
    QList<QPointer<autoFitPushButton>> m_buttons;
    QPointer<QLabel> m_label;
    QPointer<QLineEdit> m_filter;
    bool m_fitting = false;
};
