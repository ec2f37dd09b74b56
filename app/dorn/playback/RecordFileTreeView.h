#pragma once

#include "RecordFileModel.h"

#include <QColor>
#include <QTreeView>

class RecordFileDelegate;

// The record-file list beside the playback cells: the files behind what a cell plays (or the
// pictures of each cell), with the playing file marked. A double click asks to play a file.
class RecordFileTreeView : public QTreeView
{
    Q_OBJECT
    Q_PROPERTY(QColor TxtBgColor READ TxtBgColor WRITE SetTxtBgColor)
    Q_PROPERTY(QColor NorBgColor READ NorBgColor WRITE SetNorBgColor)
    Q_PROPERTY(QColor SelBgColor READ SelBgColor WRITE SetSelBgColor)
    Q_PROPERTY(QColor HovBgColor READ HovBgColor WRITE SetHovBgColor)
public:
    explicit RecordFileTreeView(QWidget* parent = nullptr);

    void SetFileList(CKelFileDescList* list, const QString& name);
    void SetPictureLists(const QMap<int, RecordFilePictureList>& lists);
    void SelectPlayingFile(const QString& url);
    void SelectFile(const QString& url);

    RecordFileModel* Model() const { return m_model; }
    RecordFileDelegate* Delegate() const { return m_delegate; }

    QColor TxtBgColor() const { return m_txtBg; }
    QColor NorBgColor() const { return m_norBg; }
    QColor SelBgColor() const { return m_selBg; }
    QColor HovBgColor() const { return m_hovBg; }
    void SetTxtBgColor(const QColor& c);
    void SetNorBgColor(const QColor& c);
    void SetSelBgColor(const QColor& c);
    void SetHovBgColor(const QColor& c);

signals:
    void sigPlayFileDesc(QString fileUrl);
    void sigPlayFileDesc2(int idx, QString fileUrl);
    void sigUpdateBgColor();

protected:
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;

private slots:
    void OnDoubleClicked(const QModelIndex& index);

private:
    QModelIndex ResolveIndex(const QString& url) const;
    void CopyColors();

    RecordFileModel* m_model;
    RecordFileDelegate* m_delegate;
    QColor m_txtBg{QStringLiteral("#333333")};
    QColor m_norBg{QStringLiteral("#232323")};
    QColor m_selBg{QStringLiteral("#1d6dc3")};
    QColor m_hovBg{QStringLiteral("#484848")};
};
