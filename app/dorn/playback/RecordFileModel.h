#pragma once

#include <QAbstractItemModel>
#include <QMap>

class CKelFileDesc;
class CKelFileDescList;
class RecordFileNode;

// A picture cell's list for the record-file list.
struct RecordFilePictureList
{
    CKelFileDescList* list = nullptr;
    QString name;
};

// Read-only tree of the record-file list: groups under the root, files under the groups. The
// delegate paints the rows; data() only gives the tool tip.
class RecordFileModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit RecordFileModel(QObject* parent = nullptr);
    ~RecordFileModel() override;

    void SetFileList(CKelFileDescList* list, const QString& name);
    void SetPictureLists(const QMap<int, RecordFilePictureList>& lists);
    void Clear();
    QModelIndex FindByUrl(const QString& url) const;
    QModelIndex FindByUrlInGroup(int group, const QString& url) const;
    QModelIndex FirstFile() const;
    void MarkPlaying(const QModelIndex& index);

    static RecordFileNode* NodeOf(const QModelIndex& index);
    static QString RecordRowText(const CKelFileDesc& desc);
    static QString PictureRowText(const CKelFileDesc& desc);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void RemoveAll();
    RecordFileNode* m_root;
};
