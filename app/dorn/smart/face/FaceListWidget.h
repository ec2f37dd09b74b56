#pragma once

// The face library tab of the face page: the face lists of one intelligent device at a time in
// a tree, and the pictures of the opened list 20 to a page in a table, with the list and picture
// operations. Everything lives on the devices; the page keeps one CGI connection to the device
// of the tree and one to the device whose list is on show, so that picture operations reach
// only that device whatever the tree shows meanwhile.
//
// The device load and the picture query run on one worker queue, one after the other, and the
// page takes no input while either runs (they share the connections, the list vector and the
// query result).

#include "core/DornDispatcher.h"

#include <KelNetCGI/KelNetCGIFace.h>
#include <SightInfra/VMSPermWidget.h>

#include <QMap>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <vector>

class AddFaceWidget;
class FaceListDelegate;
class FaceListModel;
class FacePictureListManager;
class QListWidget;
class FaceListTreeModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QAbstractItemView;
class QPushButton;
class QTableView;
class QToolButton;
class QTreeView;
class QWidget;
class TreeItemDelegate;

class FaceListWidget : public INFRA::VMSPermWidget, public DornDispatcher
{
    Q_OBJECT
public:
    explicit FaceListWidget(QWidget* parent = nullptr);
    ~FaceListWidget() override;

    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;
    int OnDataResetEvent(VMSAppEvent* event) override;

    // The save-file choice of the template (tests answer it); empty: nothing chosen.
    using SaveChooser = std::function<QString(QWidget* parent, const QString& proposed)>;
    static void SetSaveChooser(SaveChooser chooser);
    // The folder that holds "Template.zip"; the program's folder when empty.
    static void SetProgramFolder(const QString& folder);
    // Runs the face picture dialog (tests fill it in); true when it stored the picture.
    // The export's folder choice (tests answer it); empty: none chosen.
    using FolderChooser = std::function<QString(QWidget* parent)>;
    static void SetFolderChooser(FolderChooser chooser);
    // Runs the import dialog (tests drive it); null runs it modally.
    using ImportRunner = std::function<void(class ImportFaceWidget& dialog)>;
    static void SetImportRunner(ImportRunner runner);
    using PictureDialogRunner = std::function<bool(AddFaceWidget& dialog)>;
    static void SetPictureDialogRunner(PictureDialogRunner runner);

    // "a,b" -> "\"a,b\"": a value with a comma, a double quote or a line feed is quoted, its
    // quotes doubled; any other value stays as it is.
    static QString escapeCsvField(QString value);
    // (total + 19) / 20.
    static int PageCount(int total) { return (total + 19) / 20; }

    // For tests and the page's parts: state as shown.
    QComboBox* DeviceCombo() const { return m_devices; }
    QTreeView* Tree() const { return m_tree; }
    FaceListTreeModel* TreeModel() const { return m_treeModel; }
    QTableView* Table() const { return m_table; }
    FaceListModel* TableModel() const { return m_tableModel; }
    QListWidget* Grid() const { return m_grid; }
    FacePictureListManager* Tiles() const { return m_tiles; }
    int CurrentPage() const { return m_page; }
    int Total() const { return m_total; }
    // True while the device load or a query runs.
    bool IsBusy() const { return m_pending > 0; }
    const std::vector<FACE_LIST_INFO>& Lists() const { return m_lists; }
    // The ticked pictures of the view on show: tiles from the last to the first, table rows in
    // row order; valid until the next query.
    QList<const PIC_INFO*> GetSelectedPics() const;

public slots:
    void on_comboBox_dev_currentIndexChanged(int index);
    void OnTreeItemDoubleClicked(const QModelIndex& index);
    void OnTreeAction(QAbstractItemView* view, const QModelIndex& index, int action);
    void OnTableAction(QAbstractItemView* view, const QModelIndex& index, int action);
    void on_btnSearch_clicked();
    void on_btnReset_clicked();
    void on_btnPrePage_clicked();
    void on_btnNextPage_clicked();
    void on_lineEdit_PageNum_returnPressed();
    void on_cbBox_perpageNum_currentIndexChanged(int index);
    void on_btnAdd_clicked();
    void ModifyPictureRow(int row);
    void on_btnDelete_clicked();
    void on_btnModeling_clicked();
    void on_btnCopyTo_clicked();
    void on_btnDownTemplate_clicked();
    void on_btnExport_clicked();
    void on_btnImport_clicked();
    // Writes the ticked pictures to folder: "FacePicutre.csv" and "Image/"; 0, -1 no picture
    // folder, -2 the CSV file cannot be written, -3 a picture cannot be written (the others
    // are). failed: the first file (or folder) that could not be written. Blocks on the files:
    // the export button runs the same writing on the page's worker.
    int ExportPictures(const QString& folder, QString* failed = nullptr);
    void OnHeaderCheckChange(bool checked);
    void on_toolButton_list_clicked();
    void on_toolButton_pic_clicked();
    // A tile's own buttons.
    void OnTileEdit(int picId);
    void OnTileDelete(int picId);
    void DeletePictureById(uint32_t picId, std::function<void(int)> then = {});
    void OnsigItemCheckStateChange();
    void on_btnShowOrHide();
    // A query of the opened list at the current page without filters.
    void Refresh();

