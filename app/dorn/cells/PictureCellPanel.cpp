#include "PictureCellPanel.h"

#include "PictureCell.h"

PictureCellPanel::PictureCellPanel(QWidget* parent) : CellPanel(parent) {}

PictureCellPanel::~PictureCellPanel()
{
    // The base disposes of the cells later; none may reach this panel after it is gone.
    for (int i = 0; i < GetCellTotal(); ++i)
        if (auto* picture = dynamic_cast<IPictureCell*>(GetCellByIndex(i)))
            picture->SetCommandFunc(nullptr);
}

Cell* PictureCellPanel::CreateCell()
{
    return m_factory ? m_factory(this) : new PictureCell(this);
}

void PictureCellPanel::AttachCell(Cell* cell, int index)
{
    if (auto* picture = dynamic_cast<IPictureCell*>(cell))
        picture->SetCommandFunc([this](unsigned int command, QVariant arg) { return OnCommand(command, arg); });
    CellPanel::AttachCell(cell, index);
}

QVariant PictureCellPanel::OnCommand(unsigned int command, QVariant arg)
{
    switch (command) {
    case 3002:
        if (GetSelectedCell())
            emit sigCellWorking(arg.toBool());
        return QVariant();
    case 3004: {
        const QVariantList values = arg.toList();
        if (values.size() != 2)
            return QVariant(-1);
        if (GetSelectedCell())
            emit sigPlayFileDesc(values.at(0).toInt(), values.at(1).toString());
        return QVariant();
    }
    case 3007:
        emit sigPlayFileFail();
        return QVariant();
    default:
        return CellPanel::OnCommand(command, arg);
    }
}

IPictureCell* PictureCellPanel::SelectedPictureCell() const
{
    return dynamic_cast<IPictureCell*>(GetSelectedCell());
}

void PictureCellPanel::OpenPictures(const PlaybackRequests& requests)
{
    if (IPictureCell* cell = SelectedPictureCell())
        cell->OpenPictures(requests);
}

void PictureCellPanel::PlayPicture(int index, const QString& url)
{
    if (IPictureCell* cell = SelectedPictureCell())
        cell->PlayPicture(index, url);
}

void PictureCellPanel::PlayFirstPicture()
{
    if (IPictureCell* cell = SelectedPictureCell())
        cell->PlayFirstPicture();
}

void PictureCellPanel::PlayNextPicture()
{
    if (IPictureCell* cell = SelectedPictureCell())
        cell->PlayNextPicture();
}

void PictureCellPanel::PlayPrevPicture()
{
    if (IPictureCell* cell = SelectedPictureCell())
        cell->PlayPrevPicture();
}

void PictureCellPanel::DownloadPictures()
{
    if (IPictureCell* cell = SelectedPictureCell())
        cell->DownloadPictures();
}

int PictureCellPanel::GetPictureFiles(QVector<PictureListEntry>& files)
{
    IPictureCell* cell = SelectedPictureCell();
    return cell ? cell->GetPictureFiles(files) : -1;
}
