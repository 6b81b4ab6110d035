/*
 * Settles which vector code may run by combining the cap from the environment with what the
 * processor reports. The choice walks the sets from widest to narrowest through the same test that
 * single kernels can ask directly. Cap and choice sit in function-local statics, so changing
 * QOR_CPU after the first call has no effect.
 */
#include "render/instruction_set.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace qor {
namespace {

bool Supported(InstructionSet set) {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    switch (set) {
        case InstructionSet::Scalar:
            return true;
        case InstructionSet::Sse2:
            return __builtin_cpu_supports("sse2");
        case InstructionSet::Avx2:
            return __builtin_cpu_supports("sse2") && __builtin_cpu_supports("avx2");
        case InstructionSet::Avx512:
            // Requiring AVX2 too lets a routine without AVX-512 code fall back to its AVX2 kernel.
            return Supported(InstructionSet::Avx2) && __builtin_cpu_supports("avx512f") &&
                   __builtin_cpu_supports("avx512bw");
    }
    return false;
#else
    return set == InstructionSet::Scalar;
#endif
}

// An unknown or empty QOR_CPU caps nothing.
InstructionSet Cap() {
    const char* wanted = std::getenv("QOR_CPU");
    if (wanted == nullptr) return InstructionSet::Avx512;
    if (std::strcmp(wanted, "scalar") == 0) return InstructionSet::Scalar;
    if (std::strcmp(wanted, "sse2") == 0) return InstructionSet::Sse2;
    if (std::strcmp(wanted, "avx2") == 0) return InstructionSet::Avx2;
    return InstructionSet::Avx512;
}

}  // namespace

bool InstructionSetAllowed(InstructionSet set) {
    static const InstructionSet cap = Cap();
    // Relies on the enumerators running from narrowest to widest: with a cap of Sse2, Avx2
    // compares greater and is refused.
    return set <= cap && Supported(set);
}

InstructionSet ChosenInstructionSet() {
    static const InstructionSet chosen = [] {
        for (InstructionSet set : {InstructionSet::Avx512, InstructionSet::Avx2, InstructionSet::Sse2})
            if (InstructionSetAllowed(set)) return set;
        return InstructionSet::Scalar;
    }();
    return chosen;
}

}  // namespace qor
