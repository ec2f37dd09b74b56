#pragma once

#include <QObject>

class QPushButton;

// Keeps a push button at least as wide as its text needs under the style in force (a style
// sheet's padding counts only once the button is polished), and never under a given width.
// Child of the button; fixed: the button's width is set, else only its minimum.
class ButtonWidthKeeper : public QObject
{
public:
    ButtonWidthKeeper(QPushButton* button, int least, bool fixed);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Apply();

    QPushButton* m_button;
    int m_least;
    bool m_fixed;
};
