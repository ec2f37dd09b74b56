#pragma once
// The compact form of the elements of a list or array on the connection (DornProtocol.h): the
// elements' fields in the order their type lists them, without names, instead of one JSON
// object per element. Both ends are builds of this library; each element type carries a digest
// of its field list, so a peer whose types differ is refused instead of misread.
//
// Form (version 1, little-endian): "DWB" 0x01, u32 element count, then per element
//   i32 type, u8 kind
//   kind 0: (first element of its type only) u32 digest of the type's field names and kinds,
//           then the fields: bool u8; int, unsigned 4 bytes; 64-bit values and double 8 bytes;
//           text u32 length in UTF-16 units (0xFFFFFFFF: null) and the units; bytes u32 length
//           and the bytes; number lists and text lists u32 count and the elements; nested JSON
//           u8 0 undefined / 1 null / 2 u32 length and the compact JSON text of [value]
//   kind 1: u32 length and the compact JSON text of the element's object form (types that keep
//           data beyond their fields, lists in lists)

#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSData.h>

#include <QByteArray>
#include <QString>
#include <QVector>

#include <functional>

namespace DornWire {

// jsonForm: the JSON text of an element that goes as JSON (kind 1), empty for one that goes as
// its fields. Null elements are left out.
QByteArray PackItems(const QVector<IVMSData*>& items, const std::function<QByteArray(const IVMSData*)>& jsonForm);
// The elements, new objects; false with the reason for a form this build does not read (then
// items is left empty). readJson: an element of kind 1 from its JSON text, or null.
bool UnpackItems(const QByteArray& bytes, QVector<KelRefPtr<IVMSData>>* items, QString* error,
                 const std::function<KelRefPtr<IVMSData>(const QByteArray&)>& readJson);

} // namespace DornWire
