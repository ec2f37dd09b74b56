#pragma once

#include <QString>

// The password of a URL's user information ("scheme://user:password@host..."): protected for
// storage, opened again, or masked for display.
namespace UrlSecret {

// Position and length of the password in url; false when the URL carries none.
bool FindPassword(const QString& url, int* start, int* length);
// url with its password in protected form; unchanged without a password or when it is protected
// already. ok false when the password cannot be protected (nothing should be stored then).
QString Protect(const QString& url, bool* ok);
// url with a protected password opened; a clear password stays as it is. ok false when a
// protected password does not open here (another user's or machine's).
QString Open(const QString& url, bool* ok);
// url with its password shown as "******" (for rows, tool tips and logs).
QString Mask(const QString& url);

} // namespace UrlSecret
