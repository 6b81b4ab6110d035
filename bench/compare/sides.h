#pragma once
// The engines of the comparison: their names in benchmark names, which works
// each takes part in, and the functions that register their benchmarks.
#include <string>
#include <vector>

#include "compare/cases.h"

namespace qorcmp {

inline constexpr char kQor[] = "qor";           // the widest row blenders the processor runs
inline constexpr char kQorSse2[] = "qor-sse2";  // the SSE2 set, which every x86-64 processor runs
inline constexpr char kQorWord[] = "qor-word";  // the cross-fade's four-byte loop
inline constexpr char kQorByte[] = "qor-byte";  // the cross-fade's one-byte loop
inline constexpr char kPixmanSrc[] = "pixman-src";
inline constexpr char kPixmanSrc32[] = "pixman-src-x888";
inline constexpr char kPixmanOverMask[] = "pixman-over-a8";
inline constexpr char kPixmanOver24[] = "pixman-over-0888";
inline constexpr char kPixmanOverX888[] = "pixman-over-x888";
inline constexpr char kPixmanOver8888[] = "pixman-over-8888";
inline constexpr char kPixmanAffine24[] = "pixman-affine-0888";    // OVER a8r8g8b8, bilinear
inline constexpr char kPixmanAffineX888[] = "pixman-affine-x888";  // the same onto x8r8g8b8
inline constexpr char kSdlCopy24[] = "sdl-copy-24";
inline constexpr char kSdlBlend24[] = "sdl-blend-24";
inline constexpr char kSdlBlend32[] = "sdl-blend-32";
inline constexpr char kSdlBlendArgb[] = "sdl-blend-argb";
inline constexpr char kMemcpy[] = "memcpy";
// Not an engine: the machine's DRAM copy bandwidth, on one thread and on all,
// turned into the megapixels per second that the work's bytes allow.
inline constexpr char kDramOne[] = "dram-1";
inline constexpr char kDramAll[] = "dram-all";

struct Peer {
    const char* engine;
    std::string label;
};
// QOR first, then the engines it is compared with, in table order: the
// paths a host would pick (32-bit), the references, then the 24-bit paths.
std::vector<Peer> Peers(Work work);

void RegisterQor();
void RegisterPixman();
void RegisterSdl();
void RegisterMemcpy();
// The STREAM-like copies of buffers far larger than the cache; their "GB/s"
// counter is the bandwidth.
void RegisterDram();
int32_t DramThreads();

}  // namespace qorcmp
