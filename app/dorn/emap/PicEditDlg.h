#pragma once

#include <SightInfra/FrameLessDialog.h>

class AutoPushButton;
class IVMSDataEMAP;
class QLabel;
class QLineEdit;
class QTextEdit;
class autoFitLabel;

// The dialog in which the operator names a map, describes it and picks its picture (adding), or
// renames and re-describes a stored map (modifying: the picture stays, the result path is "#").
// It checks what was typed and stores nothing.
class PicEditDlg : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    static constexpr int MaxNameBytes = 32;
    static constexpr int MaxDescChars = 256;
    static constexpr int MaxDescBytes = 256;
    static constexpr qint64 MaxFileBytes = 52428800;
    // Pictures of more pixels are refused before they are decoded.
    static constexpr qint64 MaxPixels = 100000000;

    explicit PicEditDlg(QWidget* parent = nullptr);
    ~PicEditDlg() override;

    void SetEMap(IVMSDataEMAP* map);
    // Takes a chosen file as onBrowse does after the file dialog.
    void ChooseFile(const QString& path);
    // Whether a picture file may be decoded: its size is read from the header first.
    static bool PictureSizeAllowed(const QString& path);
    static bool PictureSizeAllowed(const QByteArray& bytes);

    bool m_addMode = false;
    QString m_name;
    QString m_desc;
    QString m_picPath;

    QLineEdit* nameEdit() const { return m_lineEditName; }
    QTextEdit* descEdit() const { return m_textEditDesc; }
    QLineEdit* pathEdit() const { return m_lineEditPath; }
    AutoPushButton* browseButton() const { return m_browse; }
    QLabel* preview() const { return m_preview; }

    void OnConfirm() override;
    void OnCancel() override;

public slots:
    void on_pushButtonClose_clicked();
    void onBrowse();
    void on_descTextChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void InitUi();
    void RetranslateTexts();
    bool CheckInput();
    void Fail(const QString& text);

    QLabel* m_labelName;
    QLineEdit* m_lineEditName;
    QLabel* m_labelDesc;
    QTextEdit* m_textEditDesc;
    autoFitLabel* m_labelPath;
    QLineEdit* m_lineEditPath;
    AutoPushButton* m_browse;
    QLabel* m_preview;
    AutoPushButton* m_ok;
    AutoPushButton* m_cancel;
    IVMSDataEMAP* m_emap = nullptr;
};
