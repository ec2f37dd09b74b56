#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;

namespace INFRA {

// Editor of one dotted IPv4 address: a line edit that takes digits and dots only, at most four
// parts of 0 to 255.
class IPEditWidget : public QWidget
{
    Q_OBJECT
public:
    explicit IPEditWidget(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    QLineEdit* lineEdit() const { return m_edit; }

    // True for exactly four decimal parts of 0..255.
    static bool IsIPV4(const QString& text);
    // The address with its first part in the highest byte; 0 (and *ok false) for a text that is
    // not four parts of 0..255.
    static quint32 IPV4StringToInteger(const QString& text, bool* ok = nullptr);
    static QString IntegerToIPV4String(quint32 value);

signals:
    void textChanged(const QString& text);

private:
    QLineEdit* m_edit = nullptr;
};

} // namespace INFRA
