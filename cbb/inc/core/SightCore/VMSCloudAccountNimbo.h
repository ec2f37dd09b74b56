#pragma once

#include <QStringList>

// Cloud-id bookkeeping of the cloud platforms: the cloud ids whose state the client follows.
// Process-wide and thread-safe. The state requests themselves travel through the platform
// tunnels; until those exist a query only marks the ids as asked for.
class VMSCloudAccountNimbo
{
public:
    // Adds a cloud id to the followed ids; an empty id (after trimming) or one already followed
    // changes nothing. 0 when added, 1 when already there, -1 for an empty id.
    static int CloudidAddList(const char* cloudId);
    static int CloudidAddList(const QString& cloudId);
    // Asks for the state of every followed id; answers how many were asked for.
    static int QueryCloudidList();
    // The followed ids, in the order they were added.
    static QStringList CloudidList();
    // How many queries were made since the process started.
    static int QueryCount();
    // Forgets every followed id (a new connection follows its own devices).
    static void ClearCloudidList();
};
