#include "MediaHelper.h"

#include <KelCore/KelSmart.h>
#include <KelCore/KelTalk.h>

namespace MediaHelper {

int OpenSmartStream(KEL_SMART* smart, const SmartStreamSpec& spec)
{
    if (!smart || spec.url.IsEmpty())
        return -4;
    *smart = KelCoreSmartCreate(spec.url.GetBuffer(), spec.user.GetBuffer(), spec.password.GetBuffer(), 1);
    if (!*smart)
        return -12;
    KelCoreSmartSetkey(*smart, spec.key1.GetBuffer(), spec.key2.GetBuffer(), spec.key3.GetBuffer());
    KelCoreSmartAttach(*smart, spec.context, spec.function);
    return KelCoreSmartStart(*smart);
}

int SmartStreamClose(KEL_SMART* smart)
{
    if (smart && *smart) {
        KelCoreSmartStop(*smart);
        KelCoreSmartDelete(*smart);
        *smart = nullptr;
    }
    return 0;
}

int TalkStart(const char* talkUrl, const char* key)
{
    return KelTalkStart(talkUrl, key, key, key);
}

int TalkStop(const char* talkUrl)
{
    return KelTalkStop(talkUrl);
}

} // namespace MediaHelper
