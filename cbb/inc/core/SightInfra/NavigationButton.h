#pragma once

#include <QPixmap>
#include <QToolButton>

class QAction;

// Tile of the control panel: an icon over a main text. The button carries an id (a page id, a
// screen id) and emits clicked(int) with it, so one slot can serve a row of buttons.
class NavigationButton : public QToolButton
{
    Q_OBJECT
public:
    explicit NavigationButton(QWidget* parent = nullptr);
    ~NavigationButton() override;

    void SetButtonId(int id) { m_buttonId = id; }
    int GetButtonId() const { return m_buttonId; }

    void SetMainText(const QString& text);
    QString GetMainText() const { return m_mainText; }

    // Icon of the tile; a null pixmap leaves the tile with its text only.
    void SetIconPixmap(const QPixmap& pixmap);

signals:
    // Emitted on a click with the button id.
    void clicked(int id);

private:
    int m_buttonId = 0;
    QString m_mainText;
};

// Horizontal tile: the icon beside the main text (the maintenance column, the help centre).
class NavigationButtonH : public NavigationButton
{
    Q_OBJECT
public:
    explicit NavigationButtonH(QWidget* parent = nullptr);
    ~NavigationButtonH() override;
};

// Tile of one preview screen. Besides opening the screen (clicked(int) with the screen id), its
// context menu asks to delete the screen, to rename and rebind it, and to recall its page from
// the window it was moved to.
class SubPreviewButton : public NavigationButton
{
    Q_OBJECT
public:
    explicit SubPreviewButton(QWidget* parent = nullptr);
    ~SubPreviewButton() override;

    QAction* GetDeleteAction() const { return m_delete; }
    QAction* GetSetScreenAction() const { return m_setScreen; }
    QAction* GetRecallAction() const { return m_recall; }

signals:
    void SignalDeletePreview();
    void SignalSetPreviewScreen();
    void SignalPreviewRecall();

protected:
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();

    QAction* m_delete = nullptr;
    QAction* m_setScreen = nullptr;
    QAction* m_recall = nullptr;
};
