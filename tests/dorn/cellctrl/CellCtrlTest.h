#pragma once

#include <QObject>

// The named-task suite; the program runs it before the controller suite.
QObject* NewTaskTests();
