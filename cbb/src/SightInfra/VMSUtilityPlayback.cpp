/*
 * Picks a window split for a number of channels and asks for a file to open, where an answer set
 * by a test takes the place of the dialog.
 */
#include "SightInfra/VMSUtility.h"

#include <test/SightInfraTest.h>

#include <QFileDialog>

#include <algorithm>

namespace {

std::function<QString(const QString&, const QString&, const QString&)> g_openFileAnswer;

} // namespace

// max, when positive, caps count before the rounding up: count 5 without max gives 9, count 20
// with max 16 gives 16, and more than 64 gives 64.
int VMSUtility::getDefaultWndSplit(int count, int max)
{
    const int want = std::max(1, std::min(count, max > 0 ? max : count));
    for (int cells : {1, 4, 9, 16, 25, 36, 64})
        if (cells >= want)
            return cells;
    return 64;
}

QString VMSUtility::getOpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    if (g_openFileAnswer)
        return g_openFileAnswer(caption, dir, filter);
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

namespace SightInfraTest {

void SetOpenFileAnswer(std::function<QString(const QString&, const QString&, const QString&)> answer)
{
    g_openFileAnswer = std::move(answer);
}

} // namespace SightInfraTest
