#pragma once

// Frames of the recording service's protocol (see PellRecord.h) and the client's connection.

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <memory>

class PellRecService;

namespace PellRecWire {

constexpr int MaxFrame = 4 * 1024 * 1024;

// Result codes of the protocol.
enum : int { Ok = 0, NoAnswer = -1, BadArgument = -4, NotFound = -5, Malformed = -9, Full = -22, Refused = -29 };

QByteArray Frame(const QJsonObject& body);
// Takes one whole frame off the front of buffer: 1 and body, 0 when more bytes are needed,
// -1 for a length out of range (the connection cannot be read further).
int TakeFrame(QByteArray& buffer, QByteArray* body);

// Where a query goes, from its address.
struct Endpoint
{
    bool local = false; // the process's own service
    QString host;
    quint16 port = 0;
    QString session;
    QString user, password;
    bool hasAccount = false;
};
// False for an address that names no service.
bool ParseAddress(const char* url, Endpoint* out);

// One request, answered within the time-out; NoAnswer when the service is gone, refuses or
// stays silent. Logs in first when the endpoint has no session (the answer's rc tells a
// refused login). The answer's "rc" is the result.
int Call(const Endpoint& ep, const QJsonObject& request, QJsonObject* answer, int timeoutMs);

// The process-wide service, held for the length of a call.
std::shared_ptr<PellRecService> ProcessService();

} // namespace PellRecWire
