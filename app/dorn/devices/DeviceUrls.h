#pragma once

#include <KelBase/CKelString.h>

#include <QByteArray>
#include <QString>

class IVMSDataDEV;

// The CGI base URL of a device as the whole client sees it: through the application object (a
// cloud device's local tunnel); a device reached at its own address falls back to its stored
// URL when no device page answers (a dialog used on its own).
CKelString DeviceCgiUrlOf(const IVMSDataDEV* dev);

// url with the device account as credentials, unless it carries some already.
QByteArray CgiUrlWithAccount(const QByteArray& url, const QString& user, const QString& password);
