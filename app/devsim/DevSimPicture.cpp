#include "DevSimPicture.h"

#include <test/FrameStamp.h>

#include <QDateTime>

#include <cstring>

namespace {

// A 5x7 font, one byte per column, bit 0 at the top; no font machinery needed in the simulator.
const uchar* Glyph(char c)
{
    static const uchar digits[10][5] = {
        {0x3E, 0x51, 0x49, 0x45, 0x3E}, {0x00, 0x42, 0x7F, 0x40, 0x00}, {0x42, 0x61, 0x51, 0x49, 0x46},
        {0x21, 0x41, 0x45, 0x4B, 0x31}, {0x18, 0x14, 0x12, 0x7F, 0x10}, {0x27, 0x45, 0x45, 0x45, 0x39},
        {0x3C, 0x4A, 0x49, 0x49, 0x30}, {0x01, 0x71, 0x09, 0x05, 0x03}, {0x36, 0x49, 0x49, 0x49, 0x36},
        {0x06, 0x49, 0x49, 0x29, 0x1E}};
    static const uchar letters[26][5] = {
        {0x7E, 0x11, 0x11, 0x11, 0x7E}, {0x7F, 0x49, 0x49, 0x49, 0x36}, {0x3E, 0x41, 0x41, 0x41, 0x22},
        {0x7F, 0x41, 0x41, 0x22, 0x1C}, {0x7F, 0x49, 0x49, 0x49, 0x41}, {0x7F, 0x09, 0x09, 0x09, 0x01},
        {0x3E, 0x41, 0x49, 0x49, 0x7A}, {0x7F, 0x08, 0x08, 0x08, 0x7F}, {0x00, 0x41, 0x7F, 0x41, 0x00},
        {0x20, 0x40, 0x41, 0x3F, 0x01}, {0x7F, 0x08, 0x14, 0x22, 0x41}, {0x7F, 0x40, 0x40, 0x40, 0x40},
        {0x7F, 0x02, 0x0C, 0x02, 0x7F}, {0x7F, 0x04, 0x08, 0x10, 0x7F}, {0x3E, 0x41, 0x41, 0x41, 0x3E},
        {0x7F, 0x09, 0x09, 0x09, 0x06}, {0x3E, 0x41, 0x51, 0x21, 0x5E}, {0x7F, 0x09, 0x19, 0x29, 0x46},
        {0x46, 0x49, 0x49, 0x49, 0x31}, {0x01, 0x01, 0x7F, 0x01, 0x01}, {0x3F, 0x40, 0x40, 0x40, 0x3F},
        {0x1F, 0x20, 0x40, 0x20, 0x1F}, {0x3F, 0x40, 0x38, 0x40, 0x3F}, {0x63, 0x14, 0x08, 0x14, 0x63},
        {0x07, 0x08, 0x70, 0x08, 0x07}, {0x61, 0x51, 0x49, 0x45, 0x43}};
    static const uchar colon[5] = {0x00, 0x36, 0x36, 0x00, 0x00}, dash[5] = {0x08, 0x08, 0x08, 0x08, 0x08},
                       dot[5] = {0x00, 0x60, 0x60, 0x00, 0x00}, slash[5] = {0x20, 0x10, 0x08, 0x04, 0x02},
                       under[5] = {0x40, 0x40, 0x40, 0x40, 0x40}, unknown[5] = {0x7F, 0x41, 0x41, 0x41, 0x7F},
                       blank[5] = {0, 0, 0, 0, 0};
    if (c >= '0' && c <= '9')
        return digits[c - '0'];
    if (c >= 'a' && c <= 'z')
        c = char(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z')
        return letters[c - 'A'];
    switch (c) {
    case ':': return colon;
    case '-': return dash;
    case '.': return dot;
    case '/': return slash;
    case '_': return under;
    case ' ': return blank;
    default: return unknown;
    }
}

struct Canvas
{
    uchar* data;
    int width, height, stride;

    void Fill(int x, int y, int w, int h, uchar r, uchar g, uchar b)
    {
        const int x0 = qMax(0, x), y0 = qMax(0, y), x1 = qMin(width, x + w), y1 = qMin(height, y + h);
        for (int yy = y0; yy < y1; ++yy) {
            uchar* p = data + yy * stride + x0 * 4;
            for (int xx = x0; xx < x1; ++xx, p += 4) {
                p[0] = b;
                p[1] = g;
                p[2] = r;
                p[3] = 255;
            }
        }
    }
    void Text(int x, int y, int scale, const QString& text, uchar r, uchar g, uchar b)
    {
        const QByteArray t = text.toLatin1();
        for (int i = 0; i < t.size(); ++i) {
            const uchar* glyph = Glyph(t[i]);
            for (int col = 0; col < 5; ++col)
                for (int row = 0; row < 7; ++row)
                    if (glyph[col] & (1 << row))
                        Fill(x + (i * 6 + col) * scale, y + row * scale, scale, scale, r, g, b);
        }
    }
};

} // namespace

void DevSimDrawFrame(const DevSimFrame& f, uchar* data, int width, int height, int stride)
{
    Canvas c{data, width, height, stride};
    // The view: 60 degrees wide at zoom 1x, narrower as it zooms in.
    const double fov = 600.0 * 10.0 / qMax(10, f.zoom); // tenths of a degree
    const int horizon = int(height / 2 + f.tilt / fov * width);
    c.Fill(0, 0, width, qBound(0, horizon, height), 80, 130, 200);
    c.Fill(0, horizon, width, height - horizon, 60, 110, 50);
    static const uchar palette[6][3] = {{220, 60, 60}, {240, 200, 40}, {60, 60, 220}, {230, 130, 30}, {160, 60, 200}, {240, 240, 240}};
    const int scale = qMax(1, width / 320);
    for (int i = 0; i < 12; ++i) {
        double d = i * 300 - f.pan;
        while (d < -1800)
            d += 3600;
        while (d >= 1800)
            d -= 3600;
        const int x = int(width / 2 + d / fov * width);
        const int w = qMax(2, int(40 / fov * width)), h = int(80 / fov * width);
        c.Fill(x - w / 2, horizon - h, w, h, palette[i % 6][0], palette[i % 6][1], palette[i % 6][2]);
        c.Text(x - w / 2, horizon - h - 9 * scale, scale, QString::number(i * 30), 255, 255, 255);
    }
    // Names and clock under the stamp.
    const int cell = FrameStamp::Cell(width);
    const int y = (FrameStamp::Rows + 2) * cell + 2 * scale;
    const QString kind = f.recorded ? QStringLiteral("PLAYBACK") : f.sub ? QStringLiteral("SUB") : QStringLiteral("MAIN");
    c.Text(cell, y, scale, f.deviceName + QStringLiteral(" / ") + f.channelName + QStringLiteral(" ") + kind, 255, 255, 255);
    c.Text(cell, y + 9 * scale, scale,
           QDateTime::fromMSecsSinceEpoch(f.timeMs).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")), 255, 255, 0);
    // The PTZ: position, what runs and the last preset reached.
    QString ptz = QStringLiteral("P %1 T %2 Z %3")
                      .arg(f.pan / 10.0, 0, 'f', 1)
                      .arg(f.tilt / 10.0, 0, 'f', 1)
                      .arg(f.zoom / 10.0, 0, 'f', 1);
    if (!f.ptzRun.isEmpty())
        ptz += QStringLiteral(" ") + f.ptzRun;
    if (f.lastPreset > 0)
        ptz += QStringLiteral(" PRESET ") + QString::number(f.lastPreset);
    c.Text(cell, y + 18 * scale, scale, ptz, 0, 255, 255);
    if (!f.ptzAux.isEmpty())
        c.Text(cell, y + 27 * scale, scale, f.ptzAux, 255, 160, 0);
    // The mark crosses the picture every four seconds.
    const QRect mark = DevSimMarkBox(f.timeMs, width, height);
    const int m = mark.width();
    c.Fill(mark.x(), mark.y(), m, m, 255, 255, 255);
    c.Fill(mark.x() + m / 4, mark.y() + m / 4, m / 2, m / 2, 255, 0, 0);
    // The stamp, white and black in every colour.
    FrameStamp::Stamp s;
    s.devicePort = f.devicePort;
    s.channel = f.channel;
    s.sub = f.sub;
    s.recorded = f.recorded;
    s.timeMs = f.timeMs;
    s.pan = f.pan;
    s.tilt = f.tilt;
    s.zoom = f.zoom;
    c.Fill(0, 0, (FrameStamp::Columns + 2) * cell, (FrameStamp::Rows + 2) * cell, 128, 128, 128);
    for (int k = 0; k < 3; ++k)
        FrameStamp::Encode(s, data + k, width, height, stride, 4);
}

QRect DevSimMarkBox(qint64 timeMs, int width, int height)
{
    const int m = qMax(4, width / 40);
    const int mx = int((timeMs % 4000) * (width - m) / 4000);
    return QRect(mx, height - 2 * m, m, m);
}

void DevSimDrawText(uchar* data, int width, int height, int stride, int x, int y, int scale, const QString& text,
                    uchar r, uchar g, uchar b)
{
    Canvas{data, width, height, stride}.Text(x, y, scale, text, r, g, b);
}
