#include "SightInfra/EventHandleMsgWidget.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

EventHandleMsgWidget::EventHandleMsgWidget(QWidget* parent, bool batch)
    : INFRA::FrameLessDialog(parent), m_batch(batch), m_edit(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("EventHandleMsgWidget"));
    SetTitle(batch ? tr("K5009_BatchHandle") : tr("K5014_Handle"));
    auto* layout = new QVBoxLayout(GetMainWidget());
    layout->addWidget(new QLabel(tr("K5024_Note"), GetMainWidget()));
    m_edit->setObjectName(QStringLiteral("editNotes"));
    layout->addWidget(m_edit);
    SetDefaultButton(1);
    resize(420, 260);
}

void EventHandleMsgWidget::ClearContent()
{
    m_edit->clear();
}

QString EventHandleMsgWidget::GetNotes() const
{
    return m_edit->toPlainText();
}

void EventHandleMsgWidget::SetNotes(const QString& text)
{
    m_edit->setPlainText(text);
}

void EventHandleMsgWidget::OnConfirm()
{
    if (m_batch) {
        emit SigEventHandleOnConfirmed();
        return;
    }
    accept();
}
