#pragma once

#include <KelBase/CKelTime.h>

#include "RecordTimePeriod.h"

#include <QColor>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVector>

// The playback page's state.
struct PlaybackPageData
{
    int maxWndNum = 9;
    int maxSyncNum = 4;
    int nonFocusSpeed = 1;
    int focusSpeed = 1;
    // 1 normal playback, 2 smart-search result, else the record type of an event result.
    int playMode = 1;
    // Of the last search: 1 device, 2 recording server.
    int searchSource = 0;
    bool syncOn = false;
    bool searchPanelShown = true;
    bool fileBarShown = false;
    bool jalaliEnabled = false;
    bool skipNonFocus = false;
    bool busy = false;
    CKelTime searchTime{true};
    // 0 normal, 1 event, 2 result, 3 the timeline's bar.
    QColor colors[4];
    // Record-day words by channel id, per source and stream.
    QMap<unsigned, int> dayMaps[4];
    // The month (year * 12 + month - 1) each word was asked for, so that the marks of one
    // month never take another month's words.
    QMap<unsigned, int> dayMonths[4];
    QSet<QPair<unsigned, unsigned>> checkedChannels;
    QSet<int> searchedCells;
    QVector<RecordTimePeriod> resultPeriods;

    PlaybackPageData();
    // Index of the day map of a source (1 device, 2 recording server) and stream (1 main).
    static int DayMapIndex(int source, int stream) { return (source == 1 ? 0 : 2) + (stream == 1 ? 0 : 1); }
    // Reads the page's keys of the program folder's "custom.ini"; a missing file or key keeps
    // the defaults.
    void LoadCustomSettings(const QString& iniPath);
};
