#pragma once

// The instruction set that the pixel routines use. Every vector routine gives
// the bytes of its scalar reference, so the choice changes speed only. The
// environment variable QOR_CPU (scalar, sse2, avx2 or avx512), read once,
// caps it, so that tests and benchmarks can run each set on one processor; a
// set the processor lacks is never chosen. A routine without code for the
// chosen set takes the widest it has below it (AVX-512 means AVX-512F and BW,
// and so AVX2 as well).

namespace qor {

enum class InstructionSet { Scalar, Sse2, Avx2, Avx512 };

// The widest set this build and processor run, capped by QOR_CPU.
InstructionSet ChosenInstructionSet();

// Whether `set` may run here: built in, supported by the processor and not
// above the QOR_CPU cap.
bool InstructionSetAllowed(InstructionSet set);

}  // namespace qor
