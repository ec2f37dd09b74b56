#pragma once

#include <QPixmap>
#include <QVariant>
#include <QWidget>

class QToolButton;

// A picture tile: the picture, an info text under it and a check box on its corner, with the
// picture id and a value of its owner. A change of the box emits checkState (2 ticked, 0
// cleared); setChecked changes the box the same way, so a tile restored to ticked before it is
// connected adds nothing. A sample slot shows a delete button instead (showDelete), which emits
// deletePic. The tile paints itself (no child widgets), so a page of fifty is cheap to make.
class pictureWidget : public QWidget
{
    Q_OBJECT
public:
    explicit pictureWidget(QWidget* parent = nullptr);

    void setPixmap(const QPixmap& pixmap);
    const QPixmap& pixmap() const { return m_pixmap; }
    void setInfo(const QString& text);
    QString info() const { return m_info; }
    void setData(const QVariant& data) { m_data = data; }
    QVariant data() const { return m_data; }
    void setPicId(int id) { m_picId = id; }
    int picId() const { return m_picId; }
    // Shows the check box.
    void select(bool on);
    void setChecked(bool checked);
    // The same, as the operator's tick.
    void setCheckState(bool checked) { setChecked(checked); }
    bool isChecked() const { return m_checked; }
    void showDelete(bool on);
    // Where the check box is drawn (clicks there tick or clear it).
    QRect checkRect() const;

    QSize sizeHint() const override { return QSize(135, 200); }

signals:
    void checkState(int picId, int state, QPixmap* pixmap, pictureWidget* widget);
    void deletePic(int picId);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int InfoHeight() const;

    QPixmap m_pixmap;
    QString m_info;
    QVariant m_data;
    int m_picId = -1;
    bool m_select = false;
    bool m_checked = false;
    QToolButton* m_delete = nullptr;
};
