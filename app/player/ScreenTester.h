#pragma once

#include <QWidget>

struct VMSScreen;

// The overlay that shows a screen its number: black, 300 x 300, on top, deleted when closed.
class ScreenTester : public QWidget
{
    Q_OBJECT
public:
    explicit ScreenTester(const VMSScreen* screen);
    const VMSScreen* Record() const { return m_screen; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const VMSScreen* m_screen;
};
