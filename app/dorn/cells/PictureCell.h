#pragma once

// The cell of the picture panel: shows one picture of a picture search at a time, a waiting
// text while it steps and an error text when the last fetch failed. Its controller's blocking
// calls run as named background tasks; progress goes to the panel as commands 3002 (search
// loaded), 3004 (picture shown: request index and URI) and 3007 (a forward step showed nothing).

#include "Cell.h"
#include "PictureCellPanel.h"
#include "PictureActionCtrl.h"

#include <QPixmap>
#include <QStringList>

#include <functional>

class PictureCell : public Cell, public IPictureCell
{
    Q_OBJECT
public:
    // Lets the operator choose pictures from the offered lists (borrowed); fills chosen with new
    // owning lists of copies and returns true when confirmed. The download module installs the
    // picture download dialog here; without one nothing is offered.
    using PicturePicker = std::function<bool(const QVector<PictureListEntry>& offered, QVector<PictureListEntry>* chosen)>;
    static void SetPicturePicker(PicturePicker picker);

    explicit PictureCell(QWidget* parent = nullptr);
    ~PictureCell() override;

    void SetCommandFunc(Cell::CommandFunc func) override { m_command = std::move(func); }
    void OpenPictures(const PlaybackRequests& requests) override;
    void PlayPicture(int index, const QString& url) override;
    void PlayFirstPicture() override;
    void PlayNextPicture() override;
    void PlayPrevPicture() override;
    void DownloadPictures() override;
    int GetPictureFiles(QVector<PictureListEntry>& files) override;
    void Stop() override;
    void PaintContent(QPainter* painter, const QRect& inner) override;

    // The task names of this cell: the operation, "#", the index and a serial of the cell, so
    // that cells of two panels (both with a cell 0) never refuse each other's tasks.
    QString TaskName(const char* operation) const;
    QStringList TaskNames() const;

    PictureActionCtrl* Controller() const { return m_ctrl; }
    int Status() const { return m_status; }
    const QPixmap& Picture() const { return m_picture; }

private slots:
    void OnCloseWnd();
    void OnPacketAlready(int status, CPacket* packet);
    void OnPlayFileDesc(int index, QString url);
    void OnErrorReported(int code, QString name);

private:
    // false when a task of the name runs: then nothing of the request is done.
    bool StartTask(const QString& name, std::function<int()> work, std::function<void(int)> done);
    void Step(const char* operation, int (PictureActionCtrl::*step)(), bool reportEnd);
    void Send(unsigned command, const QVariant& value);

    PictureActionCtrl* m_ctrl = nullptr;
    Cell::CommandFunc m_command;
    int m_status = 0;
    QPixmap m_picture;
    CPacket* m_frame = nullptr;
    quint64 m_serial = 0;
    quint64 m_search = 0; // the search whose end may load the cell
};
