#pragma once

// Named shared-memory blocks between the programs of one installation: the command blocks
// through which SightServer shows and stops the other server panels.
//
// A name reaches one block per user and installation (the user's data folder, as its real path
// names it): programs of another installation of the same user never reach it. The block is
// readable and writable by its owner only. The
// first party to open a name creates the block (zero-filled); later opens reach the same block
// while any party holds it. A block that no running party holds any more (its last holder ended,
// even by a crash) opens empty. An open that fails still gives a handle: writes through it do
// nothing and reads through it fail. The flag arguments are kept for the callers' shape; every
// copy is made under the block's lock.

typedef void* SHAREMEMORY_HANDLE;

// Opens (creating when needed) the block of that name. Never null.
SHAREMEMORY_HANDLE ShareMemoryCreate(const char* name, int flag);
// Copies length bytes of data to the start of the block (at most size, at most the block).
// 0 on success, -1 for a failed open, a null handle or data.
int ShareMemoryWrite(SHAREMEMORY_HANDLE handle, int size, int flag, const void* data, int length);
// Copies the first length bytes of the block into buffer. 0 on success, -1 on failure (the
// buffer is then left as it was).
int ShareMemoryRead(SHAREMEMORY_HANDLE handle, int flag, void* buffer, int length);
// Releases the handle (null is accepted).
void ShareMemoryDelete(SHAREMEMORY_HANDLE handle);

// Size of every block.
constexpr int ShareMemoryBlockSize = 1024;
