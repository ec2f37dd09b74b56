#pragma once

#include <QtGlobal>

// Test-only entry of the spreadsheet layer; product code never calls it.
namespace QXlsxTest {
// Sets the most bytes a workbook may unpack to while it is read; 0 restores the default.
void SetUnpackLimit(qint64 bytes);
} // namespace QXlsxTest
