// SPDX-License-Identifier: MIT
// Fault hooks on the calls that put a written file in place: fsync, rename and link
// are defined in this test binary (ahead of the C library's), so that a test makes
// one of them fail exactly where a full disk or a refusing file system would, or
// has a signal arrive just before one of them.
#pragma once

enum class FileCall { Fsync, Rename, Link };

/// Makes the next call of the kind fail with error, after skip calls of that kind
/// that succeed. Only one fault is armed at a time; arming replaces it.
void fail_file_call(FileCall call, int error, int skip = 0);

/// Makes the next call of the kind raise signal first, after skip calls of that kind
/// that do not, and then do its work (if the signal lets the process go on).
void raise_at_file_call(FileCall call, int signal, int skip = 0);

/// Disarms the fault; returns whether it had fired.
bool disarm_file_call_fault();
