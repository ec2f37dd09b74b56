#pragma once

#include <QWidget>

class QLabel;

namespace INFRA {

// A hint shown over an empty area: an icon and a line of text, centred; the owner shows it
// while the area it covers has nothing to show.
class HelperWidget : public QWidget
{
    Q_OBJECT
public:
    explicit HelperWidget(QWidget* parent = nullptr);
    void SetText(const QString& text);
    QString Text() const;
    void SetIcon(const QPixmap& icon);

private:
    QLabel* m_icon;
    QLabel* m_text;
};

} // namespace INFRA
