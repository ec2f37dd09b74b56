/*
 * Runs the four kelbase test objects in turn under one QCoreApplication and returns the sum of
 * their failures, zero when all pass.
 */
#include "tst_kelbase.h"

#include <QCoreApplication>
#include <QtTest>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int failed = 0;
    TestObjects objects;
    failed += QTest::qExec(&objects, argc, argv);
    TestThreads threads;
    failed += QTest::qExec(&threads, argc, argv);
    TestText text;
    failed += QTest::qExec(&text, argc, argv);
    TestCrypto crypto;
    failed += QTest::qExec(&crypto, argc, argv);
    return failed;
}
