#pragma once

// The slide show's panel of picture cells (the toolkit's video panel of grid type 4) and its
// cell: a cell holds the downloaded picture's data (one packet reference), decodes it once into
// a pixmap of the cell's size, and paints it, the waiting text while loading, or the error
// text over an earlier picture after a failed download.

#include <SightInfra/VideoPanel.h>

#include <QPixmap>
#include <QString>

class CPacket;

class PicturePanelGrid : public INFRA::VideoGrid
{
    Q_OBJECT
public:
    PicturePanelGrid(INFRA::VideoPanel* panel, int index);
    ~PicturePanelGrid() override;

    // Releases the held packet; holds a reference on the new one (null holds none).
    void SetPacket(CPacket* packet);
    CPacket* GetPacket() const { return m_packet; }
    // The held packet's picture, scaled to the cell; a packet that is no image leaves a null
    // picture. Without a packet nothing changes.
    void DecodePacket();
    // Loading while there is no picture.
    void RefreshLoading();
    void SetPictureInfo(const QString& uri, const QString& localPath);
    int GetErrorCode() const { return m_error; }
    void SetErrorCode(int code) { m_error = code; }
    const QPixmap& GetPicture() const { return m_picture; }
    const QString& GetUri() const { return m_uri; }
    // Forgets the picture and its addresses; the packet and the error code stay.
    void ClearGrid();
    QRect GetBorderRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void DrawContent(QPainter* painter, const QRect& rect);

private:
    QString m_uri;
    QString m_localPath;
    QPixmap m_picture;
    int m_error = 0;
    CPacket* m_packet = nullptr;
};

class PictureViewerPanel : public INFRA::VideoPanel
{
    Q_OBJECT
public:
    explicit PictureViewerPanel(QWidget* parent = nullptr);

    void CloseGrid(int index, bool flag = true) override;
    // Clears every cell of the layout, also those never used.
    void ClosePanel();
    PicturePanelGrid* PictureGrid(int index) { return qobject_cast<PicturePanelGrid*>(GetIndexGrid(index, false)); }

protected:
    INFRA::VideoGrid* CreateGrid(int index) override;
};
