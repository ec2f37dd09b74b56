#pragma once

#include <SightInfra/FrameLessDialog.h>

class QLineEdit;

// The name dialog of a new custom layout: one name field (at most 32 characters); confirm is
// enabled once the name holds more than blanks.
class AddLayout : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    explicit AddLayout(QWidget* parent = nullptr);
    QString getName() const;
    QLineEdit* NameEdit() const { return m_name; }

private:
    QLineEdit* m_name;
};
