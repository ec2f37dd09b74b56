#pragma once

#include <QWidget>

class QLabel;

namespace INFRA {

// The notice a server panel shows while it shuts its server down: a small frameless box with a
// title and a text, which stays until the process ends.
class ServerExiting : public QWidget
{
    Q_OBJECT
public:
    ServerExiting(const QString& title, const QString& text, QWidget* parent = nullptr);

    QString Title() const;
    QString Text() const;

private:
    QLabel* m_title;
    QLabel* m_text;
};

} // namespace INFRA
