#pragma once

// The smart-metadata streams (faces, plates, bodies, vehicles a device finds) of the channels a
// live cell panel shows: one engine stream per smart address, shared by every cell that shows
// it, closed when the last of them lets it go. Every result frame goes to the owner's callback on
// the engine's thread; the controller never looks at frames. UI thread only.

#include "MediaHelper.h"
#include "PreviewCellInfo.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class IKelCallback;

class SmartActionCtrl : public QObject
{
    Q_OBJECT
public:
    struct SharedSmartStream
    {
        KEL_SMART handle = nullptr;
        int count = 0; // cells attached
    };

    explicit SmartActionCtrl(QObject* parent = nullptr);
    // Closes the streams still open, so that no result reaches a callback whose owner went.
    ~SmartActionCtrl() override;

    // Not owned; streams opened from now on deliver to it.
    void SetCallback(IKelCallback* callback) { m_callback = callback; }
    IKelCallback* GetCallback() const { return m_callback; }

    // 0 when the channel's smart stream is open (newly or already), else the failure: -4 no
    // device or channel or no address, -9 an empty address, -12 no stream made, or the engine's.
    int AttachCell(const PreviewCellInfo& info);
    // 0, or the failure of the address step; the stream closes with its last cell.
    int DetachCell(const PreviewCellInfo& info);
    // The stream address of the cell's channel that the smart address is derived from.
    int GetCellStreamUrl(const PreviewCellInfo& info, QString& url);
    // The three stream keys: the device's access key (empty when it has none).
    int GetCellKeys(const PreviewCellInfo& info, QString& key1, QString& key2, QString& key3);

    // Open streams by smart address (what the panel's cells share).
    const QMap<QString, SharedSmartStream>& Streams() const { return m_streams; }
    // Where a cloud device's tunnel address comes from (the application's by default); tests
    // give their own.
    std::function<QString(unsigned devId)> accessUrlSource;

private:
    QString AccessUrl(unsigned devId) const;
    static QString CellKey(const PreviewCellInfo& info);
    void Release(const QString& smartUrl);

    IKelCallback* m_callback = nullptr;
    QMap<QString, SharedSmartStream> m_streams;
    // Smart addresses each channel was attached with, one entry per attach: a detach releases
    // what the attach took even when the channel's address changed or its device went meanwhile.
    QMap<QString, QStringList> m_attached;
};
