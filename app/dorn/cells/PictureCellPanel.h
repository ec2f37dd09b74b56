#pragma once

// The cell panel of the playback page's picture mode: it routes picture operations to the selected
// cell and turns the picture cells' commands into signals.

#include "CellPanel.h"
#include "PlaybackRequest.h"

#include <QString>
#include <QVector>

struct PictureListEntry;

// What the panel asks of a picture cell; the picture cell implements it beside Cell.
class IPictureCell
{
public:
    virtual ~IPictureCell() = default;
    virtual void SetCommandFunc(Cell::CommandFunc func) = 0;
    virtual void OpenPictures(const PlaybackRequests& requests) = 0;
    virtual void PlayPicture(int index, const QString& url) = 0;
    virtual void PlayFirstPicture() = 0;
    virtual void PlayNextPicture() = 0;
    virtual void PlayPrevPicture() = 0;
    virtual void DownloadPictures() = 0;
    virtual int GetPictureFiles(QVector<PictureListEntry>& files) = 0;
};

class PictureCellPanel : public CellPanel
{
    Q_OBJECT
public:
    // Makes the cells of the panel; without one the panel makes PictureCells.
    using CellFactory = std::function<Cell*(QWidget* parent)>;

    explicit PictureCellPanel(QWidget* parent = nullptr);
    ~PictureCellPanel() override;

    // Set before the first layout is applied.
    void SetCellFactory(CellFactory factory) { m_factory = std::move(factory); }

    QVariant OnCommand(unsigned int command, QVariant arg) override;

    void OpenPictures(const PlaybackRequests& requests);
    void PlayPicture(int index, const QString& url);
    void PlayFirstPicture();
    void PlayNextPicture();
    void PlayPrevPicture();
    void DownloadPictures();
    // -1 without a selected picture cell.
    int GetPictureFiles(QVector<PictureListEntry>& files);

signals:
    void sigCellWorking(bool bSucc);
    void sigPlayFileDesc(int index, QString fileUrl);
    void sigPlayFileFail();

protected:
    Cell* CreateCell() override;
    void AttachCell(Cell* cell, int index) override;

private:
    IPictureCell* SelectedPictureCell() const;

    CellFactory m_factory;
};
