#pragma once

#include <SightInfra/FrameLessDialog.h>

class QPlainTextEdit;

// The note dialog of event handling. The single form (batch false) accepts on confirm; the
// batch form emits SigEventHandleOnConfirmed and stays open until its owner accepts it.
class EventHandleMsgWidget : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    EventHandleMsgWidget(QWidget* parent, bool batch);

    void ClearContent();
    QString GetNotes() const;
    void SetNotes(const QString& text);
    bool IsBatch() const { return m_batch; }

signals:
    void SigEventHandleOnConfirmed();

protected:
    void OnConfirm() override;

private:
    bool m_batch;
    QPlainTextEdit* m_edit;
};
