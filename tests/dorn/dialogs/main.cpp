/*
 * Runs the three dialog test classes one after another in a single process and returns the sum of
 * their failed tests, so 0 means success. The two image helpers serve the screenshot tests of the
 * dialogs.
 */
#include "DialogTestSupport.h"

#include <QDir>
#include <QSet>
#include <QtTest>

#include <memory>

QImage GrabToPng(QWidget* widget, const QString& folder, const QString& name)
{
    const QString path = QDir(folder).filePath(name);
    if (!widget->grab().save(path, "PNG"))
        return QImage();
    if (QFileInfo(path).size() <= 0)
        return QImage();
    return QImage(path);
}

int DistinctColours(const QImage& image, int limit)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height() && colours.size() < limit; y += 2) {
        for (int x = 0; x < image.width() && colours.size() < limit; x += 2)
            colours.insert(image.pixel(x, y));
    }
    return colours.size();
}

int main(int argc, char** argv)
{
    // Has to be set before the application object is constructed, because Qt picks its platform
    // plugin there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    DialogTestApp app(argc, argv);
    int failures = 0;
    for (auto make : {NewToolkitTest, NewBindScreenTest, NewModifyPasswordTest}) {
        std::unique_ptr<QObject> test(make());
        failures += QTest::qExec(test.get(), argc, argv);
    }
    return failures;
}
