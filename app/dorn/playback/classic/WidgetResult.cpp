#include "WidgetResult.h"

#include "ui_RecordSearchResult.h"

WidgetResult::WidgetResult(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::RecordSearchResult>())
{
    m_ui->setupUi(this);
}

WidgetResult::~WidgetResult() = default;
