#pragma once
// The graphics engine's list queue.
#include <cstdint>

extern "C" {

struct GeCallbackData {
    void (*signalHandler)(int id, void* argument);
    void* signalArgument;
    void (*finishHandler)(int id, void* argument);
    void* finishArgument;
};

enum GeSyncMode {
    kGeSyncWait = 0,  // block until done
    kGeSyncPeek = 1,  // only report
};

enum GeListState { kGeListDone = 0, kGeListQueued = 1, kGeListDrawing = 2, kGeListStalled = 3 };

// Queues a list: the GE runs its words from `list` up to `stall` (not
// included), or to its End when `stall` is null. Returns a list id (>= 0).
int sceGeListEnQueue(const void* list, const void* stall, int callbackId, const void* options);
// Moves the stall address of a queued list; the GE runs the words up to it.
int sceGeListUpdateStallAddr(int listId, const void* stall);
// Waits for one list (mode kGeSyncWait) or reports its GeListState.
int sceGeListSync(int listId, int mode);
// Waits for every queued list (mode kGeSyncWait) or reports whether the GE is
// busy (1) or idle (0).
int sceGeDrawSync(int mode);
// Registers handlers for the signal and finish commands. Returns an id.
int sceGeSetCallback(const GeCallbackData* callback);
}
