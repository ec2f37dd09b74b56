#pragma once

// HTTP-CGI client of a device. One request per connection: create, one call, delete. Calls
// block and answer 0 on success. HTTP on the device's HTTP port, digest or basic authentication;
// time-outs are those of KelDeviceGetNetSettings (-2 on expiry).

#include <cstdint>

// An open CGI connection; null when none.
typedef void* KEL_CGI;

// url: "http://[user:password@]host:port[/...]" where port is the device's HTTP port. The
// credentials are those of the device account, or its access key twice; a
// URL without them is refused. 0, or -1 no such device / offline, -29 wrong password,
// -30 unknown user, -32 locked, -6 not a URL. *cgi is null on failure.
int KelCGIConfigCreate(KEL_CGI* cgi, const char* url);
// Null is accepted and ignored.
int KelCGIConfigDelete(KEL_CGI cgi);

// Recording state of one channel; entry i belongs to the device's channel i + 1.
#pragma pack(push, 1)
struct KelCGIRecordStatusEntry
{
    uint32_t channel;   // @0  1-based channel number
    uint32_t recording; // @4  1 recording, 0 not
    char name[84];      // @8  channel name, UTF-8, NUL-terminated
};
#pragma pack(pop)
static_assert(sizeof(KelCGIRecordStatusEntry) == 92, "record status entries are 92 bytes");

// What KelCGIGetRecordStatus fills. The entries are allocated by the library and stay valid after
// KelCGIConfigDelete, until KelCGIFreeRecordStatus or the next KelCGIGetRecordStatus on the same
// record (which frees the previous entries first). Start with {0, nullptr}.
struct KelCGIRecordStatus
{
    int32_t count = 0;
    KelCGIRecordStatusEntry* entries = nullptr;
};

// One entry per video channel of the device. On failure the record is left empty.
int KelCGIGetRecordStatus(KEL_CGI cgi, KelCGIRecordStatus* status);
// Frees the entries and empties the record; null and empty records are accepted.
void KelCGIFreeRecordStatus(KelCGIRecordStatus* status);
