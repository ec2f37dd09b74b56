#pragma once

#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>

#include <QColor>
#include <QImage>
#include <QObject>
#include <QTranslator>
#include <QWidget>

// Application object of the dialog tests: the toolkit reaches the server handle and the
// logged-in user through it, as in the client.
class DialogTestApp : public INFRA::Applicatioin
{
    Q_OBJECT
public:
    using INFRA::Applicatioin::Applicatioin;
    IVMSDataUSR* GetCurrentUser() const override { return m_user; }
    // Borrowed; the test keeps the user alive while it is set.
    void SetCurrentUser(IVMSDataUSR* user) { m_user = user; }

private:
    IVMSDataUSR* m_user = nullptr;
};

inline DialogTestApp* testApp()
{
    return static_cast<DialogTestApp*>(INFRA::Applicatioin::GetApp());
}

// Gives the keys with a placeholder a text that shows it, as the shipped translations do.
class PlaceholderTranslator : public QTranslator
{
public:
    bool isEmpty() const override { return false; }
    QString translate(const char*, const char* source, const char* = nullptr, int = -1) const override
    {
        if (qstrcmp(source, "K8688_NameLength") == 0)
            return QStringLiteral("The name may have at most %1 characters");
        return QString();
    }
};

// Grabs a shown widget into a PNG in folder; the image read back, null when saving failed.
QImage GrabToPng(QWidget* widget, const QString& folder, const QString& name);
// Number of distinct colours in the image, counted up to limit.
int DistinctColours(const QImage& image, int limit = 16);

QObject* NewToolkitTest();
QObject* NewBindScreenTest();
QObject* NewModifyPasswordTest();
