#pragma once

// What a live cell shows behind its picture when no picture covers it: the last stream error,
// the camera-password state, the enter-password hint and the steering state. The stream part is
// written on engine threads and read when painting; it travels whole under its lock.

#include <QMutex>
#include <QMutexLocker>
#include <QRect>
#include <QString>

struct PreviewCellStatus
{
    struct Stream
    {
        int errorCode = 0;
        int detailCode = 0; // -120 while the camera password is reported wrong
        QString errorText;
    };

    Stream GetStream() const
    {
        QMutexLocker guard(&lock);
        return stream;
    }
    void SetStream(const Stream& s)
    {
        QMutexLocker guard(&lock);
        stream = s;
    }
    // Only the error code (and text), keeping the detail code.
    void SetError(int code, const QString& text)
    {
        QMutexLocker guard(&lock);
        stream.errorCode = code;
        stream.errorText = text;
    }

    // UI thread only.
    int direction = 0;
    bool pwdChanged = false;
    bool hintShown = false;
    bool ptzMode = false;
    QRect hintIconRect;
    QRect hintTextRect;

private:
    mutable QMutex lock;
    Stream stream;
};
