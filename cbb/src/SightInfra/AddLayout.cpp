#include <SightInfra/AddLayout.h>

#include <QCoreApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

AddLayout::AddLayout(QWidget* parent) : INFRA::FrameLessDialog(parent)
{
    setObjectName(QStringLiteral("addlayout"));
    SetTitle(QCoreApplication::translate("AddLayout", "K0828_SaveLayoutTitle"));
    SetDefaultButton(1);
    auto* form = new QFormLayout(GetMainWidget());
    m_name = new QLineEdit(GetMainWidget());
    m_name->setObjectName(QStringLiteral("lineEdit_name"));
    m_name->setMaxLength(32);
    form->addRow(new QLabel(QCoreApplication::translate("AddLayout", "K0623_Name"), GetMainWidget()), m_name);
    auto sync = [this] {
        if (QPushButton* ok = GetDefaultButton(0))
            ok->setEnabled(!getName().isEmpty());
    };
    connect(m_name, &QLineEdit::textChanged, this, sync);
    sync();
}

QString AddLayout::getName() const
{
    return m_name->text().trimmed();
}
