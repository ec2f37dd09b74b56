#pragma once

#include <QString>

#include <cstdint>

// Cell texts of the recording-server tables that several models share.
namespace VMRTexts {

// A file size in bytes: "B" below 1024, "KB" below 2^20, "MB" below 2^30, else "GB", each unit
// counted in thousands, three decimals, padded to the width of three integer digits.
QString FileSizeText(uint32_t bytes);

// Codec text of a video and an audio code; otherText stands for an unknown video code.
QString CodecText(int video, int audio, const QString& otherText);

// Translated stream name of a stream number (1 main, 2 sub, 3 third), "--" otherwise.
QString StreamNumberText(int number);
// Translated stream name of a stream index (0 main, 1 sub, 2 third), "K4780_--" otherwise.
QString StreamIndexText(int index);
// Translated record kind of a stream (16 manual, 1 schedule, 2 event), "--" otherwise.
QString RecordKindText(int kind);
// Record type of a file from its flags (bit 0 schedule, bit 1 event, bit 4 manual); the flags
// as a number when none of these is set.
QString RecordFlagsText(unsigned flags);

// "used/total" of a disk, each shifted down by 10 bits, so a disk of less than 1024 units of
// both reads "0/0".
QString SpaceText(uint64_t used, uint64_t total);

// A packed device time with its milliseconds, as the base library prints it.
QString PackedTimeText(uint32_t packed, int ms);

} // namespace VMRTexts
