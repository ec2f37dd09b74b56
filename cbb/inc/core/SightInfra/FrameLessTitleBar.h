#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace INFRA {

// Title bar of the toolkit's frameless forms: the title at the left, then the extra buttons of
// the owner, then the close button (shown only when the owner asks for it).
class FrameLessTitleBar : public QWidget
{
    Q_OBJECT
public:
    explicit FrameLessTitleBar(QWidget* parent = nullptr);

    void SetTitle(const QString& title);
    QString GetTitle() const;
    void SetCloseVisible(bool visible);
    QToolButton* GetCloseButton() const { return m_close; }

    // Adds an owner's button and takes it as a child. Left-aligned buttons follow the title,
    // right-aligned ones (Qt::AlignRight, the usual case) sit before the close button, each in
    // the order added. A null button or one already in the bar is ignored.
    void AddButton(QWidget* button, Qt::Alignment align = Qt::AlignRight);

signals:
    void SigClose();

private:
    QHBoxLayout* m_row;
    QLabel* m_title;
    QToolButton* m_close;
    int m_leftCount = 0;
};

} // namespace INFRA
