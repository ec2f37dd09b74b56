#include "PictureViewerPanel.h"

#include <KelBase/CPacket.h>

#include <QImage>
#include <QPainter>

PicturePanelGrid::PicturePanelGrid(INFRA::VideoPanel* panel, int index) : INFRA::VideoGrid(panel, index, panel)
{
    // The cell paints its picture itself; the play view stays out of the way.
    if (INFRA::GridView* view = GetPlayView())
        view->hide();
}

PicturePanelGrid::~PicturePanelGrid()
{
    SetPacket(nullptr);
}

void PicturePanelGrid::SetPacket(CPacket* packet)
{
    if (m_packet)
        m_packet->Release();
    m_packet = packet;
    if (m_packet)
        m_packet->AddRef();
}

void PicturePanelGrid::DecodePacket()
{
    if (!m_packet)
        return;
    const QImage image = QImage::fromData(m_packet->FrameGetData(), m_packet->FrameGetLength());
    if (image.isNull()) {
        m_picture = QPixmap();
        return;
    }
    m_picture = QPixmap::fromImage(image.scaled(size(), Qt::KeepAspectRatio, Qt::FastTransformation), Qt::AutoColor);
}

void PicturePanelGrid::RefreshLoading()
{
    SetLoading(m_picture.isNull());
    update();
}

void PicturePanelGrid::SetPictureInfo(const QString& uri, const QString& localPath)
{
    m_uri = uri;
    m_localPath = localPath;
    m_picture = QPixmap();
    RefreshLoading();
}

void PicturePanelGrid::ClearGrid()
{
    m_uri.clear();
    m_localPath.clear();
    SetLoading(false);
    m_picture = QPixmap();
    update();
}

QRect PicturePanelGrid::GetBorderRect() const
{
    const QRect r = rect();
    if (GetState() & 8)
        return r.adjusted(0, 0, -2, -2);
    return r.adjusted(0, 0, -1, -1);
}

void PicturePanelGrid::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setBackground(QColor(0x10, 0x10, 0x10));
    p.setPen(QColor(0xd0, 0xd0, 0xd0));
    DrawContent(&p, GetBorderRect().adjusted(1, 1, 0, 0));
    const bool selected = GetPanel() && GetPanel()->GetCurrentGrid() == Index();
    p.setPen(selected ? QColor(0x2e, 0x8b, 0xff) : QColor(0x40, 0x40, 0x40));
    p.setBrush(Qt::NoBrush);
    p.drawRect(GetBorderRect());
}

void PicturePanelGrid::DrawContent(QPainter* painter, const QRect& rect)
{
    painter->fillRect(rect, painter->background());
    const QFontMetrics fm = painter->fontMetrics();
    const QPoint c = rect.center();
    auto centred = [&](const QString& text) { painter->drawText(c.x() - fm.horizontalAdvance(text) / 2, c.y(), text); };
    if (IsLoading())
        centred(tr("K3519_DownloadWaiting"));
    else if (!m_picture.isNull()) {
        if (m_error != 0)
            centred(tr("K3522_MsgDownloadFileErr"));
        else
            painter->drawPixmap(rect, m_picture);
    }
}

PictureViewerPanel::PictureViewerPanel(QWidget* parent) : INFRA::VideoPanel(parent, PictureGrids)
{
    setContentsMargins(0, 0, 0, 0);
}

INFRA::VideoGrid* PictureViewerPanel::CreateGrid(int index)
{
    return new PicturePanelGrid(this, index);
}

void PictureViewerPanel::CloseGrid(int index, bool)
{
    if (auto* cell = PictureGrid(index))
        cell->ClearGrid();
}

void PictureViewerPanel::ClosePanel()
{
    const int cells = GetGridLayout().GetGridCount();
    for (int i = 0; i < cells; ++i)
        CloseGrid(i, true);
}
