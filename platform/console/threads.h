#pragma once
// Threads of the console's kernel. Exactly one scheduled thread runs at a
// time: the ready thread with the smallest priority number, until it blocks
// or, at a platform call, a thread of higher priority has become ready.
//
// The blocking calls (delay, sleep, exits) must come from scheduled threads:
// from any other thread they stop the process with a message. The others may
// also be called by the host.
#include <cstdint>

extern "C" {

typedef int (*ThreadEntry)(uint32_t argumentLength, void* argument);

enum ThreadError {
    kThreadErrorUnknownThread = -0x7FFDFE34,
    kThreadErrorBadPriority = -0x7FFDFE3F,
    kThreadErrorNotDormant = -0x7FFDFE2C,  // started twice
    kThreadErrorNoMemory = -0x7FFDFE68,
    kThreadErrorBadArgument = -0x7FFDFE3E,  // no entry, negative stack size, null argument block
};

// Creates a dormant thread. Priorities run from 1 (highest) to 126. The name
// keeps its first 31 characters. The stack size is a hint: host stacks are at
// least 1 MiB. Returns the thread id (> 0) or a ThreadError.
int sceKernelCreateThread(const char* name, ThreadEntry entry, int priority, int stackSize, uint32_t attributes,
                          const void* options);
// Starts a dormant thread (also one whose entry has returned); the argument
// block is copied for it, and the entry receives the copy (null when
// `argument` is null). A thread of higher priority than the caller runs at
// once. Returns 0 or a ThreadError.
int sceKernelStartThread(int threadId, uint32_t argumentLength, const void* argument);
// Blocks the calling thread for max(microseconds, 1) of virtual time. Returns 0.
int sceKernelDelayThread(uint32_t microseconds);
// Blocks the calling thread until sceKernelWakeupThread; returns at once when
// a wake-up came before. Returns 0.
int sceKernelSleepThread(void);
// Wakes a sleeping thread (to the tail of its priority's queue), or makes its
// next sleep return at once. The host may call it too. Returns 0 or
// kThreadErrorUnknownThread.
int sceKernelWakeupThread(int threadId);
// Id of the calling thread; kThreadErrorUnknownThread outside scheduled threads.
int sceKernelGetThreadId(void);
// Ends and deletes the calling thread: its frames unwind (a `catch (...)`
// must rethrow) and its id is no longer known. Does not return.
[[noreturn]] int sceKernelExitDeleteThread(int status);
// Ends the whole run cleanly (exit status 0); the caller and every other
// thread stay parked where they are. Does not return.
[[noreturn]] void sceKernelExitGame(void);
}
