/*
 * Takes a command line through to an exit status: options are parsed, the scene is read, its
 * errors or warnings are printed, and then it is only checked, played once, or played repeatedly
 * in a window. Each run builds a new Player and attaches one hook for each output asked for. The
 * parsed program outlives the runs made from it, and is replaced only between two runs.
 */
#include "run.h"

#include <memory>

#include "file_stamps.h"
#include "frame_writer.h"
#include "installation.h"
#include "options.h"
#include "parser.h"
#include "player.h"
#include "progress_line.h"
#include "video_encoder.h"
#include "video_writer.h"
#include "warnings.h"
#include "window.h"

namespace qorplay {

namespace {

// Prints the errors of a scene that does not read, and what follows.
void ReportErrors(const ParseResult& parsed, const std::string& scene, const char* outcome,
                  std::ostream& err) {
    for (const std::string& e : parsed.errors) err << e << "\n";
    if (parsed.unreported > 0) err << "qorplay: ... and " << parsed.unreported << " more\n";
    // The parser lists some errors and merely counts the rest; the total needs both, so 20 listed
    // and 5 unreported are "25 errors".
    const size_t count = parsed.errors.size() + parsed.unreported;
    err << "qorplay: " << count << (count == 1 ? " error" : " errors") << " in " << scene << "; " << outcome
        << "\n";
}

// Prints the warnings of a scene that reads; returns how many there are.
size_t ReportWarnings(const Program& program, std::ostream& err) {
    const std::vector<std::string> warnings = SceneWarnings(program);
    // Only the printing is capped; the full count is returned for the summary of a check.
    for (size_t i = 0; i < warnings.size() && i < kMaxReportedErrors; ++i) err << warnings[i] << "\n";
    if (warnings.size() > kMaxReportedErrors)
        err << "qorplay: ... and " << warnings.size() - kMaxReportedErrors << " more warnings\n";
    return warnings.size();
}

// One run of the scene from its start, with the outputs asked for: PNG
// frames, a video, the progress line and the window.
int PlayOnce(const Program& program, const Options& options, LiveWindow* window, std::ostream& out,
             std::ostream& err) {
    // The hooks below hold references to these three, so they are declared before the player and
    // outlive it.
    FrameWriter frames;
    VideoWriter video;
    ProgressLine progress;
    Player player(program, options, out, err);
    if (!options.outDir.empty()) {
        frames.dir = options.outDir;
        frames.every = options.every;
        frames.err = &err;
        player.hooks.push_back([&frames](Player& p, int64_t frame) { return frames(p, frame); });
    }
    if (!options.video.empty()) {
        video.path = options.video;
        video.err = &err;
        player.hooks.push_back([&video](Player& p, int64_t frame) { return video(p, frame); });
    }
    // The window and the progress line exclude each other, which also spares a windowed run the
    // measuring pass.
    if (options.progress && !window) {
        progress.err = &err;
        // Without a frame count in the options, the whole scene is played an extra time first,
        // just to learn its length.
        progress.total = options.frames >= 0 ? options.frames : MeasureFrames(program, options);
        player.hooks.push_back([&progress](Player& p, int64_t frame) { return progress(p, frame); });
    }
    if (window) player.hooks.push_back([window](Player& p, int64_t) { return PresentFrame(window, p); });
    int status = player.Run();
    // Prints nothing unless a progress line was shown. It comes before the other Finish calls so
    // that their output starts on a fresh line.
    progress.Finish();
    if (!options.outDir.empty()) frames.Finish(out);
    // A video that cannot be completed makes the run fail even if the scene itself played well.
    if (!options.video.empty() && !video.Finish(out)) status = 1;
    return status;
}

// The window's runs: R restarts the scene, and under --watch a change to its
// files reloads it and replays to the frame that was showing. A scene that
// no longer reads keeps the last good one playing.
int Preview(ParseResult scene, const Options& options, LiveWindow* window, std::ostream& out,
            std::ostream& err) {
    // The first run has nothing to catch up with, so it starts at frame 0.
    int64_t replayTo = 0;
    for (;;) {
        // Each turn of the loop needs this order: BeginRun before playing, TakeRunEnd after it.
        // The file list is taken anew every time, because a reload can change which files the
        // scene uses; without --watch it is empty.
        BeginRun(window, replayTo, options.watch ? SceneFiles(scene.program) : std::vector<std::string>{});
        const int status = PlayOnce(scene.program, options, window, out, err);
        const RunEnd end = TakeRunEnd(window, &replayTo);
        if (end == RunEnd::Quit) return status;
        if (end == RunEnd::Restart) {
            // A restart plays the program already in memory from its first frame and does not read
            // the file again. Clearing the frame drops whatever TakeRunEnd stored.
            replayTo = 0;
            continue;
        }
        // Read into a separate result, so a scene with errors cannot damage the one that still
        // plays. In both cases replayTo is kept, and the next run goes back to the same frame.
        ParseResult reread = ParseSceneFile(options.scene, options.assetDirs, options.pictureBudget);
        if (reread.ok()) {
            out << "qorplay: reloaded " << options.scene << ", replaying to frame " << replayTo << "\n";
            ReportWarnings(reread.program, err);
            // PlayOnce has returned and its Player is gone, so nothing of that run still refers to
            // the program replaced here.
            scene = std::move(reread);
        } else {
            ReportErrors(reread, options.scene, "the last good version plays on", err);
        }
    }
}

int Play(int argc, const char* const* argv, std::ostream& out, std::ostream& err, bool terminal) {
    Options options;
    bool help = false;
    std::string error;
    if (!ParseOptions(argc, argv, &options, &help, &error)) {
        err << "qorplay: " << error << "\n" << Usage();
        return 2;
    }
    if (help) {
        out << Usage();
        return 0;
    }
    if (options.version) {
        out << VersionText() << "\n";
        return 0;
    }
    if (!options.video.empty()) {
        const std::string problem = CheckVideoName(options.video);
        if (!problem.empty()) {
            err << "qorplay: " << problem << "\n";
            // With video support built in, the name is at fault and the command line is bad (2);
            // without it, no name would do, which is a failure (1).
            return VideoAvailable() ? 2 : 1;
        }
    }
    options.progress = options.progress && terminal;
    // The built-in directories go after those already in the options.
    for (const std::string& dir : BuiltInAssetDirs()) options.assetDirs.push_back(dir);
    ParseResult parsed = ParseSceneFile(options.scene, options.assetDirs, options.pictureBudget);
    if (!parsed.ok()) {
        ReportErrors(parsed, options.scene, "nothing was run", err);
        return 2;
    }
    // Warnings are printed for a check and a real run alike, and do not change the exit status.
    const size_t warnings = ReportWarnings(parsed.program, err);
    if (options.check) {
        out << options.scene << ": " << parsed.program.statements.size() << " statements, no errors";
        if (warnings > 0) out << ", " << warnings << (warnings == 1 ? " warning" : " warnings");
        out << "\n";
        return 0;
    }
    if (!options.window) return PlayOnce(parsed.program, options, nullptr, out, err);
    // The deleter closes the window on every way out, and is not called when opening gave null.
    std::unique_ptr<LiveWindow, void (*)(LiveWindow*)> window(OpenLiveWindow(&error), CloseLiveWindow);
    if (!window) {
        err << "qorplay: " << error << "\n";
        return 1;
    }
    // Preview takes the scene over, since a reload replaces it.
    return Preview(std::move(parsed), options, window.get(), out, err);
}

}  // namespace

int Main(int argc, const char* const* argv, std::ostream& out, std::ostream& err, bool terminal) {
    // Nothing the player does should throw; memory can still run out.
    try {
        return Play(argc, argv, out, err, terminal);
    } catch (const std::exception& e) {
        err << "qorplay: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace qorplay
