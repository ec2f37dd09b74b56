#pragma once

// Failures injected by the test entry (DornTest::FailNext): true when the next call of that
// name is to fail, with *result set to the result it returns.
bool DornTakeFailure(const char* callName, int* result);
