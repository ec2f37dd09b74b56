#pragma once

#include <QPixmap>
#include <QPoint>
#include <QWidget>

class autoCutLabel;
class EMapDrawArea;
class IVMSData;
class QLabel;
class QMouseEvent;

// One thing placed on a map (1 camera, 2 alarm input, 3 hot zone): an icon that shows its state,
// its name below, and the camera's view sector as a sibling widget. Its position is its centre in
// pixels of the picture at scale 1. In edit mode (movable) it can be selected and dragged; outside
// it a double-click opens the camera's live video or the linked map.
class EMapItem : public QWidget
{
    Q_OBJECT
public:
    static constexpr int DefaultWidth = 60;
    static constexpr int DefaultHeight = 66;

    explicit EMapItem(QWidget* parent = nullptr);
    ~EMapItem() override;

    // The icon file of a state under the skin's picture folder; empty for no icon.
    static QString StateIcon(int state);
    void setState(int state);
    int state() const { return m_state; }
    void setName(const QString& name);
    void setStateAndName(int state, const QString& name);
    QString name() const { return m_name; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    bool isMovable() const { return m_movable; }

    void setItemId(int id) { m_id = id; }
    void setGroupId(int id) { m_groupId = id; }
    void setItemType(int type) { m_type = type; }
    // Takes over one reference of data (the previous one is released).
    void setData(IVMSData* data);
    void setPosition(const QPoint& p) { m_position = p; }
    void setLayoutSize(int w, int h) { m_layoutW = w; m_layoutH = h; }
    int itemId() const { return m_id; }
    int groupId() const { return m_groupId; }
    int itemType() const { return m_type; }
    IVMSData* data() const { return m_data; }
    QPoint position() const { return m_position; }
    QSize layoutSize() const { return m_layoutW < 0 ? size() : QSize(m_layoutW, m_layoutH); }
    EMapDrawArea* sector() const { return m_sector; }
    QLabel* iconLabel() const { return m_icon; }

public slots:
    void setEnableMoveSlot(bool movable);
    void callPreviewDlg();
    void callAreaMove(int radius);
    void callItemPress(QMouseEvent* e);
    void callItemMove(QMouseEvent* e);
    void callItemRelease(QMouseEvent* e);
    void callItemDoubleClick(QMouseEvent* e);

signals:
    void itemMoved(int id, int type, int x, int y);
    void selectItem(int id, int type);
    void chooseItem(int id, int groupId, int type, QPoint global);
    void itemDoubleClicked(int id);
    void itemRightClicked(int id, int type, QPoint global);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyHeight();

    QLabel* m_icon;
    autoCutLabel* m_nameLabel;
    // What the item paints for its two labels: the state's icon at its shown size, and the name
    // band as the label draws it, with the text and size it was drawn for.
    QPixmap m_iconShown;
    QPixmap m_band;
    QString m_bandText;
    QSize m_bandSize;
    EMapDrawArea* m_sector;
    QPoint m_position;
    IVMSData* m_data = nullptr;
    QString m_name;
    int m_id = -1;
    int m_groupId = 0;
    int m_type = 0;
    int m_state = -1;
    bool m_selected = false;
    bool m_movable = false;
    int m_fixedWidth = -1;
    QPoint m_pressPoint;
    int m_layoutW = -1;
    int m_layoutH = -1;
};
