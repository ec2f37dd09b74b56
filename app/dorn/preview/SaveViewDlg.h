#pragma once

#include <SightInfra/FrameLessDialog.h>

class AutoPushButton;
class QLabel;
class QLineEdit;
class QPushButton;

struct Ui_SaveViewDlg
{
    QLabel* labelName = nullptr;
    QLineEdit* lineEditName = nullptr;
    QPushButton* btnOk = nullptr;
    AutoPushButton* btnCancel = nullptr;
    void setupUi(QWidget* form);
};

// Names a new saved view. The name is returned as typed (leading blanks kept); a blank name or
// one of more than 32 characters is refused over the field.
class SaveViewDlg : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    explicit SaveViewDlg(QWidget* parent = nullptr);
    ~SaveViewDlg() override;
    void SetName(const QString& name);
    QString viewName;

public slots:
    void onOk();
    void onCancel();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    Ui_SaveViewDlg* ui;
};