    // The operations behind the buttons, after their question. Each asks the device on the
    // page's worker (the page is off meanwhile, IsBusy) and, once the page follows the answer,
    // gives then the answer's code: 0, or the failing call's code.
    void DeleteSelectedPictures(std::function<void(int)> then = {});
    void DeletePictureRow(int row, std::function<void(int)> then = {});
    void Modeling(std::function<void(int)> then = {});
    // Face list operations of the tree.
    void AddList(const FACE_LIST_INFO& list, std::function<void(int)> then = {});
    void DeleteList(uint32_t id, std::function<void(int)> then = {});
    void ModifyList(const FACE_LIST_INFO& list, std::function<void(int)> then = {});
    void ToggleAutoImport(uint32_t id, std::function<void(int)> then = {});
    // Copies the ticked pictures into the lists.
    void CopySelectedTo(const std::vector<uint32_t>& targets, std::function<void(int)> then = {});

signals:
    // A device load or a query has been handled on the UI thread.
    void DeviceLoaded();
    void QueryDone(int ret);

private:
    struct Query
    {
        uint32_t list = 0;
        std::string name, certificateNumber;
        int state = -1;
    };

    // A ticked picture as the export writes it: the record with its bytes of its own.
    struct ExportedPicture
    {
        PIC_INFO info{};
        QByteArray bytes;
    };
    std::vector<ExportedPicture> SelectedForExport() const;
    static int WriteExport(const QString& folder, const std::vector<ExportedPicture>& pictures, QString* failed);

    void BuildForm();
    void SetButtonsEnabled(bool on);
    void SetSelectionButtons();
    void FillDevices(const QMap<unsigned, QString>& devices);
    void LoadDevice(unsigned deviceId);
    void RebuildTree(const QString& deviceName, int currentRow);
    void QueryPictures(const Query& query);
    // The tree's counts from lists read again (a picture deleted without a new query).
    void TakeListCounts(const std::vector<FACE_LIST_INFO>& lists);
    void DeletePictures(const std::vector<int>& ids, std::function<void(int)> shown, std::function<void(int)> then);
    bool RunPictureDialog(AddFaceWidget& dialog);
    // Runs work on the worker queue and done with its result on the UI thread.
    void RunSerial(std::function<int()> work, std::function<void(int)> done);

    QComboBox* m_devices = nullptr;
    QTreeView* m_tree = nullptr;
    QWidget* m_left = nullptr;
    QToolButton* m_showOrHide = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_idNo = nullptr;
    QComboBox* m_state = nullptr;
    QPushButton* m_search = nullptr;
    QPushButton* m_reset = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_import = nullptr;
    QPushButton* m_export = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_copyTo = nullptr;
    QPushButton* m_modeling = nullptr;
    QPushButton* m_template = nullptr;
    QTableView* m_table = nullptr;
    QListWidget* m_grid = nullptr;
    FacePictureListManager* m_tiles = nullptr;
    QToolButton* m_listButton = nullptr;
    QToolButton* m_picButton = nullptr;
    QLabel* m_totalLabel = nullptr;
    QLabel* m_currentPage = nullptr;
    QLineEdit* m_pageNum = nullptr;
    FaceListTreeModel* m_treeModel = nullptr;
    TreeItemDelegate* m_treeDelegate = nullptr;
    FaceListModel* m_tableModel = nullptr;
    FaceListDelegate* m_tableDelegate = nullptr;

    QThreadPool m_worker;
    int m_pending = 0;

    // The device of the tree (the combo box's choice) and its lists.
    KEL_CGI m_treeCgi = nullptr;
    unsigned m_treeDevice = 0;
    std::vector<FACE_LIST_INFO> m_lists;
    // The device whose list is on show, its name and lists, and the shown query result.
    KEL_CGI m_picCgi = nullptr;
    int m_picDevice = -1;
    QString m_picDeviceName;
    std::vector<FACE_LIST_INFO> m_picLists;
    std::unique_ptr<PIC_QUERY_RESULT> m_result;
    int m_page = 1;
    int m_total = 0;
};
