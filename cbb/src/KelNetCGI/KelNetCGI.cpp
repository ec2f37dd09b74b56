// CGI connections to the devices of the world.
#include <KelBase/CKelUrl.h>
#include <KelCore/KelDevice.h>
#include <KelCore/KelDeviceWorld.h>
#include <KelNetCGI/KelNetCGI.h>

#include <cstdlib>
#include <cstring>

namespace {

struct CgiConnection
{
    QString address;
    int port = 0;
};

} // namespace

int KelCGIConfigCreate(KEL_CGI* cgi, const char* url)
{
    if (!cgi)
        return KelDeviceError::BadArgument;
    *cgi = nullptr;
    const CKelUrl parsed(url ? url : "");
    if (!parsed.IsValid())
        return KelDeviceError::BadArgument;
    const QString host = parsed.GetHost().ToQString();
    const int port = parsed.GetPort();
    const KelWorldLogin login =
        KelDeviceWorldLogin(host, port, parsed.GetUser().ToQString(), parsed.GetPassword().ToQString());
    if (login.code != 0)
        return login.code;
    *cgi = new CgiConnection{host, port};
    return 0;
}

int KelCGIConfigDelete(KEL_CGI cgi)
{
    delete static_cast<CgiConnection*>(cgi);
    return 0;
}

int KelCGIGetRecordStatus(KEL_CGI cgi, KelCGIRecordStatus* status)
{
    if (!status)
        return KelDeviceError::BadArgument;
    KelCGIFreeRecordStatus(status);
    auto* c = static_cast<CgiConnection*>(cgi);
    if (!c)
        return KelDeviceError::NoHandle;
    KelWorldDevice d;
    if (!KelDeviceWorldFind(c->address, c->port, &d) || !d.online)
        return KelDeviceError::Unreachable;
    if (d.channels.isEmpty())
        return 0;
    auto* entries = static_cast<KelCGIRecordStatusEntry*>(calloc(size_t(d.channels.size()), sizeof(KelCGIRecordStatusEntry)));
    if (!entries)
        return KelDeviceError::Unreachable;
    for (int i = 0; i < d.channels.size(); ++i) {
        entries[i].channel = uint32_t(i + 1);
        entries[i].recording = d.channels[i].recording ? 1 : 0;
        const QByteArray name = d.channels[i].name.toUtf8().left(int(sizeof(entries[i].name)) - 1);
        memcpy(entries[i].name, name.constData(), size_t(name.size()));
    }
    status->count = d.channels.size();
    status->entries = entries;
    return 0;
}

void KelCGIFreeRecordStatus(KelCGIRecordStatus* status)
{
    if (!status)
        return;
    free(status->entries);
    status->entries = nullptr;
    status->count = 0;
}
