#pragma once

#include <QPixmap>
#include <QWidget>

// The picture the event service keeps for an event, or a placeholder: drawn at its own size in
// the middle when it fits, else scaled to the widget keeping its aspect ratio.
class PagePicView : public QWidget
{
    Q_OBJECT
public:
    explicit PagePicView(QWidget* parent = nullptr);

    // Decodes the bytes (format from the data); null, empty or undecodable data: placeholder. 0.
    int SetPicture(const unsigned char* data, quint32 length);
    bool HasPicture() const { return !m_picture.isNull(); }
    // Where DrawPicture puts a pixmap of that size in a widget of this size (for the tests).
    static QRect TargetRect(const QSize& widget, const QSize& pixmap);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void DrawPicture(QPainter& painter, const QPixmap& pixmap);

    QPixmap m_picture;
    QPixmap m_placeholder;
};
