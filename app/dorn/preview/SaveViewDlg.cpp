/*
 * Asks for the name of a view and closes with accept only when the name passes the checks in onOk.
 * The OK button and the Enter keys share that path, while Cancel rejects. After acceptance the
 * caller reads the result from viewName.
 */
#include "preview/SaveViewDlg.h"

#include <SightInfra/AutoPushButton.h>
#include <SightInfra/ToastLabel.h>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

void Ui_SaveViewDlg::setupUi(QWidget* form)
{
    auto* box = new QVBoxLayout(form);
    auto* row = new QHBoxLayout;
    labelName = new QLabel(form);
    labelName->setObjectName(QStringLiteral("labelName"));
    lineEditName = new QLineEdit(form);
    lineEditName->setObjectName(QStringLiteral("lineEditName"));
    lineEditName->setMaxLength(256);
    row->addWidget(labelName);
    row->addWidget(lineEditName, 1);
    box->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOk = new AutoPushButton(form);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new AutoPushButton(form);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setProperty("uitype", QStringLiteral("NagaitveButton"));
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    box->addLayout(buttons);
}

SaveViewDlg::SaveViewDlg(QWidget* parent) : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint), ui(new Ui_SaveViewDlg)
{
    setObjectName(QStringLiteral("SaveViewDlg"));
    SetDefaultButton(0);
    ui->setupUi(GetMainWidget());
    SetTitle(tr("K0009_Save"));
    ui->labelName->setText(tr("K0623_Name"));
    // btnOk is declared as QPushButton but created as AutoPushButton in setupUi, which makes this
    // cast valid.
    static_cast<AutoPushButton*>(ui->btnOk)->setFullText(tr("K0009_Save"));
    ui->btnCancel->setFullText(tr("K0010_Cancel"));
    resize(300, 120);
    connect(ui->btnOk, &QPushButton::clicked, this, &SaveViewDlg::onOk);
    connect(ui->btnCancel, &QPushButton::clicked, this, &SaveViewDlg::onCancel);
    ui->lineEditName->setFocus();
}

SaveViewDlg::~SaveViewDlg()
{
    // Frees only the struct of pointers; the widgets belong to their Qt parents.
    delete ui;
}

void SaveViewDlg::SetName(const QString& name)
{
    ui->lineEditName->setText(name);
}

void SaveViewDlg::onOk()
{
    // Stored before the checks, so viewName also holds a refused text until the next try.
    viewName = ui->lineEditName->text();
    // Trimming serves the test alone: three blanks are refused, while a name with a leading blank
    // is kept whole.
    if (viewName.trimmed().isEmpty()) {
        ui->lineEditName->clear();
        INFRA::ToastLabel::pop(ui->lineEditName, tr("K0648_NameCanNotBeEmpty"), 0, 12, 3000);
        return;
    }
    // QString::size counts UTF-16 units, so 32 pass and 33 are refused.
    if (viewName.size() > 32) {
        INFRA::ToastLabel::pop(ui->lineEditName, tr("K8688_NameLength").arg(32), 0, 12, 3000);
        return;
    }
    accept();
}

void SaveViewDlg::onCancel()
{
    reject();
}

void SaveViewDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        onOk();
    // The base handler is not called, so Escape does not reach QDialog's usual reject from here.
    event->accept();
}
