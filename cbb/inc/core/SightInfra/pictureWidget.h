#pragma once

#include <QPixmap>
#include <QVariant>
#include <QWidget>

class QCheckBox;
class QLabel;
class QToolButton;

// A picture tile: the picture, an info text under it and a check box, with the picture id and
// a value of its owner. A change of the box emits checkState (2 ticked, 0 cleared); setChecked
// changes the box the same way, so a tile restored to ticked before it is connected adds nothing.
// A sample slot shows a delete button instead (showDelete), which emits deletePic.
class pictureWidget : public QWidget
{
    Q_OBJECT
public:
    explicit pictureWidget(QWidget* parent = nullptr);

    void setPixmap(const QPixmap& pixmap);
    const QPixmap& pixmap() const { return m_pixmap; }
    void setInfo(const QString& text);
    QString info() const;
    void setData(const QVariant& data) { m_data = data; }
    QVariant data() const { return m_data; }
    void setPicId(int id) { m_picId = id; }
    int picId() const { return m_picId; }
    // Shows the check box.
    void select(bool on);
    void setChecked(bool checked);
    // The same, as the operator's tick.
    void setCheckState(bool checked) { setChecked(checked); }
    bool isChecked() const;
    void showDelete(bool on);

signals:
    void checkState(int picId, int state, QPixmap* pixmap, pictureWidget* widget);
    void deletePic(int picId);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Redraw();

    QLabel* m_picture = nullptr;
    QLabel* m_info = nullptr;
    QCheckBox* m_check = nullptr;
    QToolButton* m_delete = nullptr;
    QPixmap m_pixmap;
    QVariant m_data;
    int m_picId = -1;
};
