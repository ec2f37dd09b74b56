#pragma once

// Face lists, face pictures and face monitoring tasks of a simulated intelligent device, as its
// CGI serves them ("/cgi-bin/facelist", "/cgi-bin/facepicture", "/cgi-bin/facetask"; the
// protocol is that of the client, KelNetCGIFace.cpp). The face lists are the device's face
// databases (DevSimFaces.h): what one side changes the other sees.
//
// World keys of a device's "faces" object, beside those of DevSimFaces.h:
//   "databases": [ { ..., "dynamic": true, "fullPolicy": 0, "autoImport": false, "maximum": 10000 } ]
//   "tasks": { "1": [ { "name": "Staff", "threshold": 80, "type": 0, "enable": true, "mask": 1 } ] }
//                     tasks of channel 1 (1-based); ids are given from 1 when left out
//   "maxTasks": 4     tasks a channel holds at most
//
// Rules the device keeps (codes of KelNetCGIFace.h): list ids 0-15 (-7 when none is free), one
// dynamic list (-9 for a second), a list of full policy 1 refuses pictures when full (-7), one of
// policy 0 drops its oldest picture; a picture that is no JPEG (-11) or 4194304 bytes or more
// (-12) is refused; a new picture has modelling state 0, modelling gives 1 to a picture that
// shows a face and 2 to any other; query handles expire after 10 minutes and the device keeps
// at most 16 (the oldest goes first); an empty id list changes nothing; tasks get ids from 1 per
// channel and are kept as sent, their opaque parts too; past the channel's maximum -8.
//
// The store lasts: "<user data folder>/devsim-faces/<address>-<port>/" holds the lists,
// pictures and tasks as a device left them; the world seeds a device that has none there. A
// picture added costs its own file and a line of the store's journal, not the whole store.

#include "DevSimWorld.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QUrlQuery>

namespace DevSimFaceStore {

// Takes the lasting state of the device into d.faces, once per device object.
void Open(KelWorldDevice& d);
// Writes d.faces to the lasting state.
void Save(const KelWorldDevice& d);
// Makes a face just added to d.faces last (to the list of id list, after dropping that many of
// its oldest faces) without writing the whole store again where it can.
void SaveAdded(KelWorldDevice& d, int list, int dropped, const QJsonObject& face);
// Forgets every device's lasting state (the world is emptied).
void Wipe();

// A face list, picture or task call; false for any other path.
bool Answer(KelWorldDevice& d, const QByteArray& method, const QByteArray& path, const QUrlQuery& query,
            const QByteArray& body, qint64 nowSecs, QByteArray* answer, QByteArray* contentType);

// What a scripted live face of a person on a channel (1-based) meets: the channel's enabled
// tasks compare it with their lists. A task of type 0 (match) or 2 (all) selects a face of one of
// its lists at its threshold or above; type 1 (not match) has no library face to show and gives
// no comparison. A selected match gives the library picture and the 512-byte face block: the picture's name at 60, the
// similarity in tenths of a percent at 188 (u32 LE) and the list's name at 256. With the dynamic
// list's auto import on, a face that matches no list joins it. false: no comparison to report.
bool Compare(KelWorldDevice& d, int channel, int person, quint32 key, QByteArray* libraryJpeg, QByteArray* faceInfo);

} // namespace DevSimFaceStore
