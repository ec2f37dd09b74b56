// Plate monitoring tasks over the device's CGI: "/cgi-bin/platetask?op=list" and "op=update".
#include "KelNetCGIRequest.h"

#include <KelCore/KelDevice.h>
#include <KelNetCGI/KelNetCGIPlateTask.h>

#include <QJsonArray>
#include <QUrl>

#include <cstring>

namespace {

QByteArray FieldText(const char* field, size_t width)
{
    return QByteArray(field, int(strnlen(field, width)));
}

// Copies at most width - 1 bytes of text, cut at a UTF-8 character boundary; the rest is zero.
void PutText(char* field, size_t width, const QByteArray& text)
{
    QByteArray bytes = text;
    if (size_t(bytes.size()) >= width) {
        int cut = int(width) - 1;
        while (cut > 0 && (uchar(bytes[cut]) & 0xC0) == 0x80)
            --cut;
        bytes.truncate(cut);
    }
    std::memset(field, 0, width);
    std::memcpy(field, bytes.constData(), size_t(bytes.size()));
}

QByteArray Query(const char* key, const QByteArray& value)
{
    return QByteArray("&") + key + '=' + QUrl::toPercentEncoding(QString::fromUtf8(value));
}

} // namespace

int KelCGIOptMonitorTask(KEL_CGI cgi, const LprTaskReq* request, LprTaskList* list)
{
    if (!request || !list || request->channel < 1)
        return KelDeviceError::BadArgument;
    if (!cgi)
        return KelDeviceError::NoHandle;
    const QByteArray channel = "&channel=" + QByteArray::number(request->channel);
    if (request->operation == LprTaskReq::Update) {
        const QByteArray enable = FieldText(request->enable, sizeof request->enable);
        if (enable != "true" && enable != "false")
            return KelDeviceError::BadArgument;
        QJsonObject body;
        return KelCGIRequest(cgi,
                             "/cgi-bin/platetask?op=update" + channel + "&task=" + QByteArray::number(request->taskId) +
                                 "&enable=" + enable +
                                 Query("libraries", FieldText(request->libraries, sizeof request->libraries)),
                             &body);
    }
    if (request->operation != LprTaskReq::List)
        return KelDeviceError::BadArgument;
    QJsonObject body;
    const int rc = KelCGIRequest(cgi, "/cgi-bin/platetask?op=list" + channel, &body);
    if (rc != 0)
        return rc;
    std::memset(static_cast<void*>(list), 0, sizeof *list);
    const QJsonArray tasks = body.value(QLatin1String("tasks")).toArray();
    list->count = qMin(tasks.size(), int(LprTaskList::MaxTasks));
    for (int i = 0; i < list->count; ++i) {
        const QJsonObject t = tasks[i].toObject();
        LprTaskItem& out = list->tasks[i];
        out.taskId = t.value(QLatin1String("id")).toInt();
        PutText(out.enable, sizeof out.enable, t.value(QLatin1String("enable")).toBool() ? "true" : "false");
        PutText(out.libraries, sizeof out.libraries, t.value(QLatin1String("libraries")).toString().toUtf8());
    }
    return 0;
}
