#pragma once

#include <QString>

// Filter pattern of the group tables: every word of the text (split at white space) matches
// anywhere ".*word.*", the words joined by "|". The words are matched literally: characters
// such as "(" or "[" stand for themselves, so a typed bracket neither breaks the pattern nor
// hides every row. An empty text gives an empty pattern.
QString BuildGroupFilterPattern(const QString& text);
