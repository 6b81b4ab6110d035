#include "run.h"

#include <memory>

#include "frame_writer.h"
#include "options.h"
#include "parser.h"
#include "player.h"
#include "warnings.h"
#include "window.h"

namespace qorplay {

namespace {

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
    options.progress = options.progress && terminal;
#ifdef QORPLAY_ASSET_DIR
    options.assetDirs.push_back(QORPLAY_ASSET_DIR);
#endif
    const ParseResult parsed = ParseSceneFile(options.scene, options.assetDirs, options.pictureBudget);
    if (!parsed.ok()) {
        for (const std::string& e : parsed.errors) err << e << "\n";
        if (parsed.unreported > 0) err << "qorplay: ... and " << parsed.unreported << " more\n";
        const size_t count = parsed.errors.size() + parsed.unreported;
        err << "qorplay: " << count << (count == 1 ? " error" : " errors") << " in " << options.scene
            << "; nothing was run\n";
        return 2;
    }
    const std::vector<std::string> warnings = SceneWarnings(parsed.program);
    for (size_t i = 0; i < warnings.size() && i < kMaxReportedErrors; ++i) err << warnings[i] << "\n";
    if (warnings.size() > kMaxReportedErrors)
        err << "qorplay: ... and " << warnings.size() - kMaxReportedErrors << " more warnings\n";
    if (options.check) {
        out << options.scene << ": " << parsed.program.statements.size() << " statements, no errors";
        if (!warnings.empty())
            out << ", " << warnings.size() << (warnings.size() == 1 ? " warning" : " warnings");
        out << "\n";
        return 0;
    }

    std::unique_ptr<LiveWindow, void (*)(LiveWindow*)> window(nullptr, CloseLiveWindow);
    if (options.window) {
        window.reset(OpenLiveWindow(&error));
        if (!window) {
            err << "qorplay: " << error << "\n";
            return 1;
        }
    }
    Player player(parsed.program, options, out, err);
    auto writer = std::make_shared<FrameWriter>();
    if (!options.outDir.empty()) {
        writer->dir = options.outDir;
        writer->every = options.every;
        writer->limit = options.frames;
        writer->progress = options.progress && !options.window;
        writer->err = &err;
        player.hooks.push_back([writer](Player& p, int64_t frame) { return (*writer)(p, frame); });
    }
    if (window) player.hooks.push_back([w = window.get()](Player& p, int64_t) { return PresentFrame(w, p); });
    const int status = player.Run();
    if (!options.outDir.empty()) writer->Finish(out);
    return status;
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
