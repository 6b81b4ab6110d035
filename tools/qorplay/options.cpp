/*
 * Reads the command line into an Options in one pass, with the first mistake ending it and leaving
 * a message. Numbers go through one strict parser with a lower bound; upper bounds are checked
 * where the option is handled. Settings that depend on several options, such as the default output
 * directory, are decided after the loop, so the order of options does not change them. Help and
 * version requests return at once, before the check that a scene was named.
 */
#include "options.h"

#include <charconv>
#include <cstring>

namespace qorplay {

namespace {

// Accepts a whole decimal number and nothing else: "12x" stops short of the end, and "", "+5" and
// " 5" do not parse. A number below the least has already been written to *out when this returns
// false, so callers must give up on failure.
bool Number(const char* text, int64_t least, int64_t* out) {
    const char* end = text + std::strlen(text);
    const auto [ptr, ec] = std::from_chars(text, end, *out);
    return ec == std::errc() && ptr == end && *out >= least;
}

}  // namespace

const char* Usage() {
    return "usage: qorplay [options] SCENE.qor\n"
           "Plays a scene script on the QOR engine (see docs/scene-format.md).\n"
           "  --frames N    play exactly N frames, as written (stop early, or go on after the script)\n"
           "  --out DIR     write the frames as DIR/frame_NNNNN.png (headless default: frames)\n"
           "  --every K     write only every K-th frame\n"
           "  --events      print notifications as they arrive\n"
           "  --trace       print every call with its result and the last error\n"
           "  --window      show the display in a window (keys below)\n"
           "  --assets DIR  also look for picture files in DIR\n"
           "  --check       read and check the scene, run nothing\n"
           "  --picture-memory MIB\n"
           "                the most the scene's pictures may take together (default 2048)\n"
           "  --threads N   compose on N threads (default: one per core)\n"
           "  --quiet       no progress line\n"
           "  --video FILE  write the frames as a video at the scene's frame rate: .mp4 (H.264),\n"
           "                .webm (VP9), .gif, .apng or .png (animated PNG, lossless)\n"
           "  --watch       play in the window; when the scene or a picture file changes,\n"
           "                reload it and replay to the frame that was showing\n"
           "  --version     print the player's and the library's versions\n"
           "Keys in the window:\n"
           "  space         pause and resume\n"
           "  right arrow   step one frame while paused\n"
           "  R             restart the scene\n"
           "  + and -       speed, from 0.25x to 4x\n"
           "  F2            save the frame showing as SCENE_frame_NNNNN.png (in --out DIR, or here)\n"
           "  Escape        quit\n"
           "  any other key or a click: a reader's click (resumes typing)\n";
}

// Fields of out not named on the command line keep the values the caller passed in, apart from the
// output directory and progress, which are settled at the end. On false, out may be partly filled.
bool ParseOptions(int argc, const char* const* argv, Options* out, bool* help, std::string* error) {
    *help = false;
    // outGiven records that --out was used, so the default directory cannot replace the user's
    // choice.
    bool quiet = false, outGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the following argument as the option's value and moves i past it, so the loop does
        // not read it again as an option or a scene. It is taken as it stands, even if it begins
        // with a dash.
        auto value = [&](const char** v) {
            if (i + 1 >= argc) {
                *error = a + " needs a value";
                return false;
            }
            *v = argv[++i];
            return true;
        };
        const char* v = nullptr;
        if (a == "-h" || a == "--help") {
            *help = true;
            return true;
        } else if (a == "--version") {
            // Returns without a scene and without looking at later arguments, so the caller has to
            // test this flag before using the rest.
            out->version = true;
            return true;
        } else if (a == "--video") {
            if (!value(&v)) return false;
            out->video = v;
        } else if (a == "--watch") {
            // Watching needs the window, so --watch alone is enough to open it.
            out->watch = out->window = true;
        } else if (a == "--frames") {
            if (!value(&v)) return false;
            if (!Number(v, 0, &out->frames)) {
                *error = "--frames takes a count of 0 or more";
                return false;
            }
        } else if (a == "--every") {
            if (!value(&v)) return false;
            if (!Number(v, 1, &out->every)) {
                *error = "--every takes a count of 1 or more";
                return false;
            }
        } else if (a == "--threads") {
            if (!value(&v)) return false;
            // The number is parsed first; the upper bound then reads the value just stored.
            if (!Number(v, 1, &out->threads) || out->threads > 64) {
                *error = "--threads takes a count from 1 to 64";
                return false;
            }
        } else if (a == "--out") {
            if (!value(&v)) return false;
            out->outDir = v;
            outGiven = true;
        } else if (a == "--picture-memory") {
            int64_t mib = 0;
            if (!value(&v)) return false;
            // The bound keeps the shift below from overflowing: 2^40 MiB is 2^60 bytes, which fits
            // in 64 bits. The documented default of 2048 MiB is 2^31 bytes.
            if (!Number(v, 1, &mib) || mib > (int64_t{1} << 40)) {
                *error = "--picture-memory takes a size in MiB, 1 or more";
                return false;
            }
            out->pictureBudget = static_cast<uint64_t>(mib) << 20;
        } else if (a == "--assets") {
            if (!value(&v)) return false;
            // Directories add up in the order given, whereas a repeated single-value option keeps
            // its last value.
            out->assetDirs.push_back(v);
        } else if (a == "--events") {
            out->events = true;
        } else if (a == "--trace") {
            out->trace = true;
        } else if (a == "--window") {
            out->window = true;
        } else if (a == "--check") {
            out->check = true;
        } else if (a == "--quiet") {
            quiet = true;
        } else if (a.starts_with("-")) {
            *error = "unknown option " + a;
            return false;
        } else if (out->scene.empty()) {
            // The first argument without a leading dash is the scene; it may stand before, between
            // or after the options.
            out->scene = a;
        } else {
            *error = "one scene at a time (" + out->scene + " and " + a + ")";
            return false;
        }
    }
    if (out->scene.empty()) {
        *error = "no scene file given";
        return false;
    }
    // Frames go to disk by default only when nothing else would show them. With --window or
    // --video and no --out, the directory is left as it was. This has to wait for the end of the
    // loop, since either option may come last.
    if (!outGiven && !out->window && out->video.empty()) out->outDir = "frames";
    out->progress = !quiet;
    return true;
}

}  // namespace qorplay
