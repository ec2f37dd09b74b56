#pragma once

#include <SightInfra/FrameLessDialog.h>

#include <QString>

namespace Ui {
class previewbindscreen;
}

// Names a preview screen and picks the monitor it is bound to. The caller runs it with exec and
// reads the name, the monitor number and the monitor's name after a confirmation (result 1).
class BindScreenWidget : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    // initialRow: the monitor row selected when the dialog opens (the first one when out of range).
    BindScreenWidget(QWidget* parent, int initialRow);
    ~BindScreenWidget() override;

    // The trimmed text of the name field.
    const QString& GetPreviewName();
    void SetPreviewName(const QString& name);
    // Selected row + 1 after a confirmation, else 1.
    int GetScreenNo() const;
    // The name of the selected monitor.
    QString GetScreenName() const;

    // Longest name a preview screen may have (UTF-16 units).
    static constexpr int MaxNameLength = 32;

public slots:
    void OnConfirmed();
    void OnSelectRow(int row, int col);
    void OnTestScreen();

private:
    void SetupTable();

    QString m_previewName;
    int m_screenNo = 1;
    int m_initialRow = 0;
    Ui::previewbindscreen* m_ui = nullptr;
};
