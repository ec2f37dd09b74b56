#pragma once

#include <QWidget>

class QLabel;

namespace INFRA {

class HelperContainer;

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

    // Raises widget as a helper panel of page (see HelperContainer for the arguments) and returns
    // the panel, shown fitted on the page (callers that only prepare it dismiss it). Null without
    // page or widget.
    static HelperContainer* RaiseHelper(QWidget* page, QWidget* widget, bool mask,
                                        Qt::WindowFlags flags = Qt::WindowFlags(),
                                        Qt::Orientation orientation = Qt::Horizontal, bool followAnchor = true);

private:
    QLabel* m_icon;
    QLabel* m_text;
};

} // namespace INFRA
