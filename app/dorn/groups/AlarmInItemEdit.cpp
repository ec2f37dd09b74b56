/*
 * Shows an alarm-in item's name for editing beside its address and GUID, and hands the typed name
 * back through GetName. SetItem copies the texts into the widgets and keeps no pointer to the
 * item.
 */
#include "groups/AlarmInItemEdit.h"

#include "ui_AlarmInItemEdit.h"

#include <SightCore/VMSDataTypes.h>
#include <SightInfra/ToastLabel.h>


AlarmInItemEdit::AlarmInItemEdit(QWidget* parent)
    : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
    , ui(new Ui::AlarmInItemEdit)
{
    ui->setupUi(GetMainWidget());
    SetTitle(tr("K0644_ModifyAlarmIn"));
    ui->labelAddress->setText(QStringLiteral("%1/%2").arg(tr("K0403_IPAddress"), tr("K0442_CloudIDAdd")));
    SetDefaultButton(3);
}

AlarmInItemEdit::~AlarmInItemEdit()
{
    // Frees only the struct of pointers; the widgets belong to their Qt parents.
    delete ui;
}

void AlarmInItemEdit::SetItem(const IVMSDataGRPItem* item)
{
    if (!item)
        return;
    ui->lineEditName->setText(item->GetName());
    ui->labelAddressValue->setText(item->GetDevIP());
    ui->labelGUIDValue->setText(item->GetDevGuid());
}

QString AlarmInItemEdit::GetName() const
{
    return ui->lineEditName->text();
}

void AlarmInItemEdit::OnConfirm()
{
    // Only an empty text is refused, and the dialog then stays open; a name of blanks passes.
    if (ui->lineEditName->text().isEmpty()) {
        INFRA::ToastLabel::pop(ui->lineEditName, tr("K0648_NameCanNotBeEmpty"), 0, 12, 3000);
        return;
    }
    accept();
}

void AlarmInItemEdit::OnCancel()
{
    reject();
}
