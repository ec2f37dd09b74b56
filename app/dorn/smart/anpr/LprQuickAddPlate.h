#pragma once

// Choice of the plate libraries of a device that a record's plate goes into. On confirm the
// choice signal carries the ticked, shown library numbers (a QVector<int>* valid during the
// commit); the dialog itself sends nothing to the device.

#include <KelBase/IKelSignal.h>
#include <SightInfra/FrameLessDialog.h>

class IVMSDataPLIB;
class LprPLibModelView;
class QLineEdit;

class LprQuickAddPlate : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    explicit LprQuickAddPlate(QWidget* parent = nullptr);
    ~LprQuickAddPlate() override;

    // A root with one device node whose children are the device's libraries.
    void SetTree(IVMSDataPLIB* root);
    IKelSignal& ChoiceSignal() { return m_choice; }
    // Shows the device and libraries whose names hold the text (libraries case-sensitive).
    void ApplyFilter(const QString& text);
    LprPLibModelView* Tree() const { return m_tree; }

public slots:
    void OnConfirm() override;

private:
    IKelSignal m_choice;
    QLineEdit* m_filter = nullptr;
    LprPLibModelView* m_tree = nullptr;
};
