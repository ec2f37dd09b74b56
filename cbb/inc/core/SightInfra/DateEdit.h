#pragma once

#include <QDateEdit>

namespace INFRA {

// A date field with the toolkit's calendar pop-up and the "yyyy-MM-dd" form.
class DateEdit : public QDateEdit
{
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);
};

} // namespace INFRA
