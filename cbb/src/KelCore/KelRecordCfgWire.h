#pragma once

// The record configuration on the device session: periods as seconds of the day, kinds as numbers.
//   {"channel": related, "channels": [{"channel": i, "extra": {...},
//     "schedule": [{"day": 0..6, "begin": s, "end": s, "kinds": [4, 1, 2]}]}]}

#include <QJsonObject>

class CKelRecordCfg;

QJsonObject KelRecordCfgToJson(const CKelRecordCfg& cfg);
// Replaces the entries of cfg (its related channel stays); 0.
int KelRecordCfgFromJson(const QJsonObject& o, CKelRecordCfg* cfg);
