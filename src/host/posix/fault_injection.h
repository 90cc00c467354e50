#pragma once
// Faults injected at the host's file services, for tests of the paths that real files
// cannot easily provoke (a read that fails part-way through a file).

namespace natalgen::dos {

// From now on, after `successful_reads` more successful FileRead calls, every FileRead
// fails with ECode 256 + dos_error. A negative count clears the fault.
void InjectReadFault(int successful_reads, int dos_error);

}  // namespace natalgen::dos
