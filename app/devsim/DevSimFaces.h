#pragma once

// Face snapshots and face databases of a simulated intelligent device.
//
// Snapshots: every channel with "faceSnapshots" stores one snapshot a minute (at second
// 13 x channel index of each minute) inside its recorded spans, each of a person of the world's
// catalog (ids 1-60; persons 49-60 are in no database). A snapshot's JPEG (under 128 KiB) carries
// its person's id in a comment segment "DORNFACE person=<id>", which survives copying the file,
// and the person's name, gender, age and glasses go with it.
//
// The device's "faces" object of the world:
//   "databases": [ { "id": 0, "name": "Staff", "persons": [1, 45] } ]  persons first..last
//   "persons": [ { "id": 7, "name": "...", "gender": 1, "age": 30, "glasses": 2 } ]  overrides
//   "score": [85, 99]   similarity range (percent) of a sample of the same person
//   "cutAfter": 0       the device drops a search's connection after this many hits (0 never)
// The databases are the device's face libraries: clients list them, their pictures by name,
// fetch pictures, create databases and add faces; they change in the world as that happens.
//
// A face database picture uses the codes of FaceDbPicture. The face-list records of the CGI
// (PIC_INFO) carry the same person in texts; PicInfoGender / PicInfoCertificate / PicInfoBirthday
// give that mapping: gender 0 "U", 1 "M", 2 "F"; certificate 2 "IDENT", 3 "PAST", 1 and 4
// "OTHER" (PIC_INFO has no officer card), 0 ""; birthday year, month, day as "yyyy-MM-dd".

#include "DevSimWorld.h"

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QUrlQuery>

namespace DevSimFaces {

struct Person
{
    int id = 0;
    QString name;
    int gender = 0;  // 1 male, 2 female
    int age = 0;     // years
    int glasses = 0; // 1 wearing, 2 not
};

struct Snapshot
{
    qint64 time = 0;  // seconds since the epoch
    int channel = 0;  // 0-based
    int person = 0;
};

Person PersonOf(const KelWorldDevice& d, int id);
// The JPEG of a person's face, marked with the person's id.
QByteArray FaceJpeg(const Person& p);
// The person id a picture is marked with; 0 for an unmarked picture.
int MarkOf(const QByteArray& jpeg);
// The snapshots of the channels of mask (bit n: channel index n) in [from, to], in time order,
// at most max (0: no limit).
QList<Snapshot> Snapshots(const KelWorldDevice& d, quint64 mask, qint64 from, qint64 to, qint64 nowSecs, int max = 0);

// A face call of the device's CGI ("/cgi-bin/facesearch", "/cgi-bin/facedb"); false for any
// other path. The whole answer body and its content type.
bool Answer(KelWorldDevice& d, const QByteArray& method, const QByteArray& path, const QUrlQuery& query,
            const QByteArray& body, qint64 nowSecs, QByteArray* answer, QByteArray* contentType);

// The databases with every face listed (the lasting state taken in first), and the JPEG of one.
QJsonArray ExpandedDatabases(KelWorldDevice& d);
QByteArray PictureOf(const KelWorldDevice& d, const QJsonObject& face);

QString PicInfoGender(int gender);
QString PicInfoCertificate(int type);
QString PicInfoBirthday(int year, int month, int day);

} // namespace DevSimFaces
