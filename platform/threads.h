#pragma once
// Threads of the console's kernel. Exactly one scheduled thread runs at a
// time: the ready thread with the smallest priority number, until it blocks
// or, at a platform call, a thread of higher priority has become ready.
#include <cstdint>

extern "C" {

typedef int (*ThreadEntry)(uint32_t argumentLength, void* argument);

enum ThreadError {
    kThreadErrorUnknownThread = -0x7FFDFE34,
    kThreadErrorBadPriority = -0x7FFDFE3F,
    kThreadErrorNotDormant = -0x7FFDFE2C,  // started twice
    kThreadErrorNoMemory = -0x7FFDFE68,
};

// Creates a dormant thread. Priorities run from 1 (highest) to 126. The stack
// size is a hint: host stacks are at least 1 MiB. Returns the thread id (> 0)
// or a ThreadError.
int sceKernelCreateThread(const char* name, ThreadEntry entry, int priority, int stackSize, uint32_t attributes,
                          const void* options);
// Starts a dormant thread; the argument block is copied for it. Returns 0 or
// a ThreadError.
int sceKernelStartThread(int threadId, uint32_t argumentLength, const void* argument);
// Blocks the calling thread for at least max(microseconds, 1). Returns 0.
int sceKernelDelayThread(uint32_t microseconds);
// Blocks the calling thread until sceKernelWakeupThread. Returns 0.
int sceKernelSleepThread(void);
// Wakes a sleeping thread (or makes its next sleep return at once).
int sceKernelWakeupThread(int threadId);
// Id of the calling thread.
int sceKernelGetThreadId(void);
// Ends and deletes the calling thread. Does not return.
int sceKernelExitDeleteThread(int status);
// Ends the whole run cleanly (exit status 0). Does not return.
void sceKernelExitGame(void);
}
