#pragma once

// Test-only entry of the recorder-disk file system. Product code never calls it.

namespace KelFSTest {

// From now on KelFSGetFileSystem hands out no object (missing = true), or the process's one
// again (false).
void SetProcessFileSystemMissing(bool missing);

} // namespace KelFSTest
