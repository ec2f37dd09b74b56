#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class RecordSearchResult;
}

// The side view of record search results; the record search panel fills and reads its controls
// through the form.
class WidgetResult : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetResult(QWidget* parent = nullptr);
    ~WidgetResult() override;
    Ui::RecordSearchResult* Form() const { return m_ui.get(); }

private:
    std::unique_ptr<Ui::RecordSearchResult> m_ui;
};
