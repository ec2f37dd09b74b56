#pragma once

#include <QDialog>
#include <QPoint>
#include <QStringList>

#include <functional>

class QLabel;
class QPushButton;
class TamperTableWidget;
class TamperVerificationWorker;

// Checks the integrity seal of up to 30 chosen recordings, one after another on a worker
// thread, and shows for each whether it passed (green) or failed (red). Closing the dialog
// stops a running check; the controls stay disabled until the worker has ended.
class TamperVerificationDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int MaxFiles = 30;
    // Result table, column 1, Qt::UserRole.
    enum RowState { Verifying = 0, Passed = 1, Failed = 2 };

    explicit TamperVerificationDialog(QWidget* parent = nullptr);
    ~TamperVerificationDialog() override;

    bool IsVerifying() const { return m_worker != nullptr; }

    // The multiple-file chooser (parent, caption, filter) -> chosen paths; replaceable so that
    // tests need no native dialog.
    using FileChooserFn = std::function<QStringList(QWidget*, const QString&, const QString&)>;
    static FileChooserFn& FileChooser();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void done(int result) override;

private slots:
    void onAddFiles();
    void onRemoveSelected();
    void onStartVerification();
    void onFileVerified(int row, QString result, bool passed);
    void onVerificationFinished();

private:
    enum class AddResult { Added, AlreadyListed, Refused };
    AddResult addFile(const QString& path);
    void stopAndClear();
    void setIdle(bool idle);
    void retranslate();
    void showMessage(const QString& text);

    TamperTableWidget* m_fileTable;
    TamperTableWidget* m_resultTable;
    QPushButton* m_btnAdd;
    QPushButton* m_btnRemove;
    QPushButton* m_btnStart;
    QWidget* m_titleBar;
    QLabel* m_titleLabel;
    QPushButton* m_btnClose;
    QLabel* m_fileTitle;
    QLabel* m_info;
    QLabel* m_resultTitle;
    TamperVerificationWorker* m_worker = nullptr;
    QPoint m_dragOffset;
    bool m_dragging = false;
};
