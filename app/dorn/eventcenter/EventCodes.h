#pragma once

#include <QString>

class IVMSEvent;

// Names and icons of the console's event codes. Stateless; any thread that may translate.

// Translated name of an event code; the translation of "--" for a code without a row.
QString EventCodeName(unsigned code);
// Icon path of a code: its start icon for state 1, else its end icon; empty without a row.
QString EventCodeIcon(unsigned code, int state);
// Translated device-type name of the event's device; empty for a null event.
QString DeviceTypeName(const IVMSEvent* event);
// Translated urgency (0 urgent, 1 important, 2 normal); empty for other values and null.
QString EventPriorityName(const IVMSEvent* event);
// The code an event is configured under: level alarms of people counting and crowd density
// fall under their group codes 0x3030022 and 0x303002C.
unsigned EventGroupCode(unsigned code);
// Whether the display table has a row for the code.
bool HasEventCodeRow(unsigned code);
// Number of rows of the display table.
int EventCodeRowCount();
