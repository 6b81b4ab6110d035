/*
 * Finds the files a scene depends on and polls them for changes. SceneFiles collects the paths
 * from the program, and FileStamps compares the time and size of each with those of the previous
 * look.
 */
#include "file_stamps.h"

#include <algorithm>

namespace qorplay {

namespace {

void AddPictures(const Statement& st, std::vector<std::string>* files) {
    const Source* source = st.details->source.get();
    if ((st.op == Op::Picture || st.op == Op::Mask) && source && source->kind == SourceKind::Png) {
        // A picture used several times is listed once.
        if (std::find(files->begin(), files->end(), source->path) == files->end())
            files->push_back(source->path);
    }
    // A handler is a statement too and may hold another, so the search follows the chain to its
    // end.
    if (st.details->handler) AddPictures(*st.details->handler, files);
}

}  // namespace

std::vector<std::string> SceneFiles(const Program& program) {
    std::vector<std::string> files{program.path};
    for (const Statement& st : program.statements) AddPictures(st, &files);
    return files;
}

FileStamps::FileStamps(std::vector<std::string> paths) : paths_(std::move(paths)) {
    // The first look happens here, so Changed reports differences since construction.
    for (const std::string& p : paths_) stamps_.push_back(Look(p));
}

FileStamps::Stamp FileStamps::Look(const std::string& path) {
    std::error_code ec;
    Stamp s;
    s.time = std::filesystem::last_write_time(path, ec);
    // A missing file gives the default stamp, which equals itself, so a file that stays missing is
    // reported once.
    if (ec) return {};
    s.size = std::filesystem::file_size(path, ec);
    s.exists = !ec;
    return s;
}

bool FileStamps::Changed() {
    bool changed = false;
    for (size_t i = 0; i < paths_.size(); ++i) {
        const Stamp now = Look(paths_[i]);
        if (now != stamps_[i]) changed = true;
        // The loop goes on after a difference, since a stamp left old would report its change
        // again at the next call.
        stamps_[i] = now;
    }
    return changed;
}

}  // namespace qorplay
