// Writes a firmware file for the simulated devices:
//   dorn-mkfirmware <model> <version> <out file> [image file | --size <bytes>]
// Without an image a generated one of 64 KiB (or the given size) is used.
#include <KelCore/KelFirmware.h>

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    // Exit code 2 marks a mistake in the arguments, 1 an image or file that could not be used.
    if (args.size() < 4) {
        err << "usage: dorn-mkfirmware <model> <version> <out file> [image file | --size <bytes>]\n";
        return 2;
    }
    QByteArray image;
    if (args.size() >= 6 && args[4] == QLatin1String("--size")) {
        const qint64 size = args[5].toLongLong();
        // Text that is no number parses as 0 and is refused here too. The range is checked on the
        // 64-bit value, before the cast to int could cut it.
        if (size < 1 || size > KelFirmware::MaxImageSize) {
            err << "size out of range\n";
            return 2;
        }
        image.resize(int(size));
    } else if (args.size() >= 5) {
        QFile in(args[4]);
        if (!in.open(QIODevice::ReadOnly)) {
            err << "cannot read " << args[4] << "\n";
            return 1;
        }
        image = in.readAll();
    } else {
        image.resize(64 * 1024);
    }
    if (args.size() < 5 || args[4] == QLatin1String("--size")) {
        // The bytes depend on the index alone, so equal sizes give equal images: 7, 138, then 269
        // & 0xFF = 13, repeating after 256 bytes.
        for (int i = 0; i < image.size(); ++i)
            image[i] = char((i * 131 + 7) & 0xFF);
    }
    // An image read from a file has its size checked only here.
    if (image.isEmpty() || image.size() > KelFirmware::MaxImageSize) {
        err << "image empty or too large\n";
        return 1;
    }
    QFile out(args[3]);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(KelFirmware::MakeFile(args[1].toUtf8(), args[2].toUtf8(), image)) < 0) {
        err << "cannot write " << args[3] << "\n";
        return 1;
    }
    return 0;
}
